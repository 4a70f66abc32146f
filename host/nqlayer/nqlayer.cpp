// The host's layer (63, "nqlayer", a model): the current layer, which starts the interactor a
// tool asks for and keeps it until the next one replaces it, and names its primitive layer
// (NqLAYA_Prims), the scene's material layer (NqLAYA_Materials: an object layer of its own
// unless it is given one), the scene's unit converter (NqLAYA_UnitConverter) and its progress
// indicator, the status line of long operations (NqLAYA_ProgressIndicator), and its animator
// (NqLAYA_Animator).
#include "nqcode/nqfiler.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqsdsuvset.h" // NqLAYA_ViewModels
#include "nqlayerprivate.h"
#include "nqlayerstandin.h"
#include "nqobj/nqmapping.h"
#include "nqshade/nqmapsource.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

struct LayerData {
    NqOBJ *interactor;            // owned
    NqOBJ *prims;                 // its primitive layer, kept alive by whoever made both
    NqOBJ *converter;             // the scene's unit converter, kept alive by whoever made the layer
    NqOBJ *materials;             // the scene's material layer
    bool own_materials;           // made by the layer (and deleted with it) rather than given
    NqOBJ *viewmodels;            // the layer of view models, kept alive by whoever made the views
    NqOBJ *progress;              // the progress indicator (status line), kept alive by whoever made the layer
    NqOBJ *animator;              // the scene's animator, kept alive by whoever made the layer
    NqOBJ *effects;               // the scene's effects layer, kept alive by whoever made the layer
    NqOBJ *channels;              // the scene's user channels, kept alive by whoever made the layer
    NqINT undo_depth;             // -1 until set: the primitive layer keeps its steps
    int atomic_depth;             // open atomic-undo brackets of the layer
    nqlayer::GroupBracket *group; // the outermost one, over the primitive, effects and material layers
};

void drop_materials(LayerData *d)
{
    if (d->own_materials && d->materials) NqObjectDelete(d->materials);
    d->materials = nullptr;
    d->own_materials = false;
}

// The interactive layer of an interactor shows its texts in the scene's units.
void give_unit_converter(NqOBJ *ia, NqOBJ *converter)
{
    NqOBJ *ilayer = nullptr;
    NqGetAttrs(ia, NqIAA_InteractiveLayer, &ilayer, NqTAG_END);
    if (ilayer && NqObjectIsOfKind(ilayer, NqCLID_OBJECTLAYER))
        NqSetAttrs(ilayer, NqOLAYA_UnitConverter, converter, NqTAG_END);
}

NqCLASSREG layer_reg;

LayerData *ldata(NqCLASS *cl, NqOBJ *obj) { return (LayerData *)NqCL_IADDR(cl, obj); }

// The interactor goes (unless it went already) and the layer's reference with it.
void drop_interactor(LayerData *d)
{
    NqOBJ *ia = d->interactor;
    d->interactor = nullptr;
    if (!ia) return;
    if (!NqObjectIsDeleted(ia)) NqObjectDelete(ia);
    NqSendMsgA(ia, NqRM_UNREF, NULL);
}

// p3 the class; the (replace, class) form gives a replace flag in p1, which changes nothing
// here: a layer has one interactor at a time. An interactor is given the primitive layer as
// the layer it works on, so one started by a replayed macro has somewhere to put its objects,
// and the scene's material layer and unit converter.
void *new_interactor(LayerData *d, void *p3)
{
    NqCLID clid = (NqCLID)NqWordToInt(p3);
    // An interactor knows its layers from its creation on: what it reads of the scene while it
    // is created (the selection, say) is there.
    bool interactor = false;
    for (NqCLASS *c = clid ? NqClassFind(clid) : NULL; c && !interactor; c = c->super)
        interactor = ((NqOBJECT *)c)->clid == NqCLID_INTACT;
    NqOBJ *ia = !clid                    ? NULL
                : interactor && d->prims ? (NqOBJ *)NqObjectCreate(clid, NqIAA_Layer, d->prims, NqTAG_END)
                                         : (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
    if (!ia) return NULL;
    if (NqObjectIsOfKind(ia, NqCLID_INTACT)) {
        if (d->prims) NqSetAttrs(ia, NqIAA_Layer, d->prims, NqTAG_END);
        NqSetAttrs(ia, NqIAA_MaterialLayer, d->materials, NqTAG_END);
        give_unit_converter(ia, d->converter);
    }
    drop_interactor(d);
    // The layer keeps a reference: a message queued to the interactor (which references it
    // while it waits) then cannot take it away when it is delivered.
    NqSendMsgA(ia, NqRM_REF, NULL);
    d->interactor = ia;
    return ia;
}

// NqLAYM_SAVESELECTEDGEOMETRY: the selection of the primitive layer saved by a filer of its own,
// under the name with the default extension unless it ends in a dot and three characters. The
// filer writes a temporary file and renames it, so a failed save leaves no file.
void *save_selected(LayerData *d, const char *name)
{
    if (!name || !*name) NqFAIL(NULL, "nqlayer: saving the selection needs a file name");
    if (!d->prims) NqFAIL(NULL, "nqlayer: there is no selection to save");
    if (!NqClassFind(NqCLID_FILER)) NqFAIL(NULL, "nqlayer: there is no filer to save the selection with");
    std::string full = name;
    if (full.size() < 4 || full[full.size() - 4] != '.') full += NqAppDefaultExtension(layer_reg.app);
    NqOBJ *root = NULL;
    NqGetAttrs(d->prims, NqPLAYA_Root, &root, NqTAG_END);
    NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Prims, d->prims, NqFIRA_Scene, root, NqTAG_END);
    if (!filer) NqFAIL(NULL, "nqlayer: no filer to save the selection with");
    void *saved =
        NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, full.c_str(), NqFIRA_Selected, NqIntToWord(1), NqTAG_END);
    NqObjectDelete(filer);
    return saved;
}

// The layer's atomic-undo bracket spans its primitive layer, its effects layer and its material
// layer (opened in that order, closed in the reverse one): what a change does in all three is one
// undo step. Brackets nest; the outermost one opens and closes the layers' brackets.
void *begin_atomic(LayerData *d, NqOBJ *obj)
{
    if (!d->prims) return NULL;
    if (d->atomic_depth++ > 0) return obj;
    d->group = new nqlayer::GroupBracket;
    nqlayer::begin_group(*d->group, {d->prims, d->effects, d->materials});
    return obj;
}

void *end_atomic(LayerData *d, NqOBJ *obj)
{
    if (d->atomic_depth == 0) return d->prims ? obj : NULL; // an end without a begin closes nothing
    if (--d->atomic_depth > 0) return obj;
    nqlayer::GroupBracket *group = d->group;
    d->group = nullptr;
    if (group) nqlayer::end_group(*group);
    delete group;
    return obj;
}

// Every mapping in the scene that maps the material or effect `target` by its name takes the
// name `to` (a write inside an open bracket is part of its undo step).
struct Rename {
    std::string from;
    const char *to;
    bool effect;
};

int rename_in_mapping(NqOBJ *o, void *data)
{
    const Rename *r = (const Rename *)data;
    if (!NqObjectIsOfKind(o, NqCLID_MAPPING)) return 1;
    auto same = [&](NqINT tag) {
        char *name = NULL;
        NqGetAttrs(o, tag, &name, NqTAG_END);
        return name && r->from == name;
    };
    const NqINT own = r->effect ? NqMAPA_EffectName : NqMAPA_MaterialName;
    if (same(own)) NqSetAttrs(o, own, r->to, NqTAG_END);
    NqINT base = 0;
    NqGetAttrs(o, NqMAPA_SourceBaseClid, &base, NqTAG_END);
    const bool base_is_effect = (NqCLID)base == NqCLID_POSTPARTICLEEFFECTMODEL;
    if (base_is_effect == r->effect && same(NqMAPA_Name)) NqSetAttrs(o, NqMAPA_Name, r->to, NqTAG_END);
    return 1;
}

// NqLAYM_RENAMEREFERENCES: p1 the new name, p3 the material or effect (still under its old name).
void *rename_references(LayerData *d, const char *to, NqOBJ *target)
{
    if (!to || !*to || !target) return NULL;
    char *old = NULL;
    NqGetAttrs(target, NqRA_Name, &old, NqTAG_END);
    if (!old || !*old || !strcmp(old, to)) return (void *)1;
    Rename r = {old, to, NqObjectIsOfKind(target, NqCLID_POSTPARTICLEEFFECTMODEL) != 0};
    if (d->prims) // every object the primitive layer holds, at its top and under its levels
        NqSendMsg(d->prims, NqPRIMM_ENUM, NqRA_Hook, (void *)rename_in_mapping, NqRA_HookData, &r, NqTAG_END);
    return (void *)1;
}

// ---- the table ----

// An interactor deleted by others (the layer keeps its memory) reads as none; the interactor
// is made by NqLAYM_NEWINTERACTOR only.
int interactor_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqOBJ *ia = ldata(cl, obj)->interactor;
    *(NqOBJ **)v = ia && NqObjectIsDeleted(ia) ? NULL : ia;
    return 1;
}

int materials_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = ldata(cl, obj)->materials;
    return 1;
}

// Another material layer replaces the layer's own one, which goes.
int materials_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    LayerData *d = ldata(cl, obj);
    NqOBJ *given = *(NqOBJ **)v;
    if (given != d->materials) drop_materials(d);
    d->materials = given;
    return 1;
}

int undo_depth_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = ldata(cl, obj)->undo_depth;
    return 1;
}

// A depth of 0 makes the primitive layer keep no steps from then on.
int undo_depth_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    LayerData *d = ldata(cl, obj);
    d->undo_depth = *(NqINT *)v;
    if (d->undo_depth == 0) NqHostLayerKeepNoUndo(d->prims);
    return 1;
}

// The layer's parts are named by what others keep alive; only the primitive layer is found by
// name in attribute paths.
const NqTAGNAME layer_attrs[] = {
    NqField("Prims", NqLAYA_Prims, NqTID_OBJECT, NqIN(LayerData, prims)),
    NqAccess("Materials", NqLAYA_Materials, NqTID_OBJECT, materials_get, materials_set).hidden(),
    NqField("UnitConverter", NqLAYA_UnitConverter, NqTID_OBJECT, NqIN(LayerData, converter)).hidden(),
    NqField("ViewModels", NqLAYA_ViewModels, NqTID_OBJECT, NqIN(LayerData, viewmodels)).hidden(),
    NqAccess("Interactor", NqLAYA_Interactor, NqTID_OBJECT, interactor_get, nullptr).hidden(),
    NqField("ProgressIndicator", NqLAYA_ProgressIndicator, NqTID_OBJECT, NqIN(LayerData, progress)).hidden(),
    NqField("Animator", NqLAYA_Animator, NqTID_OBJECT, NqIN(LayerData, animator)).hidden(),
    NqField("PostParticleEffects", NqLAYA_PostParticleEffects, NqTID_OBJECT, NqIN(LayerData, effects)).hidden(),
    NqField("UserChannels", NqLAYA_UserChannels, NqTID_OBJECT, NqIN(LayerData, channels)).hidden(),
    NqAccess("UndoDepth", NqLAYA_UndoDepth, NqTID_INTEGER, undo_depth_get, undo_depth_set).hidden(),
    NqTAGNAME{},
};

// A new layer makes a material layer of its own, which one given at creation replaces.
void init_layer(NqCLASS *cl, NqOBJ *obj)
{
    LayerData *d = ldata(cl, obj);
    d->undo_depth = -1;
    if (NqClassFind(NqCLID_OBJECTLAYER)) {
        d->materials = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        d->own_materials = d->materials != nullptr;
    }
}

const NqATTRCLASS layer_class = {layer_attrs, nullptr, "Layer", init_layer, nullptr, nullptr};

// A copy names the same scene parts and runs no interactor; in place of the original's own
// material layer it makes one of its own, as a new layer does.
void *copy_layer(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &layer_class);
    if (!c) return NULL;
    LayerData *d = ldata(cl, c);
    d->interactor = nullptr;
    d->atomic_depth = 0;
    d->group = nullptr;
    if (d->own_materials) {
        d->materials = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        d->own_materials = d->materials != nullptr;
    }
    return c;
}

} // namespace

static void *layer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) return copy_layer(cl, obj, p1, p2, p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &layer_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&layer_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqLAYM_NEWINTERACTOR: return new_interactor(ldata(cl, obj), p3);
    case NqLAYM_SAVESELECTEDGEOMETRY: return save_selected(ldata(cl, obj), (const char *)p3);
    case NqLAYM_RENAMEREFERENCES: return rename_references(ldata(cl, obj), (const char *)p1, (NqOBJ *)p3);
    case NqLAYM_BEGINATOMARYUNDO: return begin_atomic(ldata(cl, obj), obj);
    case NqLAYM_ENDATOMARYUNDO: return end_atomic(ldata(cl, obj), obj);
    case NqRM_DELETE:
        if (ldata(cl, obj)->group) { // a bracket left open closes with the layer
            ldata(cl, obj)->atomic_depth = 1;
            end_atomic(ldata(cl, obj), obj);
        }
        drop_interactor(ldata(cl, obj));
        drop_materials(ldata(cl, obj));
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
    NqOBJ *ia = ldata(layer_reg.cl, layer)->interactor;
    return ia && !NqObjectIsDeleted(ia) ? ia : NULL;
}
