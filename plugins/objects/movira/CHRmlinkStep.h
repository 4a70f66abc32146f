// What the link tools share: the bits of the step records, the cursor's snap as the selector
// interactor left it, the selector's set-up for a step, the symbols' scale, and the making of a
// Link object (with a System where the scene has none) from finished step records.
#pragma once

#include "core/nqvector.h"
#include "oops/nqoops.h"

namespace chrono {
struct ChStepInfo;
}

namespace chmlink {

constexpr int kMaxSteps = 8;

// ChStepInfo::mode, what a click picks.
constexpr int PICK_OBJECT = 2, PICK_EMPTY = 4;
// ChStepInfo::flags, how the step picks and shows.
constexpr int MODE_BODY = 2, MODE_GROUND = 4, MODE_MARKER = 8, MODE_PLAIN = 16, MODE_REUSE = 32, MODE_PART1 = 64,
              MODE_PART2 = 128, MODE_CONTACT = 256, MODE_SELECT = 512;
// The selector's snap-mode masks of the step kinds.
constexpr int SNAP_NONE = 0, SNAP_BODIES = 2, SNAP_MARKERS = 1278;

// The cursor's snap: the object under it (NULL: none), the snapped point and frame (axes[c] its
// column c).
struct Snap {
    NqOBJ *object;
    double pos[3];
    double axes[3][3];
};
// The snap the selector interactor `ia` made of the pointer at `at`: its snapped point and the
// axes of its snap data, with the object it met (`at` and the absolute axes without a selector).
Snap snap_of(NqOBJ *ia, const NqVECTOR *at);
// The snap's point and axes into the record.
void take_snap(const Snap &s, chrono::ChStepInfo *step);
// The absolute place of `obj` into the record: its origin and the columns of its rotation.
void frame_from_object(NqOBJ *obj, chrono::ChStepInfo *step);
// True while `obj` is in the tree of the interactor's target layer.
bool still_in_scene(NqOBJ *ia, NqOBJ *obj);
// The selector of `ia` set up for a step of pick flags `pick` and mode flags `mode`; `body1`
// (the body of the first step, NULL: none) is kept out of the second step's snaps.
void configure_selector(NqOBJ *ia, int pick, int mode, NqOBJ *body1);
// The scale of the symbols: `fixed` when they stay in the scene, else `factor` times the scene
// size of one screen unit of the interactor's view.
double symbol_scale(NqOBJ *ia, bool fixed_scale, double fixed, double factor = 700.0);

// The first System of the scene, else a new one (open) inserted into `next_to`'s parent or the
// scene root; NULL when none can be made.
NqOBJ *system_level(NqOBJ *next_to);
// Inserts `obj` into `level` (p1 the level, p3 the object).
void insert(NqOBJ *level, NqOBJ *obj);
// The undo steps the layer keeps (-1 without a layer).
NqINT undo_steps(NqOBJ *layer);
// A change that failed, its bracket closed and the layer released: the undo step it left (one
// more than `before`) is undone, so that nothing it made stays behind.
void take_back_failed(NqOBJ *layer, NqINT before);

// The Link of `type` made from the finished records, in the scene's System, joined through the
// type's builder, with what the rebuild made of it; link NULL (nothing left behind) when the
// Link, the System or the set-up failed.
struct Made {
    NqOBJ *link, *marker1, *marker2;
};
Made make_link(NqOBJ *layer, int type, chrono::ChStepInfo *steps);

} // namespace chmlink
