// The host's UV set (2281, "nqsdsuvset"): a subdivision surface whose points are texture
// coordinates laid out for faces of its parent surface, tied to them by face id, and holding
// texture mappings as children (see nqobj/nqsdsuvset.h).
#include "nqobj/nqsdsuvset.h"

#include <math.h>

#include <algorithm>
#include <map>
#include <vector>

#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"
#include "oops/nqattrtable.h"
#include "nqsubdivprivate.h"

namespace {

struct UVSetData {
    NqOBJ *parent;                    // held (see set_parent)
    NqULONG parent_held_from;         // the hold's answer, for letting go
    std::vector<NqINT> *parent_faces; // per face, the parent's face index or -1
    std::vector<NqOBJ *> *children;   // referenced
};

NqCLASSREG uvset_reg;

UVSetData *uvdata(NqCLASS *cl, NqOBJ *obj) { return (UVSetData *)NqCL_IADDR(cl, obj); }

// The UV set holds its parent surface, so that a surface deleted while the set lives is taken
// apart but not freed under it; the set then lets go of it and has no parent.
void set_parent(UVSetData *d, NqOBJ *parent)
{
    if (d->parent == parent) return;
    if (d->parent) NqObjectLetGo(d->parent, d->parent_held_from);
    d->parent = parent;
    d->parent_held_from = parent ? NqObjectHold(parent) : 0;
}

NqOBJ *live_parent(UVSetData *d)
{
    if (d->parent && NqObjectIsDeleted(d->parent)) set_parent(d, nullptr);
    return d->parent;
}

struct Mesh {
    NqINT point_count = 0, face_count = 0;
    NqVECTOR *points = nullptr;
    NqSUBDIVFACE *faces = nullptr;
    NqUBYTE *selected_points = nullptr;
};

// The surface's own arrays, as its 1235 part answers them.
Mesh mesh_of(NqCLASS *cl, NqOBJ *obj)
{
    Mesh m;
    NqTAG tags[] = {{NqSUBDIVA_PointCount, &m.point_count},
                    {NqSUBDIVA_FaceCount, &m.face_count},
                    {NqSUBDIVA_Points, &m.points},
                    {NqSUBDIVA_Faces, &m.faces},
                    {NqSUBDIVA_SelectedVertices, &m.selected_points},
                    {NqTAG_END, NULL}};
    if (cl)
        NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, tags);
    else
        NqSendMsgA3(obj, NqRM_GET, NULL, NULL, tags);
    if (!m.points) m.point_count = 0;
    if (!m.faces) m.face_count = 0;
    return m;
}

// UPDATEFACES: each face's parent face is the parent's face of the same (nonzero) id.
void *update_faces(NqCLASS *cl, NqOBJ *obj)
{
    UVSetData *d = uvdata(cl, obj);
    const Mesh own = mesh_of(cl, obj);
    std::map<NqINT, NqINT> index_of_id;
    if (live_parent(d) && NqObjectIsOfKind(d->parent, NqCLID_SUBDIVISION)) {
        const Mesh parent = mesh_of(nullptr, d->parent);
        for (NqINT f = parent.face_count - 1; f >= 0; f--)
            if (parent.faces[f].face_id != 0) index_of_id[parent.faces[f].face_id] = f;
    }
    d->parent_faces->assign((size_t)own.face_count, -1);
    for (NqINT f = 0; f < own.face_count; f++) {
        auto found = index_of_id.find(own.faces[f].face_id);
        if (own.faces[f].face_id != 0 && found != index_of_id.end()) (*d->parent_faces)[(size_t)f] = found->second;
    }
    NqTAG changed[] = {{NqSDSUVSETA_ParentFaceIndices, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
    return obj;
}

// New points through SET, so that the change is journalled and announced as any other.
void *set_points(NqCLASS *cl, NqOBJ *obj, std::vector<NqVECTOR> &points)
{
    NqTAG tags[] = {{NqSUBDIVA_Points, points.data()}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, tags);
    return obj;
}

// CONNECT: a selected UV vertex takes the place of the UV vertex met first (in face order) that
// stands for the same parent corner.
void *connect(NqCLASS *cl, NqOBJ *obj)
{
    UVSetData *d = uvdata(cl, obj);
    const Mesh own = mesh_of(cl, obj);
    if (!live_parent(d)) NqFAIL(NULL, "nqsdsuvset: Connect needs the UV set's surface");
    if (d->parent_faces->size() != (size_t)own.face_count)
        NqFAIL(NULL, "nqsdsuvset: Connect: the UV set's faces do not match its surface's");
    if (!own.selected_points ||
        std::none_of(own.selected_points, own.selected_points + own.point_count, [](NqUBYTE b) { return b != 0; }))
        NqFAIL(NULL, "nqsdsuvset: Connect: no UV vertex is selected");
    const Mesh parent = mesh_of(nullptr, d->parent);
    std::vector<NqVECTOR> points(own.points, own.points + own.point_count);
    std::map<NqINT, NqINT> first_of_corner; // parent point -> UV point
    bool moved = false;
    for (NqINT f = 0; f < own.face_count; f++) {
        const NqINT pf = (*d->parent_faces)[(size_t)f];
        if (pf < 0 || pf >= parent.face_count) continue;
        const NqINT n = std::min(own.faces[f].vcount, parent.faces[pf].vcount);
        for (NqINT k = 0; k < n; k++) {
            const NqINT uv = own.faces[f].vertexindices[k], pv = parent.faces[pf].vertexindices[k];
            auto first = first_of_corner.emplace(pv, uv).first;
            if (first->second != uv && own.selected_points[uv]) {
                points[(size_t)uv] = points[(size_t)first->second];
                moved = true;
            }
        }
    }
    if (!moved) NqError("nqsdsuvset: Connect: the selected UV vertices are connected already");
    return moved ? set_points(cl, obj, points) : obj;
}

// UNWRAPGEOMETRY: each face on a cell of its own of a square grid over the unit square, its
// corners around the cell's centre in order.
void *unwrap(NqCLASS *cl, NqOBJ *obj)
{
    const Mesh own = mesh_of(cl, obj);
    if (own.face_count <= 0) return obj;
    std::vector<NqVECTOR> points(own.points, own.points + own.point_count);
    const int cells = (int)ceil(sqrt((double)own.face_count));
    const double size = 1.0 / cells, pi = acos(-1.0);
    for (NqINT f = 0; f < own.face_count; f++) {
        const double cu = (f % cells + 0.5) * size, cv = (f / cells + 0.5) * size;
        const NqINT n = own.faces[f].vcount;
        for (NqINT k = 0; k < n; k++) {
            const double a = 2 * pi * k / n;
            points[(size_t)own.faces[f].vertexindices[k]] =
                NqVECTOR{cu + 0.4 * size * cos(a), cv + 0.4 * size * sin(a), 0};
        }
    }
    return set_points(cl, obj, points);
}

// The face ids of the UV set's faces now.
std::vector<NqINT> face_ids(NqCLASS *cl, NqOBJ *obj)
{
    const Mesh own = mesh_of(cl, obj);
    std::vector<NqINT> ids((size_t)own.face_count);
    for (NqINT f = 0; f < own.face_count; f++) ids[(size_t)f] = own.faces[f].face_id;
    return ids;
}

// Whether `method` may change the UV set's faces (its surface's SET, edits and undo records).
// The surface's queries change no face: a refresh asking one per point or edge stays linear.
bool may_change_faces(int method)
{
    return method == NqRM_SET || (method >= (int)NqCLID_SUBDIVISION * 1000 &&
                                  method < ((int)NqCLID_SUBDIVISION + 1) * 1000 && !nqobj::subdiv_answers_only(method));
}

// After the UV set's own faces changed (`before` their ids then), each face stands for the parent
// face the face it came from stood for: a face keeps the parent face of the old face of its id (a
// triangle of a divided face, a face an undo brought back), or of the same position when the
// number of faces stayed; else none (-1).
void follow_faces(UVSetData *d, const std::vector<NqINT> &before, const std::vector<NqINT> &now)
{
    if (now == before && d->parent_faces->size() == now.size()) return;
    if (d->parent_faces->empty() && before.empty()) return; // never tied to its parent
    std::map<NqINT, NqINT> parent_of_id;
    for (size_t f = 0; f < before.size() && f < d->parent_faces->size(); f++)
        if (before[f] != 0) parent_of_id.emplace(before[f], (*d->parent_faces)[f]);
    std::vector<NqINT> fresh(now.size(), -1);
    for (size_t f = 0; f < now.size(); f++) {
        auto found = now[f] != 0 ? parent_of_id.find(now[f]) : parent_of_id.end();
        if (found != parent_of_id.end())
            fresh[f] = found->second;
        else if (now.size() == before.size() && f < d->parent_faces->size())
            fresh[f] = (*d->parent_faces)[f];
    }
    d->parent_faces->swap(fresh);
}

// ---- children ----

void *add_child(UVSetData *d, NqOBJ *child)
{
    if (!child) return NULL;
    for (NqOBJ *c : *d->children)
        if (c == child) return NULL;
    NqSendMsgA(child, NqRM_REF, NULL);
    d->children->push_back(child);
    return child;
}

void *remove_child(UVSetData *d, NqOBJ *child, bool free_it)
{
    for (size_t i = 0; i < d->children->size(); i++)
        if ((*d->children)[i] == child) {
            d->children->erase(d->children->begin() + (long)i);
            if (free_it) NqObjectDelete(child); // taken apart; freed with the reference below
            NqSendMsgA(child, NqRM_UNREF, NULL);
            return child;
        }
    return NULL;
}

// ---- the table ----

int parent_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = live_parent(uvdata(cl, obj));
    return 1;
}

int parent_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_parent(uvdata(cl, obj), *(NqOBJ **)v);
    return 1;
}

// The UV set's wrap is its surface's.
template <NqINT SURFACE_TAG>
int wrap_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqTAG tags[] = {{SURFACE_TAG, v}, {NqTAG_END, NULL}};
    return NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, tags) != NULL;
}

template <NqINT SURFACE_TAG>
int wrap_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqTAG tags[] = {{SURFACE_TAG, NqIntToWord(*(const NqINT *)v)}, {NqTAG_END, NULL}};
    return NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, tags) != NULL;
}

// Only parent data that matches the faces is handed out (one index per face).
int parent_faces_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    std::vector<NqINT> &faces = *uvdata(cl, obj)->parent_faces;
    *(NqINT **)v = faces.empty() || faces.size() != face_ids(cl, obj).size() ? nullptr : faces.data();
    return 1;
}

// The mappings the UV set holds, as a level's children.
int first_child_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    std::vector<NqOBJ *> &children = *uvdata(cl, obj)->children;
    *(NqOBJ **)v = children.empty() ? nullptr : children.front();
    return 1;
}

int child_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)uvdata(cl, obj)->children->size();
    return 1;
}

const NqTAGNAME uvset_attrs[] = {
    NqAccess("Parent", NqSDSUVSETA_Parent, NqTID_OBJECT, parent_get, parent_set),
    NqAccess("WrapU", NqSDSUVSETA_WrapU, NqTID_BOOLEAN, wrap_get<NqSUBDIVA_WrapU>, wrap_set<NqSUBDIVA_WrapU>),
    NqAccess("WrapV", NqSDSUVSETA_WrapV, NqTID_BOOLEAN, wrap_get<NqSUBDIVA_WrapV>, wrap_set<NqSUBDIVA_WrapV>),
    NqAccess("ParentFaceIndices", NqSDSUVSETA_ParentFaceIndices, NqTID_INTEGER, parent_faces_get, nullptr)
        .flagged(NqTNF_ARRAY),
    NqAccess("Sub", NqLEVA_Sub, NqTID_OBJECT, first_child_get, nullptr).hidden(),
    NqAccess("SubCount", NqLEVA_SubCount, NqTID_INTEGER, child_count_get, nullptr).hidden(),
    NqTAGNAME{},
};

void uvset_init(NqCLASS *cl, NqOBJ *obj)
{
    UVSetData *d = uvdata(cl, obj);
    d->parent = nullptr;
    d->parent_faces = new std::vector<NqINT>;
    d->children = new std::vector<NqOBJ *>;
}

const NqATTRCLASS uvset_class = {uvset_attrs, nullptr, "UVSet", uvset_init, nullptr, nullptr};

void *uvset_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const bool instance = (NqOBJ *)((NqOBJECT *)obj)->nqclass != obj;
    // While its superclass creates it, before it has lists, the surface answers.
    if (instance && !uvdata(cl, obj)->children) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&uvset_reg);
    switch (method) {
    case NqRM_COPY: {
        // The copy keeps lists of its own (the superclass copied only their addresses); it holds
        // the same mappings, each referenced once more, ...
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &uvset_class);
        if (!c) return NULL;
        const UVSetData *d = uvdata(cl, obj);
        UVSetData *cd = uvdata(cl, c);
        cd->parent_faces = new std::vector<NqINT>(*d->parent_faces);
        cd->children = new std::vector<NqOBJ *>(*d->children);
        for (NqOBJ *child : *cd->children) NqSendMsgA(child, NqRM_REF, NULL);
        // ... and a hold of its own on the parent, which its deletion lets go of.
        cd->parent = nullptr;
        set_parent(cd, d->parent);
        return c;
    }
    case NqRM_DELETE: {
        UVSetData *d = uvdata(cl, obj);
        std::vector<NqOBJ *> children;
        children.swap(*d->children);
        for (NqOBJ *c : children) NqSendMsgA(c, NqRM_UNREF, NULL);
        set_parent(d, nullptr);
        delete d->children;
        delete d->parent_faces;
        d->children = nullptr;
        d->parent_faces = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    default: break;
    }
    void *answer;
    if (!instance || method == NqRM_CREATE)
        return NqAttrHandle(cl, obj, method, p1, p2, p3, &uvset_class, &answer)
                   ? answer
                   : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    UVSetData *d = uvdata(cl, obj);
    if (may_change_faces(method) && method != NqSUBDIVM_UNWRAPGEOMETRY) {
        const std::vector<NqINT> before = face_ids(cl, obj);
        NqHeld held(obj); // the surface announces the change: a dependent may delete the UV set
        if (!NqAttrHandle(cl, obj, method, p1, p2, p3, &uvset_class, &answer))
            answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (held.deleted()) return answer;
        follow_faces(d, before, face_ids(cl, obj));
        return answer;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &uvset_class, &answer)) return answer;
    switch (method) {
    case NqSDSUVSETM_GETPARENT: return live_parent(d);
    case NqSDSUVSETM_UPDATEFACES: return update_faces(cl, obj);
    case NqSDSUVSETM_CONNECT: return connect(cl, obj);
    case NqSUBDIVM_UNWRAPGEOMETRY: return unwrap(cl, obj);
    case NqLEVM_ADDTAIL:
    case NqPRIMM_INSERT: return add_child(d, (NqOBJ *)p3);
    case NqLEVM_REMOVE: return remove_child(d, (NqOBJ *)p3, NqWordToInt(p1) != 0);
    case NqLEVM_GETSUBBYORDNUM: {
        const intptr_t i = NqWordToInt(p3);
        return i >= 0 && (size_t)i < d->children->size() ? (*d->children)[(size_t)i] : NULL;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterSDSUVSetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_SUBDIVISION,
                                   NqCLID_SDSUVSET,
                                   uvset_dispatch,
                                   (int)sizeof(UVSetData),
                                   "nqsdsuvset",
                                   "nqobj",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterSubdivisionClass(app) && NqClassRegister(app, &def, &uvset_reg);
}
