// What the building plug-in's property gadgets (wall, sub-wall, roof, room) do the same way. A
// gadget is described by tables: its titled frames, its widgets (kind, texts, frame, method,
// attribute) and the order its widgets are refreshed in, with the fields a switch or choice
// greys out. The engine builds the frames and widgets into the properties window, writes each
// widget event into every selected object, refreshes from the selection, and answers the
// messages every gadget answers alike.
#ifndef NQ_PLUGINS_OBJECTS_WALL_NQWALLGAD_UTIL_H
#define NQ_PLUGINS_OBJECTS_WALL_NQWALLGAD_UTIL_H

#include <stddef.h>

#include "oops/nqoops.h"

namespace wallgad {

enum Kind { FLOAT, CHECKBOX, CYCLE, INTEGER };

// A titled frame holding a vertical packer, inserted into the properties window's packer.
struct Frame {
    size_t offset; // of the frame's NqOBJ * in the record
    int title;     // catalogue entry
};

// One widget: where its pointer lies in the record, what it is made of and what it edits.
struct Field {
    size_t offset;
    int frame; // index into the gadget's frames
    Kind kind;
    int text, tip; // catalogue entries
    int method;
    NqINT attribute;
    NqINT unit;         // float fields: the NqUNIU_ unit type
    char **labels;      // cycles: the label slots, filled from `choices` at registration
    const int *choices; // cycles: catalogue entries of the labels, ended by -1
};

// One refresh step: the field shown, then, when the selection agrees on it, the fields it
// greys out while it is off (0), -1 ended.
constexpr int MAX_GATED = 3;
struct Step {
    int field;
    int gated[MAX_GATED + 1];
};

struct Page {
    NqCLASSREG *reg;
    const char *help; // help address of every frame and widget
    const Frame *frames;
    int framecount;
    const Field *fields;
    int count;
    const Step *steps; // refresh order
    int stepcount;
    size_t window, model, packer, undo; // offsets of the record's common fields
    const NqINT *needs;                 // tags the gadget refreshes on, 0 included
    int needcount;
};

// The messages every gadget answers alike: CREATE, DELETE, SET, FREECLASS of the class,
// NEEDSUPDATE, DOUPDATE and the widget methods; the rest goes to the level gadget.
void *dispatch(const Page &page, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

// Registration: the object class and the level gadget, then the class (with the catalogue's
// entry 0 as description and the cycles' labels filled), then its binding to `object` in the
// properties window. 1 when the class exists.
int register_class(NqAPP *app, const Page &page, const NqCLASSDEF &def, int (*object_class)(NqAPP *), NqCLID object);

} // namespace wallgad

#endif
