// The kind panels of the function editor: one vertical packer per kind-selector position in the
// editor's "Controls" frame, built the first time a function of that kind is shown and kept,
// hidden, afterwards; their fill from the function and the write-back of their controls, and the
// editing of sequences. A handler changes the function only when the function is of the panel's
// kind and a value differs from what it holds; it answers what the editor does next.
#pragma once

#include "chrono/chfunction.h"
#include "oops/nqoops.h"

namespace chfunpanels {

// What the editor hands the panels.
struct Host {
    NqOBJ *editor;
    NqOBJ *controls_frame, *controls_packer;
    NqOBJ **slots;  // the editor's 20 panel slots, by position
    NqINT *segment; // the current segment of a sequence, 1-based
    NqINT x_degrees, y_degrees;
};

// What a handler asks of the editor afterwards.
enum { kNothing = 0, kNotify = 1, kRefresh = 2, kGrowRange = 4 };

struct Controls;
Controls *NewControls();
// Takes the panels' mappings off the editor and forgets them.
void DeleteControls(Controls *c, NqOBJ *editor);

// Whether `method` is one of the panels' (kind parameters and sequence segments).
bool IsPanelMethod(int method);

// Builds the panel of the position of kind `code` when its slot is empty (nothing for the kind
// without a panel).
void Build(Controls *c, const Host &h, int code);
// Shows the function's parameters in its kind's panel; the sequence's current segment is kept
// within 1 .. count.
void Fill(Controls *c, const Host &h, chrono::ChFunction *f);
// A method of the panels: true when it is one (*what holds what the editor does next). `from` is
// the control that reported, NULL for a direct call.
bool Handle(Controls *c, const Host &h, chrono::ChFunction *f, int method, int event, NqOBJ *from, void *value,
            int *what);

// A new function of the kind code with the values a new function of that kind gets; NULL for
// the kind the editor never makes.
chrono::ChFunction *NewFunction(int code);

} // namespace chfunpanels
