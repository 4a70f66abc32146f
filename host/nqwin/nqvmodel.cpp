// The host's view models: the view-model layer (1881, "nqvmodlayer"), which names the active 3D
// view model, and the view model (90, "nqvmodel"), which names its camera. Both hold what they
// name without a reference: whoever builds the views keeps them alive.
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqsdsuvset.h"
#include "nqwin/nqcamera.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct Named {
    NqOBJ *object;
};

// SET and GET of the one attribute `tag`; other tags go on to the superclass.
void *named_attrs(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, NqTAG *tags, NqINT tag)
{
    Named *d = (Named *)NqCL_IADDR(cl, obj);
    for (NqTAG *state = tags, *t; tags && (t = NqTagNext(&state)) != NULL;) {
        if (t->ident != tag) continue;
        if (method == NqRM_GET) {
            if (t->value) *(NqOBJ **)t->value = d->object;
        } else {
            d->object = (NqOBJ *)t->value;
        }
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, tags);
}

void *named_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, NqINT tag, NqCLASSREG *reg)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        NqTAG *given = NqTagFind(tag, (NqTAG *)p3);
        ((Named *)NqCL_IADDR(cl, o))->object = given ? (NqOBJ *)given->value : nullptr;
        return o;
    }
    case NqRM_SET:
    case NqRM_GET:
        if ((NqOBJ *)cl == obj) break;
        return named_attrs(cl, obj, method, p1, p2, (NqTAG *)p3, tag);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(reg);
        break;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

NqCLASSREG vmodlayer_reg, vmodel_reg;

void *vmodlayer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Readers lock the layer as any layer; the host's views change only on the main thread.
    if ((NqOBJ *)cl != obj &&
        (method == NqOLAYM_LOCKSHARED || method == NqOLAYM_LOCKEXCLUSIVE || method == NqOLAYM_RELEASE))
        return NqIntToWord(1);
    return named_dispatch(cl, obj, method, p1, p2, p3, NqVMODLAYERA_Active3DViewModel, &vmodlayer_reg);
}

void *vmodel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return named_dispatch(cl, obj, method, p1, p2, p3, NqVMODA_VCam, &vmodel_reg);
}

} // namespace

int NqRegisterViewModelLayerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_VMODLAYER, vmodlayer_dispatch, (int)sizeof(Named), "nqvmodlayer", "nqwin", NULL, 0, NULL,
        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &vmodlayer_reg);
}

int NqRegisterViewModelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_VMODEL, vmodel_dispatch, (int)sizeof(Named), "nqvmodel", "nqwin", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &vmodel_reg);
}
