// The host's subdivision surface (1235, "nqsubdiv"): a mesh of polygonal faces over a point
// array with one texture coordinate per point, kept as copies of what it is given (see
// nqobj/nqsubdiv.h), with its selections, hidden faces and sharpness; it keeps a log of the edit
// methods it was sent and an undo record of its whole mesh for the layer's journal.
#include "nqobj/nqsubdiv.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgroup.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsdsface.h"
#include "nqobj/nqsdsuvset.h"
#include "nqobj/nqtriset.h"
#include "nqderived.h"
#include "nqobjprivate.h"
#include "nqpointwise.h"
#include "nqsdsfaceprivate.h"
#include "nqsubdivprivate.h"
#include "nqraytr/nqraytrstandin.h"
#include "oops/nqerror.h"
#include "oops/nqvalcheck.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"

using namespace nqobj;

namespace nqobj {

// The queries a refresh asks edge after edge or point after point: they read no face id, so
// the ids written into the records in place are taken at the next other message.
bool subdiv_answers_only(int method)
{
    switch (method) {
    case NqSUBDIVM_GETEDGESHARPNESS:
    case NqSUBDIVM_GETEDGEROUNDING:
    case NqSUBDIVM_GETVERTEXSHARPNESS:
    case NqSUBDIVM_GETPOINTWISEVALUE:
    case NqPRIMM_GETPOINTWISEVALUES:
    case NqSUBDIVM_GETMAXEDGESPERFACE:
    case NqSUBDIVM_CALCULATEVERTEXNORMALS:
    case NqSUBDIVM_SMOOTHTOTRISETS:
    case NqSUBDIVM_GETFACECENTERANDNORMAL:
    case NqPRIMM_EDITING: return true;
    default: return false;
    }
}

} // namespace nqobj

namespace {

using Bytes = std::vector<NqUBYTE>;

// The stand-in's undo record of a surface: RecordWords integers at Record.
constexpr NqINT SDSA_RecordWords = 1235990;
constexpr NqINT SDSA_Record = 1235991;

// One face's own data; the NqSUBDIVFACE records handed out point into it.
struct FaceData {
    std::vector<NqINT> indices;
    std::vector<NqFLOAT> sharpness, rounding; // empty when the face had none
    FaceMaterials materials;                  // one UV per corner each
    NqINT face_id = 0;
};

struct Mesh {
    std::vector<NqVECTOR> points;
    std::vector<NqVECTOR> uvs; // empty, or one per point
    std::vector<FaceData> faces;
    std::vector<NqSUBDIVFACE> records; // what GET of NqSUBDIVA_Faces hands out
    // GET handed the records out and they have not moved since: an id may have been written
    // into one in place. Records nobody was given hold nothing to take in.
    bool records_out = false;
    NqINT type = NqSUBDIVTYPE_SMOOTH;
    NqINT wrap_u = 0, wrap_v = 0, phong = 0, material_rendering = NqSDSMATREN_SINGLE;
    NqINT resolution = NqSUBDIVRES_POINT, quality = 1, next_face_id = 1;
    NqINT force_tessellation = 0;
    NqINT interpolate_boundary = 0, minimized_outlines = 0;
    NqFLOAT max_displacement = 0;
    PointwiseStore pointwise; // the point-wise attributes (the weights of a rational surface ...)
    bool editing = false;     // its points (not the object) are edited
    // Byte per face, edge or point; an empty array is one the surface does not have (NULL).
    Bytes selected_faces, selected_edges, selected_points, hidden, smooth;
    Bytes point_sharpness; // NqSDSVERTEXSHARPNESS_ per point; empty: every point rounded
    // The points in the order SELECTHANDLE picked them (a point let go may stay listed: only
    // those still selected count), emptied when the selection is set or cleared as a whole.
    std::vector<NqINT> picked;
    std::vector<NqHOSTSUBDIVCALL> calls;
    std::vector<NqINT> record; // the last undo record read
    // The number of the first edge of each face and then the edge count, made when an edge is
    // first asked for after the faces changed, so that asking edge after edge stays linear.
    mutable std::vector<size_t> first_edges;
    // What SMOOTHTOTRISETS handed out last (kept until it is asked again or the object goes).
    struct Triangles {
        std::vector<NqVECTOR> normals;
        std::vector<NqFLOAT> uv;
        std::vector<NqTRISETFACE> faces;
    } triangles;

    // The face records, pointing into the faces' own arrays.
    void link_records()
    {
        first_edges.clear();
        const NqSUBDIVFACE *was = records.data();
        records.assign(faces.size(), NqSUBDIVFACE{});
        if (records.data() != was) records_out = false;
        for (size_t i = 0; i < faces.size(); i++) {
            FaceData &f = faces[i];
            NqSUBDIVFACE &r = records[i];
            r.vcount = (NqINT)f.indices.size();
            r.vertexindices = f.indices.empty() ? nullptr : f.indices.data();
            r.sharpness = f.sharpness.empty() ? nullptr : f.sharpness.data();
            r.rounding = f.rounding.empty() ? nullptr : f.rounding.data();
            r.materials = f.materials.list();
            r.face_id = f.face_id;
        }
    }

    size_t edge_count() const
    {
        size_t n = 0;
        for (const FaceData &f : faces) n += f.indices.size();
        return n;
    }

    // Each array the surface has keeps one entry per face, edge or point after the counts
    // changed (new entries 0).
    void fit_arrays()
    {
        auto fit = [](Bytes &b, size_t n) {
            if (!b.empty()) b.resize(n, 0);
        };
        fit(selected_faces, faces.size());
        fit(hidden, faces.size());
        fit(selected_edges, edge_count());
        fit(selected_points, points.size());
        fit(smooth, points.size());
        fit(point_sharpness, points.size());
    }

    // The face and the corner of edge number `edge`; false outside.
    bool edge_at(NqINT edge, size_t *face, size_t *corner) const
    {
        if (first_edges.size() != faces.size() + 1) {
            first_edges.assign(1, 0);
            for (const FaceData &f : faces) first_edges.push_back(first_edges.back() + f.indices.size());
        }
        if (edge < 0 || (size_t)edge >= first_edges.back()) return false;
        // The last face that starts at or before the edge (faces without corners start nowhere).
        const size_t f =
            (size_t)(std::upper_bound(first_edges.begin(), first_edges.end(), (size_t)edge) - first_edges.begin()) - 1;
        *face = f;
        *corner = (size_t)edge - first_edges[f];
        return true;
    }
};

struct SubdivData {
    Mesh *mesh;
};

const PointwiseMethods pointwise_methods = {NqSUBDIVM_SETPOINTWISEVALUE,     NqSUBDIVM_GETPOINTWISEVALUE,
                                            NqSUBDIVM_ADDPOINTWISEATTRIBUTE, NqSUBDIVM_REMOVEPOINTWISEATTRIBUTE,
                                            NqSUBDIVA_PointwiseID,           NqSUBDIVA_PointwiseChannel,
                                            NqSUBDIVA_PointwiseType,         NqSUBDIVA_PointwiseName};

NqCLASSREG subdiv_reg;

Mesh &mesh_of(NqCLASS *cl, NqOBJ *obj) { return *((SubdivData *)NqCL_IADDR(cl, obj))->mesh; }

// ---- the undo record: the whole mesh as words ----

// Writes the record's bytes straight into its words, growing them as needed; the words a record
// had before are written over, so that a record read again and again is not allocated anew.
struct Writer {
    std::vector<NqINT> *words;
    size_t size = 0; // bytes written
    void append(const void *p, size_t n)
    {
        if (!n) return;
        const size_t need = (size + n + sizeof(NqINT) - 1) / sizeof(NqINT);
        if (words->size() < need) words->resize(std::max(need, words->size() + words->size() / 2));
        memcpy((unsigned char *)words->data() + size, p, n);
        size += n;
    }
    template <typename T>
    void put(const T &v)
    {
        append(&v, sizeof v);
    }
    template <typename T>
    void put_all(const std::vector<T> &v)
    {
        put((uint64_t)v.size());
        append(v.data(), v.size() * sizeof(T));
    }
    // The words hold what was written, the last one filled up with zeros.
    void finish()
    {
        const size_t n = (size + sizeof(NqINT) - 1) / sizeof(NqINT);
        words->resize(n);
        if (size % sizeof(NqINT)) memset((unsigned char *)words->data() + size, 0, n * sizeof(NqINT) - size);
    }
};

struct Reader {
    const unsigned char *at, *end;
    template <typename T>
    bool get(T *v)
    {
        if ((size_t)(end - at) < sizeof *v) return false;
        memcpy(v, at, sizeof *v);
        at += sizeof *v;
        return true;
    }
    template <typename T>
    bool get_all(std::vector<T> *v)
    {
        uint64_t n = 0;
        if (!get(&n) || n > (uint64_t)(end - at) / sizeof(T)) return false;
        v->resize((size_t)n);
        if (n) memcpy(v->data(), at, (size_t)n * sizeof(T));
        at += (size_t)n * sizeof(T);
        return true;
    }
};

void write_record(Mesh &m)
{
    // The words the arrays need (the faces' materials are added as they come).
    size_t estimate = 16 * sizeof(uint64_t) + (m.points.size() + m.uvs.size()) * sizeof(NqVECTOR) +
                      m.pointwise.bytes().size() + m.edge_count() * sizeof(NqINT);
    for (const Bytes *b :
         {&m.selected_faces, &m.selected_edges, &m.selected_points, &m.hidden, &m.smooth, &m.point_sharpness})
        estimate += b->size();
    estimate += m.faces.size() * (4 * sizeof(uint64_t) + sizeof(NqINT));
    m.record.reserve((estimate + sizeof(NqINT) - 1) / sizeof(NqINT));
    m.record.resize(m.record.capacity()); // written over from the start
    Writer w{&m.record};
    w.put_all(m.points);
    w.put_all(m.uvs);
    w.put((uint64_t)m.faces.size());
    std::vector<unsigned char> materials;
    for (const FaceData &f : m.faces) {
        w.put_all(f.indices);
        w.put_all(f.sharpness);
        w.put_all(f.rounding);
        materials.clear();
        f.materials.write(&materials);
        w.append(materials.data(), materials.size());
        w.put(f.face_id);
    }
    for (const Bytes *b :
         {&m.selected_faces, &m.selected_edges, &m.selected_points, &m.hidden, &m.smooth, &m.point_sharpness})
        w.put_all(*b);
    w.put(m.resolution);
    w.put(m.next_face_id);
    w.put_all(m.pointwise.bytes());
    w.finish();
}

// The mesh a record holds; false for one that is cut short.
bool read_record(const NqINT *words, NqINT count, Mesh *into)
{
    if (!words || count <= 0) return false;
    Reader r{(const unsigned char *)words, (const unsigned char *)(words + count)};
    Mesh m;
    uint64_t nf = 0;
    if (!r.get_all(&m.points) || !r.get_all(&m.uvs) || !r.get(&nf) || nf > (uint64_t)count) return false;
    m.faces.resize((size_t)nf);
    for (FaceData &f : m.faces)
        if (!r.get_all(&f.indices) || !r.get_all(&f.sharpness) || !r.get_all(&f.rounding) ||
            !f.materials.read(&r.at, r.end) || !r.get(&f.face_id))
            return false;
    for (Bytes *b :
         {&m.selected_faces, &m.selected_edges, &m.selected_points, &m.hidden, &m.smooth, &m.point_sharpness})
        if (!r.get_all(b)) return false;
    std::vector<unsigned char> pointwise;
    if (!r.get(&m.resolution) || !r.get(&m.next_face_id) || !r.get_all(&pointwise)) return false;
    if (!m.pointwise.restore(pointwise.data(), pointwise.size())) return false;
    into->points.swap(m.points);
    into->uvs.swap(m.uvs);
    into->faces.swap(m.faces);
    into->selected_faces.swap(m.selected_faces);
    into->selected_edges.swap(m.selected_edges);
    into->selected_points.swap(m.selected_points);
    into->hidden.swap(m.hidden);
    into->smooth.swap(m.smooth);
    into->point_sharpness.swap(m.point_sharpness);
    into->resolution = m.resolution;
    into->next_face_id = m.next_face_id;
    into->pointwise = m.pointwise;
    into->link_records();
    return true;
}

// The old mesh is kept for undo before an edit (only inside an open bracket).
void journal(NqOBJ *obj) { NqHostJournalChange(obj, SDSA_Record); }

template <size_t N>
void announce(NqOBJ *obj, const NqINT (&tags)[N])
{
    NqTAG changed[N + 1];
    for (size_t i = 0; i < N; i++) changed[i] = {tags[i], NULL};
    changed[N] = {NqTAG_END, NULL};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
}
// Copies `count` faces; false (and a report) when one names a point outside `points`.
bool copy_faces(const NqSUBDIVFACE *given, size_t count, size_t points, std::vector<FaceData> *out)
{
    out->assign(count, FaceData{});
    for (size_t i = 0; i < count; i++) {
        const NqSUBDIVFACE &g = given[i];
        if (g.vcount < 0 || (g.vcount > 0 && !g.vertexindices))
            NqFAIL(false, "nqsubdiv: face %d has no vertex indices", (int)i);
        FaceData &f = (*out)[i];
        f.indices.assign(g.vertexindices, g.vertexindices + g.vcount);
        for (NqINT v : f.indices)
            if (v < 0 || (size_t)v >= points)
                NqFAIL(false, "nqsubdiv: face %d names point %d of %d", (int)i, (int)v, (int)points);
        if (g.sharpness) f.sharpness.assign(g.sharpness, g.sharpness + g.vcount);
        if (g.rounding) f.rounding.assign(g.rounding, g.rounding + g.vcount);
        // A face record's materials are a face-material list (this surface's own or another's).
        f.materials.assign((const NqLIST *)g.materials, (size_t)g.vcount);
        f.face_id = g.face_id;
    }
    return true;
}

// ---- the table ----
//
// The scalars are fields of the mesh. The arrays and their counts a SET or creation gives are
// taken by their rows (checked there) into what is given, and made apart and applied once the
// whole SET was read (the `changed` hook), so that a refused SET changes no array: faces that
// name points outside the count, or an undo record cut short.

// The byte arrays, one entry per face, edge or point.
enum ByteArray { SEL_FACES, SEL_EDGES, SEL_POINTS, HIDDEN, SMOOTH, BYTE_ARRAYS };

struct Given {
    NqOBJ *obj = nullptr; // NULL: the object being created, claimed by its first row
    Given *outer = nullptr;
    bool pcount = false, fcount = false, points = false, uvs = false, pointwise_uvs = false, faces = false;
    bool record = false, refused = false;
    NqINT np = 0, nf = 0, record_words = 0;
    const NqVECTOR *points_v = nullptr, *uvs_v = nullptr;
    const NqSUBDIVFACE *faces_v = nullptr;
    const NqINT *record_v = nullptr;
    bool has_bytes[BYTE_ARRAYS] = {};
    const NqUBYTE *bytes[BYTE_ARRAYS] = {};
};

// The SETs and creations under way on this thread, the innermost first.
thread_local Given *given_now = nullptr;

struct Giving {
    Given g;
    explicit Giving(NqOBJ *obj)
    {
        g.obj = obj;
        g.outer = given_now;
        given_now = &g;
    }
    ~Giving() { given_now = g.outer; }
    Giving(const Giving &) = delete;
    Giving &operator=(const Giving &) = delete;
};

Given *given_for(NqOBJ *obj)
{
    for (Given *g = given_now; g; g = g->outer) {
        if (g->obj == obj) return g;
        if (!g->obj) {
            g->obj = obj;
            return g;
        }
    }
    return nullptr;
}

void take_bytes(bool given, const NqUBYTE *from, size_t n, Bytes *into)
{
    if (!given) return;
    if (from)
        into->assign(from, from + n);
    else
        into->clear();
}

// The given arrays made apart, checked against each other and applied; false (reported) when
// refused, the mesh as it was.
bool apply_given(NqOBJ *obj, Mesh &m, const Given &g, bool creating)
{
    if (g.record) { // the undo record set back
        if (!read_record(g.record_v, g.record_words, &m)) NqFAIL(false, "nqsubdiv: an undo record that is cut short");
        if (!creating)
            announce(obj, {NqSUBDIVA_Points, NqSUBDIVA_Faces, NqSUBDIVA_SelectedFaces, NqSUBDIVA_SelectedEdges,
                           NqSUBDIVA_SelectedVertices, NqSUBDIVA_HiddenFaces});
        return true;
    }
    const size_t np = g.pcount ? (size_t)std::max<NqINT>(0, g.np) : m.points.size();
    const size_t nf = g.fcount ? (size_t)std::max<NqINT>(0, g.nf) : m.faces.size();
    // Only what is replaced is made apart; what is kept is resized in place once the SET is known
    // to be taken, so that a SET of a few tags does not copy the whole mesh.
    std::vector<NqVECTOR> fresh_points, fresh_uvs;
    std::vector<FaceData> fresh_faces;
    const bool new_points = g.points && g.points_v, new_uvs = g.uvs && g.uvs_v, new_faces = g.faces && g.faces_v;
    if (new_points) fresh_points.assign(g.points_v, g.points_v + np);
    if (new_uvs) fresh_uvs.assign(g.uvs_v, g.uvs_v + np);
    if (new_faces) {
        // The copies are checked against np as they are made.
        if (!copy_faces(g.faces_v, nf, np, &fresh_faces)) return false;
    } else {
        // The kept faces (the first nf; any after them are new and empty) must name kept points.
        const size_t kept = std::min(nf, m.faces.size());
        for (size_t i = 0; i < kept; i++)
            for (NqINT v : m.faces[i].indices)
                if ((size_t)v >= np)
                    NqFAIL(false, "nqsubdiv: %d points leave a face without its point %d", (int)np, (int)v);
    }
    const bool shape_changed = g.pcount || g.points || g.fcount || g.faces || g.uvs;
    if (!creating) journal(obj);
    if (new_points)
        m.points.swap(fresh_points);
    else
        m.points.resize(np, NqVECTOR{0, 0, 0});
    if (new_uvs)
        m.uvs.swap(fresh_uvs);
    else if (g.uvs)
        m.uvs.clear();
    else if (!m.uvs.empty())
        m.uvs.resize(np, NqVECTOR{0, 0, 0});
    if (new_faces)
        m.faces.swap(fresh_faces);
    else
        m.faces.resize(nf);
    m.fit_arrays();
    take_bytes(g.has_bytes[SEL_FACES], g.bytes[SEL_FACES], nf, &m.selected_faces);
    take_bytes(g.has_bytes[SEL_EDGES], g.bytes[SEL_EDGES], m.edge_count(), &m.selected_edges);
    take_bytes(g.has_bytes[SEL_POINTS], g.bytes[SEL_POINTS], np, &m.selected_points);
    if (g.has_bytes[SEL_POINTS] || g.has_bytes[SEL_FACES]) m.picked.clear();
    take_bytes(g.has_bytes[HIDDEN], g.bytes[HIDDEN], nf, &m.hidden);
    take_bytes(g.has_bytes[SMOOTH], g.bytes[SMOOTH], np, &m.smooth);
    m.pointwise.resize(m.points.size());
    m.link_records();
    if (shape_changed && !creating) announce(obj, {NqSUBDIVA_Points});
    return true;
}

bool any_given(const Given &g)
{
    if (g.pcount || g.fcount || g.points || g.uvs || g.faces || g.record) return true;
    return std::find(std::begin(g.has_bytes), std::end(g.has_bytes), true) != std::end(g.has_bytes);
}

void subdiv_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *, int why)
{
    if (why == NqACH_READ) return;
    Given *g = given_for(obj);
    if (!g || !any_given(*g)) return;
    g->refused = !apply_given(obj, mesh_of(cl, obj), *g, why == NqACH_CREATE);
}

template <typename T>
T *data_or_null(std::vector<T> &v)
{
    return v.empty() ? nullptr : v.data();
}

template <NqINT Mesh::*F>
int field_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = mesh_of(cl, obj).*F;
    return 1;
}
template <NqINT Mesh::*F>
int field_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    mesh_of(cl, obj).*F = *(const NqINT *)v;
    return 1;
}
template <NqINT Mesh::*F>
NqAttr field(const char *name, NqINT tag, NqTYPEID type)
{
    return NqAccess(name, tag, type, field_get<F>, field_set<F>);
}

int displacement_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = mesh_of(cl, obj).max_displacement;
    return 1;
}
int displacement_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    mesh_of(cl, obj).max_displacement = *(const NqFLOAT *)v;
    return 1;
}

int point_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)mesh_of(cl, obj).points.size();
    return 1;
}
int face_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)mesh_of(cl, obj).faces.size();
    return 1;
}
int edge_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)mesh_of(cl, obj).edge_count();
    return 1;
}
int point_count_set(NqCLASS *, NqOBJ *obj, void *v)
{
    Given *g = given_for(obj);
    if (!g) return 0;
    g->pcount = true;
    g->np = *(const NqINT *)v;
    return 1;
}
int face_count_set(NqCLASS *, NqOBJ *obj, void *v)
{
    Given *g = given_for(obj);
    if (!g) return 0;
    g->fcount = true;
    g->nf = *(const NqINT *)v;
    return 1;
}

int points_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqVECTOR **)v = data_or_null(mesh_of(cl, obj).points);
    return 1;
}
int points_set(NqCLASS *, NqOBJ *obj, void *v)
{
    Given *g = given_for(obj);
    if (!g) return 0;
    g->points = true;
    g->points_v = (const NqVECTOR *)((const NqATTRARRAY *)v)->values;
    return 1;
}

int uvs_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqVECTOR **)v = data_or_null(mesh_of(cl, obj).uvs);
    return 1;
}
// The coordinates under either tag; the point-wise ones where a SET gives both.
template <bool POINTWISE>
int uvs_set(NqCLASS *, NqOBJ *obj, void *v)
{
    Given *g = given_for(obj);
    if (!g) return 0;
    if (g->pointwise_uvs && !POINTWISE) return 1;
    g->uvs = true;
    g->pointwise_uvs = POINTWISE;
    g->uvs_v = (const NqVECTOR *)((const NqATTRARRAY *)v)->values;
    return 1;
}

int faces_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Mesh &m = mesh_of(cl, obj);
    m.records_out = !m.records.empty();
    *(NqSUBDIVFACE **)v = data_or_null(m.records);
    return 1;
}
int faces_set(NqCLASS *, NqOBJ *obj, void *v)
{
    Given *g = given_for(obj);
    if (!g) return 0;
    g->faces = true;
    g->faces_v = *(const NqSUBDIVFACE *const *)v;
    return 1;
}

Bytes &byte_array(Mesh &m, ByteArray which)
{
    switch (which) {
    case SEL_FACES: return m.selected_faces;
    case SEL_EDGES: return m.selected_edges;
    case SEL_POINTS: return m.selected_points;
    case HIDDEN: return m.hidden;
    default: return m.smooth;
    }
}
template <ByteArray B>
int bytes_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqUBYTE **)v = data_or_null(byte_array(mesh_of(cl, obj), B));
    return 1;
}
template <ByteArray B>
int bytes_set(NqCLASS *, NqOBJ *obj, void *v)
{
    Given *g = given_for(obj);
    if (!g) return 0;
    g->has_bytes[B] = true;
    g->bytes[B] = *(const NqUBYTE *const *)v;
    return 1;
}
// A byte per face, edge or point (NULL: the surface has none).
template <ByteArray B>
NqAttr bytes_row(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_BYTE, bytes_get<B>, bytes_set<B>).flagged(NqTNF_ARRAY);
}

// The undo record: written when it is asked for.
int record_words_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Mesh &m = mesh_of(cl, obj);
    write_record(m);
    *(NqINT *)v = (NqINT)m.record.size();
    return 1;
}
int record_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Mesh &m = mesh_of(cl, obj);
    write_record(m);
    *(NqINT **)v = data_or_null(m.record);
    return 1;
}
int record_set(NqCLASS *, NqOBJ *obj, void *v)
{
    Given *g = given_for(obj);
    if (!g) return 0;
    const NqATTRARRAY *given = (const NqATTRARRAY *)v;
    g->record = true;
    g->record_v = (const NqINT *)given->values;
    g->record_words = given->count;
    return 1;
}

PointwiseStore &pointwise_of(NqCLASS *cl, NqOBJ *obj) { return mesh_of(cl, obj).pointwise; }
using Pointwise = PointwiseRows<pointwise_of>;

int points_selection_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqUBYTE **)v = data_or_null(mesh_of(cl, obj).selected_points);
    return 1;
}

// A value the face module keeps (nqsdsface.cpp), checked by its row and handed to the module,
// which keeps and announces it; GET asks the module before the table.
template <NqINT TAG>
int face_kept_set(NqCLASS *, NqOBJ *obj, const NqTAG *given)
{
    NqTAG one[] = {*given, {NqTAG_END, NULL}};
    std::vector<NqTAG> rest;
    sds_face_attrs(obj, NqRM_SET, one, &rest);
    return 0; // taken here, nothing for the superclass
}

// The most points, faces and record words a surface takes.
constexpr NqINT kMaxCount = 1 << 24;
constexpr NqLONG kMaxSavedWords = 1 << 28;

const NqTAGNAME subdiv_attrs[] = {
    NqAccess("PointCount", NqSUBDIVA_PointCount, NqTID_INTEGER, point_count_get, point_count_set)
        .range(0, kMaxCount)
        .refused(),
    NqAccess("Points", NqSUBDIVA_Points, NqTID_VECTOR, points_get, points_set)
        .flagged(NqTNF_ARRAY)
        .counted(NqSUBDIVA_PointCount),
    NqAccess("FaceCount", NqSUBDIVA_FaceCount, NqTID_INTEGER, face_count_get, face_count_set)
        .range(0, kMaxCount)
        .refused(),
    NqAccess("Faces", NqSUBDIVA_Faces, NqTID_WORD, faces_get, faces_set).flagged(NqTNF_ARRAY),
    field<&Mesh::type>("Type", NqSUBDIVA_Type, NqTID_ENUM),
    field<&Mesh::resolution>("SelectResolution", NqSUBDIVA_SelectResolution, NqTID_INTEGER),
    bytes_row<SEL_FACES>("SelectedFaces", NqSUBDIVA_SelectedFaces),
    bytes_row<SEL_EDGES>("SelectedEdges", NqSUBDIVA_SelectedEdges),
    bytes_row<SEL_POINTS>("SelectedVertices", NqSUBDIVA_SelectedVertices),
    NqAccess("EdgeCount", NqSUBDIVA_EdgeCount, NqTID_INTEGER, edge_count_get, nullptr),
    NqAccess("UVCoords", NqSUBDIVA_UVCoords, NqTID_VECTOR, uvs_get, uvs_set<false>)
        .flagged(NqTNF_ARRAY)
        .counted(NqSUBDIVA_PointCount),
    field<&Mesh::quality>("Quality", NqSUBDIVA_Quality, NqTID_INTEGER),
    bytes_row<HIDDEN>("HiddenFaces", NqSUBDIVA_HiddenFaces),
    field<&Mesh::wrap_u>("WrapU", NqSUBDIVA_WrapU, NqTID_BOOLEAN),
    field<&Mesh::wrap_v>("WrapV", NqSUBDIVA_WrapV, NqTID_BOOLEAN),
    bytes_row<SMOOTH>("SmoothVertices", NqSUBDIVA_SmoothVertices),
    NqAccess("PointwiseUVCoords", NqSUBDIVA_PointwiseUVCoords, NqTID_VECTOR, uvs_get, uvs_set<true>)
        .flagged(NqTNF_ARRAY)
        .counted(NqSUBDIVA_PointCount),
    field<&Mesh::phong>("PhongShade", NqSUBDIVA_PhongShade, NqTID_BOOLEAN),
    field<&Mesh::next_face_id>("NextFaceId", NqSUBDIVA_NextFaceId, NqTID_INTEGER),
    field<&Mesh::material_rendering>("MaterialRendering", NqSUBDIVA_MaterialRendering, NqTID_ENUM),
    field<&Mesh::force_tessellation>("ForceTessellation", NqSUBDIVA_ForceTessellation, NqTID_BOOLEAN),
    field<&Mesh::interpolate_boundary>("InterpolateBoundary", NqSUBDIVA_InterpolateBoundary, NqTID_BOOLEAN),
    field<&Mesh::minimized_outlines>("MinimizedOutlines", NqSUBDIVA_MinimizedOutlines, NqTID_BOOLEAN),
    NqAccess("MaxDisplacement", NqSUBDIVA_MaxDisplacement, NqTID_FLOAT, displacement_get, displacement_set),
    NqAccess("PointwiseDataSize", NqSUBDIVA_PointwiseDataSize, NqTID_INTEGER, Pointwise::size_get, nullptr)
        .range(0, kMaxSavedWords)
        .refused(),
    NqAccess("PointwiseData", NqSUBDIVA_PointwiseData, NqTID_INTEGER, Pointwise::get, Pointwise::set)
        .flagged(NqTNF_ARRAY)
        .counted(NqSUBDIVA_PointwiseDataSize),
    // The UV spaces and face materials, kept beside the mesh by nqsdsface.cpp, which takes them
    // before the table but for a SET of the wrap boundaries: two values read and written as the
    // first two of a vector, checked by their rows.
    NqListed("CurrentUVName", NqSUBDIVA_CurrentUVName, NqTID_STRING),
    NqFollowed("UVWrapMin", NqSUBDIVA_UVWrapMin, NqTID_VECTOR, face_kept_set<NqSUBDIVA_UVWrapMin>),
    NqFollowed("UVWrapMax", NqSUBDIVA_UVWrapMax, NqTID_VECTOR, face_kept_set<NqSUBDIVA_UVWrapMax>),
    NqListed("CurrentFaceMaterialName", NqSUBDIVA_CurrentFaceMaterialName, NqTID_STRING),
    NqListed("ChannelList", NqSUBDIVA_ChannelList, NqTID_WORD).flagged(NqTNF_ARRAY),
    NqListed("SelectedFaceVertices", NqSUBDIVA_SelectedFaceVertices, NqTID_BYTE).flagged(NqTNF_ARRAY),
    NqListed("SelectFaceVertices", NqSUBDIVA_SelectFaceVertices, NqTID_BOOLEAN),
    NqListed("VertexUVsInFaceMode", NqSUBDIVA_VertexUVsInFaceMode, NqTID_BOOLEAN),
    NqAccess("RecordWords", SDSA_RecordWords, NqTID_INTEGER, record_words_get, nullptr)
        .range(0, kMaxSavedWords)
        .refused(),
    NqAccess("HostRecord", SDSA_Record, NqTID_INTEGER, record_get, record_set)
        .flagged(NqTNF_ARRAY)
        .counted(SDSA_RecordWords),
    NqAccess("PrimPointCount", NqPRIMA_PointCount, NqTID_INTEGER, point_count_get, nullptr).hidden(),
    NqAccess("PointsSelection", NqPRIMA_PointsSelection, NqTID_BYTE, points_selection_get, nullptr)
        .flagged(NqTNF_ARRAY)
        .hidden(),
    NqTAGNAME{},
};

void subdiv_init(NqCLASS *cl, NqOBJ *obj) { ((SubdivData *)NqCL_IADDR(cl, obj))->mesh = new Mesh; }

const NqATTRCLASS subdiv_class = {subdiv_attrs, nullptr, "Subdivision surface", subdiv_init, subdiv_changed, nullptr};

// ---- selections ----

enum Kind { POINT_KIND = NqSUBDIVRES_POINT, EDGE_KIND = NqSUBDIVRES_EDGE, FACE_KIND = NqSUBDIVRES_FACE };

Bytes &selection_of(Mesh &m, int kind, size_t *count)
{
    switch (kind) {
    case EDGE_KIND: *count = m.edge_count(); return m.selected_edges;
    case FACE_KIND: *count = m.faces.size(); return m.selected_faces;
    default: *count = m.points.size(); return m.selected_points;
    }
}

// The points of the selected faces are selected; those of no selected face are not.
void points_follow_faces(Mesh &m)
{
    m.selected_points.assign(m.points.size(), 0);
    for (size_t f = 0; f < m.faces.size() && f < m.selected_faces.size(); f++)
        if (m.selected_faces[f])
            for (NqINT v : m.faces[f].indices) m.selected_points[(size_t)v] = 1;
}

// SELECTHANDLE / UNSELECTHANDLE (p1 the index, p3 the kind): nonzero when the index names one.
void *select_handle(NqOBJ *obj, Mesh &m, NqINT index, int kind, bool on)
{
    size_t count = 0;
    Bytes &sel = selection_of(m, kind, &count);
    if (index < 0 || (size_t)index >= count) return NULL;
    if (sel.empty()) sel.assign(count, 0);
    if (kind == POINT_KIND && on && !sel[(size_t)index]) m.picked.push_back(index);
    if (kind == POINT_KIND && !on) { // most often one of the last picked
        auto it = std::find(m.picked.rbegin(), m.picked.rend(), index);
        if (it != m.picked.rend()) m.picked.erase(std::next(it).base());
    }
    sel[(size_t)index] = on ? 1 : 0;
    if (kind == FACE_KIND) {
        points_follow_faces(m);
        m.picked.clear();
    }
    announce(obj, {kind == FACE_KIND   ? NqSUBDIVA_SelectedFaces
                   : kind == EDGE_KIND ? NqSUBDIVA_SelectedEdges
                                       : NqSUBDIVA_SelectedVertices,
                   NqSUBDIVA_SelectedVertices});
    return (void *)1;
}

void unselect_all(NqOBJ *obj, Mesh &m)
{
    for (Bytes *b : {&m.selected_faces, &m.selected_edges, &m.selected_points}) std::fill(b->begin(), b->end(), 0);
    m.picked.clear();
    announce(obj, {NqSUBDIVA_SelectedFaces, NqSUBDIVA_SelectedEdges, NqSUBDIVA_SelectedVertices});
}

bool selected(const Bytes &b, size_t i) { return i < b.size() && b[i]; }

// The edges (edge numbers) the current selection names: the selected edges in edge mode, every
// side of each selected face in face mode, none in point mode.
std::vector<size_t> selected_edge_numbers(const Mesh &m)
{
    std::vector<size_t> out;
    size_t k = 0;
    for (size_t f = 0; f < m.faces.size(); f++) {
        const size_t n = m.faces[f].indices.size();
        for (size_t c = 0; c < n; c++, k++)
            if ((m.resolution == EDGE_KIND && selected(m.selected_edges, k)) ||
                (m.resolution == FACE_KIND && selected(m.selected_faces, f)))
                out.push_back(k);
    }
    return out;
}

// Whether face f is touched by the selection of the current resolution.
bool face_in_selection(const Mesh &m, size_t f, size_t first_edge)
{
    const FaceData &face = m.faces[f];
    switch (m.resolution) {
    case FACE_KIND: return selected(m.selected_faces, f);
    case EDGE_KIND:
        for (size_t c = 0; c < face.indices.size(); c++)
            if (selected(m.selected_edges, first_edge + c)) return true;
        return false;
    default:
        for (NqINT v : face.indices)
            if (selected(m.selected_points, (size_t)v)) return true;
        return false;
    }
}

// ---- edits ----

void hide_selected_faces(Mesh &m)
{
    if (m.hidden.empty()) m.hidden.assign(m.faces.size(), 0);
    size_t k = 0;
    bool any = false;
    for (size_t f = 0; f < m.faces.size(); k += m.faces[f].indices.size(), f++)
        if (face_in_selection(m, f, k)) m.hidden[f] = 1;
    for (NqUBYTE h : m.hidden) any = any || h;
    if (!any) m.hidden.clear(); // NULL while no face is hidden
}

// Reverses the corner order of face f; the side that ran from corner c to c + 1 runs backwards
// between the same two points, which are now corners n - 2 - c and n - 1 - c.
void flip_face(Mesh &m, size_t f, size_t first_edge)
{
    FaceData &face = m.faces[f];
    const size_t n = face.indices.size();
    if (n < 2) return;
    std::reverse(face.indices.begin(), face.indices.end());
    auto flip_sides = [n](auto &per_side) {
        if (per_side.size() != n) return;
        auto old = per_side;
        for (size_t j = 0; j < n; j++) per_side[j] = old[(2 * n - 2 - j) % n];
    };
    flip_sides(face.sharpness);
    flip_sides(face.rounding);
    std::vector<size_t> reversed(n);
    for (size_t j = 0; j < n; j++) reversed[j] = n - 1 - j;
    face.materials.pick_corners(reversed);
    if (m.selected_edges.size() >= first_edge + n) {
        Bytes sides(m.selected_edges.begin() + (long)first_edge, m.selected_edges.begin() + (long)(first_edge + n));
        flip_sides(sides);
        std::copy(sides.begin(), sides.end(), m.selected_edges.begin() + (long)first_edge);
    }
}

void flip_selected_faces(Mesh &m)
{
    size_t k = 0;
    for (size_t f = 0; f < m.faces.size(); k += m.faces[f].indices.size(), f++)
        if (face_in_selection(m, f, k)) flip_face(m, f, k);
}

void set_edge_sharpness(Mesh &m, NqINT value)
{
    for (size_t e : selected_edge_numbers(m)) {
        size_t f = 0, c = 0;
        m.edge_at((NqINT)e, &f, &c);
        FaceData &face = m.faces[f];
        if (face.sharpness.empty()) face.sharpness.assign(face.indices.size(), 0);
        face.sharpness[c] = (NqFLOAT)value;
    }
}

// The rounding of the selected free edges; an edge of another sharpness keeps none of its own.
void set_edge_rounding(Mesh &m, const NqFLOAT *value)
{
    if (!value) return;
    for (size_t e : selected_edge_numbers(m)) {
        size_t f = 0, c = 0;
        m.edge_at((NqINT)e, &f, &c);
        FaceData &face = m.faces[f];
        if (c >= face.sharpness.size() || face.sharpness[c] != NqSDSEDGESHARPNESS_FREE) continue;
        if (face.rounding.empty()) face.rounding.assign(face.indices.size(), 0);
        face.rounding[c] = *value;
    }
}

void set_point_bytes(Mesh &m, Bytes *per_point, NqUBYTE value)
{
    if (per_point->empty()) per_point->assign(m.points.size(), 0);
    for (size_t i = 0; i < m.points.size(); i++)
        if (selected(m.selected_points, i)) (*per_point)[i] = value;
}

// Fans each face of more than three corners (all, or the selected ones) into triangles; the
// outer sides keep their sharpness and rounding, the new inner ones are rounded.
void faces_to_triangles(Mesh &m, bool all)
{
    std::vector<FaceData> out;
    Bytes out_selected, out_hidden; // each new face takes its old face's entries
    for (size_t f = 0; f < m.faces.size(); f++) {
        const FaceData &face = m.faces[f];
        const size_t n = face.indices.size();
        const NqUBYTE was_selected = selected(m.selected_faces, f) ? 1 : 0;
        const NqUBYTE was_hidden = selected(m.hidden, f) ? 1 : 0;
        if (n <= 3 || (!all && !was_selected)) {
            out.push_back(face);
            out_selected.push_back(was_selected);
            out_hidden.push_back(was_hidden);
            continue;
        }
        for (size_t t = 1; t + 1 < n; t++) {
            FaceData tri;
            tri.indices = {face.indices[0], face.indices[t], face.indices[t + 1]};
            auto sides = [&](const std::vector<NqFLOAT> &per_side, std::vector<NqFLOAT> *into) {
                if (per_side.size() != n) return;
                *into = {t == 1 ? per_side[0] : 0, per_side[t], t + 2 == n ? per_side[n - 1] : 0};
            };
            sides(face.sharpness, &tri.sharpness);
            sides(face.rounding, &tri.rounding);
            tri.materials = face.materials;
            tri.materials.pick_corners({0, t, t + 1});
            tri.face_id = face.face_id;
            out.push_back(tri);
            out_selected.push_back(was_selected);
            out_hidden.push_back(was_hidden);
        }
    }
    const bool had_face_selection = !m.selected_faces.empty();
    const bool had_hidden = !m.hidden.empty();
    m.faces.swap(out);
    m.selected_faces = had_face_selection ? out_selected : Bytes{};
    m.hidden = had_hidden ? out_hidden : Bytes{};
    if (!m.selected_edges.empty()) m.selected_edges.assign(m.edge_count(), 0);
    m.link_records();
}

// The selected points in the order they were picked, each once; a selection set as a whole
// counts in point order. The list of picks keeps only those.
std::vector<NqINT> picked_points(Mesh &m)
{
    std::vector<NqINT> out;
    for (NqINT v : m.picked)
        if (v >= 0 && selected(m.selected_points, (size_t)v) && std::find(out.begin(), out.end(), v) == out.end())
            out.push_back(v);
    m.picked = out;
    if (!out.empty()) return out;
    for (size_t i = 0; i < m.points.size(); i++)
        if (selected(m.selected_points, i)) out.push_back((NqINT)i);
    return out;
}

// A new face on `corners` at the end of the faces: the arrays of each face and edge grow by its
// entries, and the records are made again only when the faces' array moved.
void add_face(Mesh &m, const std::vector<NqINT> &corners)
{
    const size_t room = m.faces.capacity();
    FaceData face;
    face.indices = corners;
    m.faces.push_back(std::move(face));
    if (!m.selected_faces.empty()) m.selected_faces.push_back(0);
    if (!m.hidden.empty()) m.hidden.push_back(0);
    if (!m.selected_edges.empty()) m.selected_edges.resize(m.selected_edges.size() + corners.size(), 0);
    m.first_edges.clear();
    if (m.faces.capacity() != room || m.records.size() + 1 != m.faces.size()) {
        m.faces.back().face_id = 0;
        for (size_t i = 0; i + 1 < m.faces.size() && i < m.records.size(); i++)
            m.faces[i].face_id = m.records[i].face_id;
        m.link_records();
        return;
    }
    FaceData &f = m.faces.back();
    m.records.push_back(
        NqSUBDIVFACE{(NqINT)f.indices.size(), f.indices.data(), nullptr, nullptr, f.materials.list(), f.face_id});
}

// The points merged as `into` tells (for each point the point it goes into, one that stays, or
// itself; the points that stay already at their groups' middles), and the faces that named a
// merged point name the one it went into. A face loses a corner that repeats the one before it
// (and that corner's side); a face left with fewer than three corners goes.
void merge_into(Mesh &m, const std::vector<NqINT> &into)
{
    // The new number of each old point, and the old point of each new one.
    std::vector<long> source;
    std::vector<NqINT> renumber(m.points.size(), -1);
    for (size_t i = 0; i < m.points.size(); i++) {
        if ((size_t)into[i] != i) continue;
        renumber[i] = (NqINT)source.size();
        source.push_back((long)i);
    }
    for (size_t i = 0; i < m.points.size(); i++)
        if (renumber[i] < 0) renumber[i] = renumber[(size_t)into[i]];
    auto compact = [&](auto &per_point) {
        if (per_point.empty()) return;
        auto old = per_point;
        per_point.resize(source.size());
        for (size_t i = 0; i < source.size(); i++) per_point[i] = old[(size_t)source[i]];
    };
    compact(m.points);
    compact(m.uvs);
    compact(m.selected_points);
    compact(m.smooth);
    compact(m.point_sharpness);
    m.pointwise.remap(source);
    std::vector<FaceData> faces;
    Bytes kept_selected, kept_hidden;
    for (size_t f = 0; f < m.faces.size(); f++) {
        FaceData &face = m.faces[f];
        const size_t n = face.indices.size();
        std::vector<size_t> corners; // the corners that stay
        for (size_t c = 0; c < n; c++) {
            const NqINT v = renumber[(size_t)face.indices[c]];
            if (!corners.empty() && renumber[(size_t)face.indices[corners.back()]] == v) continue;
            corners.push_back(c);
        }
        while (corners.size() > 1 &&
               renumber[(size_t)face.indices[corners.back()]] == renumber[(size_t)face.indices[corners.front()]])
            corners.pop_back();
        if (corners.size() < 3) continue;
        FaceData out;
        for (size_t c : corners) out.indices.push_back(renumber[(size_t)face.indices[c]]);
        for (auto pick :
             {std::make_pair(&face.sharpness, &out.sharpness), std::make_pair(&face.rounding, &out.rounding)})
            if (pick.first->size() == n)
                for (size_t c : corners) pick.second->push_back((*pick.first)[c]);
        out.materials = face.materials;
        out.materials.pick_corners(corners);
        out.face_id = face.face_id;
        faces.push_back(std::move(out));
        kept_selected.push_back(selected(m.selected_faces, f) ? 1 : 0);
        kept_hidden.push_back(selected(m.hidden, f) ? 1 : 0);
    }
    m.faces.swap(faces);
    if (!m.selected_faces.empty()) m.selected_faces = kept_selected;
    if (!m.hidden.empty()) m.hidden = kept_hidden;
    if (!m.selected_edges.empty()) m.selected_edges.assign(m.edge_count(), 0);
    m.picked.clear();
}

// The selected points become one, at their middle: the first of them stays, the others go.
void merge_vertices(Mesh &m, const std::vector<NqINT> &chosen)
{
    const NqINT keep = *std::min_element(chosen.begin(), chosen.end());
    NqVECTOR middle = {0, 0, 0};
    for (NqINT v : chosen) VFAdd(&middle, &m.points[(size_t)v]);
    VFDiv(&middle, (NqFLOAT)chosen.size());
    m.points[(size_t)keep] = middle;
    std::vector<NqINT> into(m.points.size());
    for (size_t i = 0; i < into.size(); i++) into[i] = selected(m.selected_points, i) ? keep : (NqINT)i;
    merge_into(m, into);
}

// The groups of MERGEVERTEXGROUPS checked whole before anything changes: false (reported) for
// a count or an entry outside its rules.
bool vertex_groups(const Mesh &m, void *p1, void *p3, std::vector<NqINT> *into)
{
    const size_t n = m.points.size();
    if (!p3 || NqWordToInt(p1) != (intptr_t)n)
        NqFAIL(false, "nqsubdiv: merging groups needs one entry for each of the %zu points", n);
    const NqINT *given = (const NqINT *)p3;
    into->assign(given, given + n);
    for (size_t i = 0; i < n; i++) {
        const NqINT to = (*into)[i];
        if (to < 0 || (size_t)to > i || (*into)[(size_t)to] != to)
            NqFAIL(false, "nqsubdiv: point %zu cannot merge into point %d", i, (int)to);
    }
    return true;
}

void merge_vertex_groups(Mesh &m, const std::vector<NqINT> &into)
{
    std::vector<NqVECTOR> sums(m.points.size(), NqVECTOR{0, 0, 0});
    std::vector<NqINT> counts(m.points.size(), 0);
    for (size_t i = 0; i < into.size(); i++) {
        VFAdd(&sums[(size_t)into[i]], &m.points[i]);
        counts[(size_t)into[i]]++;
    }
    for (size_t i = 0; i < into.size(); i++)
        if (counts[i] > 1) {
            VFDiv(&sums[i], (NqFLOAT)counts[i]);
            m.points[i] = sums[i];
        }
    merge_into(m, into);
}

bool is_edit_method(int method)
{
    switch (method) {
    case NqSUBDIVM_ADDFACE:
    case NqSUBDIVM_MERGEVERTICES:
    case NqSUBDIVM_MERGEVERTEXGROUPS:
    case NqSUBDIVM_SUBDIVIDE:
    case NqSUBDIVM_SPLITEDGE:
    case NqSUBDIVM_DIVIDEFACE:
    case NqSUBDIVM_MERGEFACES:
    case NqSUBDIVM_SEPARATEFACES:
    case NqSUBDIVM_MELT:
    case NqSUBDIVM_HIDESELECTEDFACES:
    case NqSUBDIVM_SHOWALLFACES:
    case NqSUBDIVM_CONNECTEDGES:
    case NqSUBDIVM_DUPLICATEANDCONNECT:
    case NqSUBDIVM_FLIPSELECTEDFACES:
    case NqSUBDIVM_MERGEEDGES:
    case NqSUBDIVM_DESTROYFACE:
    case NqSUBDIVM_MAKETUNNEL:
    case NqSUBDIVM_SUBDIVIDELOCALLY:
    case NqSUBDIVM_SELECTINVALIDFACES:
    case NqSUBDIVM_SMOOTHENVERTEXNORMALS:
    case NqSUBDIVM_FLATTENVERTEXNORMALS:
    case NqSUBDIVM_TRIANGLESTOQUADS:
    case NqSUBDIVM_INVERT:
    case NqSUBDIVM_SETSELECTEDEDGESHARPNESS:
    case NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS:
    case NqSUBDIVM_SETSELECTEDEDGEROUNDING:
    case NqSUBDIVM_JOINFACES:
    case NqSUBDIVM_FILLHOLES:
    case NqSUBDIVM_UNWRAPUV:
    case NqSUBDIVM_DEFAULTUV:
    case NqSUBDIVM_DELETEORPHANVERTICES:
    case NqSUBDIVM_UNWRAPGEOMETRY:
    case NqSUBDIVM_DUPLICATEANDMIRROR:
    case NqSUBDIVM_WELD:
    case NqSUBDIVM_FLATTEN:
    case NqSUBDIVM_AUTOCREASES:
    case NqSUBDIVM_SYMMETRY:
    case NqSUBDIVM_FACESTOTRIANGLES:
    case NqSUBDIVM_SELECTEDFACESTOQUADS: return true;
    default: return false;
    }
}

// An edit method: the old mesh journalled, the edit done where the host computes it, the call
// logged, and the dependents told with the method as the change id.
void *edit(NqOBJ *obj, Mesh &m, int method, void *p1, void *p2, void *p3)
{
    const intptr_t second = NqWordToInt(p2);
    // The sharpness comes as the second parameter from the tool bar's PERFORMONSELECTEDA2 and as
    // the first (PMsg) from the property gadget's PERFORMONSELECTED; the other one is then 0.
    const intptr_t given = second ? second : NqWordToInt(p1);
    // Only the sharpness values there are: an edge's up to free, a point's up to sharp.
    if (method == NqSUBDIVM_SETSELECTEDEDGESHARPNESS || method == NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS) {
        const NqINT most =
            method == NqSUBDIVM_SETSELECTEDEDGESHARPNESS ? NqSDSEDGESHARPNESS_FREE : NqSDSVERTEXSHARPNESS_SHARP;
        if (given < INT32_MIN || given > INT32_MAX ||
            !NqCountOk("nqsubdiv", method == NqSUBDIVM_SETSELECTEDEDGESHARPNESS ? "edge sharpness" : "vertex sharpness",
                       (NqINT)given, 0, most))
            return NULL;
    }
    const NqINT sharpness = (NqINT)given;
    // A face needs three corners; a merge two points.
    std::vector<NqINT> chosen;
    if (method == NqSUBDIVM_ADDFACE || method == NqSUBDIVM_MERGEVERTICES) {
        chosen = picked_points(m);
        const size_t least = method == NqSUBDIVM_ADDFACE ? 3 : 2;
        if (chosen.size() < least)
            NqFAIL(NULL, "nqsubdiv: %s needs %zu selected points, %zu are selected",
                   method == NqSUBDIVM_ADDFACE ? "a new face" : "merging", least, chosen.size());
    }
    std::vector<NqINT> into;
    if (method == NqSUBDIVM_MERGEVERTEXGROUPS && !vertex_groups(m, p1, p3, &into)) return NULL;
    journal(obj);
    bool linked = false; // the records were made by the edit
    switch (method) {
    case NqSUBDIVM_ADDFACE:
        add_face(m, chosen);
        linked = true;
        break;
    case NqSUBDIVM_MERGEVERTICES: merge_vertices(m, chosen); break;
    case NqSUBDIVM_MERGEVERTEXGROUPS: merge_vertex_groups(m, into); break;
    case NqSUBDIVM_HIDESELECTEDFACES: hide_selected_faces(m); break;
    case NqSUBDIVM_SHOWALLFACES: m.hidden.clear(); break;
    case NqSUBDIVM_FLIPSELECTEDFACES: flip_selected_faces(m); break;
    case NqSUBDIVM_SETSELECTEDEDGESHARPNESS: set_edge_sharpness(m, sharpness); break;
    case NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS: set_point_bytes(m, &m.point_sharpness, (NqUBYTE)sharpness); break;
    case NqSUBDIVM_SETSELECTEDEDGEROUNDING: set_edge_rounding(m, (const NqFLOAT *)p1); break;
    case NqSUBDIVM_SMOOTHENVERTEXNORMALS: set_point_bytes(m, &m.smooth, 1); break;
    case NqSUBDIVM_FLATTENVERTEXNORMALS: set_point_bytes(m, &m.smooth, 0); break;
    case NqSUBDIVM_FACESTOTRIANGLES: faces_to_triangles(m, NqWordToInt(p3) != 0); break;
    default: break; // the topology operations the host does not compute
    }
    if (!linked) m.link_records();
    m.calls.push_back(NqHOSTSUBDIVCALL{method, (intptr_t)p1, (intptr_t)p2, (intptr_t)p3});
    announce(obj, {(NqINT)method});
    return obj;
}

void *edge_value(Mesh &m, void *p1, void *p3, bool rounding)
{
    size_t f = 0, c = 0;
    if (!p3 || !m.edge_at((NqINT)NqWordToInt(p1), &f, &c)) return NULL;
    const std::vector<NqFLOAT> &per_side = rounding ? m.faces[f].rounding : m.faces[f].sharpness;
    const NqFLOAT v = c < per_side.size() ? per_side[c] : 0;
    if (rounding)
        *(NqFLOAT *)p3 = v;
    else
        *(NqINT *)p3 = (NqINT)v;
    return (void *)1;
}

void *point_sharpness(Mesh &m, void *p1, void *p3)
{
    const NqINT i = (NqINT)NqWordToInt(p1);
    if (!p3 || i < 0 || (size_t)i >= m.points.size()) return NULL;
    *(NqINT *)p3 = selected(m.point_sharpness, (size_t)i) ? m.point_sharpness[(size_t)i] : 0;
    return (void *)1;
}

// The point-wise methods; a change is journalled (inside an open bracket) and announced.
void *pointwise(NqOBJ *obj, Mesh &m, int method, void *p1, void *p2, void *p3)
{
    const bool changes = method != NqSUBDIVM_GETPOINTWISEVALUE && method != NqPRIMM_GETPOINTWISEVALUES;
    if (changes) NqHostJournalChange(obj, NqSUBDIVA_PointwiseData);
    void *answer = NULL;
    pointwise_method(m.pointwise, pointwise_methods, m.points.size(), method, p1, p2, p3, &answer);
    if (answer && changes) announce(obj, {(NqINT)method, NqSUBDIVA_PointwiseData});
    return answer;
}

void *max_corners(const Mesh &m)
{
    size_t most = 0;
    for (const FaceData &f : m.faces) most = std::max(most, f.indices.size());
    return NqIntToWord((intptr_t)most);
}

// The vertex normals of the control mesh: per point the sum of its faces' area vectors (Newell's
// normal of each face, as long as twice its area), normalised; (0, 0, 0) for a point of no face.
void *vertex_normals(const Mesh &m, NqVECTOR *out)
{
    if (!out || m.points.empty()) return NULL;
    const size_t n = m.points.size();
    for (size_t i = 0; i < n; i++) out[i] = NqVECTOR{0, 0, 0};
    for (const FaceData &f : m.faces) {
        NqVECTOR a{0, 0, 0};
        const size_t k = f.indices.size();
        for (size_t c = 0; c < k; c++) {
            const NqINT i = f.indices[c], j = f.indices[(c + 1) % k];
            if (i < 0 || j < 0 || (size_t)i >= n || (size_t)j >= n) continue;
            const NqVECTOR &p = m.points[(size_t)i], &q = m.points[(size_t)j];
            a.r += (p.s - q.s) * (p.t + q.t);
            a.s += (p.t - q.t) * (p.r + q.r);
            a.t += (p.r - q.r) * (p.s + q.s);
        }
        for (NqINT i : f.indices)
            if (i >= 0 && (size_t)i < n) {
                out[i].r += a.r;
                out[i].s += a.s;
                out[i].t += a.t;
            }
    }
    for (size_t i = 0; i < n; i++) {
        const double len = sqrt(out[i].r * out[i].r + out[i].s * out[i].s + out[i].t * out[i].t);
        if (len > 0) out[i] = NqVECTOR{out[i].r / len, out[i].s / len, out[i].t / len};
    }
    return NqIntToWord(1);
}

// The surface as triangles: its points, each face fanned from its first corner (corners named
// outside the points are left out), the point normals of CALCULATEVERTEXNORMALS at every corner
// and the per-point texture coordinates when the surface has them. NULL without points.
void *smooth_to_triangles(Mesh &m, NqSDSTESSELLATION *out)
{
    if (!out || m.points.empty()) return NULL;
    const size_t n = m.points.size();
    Mesh::Triangles &t = m.triangles;
    t.normals.assign(n, NqVECTOR{0, 0, 0});
    vertex_normals(m, t.normals.data());
    t.uv.clear();
    if (m.uvs.size() == n)
        for (const NqVECTOR &uv : m.uvs) {
            t.uv.push_back(uv.r);
            t.uv.push_back(uv.s);
        }
    t.faces.clear();
    for (const FaceData &f : m.faces) {
        const std::vector<NqINT> &c = f.indices;
        for (size_t k = 1; k + 1 < c.size(); k++) {
            const NqINT v[3] = {c[0], c[k], c[k + 1]};
            if (v[0] < 0 || v[1] < 0 || v[2] < 0 || (size_t)v[0] >= n || (size_t)v[1] >= n || (size_t)v[2] >= n)
                continue;
            NqTRISETFACE tri;
            for (int i = 0; i < 3; i++) {
                tri.vertexind[i] = v[i];
                tri.normal[i] = t.normals[(size_t)v[i]];
            }
            t.faces.push_back(tri);
        }
    }
    out->pcount = (NqINT)n;
    out->points = m.points.data();
    out->uvpoints = t.uv.empty() ? NULL : t.uv.data();
    out->facecount = (NqINT)t.faces.size();
    out->faces = t.faces.empty() ? NULL : t.faces.data();
    out->vertexnormals = t.normals.data();
    return out;
}

// The face records GET hands out are the surface's own: an id written into one in place (the
// face-id edit of the property gadget) is kept as the face's id.
void absorb_face_ids(Mesh &m)
{
    if (!m.records_out || m.records.size() != m.faces.size()) return;
    for (size_t i = 0; i < m.faces.size(); i++) m.faces[i].face_id = m.records[i].face_id;
}

bool uv_method(NqOBJ *obj, Mesh &m, int method, void *p1, void *p2, void *p3, void **answer);
bool is_uv_tag(NqINT tag);

// ---- the scene-file record: the settings, then the whole mesh as the undo record has it ----

// The class states version 15, the version from which its surfaces shade with Phong (plug-ins
// offer the setting from it on). Records of versions 1 to 15 have the fields below; version 0
// had none.
constexpr int kSubdivVersion = 15;

// The settings a record keeps besides the mesh, in their order there.
std::vector<NqINT *> settings_of(Mesh &m)
{
    return {&m.type,
            &m.wrap_u,
            &m.wrap_v,
            &m.phong,
            &m.material_rendering,
            &m.quality,
            &m.force_tessellation,
            &m.interpolate_boundary,
            &m.minimized_outlines};
}

void *subdiv_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqsubdiv: NqRM_WRITE without a file object");
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    Mesh &m = mesh_of(cl, obj);
    auto put = [file](intptr_t v) { return NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(v)) != NULL; };
    for (NqINT *v : settings_of(m))
        if (!put(*v)) return NULL;
    if (!NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &m.max_displacement)) return NULL;
    write_record(m);
    if (!put((intptr_t)m.record.size())) return NULL;
    for (NqINT w : m.record)
        if (!put(w)) return NULL;
    return NqIntToWord(1);
}

void *subdiv_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nullptr;
    const int version = read_start(cl, obj, p1, p2, tags, NqCLID_SUBDIVISION, kSubdivVersion, "nqsubdiv", &file);
    if (version < 0) return NULL;
    if (version == 0) return NqIntToWord(1); // written before the surface kept its mesh
    Mesh &m = mesh_of(cl, obj);
    std::vector<NqLONG> settings(settings_of(m).size());
    NqFLOAT displacement = 0;
    NqLONG words = 0;
    for (NqLONG &v : settings)
        if (!NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &v)) return NULL;
    if (!NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &displacement) ||
        !NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &words))
        return NULL;
    if (words <= 0 || words > kMaxSavedWords) NqFAIL(NULL, "nqsubdiv: a record of %ld words is corrupt", (long)words);
    std::vector<NqINT> record((size_t)words);
    for (NqINT &w : record) {
        NqLONG v = 0;
        if (!NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &v)) return NULL;
        w = (NqINT)v;
    }
    if (!read_record(record.data(), (NqINT)words, &m)) NqFAIL(NULL, "nqsubdiv: a record whose mesh is cut short");
    std::vector<NqINT *> fields = settings_of(m);
    for (size_t i = 0; i < fields.size(); i++) *fields[i] = (NqINT)settings[i];
    m.max_displacement = displacement;
    return NqIntToWord(1);
}

std::vector<NqLIST *> material_lists(const Mesh &m)
{
    std::vector<NqLIST *> lists(m.faces.size());
    for (size_t f = 0; f < m.faces.size(); f++) lists[f] = m.faces[f].materials.list();
    return lists;
}

// CREATE through the table: a surface whose mesh was refused is not made.
void *subdiv_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    Giving giving(nullptr);
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &subdiv_class);
    if (!o) return NULL;
    if (giving.g.refused) {
        NqObjectDelete(o); // nothing half made is handed out
        return NULL;
    }
    sds_face_created(o, tags);
    return o;
}

// The methods of the table an object answers before its mesh is made as after.
bool described_only(int method)
{
    switch (method) {
    case NqRM_CREATE:
    case NqRM_SET:
    case NqRM_GET:
    case NqRM_COPY:
    case NqRM_DELETE:
    case NqRM_WRITE:
    case NqRM_READ:
    case NqRM_SETCLATTR:
    case NqRM_GETCLATTR: return false;
    default: return true;
    }
}

// A transformation of the whole geometry moves every point with it, one of the selected points
// the selected ones (a selected face or edge selects its points); without either the primitive
// moves the object's space and the points stay as they are in it.
void *transform_points(NqCLASS *cl, NqOBJ *obj, Mesh &m, int method, void *p1, void *p2, NqPRIMTRANSFORM *rec)
{
    void *up = NqDoSuperA3(cl, obj, method, p1, p2, rec);
    if (!up || !rec || !(rec->flags & (NqPRTRF_OBJECT | NqPRTRF_POINTS)) || m.points.empty()) return up;
    const bool all = (rec->flags & NqPRTRF_OBJECT) != 0;
    if (!all && (m.selected_points.size() != m.points.size() ||
                 std::none_of(m.selected_points.begin(), m.selected_points.end(), [](NqUBYTE b) { return b != 0; })))
        return up;
    NqMATRIX toabs;
    NqMxIdentity(toabs);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, toabs);
    journal(obj);
    for (size_t i = 0; i < m.points.size(); i++)
        NqPrimTransformPointSelected(&m.points[i], rec, toabs, NULL, all || m.selected_points[i]);
    announce(obj, {NqRM_TRANSFORM, NqSUBDIVA_Points});
    return up;
}

void *subdiv_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (described_only(method) && NqAttrHandle(cl, obj, method, p1, p2, p3, &subdiv_class, &answer)) return answer;
    // A class object (this class's, or a subclass's passing its class messages on) has no mesh.
    if (is_class_object(obj)) {
        if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&subdiv_reg);
        if (method == NqRM_CREATE) return subdiv_create(cl, obj, p1, p2, (NqTAG *)p3);
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &subdiv_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // Before its mesh is made (while the superclass creates the object) it is a primitive.
    if (!((SubdivData *)NqCL_IADDR(cl, obj))->mesh) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &subdiv_class);
        if (!c) return NULL;
        // The copy has the mesh without the log of methods and the last undo record handed out
        // (which a GET writes anew).
        Mesh &m = mesh_of(cl, obj);
        std::vector<NqHOSTSUBDIVCALL> calls;
        std::vector<NqINT> record;
        calls.swap(m.calls);
        record.swap(m.record);
        Mesh *copy = new Mesh(m);
        calls.swap(m.calls);
        record.swap(m.record);
        copy->link_records();
        ((SubdivData *)NqCL_IADDR(cl, c))->mesh = copy;
        sds_face_copy(obj, c);
        return c;
    }
    case NqRM_DELETE:
        sds_face_forget(obj);
        delete ((SubdivData *)NqCL_IADDR(cl, obj))->mesh;
        ((SubdivData *)NqCL_IADDR(cl, obj))->mesh = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    Mesh &m = mesh_of(cl, obj);
    // Selecting handles, adding a face and the announcement of a change read no face id either
    // (a face added while ids wait takes them in before the records are made again), so that a
    // surface built face by face costs each face alike.
    if (!subdiv_answers_only(method) && method != NqPRIMM_SELECTHANDLE && method != NqPRIMM_UNSELECTHANDLE &&
        method != NqSUBDIVM_ADDFACE && method != NqMM_CHANGED)
        absorb_face_ids(m);
    if (sds_face_material_edit(method)) journal(obj);
    if (sds_face_handles(method) && sds_face_dispatch(obj, method, p1, p2, p3, material_lists(m), &answer))
        return answer;
    std::vector<NqTAG> rest, others, wraps;
    // The face tags a SET takes are announced before the rest is set: a dependent may delete the
    // surface or drop it from its level meanwhile (held to the end of the SET).
    NqHeld held(method == NqRM_SET ? obj : nullptr);
    if (method == NqRM_GET && NqTagFind(NqSUBDIVA_ChannelList, (NqTAG *)p3))
        sds_face_follow_pointwise(obj, m.pointwise, is_uv_tag);
    if (method == NqRM_SET || method == NqRM_GET) {
        // The wrap boundaries a SET gives go to the table's rows (checked there); the face
        // module's other attributes are taken here.
        void *given = p3;
        for (NqTAG *state = (NqTAG *)p3, *t; p3 && (t = NqTagNext(&state)) != NULL;) {
            const bool wrap = t->ident == NqSUBDIVA_UVWrapMin || t->ident == NqSUBDIVA_UVWrapMax;
            (wrap && method == NqRM_SET ? wraps : others).push_back(*t);
        }
        others.push_back({NqTAG_END, NULL});
        NqTAG *left = sds_face_attrs(obj, method, others.data(), &rest);
        if (held.deleted()) return given;
        if (!wraps.empty()) {
            std::vector<NqTAG> &table = left == others.data() ? others : rest;
            table.insert(table.end() - 1, wraps.begin(), wraps.end());
            p3 = table.data();
        } else if (left != others.data()) {
            p3 = left;
        }
    }
    if (is_edit_method(method)) return edit(obj, m, method, p1, p2, p3);
    if (void *answer = nullptr; uv_method(obj, m, method, p1, p2, p3, &answer)) return answer;
    switch (method) {
    case NqRM_SET: {
        // A SET whose arrays were refused answers NULL; its other values are taken.
        Giving giving(obj);
        NqAttrHandle(cl, obj, method, p1, p2, p3, &subdiv_class, &answer);
        return giving.g.refused ? NULL : answer;
    }
    case NqRM_GET: NqAttrHandle(cl, obj, method, p1, p2, p3, &subdiv_class, &answer); return answer;
    case NqRM_WRITE: return subdiv_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return subdiv_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqPRIMM_SELECTHANDLE: return select_handle(obj, m, (NqINT)NqWordToInt(p1), NqWordToInt(p3), true);
    case NqPRIMM_UNSELECTHANDLE: return select_handle(obj, m, (NqINT)NqWordToInt(p1), NqWordToInt(p3), false);
    case NqPRIMM_UNSELECTALLHANDLES: unselect_all(obj, m); return obj;
    case NqPRIMM_EDITING: return NqIntToWord(m.editing);
    case NqPRIMM_SETEDIT:
        if (m.editing != (p3 != NULL)) {
            m.editing = p3 != NULL;
            NqTAG changed[] = {{NqPRIMM_SETEDIT, NqIntToWord(m.editing)}, {NqTAG_END, NULL}};
            NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
        }
        return obj;
    case NqRM_TRANSFORM:
    case NqPRIMM_TRANSFORM: return transform_points(cl, obj, m, method, p1, p2, (NqPRIMTRANSFORM *)p3);
    case NqSUBDIVM_GETMAXEDGESPERFACE: return max_corners(m);
    case NqSUBDIVM_RENDERPATCHES: return nqsubdiv_render_patches(obj, p1, p3);
    case NqSUBDIVM_CALCULATEVERTEXNORMALS: return vertex_normals(m, (NqVECTOR *)p3);
    case NqSUBDIVM_SMOOTHTOTRISETS: return smooth_to_triangles(m, (NqSDSTESSELLATION *)p1);
    case NqSUBDIVM_GETEDGESHARPNESS: return edge_value(m, p1, p3, false);
    case NqSUBDIVM_GETEDGEROUNDING: return edge_value(m, p1, p3, true);
    case NqSUBDIVM_GETVERTEXSHARPNESS: return point_sharpness(m, p1, p3);
    case NqSUBDIVM_SETPOINTWISEVALUE:
    case NqSUBDIVM_GETPOINTWISEVALUE:
    case NqPRIMM_GETPOINTWISEVALUES:
    case NqSUBDIVM_ADDPOINTWISEATTRIBUTE:
    case NqSUBDIVM_REMOVEPOINTWISEATTRIBUTE: return pointwise(obj, m, method, p1, p2, p3);
    case NqSUBDIVM_ALLOCFACEID: {
        if (m.next_face_id <= 0) m.next_face_id = 1; // 0 is no id
        return NqIntToWord(m.next_face_id++);
    }
    case NqPRIMM_RENDER: {
        // A polygonal surface shows its faces as they are: rays meet them. A smoothed one
        // shows a surface its faces only steer, which this host does not compute.
        if (m.type != NqSUBDIVTYPE_POLYGONAL) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        std::vector<std::vector<int>> rings;
        for (size_t f = 0; f < m.faces.size(); f++)
            if (!selected(m.hidden, f)) rings.emplace_back(m.faces[f].indices.begin(), m.faces[f].indices.end());
        return NqHostRenderRings(obj, (NqTAG *)p3, m.points, rings) ? (void *)1 : NULL;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterSubdivisionClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(kSubdivVersion)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_PRIMITIVE,
                                   NqCLID_SUBDIVISION,
                                   subdiv_dispatch,
                                   (int)sizeof(SubdivData),
                                   "nqsubdiv",
                                   "nqobj",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &subdiv_reg);
}

// The log of the methods a surface was sent.
static std::vector<NqHOSTSUBDIVCALL> *calls_of(NqOBJ *sds)
{
    if (!sds || !subdiv_reg.cl || !NqObjectIsOfKind(sds, NqCLID_SUBDIVISION)) return nullptr;
    SubdivData *d = (SubdivData *)NqCL_IADDR(subdiv_reg.cl, sds);
    return d->mesh ? &d->mesh->calls : nullptr;
}

int NqHostSubdivCallCount(NqOBJ *sds)
{
    std::vector<NqHOSTSUBDIVCALL> *calls = calls_of(sds);
    return calls ? (int)calls->size() : 0;
}

const NqHOSTSUBDIVCALL *NqHostSubdivCall(NqOBJ *sds, int index)
{
    std::vector<NqHOSTSUBDIVCALL> *calls = calls_of(sds);
    if (!calls) return nullptr;
    if (index < 0) index += (int)calls->size();
    return index >= 0 && (size_t)index < calls->size() ? &(*calls)[(size_t)index] : nullptr;
}

void NqHostSubdivClearCalls(NqOBJ *sds)
{
    if (std::vector<NqHOSTSUBDIVCALL> *calls = calls_of(sds)) calls->clear();
}

int NqHostSubdivJoinPointwise(NqOBJ *into, NqOBJ *from, const NqINT *point_of, NqINT count)
{
    if (!into || !from || !subdiv_reg.cl || !NqObjectIsOfKind(into, NqCLID_SUBDIVISION) ||
        !NqObjectIsOfKind(from, NqCLID_SUBDIVISION))
        return 0;
    Mesh *to = ((SubdivData *)NqCL_IADDR(subdiv_reg.cl, into))->mesh;
    Mesh *src = ((SubdivData *)NqCL_IADDR(subdiv_reg.cl, from))->mesh;
    if (!to || !src || to == src) return 0;
    if (src->pointwise.empty()) return 1;
    NqHostJournalChange(into, NqSUBDIVA_PointwiseData);
    const std::vector<PointwiseAttribute> attrs = src->pointwise.attributes();
    for (const PointwiseAttribute &a : attrs) {
        to->pointwise.add(a.id, a.channel, a.type, a.name.c_str(), to->points.size());
        double value[4];
        for (NqINT v = 0; point_of && v < count; v++)
            if (point_of[v] >= 0 && (size_t)point_of[v] < to->points.size() &&
                src->pointwise.get(a.id, (size_t)v, value))
                to->pointwise.set(a.id, (size_t)point_of[v], value);
    }
    NqTAG changed[] = {{NqSUBDIVA_PointwiseData, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(into, NqMM_CHANGED, NULL, NULL, changed);
    return 1;
}

// ---- what the UV operations ask of a surface ----
namespace {

// SETFACE: face `index` gets `count` corners; its edge values start over.
void *set_face(NqOBJ *obj, Mesh &m, NqINT index, NqINT count, const NqINT *corners)
{
    if (index < 0 || (size_t)index >= m.faces.size() || count < 0 || (count > 0 && !corners)) return NULL;
    for (NqINT c = 0; c < count; c++)
        if (corners[c] < 0 || (size_t)corners[c] >= m.points.size()) return NULL;
    journal(obj);
    FaceData &f = m.faces[(size_t)index];
    f.indices.assign(corners, corners + count);
    f.sharpness.clear();
    f.rounding.clear();
    std::vector<size_t> kept((size_t)count);
    for (size_t c = 0; c < kept.size(); c++) kept[c] = c;
    f.materials.pick_corners(kept); // its face materials keep one UV per corner
    m.selected_edges.clear();       // the edge numbering moved
    m.link_records();
    m.fit_arrays();
    announce(obj, {NqSUBDIVA_Faces});
    return obj;
}

// The mean of a face's corners and the unit normal of its corner polygon (Newell's method).
void *face_center_and_normal(const Mesh &m, NqINT index, NqVECTOR *center, NqVECTOR *normal)
{
    if (index < 0 || (size_t)index >= m.faces.size()) return NULL;
    const std::vector<NqINT> &ix = m.faces[(size_t)index].indices;
    NqVECTOR c{0, 0, 0}, n{0, 0, 0};
    for (size_t k = 0; k < ix.size(); k++) {
        const NqVECTOR &a = m.points[(size_t)ix[k]], &b = m.points[(size_t)ix[(k + 1) % ix.size()]];
        c.r += a.r, c.s += a.s, c.t += a.t;
        n.r += (a.s - b.s) * (a.t + b.t);
        n.s += (a.t - b.t) * (a.r + b.r);
        n.t += (a.r - b.r) * (a.s + b.s);
    }
    if (!ix.empty()) c.r /= (NqFLOAT)ix.size(), c.s /= (NqFLOAT)ix.size(), c.t /= (NqFLOAT)ix.size();
    const NqFLOAT len = sqrt(n.r * n.r + n.s * n.s + n.t * n.t);
    if (len > 1e-12)
        n.r /= len, n.s /= len, n.t /= len;
    else
        n = NqVECTOR{0, 0, 0};
    if (center) *center = c;
    if (normal) *normal = n;
    return (void *)1;
}

void *bounding_box(const Mesh &m, NqBOUNDINGBOX *box)
{
    if (!box || m.points.empty()) return NULL;
    NqBOUNDINGBOX b{m.points[0].r, m.points[0].r, m.points[0].s, m.points[0].s, m.points[0].t, m.points[0].t};
    for (const NqVECTOR &p : m.points) {
        b.minx = std::min(b.minx, p.r), b.maxx = std::max(b.maxx, p.r);
        b.miny = std::min(b.miny, p.s), b.maxy = std::max(b.maxy, p.s);
        b.minz = std::min(b.minz, p.t), b.maxz = std::max(b.maxz, p.t);
    }
    *box = b;
    return (void *)1;
}

// SETSELECTEDPOINTS: the selected points (a selected face or edge selects its points) take the
// components bits 0 to 2 of `mask` name (0: all three), set or moved where `relative` says so.
void *set_selected_points(NqOBJ *obj, Mesh &m, intptr_t mask, const NqVECTGVAL *v)
{
    const unsigned components = mask == 0 ? 7u : (unsigned)(mask & 7);
    if (!v || !components || m.selected_points.size() != m.points.size()) return NULL;
    if (std::none_of(m.selected_points.begin(), m.selected_points.end(), [](NqUBYTE b) { return b != 0; })) return NULL;
    journal(obj);
    const NqFLOAT given[3] = {v->value.r, v->value.s, v->value.t};
    for (size_t i = 0; i < m.points.size(); i++) {
        if (!m.selected_points[i]) continue;
        NqFLOAT *p[3] = {&m.points[i].r, &m.points[i].s, &m.points[i].t};
        for (int c = 0; c < 3; c++)
            if (components & (1u << c)) *p[c] = v->relative[c] ? *p[c] + given[c] : given[c];
    }
    announce(obj, {NqPRIMM_SETSELECTEDPOINTS, NqSUBDIVA_Points});
    return obj;
}

bool is_uv_tag(NqINT tag)
{
    return tag == NqPRIMA_UVCoords || tag == NqSUBDIVA_PointwiseUVCoords || tag == NqSUBDIVA_UVCoords;
}

// REMOVEPOINTWISEATTRIBUTE of the UV coordinates (the tag in p3, or in p1): the surface has none.
void *remove_uvs(NqOBJ *obj, Mesh &m)
{
    if (m.uvs.empty()) return obj;
    journal(obj);
    m.uvs.clear();
    announce(obj, {NqSUBDIVA_PointwiseUVCoords});
    return obj;
}

// SETFACEMATERIALUV: the UVs of face `index`'s face material `name`, one per corner.
void *set_face_material_uv(NqOBJ *obj, Mesh &m, NqINT index, const char *name, const NqVECTOR *uv)
{
    if (index < 0 || (size_t)index >= m.faces.size() || !name || !uv) return NULL;
    FaceData &face = m.faces[(size_t)index];
    for (NqNODE *n = face.materials.list()->head; n->next; n = n->next) {
        NqFACEMATERIAL *fm = (NqFACEMATERIAL *)n;
        if (!n->name || strcmp(n->name, name) != 0 || !fm->uv) continue;
        journal(obj);
        // The entry holds one UV per corner; one that does not is filled as far as it reaches.
        std::copy(uv, uv + std::min(face.indices.size(), face_material_uv_count(fm)), fm->uv);
        announce(obj, {NqSUBDIVM_SETFACEMATERIALUV});
        return obj;
    }
    return NULL;
}

// The methods above; false for any other method (then *answer is untouched).
bool uv_method(NqOBJ *obj, Mesh &m, int method, void *p1, void *p2, void *p3, void **answer)
{
    const NqINT i1 = (NqINT)NqWordToInt(p1);
    switch (method) {
    case NqSUBDIVM_SETFACE: *answer = set_face(obj, m, i1, (NqINT)NqWordToInt(p2), (const NqINT *)p3); return true;
    case NqSUBDIVM_GETFACECENTERANDNORMAL:
        *answer = face_center_and_normal(m, i1, (NqVECTOR *)p2, (NqVECTOR *)p3);
        return true;
    // A level asks its children for COMPUTEBOUNDINGBOX: the surface's box is its points' box.
    case NqPRIMM_COMPUTEBOUNDINGBOX:
    case NqPRIMM_BOUNDINGBOX: *answer = bounding_box(m, (NqBOUNDINGBOX *)p3); return true;
    case NqPRIMM_SETSELECTEDPOINTS:
        *answer = set_selected_points(obj, m, (intptr_t)p1, (const NqVECTGVAL *)p2);
        return true;
    case NqSUBDIVM_REMOVEPOINTWISEATTRIBUTE:
        // Any other attribute is one of the point-wise store's, named in p1.
        if (!is_uv_tag((NqINT)NqWordToInt(p3 ? p3 : p1))) return false;
        *answer = remove_uvs(obj, m);
        return true;
    case NqSUBDIVM_SETFACEMATERIALUV:
        *answer = set_face_material_uv(obj, m, i1, (const char *)p2, (const NqVECTOR *)p3);
        return true;
    default: return false;
    }
}

} // namespace
