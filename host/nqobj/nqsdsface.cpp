// The UV spaces and face materials of the host's subdivision surface (see nqobj/nqsdsface.h). The
// surface's dispatcher hands every message to sds_face_dispatch first. The face materials live in
// the surface's faces (FaceMaterials, one list per face, carried by every topology change); the
// UV spaces and settings live beside the mesh, keyed by the object, and are copied and freed with
// it.
#include "nqsdsfaceprivate.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqobj/nqsdsface.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobjprivate.h"

namespace {

// Keeps the channels, selected corners and settings of each subdivision surface in an Extras found
// through a mutex-guarded table, and edits the face-material lists that the surface's faces own.
// sds_face_dispatch fetches the Extras and the present corner counts, then runs one edit or query;
// a successful edit announces itself and answers the object, a failed one answers NULL.
// sds_face_attrs splits a tag list between this state and the surface. FaceMaterials owns the
// entries of one face and copies, reorders and serialises them with their UVs. An Extras is made
// on first need and stays until sds_face_forget.
struct Extras {
    NqLIST *channels = nullptr; // NqPWNODE
    std::string current_uv, current_material;
    // A name counts only while its flag is true: set_name stores an empty string for NULL too, and
    // detach clears the flag but leaves the text.
    bool has_current_uv = false, has_current_material = false;
    NqFLOAT wrap_min[2] = {0, 0}, wrap_max[2] = {1, 1};
    // The faces follow one another in order: with faces of 4 and 3 corners, byte 5 is corner 1 of
    // the second face.
    std::vector<NqUBYTE> selected_corners; // byte per face corner, empty: none selected
    NqINT select_face_vertices = 0, vertex_uvs_in_face_mode = 0;
};

std::mutex table_mutex;
// The map holds pointers, so sds_face_swap can exchange the state of two objects without copying
// it.
std::unordered_map<NqOBJ *, Extras *> table;

NqLIST *new_list()
{
    NqLIST *l = new NqLIST;
    NqNewList(l);
    return l;
}

void free_channels(NqLIST *l)
{
    if (!l) return;
    while (NqNODE *n = NqRemHead(l)) {
        NqStrFree(n->name);
        NqFreeMem(n, sizeof(NqPWNODE));
    }
    delete l;
}

// An entry with the number of UVs it was given, for freeing them.
struct Entry {
    // This must stay the first member: entries are handed out as NqFACEMATERIAL pointers and cast
    // back to Entry.
    NqFACEMATERIAL pub;
    size_t uv_count;
};

// Returns an unlinked entry with its own copies of the name and UVs. If only the UV allocation
// fails, the entry still comes back, with no UVs and a count of 0.
NqFACEMATERIAL *new_entry(const char *name, const NqVECTOR *uv, size_t corners, NqINT flags)
{
    Entry *e = (Entry *)NqAllocMem(sizeof(Entry), NqMEMF_CLEAR);
    if (!e) return nullptr;
    e->pub.n.name = NqStrDup(name ? name : "");
    e->pub.flags = flags;
    if (uv && corners) {
        e->pub.uv = (NqVECTOR *)NqAllocMem(sizeof(NqVECTOR) * corners, NqMEMF_CLEAR);
        if (e->pub.uv) {
            memcpy(e->pub.uv, uv, sizeof(NqVECTOR) * corners);
            e->uv_count = corners;
        }
    }
    return &e->pub;
}

// The caller unlinks the entry first. The size freed comes from uv_count, so uv and uv_count must
// change together.
void free_entry(NqFACEMATERIAL *pub)
{
    Entry *e = (Entry *)pub;
    NqStrFree(e->pub.n.name);
    if (e->pub.uv) NqFreeMem(e->pub.uv, sizeof(NqVECTOR) * e->uv_count);
    NqFreeMem(e, sizeof(Entry));
}

// Valid only for entries made by new_entry, since it reads the field behind the public part.
size_t uv_count(const NqFACEMATERIAL *pub) { return ((const Entry *)pub)->uv_count; }

// The corner count of each face of the surface now.
std::vector<size_t> corner_counts(NqOBJ *obj)
{
    NqINT count = 0;
    NqSUBDIVFACE *faces = nullptr;
    NqGetAttrs(obj, NqSUBDIVA_FaceCount, &count, NqSUBDIVA_Faces, &faces, NqTAG_END);
    std::vector<size_t> corners(count > 0 ? (size_t)count : 0, 0);
    // Without a face array the counts stay 0. A negative vcount is raised to 0 first, as the cast
    // to size_t would turn it into a huge number.
    for (size_t f = 0; faces && f < corners.size(); f++) corners[f] = (size_t)std::max<NqINT>(0, faces[f].vcount);
    return corners;
}

// Finds the state of an object, or creates it when `make` is true. It takes table_mutex, which is
// not recursive, so code already holding that lock must not call it.
Extras *extras_of(NqOBJ *obj, bool make)
{
    std::lock_guard<std::mutex> lock(table_mutex);
    auto it = table.find(obj);
    if (it != table.end()) return it->second;
    if (!make) return nullptr;
    Extras *x = new Extras;
    x->channels = new_list();
    table[obj] = x;
    return x;
}

// A NULL name matches nothing, which is why detach without a name changes nothing and answers
// NULL.
NqFACEMATERIAL *find_entry(NqLIST *l, const char *name)
{
    return name ? (NqFACEMATERIAL *)NqFindName(l, name) : nullptr;
}

// Asks the surface anew on each call. The index must be below the surface's face count; a missing
// selection array means no face is selected.
bool face_selected(NqOBJ *obj, size_t face)
{
    NqUBYTE *sel = nullptr;
    NqGetAttrs(obj, NqSUBDIVA_SelectedFaces, &sel, NqTAG_END);
    return sel && sel[face];
}

// The callers pass the number of the method that made the change, and it goes out as a tag without
// a value.
void announce(NqOBJ *obj, NqINT what)
{
    NqTAG changed[] = {{what, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
}

bool name_on_some_face(const std::vector<NqLIST *> &lists, const std::string &name)
{
    for (NqLIST *l : lists)
        if (NqFindName(l, name.c_str())) return true;
    return false;
}

// A channel is identified by its id, not its name. If the id is listed already, as after
// sds_face_follow_pointwise, that node is marked as a UV space and keeps its name, channel and
// type.
void *add_uv_space(NqOBJ *obj, Extras *x, const char *name, NqTAG *tags)
{
    const NqINT id = (NqINT)NqWordToInt(NqTagVal(tags, NqSUBDIVA_PointwiseID, NULL));
    const char *label = (const char *)NqTagVal(tags, NqSUBDIVA_PointwiseName, (void *)name);
    if (!label || !*label) return NULL;
    NqPWNODE *node = nullptr;
    // The list ends in a marker whose next is NULL, so the walk stops before treating the marker
    // as a node.
    for (NqNODE *n = x->channels->head; n->next; n = n->next)
        if (((NqPWNODE *)n)->id == id) node = (NqPWNODE *)n;
    if (!node) {
        node = (NqPWNODE *)NqAllocMem(sizeof(NqPWNODE), NqMEMF_CLEAR);
        if (!node) return NULL;
        node->n.name = NqStrDup(label);
        node->id = id;
        node->channel = (NqCLID)NqWordToInt(NqTagVal(tags, NqSUBDIVA_PointwiseChannel, NULL));
        node->type = (NqINT)NqWordToInt(NqTagVal(tags, NqSUBDIVA_PointwiseType, NULL));
        NqAddTail(x->channels, &node->n);
    }
    node->is_uv = 1;
    // Takes the node's own name rather than `label`, because a reused node may be called something
    // else.
    if (!x->has_current_uv) {
        x->current_uv = node->n.name;
        x->has_current_uv = true;
    }
    announce(obj, NqSUBDIVM_ADDUVWCHANNEL);
    return obj;
}

void *delete_uv_space(NqOBJ *obj, Extras *x, const char *name)
{
    NqPWNODE *node = name ? (NqPWNODE *)NqFindName(x->channels, name) : nullptr;
    // Channels that are not UV spaces cannot be deleted here, nor can the one with the id
    // NqPRIMA_PointwiseUVCoords.
    if (!node || !node->is_uv || node->id == (NqINT)NqPRIMA_PointwiseUVCoords) return NULL;
    // Worked out before the node is freed, because the comparison reads its name.
    const bool was_current = x->has_current_uv && x->current_uv == node->n.name;
    NqRemove(&node->n);
    NqStrFree(node->n.name);
    NqFreeMem(node, sizeof(NqPWNODE));
    if (was_current) {
        // The first UV space left in list order becomes current; if there is none, the flag stays
        // false.
        x->has_current_uv = false;
        for (NqNODE *n = x->channels->head; n->next && !x->has_current_uv; n = n->next)
            if (((NqPWNODE *)n)->is_uv) x->current_uv = n->name, x->has_current_uv = true;
    }
    announce(obj, NqSUBDIVM_DELUVWCHANNEL);
    return obj;
}

// Adds the named material to each selected face that lacks it, and answers NULL if no face gained
// an entry.
void *attach(NqOBJ *obj, Extras *x, const std::vector<NqLIST *> &lists, const std::vector<size_t> &corners, NqINT flags,
             const char *name)
{
    if (!name || !*name) return NULL;
    NqSUBDIVFACE *faces = nullptr;
    NqVECTOR *uvs = nullptr;
    NqGetAttrs(obj, NqSUBDIVA_Faces, &faces, NqSUBDIVA_PointwiseUVCoords, &uvs, NqTAG_END);
    bool changed = false;
    for (size_t f = 0; f < corners.size(); f++) {
        // A face that lists the name already keeps its entry and the UVs edited in it.
        if (!face_selected(obj, f) || find_entry(lists[f], name)) continue;
        std::vector<NqVECTOR> uv(corners[f], NqVECTOR{0, 0, 0});
        // Each corner starts from the surface's UV at its vertex: a face with vertices 7, 2, 5
        // gets uvs[7], uvs[2], uvs[5]. Without surface UVs the corners stay at zero.
        for (size_t c = 0; uvs && faces && c < corners[f]; c++) uv[c] = uvs[faces[f].vertexindices[c]];
        NqFACEMATERIAL *e = new_entry(name, uv.data(), corners[f], flags);
        if (!e) continue;
        NqAddTail(lists[f], &e->n);
        changed = true;
    }
    if (!changed) return NULL;
    // The attached material becomes the current one, which is the one set_uv edits.
    x->current_material = name;
    x->has_current_material = true;
    announce(obj, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES);
    return obj;
}

void *detach(NqOBJ *obj, Extras *x, const std::vector<NqLIST *> &lists, const char *name, bool selected_only,
             NqINT method)
{
    bool changed = false;
    for (size_t f = 0; f < lists.size(); f++) {
        if (selected_only && !face_selected(obj, f)) continue;
        // Repeats until the name is gone, since FaceMaterials::add does not refuse duplicates.
        while (NqFACEMATERIAL *e = find_entry(lists[f], name)) {
            NqRemove(&e->n);
            free_entry(e);
            changed = true;
        }
    }
    if (!changed) return NULL;
    // All faces are searched, because a detach from the selected faces may leave the material on
    // others.
    if (x->has_current_material && !name_on_some_face(lists, x->current_material)) x->has_current_material = false;
    announce(obj, method);
    return obj;
}

// In every face that lists both, `moved` goes directly before (or after) `target`.
void *move(NqOBJ *obj, const std::vector<NqLIST *> &lists, const char *target, const char *moved, bool after,
           NqINT method)
{
    // Equal names are refused: the same entry would be taken out of the list and then used as the
    // anchor for its own insertion.
    if (!target || !moved || strcmp(target, moved) == 0) return NULL;
    bool changed = false;
    for (NqLIST *l : lists) {
        NqFACEMATERIAL *t = find_entry(l, target), *m = find_entry(l, moved);
        if (!t || !m) continue;
        // The entry is unlinked before the predecessor is read. Moving A before B in A, B, C
        // leaves B, C, so the predecessor is the header and A goes to the head; read earlier, it
        // would have been A itself.
        NqRemove(&m->n);
        // The header stands before the first entry: inserting after it is inserting at the head.
        NqNODE *pred = after ? &t->n : (t->n.prev == (NqNODE *)l ? nullptr : t->n.prev);
        NqInsert(l, &m->n, pred);
        changed = true;
    }
    if (!changed) return NULL;
    announce(obj, method);
    return obj;
}

// The selected corners of the selected faces take the masked components of the record's value
// in the current face material's UVs (relative components are added).
void *set_uv(NqOBJ *obj, Extras *x, const std::vector<NqLIST *> &lists, const std::vector<size_t> &corners, NqINT mask,
             const NqVECTGVAL *v)
{
    if (!v || !x->has_current_material) return NULL;
    bool changed = false;
    size_t first_corner = 0;
    // The offset advances in the loop header, so a skipped face still counts. With faces of 4, 3
    // and 4 corners, the third face starts at 7.
    for (size_t f = 0; f < corners.size(); first_corner += corners[f], f++) {
        if (!face_selected(obj, f)) continue;
        NqFACEMATERIAL *e = find_entry(lists[f], x->current_material.c_str());
        if (!e || !e->uv) continue;
        for (size_t c = 0; c < corners[f]; c++) {
            const size_t k = first_corner + c;
            // The selection may be empty or shorter than the present corner total, and the entry
            // may hold fewer UVs than the face has corners; such corners are passed over.
            if (k >= x->selected_corners.size() || !x->selected_corners[k] || c >= uv_count(e)) continue;
            NqFLOAT *uv[3] = {&e->uv[c].r, &e->uv[c].s, &e->uv[c].t};
            const NqFLOAT val[3] = {v->value.r, v->value.s, v->value.t};
            // Bit 0 of the mask is r, bit 1 is s and bit 2 is t. With mask 1, a relative r and a
            // value of 0.25, an r of 0.5 becomes 0.75 while s and t stay.
            for (int i = 0; i < 3; i++)
                if (mask & (1 << i)) *uv[i] = v->relative[i] ? *uv[i] + val[i] : val[i];
            changed = true;
        }
    }
    if (!changed) return NULL;
    announce(obj, NqSUBDIVM_SETSELECTEDFACEMATERIALUV);
    return obj;
}

// Decides which tags sds_face_attrs keeps from the surface. A new attribute needs a case here as
// well as in set_attrs and get_attrs.
bool is_own_tag(NqINT tag)
{
    switch (tag) {
    case NqSUBDIVA_CurrentUVName:
    case NqSUBDIVA_UVWrapMin:
    case NqSUBDIVA_UVWrapMax:
    case NqSUBDIVA_CurrentFaceMaterialName:
    case NqSUBDIVA_ChannelList:
    case NqSUBDIVA_SelectedFaceVertices:
    case NqSUBDIVA_SelectFaceVertices:
    case NqSUBDIVA_VertexUVsInFaceMode: return true;
    default: return false;
    }
}

void set_name(std::string *into, bool *has, const char *value)
{
    *has = value != nullptr;
    *into = value ? value : "";
}

// Stores the tags kept here and skips the others. During creation nothing is journalled or
// announced.
void set_attrs(NqOBJ *obj, Extras *x, NqTAG *tags, bool creating)
{
    std::vector<NqTAG> changed;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (!is_own_tag(t->ident)) continue;
        switch (t->ident) {
        case NqSUBDIVA_CurrentUVName: set_name(&x->current_uv, &x->has_current_uv, (const char *)t->value); break;
        case NqSUBDIVA_CurrentFaceMaterialName:
            set_name(&x->current_material, &x->has_current_material, (const char *)t->value);
            break;
        case NqSUBDIVA_UVWrapMin:
        case NqSUBDIVA_UVWrapMax:
            // The value points to two floats, which are copied; NULL leaves the wrap as it is.
            if (t->value)
                memcpy(t->ident == NqSUBDIVA_UVWrapMin ? x->wrap_min : x->wrap_max, t->value, sizeof(NqFLOAT) * 2);
            break;
        case NqSUBDIVA_SelectedFaceVertices: {
            size_t n = 0;
            // The caller's array carries no length: one byte is read for each corner the surface
            // has now, so it must be at least that long.
            for (size_t c : corner_counts(obj)) n += c;
            if (t->value)
                x->selected_corners.assign((const NqUBYTE *)t->value, (const NqUBYTE *)t->value + n);
            else
                x->selected_corners.clear();
            break;
        }
        case NqSUBDIVA_SelectFaceVertices:
        case NqSUBDIVA_VertexUVsInFaceMode: {
            NqINT *field =
                t->ident == NqSUBDIVA_SelectFaceVertices ? &x->select_face_vertices : &x->vertex_uvs_in_face_mode;
            // Called while the field still holds its old value, which the assignment below
            // overwrites.
            if (!creating) NqHostJournalChange(obj, t->ident);
            *field = (NqINT)NqWordToInt(t->value);
            break;
        }
        // This continue also skips the push below, so a tag that cannot be set is not announced.
        default: continue; // read only
        }
        changed.push_back({t->ident, NULL});
    }
    // All tags changed by one SET go out in a single message, by identifier and without values.
    if (!creating && !changed.empty()) {
        changed.push_back({NqTAG_END, NULL});
        NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed.data());
    }
}

// Names, the channel list and the corner selection are answered as pointers into the Extras, not
// as copies, so they can go stale at the next change. Wraps and flags are copied out.
void get_attrs(Extras *x, NqTAG *tags)
{
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (!is_own_tag(t->ident) || !t->value) continue;
        void **pointer = (void **)t->value;
        switch (t->ident) {
        case NqSUBDIVA_CurrentUVName: *pointer = x->has_current_uv ? (void *)x->current_uv.c_str() : NULL; break;
        case NqSUBDIVA_CurrentFaceMaterialName:
            *pointer = x->has_current_material ? (void *)x->current_material.c_str() : NULL;
            break;
        case NqSUBDIVA_UVWrapMin:
        case NqSUBDIVA_UVWrapMax:
            memcpy(t->value, t->ident == NqSUBDIVA_UVWrapMin ? x->wrap_min : x->wrap_max, sizeof(NqFLOAT) * 2);
            break;
        case NqSUBDIVA_ChannelList: *pointer = x->channels; break;
        case NqSUBDIVA_SelectedFaceVertices:
            *pointer = x->selected_corners.empty() ? NULL : x->selected_corners.data();
            break;
        case NqSUBDIVA_SelectFaceVertices: *(NqINT *)t->value = x->select_face_vertices; break;
        case NqSUBDIVA_VertexUVsInFaceMode: *(NqINT *)t->value = x->vertex_uvs_in_face_mode; break;
        default: break;
        }
    }
}

} // namespace

namespace nqobj {

FaceMaterials::FaceMaterials() : l(new_list()) {}

FaceMaterials::~FaceMaterials()
{
    if (!l) return; // moved from
    clear();
    delete l;
}

// A corner count of 0 makes assign keep the number of UVs each entry has.
FaceMaterials::FaceMaterials(const FaceMaterials &other) : l(new_list()) { assign(other.l, 0); }

FaceMaterials &FaceMaterials::operator=(const FaceMaterials &other)
{
    if (this != &other) assign(other.l, 0);
    return *this;
}

// Takes over the list itself, so its address survives the move. The source is left with a null
// list, which the other methods allow for.
FaceMaterials::FaceMaterials(FaceMaterials &&other) noexcept : l(other.l) { other.l = nullptr; }

// The old entries pass to `other` and are freed when it is destroyed or cleared.
FaceMaterials &FaceMaterials::operator=(FaceMaterials &&other) noexcept
{
    std::swap(l, other.l);
    return *this;
}

bool FaceMaterials::empty() const { return !l || !l->head->next; }

void FaceMaterials::clear()
{
    // Gives an object that was moved from a list again, so that assign and read can refill it.
    if (!l) l = new_list();
    while (NqNODE *n = NqRemHead(l)) free_entry((NqFACEMATERIAL *)n);
}

void FaceMaterials::assign(const NqLIST *from, size_t corners)
{
    // Clearing first would destroy the source when a face is assigned its own list. Picking
    // corners 0, 1, 2 and so on resizes the UVs in place instead.
    if (from == l) {
        if (corners) {
            std::vector<size_t> same(corners);
            for (size_t c = 0; c < corners; c++) same[c] = c;
            pick_corners(same);
        }
        return;
    }
    clear();
    for (NqNODE *n = from ? from->head : nullptr; n && n->next; n = n->next) {
        const NqFACEMATERIAL *e = (const NqFACEMATERIAL *)n;
        // For an entry with 4 UVs, `corners` of 3 keeps the first three, 5 adds one zero, and 0
        // keeps all four.
        const size_t have = uv_count(e), want = corners ? corners : have;
        std::vector<NqVECTOR> uv(want, NqVECTOR{0, 0, 0});
        for (size_t c = 0; e->uv && c < want && c < have; c++) uv[c] = e->uv[c];
        add(n->name, want ? uv.data() : nullptr, want, e->flags);
    }
}

bool FaceMaterials::add(const char *name, const NqVECTOR *uv, size_t corners, NqINT flags)
{
    if (!l) l = new_list();
    NqFACEMATERIAL *e = new_entry(name, uv, corners, flags);
    if (!e) return false;
    NqAddTail(l, &e->n);
    return true;
}

// Position c of the new UVs takes old corner corners[c]: picking 2, 0 from a, b, c gives c, a. An
// index may occur more than once, and an empty list removes the UVs.
void FaceMaterials::pick_corners(const std::vector<size_t> &corners)
{
    for (NqNODE *n = l ? l->head : nullptr; n && n->next; n = n->next) {
        Entry *e = (Entry *)n;
        std::vector<NqVECTOR> uv(corners.size(), NqVECTOR{0, 0, 0});
        for (size_t c = 0; c < corners.size(); c++)
            if (e->pub.uv && corners[c] < e->uv_count) uv[c] = e->pub.uv[corners[c]];
        // The new block is allocated before the old one is freed, so a failed allocation leaves
        // the entry whole.
        NqVECTOR *fresh = corners.empty() ? nullptr : (NqVECTOR *)NqAllocMem(sizeof(NqVECTOR) * corners.size(), 0);
        if (!corners.empty() && !fresh) continue; // out of memory: the entry keeps its old UVs
        if (fresh) memcpy(fresh, uv.data(), sizeof(NqVECTOR) * corners.size());
        if (e->pub.uv) NqFreeMem(e->pub.uv, sizeof(NqVECTOR) * e->uv_count);
        e->pub.uv = fresh;
        e->uv_count = corners.size();
    }
}

namespace {
// Appends the bytes of the value as they lie in memory, so T must be plain data without pointers
// that matter.
template <typename T>
void put(std::vector<unsigned char> *out, const T &v)
{
    const unsigned char *p = (const unsigned char *)&v;
    out->insert(out->end(), p, p + sizeof v);
}
template <typename T>
bool take(const unsigned char **at, const unsigned char *end, T *v)
{
    // On a short buffer neither the position nor the value changes.
    if ((size_t)(end - *at) < sizeof *v) return false;
    // Copied rather than read through a cast, because a name of arbitrary length can leave later
    // fields unaligned.
    memcpy(v, *at, sizeof *v);
    *at += sizeof *v;
    return true;
}
} // namespace

// Writes the entry count, then for each entry the name length, the name without its terminator,
// the flags, the UV count and the UVs. read must take them in the same order and widths.
void FaceMaterials::write(std::vector<unsigned char> *out) const
{
    uint64_t count = 0;
    for (NqNODE *n = l ? l->head : nullptr; n && n->next; n = n->next) count++;
    put(out, count);
    for (NqNODE *n = l ? l->head : nullptr; n && n->next; n = n->next) {
        const Entry *e = (const Entry *)n;
        const uint64_t name_size = n->name ? strlen(n->name) : 0, uvs = e->pub.uv ? e->uv_count : 0;
        put(out, name_size);
        out->insert(out->end(), n->name, n->name + name_size);
        put(out, e->pub.flags);
        put(out, uvs);
        for (uint64_t c = 0; c < uvs; c++) put(out, e->pub.uv[c]);
    }
}

// Replaces the entries and moves `*at` past what was read. After a failure the entries read so far
// remain, and `*at` may stand in the middle of the record.
bool FaceMaterials::read(const unsigned char **at, const unsigned char *end)
{
    clear();
    uint64_t count = 0;
    // Each entry takes more than one byte, so a count above the bytes left cannot be right: 1000
    // entries in 40 bytes fail before the loop.
    if (!take(at, end, &count) || count > (uint64_t)(end - *at)) return false;
    for (uint64_t i = 0; i < count; i++) {
        uint64_t name_size = 0, uvs = 0;
        NqINT flags = 0;
        if (!take(at, end, &name_size) || name_size > (uint64_t)(end - *at)) return false;
        const std::string name((const char *)*at, (size_t)name_size);
        *at += name_size;
        // The bytes left are divided by the UV size, since multiplying a huge count could wrap
        // round and pass the test.
        if (!take(at, end, &flags) || !take(at, end, &uvs) || uvs > (uint64_t)(end - *at) / sizeof(NqVECTOR))
            return false;
        std::vector<NqVECTOR> uv((size_t)uvs);
        if (uvs) memcpy(uv.data(), *at, (size_t)uvs * sizeof(NqVECTOR));
        *at += uvs * sizeof(NqVECTOR);
        if (!add(name.c_str(), uv.empty() ? nullptr : uv.data(), uv.size(), flags)) return false;
    }
    return true;
}

size_t face_material_uv_count(const NqFACEMATERIAL *entry) { return entry ? uv_count(entry) : 0; }

void face_material_remove(NqFACEMATERIAL *entry)
{
    NqRemove(&entry->n);
    free_entry(entry);
}

// These methods are a subset of those in sds_face_handles; the two UV-channel methods and the list
// query are left out.
bool sds_face_material_edit(int method)
{
    switch (method) {
    case NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES:
    case NqSUBDIVM_DETACHMATFROMSELFACES:
    case NqSUBDIVM_DETACHMATFROMALLFACES:
    case NqSUBDIVM_MOVEFACEMATERIALBEFORE:
    case NqSUBDIVM_MOVEFACEMATERIALAFTER:
    case NqSUBDIVM_SETSELECTEDFACEMATERIALUV: return true;
    default: return false;
    }
}

bool sds_face_handles(int method)
{
    switch (method) {
    case NqSUBDIVM_ADDUVWCHANNEL:
    case NqSUBDIVM_DELUVWCHANNEL:
    case NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES:
    case NqSUBDIVM_DETACHMATFROMSELFACES:
    case NqSUBDIVM_DETACHMATFROMALLFACES:
    case NqSUBDIVM_GETFACEMATERIALLIST:
    case NqSUBDIVM_MOVEFACEMATERIALBEFORE:
    case NqSUBDIVM_MOVEFACEMATERIALAFTER:
    case NqSUBDIVM_SETSELECTEDFACEMATERIALUV: return true;
    default: return false;
    }
}

bool sds_face_dispatch(NqOBJ *obj, int method, void *p1, void *p2, void *p3, const std::vector<NqLIST *> &lists,
                       void **answer)
{
    if (!sds_face_handles(method)) return false;
    Extras *x = extras_of(obj, true);
    const std::vector<size_t> corners = corner_counts(obj);
    // The edits use one face index for both vectors, so differing sizes would read past the
    // shorter one. The method still counts as handled, with NULL as its answer.
    if (corners.size() != lists.size()) {
        *answer = NULL;
        return true;
    }
    switch (method) {
    case NqSUBDIVM_ADDUVWCHANNEL: *answer = add_uv_space(obj, x, (const char *)p1, (NqTAG *)p2); break;
    case NqSUBDIVM_DELUVWCHANNEL: *answer = delete_uv_space(obj, x, (const char *)p1); break;
    case NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES:
        *answer = attach(obj, x, lists, corners, NqWordToInt(p1) ? NqFACEMATF_IMAGE : 0, (const char *)p2);
        break;
    case NqSUBDIVM_DETACHMATFROMSELFACES:
    case NqSUBDIVM_DETACHMATFROMALLFACES:
        *answer = detach(obj, x, lists, (const char *)p2, method == NqSUBDIVM_DETACHMATFROMSELFACES, method);
        break;
    case NqSUBDIVM_GETFACEMATERIALLIST: {
        // The face index is checked as a signed number first, so -1 is not cast to a large index.
        const intptr_t f = NqWordToInt(p3);
        *answer = f >= 0 && (size_t)f < lists.size() ? lists[(size_t)f] : NULL;
        break;
    }
    case NqSUBDIVM_MOVEFACEMATERIALBEFORE:
    case NqSUBDIVM_MOVEFACEMATERIALAFTER:
        *answer =
            move(obj, lists, (const char *)p1, (const char *)p2, method == NqSUBDIVM_MOVEFACEMATERIALAFTER, method);
        break;
    case NqSUBDIVM_SETSELECTEDFACEMATERIALUV:
        *answer = set_uv(obj, x, lists, corners, (NqINT)NqWordToInt(p1), (const NqVECTGVAL *)p2);
        break;
    default: break;
    }
    return true;
}

// Any method other than NqRM_SET is treated as a GET. `rest` should come in empty, as tags are
// only appended to it.
NqTAG *sds_face_attrs(NqOBJ *obj, int method, NqTAG *tags, std::vector<NqTAG> *rest)
{
    bool own = false;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (is_own_tag(t->ident))
            own = true;
        else
            rest->push_back(*t);
    }
    if (!own) return tags;
    if (method == NqRM_SET)
        set_attrs(obj, extras_of(obj, true), tags, false);
    else
        get_attrs(extras_of(obj, true), tags);
    // The answer points into `rest`, so the vector must stay alive and unchanged while the tags
    // are in use. The early return above does not hand it out and needs no end tag.
    rest->push_back({NqTAG_END, NULL});
    return rest->data();
}

void sds_face_created(NqOBJ *obj, NqTAG *tags) { set_attrs(obj, extras_of(obj, true), tags, true); }

// Appends to the channels `to` has, so it is meant for a fresh copy. Face materials are not
// handled here; FaceMaterials copies those.
void sds_face_copy(NqOBJ *from, NqOBJ *to)
{
    Extras *x = extras_of(from, false);
    if (!x) return;
    Extras *c = extras_of(to, true);
    for (NqNODE *n = x->channels->head; n->next; n = n->next) {
        NqPWNODE *node = (NqPWNODE *)NqAllocMem(sizeof(NqPWNODE), NqMEMF_CLEAR);
        if (!node) continue;
        *node = *(NqPWNODE *)n;
        // The structure copy brought along the source's name pointer and links; the name gets its
        // own copy and NqAddTail sets new links.
        node->n.name = NqStrDup(n->name);
        NqAddTail(c->channels, &node->n);
    }
    c->current_uv = x->current_uv;
    c->has_current_uv = x->has_current_uv;
    c->current_material = x->current_material;
    c->has_current_material = x->has_current_material;
    memcpy(c->wrap_min, x->wrap_min, sizeof c->wrap_min);
    memcpy(c->wrap_max, x->wrap_max, sizeof c->wrap_max);
    c->selected_corners = x->selected_corners;
    c->select_face_vertices = x->select_face_vertices;
    c->vertex_uvs_in_face_mode = x->vertex_uvs_in_face_mode;
}

// Both lookups and the exchange happen under one lock. If only `a` has state, `b` ends up with it
// and `a` with none.
void sds_face_swap(NqOBJ *a, NqOBJ *b)
{
    std::lock_guard<std::mutex> lock(table_mutex);
    auto ia = table.find(a), ib = table.find(b);
    Extras *xa = ia == table.end() ? nullptr : ia->second, *xb = ib == table.end() ? nullptr : ib->second;
    if (!xa && !xb) return;
    table.erase(a);
    table.erase(b);
    if (xb) table[a] = xb;
    if (xa) table[b] = xa;
}

void sds_face_follow_pointwise(NqOBJ *obj, const PointwiseStore &store, bool (*is_uv_tag)(NqINT tag))
{
    Extras *x = extras_of(obj, true);
    // The next node is fetched first because the current one may be freed in the loop body.
    for (NqNODE *n = x->channels->head, *next; n->next; n = next) {
        next = n->next;
        NqPWNODE *node = (NqPWNODE *)n;
        if (node->is_uv || store.find(node->id)) continue;
        NqRemove(n);
        NqStrFree(n->name);
        NqFreeMem(node, sizeof(NqPWNODE));
    }
    for (const PointwiseAttribute &a : store.attributes()) {
        if (is_uv_tag(a.id)) continue;
        bool listed = false;
        for (NqNODE *n = x->channels->head; n->next && !listed; n = n->next) listed = ((NqPWNODE *)n)->id == a.id;
        if (listed) continue;
        NqPWNODE *node = (NqPWNODE *)NqAllocMem(sizeof(NqPWNODE), NqMEMF_CLEAR);
        // Nodes added before memory ran out stay listed, and a later call skips them and tries the
        // rest.
        if (!node) return;
        node->n.name = NqStrDup(a.name.c_str());
        node->id = a.id;
        node->channel = (NqCLID)a.channel;
        node->type = a.type;
        NqAddTail(x->channels, &node->n);
    }
}

// Must come after the last message for the object, since sds_face_dispatch or sds_face_attrs would
// create a new Extras. Calling it for an object without state does nothing.
void sds_face_forget(NqOBJ *obj)
{
    Extras *x = nullptr;
    {
        std::lock_guard<std::mutex> lock(table_mutex);
        auto it = table.find(obj);
        if (it == table.end()) return;
        x = it->second;
        table.erase(it);
    }
    // The entry is out of the table by now, so the freeing needs no lock.
    free_channels(x->channels);
    delete x;
}

} // namespace nqobj
