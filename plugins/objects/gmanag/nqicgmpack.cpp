// The control-bar gadget of the packer and replicator interactors (2626, "nqicgmpack", a control
// gadget 1342): the packing orientation of the new manager and the defaults of its slaves
// (anchor, expand, fill x, y, z), each edit a recorded SET on "NqCurrentInteractor".
#include "nqgmctl_util.h"
#include "nqia/nqiagad.h"
#include "plugins/objects/gmanag/nqgmctl.h"
#include "plugins/objects/gmanag/nqiagmpack.h"

namespace {

// These values index texts, so the two lists must keep the same order: T_X is 3 and texts[3] is
// "X". A new entry goes at the same place in both, before T_COUNT, which sizes the table and is
// handed to the class registration as its length.
enum {
    T_ORIENTATIONU,
    T_ORIENTATIONTIP,
    T_AUTODETECT,
    T_X,
    T_Y,
    T_Z,
    T_CENTER,
    T_NORTH,
    T_NE,
    T_EAST,
    T_SE,
    T_SOUTH,
    T_SW,
    T_WEST,
    T_NW,
    T_ALIGN,
    T_EXPAND,
    T_EXPANDTIP,
    T_FILLX,
    T_FILLXTIP,
    T_FILLY,
    T_FILLYTIP,
    T_FILLZ,
    T_FILLZTIP,
    T_ANCHOR,
    T_ANCHORTIP,
    T_COUNT
};

NqLOCALE texts[T_COUNT] = {
    {(char *)"OrientationU", (char *)"Orientation", 0},
    {(char *)"OrientationTip", (char *)"Packing orientation", 0},
    {(char *)"Autodetect", (char *)"Detect", 0},
    {(char *)"X", (char *)"X", 0},
    {(char *)"Y", (char *)"Y", 0},
    {(char *)"Z", (char *)"Z", 0},
    {(char *)"Center", (char *)"Center", 0},
    {(char *)"North", (char *)"North", 0},
    {(char *)"North-East", (char *)"North-East", 0},
    {(char *)"East", (char *)"East", 0},
    {(char *)"East-South", (char *)"East-South", 0},
    {(char *)"South", (char *)"South", 0},
    {(char *)"South-West", (char *)"South-West", 0},
    {(char *)"West", (char *)"West", 0},
    {(char *)"West-North", (char *)"West-North", 0},
    {(char *)"Align", (char *)"Align", 0},
    {(char *)"Expand", (char *)"Expand", 0},
    {(char *)"ExpandTip", (char *)"Default expanding attribute for the slaves", 0},
    {(char *)"FillX", (char *)"FillX", 0},
    {(char *)"FillXTip", (char *)"Default Fill X option for the slaves", 0},
    {(char *)"FillY", (char *)"FillY", 0},
    {(char *)"FillYTip", (char *)"Default Fill Y option for the slaves", 0},
    {(char *)"FillZ", (char *)"FillZ", 0},
    {(char *)"FillZTip", (char *)"Default Fill Z option for the slaves", 0},
    {(char *)"Anchor", (char *)"Anchor", 0},
    {(char *)"AnchorTip", (char *)"Default Anchor for the slaves", 0},
};

// Each array has one slot more than the labels it is given, 4 of 5 and 10 of 11. Static storage
// starts them as null, and they stay without labels until the registration below fills them. The
// widget table already holds their addresses, so they must not move.
char *orientation_labels[5], *anchor_labels_[11];

// Each row ties a label and a tip, both given as indices into texts, to the method and the
// attribute it serves. Only the CYCLE rows carry a label array; a CHECKBOX has no choices to list
// and passes NULL.
const nqgmctl::Widget widgets[] = {
    {nqgmctl::CYCLE, T_ORIENTATIONU, T_ORIENTATIONTIP, orientation_labels, NqICGMPACKGADM_SETORIENTATION,
     NqIAGMPACKA_Orientation, 0, 0},
    {nqgmctl::CYCLE, T_ANCHOR, T_ANCHORTIP, anchor_labels_, NqICGMPACKGADM_SETANCHOR, NqIAGMPACKA_Anchor, 0, 0},
    {nqgmctl::CHECKBOX, T_EXPAND, T_EXPANDTIP, NULL, NqICGMPACKGADM_SETEXPAND, NqIAGMPACKA_Expand, 0, 0},
    {nqgmctl::CHECKBOX, T_FILLX, T_FILLXTIP, NULL, NqICGMPACKGADM_SETFILLX, NqIAGMPACKA_FillX, 0, 0},
    {nqgmctl::CHECKBOX, T_FILLY, T_FILLYTIP, NULL, NqICGMPACKGADM_SETFILLY, NqIAGMPACKA_FillY, 0, 0},
    {nqgmctl::CHECKBOX, T_FILLZ, T_FILLZTIP, NULL, NqICGMPACKGADM_SETFILLZ, NqIAGMPACKA_FillZ, 0, 0},
};

NqCLASSREG gad_reg;
// The 6 is the number of rows in widgets and has to change with them.
const nqgmctl::Def def = {&gad_reg, widgets, 6, NULL, false, false, 1, NqCLID_IAGMPACK};

} // namespace

// The class has no behaviour of its own here: each message goes to the shared dispatcher, and def
// is what makes it this gadget.
static void *icgmpack_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return nqgmctl::dispatch(def, cl, obj, method, p1, p2, p3);
}

int NqRegisterIcGmPackerGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF cdef = {NqCLID_IACONTROLGADGET,
                                    NqCLID_ICGMPACKERGADGET,
                                    icgmpack_dispatch,
                                    (int)sizeof(nqgmctl::Data),
                                    "nqicgmpack",
                                    "nqgmanag",
                                    texts,
                                    T_COUNT,
                                    NULL,
                                    NULL};
    // A repeated call succeeds at once, without registering or filling the labels again.
    if (gad_reg.cl) return 1;
    // The base gadget classes come first because the new class derives from the control gadget.
    // The first failure ends the chain and returns 0, before labels or sheet are touched.
    if (!NqRegisterInteractorGadgetClass(app) || !NqRegisterIaControlGadgetClass(app) ||
        !NqClassRegister(app, &cdef, &gad_reg))
        return 0;
    // The sequence sets the order of the choices, not their numbering in texts.
    const int orientations[] = {T_AUTODETECT, T_X, T_Y, T_Z};
    const int anchors[] = {T_CENTER, T_NORTH, T_NE, T_EAST, T_SE, T_SOUTH, T_SW, T_WEST, T_NW, T_ALIGN};
    // The counts passed here must match the lists above and leave the last slot of each label
    // array unused.
    nqgmctl::fill_labels(def, texts, orientation_labels, orientations, 4);
    nqgmctl::fill_labels(def, texts, anchor_labels_, anchors, 10);
    nqgmctl::register_sheet(def, NqCLID_ICGMPACKERGADGET);
    return 1;
}
