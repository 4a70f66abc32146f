// The layer list (65, "nqlayerlist") and the application's root object (316, "nqnord"). The
// layer list holds every layer of the scene (a hold, so a layer deleted meanwhile is skipped,
// never touched) and names one of them the current layer; the root object keeps the layer list
// without a reference. Whoever made the layers and the lists deletes them.
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqprimlayer.h"
#include "nqcode/nqfiler.h"
#include "nqobj/nqlevel.h"

#include <algorithm>
#include <vector>

#include "nqlayerstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "nqraytr/nqpostproc.h"

namespace {

struct OneObject {
    NqOBJ *object;
};

// The layer list's data: the current layer first, where the attribute table finds it.
struct LayerListData {
    NqOBJ *current;
    std::vector<NqKEPTHOLD> *layers; // oldest first
    NqINT stripped;                  // the strip flags of a private scene (0: the application's)
    NqOBJ *filer;                    // made on the first ask, owned
    // What NqOLAYM_NEWOBJECT made, one group per layer (the layer first, then what it names):
    // let go with the list, or when the layer is removed from it.
    std::vector<std::vector<NqOBJ *>> *owned;
    std::vector<NqOBJ *> *answered; // what the last GET of NqLAYLA_Layers handed out
};

// Drops the holds of deleted layers (and the current layer when it was one of them).
void prune(LayerListData *d)
{
    auto &v = *d->layers;
    for (NqKEPTHOLD &h : v) {
        void *was = h.obj;
        if (!NqHoldLive(&h) && d->current == was) d->current = NULL;
    }
    v.erase(std::remove_if(v.begin(), v.end(), [](const NqKEPTHOLD &h) { return !h.obj; }), v.end());
}

bool holds(LayerListData *d, NqOBJ *layer)
{
    for (const NqKEPTHOLD &h : *d->layers)
        if (h.obj == layer) return true;
    return false;
}

void *add_layer(LayerListData *d, NqOBJ *layer)
{
    if (!layer || !NqObjectIsOfKind(layer, NqCLID_LAYER)) return NULL;
    prune(d);
    if (!holds(d, layer)) {
        d->layers->push_back(NqKEPTHOLD{});
        NqHoldKeep(&d->layers->back(), layer);
    }
    return NqIntToWord(1);
}

NqOBJ *filer_of(LayerListData *d);

// Lets go of the references the list keeps on a layer it made and on what that layer names.
void release_group(std::vector<NqOBJ *> &group)
{
    for (NqOBJ *o : group) NqSendMsgA(o, NqRM_UNREF, NULL);
    group.clear();
}

void *remove_layer(LayerListData *d, NqOBJ *layer)
{
    prune(d);
    for (auto it = d->layers->begin(); it != d->layers->end(); ++it)
        if (it->obj == layer) {
            NqHoldDrop(&*it);
            d->layers->erase(it);
            if (d->current == layer) d->current = NULL;
            for (auto g = d->owned->begin(); g != d->owned->end(); ++g)
                if (!g->empty() && g->front() == layer) {
                    std::vector<NqOBJ *> group = std::move(*g);
                    d->owned->erase(g);
                    release_group(group);
                    break;
                }
            if (d->filer) filer_of(d); // no longer pointed at the scene of a layer let go
            return NqIntToWord(1);
        }
    return NULL;
}

// The filer of the list, pointed at the current layer's scene: the root of its primitive layer,
// its material layer and its effects layer.
NqOBJ *filer_of(LayerListData *d)
{
    if (!d->filer && NqClassFind(NqCLID_FILER)) d->filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqTAG_END);
    if (!d->filer) return NULL;
    NqOBJ *prims = NULL, *root = NULL, *materials = NULL, *effects = NULL;
    if (d->current)
        NqGetAttrs(d->current, NqLAYA_Prims, &prims, NqLAYA_Materials, &materials, NqLAYA_PostParticleEffects, &effects,
                   NqTAG_END);
    if (prims) NqGetAttrs(prims, NqPLAYA_Root, &root, NqTAG_END);
    NqSetAttrs(d->filer, NqFIRA_Scene, root, NqFIRA_Prims, prims, NqFIRA_Materials, materials, NqFIRA_Effects, effects,
               NqTAG_END);
    return d->filer;
}

// A new layer with a scene of its own: primitive layer, empty scene level, material and effects
// layers; the list holds a reference on each (a caller that takes one of its own keeps that
// layer past the list) until it is deleted or the layer is removed from it. It becomes the
// current layer.
NqOBJ *new_layer(LayerListData *d)
{
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *root = prims ? (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END) : NULL;
    if (!root || !NqHostSetSceneRoot(prims, root)) {
        if (root && NqObjectLayerCount(prims) == 0) NqObjectDelete(root);
        if (prims) NqObjectDelete(prims);
        return NULL;
    }
    NqOBJ *materials = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    NqOBJ *effects =
        (NqOBJ *)NqObjectCreate(NqClassFind(NqCLID_SPECIALEFFECTLAYER) ? NqCLID_SPECIALEFFECTLAYER : NqCLID_OBJECTLAYER,
                                NqTAG_END); // the special-effect layer
    NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqLAYA_Materials, materials,
                                           NqLAYA_PostParticleEffects, effects, NqTAG_END);
    // Let go in this order: the layer before what it names.
    std::vector<NqOBJ *> group;
    for (NqOBJ *o : {layer, prims, materials, effects})
        if (o) {
            NqSendMsgA(o, NqRM_REF, NULL);
            group.push_back(o);
        }
    d->owned->push_back(std::move(group));
    if (!layer) return NULL;
    add_layer(d, layer);
    d->current = layer;
    return layer;
}

// ---- the tables ----

LayerListData *ldata(NqCLASS *cl, NqOBJ *obj) { return (LayerListData *)NqCL_IADDR(cl, obj); }

int current_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    LayerListData *d = ldata(cl, obj);
    prune(d);
    *(NqOBJ **)v = d->current;
    return 1;
}

// A layer given becomes one of the list's; what is no layer leaves the current layer (the
// tag is answered all the same).
int current_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    LayerListData *d = ldata(cl, obj);
    NqOBJ *layer = *(NqOBJ **)v;
    prune(d);
    if (!layer || add_layer(d, layer)) d->current = layer;
    return 1;
}

int filer_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = filer_of(ldata(cl, obj));
    return 1;
}

int count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    LayerListData *d = ldata(cl, obj);
    prune(d);
    *(NqINT *)v = (NqINT)d->layers->size();
    return 1;
}

// The live layers, oldest first, valid until the next read.
int layers_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    LayerListData *d = ldata(cl, obj);
    prune(d);
    d->answered->clear();
    for (const NqKEPTHOLD &h : *d->layers) d->answered->push_back((NqOBJ *)h.obj);
    *(NqOBJ ***)v = d->answered->empty() ? NULL : d->answered->data();
    return 1;
}

const NqTAGNAME layerlist_attrs[] = {
    NqAccess("CurrentLayer", NqLAYLA_CurrentLayer, NqTID_OBJECT, current_get, current_set),
    NqAccess("LayerCount", NqLAYLA_LayerCount, NqTID_INTEGER, count_get, nullptr),
    NqAccess("Layers", NqLAYLA_Layers, NqTID_OBJECT, layers_get, nullptr)
        .flagged(NqTNF_ARRAY)
        .counted(NqLAYLA_LayerCount, NqLAYLA_LayerSize),
    NqConstant("LayerSize", NqLAYLA_LayerSize, (NqINT)sizeof(NqOBJ *)).hidden(),
    NqAccess("Filer", NqLAYLA_Filer, NqTID_OBJECT, filer_get, nullptr).hidden(),
    NqField("Stripped", NqLAYLA_Stripped, NqTID_INTEGER, NqIN(LayerListData, stripped)).hidden(),
    NqTAGNAME{},
};

// The holds of a new list, or of a copy: it holds the layers its original holds (and owns
// none of them).
void make_parts(LayerListData *d, const std::vector<NqKEPTHOLD> *from)
{
    d->layers = new std::vector<NqKEPTHOLD>;
    d->owned = new std::vector<std::vector<NqOBJ *>>;
    d->answered = new std::vector<NqOBJ *>;
    d->filer = NULL;
    if (from)
        for (const NqKEPTHOLD &h : *from) add_layer(d, (NqOBJ *)h.obj);
}

void init_layerlist(NqCLASS *cl, NqOBJ *obj) { make_parts(ldata(cl, obj), nullptr); }

const NqATTRCLASS layerlist_class = {layerlist_attrs, nullptr, "LayerList", init_layerlist, nullptr, nullptr};

const NqTAGNAME nord_attrs[] = {
    NqField("LayerList", NqNORDA_LayerList, NqTID_OBJECT, NqIN(OneObject, object)),
    NqTAGNAME{},
};
const NqATTRCLASS nord_class = {nord_attrs, nullptr, "Nord", nullptr, nullptr, nullptr};

NqCLASSREG layerlist_reg, nord_reg;

void *layerlist_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        LayerListData *from = ldata(cl, obj);
        prune(from);
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &layerlist_class);
        if (c) make_parts(ldata(cl, c), from->layers);
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &layerlist_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&layerlist_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: {
        LayerListData *d = ldata(cl, obj);
        if (d->layers) {
            for (NqKEPTHOLD &h : *d->layers) NqHoldDrop(&h);
            delete d->layers;
            d->layers = nullptr;
        }
        delete d->answered;
        d->answered = nullptr;
        d->current = NULL;
        if (d->filer) NqObjectDelete(d->filer);
        d->filer = NULL;
        if (d->owned) {
            for (std::vector<NqOBJ *> &group : *d->owned) release_group(group);
            delete d->owned;
            d->owned = nullptr;
        }
        break;
    }
    case NqOLAYM_NEWOBJECT: return new_layer(ldata(cl, obj));
    case NqLAYLM_ADDLAYER: return add_layer(ldata(cl, obj), (NqOBJ *)p3);
    case NqLAYLM_REMOVELAYER: return remove_layer(ldata(cl, obj), (NqOBJ *)p3);
    case NqLAYLM_LAYERAT: {
        LayerListData *d = ldata(cl, obj);
        prune(d);
        NqINT i = NqWordToInt(p1);
        return i >= 0 && (size_t)i < d->layers->size() ? (*d->layers)[(size_t)i].obj : NULL;
    }
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *nord_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &nord_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&nord_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterLayerListClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_LAYERLIST,
                                   layerlist_dispatch,
                                   (int)sizeof(LayerListData),
                                   "nqlayerlist",
                                   "nqlayer",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &layerlist_reg);
}

int NqRegisterNordClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_NORD, nord_dispatch, (int)sizeof(OneObject), "nqnord", "nqlayer", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &nord_reg);
}
