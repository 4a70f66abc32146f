// The host's triangle set (532, "nqtriset"): points, faces with corner normals, and the point,
// edge and face selections its editing methods work on. Face indices out of range are skipped
// by every method, so a set given bad faces is never read outside its points.
#include "nqobj/nqtriset.h"

#include "nqobj/nqprimhandles.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqraytr/nqfrengine.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqobjprivate.h"
#include "nqpointwise.h"
#include "nqlayer/nqlayerstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"

using namespace nqobj;

namespace {

typedef std::vector<unsigned char> Bytes;

struct Mesh {
    std::vector<NqVECTOR> points;
    std::vector<NqTRISETFACE> faces;
    // Absent selections are empty and not `has_*`: GET answers NULL for them.
    Bytes vertices, edges, facesel;
    bool has_vertices = false, has_edges = false, has_faces = false;
    NqINT resolution = NqTRISRES_POINT;
    bool editing = false;
    // Weights written by the weighted handle methods, announced at the next UPDATEWIRE.
    bool weights_written[3] = {false, false, false};
    PointwiseStore pointwise; // one value per point of each attribute, following the points
    // The corners' texture coordinates (one record per face) and the points' velocities, when
    // the set was given them.
    std::vector<NqTRISETFACEUV> uvs;
    std::vector<NqVECTOR> velocities;
    bool has_uvs = false, has_velocities = false;
};

const PointwiseMethods pointwise_methods = {NqTRISM_SETPOINTWISEVALUE,     NqTRISM_GETPOINTWISEVALUE,
                                            NqTRISM_ADDPOINTWISEATTRIBUTE, NqTRISM_REMOVEPOINTWISEATTRIBUTE,
                                            NqTRISA_PointwiseID,           NqTRISA_PointwiseChannel,
                                            NqTRISA_PointwiseType,         NqTRISA_PointwiseName};

struct TrisetData {
    Mesh *mesh;
};

NqCLASSREG triset_reg;

Mesh &mesh_of(NqCLASS *cl, NqOBJ *obj) { return *((TrisetData *)NqCL_IADDR(cl, obj))->mesh; }

void announce(NqOBJ *obj, std::initializer_list<NqINT> tags)
{
    std::vector<NqTAG> changed;
    for (NqINT tag : tags) changed.push_back({tag, NULL});
    changed.push_back({NqTAG_END, NULL});
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed.data());
}

// ---- geometry ----

NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }

NqVECTOR unit(NqVECTOR v)
{
    NqFLOAT len = sqrt(v.r * v.r + v.s * v.s + v.t * v.t);
    if (len > 0) v = {v.r / len, v.s / len, v.t / len};
    return v;
}

bool face_valid(const Mesh &m, const NqTRISETFACE &f)
{
    for (int32_t i : f.vertexind)
        if (i < 0 || (size_t)i >= m.points.size()) return false;
    return true;
}

bool corner_valid(const Mesh &m, int32_t index) { return index >= 0 && (size_t)index < m.points.size(); }

NqVECTOR face_normal(const Mesh &m, const NqTRISETFACE &f)
{
    if (!face_valid(m, f)) return {0, 0, 0};
    const NqVECTOR &a = m.points[f.vertexind[0]], &b = m.points[f.vertexind[1]], &c = m.points[f.vertexind[2]];
    NqVECTOR u = sub(b, a), v = sub(c, a);
    return unit({u.s * v.t - u.t * v.s, u.t * v.r - u.r * v.t, u.r * v.s - u.s * v.r});
}

// ---- selections ----

void fit_selections(Mesh &m)
{
    if (m.has_vertices) m.vertices.resize(m.points.size(), 0);
    if (m.has_edges) m.edges.resize(m.faces.size() * 3, 0);
    if (m.has_faces) m.facesel.resize(m.faces.size(), 0);
}

bool vertex_selected(const Mesh &m, int32_t index)
{
    return m.has_vertices && corner_valid(m, index) && m.vertices[index];
}

bool edge_selected(const Mesh &m, size_t face, int corner) { return m.has_edges && m.edges[face * 3 + corner]; }

bool face_selected(const Mesh &m, size_t face) { return m.has_faces && m.facesel[face]; }

// Whether the corner `c` of face `f` lies in the selected area of the current resolution: a
// selected point, an end of a selected edge, or a corner of a selected face.
bool corner_in_area(const Mesh &m, size_t f, int c)
{
    switch (m.resolution) {
    case NqTRISRES_POINT: return vertex_selected(m, m.faces[f].vertexind[c]);
    case NqTRISRES_EDGE: return edge_selected(m, f, c) || edge_selected(m, f, (c + 2) % 3);
    case NqTRISRES_FACE: return face_selected(m, f);
    default: return false;
    }
}

// Whether the whole face lies in the selected area: all its points, one of its edges, or itself.
bool face_in_area(const Mesh &m, size_t f)
{
    switch (m.resolution) {
    case NqTRISRES_POINT: return corner_in_area(m, f, 0) && corner_in_area(m, f, 1) && corner_in_area(m, f, 2);
    case NqTRISRES_EDGE: return edge_selected(m, f, 0) || edge_selected(m, f, 1) || edge_selected(m, f, 2);
    case NqTRISRES_FACE: return face_selected(m, f);
    default: return false;
    }
}

// The selection of one resolution: its bytes, whether the set has it (absent: empty) and the
// size it has when present. A resolution the set keeps no selection for gives no bytes.
struct Selection {
    Bytes *bytes = nullptr;
    bool *has = nullptr;
    size_t size = 0;
    explicit operator bool() const { return bytes != nullptr; }
    bool present() const { return bytes && *has; }
};

Selection selection_of(Mesh &m, NqINT resolution)
{
    switch (resolution) {
    case NqTRISRES_POINT: return {&m.vertices, &m.has_vertices, m.points.size()};
    case NqTRISRES_EDGE: return {&m.edges, &m.has_edges, m.faces.size() * 3};
    case NqTRISRES_FACE: return {&m.facesel, &m.has_faces, m.faces.size()};
    default: return {};
    }
}

int selected_count(const Mesh &m)
{
    const Selection sel = selection_of(const_cast<Mesh &>(m), m.resolution);
    if (!sel.present()) return 0;
    return (int)std::count_if(sel.bytes->begin(), sel.bytes->end(), [](unsigned char b) { return b != 0; });
}

void *select_handle(NqOBJ *obj, Mesh &m, intptr_t index, bool on)
{
    const Selection sel = selection_of(m, m.resolution);
    if (!sel || index < 0 || (size_t)index >= sel.size) return NULL;
    if (!*sel.has) {
        if (!on) return obj;
        *sel.has = true;
        sel.bytes->assign(sel.size, 0);
    }
    (*sel.bytes)[index] = on ? 1 : 0;
    return obj;
}

// Drops every handle of the current resolution from the selection.
void *unselect_all(NqOBJ *obj, Mesh &m)
{
    const Selection sel = selection_of(m, m.resolution);
    if (sel.present()) sel.bytes->assign(sel.size, 0);
    return obj;
}

// ---- weighted handles (nqobj/nqprimhandles.h) ----

NqINT resolution_of_type(NqINT type)
{
    return type == NqH_EDGE ? NqTRISRES_EDGE : type == NqH_FACE ? NqTRISRES_FACE : NqTRISRES_POINT;
}

const NqINT selection_tags[3] = {NqTRISA_SelectedVertices, NqTRISA_SelectedEdges, NqTRISA_SelectedFaces};

// p1 index, p2 weight (1..255), p3 type. The change is announced at UPDATEWIRE (one
// announcement for a whole pass of writes).
void *select_weighted(NqOBJ *obj, Mesh &m, intptr_t index, intptr_t weight, NqINT type)
{
    const NqINT res = resolution_of_type(type);
    const Selection sel = selection_of(m, res);
    if (!sel || index < 0 || (size_t)index >= sel.size) return NULL;
    const unsigned char w = (unsigned char)std::min<intptr_t>(std::max<intptr_t>(weight, 1), 255);
    if (!*sel.has) {
        *sel.has = true;
        sel.bytes->assign(sel.size, 0);
    }
    if ((*sel.bytes)[index] != w) {
        (*sel.bytes)[index] = w;
        m.weights_written[res] = true;
    }
    return obj;
}

void *unselect_typed(NqOBJ *obj, Mesh &m, intptr_t index, NqINT type)
{
    const NqINT res = resolution_of_type(type);
    const Selection sel = selection_of(m, res);
    if (!sel || index < 0 || (size_t)index >= sel.size) return NULL;
    if (*sel.has && (*sel.bytes)[index]) {
        (*sel.bytes)[index] = 0;
        m.weights_written[res] = true;
    }
    return obj;
}

void *handle_weight(const Mesh &m, intptr_t index, NqINT type)
{
    const Selection sel = selection_of(const_cast<Mesh &>(m), resolution_of_type(type));
    if (!sel.present() || index < 0 || (size_t)index >= sel.size) return NqIntToWord(0);
    return NqIntToWord((*sel.bytes)[index]);
}

// UPDATEWIRE: what the weighted methods wrote since the last one is announced now.
void *update_wire(NqOBJ *obj, Mesh &m)
{
    std::vector<NqINT> tags;
    for (int r = 0; r < 3; r++)
        if (m.weights_written[r]) {
            tags.push_back(selection_tags[r]);
            m.weights_written[r] = false;
        }
    if (!tags.empty()) {
        std::vector<NqTAG> list;
        list.push_back({NqPRIMM_SELECTHANDLE, NULL});
        for (NqINT tag : tags) list.push_back({tag, NULL});
        list.push_back({NqTAG_END, NULL});
        NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, list.data());
    }
    return (void *)1;
}

// The points in the space an enumeration asks for: absolute, or the object's own.
struct Space {
    bool absolute = false;
    NqMATRIX toabs;
    Space(NqOBJ *obj, NqTAG *tags)
    {
        absolute = NqWordToInt(NqTagVal(tags, NqPRIMA_PointSpace, NULL)) == NqSPACE_ABSOLUTE;
        if (absolute) NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, toabs);
    }
    NqVECTOR operator()(const NqVECTOR &p) const
    {
        NqVECTOR q = p;
        if (absolute) NqMxFTransform(&q, toabs);
        return q;
    }
};

// The same enumeration of the children, for the recursive forms; false when a hook stopped.
bool enum_children(NqOBJ *obj, int method, void *p3)
{
    NqOBJ *child;
    for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++) {
        NqSendMsgA(child, NqRM_REF, NULL); // a hook may remove it
        const bool go_on = NqSendMsgA3(child, method, NULL, NULL, p3) != NULL;
        NqSendMsgA(child, NqRM_UNREF, NULL);
        if (!go_on) return false;
    }
    return true;
}

void *enum_weighted(NqOBJ *obj, Mesh &m, int method, NqTAG *tags)
{
    NqSELHANDLEHOOK hook = (NqSELHANDLEHOOK)NqTagVal(tags, NqRA_Hook, NULL);
    void *data = NqTagVal(tags, NqRA_HookData, NULL);
    if (!hook) return NULL;
    const Space space(obj, tags);
    // The mesh may change under a hook: sizes are read again at every step.
    if (method == NqPRIMM_ENUMSELECTHANDLESRECURSIVE) {
        for (size_t i = 0; i < m.points.size(); i++) {
            NqVECTOR p = space(m.points[i]);
            if (!hook(data, obj, &p, (NqINT)i, NqH_POINT)) return NULL;
        }
    } else if (method == NqPRIMM_ENUMEDGESRECURSIVE) {
        for (size_t f = 0; f < m.faces.size(); f++) {
            if (!face_valid(m, m.faces[f])) continue;
            for (int c = 0; c < 3 && f < m.faces.size(); c++) {
                const NqTRISETFACE &face = m.faces[f];
                NqPRIMEDGE e = {space(m.points[face.vertexind[c]]), space(m.points[face.vertexind[(c + 1) % 3]])};
                if (!hook(data, obj, &e, (NqINT)(f * 3 + c), NqH_EDGE)) return NULL;
            }
        }
    } else {
        for (size_t f = 0; f < m.faces.size(); f++) {
            if (!face_valid(m, m.faces[f])) continue;
            NqVECTOR pts[3];
            for (int c = 0; c < 3; c++) pts[c] = space(m.points[m.faces[f].vertexind[c]]);
            NqPRIMFACE face = {3, pts};
            if (!hook(data, obj, &face, (NqINT)f, NqH_FACE)) return NULL;
        }
    }
    return enum_children(obj, method, tags) ? (void *)1 : NULL;
}

// The connectivity data: for each point the points joined to it by an edge, once each.
struct Connectivity {
    static constexpr uint32_t kMagic = 0x636f6e6eu;
    uint32_t magic = kMagic;
    NqOBJ *owner;
    std::vector<int32_t> offsets, neighbours;
};

// Each edge is counted at both its points, laid out point by point, and every point's short list
// made unique and sorted: linear in the faces (one sort of all the edges was not).
Connectivity *build_connectivity(NqOBJ *obj, const Mesh &m)
{
    Connectivity *c = new Connectivity;
    c->owner = obj;
    const size_t n = m.points.size();
    std::vector<int32_t> start(n + 1, 0);
    auto each_edge = [&m](auto &&take) {
        for (const NqTRISETFACE &f : m.faces) {
            if (!face_valid(m, f)) continue;
            for (int k = 0; k < 3; k++) {
                const int32_t a = f.vertexind[k], b = f.vertexind[(k + 1) % 3];
                if (a != b) take(a, b), take(b, a);
            }
        }
    };
    each_edge([&](int32_t a, int32_t) { start[(size_t)a + 1]++; });
    for (size_t i = 0; i < n; i++) start[i + 1] += start[i];
    std::vector<int32_t> all((size_t)start[n]), at(start.begin(), start.end() - 1);
    each_edge([&](int32_t a, int32_t b) { all[(size_t)at[(size_t)a]++] = b; });
    c->offsets.assign(n + 1, 0);
    c->neighbours.reserve(all.size());
    // A point met twice in a list (the two faces of an edge) is kept once: `met` names the
    // list that took it last. Only the short unique list is sorted.
    std::vector<int32_t> met(n, -1);
    for (size_t i = 0; i < n; i++) {
        const size_t first = c->neighbours.size();
        for (int32_t k = start[i]; k < start[i + 1]; k++) {
            const int32_t b = all[(size_t)k];
            if (met[(size_t)b] == (int32_t)i) continue;
            met[(size_t)b] = (int32_t)i;
            c->neighbours.push_back(b);
        }
        std::sort(c->neighbours.begin() + (ptrdiff_t)first, c->neighbours.end());
        c->offsets[i + 1] = (int32_t)c->neighbours.size();
    }
    return c;
}

// Data of this object that still fits its points, else NULL (found the slow way then).
const Connectivity *connectivity_of(NqOBJ *obj, const Mesh &m, void *data)
{
    const Connectivity *c = (const Connectivity *)data;
    if (!c || c->magic != Connectivity::kMagic || c->owner != obj || c->offsets.size() != m.points.size() + 1)
        return nullptr;
    return c;
}

void *end_connectivity(NqOBJ *obj, void *data)
{
    Connectivity *c = (Connectivity *)data;
    if (!c || c->magic != Connectivity::kMagic || c->owner != obj) return NULL;
    c->magic = 0;
    delete c;
    return (void *)1;
}

// ENUMHANDLES with Connected, EdgeIndex or FaceIndex; false when none of them is given.
bool enum_related(NqOBJ *obj, Mesh &m, NqTAG *tags, void **answer)
{
    // The first of each of the three, found in one walk of the list.
    NqTAG *connected = nullptr, *edge = nullptr, *face = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != nullptr) {
        NqTAG **slot = t->ident == NqPRIMA_Connected   ? &connected
                       : t->ident == NqPRIMA_EdgeIndex ? &edge
                       : t->ident == NqPRIMA_FaceIndex ? &face
                                                       : nullptr;
        if (slot && !*slot) *slot = t;
    }
    if (!connected && !edge && !face) return false;
    *answer = (void *)1;
    NqSELHANDLEHOOK hook = (NqSELHANDLEHOOK)NqTagVal(tags, NqRA_Hook, NULL);
    void *data = NqTagVal(tags, NqRA_HookData, NULL);
    if (!hook) return true;
    const Space space(obj, tags);
    // The points are taken before the first hook runs (a hook may change the mesh); a short
    // list stays on the stack, as every list from the connectivity data of a mesh does.
    int32_t few[16];
    std::vector<int32_t> many;
    const int32_t *points = few;
    size_t count = 0;
    auto take = [&](const int32_t *first, size_t n) {
        if (n <= sizeof few / sizeof few[0]) {
            std::copy_n(first, n, few);
        } else {
            many.assign(first, first + n);
            points = many.data();
        }
        count = n;
    };
    if (connected) {
        const intptr_t i = NqWordToInt(connected->value);
        if (i < 0 || (size_t)i >= m.points.size()) return true;
        if (const Connectivity *c = connectivity_of(obj, m, NqTagVal(tags, NqPRIMA_ConnectData, NULL))) {
            take(c->neighbours.data() + c->offsets[i], (size_t)(c->offsets[i + 1] - c->offsets[i]));
        } else {
            for (const NqTRISETFACE &f : m.faces) {
                if (!face_valid(m, f)) continue;
                for (int k = 0; k < 3; k++)
                    if (f.vertexind[k] == i)
                        for (int other : {(k + 1) % 3, (k + 2) % 3})
                            if (f.vertexind[other] != i) many.push_back(f.vertexind[other]);
            }
            std::sort(many.begin(), many.end());
            many.erase(std::unique(many.begin(), many.end()), many.end());
            points = many.data();
            count = many.size();
        }
    } else if (edge) {
        const intptr_t e = NqWordToInt(edge->value);
        if (e < 0 || (size_t)e >= m.faces.size() * 3 || !face_valid(m, m.faces[e / 3])) return true;
        const int32_t ends[2] = {m.faces[e / 3].vertexind[e % 3], m.faces[e / 3].vertexind[(e % 3 + 1) % 3]};
        take(ends, 2);
    } else {
        const intptr_t f = NqWordToInt(face->value);
        if (f < 0 || (size_t)f >= m.faces.size() || !face_valid(m, m.faces[f])) return true;
        take(m.faces[f].vertexind, 3);
    }
    for (size_t k = 0; k < count; k++) {
        const int32_t v = points[k];
        if (v < 0 || (size_t)v >= m.points.size()) continue;
        NqVECTOR p = space(m.points[v]);
        if (!hook(data, obj, &p, v, NqH_POINT)) {
            *answer = NULL;
            break;
        }
    }
    return true;
}

// The pivot (the object's origin), then every point.
void *enum_drag_handles(NqOBJ *obj, Mesh &m, NqTAG *tags)
{
    NqSELHANDLEHOOK hook = (NqSELHANDLEHOOK)NqTagVal(tags, NqRA_Hook, NULL);
    void *data = NqTagVal(tags, NqRA_HookData, NULL);
    if (!hook) return NULL;
    const Space space(obj, tags);
    NqVECTOR pivot = space(NqVECTOR{0, 0, 0});
    if (!hook(data, obj, &pivot, -1, NqH_PIVOT)) return NULL;
    for (size_t i = 0; i < m.points.size(); i++) {
        NqVECTOR p = space(m.points[i]);
        if (!hook(data, obj, &p, (NqINT)i, NqH_POINT)) return NULL;
    }
    return (void *)1;
}

// The box of the points in the set's space, joined with the box of what the set holds as a
// level; the box stays as given when there is neither.
void *bounding_box(NqCLASS *cl, NqOBJ *obj, const Mesh &m, int method, void *p1, void *p2, NqBOUNDINGBOX *box)
{
    if (!box) return NULL;
    const NqFLOAT inf = HUGE_VAL;
    NqBOUNDINGBOX all = {inf, -inf, inf, -inf, inf, -inf};
    for (const NqVECTOR &p : m.points)
        all = {std::min(all.minx, p.r), std::max(all.maxx, p.r), std::min(all.miny, p.s),
               std::max(all.maxy, p.s), std::min(all.minz, p.t), std::max(all.maxz, p.t)};
    NqBOUNDINGBOX below = {inf, -inf, inf, -inf, inf, -inf};
    if (!NqDoSuperA3(cl, obj, method, p1, p2, &below)) return NULL;
    if (below.minx <= below.maxx)
        all = {std::min(all.minx, below.minx), std::max(all.maxx, below.maxx), std::min(all.miny, below.miny),
               std::max(all.maxy, below.maxy), std::min(all.minz, below.minz), std::max(all.maxz, below.maxz)};
    if (all.minx <= all.maxx) *box = all;
    return (void *)1;
}

// NqPRIMM_RENDER into a ray engine: the faces as one triangle surface in absolute space.
void *render(NqOBJ *obj, const Mesh &m, NqTAG *tags)
{
    NqOBJ *rt = (NqOBJ *)NqTagVal(tags, NqPRIMA_RenderEngine, NULL);
    if (!rt || NqHostHiddenFromRays(obj, tags)) return (void *)1;
    NqMATRIX toabs;
    const bool moved = NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, toabs) != NULL;
    std::vector<NqVECTOR> points;
    points.reserve(m.faces.size() * 3);
    for (const NqTRISETFACE &f : m.faces) {
        if (!face_valid(m, f)) continue;
        for (int32_t v : f.vertexind) {
            NqVECTOR p = m.points[v];
            if (moved) NqMxFTransform(&p, toabs);
            points.push_back(p);
        }
    }
    if (points.empty()) return (void *)1;
    if (!NqSendMsg2(rt, NqFRM_BEGINSURFACE, NqIntToWord(NqCLID_STRIANGLE), NqSTRIA_Points, points.data(), NqSTRIA_Count,
                    NqIntToWord((intptr_t)(points.size() / 3)), NqTAG_END))
        return NULL;
    return NqSendMsgA2(rt, NqFRM_ENDSURFACE, NULL, NULL) ? (void *)1 : NULL;
}

// ---- editing ----

// Removes the points marked in `gone` and renumbers the faces; every face on a removed point
// goes too. A face index out of range is left as it is. Answers whether anything was removed.
bool remove_points(Mesh &m, const std::vector<bool> &gone)
{
    std::vector<int32_t> renumber(m.points.size(), -1);
    std::vector<NqVECTOR> points;
    std::vector<long> source; // the old index of each point kept
    Bytes vertices;
    for (size_t i = 0; i < m.points.size(); i++) {
        if (gone[i]) continue;
        renumber[i] = (int32_t)points.size();
        points.push_back(m.points[i]);
        source.push_back((long)i);
        if (m.has_vertices) vertices.push_back(m.vertices[i]);
    }
    if (points.size() == m.points.size()) return false;
    std::vector<bool> face_gone(m.faces.size(), false);
    for (size_t f = 0; f < m.faces.size(); f++) {
        for (int32_t &v : m.faces[f].vertexind) {
            if (!corner_valid(m, v)) continue; // stays out of range: the set has fewer points now
            if (renumber[v] < 0)
                face_gone[f] = true;
            else
                v = renumber[v];
        }
    }
    m.points.swap(points);
    m.pointwise.remap(source);
    m.vertices.swap(vertices);
    size_t kept = 0;
    for (size_t f = 0; f < m.faces.size(); f++) {
        if (face_gone[f]) continue;
        m.faces[kept] = m.faces[f];
        if (m.has_edges) std::copy_n(&m.edges[f * 3], 3, &m.edges[kept * 3]);
        if (m.has_faces) m.facesel[kept] = m.facesel[f];
        kept++;
    }
    m.faces.resize(kept);
    fit_selections(m);
    return true;
}

bool remove_faces(Mesh &m, const std::vector<bool> &gone)
{
    size_t kept = 0;
    for (size_t f = 0; f < m.faces.size(); f++) {
        if (gone[f]) continue;
        m.faces[kept] = m.faces[f];
        if (m.has_edges) std::copy_n(&m.edges[f * 3], 3, &m.edges[kept * 3]);
        if (m.has_faces) m.facesel[kept] = m.facesel[f];
        kept++;
    }
    if (kept == m.faces.size()) return false;
    m.faces.resize(kept);
    fit_selections(m);
    return true;
}

// Moves the points of the selected area: bits 0 to 2 of `mask` name x, y and z (0: all three, as
// the other meshes read it); each component is set, or moved by it where `relative` says so.
void *set_selected_points(NqOBJ *obj, Mesh &m, intptr_t mask, const NqVECTGVAL *v)
{
    const unsigned components = mask == 0 ? 7u : (unsigned)(mask & 7);
    if (!v || !components) return NULL;
    std::vector<bool> moved(m.points.size());
    bool any = false;
    for (size_t f = 0; f < m.faces.size(); f++)
        for (int c = 0; c < 3; c++)
            if (corner_valid(m, m.faces[f].vertexind[c]) && corner_in_area(m, f, c))
                any = moved[m.faces[f].vertexind[c]] = true;
    if (m.resolution == NqTRISRES_POINT)
        for (size_t i = 0; i < m.points.size(); i++)
            if (vertex_selected(m, (int32_t)i)) any = moved[i] = true;
    if (!any) return NULL;
    NqHostJournalChange(obj, NqTRISA_Points); // kept for undo inside an open bracket
    const NqFLOAT given[3] = {v->value.r, v->value.s, v->value.t};
    for (size_t i = 0; i < m.points.size(); i++) {
        if (!moved[i]) continue;
        NqFLOAT *p[3] = {&m.points[i].r, &m.points[i].s, &m.points[i].t};
        for (int c = 0; c < 3; c++)
            if (components & (1u << c)) *p[c] = v->relative[c] ? *p[c] + given[c] : given[c];
    }
    announce(obj, {NqPRIMM_SETSELECTEDPOINTS, NqTRISA_Points});
    return obj;
}

void *delete_selected(NqOBJ *obj, Mesh &m)
{
    bool changed = false;
    if (m.resolution == NqTRISRES_POINT) {
        std::vector<bool> gone(m.points.size());
        for (size_t i = 0; i < m.points.size(); i++) gone[i] = vertex_selected(m, (int32_t)i);
        changed = remove_points(m, gone);
    } else {
        std::vector<bool> gone(m.faces.size());
        for (size_t f = 0; f < m.faces.size(); f++) gone[f] = face_in_area(m, f);
        changed = remove_faces(m, gone);
    }
    if (!changed) return NULL;
    announce(obj, {NqPRIMM_DELSELECTEDPOINTS});
    return obj;
}

void *add_face(NqOBJ *obj, Mesh &m)
{
    if (m.resolution != NqTRISRES_POINT || !m.has_vertices) return NULL;
    std::vector<int32_t> chosen;
    for (size_t i = 0; i < m.points.size() && chosen.size() <= 3; i++)
        if (m.vertices[i]) chosen.push_back((int32_t)i);
    if (chosen.size() != 3) return NULL;
    NqTRISETFACE f = {{chosen[0], chosen[1], chosen[2]}, {}};
    const NqVECTOR n = face_normal(m, f);
    for (NqVECTOR &corner : f.normal) corner = n;
    m.faces.push_back(f);
    fit_selections(m);
    announce(obj, {NqTRISM_ADDFACE});
    return obj;
}

// Every corner normal at a point of the selected area becomes the mean of the normals of all
// the corners on that point.
void *smooth(NqOBJ *obj, Mesh &m)
{
    std::vector<bool> chosen(m.points.size(), false);
    for (size_t f = 0; f < m.faces.size(); f++)
        for (int c = 0; c < 3; c++)
            if (corner_in_area(m, f, c) && corner_valid(m, m.faces[f].vertexind[c]))
                chosen[m.faces[f].vertexind[c]] = true;
    std::vector<NqVECTOR> sum(m.points.size(), NqVECTOR{0, 0, 0});
    std::vector<int> uses(m.points.size(), 0);
    for (const NqTRISETFACE &f : m.faces)
        for (int c = 0; c < 3; c++) {
            int32_t v = f.vertexind[c];
            if (!corner_valid(m, v) || !chosen[v]) continue;
            sum[v] = {sum[v].r + f.normal[c].r, sum[v].s + f.normal[c].s, sum[v].t + f.normal[c].t};
            uses[v]++;
        }
    bool changed = false;
    for (NqTRISETFACE &f : m.faces)
        for (int c = 0; c < 3; c++) {
            int32_t v = f.vertexind[c];
            if (!corner_valid(m, v) || uses[v] < 2) continue;
            f.normal[c] = unit(sum[v]);
            changed = true;
        }
    if (!changed) return NULL;
    announce(obj, {NqTRISA_Faces});
    return obj;
}

// Every corner's normal becomes the mean of the normals of the faces around its point.
void *smooth_all(NqOBJ *obj, Mesh &m)
{
    if (m.faces.empty()) return NULL;
    std::vector<NqVECTOR> sum(m.points.size(), NqVECTOR{0, 0, 0});
    for (const NqTRISETFACE &f : m.faces) {
        if (!face_valid(m, f)) continue;
        const NqVECTOR n = face_normal(m, f);
        for (int32_t v : f.vertexind) sum[v] = {sum[v].r + n.r, sum[v].s + n.s, sum[v].t + n.t};
    }
    for (NqTRISETFACE &f : m.faces)
        for (int c = 0; c < 3; c++)
            if (corner_valid(m, f.vertexind[c])) f.normal[c] = unit(sum[f.vertexind[c]]);
    announce(obj, {NqTRISA_Faces});
    return obj;
}

void *flatten(NqOBJ *obj, Mesh &m)
{
    bool changed = false;
    for (size_t f = 0; f < m.faces.size(); f++) {
        if (!face_valid(m, m.faces[f])) continue;
        const NqVECTOR n = face_normal(m, m.faces[f]);
        for (int c = 0; c < 3; c++) {
            if (!corner_in_area(m, f, c)) continue;
            m.faces[f].normal[c] = n;
            changed = true;
        }
    }
    if (!changed) return NULL;
    announce(obj, {NqTRISA_Faces});
    return obj;
}

// The selected points become the first of them, moved to their mean. Refused when two of them
// are corners of one face (that face would collapse).
void *merge(NqOBJ *obj, Mesh &m)
{
    if (m.resolution != NqTRISRES_POINT || !m.has_vertices) return NULL;
    for (const NqTRISETFACE &f : m.faces) {
        int on = 0;
        for (int32_t v : f.vertexind) on += vertex_selected(m, v);
        if (on >= 2) return NULL;
    }
    std::vector<int32_t> chosen;
    NqVECTOR mean = {0, 0, 0};
    for (size_t i = 0; i < m.points.size(); i++) {
        if (!m.vertices[i]) continue;
        chosen.push_back((int32_t)i);
        mean = {mean.r + m.points[i].r, mean.s + m.points[i].s, mean.t + m.points[i].t};
    }
    if (chosen.size() < 2) return NULL;
    const NqFLOAT n = (NqFLOAT)chosen.size();
    const int32_t keep = chosen[0];
    m.points[keep] = {mean.r / n, mean.s / n, mean.t / n};
    for (NqTRISETFACE &f : m.faces)
        for (int32_t &v : f.vertexind)
            if (v != keep && vertex_selected(m, v)) v = keep;
    std::vector<bool> gone(m.points.size(), false);
    for (size_t i = 1; i < chosen.size(); i++) gone[chosen[i]] = true;
    remove_points(m, gone);
    announce(obj, {NqTRISM_MERGE});
    return obj;
}

void *flip(NqOBJ *obj, Mesh &m)
{
    bool changed = false;
    for (size_t f = 0; f < m.faces.size(); f++) {
        if (m.editing && !face_in_area(m, f)) continue;
        NqTRISETFACE &face = m.faces[f];
        // Corners 1 and 2 change places: the edge bytes follow their edges (0-1 becomes 0-2).
        std::swap(face.vertexind[1], face.vertexind[2]);
        std::swap(face.normal[1], face.normal[2]);
        for (NqVECTOR &n : face.normal) n = {-n.r, -n.s, -n.t};
        if (m.has_edges) {
            unsigned char *e = &m.edges[f * 3];
            std::swap(e[0], e[2]);
        }
        changed = true;
    }
    if (!changed) return NULL;
    announce(obj, {NqTRISA_Faces});
    return obj;
}

template <typename T>
void *data_or_null(std::vector<T> &v, bool present = true)
{
    return present && !v.empty() ? (void *)v.data() : NULL;
}

void set_selection(Mesh &m, NqINT resolution, const void *value)
{
    const Selection sel = selection_of(m, resolution);
    if (!sel) return;
    if (!value) {
        *sel.has = false;
        sel.bytes->clear();
        return;
    }
    if (value == sel.bytes->data() && *sel.has) return;
    Bytes copy((const unsigned char *)value, (const unsigned char *)value + sel.size);
    sel.bytes->swap(copy);
    *sel.has = true;
}

// ---- attributes ----

// The records of an array given with its count: the array takes that size, and the values
// given (none: those it had) fill it.
template <typename T>
void take_records(std::vector<T> &to, const NqATTRARRAY &given, const T &fill)
{
    const bool own = given.values == (const void *)to.data();
    to.resize((size_t)std::max<NqINT>(given.count, 0), fill);
    if (given.values && !own && !to.empty()) memcpy(to.data(), given.values, to.size() * sizeof(T));
}

// Selections and point-wise values follow the points and faces.
void fit_arrays(Mesh &m)
{
    m.pointwise.resize(m.points.size());
    if (m.has_uvs) m.uvs.resize(m.faces.size(), NqTRISETFACEUV{});
    if (m.has_velocities) m.velocities.resize(m.points.size(), NqVECTOR{0, 0, 0});
    fit_selections(m);
}

// The count of the points or faces (a SET adds zeros or drops the last) and the array itself.
template <typename T, std::vector<T> Mesh::*ARRAY>
int count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)(mesh_of(cl, obj).*ARRAY).size();
    return 1;
}
template <typename T, std::vector<T> Mesh::*ARRAY>
int array_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(void **)v = data_or_null(mesh_of(cl, obj).*ARRAY);
    return 1;
}
template <typename T, std::vector<T> Mesh::*ARRAY>
int array_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Mesh &m = mesh_of(cl, obj);
    take_records(m.*ARRAY, *(const NqATTRARRAY *)v, T{});
    fit_arrays(m);
    return 1;
}
// A count set alone keeps the values it had, up to that count.
template <typename T, std::vector<T> Mesh::*ARRAY>
int count_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqATTRARRAY resized = {nullptr, *(const NqINT *)v};
    return array_set<T, ARRAY>(cl, obj, &resized);
}
template <typename T, std::vector<T> Mesh::*ARRAY>
NqAttr count_row(const char *name, NqINT tag, NqLONG most)
{
    return NqAccess(name, tag, NqTID_INTEGER, count_get<T, ARRAY>, count_set<T, ARRAY>).range(0, most).refused();
}
template <typename T, std::vector<T> Mesh::*ARRAY>
NqAttr array_row(const char *name, NqINT tag, NqTYPEID type, NqINT count_tag)
{
    return NqAccess(name, tag, type, array_get<T, ARRAY>, array_set<T, ARRAY>).flagged(NqTNF_ARRAY).counted(count_tag);
}

// An array the set keeps only when it was given one (GET NULL without; SET NULL drops it),
// following the points or faces.
template <typename T, std::vector<T> Mesh::*ARRAY, bool Mesh::*HAS>
int optional_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Mesh &m = mesh_of(cl, obj);
    *(void **)v = data_or_null(m.*ARRAY, m.*HAS);
    return 1;
}
template <typename T, std::vector<T> Mesh::*ARRAY, bool Mesh::*HAS>
int optional_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Mesh &m = mesh_of(cl, obj);
    const NqATTRARRAY &given = *(const NqATTRARRAY *)v;
    m.*HAS = given.values != NULL;
    if (!given.values) {
        (m.*ARRAY).clear();
        return 1;
    }
    take_records(m.*ARRAY, given, T{});
    fit_arrays(m);
    return 1;
}
template <typename T, std::vector<T> Mesh::*ARRAY, bool Mesh::*HAS>
NqAttr optional_row(const char *name, NqINT tag, NqTYPEID type, NqINT count_tag)
{
    return NqAccess(name, tag, type, optional_get<T, ARRAY, HAS>, optional_set<T, ARRAY, HAS>)
        .flagged(NqTNF_ARRAY)
        .counted(count_tag);
}

int resolution_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = mesh_of(cl, obj).resolution;
    return 1;
}
int resolution_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    mesh_of(cl, obj).resolution = *(const NqINT *)v;
    return 1;
}
// Whether the select resolution is RES.
template <NqINT RES>
int resolution_is(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = mesh_of(cl, obj).resolution == RES;
    return 1;
}

// The selection of resolution RES: one byte a handle, or none (NULL).
template <NqINT RES>
int selection_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const Selection sel = selection_of(mesh_of(cl, obj), RES);
    *(void **)v = sel ? data_or_null(*sel.bytes, *sel.has) : NULL;
    return 1;
}
template <NqINT RES>
int selection_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_selection(mesh_of(cl, obj), RES, *(void **)v);
    return 1;
}
template <NqINT RES>
NqAttr selection(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_BYTE, selection_get<RES>, selection_set<RES>).flagged(NqTNF_ARRAY);
}

PointwiseStore &pointwise_of(NqCLASS *cl, NqOBJ *obj) { return mesh_of(cl, obj).pointwise; }
using Pointwise = PointwiseRows<pointwise_of>;

// The largest counts a set takes, as its record does.
constexpr NqLONG kMaxSavedPoints = 1 << 24;
constexpr NqLONG kMaxSavedFaces = 1 << 24;

const NqTAGNAME triset_attrs[] = {
    count_row<NqVECTOR, &Mesh::points>("PointCount", NqTRISA_PointCount, kMaxSavedPoints),
    array_row<NqVECTOR, &Mesh::points>("Points", NqTRISA_Points, NqTID_VECTOR, NqTRISA_PointCount),
    count_row<NqTRISETFACE, &Mesh::faces>("FaceCount", NqTRISA_FaceCount, kMaxSavedFaces),
    array_row<NqTRISETFACE, &Mesh::faces>("Faces", NqTRISA_Faces, NqTID_WORD, NqTRISA_FaceCount),
    NqAccess("SelectResolution", NqTRISA_SelectResolution, NqTID_INTEGER, resolution_get, resolution_set)
        .range(NqTRISRES_POINT, NqTRISRES_FACE),
    selection<NqTRISRES_FACE>("SelectedFaces", NqTRISA_SelectedFaces),
    selection<NqTRISRES_EDGE>("SelectedEdges", NqTRISA_SelectedEdges),
    selection<NqTRISRES_POINT>("SelectedVertices", NqTRISA_SelectedVertices),
    NqListed("PhongCorrection", NqTRISA_PhongCorrection, NqTID_FLOAT),
    optional_row<NqTRISETFACEUV, &Mesh::uvs, &Mesh::has_uvs>("FaceUVs", NqTRISA_FaceUVs, NqTID_FLOAT,
                                                             NqTRISA_FaceCount),
    optional_row<NqVECTOR, &Mesh::velocities, &Mesh::has_velocities>("PointwiseVelocity", NqPRIMA_PointwiseVelocity,
                                                                     NqTID_VECTOR, NqTRISA_PointCount),
    NqAccess("PointwiseDataSize", NqTRISA_PointwiseDataSize, NqTID_INTEGER, Pointwise::size_get, nullptr),
    NqAccess("PointwiseData", NqTRISA_PointwiseData, NqTID_INTEGER, Pointwise::get, Pointwise::set)
        .flagged(NqTNF_ARRAY)
        .counted(NqTRISA_PointwiseDataSize),
    // What the primitive asks of every class that keeps points.
    NqAccess("PrimPointCount", NqPRIMA_PointCount, NqTID_INTEGER, count_get<NqVECTOR, &Mesh::points>, nullptr).hidden(),
    array_row<NqVECTOR, &Mesh::points>("PrimPoints", NqPRIMA_Points, NqTID_VECTOR, NqTRISA_PointCount).hidden(),
    NqAccess("PointSelection", NqPRIMA_PointSelection, NqTID_BOOLEAN, resolution_is<NqTRISRES_POINT>, nullptr).hidden(),
    NqAccess("EdgeSelection", NqPRIMA_EdgeSelection, NqTID_BOOLEAN, resolution_is<NqTRISRES_EDGE>, nullptr).hidden(),
    NqAccess("FaceSelection", NqPRIMA_FaceSelection, NqTID_BOOLEAN, resolution_is<NqTRISRES_FACE>, nullptr).hidden(),
    NqAccess("PointsSelection", NqPRIMA_PointsSelection, NqTID_BYTE, selection_get<NqTRISRES_POINT>, nullptr)
        .flagged(NqTNF_ARRAY)
        .hidden(),
    NqTAGNAME{},
};

// A new set gets its mesh before the creation's tags are taken.
void init_mesh(NqCLASS *cl, NqOBJ *obj) { ((TrisetData *)NqCL_IADDR(cl, obj))->mesh = new Mesh; }

const NqATTRCLASS triset_class = {triset_attrs, nullptr, "Triangle set", init_mesh, nullptr, nullptr};

void *set_edit(NqOBJ *obj, Mesh &m, bool on)
{
    if (m.editing == on) return obj;
    m.editing = on;
    announce(obj, {NqPRIMM_SETEDIT});
    return obj;
}

// ---- the record: points, faces, the select resolution, the selections and the point-wise
// attributes ----

// Version 1 of the record has the fields below; version 0 had none; version 2 added the faces'
// texture coordinates and the points' velocities.
constexpr int kTrisetVersion = 2;

// The three selections in their order in the record.
std::vector<NqINT> saved_selections() { return {NqTRISRES_POINT, NqTRISRES_EDGE, NqTRISRES_FACE}; }

void *triset_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqtriset: NqRM_WRITE without a file object");
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    Mesh &m = mesh_of(cl, obj);
    if (!write_long(file, (intptr_t)m.points.size())) return NULL;
    for (const NqVECTOR &p : m.points)
        if (!write_vector(file, p)) return NULL;
    if (!write_long(file, (intptr_t)m.faces.size())) return NULL;
    for (const NqTRISETFACE &f : m.faces) {
        for (int32_t v : f.vertexind)
            if (!write_long(file, v)) return NULL;
        for (const NqVECTOR &n : f.normal)
            if (!write_vector(file, n)) return NULL;
    }
    if (!write_long(file, m.resolution)) return NULL;
    for (NqINT resolution : saved_selections()) {
        const Selection sel = selection_of(m, resolution);
        if (!write_long(file, sel.present()) || (sel.present() && !write_bytes(file, sel.bytes->data(), sel.size)))
            return NULL;
    }
    if (!write_pointwise(file, m.pointwise) || !write_long(file, m.has_uvs)) return NULL;
    if (m.has_uvs)
        for (const NqTRISETFACEUV &f : m.uvs)
            for (const auto &corner : f.uv)
                if (!write_float(file, corner[0]) || !write_float(file, corner[1])) return NULL;
    if (!write_long(file, m.has_velocities)) return NULL;
    if (m.has_velocities)
        for (const NqVECTOR &v : m.velocities)
            if (!write_vector(file, v)) return NULL;
    return NqIntToWord(1);
}

void *triset_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nullptr;
    const int version = read_start(cl, obj, p1, p2, tags, NqCLID_TRISET, kTrisetVersion, "nqtriset", &file);
    if (version < 0) return NULL;
    if (version == 0) return NqIntToWord(1); // written before the set kept its mesh
    Mesh read;
    size_t count = 0;
    if (!read_count(file, kMaxSavedPoints, "nqtriset", "points", &count)) return NULL;
    read.points.reserve(std::min<size_t>(count, 4096)); // grown as read: a record cut short stops early
    for (size_t i = 0; i < count; i++) {
        NqVECTOR p;
        if (!read_vector(file, &p)) return NULL;
        read.points.push_back(p);
    }
    if (count && !NqValuesOk(&read.points[0].r, 3 * (int)count))
        NqFAIL(NULL, "nqtriset: a record with a point that is no finite value is corrupt");
    if (!read_count(file, kMaxSavedFaces, "nqtriset", "faces", &count)) return NULL;
    read.faces.reserve(std::min<size_t>(count, 4096));
    for (size_t i = 0; i < count; i++) {
        NqTRISETFACE f;
        for (int32_t &v : f.vertexind) {
            NqLONG index = 0;
            if (!read_long(file, &index)) return NULL;
            v = index;
        }
        for (NqVECTOR &n : f.normal)
            if (!read_vector(file, &n)) return NULL;
        read.faces.push_back(f);
    }
    NqLONG resolution = 0;
    if (!read_long(file, &resolution)) return NULL;
    if (resolution < NqTRISRES_POINT || resolution > NqTRISRES_FACE)
        NqFAIL(NULL, "nqtriset: a record with select resolution %d is corrupt", (int)resolution);
    read.resolution = (NqINT)resolution;
    for (NqINT kind : saved_selections()) {
        const Selection sel = selection_of(read, kind);
        NqLONG present = 0;
        if (!read_long(file, &present)) return NULL;
        if (!present) continue;
        sel.bytes->assign(sel.size, 0);
        if (!read_bytes(file, sel.bytes->data(), sel.size)) return NULL;
        *sel.has = true;
    }
    if (!read_pointwise(file, read.points.size(), "nqtriset", &read.pointwise)) return NULL;
    if (version >= 2) {
        NqLONG present = 0;
        if (!read_long(file, &present)) return NULL;
        if (present) {
            read.has_uvs = true;
            read.uvs.assign(read.faces.size(), NqTRISETFACEUV{});
            for (NqTRISETFACEUV &f : read.uvs)
                for (auto &corner : f.uv)
                    if (!read_float(file, &corner[0]) || !read_float(file, &corner[1])) return NULL;
        }
        if (!read_long(file, &present)) return NULL;
        if (present) {
            read.has_velocities = true;
            read.velocities.assign(read.points.size(), NqVECTOR{0, 0, 0});
            for (NqVECTOR &v : read.velocities)
                if (!read_vector(file, &v)) return NULL;
        }
        if ((read.has_uvs && !read.uvs.empty() && !NqValuesOk(&read.uvs[0].uv[0][0], 6 * (int)read.uvs.size())) ||
            (read.has_velocities && !read.velocities.empty() &&
             !NqValuesOk(&read.velocities[0].r, 3 * (int)read.velocities.size())))
            NqFAIL(NULL, "nqtriset: a record with a value that is no finite value is corrupt");
    }
    // Nothing changes before the whole record was read; the edit mode is the set's, not the file's.
    Mesh &m = mesh_of(cl, obj);
    read.editing = m.editing;
    m = std::move(read);
    return NqIntToWord(1);
}

} // namespace

static void *triset_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Before its mesh is made (while the superclass creates the object) the set is a level.
    if ((NqOBJ *)cl != obj && !((TrisetData *)NqCL_IADDR(cl, obj))->mesh)
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // The weighted handles are read and written handle after handle: answered before the
    // attribute table is asked, which answers none of them.
    if ((NqOBJ *)cl != obj) {
        switch (method) {
        case NqPRIMM_SELECTHANDLE:
            if (p2) return select_weighted(obj, mesh_of(cl, obj), (intptr_t)p1, (intptr_t)p2, (NqINT)NqWordToInt(p3));
            return select_handle(obj, mesh_of(cl, obj), (intptr_t)p1, true);
        case NqPRIMM_UNSELECTHANDLE: return unselect_typed(obj, mesh_of(cl, obj), (intptr_t)p1, (NqINT)NqWordToInt(p3));
        case NqPRIMM_HANDLESELECTED: return handle_weight(mesh_of(cl, obj), (intptr_t)p1, (NqINT)NqWordToInt(p3));
        default: break;
        }
    }
    if (method == NqRM_COPY || method == NqPRIMM_COPYWITHOUTCHILDREN) {
        // The copy has a mesh of its own.
        NqOBJ *c = (NqOBJ *)(method == NqRM_COPY ? NqAttrCopy(cl, obj, p1, p2, p3, &triset_class)
                                                 : NqDoSuperA3(cl, obj, method, p1, p2, p3));
        if (c) ((TrisetData *)NqCL_IADDR(cl, c))->mesh = new Mesh(mesh_of(cl, obj));
        return c;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &triset_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&triset_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE:
        delete ((TrisetData *)NqCL_IADDR(cl, obj))->mesh;
        ((TrisetData *)NqCL_IADDR(cl, obj))->mesh = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_WRITE: return triset_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return triset_read(cl, obj, p1, p2, (NqTAG *)p3);
    default: break;
    }
    Mesh &m = mesh_of(cl, obj);
    switch (method) {
    case NqPRIMM_EDITING: return NqIntToWord(m.editing);
    case NqPRIMM_SETEDIT: return set_edit(obj, m, p3 != NULL);
    case NqPRIMM_UPDATEWIRE: update_wire(obj, m); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_ENUMSELECTHANDLESRECURSIVE:
    case NqPRIMM_ENUMEDGESRECURSIVE:
    case NqPRIMM_ENUMFACESRECURSIVE: return enum_weighted(obj, m, method, (NqTAG *)p3);
    case NqPRIMM_ENUMHANDLES:
        if (enum_related(obj, m, (NqTAG *)p3, &answer)) return answer;
        break;
    case NqPRIMM_ENUMDRAGHANDLES: return enum_drag_handles(obj, m, (NqTAG *)p3);
    case NqPRIMM_BOUNDINGBOX:
    case NqPRIMM_COMPUTEBOUNDINGBOX: return bounding_box(cl, obj, m, method, p1, p2, (NqBOUNDINGBOX *)p3);
    case NqPRIMM_RENDER:
        if (!render(obj, m, (NqTAG *)p3)) return NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_BEGINFINDCONNECTED: return build_connectivity(obj, m);
    case NqPRIMM_ENDFINDCONNECTED: return end_connectivity(obj, p3);
    case NqPRIMM_UNSELECTALLHANDLES: return unselect_all(obj, m);
    case NqPRIMM_SELECTCOUNT:
    case NqPRIMM_DELETABLESELECTCOUNT: return NqIntToWord(selected_count(m));
    case NqPRIMM_DELSELECTEDPOINTS: return delete_selected(obj, m);
    case NqPRIMM_SETSELECTEDPOINTS: return set_selected_points(obj, m, (intptr_t)p1, (const NqVECTGVAL *)p2);
    case NqTRISM_ADDFACE: return add_face(obj, m);
    case NqTRISM_SMOOTH: return smooth(obj, m);
    case NqTRISM_FLATTEN: return flatten(obj, m);
    case NqTRISM_SMOOTHALLQUICKLY: return smooth_all(obj, m);
    case NqTRISM_MERGE: return merge(obj, m);
    case NqTRISM_FLIPNORMALS: return flip(obj, m);
    case NqTRISM_SETPOINTWISEVALUE:
    case NqTRISM_REMOVEPOINTWISEATTRIBUTE: NqHostJournalChange(obj, NqTRISA_PointwiseData); break;
    default: break;
    }
    answer = NULL;
    if (pointwise_method(m.pointwise, pointwise_methods, m.points.size(), method, p1, p2, p3, &answer)) {
        // A removed attribute is news to whoever shows the set's attributes.
        if (answer && method == NqTRISM_REMOVEPOINTWISEATTRIBUTE) announce(obj, {NqTRISM_REMOVEPOINTWISEATTRIBUTE});
        return answer;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterTrisetClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(kTrisetVersion)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, NqCLID_TRISET, triset_dispatch, (int)sizeof(TrisetData), "nqtriset", "nqobj", NULL, 0,
        tags,         NULL};
    return NqRegisterLevelClass(app) && NqClassRegister(app, &def, &triset_reg);
}
