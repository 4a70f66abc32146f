// The options gadgets of the OBJ plug-in: the value widgets they make (the image plug-ins'
// gadget-creation functions) and the one engine both gadgets run on, driven by a table of their
// widgets.
#pragma once

#include "nqgad/nqenumcycle.h"
#include "nqgad/nqvalgad.h"
#include "oops/nqoops.h"

namespace nqobj {

NqOBJ *createFloatGadget(const char *text, const char *toolTip, double min, double max, int numDecimals, NqOBJ *parent,
                         NqOBJ *mapObj, NqINT mapMsg, NqOBJ *packer);
NqOBJ *createFloatDisplayGadget(const char *text, const char *toolTip, int numDecimals, NqOBJ *parent, NqOBJ *packer);
NqOBJ *createCheckBoxGadget(const char *text, const char *toolTip, NqOBJ *parent, NqOBJ *mapObj, NqINT mapMsg,
                            NqOBJ *packer);
NqOBJ *createCycleGadget(const char *text, const char *toolTip, const NqINT *values, const char *const *labels,
                         NqOBJ *parent, NqOBJ *mapObj, NqINT mapMsg, NqOBJ *packer);
void updateFloatGadget(NqOBJ *gadget, NqINT tag, NqOBJ *obj);
void updateCheckBoxGadget(NqOBJ *gadget, NqINT tag, NqOBJ *obj);
void updateCycleGadget(NqOBJ *gadget, NqINT tag, NqOBJ *obj);
void deleteMapping(NqOBJ *gadget, NqOBJ *obj, NqINT msg);

enum WidgetKind { WK_FLOAT, WK_CHECK, WK_CYCLE };

// One option widget: its kind, its catalogue entries, its range, the method its changes are
// mapped to and the model attribute it shows; a cycle's values and the catalogue entry of its
// first label; the packer it goes into (an index of the gadget's packers).
struct WidgetRow {
    WidgetKind kind;
    int label, tip;
    double min, max;
    int decimals;
    NqINT method;
    NqINT model_tag;
    const NqINT *values;
    int value_count;
    int first_label;
    int packer;
};

// A packer of the gadget: its anchor, the packer it goes into (-1: the outer one is made
// first and goes nowhere) and how.
struct PackerRow {
    int anchor;
    int into;
    int flags, pad_y, ipad_x;
};

constexpr int kMaxWidgets = 16;
constexpr int kMaxPackers = 4;
constexpr int kMaxLabels = 8;

// The disabled states that follow the model: widget `target` is disabled while the model's
// attribute of widget `source` holds `off_value`; `on_change` also on the widget's own method
// (else after a refresh only).
struct GreyRow {
    int source;
    NqINT off_value;
    int target;
};

struct GadgetDef {
    const char *source; // the name reports give
    NqCLASSREG *reg;
    const WidgetRow *rows;
    int count;
    const PackerRow *packers;
    int packer_count;
    const GreyRow *greys;
    int grey_count;
    unsigned realize; // the packers (bits by index) realised when the window is realised already
};

// The instance record of both gadgets.
struct GadgetData {
    NqOBJ *window;
    NqOBJ *packer; // the outer packer, referenced
    NqOBJ *widgets[kMaxWidgets];
    NqOBJ *packers[kMaxPackers]; // packers[0] is `packer`
    NqOBJ *model;                // followed: the gadget is its dependent
    const char *labels[kMaxWidgets][kMaxLabels + 1];
    NqINT disabled, conflict; // as set on the gadget, given to every option widget
    int created;
};

// The dispatcher of a gadget of `def`.
void *gadget_dispatch(const GadgetDef &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

} // namespace nqobj
