// The host's layer (63, "nqlayer", a model): the current layer, which starts the interactor a
// tool asks for and keeps it until the next one replaces it, and names its primitive layer
// (NqLAYA_Prims).
#include "nqlayer/nqprimlayer.h"
#include "nqlayerstandin.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

#include <vector>

namespace {

struct LayerData {
    NqOBJ *interactor; // owned
    NqOBJ *prims;      // its primitive layer, kept alive by whoever made both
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

// The tags of `tags` but NqLAYA_Prims, which is the layer's own.
std::vector<NqTAG> others_of(NqTAG *tags)
{
    std::vector<NqTAG> rest;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL)
        if (t->ident != NqLAYA_Prims) rest.push_back(*t);
    rest.push_back({NqTAG_END, NULL});
    return rest;
}

// NqLAYA_Prims, SET (also at creation) or GET; the other tags go to the superclass.
void *prims_attr(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    NqTAG *t = NqTagFind(NqLAYA_Prims, (NqTAG *)p3);
    if (!t) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRM_GET && t->value) *(NqOBJ **)t->value = ldata(cl, obj)->prims;
    if (method != NqRM_GET) ldata(cl, obj)->prims = (NqOBJ *)t->value;
    std::vector<NqTAG> rest = others_of((NqTAG *)p3);
    if (rest.size() > 1) NqDoSuperA3(cl, obj, method, p1, p2, rest.data());
    return t;
}

} // namespace

static void *layer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) {
        std::vector<NqTAG> rest = others_of((NqTAG *)p3);
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, rest.data());
        NqTAG *t = NqTagFind(NqLAYA_Prims, (NqTAG *)p3);
        if (o && t) ldata(cl, o)->prims = (NqOBJ *)t->value;
        return o;
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&layer_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_SET:
    case NqRM_GET: return prims_attr(cl, obj, method, p1, p2, p3);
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
