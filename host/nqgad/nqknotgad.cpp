// The host's knot gadget (116): knots on a ruler (NqKGM_SETKNOTS). Dragging a knot reports
// NqKGM_SETKNOTS with the whole row of knots; the press and the release report an NqFLOATGVAL *
// with the dragged knot's value; NqKGM_ISACTIVE tells which knot is dragged.
#include "primgad/p3morph.h"
#include "nqgadprivate.h"

using namespace nqgad;

namespace {

struct KnotData {
    ValueData value; // the value widgets' own, first
    NqFLOAT min, max;
    NqUBYTE axis_min_max;
    NqOBJ *axis;    // not referenced
    NqOBJ *numeric; // not referenced
    NqINT numeric_attr;
};

const NqTAGNAME attrs[] = {
    NqField("Min", NqKGA_Min, NqTID_FLOAT, NqIN(KnotData, min)),
    NqField("Max", NqKGA_Max, NqTID_FLOAT, NqIN(KnotData, max)),
    // A count refused below 0 and beyond a million knots (a count the widget would allocate).
    knot_count_row("KnotCnt", NqKGA_KnotCnt).range(0, 1 << 20).refused(),
    value_row("Knots", NqKGA_Knots, NqTID_FLOAT).flagged(NqTNF_ARRAY).counted(NqKGA_KnotCnt),
    NqField("AxisMinMax", NqKGA_AxisMinMax, NqTID_BOOLEAN, NqIN(KnotData, axis_min_max)),
    NqField("Axis", NqKGA_Axis, NqTID_OBJECT, NqIN(KnotData, axis)),
    NqField("Numeric", NqKGA_Numeric, NqTID_OBJECT, NqIN(KnotData, numeric)),
    NqField("NumericAttr", NqKGA_NumericAttr, NqTID_TAG, NqIN(KnotData, numeric_attr)),
    NqTAGNAME{},
};
const KnotData defaults = {};
const NqATTRCLASS attr_class = {attrs, &defaults, "KnotGadget", value_init, value_changed, nullptr};
const ValueClass value_class = {NqCLID_KNOTGADGET, VK_KNOTS, NqKGA_Knots, false, &attr_class, 0, 0};
NqCLASSREG value_reg;

} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterKnotGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OSGADGET, NqCLID_KNOTGADGET, dispatch, (int)sizeof(KnotData), "nqknotgad", "nqgad", NULL, 0, NULL, NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
