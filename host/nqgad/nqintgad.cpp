// The host's int value gadget (2704): an int with an optional slider; reports an NqINTGVAL *,
// its drags as changes. A value the user enters is kept within the range the gadget was given
// (NqINTGA_Min, NqINTGA_Max; a maximum below the minimum sets no upper bound, so that 0 .. -1
// takes any value from 0 on); a bound never set limits nothing, and steps are not limited.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {

struct IntGadData {
    ValueData value;       // the value widget's own, first
    NqOBJ *unit_converter; // not referenced
    NqINT min, max;
};

const NqTAGNAME attrs[] = {
    value_row("Int", NqINTGA_Int, NqTID_INTEGER),
    NqField("UnitConverter", NqINTGA_UnitConverter, NqTID_OBJECT, NqIN(IntGadData, unit_converter)),
    NqField("Min", NqINTGA_Min, NqTID_INTEGER, NqIN(IntGadData, min)),
    NqField("Max", NqINTGA_Max, NqTID_INTEGER, NqIN(IntGadData, max)),
    NqTAGNAME{},
};
const IntGadData defaults = {};
const NqATTRCLASS attr_class = {attrs, &defaults, "IntGadget", value_init, value_changed, nullptr};
const ValueClass value_class = {NqCLID_INTGADGET, VK_INTRECORD, NqINTGA_Int, true,
                                &attr_class,      NqINTGA_Min,  NqINTGA_Max};
NqCLASSREG value_reg;

// A value entered (not a step) is brought into the range before it is reported, and shown so.
void limit_report(NqCLASS *cl, NqOBJ *obj, void *type, NqINTGVAL *value)
{
    if (NqWordToInt(type) != NqWGMAPTYPE_VALUE || !value || value->relative) return;
    const NqINT kept = typed_int_within(value_class, cl, obj, value->i);
    if (kept == value->i) return;
    value->i = kept;
    NqTAG shown[] = {{NqINTGA_Int, NqIntToWord(kept)}, {NqTAG_END, NULL}};
    value_dispatch(value_class, cl, obj, NqRM_SET, NULL, NULL, shown);
}

} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl != obj && method == NqWGM_DOMAP) limit_report(cl, obj, p2, (NqINTGVAL *)p3);
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterIntValueGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OSGADGET, NqCLID_INTGADGET, dispatch, (int)sizeof(IntGadData), "nqintgad", "nqgad", NULL, 0, NULL, NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}

int NqRegisterIntGadgetClass(NqAPP *app) { return NqRegisterIntValueGadgetClass(app); }
