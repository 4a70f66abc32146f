// The host's int value gadget (2704): an int with an optional slider; reports an NqINTGVAL *,
// its drags as changes. A value the user enters is kept within the range the gadget was given
// (NqINTGA_Min, NqINTGA_Max; a maximum below the minimum sets no upper bound, so that 0 .. -1
// takes any value from 0 on); a bound never set limits nothing, and steps are not limited.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {

const ValueClass value_class = {NqCLID_INTGADGET, VK_INTRECORD, NqINTGA_Int, true};
NqCLASSREG value_reg;

struct IntGadData {
    ValueData value; // the value widget's own, first
    bool has_min, has_max;
    NqINT min, max;
};

IntGadData *idata(NqCLASS *cl, NqOBJ *obj) { return (IntGadData *)NqCL_IADDR(cl, obj); }

void note_range(IntGadData *d, NqTAG *tags)
{
    if (NqTAG *t = NqTagFind(NqINTGA_Min, tags)) d->has_min = true, d->min = (NqINT)NqWordToInt(t->value);
    if (NqTAG *t = NqTagFind(NqINTGA_Max, tags)) d->has_max = true, d->max = (NqINT)NqWordToInt(t->value);
}

NqINT within_range(const IntGadData *d, NqINT v) { return int_within(d->has_min, d->min, d->has_max, d->max, v); }

// A value entered (not a step) is brought into the range before it is reported, and shown so.
void limit_report(NqCLASS *cl, NqOBJ *obj, void *type, NqINTGVAL *value)
{
    if (NqWordToInt(type) != NqWGMAPTYPE_VALUE || !value || value->relative) return;
    const NqINT kept = within_range(idata(cl, obj), value->i);
    if (kept == value->i) return;
    value->i = kept;
    NqTAG shown[] = {{NqINTGA_Int, NqIntToWord(kept)}, {NqTAG_END, NULL}};
    value_dispatch(value_class, cl, obj, NqRM_SET, NULL, NULL, shown);
}

} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) {
        NqOBJ *o = (NqOBJ *)value_dispatch(value_class, cl, obj, method, p1, p2, p3);
        if (o) {
            IntGadData *d = idata(cl, o);
            d->has_min = d->has_max = false;
            note_range(d, (NqTAG *)p3);
        }
        return o;
    }
    if ((NqOBJ *)cl != obj) {
        switch (method) {
        case NqRM_SET: note_range(idata(cl, obj), (NqTAG *)p3); break;
        case NqWGM_DOMAP: limit_report(cl, obj, p2, (NqINTGVAL *)p3); break;
        default: break;
        }
    }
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
