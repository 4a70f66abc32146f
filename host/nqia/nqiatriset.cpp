// The host's auto-smooth interactor of triangle sets (2481, "nqiatriset"): the threshold angle
// it smooths with, kept as a copied float.
#include "nqia/nqiatriset.h"

#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct AutoSmoothData {
    NqFLOAT angle;
};

NqCLASSREG asmooth_reg;

AutoSmoothData *adata(NqCLASS *cl, NqOBJ *obj) { return (AutoSmoothData *)NqCL_IADDR(cl, obj); }

void *asmooth_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident != NqIATRISASA_Angle) {
            NqATTRSUPER(t->ident, t->value, creating);
            continue;
        }
        if (t->value) adata(cl, obj)->angle = *(const NqFLOAT *)t->value;
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

void *asmooth_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident != NqIATRISASA_Angle) {
            NqATTRSUPER(t->ident, t->value, 0);
            continue;
        }
        if (t->value) *(NqFLOAT *)t->value = adata(cl, obj)->angle;
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

} // namespace

static void *asmooth_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&asmooth_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        adata(cl, o)->angle = 30.0;
        asmooth_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_SET: return asmooth_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return asmooth_get(cl, obj, (NqTAG *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterIaTrisetAutoSmoothClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_IATRISASMOOTH,
                                   asmooth_dispatch,
                                   (int)sizeof(AutoSmoothData),
                                   "nqiatriset",
                                   "nqia",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &asmooth_reg);
}
