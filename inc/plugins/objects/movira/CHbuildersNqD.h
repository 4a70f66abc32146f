// The link builders' interactive steps and set-up, and the replacement of a library link by one
// of another type. A link tool keeps one ChStepInfo per step, has the type's builder fill the
// prompt of each, completes them from the user's picks and hands the four to the builder's
// set-up, which resolves the picks into Body and Marker objects and attaches the link to them.
#pragma once

#include "chrono/chobjects.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHlinkTypesNqD.h"

namespace chrono {

// A picture built into the plug-in: its name and its lines in XPM form.
struct ChBuiltinImage {
    const char *name;
    const char *const *xpm;
};

// Bits of ChStepInfo::mode.
constexpr int CHSTEP_MODE_EXAMINE = 0x2;         // the object under the cursor is examined at a click
constexpr int CHSTEP_MODE_EMPTY_COMPLETES = 0x4; // a click on nothing completes the step

struct ChStepInfo {
    const ChBuiltinImage *image;
    const ChBuiltinImage *image_alt;
    const char *message;
    int mode;
    int flags;
    int done;
    int sub_index;
    NqOBJ *object;
    double pos[3];
    double axis_x[3];
    double axis_y[3];
    double axis_z[3];
};

// The five step pictures: the generic step, then steps 0 to 3.
extern const ChBuiltinImage ch_step_pos, ch_step_b1, ch_step_b2, ch_step_m1, ch_step_m2;

// A new link of `type` taking over the place of `old` (its markers, system and external
// object); NULL, with old untouched, when no table entry has the type. The caller holds the new
// link's reference and still owns old.
ChLink *LinkNqD_Create_From_Type(ChLink *old, int type);

// A new library identifier from the library's counter, above every identifier the scene system
// and the Marker objects of the current scene hold (a loaded scene brings its own); 0 without
// the library's globals.
int ChNewIdentifierNqD();

// The ground of a new joint: the host object of the scene system's last fixed body, else a new
// fixed Body "ground BODY" added to the end of `next_to`'s parent (the scene root when it has
// none); NULL when none can be made.
NqOBJ *ChGroundBodyNqD(NqOBJ *next_to);

} // namespace chrono
