// The control-bar gadget of the snapping interactor (2624, "i3snap", a control gadget 1342):
// the nine snap settings, each edit a recorded SET on "NqCurrentInteractor"; the axis is greyed
// while the rotation is none.
#include "nqgmctl_util.h"
#include "nqia/nqiagad.h"
#include "plugins/objects/gmanag/nqgm.h"
#include "plugins/objects/gmanag/nqgmctl.h"
#include "plugins/objects/gmanag/nqiasnap.h"

namespace {

// Describes a settings panel as data and leaves its behaviour to the shared nqgmctl code. These
// numbers index the rows of texts; the widget table names its captions and tips by them, and def
// ties that table to the registration record and the class being edited. Registration fills the
// label arrays the widget table already points at and then registers the sheet. From then on each
// message to a gadget goes through i3snap_dispatch, which passes it on together with def. A new
// entry here needs its row at the same position in texts.
enum {
    T_SAMPLING,
    T_SAMPLINGTIP,
    T_ORIENTATION,
    T_ORIENTATIONTIP,
    T_DIR1,
    T_DIR1TIP,
    T_DIR2,
    T_DIR2TIP,
    T_DIR3,
    T_DIR3TIP,
    T_ROTATE,
    T_ROTATETIP,
    T_AXIS,
    T_AXISTIP,
    T_RANGE,
    T_RANGETIP,
    T_FIT,
    T_FITTIP,
    T_OBJECT,
    T_WORLD,
    T_IPLANE,
    T_ALL,
    T_X,
    T_Y,
    T_Z,
    T_XY,
    T_YZ,
    T_XZ,
    T_NONE,
    T_NONE2,
    T_DIRECT,
    T_HP,
    T_H,
    T_AX,
    T_AXNEG,
    T_AY,
    T_AYNEG,
    T_AZ,
    T_AZNEG,
    T_ANY,
    T_PIVOT,
    T_BBOX,
    T_SURFACE,
    T_COUNT
};

// Rows are found by position alone: T_DIR1 is 4, so it takes the fifth row, "PrimarySnapDir". Too
// many rows fail to compile, but a missing one shifts the later texts and leaves a zeroed row at
// the end without any error.
NqLOCALE texts[T_COUNT] = {
    {(char *)"Sampling", (char *)"Samples", 0},
    {(char *)"SamplingTip", (char *)"Defines how densely the scene is examined for finding the optimal snapping point",
     0},
    {(char *)"Orientation", (char *)"CSys", 0},
    {(char *)"OrientationTip", (char *)"Orientation where directions are defined", 0},
    {(char *)"PrimarySnapDir", (char *)"Dir1", 0},
    {(char *)"PrimarySnapDirTip", (char *)"Primary Snapping Directions", 0},
    {(char *)"SecondSnapDir", (char *)"Dir2", 0},
    {(char *)"SecondSnapDirTip", (char *)"Secondary Snapping Directions", 0},
    {(char *)"ThirdSnapDir", (char *)"Dir3", 0},
    {(char *)"ThirdSnapDirTip", (char *)"Third Snapping Direction", 0},
    {(char *)"RotateType", (char *)"Rotate", 0},
    {(char *)"RotateTypeTip", (char *)"Rotation route", 0},
    {(char *)"RotateAxis", (char *)"Axis", 0},
    {(char *)"RotateAxisTip", (char *)"The axis which is rotated to match the normal in the snapped position", 0},
    {(char *)"SnapRange", (char *)"Range", 0},
    {(char *)"SnapRangeTip", (char *)"Distance threshold of snapping", 0},
    {(char *)"Fit", (char *)"Fit", 0},
    {(char *)"FitTip", (char *)"Selects what is fitted in snapping", 0},
    {(char *)"Object", (char *)"Object", 0},
    {(char *)"World", (char *)"World", 0},
    {(char *)"IPlane", (char *)"IPlane", 0},
    {(char *)"All", (char *)"All", 0},
    {(char *)"X", (char *)"X", 0},
    {(char *)"Y", (char *)"Y", 0},
    {(char *)"Z", (char *)"Z", 0},
    {(char *)"XY", (char *)"XY", 0},
    {(char *)"YZ", (char *)"YZ", 0},
    {(char *)"XZ", (char *)"XZ", 0},
    {(char *)"None", (char *)"None", 0},
    {(char *)"None", (char *)"None", 0},
    {(char *)"Direct", (char *)"Direct", 0},
    {(char *)"H, P", (char *)"H, P", 0},
    {(char *)"H", (char *)"H", 0},
    {(char *)"X", (char *)"X", 0},
    {(char *)"X-", (char *)"X-", 0},
    {(char *)"Y", (char *)"Y", 0},
    {(char *)"Y-", (char *)"Y-", 0},
    {(char *)"Z", (char *)"Z", 0},
    {(char *)"Z-", (char *)"Z-", 0},
    {(char *)"Any", (char *)"Any", 0},
    {(char *)"Pivot", (char *)"Pivot", 0},
    {(char *)"BBox", (char *)"BBox", 0},
    {(char *)"Surface", (char *)"Surface", 0},
};

// Each array has one slot more than the labels registration puts in, 4 for 3 or 9 for 8. As static
// storage that slot starts out NULL, so an added label needs a larger array as well as a larger
// count.
char *csys_labels[4], *dir_labels[8], *dir_none_labels[9], *rotate_labels[5], *axis_labels[8], *contact_labels[4];

// The last two fields name another attribute and the value of it that greys the row; only the axis
// uses them, and 0, 0 means no such condition. The second and third directions take the labels
// with "None", the primary one does not.
const nqgmctl::Widget widgets[] = {
    {nqgmctl::CYCLE, T_ORIENTATION, T_ORIENTATIONTIP, csys_labels, NqIASNAPGM_Orientation, NqIASNAPA_Orientation, 0, 0},
    {nqgmctl::CYCLE, T_DIR1, T_DIR1TIP, dir_labels, NqIASNAPGM_PrimarySnapDir, NqIASNAPA_PrimarySnapDir, 0, 0},
    {nqgmctl::CYCLE, T_DIR2, T_DIR2TIP, dir_none_labels, NqIASNAPGM_SecondSnapDir, NqIASNAPA_SecondSnapDir, 0, 0},
    {nqgmctl::CYCLE, T_DIR3, T_DIR3TIP, dir_none_labels, NqIASNAPGM_ThirdSnapDir, NqIASNAPA_ThirdSnapDir, 0, 0},
    {nqgmctl::CYCLE, T_ROTATE, T_ROTATETIP, rotate_labels, NqIASNAPGM_RotateType, NqIASNAPA_RotateType, 0, 0},
    {nqgmctl::CYCLE, T_AXIS, T_AXISTIP, axis_labels, NqIASNAPGM_RotateAxis, NqIASNAPA_RotateAxis, NqIASNAPA_RotateType,
     NqSNAPROT_NONE},
    {nqgmctl::CYCLE, T_FIT, T_FITTIP, contact_labels, NqIASNAPGM_SnapContact, NqIASNAPA_SnapContact, 0, 0},
    {nqgmctl::DISTANCE, T_RANGE, T_RANGETIP, NULL, NqIASNAPGM_SnapRange, NqIASNAPA_SnapRange, 0, 0},
    {nqgmctl::SLIDER, T_SAMPLING, T_SAMPLINGTIP, NULL, NqIASNAPGM_Sampling, NqIASNAPA_Sampling, 0, 0},
};

NqCLASSREG gad_reg;
// The 9 right after widgets is the length of that table and has to grow with it.
const nqgmctl::Def def = {&gad_reg, widgets, 9, "tools/miscellaneous/snaptool", true, true, 9, NqCLID_IASNAP};

} // namespace

// The class definition takes a plain function without room for extra data, so this wrapper is what
// binds def to the class.
static void *i3snap_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return nqgmctl::dispatch(def, cl, obj, method, p1, p2, p3);
}

// Returns 1 when the class is ready, also on a repeated call, and 0 when a registration it depends
// on or its own fails.
int NqRegisterIaSnapGadgetClass(NqAPP *app)
{
    // The instance size is that of nqgmctl::Data because the shared dispatch, not this class,
    // works on the instance.
    static const NqCLASSDEF cdef = {NqCLID_IACONTROLGADGET,
                                    NqCLID_IASNAPGADGET,
                                    i3snap_dispatch,
                                    (int)sizeof(nqgmctl::Data),
                                    "i3snap",
                                    "nqgmanag",
                                    texts,
                                    T_COUNT,
                                    NULL,
                                    NULL};
    if (gad_reg.cl) return 1;
    // The control gadget is the superclass named in cdef, so it is registered first. The first
    // failure ends the chain, before any label is filled.
    if (!NqRegisterIaControlGadgetClass(app) || !NqRegisterInteractorGadgetClass(app) ||
        !NqClassRegister(app, &cdef, &gad_reg))
        return 0;
    const int csys[] = {T_OBJECT, T_WORLD, T_IPLANE};
    // "None" stands last so that one list serves both arrays: a count of 7 stops at XZ for the
    // primary direction, a count of 8 includes "None" for the other two.
    const int dirs[] = {T_ALL, T_X, T_Y, T_Z, T_XY, T_YZ, T_XZ, T_NONE};
    const int rotate[] = {T_DIRECT, T_HP, T_H, T_NONE2};
    const int axes[] = {T_ANY, T_AX, T_AXNEG, T_AY, T_AYNEG, T_AZ, T_AZNEG};
    const int contacts[] = {T_BBOX, T_PIVOT, T_SURFACE};
    nqgmctl::fill_labels(def, texts, csys_labels, csys, 3);
    nqgmctl::fill_labels(def, texts, dir_labels, dirs, 7);
    nqgmctl::fill_labels(def, texts, dir_none_labels, dirs, 8);
    nqgmctl::fill_labels(def, texts, rotate_labels, rotate, 4);
    nqgmctl::fill_labels(def, texts, axis_labels, axes, 7);
    nqgmctl::fill_labels(def, texts, contact_labels, contacts, 3);
    // Comes last, when the label arrays reached through def are complete.
    nqgmctl::register_sheet(def, NqCLID_IASNAPGADGET);
    return 1;
}
