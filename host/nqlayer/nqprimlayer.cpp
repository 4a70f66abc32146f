// The host's primitive layer (73, "nqprimlayer", an object layer): the selected primitives
// whose points the tool bars edit. Deleting selected points is asked of every selected
// primitive that is being edited, inside one atomic-undo bracket. The layer may name the
// scene's root level, on which it keeps a reference.
#include "nqlayer/nqprimlayer.h"
#include "nqlayerprivate.h"
#include "nqlayerstandin.h"
#include "nqobj/nqgeoprims.h" // the instances MAKEINSTANCES makes
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqsdsuvset.h" // NqPLAYA_CurrentLevel
#include "nqobj/nqsubdiv.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqlists.h"

#include <vector>

namespace {

NqCLASSREG primlayer_reg;

struct PrimLayerData {
    NqOBJ *root;          // referenced
    NqOBJ *current_level; // where INSERT puts objects (not referenced; NULL: the top)
};

PrimLayerData *pldata(NqCLASS *cl, NqOBJ *obj) { return (PrimLayerData *)NqCL_IADDR(cl, obj); }

void set_root(PrimLayerData *d, NqOBJ *root)
{
    if (root == d->root) return;
    if (root) NqSendMsgA(root, NqRM_REF, NULL);
    if (d->root) NqSendMsgA(d->root, NqRM_UNREF, NULL);
    d->root = root;
}

int root_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = pldata(cl, obj)->root;
    return 1;
}

// The root is a level, or none.
int root_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqOBJ *root = *(NqOBJ **)v;
    if (root && !NqObjectIsOfKind(root, NqCLID_LEVEL)) NqFAIL(0, "the root of a primitive layer must be a level");
    set_root(pldata(cl, obj), root);
    return 1;
}

// The layer walks what it holds itself.
int virtual_root_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = obj;
    return 1;
}

const NqTAGNAME primlayer_attrs[] = {
    NqAccess("Root", NqPLAYA_Root, NqTID_OBJECT, root_get, root_set),
    NqField("CurrentLevel", NqPLAYA_CurrentLevel, NqTID_OBJECT, NqIN(PrimLayerData, current_level)).hidden(),
    NqAccess("VirtualRoot", NqPLAYA_VirtualRoot, NqTID_OBJECT, virtual_root_get, nullptr).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS primlayer_class = {primlayer_attrs, nullptr, "PrimLayer", nullptr, nullptr, nullptr};

// NqPRIMM_ENUM of the layer as its virtual root: every object it holds with its descendants, in
// order. The objects are held while the walk lasts, so a hook may remove one.
void *enum_objects(NqOBJ *layer, void *p3)
{
    std::vector<NqOBJ *> objects;
    NqSendMsgA(layer, NqOLAYM_LOCKSHARED, NULL);
    for (int i = 0; i < NqObjectLayerCount(layer); i++)
        if (NqOBJ *o = NqObjectLayerGet(layer, i)) objects.push_back(o);
    for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_REF, NULL);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    bool go_on = true;
    for (NqOBJ *o : objects)
        if (go_on) go_on = NqSendMsgA3(o, NqPRIMM_ENUM, NULL, NULL, p3) != NULL;
    for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_UNREF, NULL);
    return go_on ? (void *)1 : NULL;
}

// Each selected object with every one selected after it. The objects are held while the walk
// lasts, so a method that removes one (or its partner) from the layer leaves the walk sound:
// the pairs of an object that left the selection are skipped.
void *call_selected_in_pairs(NqOBJ *layer, NqINT method)
{
    if (!method) return NULL;
    NqOBJ *list = nqlayer::select_list_of(layer);
    std::vector<NqOBJ *> selected;
    for (int i = 0; i < NqSelectListCount(list); i++)
        if (NqOBJ *o = NqSelectListGet(list, i)) selected.push_back(o);
    for (NqOBJ *o : selected) NqSendMsgA(o, NqRM_REF, NULL);
    int called = 0;
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    for (size_t i = 0; i < selected.size(); i++)
        for (size_t j = i + 1; j < selected.size(); j++) {
            if (!nqlayer::is_selected(list, selected[i])) break;
            if (!nqlayer::is_selected(list, selected[j])) continue;
            NqSendMsgA3(selected[i], method, NULL, NULL, selected[j]);
            called++;
        }
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    for (NqOBJ *o : selected) NqSendMsgA(o, NqRM_UNREF, NULL);
    return NqIntToWord(called);
}

// Keeps the points of `obj` in the layer's open undo step: every per-point array its class
// describes, and the point selection each names.
void journal_points(NqOBJ *layer, NqOBJ *obj)
{
    NqLIST tables;
    NqNewList(&tables);
    NqSendMsgA3(obj, NqRM_MAKETAGLIST, NULL, NULL, &tables);
    for (NqNODE *n = tables.head; n->next; n = n->next)
        for (const NqTAGNAME *d = ((NqTAGLISTNODE *)n)->tagsarray; d && d->name; d++) {
            if (!(d->flags & NqTNF_PERPOINT)) continue;
            NqINT count_tag = 0;
            const int element_size = NqHostAttrArrayOf(obj, d->tag, &count_tag);
            if (!element_size) continue;
            // The selection first: undo restores in reverse, so the points (and their count)
            // are back before the selection bytes are.
            if (d->selection_tag) nqlayer::journal_array(layer, obj, d->selection_tag, count_tag, 1);
            nqlayer::journal_array(layer, obj, d->tag, count_tag, element_size);
        }
    NqSendMsgA3(obj, NqRM_FREETAGLIST, NULL, NULL, &tables);
}

void *delete_conditional(NqOBJ *layer)
{
    NqOBJ *list = nqlayer::select_list_of(layer);
    int asked = 0;
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    std::vector<NqOBJ *> selected;
    for (int i = 0; i < NqSelectListCount(list); i++) selected.push_back(NqSelectListGet(list, i));
    for (NqOBJ *o : selected) {
        if (!o || !NqSendMsgA(o, NqPRIMM_EDITING, NULL)) continue;
        journal_points(layer, o);
        NqSendMsgA3(o, NqPLAYM_DELETECONDITIONAL, NULL, NULL, NULL);
        asked++;
    }
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    return NqIntToWord(asked);
}

// Clears what the layer shows (an interactive layer's preview): each top object is removed,
// which unselects it and lets go of the layer's reference.
void *delete_root(NqOBJ *layer)
{
    const std::vector<NqOBJ *> top = nqlayer::top_objects(layer);
    for (NqOBJ *o : top) NqSendMsgA3(layer, NqOLAYM_REMOVE, NULL, NULL, o);
    return NqIntToWord((intptr_t)top.size());
}

// Edit mode on for every selected object, or (toggle) switched for each.
void *edit_objects(NqOBJ *layer, bool toggle)
{
    NqOBJ *list = nqlayer::select_list_of(layer);
    std::vector<NqOBJ *> selected;
    for (int i = 0; i < NqSelectListCount(list); i++) selected.push_back(NqSelectListGet(list, i));
    for (NqOBJ *o : selected) {
        const bool on = toggle ? !NqSendMsgA(o, NqPRIMM_EDITING, NULL) : true;
        NqSendMsgA3(o, NqPRIMM_SETEDIT, NULL, NULL, NqIntToWord(on));
    }
    return NqIntToWord((intptr_t)selected.size());
}

// One subdivision surface's mesh, read for joining.
struct SdsPart {
    NqINT pcount = 0, fcount = 0;
    const NqVECTOR *points = nullptr, *uvs = nullptr;
    const NqSUBDIVFACE *faces = nullptr;
    const NqUBYTE *selected_faces = nullptr;
};

SdsPart read_part(NqOBJ *sds)
{
    SdsPart p;
    NqGetAttrs(sds, NqSUBDIVA_PointCount, &p.pcount, NqSUBDIVA_Points, &p.points, NqSUBDIVA_UVCoords, &p.uvs,
               NqSUBDIVA_FaceCount, &p.fcount, NqSUBDIVA_Faces, &p.faces, NqSUBDIVA_SelectedFaces, &p.selected_faces,
               NqTAG_END);
    if (!p.points || !p.faces) p.pcount = p.fcount = 0;
    return p;
}

// Faces being built: each with arrays of its own, handed to a surface as NqSUBDIVFACE records.
struct FaceList {
    std::vector<std::vector<NqINT>> indices;
    std::vector<std::vector<NqFLOAT>> sharpness, rounding;
    std::vector<NqSUBDIVFACE> records;

    // Face `f` of `from`, its points renumbered by `point_of`.
    void add(const NqSUBDIVFACE &f, const std::vector<NqINT> &point_of)
    {
        std::vector<NqINT> ring(f.vertexindices, f.vertexindices + f.vcount);
        for (NqINT &v : ring) v = point_of[(size_t)v];
        indices.push_back(std::move(ring));
        sharpness.emplace_back(f.sharpness ? f.sharpness : nullptr, f.sharpness ? f.sharpness + f.vcount : nullptr);
        rounding.emplace_back(f.rounding ? f.rounding : nullptr, f.rounding ? f.rounding + f.vcount : nullptr);
        records.push_back(f);
    }
    NqSUBDIVFACE *link()
    {
        for (size_t i = 0; i < records.size(); i++) {
            records[i].vcount = (NqINT)indices[i].size();
            records[i].vertexindices = indices[i].empty() ? nullptr : indices[i].data();
            records[i].sharpness = sharpness[i].empty() ? nullptr : sharpness[i].data();
            records[i].rounding = rounding[i].empty() ? nullptr : rounding[i].data();
        }
        return records.empty() ? nullptr : records.data();
    }
};

// Appends the points of the other selected curves to the first of them, in selection order
// (the others are kept), as one atomic-undo step. Answers the curve joined into, or NULL (fewer
// than two, reported).
// The selected objects of `kind` (curves or meshes) joined into the first of them by `method`
// (p3 the next one), one atomic-undo step. Answers the object joined into, or NULL.
void *concatenate_selected(NqOBJ *layer, NqCLID kind, NqINT method, const char *what)
{
    NqOBJ *list = nqlayer::select_list_of(layer);
    std::vector<NqOBJ *> objects;
    for (int i = 0; i < NqSelectListCount(list); i++)
        if (NqOBJ *o = NqSelectListGet(list, i))
            if (NqObjectIsOfKind(o, kind)) objects.push_back(o);
    if (objects.size() < 2) {
        NqError("nqprimlayer: concatenation needs two selected %s, %d are selected", what, (int)objects.size());
        return NULL;
    }
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    bool joined = false;
    for (size_t i = 1; i < objects.size(); i++)
        joined |= NqSendMsgA3(objects[0], method, NULL, NULL, objects[i]) != NULL;
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    return joined ? objects[0] : NULL;
}

// Joins the selected subdivision surfaces into the first of them: with NqSUBDIVM_MERGEOBJECTS
// every face of the others, with NqSUBDIVM_MERGEOBJECTSSELECTED their selected faces (the rest
// stays where it is). Points keep their place in space; a surface left without faces is emptied
// of its points too, and then the joined surface becomes the only selected object. One
// atomic-undo step. Answers the surface joined into, or NULL (fewer than two).
void *concatenate(NqOBJ *layer, NqINT method)
{
    if (method == NqNUM_CONCATENATE) return concatenate_selected(layer, NqCLID_NURBS, method, "curves");
    if (method == NqNUMM_CONCATENATE) return concatenate_selected(layer, NqCLID_NUMESH, method, "meshes");
    if (method != NqSUBDIVM_MERGEOBJECTS && method != NqSUBDIVM_MERGEOBJECTSSELECTED) {
        NqError("nqprimlayer: this host cannot concatenate objects by method %d", (int)method);
        return NULL;
    }
    NqOBJ *list = nqlayer::select_list_of(layer);
    std::vector<NqOBJ *> surfaces;
    for (int i = 0; i < NqSelectListCount(list); i++)
        if (NqOBJ *o = NqSelectListGet(list, i))
            if (NqObjectIsOfKind(o, NqCLID_SUBDIVISION)) surfaces.push_back(o);
    if (surfaces.size() < 2) return NULL;
    const bool selected_only = method == NqSUBDIVM_MERGEOBJECTSSELECTED;
    NqOBJ *target = surfaces[0];

    const SdsPart own = read_part(target);
    std::vector<NqVECTOR> points(own.points, own.points + own.pcount);
    std::vector<NqVECTOR> uvs;
    bool any_uvs = own.uvs != nullptr;
    if (own.uvs) uvs.assign(own.uvs, own.uvs + own.pcount);
    FaceList joined;
    std::vector<NqINT> same((size_t)own.pcount);
    for (NqINT i = 0; i < own.pcount; i++) same[(size_t)i] = i;
    for (NqINT f = 0; f < own.fcount; f++) joined.add(own.faces[f], same);

    // The joined surface is set first: the faces it takes name the others' face-material lists,
    // which setting the others frees.
    struct Rest {
        NqOBJ *o;
        FaceList left;
        std::vector<NqINT> point_of;
    };
    std::vector<Rest> rests;
    for (size_t s = 1; s < surfaces.size(); s++) {
        NqOBJ *o = surfaces[s];
        const SdsPart part = read_part(o);
        std::vector<NqINT> point_of((size_t)part.pcount, -1), identity((size_t)part.pcount);
        for (NqINT i = 0; i < part.pcount; i++) identity[(size_t)i] = i;
        FaceList left; // the faces that stay in `o`, on its own points
        for (NqINT f = 0; f < part.fcount; f++) {
            const NqSUBDIVFACE &face = part.faces[f];
            if (selected_only && !(part.selected_faces && part.selected_faces[f])) {
                left.add(face, identity);
                continue;
            }
            for (NqINT c = 0; c < face.vcount; c++) {
                const size_t v = (size_t)face.vertexindices[c];
                if (point_of[v] >= 0) continue;
                NqVECTOR at = part.points[v];
                NqSendMsgA3(o, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &at);
                NqSendMsgA3(target, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &at);
                point_of[v] = (NqINT)points.size();
                points.push_back(at);
                if (part.uvs) any_uvs = true;
                uvs.push_back(part.uvs ? part.uvs[v] : NqVECTOR{0, 0, 0});
            }
            joined.add(face, point_of);
        }
        rests.push_back(Rest{o, std::move(left), std::move(point_of)});
    }
    uvs.resize(points.size(), NqVECTOR{0, 0, 0});
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSetAttrs(target, NqSUBDIVA_PointCount, NqIntToWord((intptr_t)points.size()), NqSUBDIVA_Points,
               points.empty() ? nullptr : points.data(), NqSUBDIVA_UVCoords, any_uvs ? uvs.data() : nullptr,
               NqSUBDIVA_FaceCount, NqIntToWord((intptr_t)joined.records.size()), NqSUBDIVA_Faces, joined.link(),
               NqTAG_END);
    bool emptied = false;
    for (Rest &r : rests) {
        NqHostSubdivJoinPointwise(target, r.o, r.point_of.data(), (NqINT)r.point_of.size());
        if (r.left.records.empty()) {
            // Emptied, it stays in the scene (the layer cannot undo a removal) but leaves the
            // selection below.
            NqSetAttrs(r.o, NqSUBDIVA_FaceCount, NqIntToWord(0), NqSUBDIVA_PointCount, NqIntToWord(0), NqTAG_END);
            emptied = true;
        } else {
            NqSetAttrs(r.o, NqSUBDIVA_FaceCount, NqIntToWord((intptr_t)r.left.records.size()), NqSUBDIVA_Faces,
                       r.left.link(), NqTAG_END);
        }
    }
    if (emptied) NqSendMsgA3(layer, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, target); // journalled, unlike an unselect
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    return target;
}

// Whether a selected object is being edited.
void *editing(NqOBJ *layer)
{
    NqOBJ *list = nqlayer::select_list_of(layer);
    for (int i = 0; i < NqSelectListCount(list); i++)
        if (NqOBJ *o = NqSelectListGet(list, i))
            if (NqSendMsgA(o, NqPRIMM_EDITING, NULL)) return NqIntToWord(1);
    return NULL;
}

// INSERT puts the object into the current level when that is a level; otherwise at the top.
void *insert_into_current_level(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *level = pldata(cl, obj)->current_level;
    if (level && NqObjectIsOfKind(level, NqCLID_LEVEL)) return NqSendMsgA3(obj, NqPLAYM_INSERTTO, level, NULL, p3);
    return NqDoSuperA3(cl, obj, NqOLAYM_INSERT, p1, p2, p3);
}

// NqPLAYM_PERFORMONROOT: the method to every object at the layer's top, in order. The objects
// are held while the walk calls out, so that one deleted meanwhile is skipped.
void *perform_on_root(NqOBJ *obj, NqTAG *tags)
{
    NqTAG *t = NqTagFind(NqOLAYA_PMethod, tags);
    if (!t) return NULL;
    const int method = NqWordToInt(t->value);
    void *msg = NqTagVal(tags, NqOLAYA_PMsg, NULL), *msg2 = NqTagVal(tags, NqOLAYA_PMsg2, NULL);
    std::vector<NqOBJ *> top;
    std::vector<NqULONG> from;
    for (int i = 0; i < NqObjectLayerCount(obj); i++) top.push_back(NqObjectLayerGet(obj, i));
    for (NqOBJ *o : top) from.push_back(NqObjectHold(o));
    void *answer = NqIntToWord(1);
    for (NqOBJ *o : top) {
        if (NqObjectIsDeleted(o)) continue;
        if (!NqSendMsgA3(o, method, NULL, msg2, msg)) {
            answer = NULL;
            break;
        }
    }
    for (size_t i = 0; i < top.size(); i++) NqObjectLetGo(top[i], from[i]);
    return answer;
}

// `o` lies in the layer: it or one of its ancestors is at the layer's top.
bool lies_in_layer(NqOBJ *layer, NqOBJ *o)
{
    for (int depth = 0; o && depth < 4096; depth++) {
        for (int i = 0; i < NqObjectLayerCount(layer); i++)
            if (NqObjectLayerGet(layer, i) == o) return true;
        NqOBJ *parent = nullptr;
        NqGetAttrs(o, NqPRIMA_Parent, &parent, NqTAG_END);
        o = parent;
    }
    return false;
}

// NqPLAYM_CONSIDERSELECT: a new object becomes the only selected one.
void *consider_select(NqOBJ *obj, NqOBJ *o)
{
    if (!o || !lies_in_layer(obj, o)) return NULL;
    return NqSendMsgA3(obj, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, o) ? o : NULL;
}

} // namespace

// An instance of every selected object (of what a selected instance shows, unless instances are
// duplicated), placed as the object under the same parent; one undo step. The objects are held
// while the walk lasts, so an insertion that removes one leaves the walk sound.
void *make_instances(NqOBJ *layer, NqTAG *tags)
{
    const bool autoselect = NqTagVal(tags, NqPLAYA_AutoSelect, NULL) != NULL;
    const bool duplicate = NqTagVal(tags, NqPLAYA_DuplicateInstances, NULL) != NULL;
    NqOBJ *list = nqlayer::select_list_of(layer);
    std::vector<NqOBJ *> selected;
    for (int i = 0; i < NqSelectListCount(list); i++)
        if (NqOBJ *o = NqSelectListGet(list, i)) selected.push_back(o);
    for (NqOBJ *o : selected) NqSendMsgA(o, NqRM_REF, NULL);
    std::vector<NqOBJ *> made;
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    for (NqOBJ *o : selected) {
        NqOBJ *source = o, *parent = NULL;
        if (!duplicate && NqObjectIsOfKind(o, NqCLID_INSTANCE)) {
            NqGetAttrs(o, NqINSTANCEA_SourceObject, &source, NqTAG_END);
            if (!source) continue; // an instance of nothing has nothing to repeat
        }
        const char *name = NULL;
        NqGetAttrs(o, NqRA_Name, &name, NqPRIMA_Parent, &parent, NqTAG_END);
        NqMATRIX abs;
        NqMxIdentity(abs);
        NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, abs);
        NqOBJ *inst = (NqOBJ *)NqObjectCreate(NqCLID_INSTANCE, NqRA_Name, name, NqPRIMA_Matrix, abs, NqTAG_END);
        if (!inst) continue;
        if (!NqSendMsgA3(inst, NqINSTANCEM_ATTACH, NULL, NULL, source) ||
            !NqSendMsgA3(layer, NqPLAYM_INSERTTO, parent, NULL, inst)) {
            NqObjectDelete(inst);
            continue;
        }
        made.push_back(inst);
    }
    if (autoselect && !made.empty()) {
        NqSendMsgA3(layer, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, made[0]);
        for (size_t i = 1; i < made.size(); i++) NqSendMsgA3(layer, NqOLAYM_SELECTOBJ, NULL, NULL, made[i]);
    }
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    for (NqOBJ *o : selected) NqSendMsgA(o, NqRM_UNREF, NULL);
    return NqIntToWord((intptr_t)made.size());
}
static void *primlayer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // The copy keeps a reference on the root it names too.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &primlayer_class);
        if (c && pldata(cl, c)->root) NqSendMsgA(pldata(cl, c)->root, NqRM_REF, NULL);
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &primlayer_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqOLAYCM_REGISTERPASTEHANDLER)
            return nqlayer::register_paste_handler(NqCLID_PRIMLAYER, p1, p2, p3);
        if (method == NqRCM_FREECLASS) {
            nqlayer::forget_paste_handlers(NqCLID_PRIMLAYER);
            NqClassRegFree(&primlayer_reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: set_root(pldata(cl, obj), nullptr); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPLAYM_CALLSELECTEDINPAIRS: return call_selected_in_pairs(obj, NqWordToInt(p1));
    case NqPLAYM_DELETECONDITIONAL: return delete_conditional(obj);
    case NqPLAYM_EDITOBJECTS: return edit_objects(obj, false);
    case NqPLAYM_TOGGLEEDITOBJECTS: return edit_objects(obj, true);
    case NqPLAYM_EDITING: return editing(obj);
    case NqPLAYM_CONCATENATE: return concatenate(obj, (NqINT)NqWordToInt(p1));
    case NqPLAYM_DELETEROOT: return delete_root(obj);
    case NqPLAYM_RAWINSERT: return NqSendMsgA3(obj, NqOLAYM_INSERT, NULL, NULL, p3);
    case NqPLAYM_PERFORMONROOT: return perform_on_root(obj, (NqTAG *)p3);
    case NqPLAYM_CONSIDERSELECT: return consider_select(obj, (NqOBJ *)p3);
    case NqPLAYM_MAKEINSTANCES: return make_instances(obj, (NqTAG *)p3);
    case NqOLAYM_INSERT: return insert_into_current_level(cl, obj, p1, p2, p3);
    case NqPRIMM_ENUM: return enum_objects(obj, p3);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterPrimLayerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OBJECTLAYER,
                                   NqCLID_PRIMLAYER,
                                   primlayer_dispatch,
                                   (int)sizeof(PrimLayerData),
                                   "nqprimlayer",
                                   "nqlayer",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterObjectLayerClass(app) && NqClassRegister(app, &def, &primlayer_reg);
}

int NqHostSetSceneRoot(NqOBJ *prims, NqOBJ *level)
{
    if (!prims || !primlayer_reg.cl || !NqObjectIsOfKind(prims, NqCLID_PRIMLAYER))
        NqFAIL(0, "the scene root needs a primitive layer");
    if (!level || !NqObjectIsOfKind(level, NqCLID_LEVEL)) NqFAIL(0, "the root of a primitive layer must be a level");
    NqOBJ *parent = nullptr;
    NqGetAttrs(level, NqPRIMA_Parent, &parent, NqTAG_END);
    bool held = parent != nullptr;
    for (int i = 0; !held && i < NqObjectLayerCount(prims); i++) held = NqObjectLayerGet(prims, i) == level;
    if (!held && !NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, level))
        NqFAIL(0, "the scene root could not be put into its layer");
    NqSetAttrs(prims, NqPLAYA_Root, level, NqTAG_END);
    return 1;
}
