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
#include "nqsystem/nqhostattrs.h"
#include "oops/nqhold.h"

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

NqTAGNAME layers_descr()
{
    NqTAGNAME d = nqhost::array_descr("Layers", NqLAYLA_Layers, NqTID_OBJECT, NqLAYLA_LayerCount, NqTNF_READONLY);
    d.itemsize_tag = NqLAYLA_LayerSize;
    return d;
}

// The names attribute paths find the list's attributes by.
const NqTAGNAME layerlist_public[] = {
    nqhost::attr_descr("CurrentLayer", NqLAYLA_CurrentLayer, NqTID_OBJECT),
    nqhost::attr_descr("LayerCount", NqLAYLA_LayerCount, NqTID_INTEGER, NqTNF_READONLY),
    layers_descr(),
    NqTAGNAME{},
};

const NqTAGNAME layerlist_attrs[] = {
    nqhost::attr_descr("CurrentLayer", NqLAYLA_CurrentLayer, NqTID_OBJECT, 0, NqTN_INSTANCE(LayerListData, current)),
    NqTAGNAME{},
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
    NqOBJ *effects = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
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

void *layerlist_attrs_msg(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    LayerListData *d = (LayerListData *)NqCL_IADDR(cl, obj);
    prune(d);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqTAG_LINE || t->ident == NqTAG_FILE) continue;
        if (t->ident == NqLAYLA_CurrentLayer && method == NqRM_SET) {
            NqOBJ *layer = (NqOBJ *)t->value;
            if (layer && !add_layer(d, layer)) {
                result = t; // no layer: refused
                continue;
            }
            d->current = layer;
            continue;
        }
        if (t->ident == NqLAYLA_Filer && method == NqRM_GET) {
            if (t->value) *(NqOBJ **)t->value = filer_of(d);
            continue;
        }
        if (t->ident == NqLAYLA_Stripped && method == NqRM_GET) {
            if (t->value) *(NqINT *)t->value = d->stripped;
            continue;
        }
        if (t->ident == NqLAYLA_LayerCount && method == NqRM_GET) {
            if (t->value) *(NqINT *)t->value = (NqINT)d->layers->size();
            continue;
        }
        if (t->ident == NqLAYLA_LayerSize && method == NqRM_GET) {
            if (t->value) *(NqINT *)t->value = (NqINT)sizeof(NqOBJ *);
            result = t;
            continue;
        }
        if (t->ident == NqLAYLA_Layers && method == NqRM_GET) {
            d->answered->clear();
            for (const NqKEPTHOLD &h : *d->layers) d->answered->push_back((NqOBJ *)h.obj);
            if (t->value) *(NqOBJ ***)t->value = d->answered->empty() ? NULL : d->answered->data();
            result = t;
            continue;
        }
        NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        if (nqhost::handle_attrs(layerlist_attrs, d, cl, obj, method, one)) result = t;
    }
    return result;
}

const NqTAGNAME nord_attrs[] = {
    nqhost::attr_descr("LayerList", NqNORDA_LayerList, NqTID_OBJECT, 0, NqTN_INSTANCE(OneObject, object)),
    NqTAGNAME{},
};

NqCLASSREG layerlist_reg, nord_reg;

void *one_object_dispatch(const NqTAGNAME *table, NqCLASSREG *reg, NqCLASS *cl, NqOBJ *obj, int method, void *p1,
                          void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) nqhost::apply_create_tags(table, NqCL_IADDR(cl, o), (NqTAG *)p3);
        return o;
    }
    case NqRM_SET:
    case NqRM_GET:
        if ((NqOBJ *)cl == obj) break;
        return nqhost::handle_attrs(table, NqCL_IADDR(cl, obj), cl, obj, method, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(reg);
        break;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *layerlist_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        LayerListData *d = (LayerListData *)NqCL_IADDR(cl, o);
        d->layers = new std::vector<NqKEPTHOLD>;
        d->owned = new std::vector<std::vector<NqOBJ *>>;
        d->stripped = (NqINT)NqWordToInt(NqTagVal((NqTAG *)p3, NqLAYLA_Stripped, NULL));
        d->answered = new std::vector<NqOBJ *>;
        NqTAG *state = (NqTAG *)p3, *t;
        while ((t = NqTagNext(&state)) != NULL)
            if (t->ident == NqLAYLA_CurrentLayer && add_layer(d, (NqOBJ *)t->value)) d->current = (NqOBJ *)t->value;
        return o;
    }
    if ((NqOBJ *)cl == obj) return one_object_dispatch(layerlist_attrs, &layerlist_reg, cl, obj, method, p1, p2, p3);
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, layerlist_public, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: {
        LayerListData *d = (LayerListData *)NqCL_IADDR(cl, obj);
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
    case NqRM_SET:
    case NqRM_GET: return layerlist_attrs_msg(cl, obj, method, (NqTAG *)p3);
    case NqOLAYM_NEWOBJECT: return new_layer((LayerListData *)NqCL_IADDR(cl, obj));
    case NqLAYLM_ADDLAYER: return add_layer((LayerListData *)NqCL_IADDR(cl, obj), (NqOBJ *)p3);
    case NqLAYLM_REMOVELAYER: return remove_layer((LayerListData *)NqCL_IADDR(cl, obj), (NqOBJ *)p3);
    case NqLAYLM_LAYERAT: {
        LayerListData *d = (LayerListData *)NqCL_IADDR(cl, obj);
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
    return one_object_dispatch(nord_attrs, &nord_reg, cl, obj, method, p1, p2, p3);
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
