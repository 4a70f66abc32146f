// The link symbols the link tools show: one scene per link type of the table and the scene of
// the body, ground and contact parts, loaded once from the symbol folder when the link
// interactor registers; the running symbol of an interactive layer (a copy of both, marked
// ChSYMA_Running) with its parts placed on the steps' frames, stretched between the points and
// shown step by step.
#pragma once

#include "chrono/chmath.h"
#include "oops/nqoops.h"

namespace chrono {
struct ChStepInfo;
}

namespace chsym {

constexpr int kTypes = 36;

// Loads the symbols of every type of the link-type table and the body parts; a missing file is
// reported once and leaves its symbol out (the tools work without it).
void load_all();
// Lets go of every loaded symbol; the next use loads them again.
void free_all();
// The loaded symbol of a link type (not referenced), NULL for none.
NqOBJ *symbol_of(int type);

// The running symbol of the interactive layer, NULL when it has none.
NqOBJ *running(NqOBJ *ilayer);
// The first object of the interactive layer (below its root, then among its top objects with
// what they hold) whose typed integer tag `tag` reads `value`; NULL for none.
NqOBJ *find_in_layer(NqOBJ *ilayer, NqINT tag, int value);
// `o` (unheld, just made) into the interactive layer, which keeps it; false (and `o` freed)
// when the layer refused it.
bool insert_into_layer(NqOBJ *ilayer, NqOBJ *o);
// `part` out of the level that holds it, else out of the interactive layer's top (freed when
// nothing else holds it).
void drop_from_layer(NqOBJ *ilayer, NqOBJ *part);
// The running symbol, made from the type's symbol and the body parts when there is none; NULL
// when neither loaded (nothing to show).
NqOBJ *make_running(NqOBJ *ilayer, int type);
// Takes the running symbol out of the interactive layer.
void remove(NqOBJ *ilayer);
// Shows the parts of steps 0 to n + 1 and hides those of the later steps.
void show_by_step(NqOBJ *symbol, int n);

// What the placement of a move or a click reads: the step in progress, its records, the
// cursor's snapped frame (axes as columns) and object, and the symbol scale.
struct Placement {
    int step;
    const chrono::ChStepInfo *steps;
    bool reuse;           // the step takes the previous step's frame (fewer than 30 moves)
    double pos[3];        // the snapped point
    double axes[3][3];    // the snapped frame, axes[c] the column c
    NqOBJ *snapped;       // the object under the cursor, NULL: none
    bool snapped_in_tree; // it is still in the scene
    double scale;
};
void place(NqOBJ *symbol, const Placement &p);
// A part moved to the frame `axes` (columns) scaled by `s` at `pos`.
void move_to_frame(NqOBJ *part, const double axes[3][3], const double pos[3], double s);
// The column frame of the records' axes.
void frame_of(const chrono::ChStepInfo &step, double axes[3][3]);

// Copies the parts of the marker steps (ChSYMA_OnFrame 3 and 4) of `symbol` into the two
// markers, where they keep their place in the world.
void keep_marker_parts(NqOBJ *symbol, NqOBJ *marker1, NqOBJ *marker2);

// The unit vector of `v`, `fallback` when it is shorter than 1e-20.
chrono::ChVector<double> unit_or(const chrono::ChVector<double> &v, const chrono::ChVector<double> &fallback);

} // namespace chsym
