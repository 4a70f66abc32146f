// What the geometry-manager plug-in's control-bar gadgets do alike: widgets made from a table
// and inserted into the control gadget's layout manager with one anchor (south in a horizontal
// bar, aligned in a vertical one), each bound to one method of the gadget; an edit is a
// recorded SET of one attribute on "NqCurrentInteractor" (the gadget never writes itself), and
// the interactor's change notices refresh the widgets.
#pragma once

#include "oops/nqhold.h"
#include "oops/nqoops.h"

namespace nqgmctl {

enum Kind { CYCLE, CHECKBOX, SLIDER, DISTANCE };

struct Widget {
    Kind kind;
    int text, tip;       // catalogue entries
    char **labels;       // cycles: the label list
    int method;          // the gadget's method the widget's changes arrive as
    NqINT attribute;     // the interactor's attribute it edits
    NqINT disabled_by;   // 0, or an attribute whose value `disabled_when` greys the widget
    NqINT disabled_when; //
};

constexpr int kMaxWidgets = 9;

struct Def {
    NqCLASSREG *reg;
    const Widget *widgets;
    int count;
    const char *help; // NULL: the widgets have none
    bool realize_widgets;
    bool units;  // a distance widget takes the gadget's unit converter
    int claimed; // NqIAGADM_NEEDSUPDATE claims the attributes of the first `claimed` widgets
    // The interactor class whose record describes the widgets' attributes: the gadget enlists
    // the Sheet of what its widgets are given (register_sheet) and a slider takes the record's
    // bound. 0: none.
    NqCLID interactor = 0;
};

struct Data {
    NqOBJ *window, *model, *prims;
    NqKEPTHOLD interactor;
    NqOBJ *widgets[kMaxWidgets];
    NqINT orientation;
};

void *dispatch(const Def &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

// Enlists the Sheet of the gadget class `owner` (primgad/fieldref.h), read against the record of
// Def::interactor; it is delisted when the class is freed. False when the list is full.
bool register_sheet(const Def &def, NqCLID owner);

// Fills a NULL-ended label list from the class's catalogue: entries[i] is the text of item i.
void fill_labels(const Def &def, NqLOCALE *builtin, char **labels, const int *entries, int n);

} // namespace nqgmctl
