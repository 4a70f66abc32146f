// The host's curve editor (39, "nqcurvegad"): a widget showing the curve object of its
// NqWGA_Model (kept by the widget base, not referenced), with a grid switch and a least width.
#include "nqgad/nqcurvegad.h"

#include "nqgadstandin.h"
#include "oops/nqoops.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqtags.h"

namespace {

struct CurveData {
    NqINT draw_grid;
    NqINT min_width;
};

NqCLASSREG curve_reg;

CurveData *cdata(NqCLASS *cl, NqOBJ *obj) { return (CurveData *)NqCL_IADDR(cl, obj); }

NqINT *field(CurveData *d, NqINT tag)
{
    switch (tag) {
    case NqCURA_DrawGrid: return &d->draw_grid;
    case NqCURA_MinWidth: return &d->min_width;
    default: return nullptr;
    }
}

void *curve_attrs(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, bool creating)
{
    CurveData *d = cdata(cl, obj);
    NqATTRBEGINFOR(method);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        NqINT *f = field(d, t->ident);
        if (!f || (method == NqRM_GET && !t->value)) {
            NqATTRSUPER(t->ident, t->value, creating);
            continue;
        }
        if (method == NqRM_SET)
            *f = NqWordToInt(t->value);
        else
            *(NqINT *)t->value = *f;
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

void *curve_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&curve_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        cdata(cl, o)->draw_grid = 1;
        curve_attrs(cl, o, NqRM_SET, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_SET:
    case NqRM_GET: return curve_attrs(cl, obj, method, (NqTAG *)p3, false);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterCurveGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_CURVEGADGET,
                                   curve_dispatch,
                                   (int)sizeof(CurveData),
                                   "nqcurvegad",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterOSGadgetBase(app) && NqClassRegister(app, &def, &curve_reg);
}
