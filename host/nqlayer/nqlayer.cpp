// The host's layer (63, "nqlayer", a model): the current layer, which starts the interactor a
// tool asks for and keeps it until the next one replaces it.
#include "nqlayer/nqprimlayer.h"
#include "nqlayerstandin.h"
#include "oops/nqoops.h"

namespace {

struct LayerData {
    NqOBJ *interactor; // owned
};

NqCLASSREG layer_reg;

LayerData *ldata(NqCLASS *cl, NqOBJ *obj) { return (LayerData *)NqCL_IADDR(cl, obj); }

// p3 the class; the (replace, class) form gives a replace flag in p1, which changes nothing
// here: a layer has one interactor at a time.
void *new_interactor(LayerData *d, void *p3)
{
    NqCLID clid = (NqCLID)NqWordToInt(p3);
    NqOBJ *ia = clid ? (NqOBJ *)NqObjectCreate(clid, NqTAG_END) : NULL;
    if (!ia) return NULL;
    if (d->interactor) NqObjectDelete(d->interactor);
    d->interactor = ia;
    return ia;
}

} // namespace

static void *layer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&layer_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqLAYM_NEWINTERACTOR: return new_interactor(ldata(cl, obj), p3);
    case NqRM_DELETE:
        if (ldata(cl, obj)->interactor) NqObjectDelete(ldata(cl, obj)->interactor);
        ldata(cl, obj)->interactor = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterLayerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_MODEL, NqCLID_LAYER, layer_dispatch, (int)sizeof(LayerData), "nqlayer", "nqlayer", NULL, 0, NULL, NULL};
    return NqRegisterModelClass(app) && NqClassRegister(app, &def, &layer_reg);
}

NqOBJ *NqHostLayerInteractor(NqOBJ *layer)
{
    if (!layer || !layer_reg.cl || !NqObjectIsOfKind(layer, NqCLID_LAYER)) return NULL;
    return ldata(layer_reg.cl, layer)->interactor;
}
