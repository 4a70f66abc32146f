// The faceted entities both ways: polygons, polyhedra and pyramids as closed planar paths,
// subdivision surfaces and triangle sets as paths or patches, and linear paths and arcs read
// into host polygons, polyhedra, ellipses, cylinders or one subdivision surface.
#include "nqigespoly.h"

#include <math.h>
#include <stdio.h>

#include <map>
#include <tuple>

#include "core/nqvector4.h"
#include "nqigesconfig.h"
#include "nqigesconvert.h"
#include "nqigesmesh.h"
#include "nqigesrecord.h"
#include "nqigesvector.h"
#include "plugins/io/iges/nqigesbounds.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"

namespace nqiges {

// Converts between host objects and path, arc or patch records. On the way out, MakeParameters
// picks a writer by the object's class, which reads the host attributes and adds one record per
// face or patch, or fills the entity's own parameters for a plain polygon. On the way in, Prepare
// parses the parameter text into members and Create uses them, so Prepare has to come first. CPoly
// makes one host object per entity, while CSDS only queues its face in a shared list that
// CreateSDS later turns into a single surface.
int CPoly::C_InstanceCounter = 0, CSDS::C_InstanceCounter = 0;
// Holds borrowed pointers to the m_Face members of CSDS entities, so those entities must stay
// alive and in place until CreateSDS has consumed the list.
std::vector<const CSDS::Face *> CSDS::C_Faces;

namespace {

// The points of a host array, NULL or a count below 1 giving none.
std::vector<NqVECTOR> host_points(const NqVECTOR *points, NqINT count)
{
    if (!points || count < 1) return {};
    return std::vector<NqVECTOR>(points, points + count);
}

// Equal within the import tolerance: every coordinate's difference rounds to 0.
bool same_within(const NqVECTOR &a, const NqVECTOR &b, double tolerance)
{
    // Callers test for a nonzero tolerance before coming here, so a tolerance of 0 means no
    // merging at all.
    return CEntity::Round(a.r - b.r, tolerance) == 0 && CEntity::Round(a.s - b.s, tolerance) == 0 &&
           CEntity::Round(a.t - b.t, tolerance) == 0;
}

// Exact comparison, used where repeated points are recognised without any tolerance.
bool same(const NqVECTOR &a, const NqVECTOR &b) { return a.r == b.r && a.s == b.s && a.t == b.t; }

// The point mapped into the object's own space.
NqVECTOR to_object(NqOBJ *object, const NqVECTOR &p)
{
    NqVECTOR q = p;
    NqSendMsgA3(object, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &q);
    return q;
}

} // namespace

// ---- what the faceted entities share ----

CCurve *CPathEntity::AsCurve()
{
    // The curve is built on first request from copies of the directory entry and parameters, then
    // kept, so later changes to this entity's parameters do not reach it. The entity keeps
    // ownership of the curve, and without a directory entry or an earlier curve the answer is
    // null.
    if (!m_Curve && m_DirEntry) {
        m_Curve.reset(new CCurve(nullptr));
        m_Curve->SetDirEntry(new CDirEntry(*m_DirEntry));
        m_Curve->SetParameters(m_Parameters);
        m_Curve->Prepare();
    }
    return m_Curve.get();
}

void CPathEntity::AddClosedPath(const NqVECTOR *points, const NqVECTOR *normals, size_t n, const char *name)
{
    if (n < 1) return;
    CMyString record;
    PathRecord(record, points, normals, n);
    AddRecord(record, 106, normals ? 13 : 12, name);
}

// Writes n + 1 points because the index wraps: a triangle goes out as points 0, 1, 2, 0 with a
// count of 4. The end flag is set on the last vector only, which is the closing point, or its
// normal when there are normals. n must be at least 1, since the wrap divides by it.
void CPathEntity::PathRecord(CMyString &record, const NqVECTOR *points, const NqVECTOR *normals, size_t n)
{
    StartRecord(record, 106);
    AddInteger(record, normals ? 3 : 2);
    AddInteger(record, (int)n + 1);
    for (size_t i = 0; i <= n; i++) {
        const size_t k = i % n;
        SetMaxCoord(points[k]);
        add_vector(record, points[k], !normals && i == n);
        // Normals are scaled to unit length and written with their direction reversed.
        if (normals) add_vector(record, mul(unit(normals[k]), -1.0), i == n);
    }
}

// Reads x,y pairs at one common z (ip 1), x,y,z triples (ip 2) or triples followed by a vector
// that is read and dropped (ip 3). Returns false with no points if the record is malformed or ends
// early.
bool CPathEntity::ReadPath(std::vector<NqVECTOR> &points, bool *closed)
{
    points.clear();
    if (closed) *closed = false;
    Reader r = ReadRecord(m_Parameters);
    const int ip = r.Integer(), n = r.Integer();
    if (r.failed || n < 1 || (ip != 1 && ip != 2 && ip != 3)) return false;
    const int per = ip == 1 ? 2 : ip == 3 ? 6 : 3;
    // The record must hold all the values it announces before memory is reserved for them. Four
    // points with ip 1 need 4 * 2 + 1 = 9 values, the extra one being the common z; the product is
    // taken in long long so that a huge count cannot overflow.
    if (!r.Holds((long long)n * per + (ip == 1))) return false;
    const double zt = ip == 1 ? r.Real() : 0.0;
    points.reserve((size_t)n);
    for (int i = 0; i < n && !r.failed; i++) {
        NqVECTOR p;
        p.r = r.Real();
        p.s = r.Real();
        p.t = ip == 1 ? zt : r.Real();
        if (ip == 3)
            for (int k = 0; k < 3; k++) r.Real();
        points.push_back(p);
    }
    if (r.failed) points.clear();
    // A last point on the first closes the path: it is no corner of its own.
    if (points.size() > 3 && same(points.back(), points.front())) {
        // With more than three points read, at least three corners survive the removal. A triangle
        // stored as four points comes back as three and marked closed, while three points ending
        // on the first are left as they are.
        points.pop_back();
        if (closed) *closed = true;
    }
    return !points.empty();
}

// ---- polygons ----

CPoly::CPoly(NqOBJ *object) : CPathEntity(object), m_Instance(++C_InstanceCounter) {}

// The count restarts at 0 instead of dropping by one, so it is not the number of live objects.
CPoly::~CPoly() { C_InstanceCounter = 0; }

void CPoly::MakeParameters()
{
    if (!m_Object) return;
    switch (m_CLID) {
    case NqCLID_POLYGON: MakePolygonParameters(); break;
    case NqCLID_POLYHEDRON: MakePolyhedronParameters(); break;
    case NqCLID_POLYMID: MakePolymidParameters(); break;
    default: break;
    }
}

// A polygon is a single path, so it fills the entity's own parameters and entry directly; the
// solids below collect several records and finish with EndRecords.
void CPoly::MakePolygonParameters()
{
    const char *name = ReadLook();
    const NqVECTOR *p = nullptr;
    NqINT n = 0;
    NqGetAttrs(m_Object, NqPOLYGONA_Points, &p, NqPOLYGONA_Count, &n, NqTAG_END);
    const std::vector<NqVECTOR> points = host_points(p, n);
    if (points.empty()) return;
    PathRecord(m_Parameters, points.data(), nullptr, points.size());
    WriteEntry(106, 12, name);
}

// Writes the base, one quadrilateral per base edge and the top, so a square base gives 1 + 4 + 1 =
// 6 paths. The extrusion attribute is a point, not a direction; subtracting the first base point
// turns it into the offset E added to every corner.
void CPoly::MakePolyhedronParameters()
{
    const char *name = ReadLook();
    const NqVECTOR *p = nullptr;
    NqINT n = 0;
    NqGetAttrs(m_Object, NqPOLYGONA_Points, &p, NqPOLYGONA_Count, &n, NqTAG_END);
    const std::vector<NqVECTOR> points = host_points(p, n);
    if (points.empty()) return;
    // The polygon's points and its extrusion point both lie in the object's own space.
    const NqVECTOR E = sub(get_vector(m_Object, NqPOLYHEDRONA_Extrusion), points[0]);
    const size_t count = points.size();
    AddPath(points, name);
    // Each side starts by walking its base edge backwards, from point k to point k - 1, with the
    // modulo closing the ring at the last edge. As the base walks that edge forwards, and the top
    // is listed in reverse, neighbouring faces run along a shared edge in opposite directions and
    // so are oriented consistently.
    for (size_t k = 1; k <= count; k++) {
        const NqVECTOR a = points[k % count], b = points[k - 1];
        AddPath({a, b, add(b, E), add(a, E)}, name);
    }
    std::vector<NqVECTOR> top;
    for (size_t i = count; i-- > 0;) top.push_back(add(points[i], E));
    AddPath(top, name);
    EndRecords();
}

// Writes the base and one triangle per base edge, so a square base gives 5 paths. The apex is used
// as a point in the same space as the base, with no offset taken, and the edges run backwards as
// for the polyhedron's sides.
void CPoly::MakePolymidParameters()
{
    const char *name = ReadLook();
    const NqVECTOR *p = nullptr;
    NqINT n = 0;
    NqGetAttrs(m_Object, NqPOLYGONA_Points, &p, NqPOLYGONA_Count, &n, NqTAG_END);
    const std::vector<NqVECTOR> points = host_points(p, n);
    if (points.empty()) return;
    const NqVECTOR apex = get_vector(m_Object, NqPOLYMIDA_Apex);
    const size_t count = points.size();
    AddPath(points, name);
    for (size_t k = 1; k <= count; k++) AddPath({points[k % count], points[k - 1], apex}, name);
    EndRecords();
}

// The outcome is also kept in m_Error, which Create checks, so an entity that could not be parsed
// makes no host object. Types other than 100 and 106 count as a conversion error.
int CPoly::Prepare()
{
    const int base = CEntity::Prepare();
    if (base) return base;
    const int type = m_DirEntry ? m_DirEntry->GetEntity() : 0;
    m_Error = type == 100 ? PrepareArc() : type == 106 ? PreparePolyLine() : IGES_CONVERSION;
    return m_Error;
}

// Takes seven values: the plane's z, then x and y of the centre, the start and the end. With 0,
// 1,1, 3,1, 1,3 the centre is (1,1,0), the start lies at (2,0) and the end at (0,2) relative to
// it, which gives a sector of radius 2.
int CPoly::PrepareArc()
{
    Reader r = ReadRecord(m_Parameters);
    double v[7];
    for (double &x : v) x = r.Real();
    if (r.failed) return IGES_CONVERSION;
    const double zt = v[0];
    m_Centre = {v[1], v[2], zt};
    const NqVECTOR start = {v[3] - v[1], v[4] - v[2], 0}, end = {v[5] - v[1], v[6] - v[2], 0};
    // A start that equals the end means the full circle, not an empty arc.
    if (CFile::Equal(start, end)) {
        m_Sector = false;
        m_Start = 0;
        m_End = 2 * M_PI;
    } else {
        m_Sector = true;
        m_Start = find_angle(start.r, start.s);
        m_End = find_angle(end.r, end.s);
    }
    m_Radius = len(start);
    // The radius comes from the start point alone; the end point supplies just its angle. The
    // negated test turns away NaN as well as 0.
    if (!(m_Radius > 0)) return IGES_CONVERSION;
    return 0;
}

int CPoly::PreparePolyLine()
{
    std::vector<NqVECTOR> read;
    bool closed = false;
    if (!ReadPath(read, &closed)) return IGES_CONVERSION;
    m_Points.clear();
    // Each point is compared with the last one kept, not the last one read, so a run of tiny steps
    // still yields a new corner once it has moved far enough.
    for (const NqVECTOR &p : read)
        if (!(C_Tolerance != 0 && !m_Points.empty() && same_within(p, m_Points.back(), C_Tolerance)))
            m_Points.push_back(p);
    if (C_Tolerance != 0 && m_Points.size() > 1 && same_within(m_Points.back(), m_Points.front(), C_Tolerance))
        m_Points.pop_back();
    const size_t k = m_Points.size();
    const int form = m_DirEntry ? m_DirEntry->GetForm() : 0;
    // Two points A, B become A, B, A, which reaches the three points CreatePolyLine asks for.
    // Three open points p0, p1, p2 become p0, p1, p2, p1, p0; form 63, forced closing or a path
    // that ReadPath found closed keeps its corners unchanged.
    if (k == 2) {
        m_Points.push_back(m_Points[0]);
    } else if (!m_ForceClosed && form != 63 && !closed && k > 2) {
        // An open path becomes a closed outline running there and back.
        for (size_t i = k - 1; i-- > 0;) m_Points.push_back(m_Points[i]);
    }
    return 0;
}

int CPoly::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    if (m_Error) return m_Error;
    // Colour and matrix are set up before the builders run, because those pass m_Color on to the
    // new object.
    SetColor(table);
    SetMatrix(table);
    const int type = m_DirEntry ? m_DirEntry->GetEntity() : 0;
    return type == 100 ? CreateArc() : type == 106 ? CreatePolyLine() : IGES_CONVERSION;
}

int CPoly::CreateArc()
{
    // A and B are radius-long axes along x and y, and W is the depth along z, used only for the
    // cylinder of mode 3. For a full circle the angle and sector tags are replaced by
    // NqTAG_IGNORE, so one call serves both cases.
    const NqVECTOR A = {m_Radius, 0, 0}, B = {0, m_Radius, 0}, W = {0, 0, m_Depth}, top = add(m_Centre, W);
    NqVECTOR colour = {m_Color[0], m_Color[1], m_Color[2]};
    NqOBJ *object;
    if (m_Mode == 3) {
        const NqFLOAT as = m_Start, ae = m_End;
        object = (NqOBJ *)NqObjectCreate(NqCLID_CYLINDER, NqRA_Name, NameOr(m_Sector ? "Cylinder sector" : "Cylinder"),
                                         NqPRIMA_Color, &colour, NqCYLA_A, &A, NqCYLA_B, &B, NqCYLA_C, &W,
                                         NqCYLA_Center, &m_Centre, NqCYLA_P1, &m_Centre, NqCYLA_N1, &A, NqCYLA_N2, &A,
                                         NqCYLA_M1, &B, NqCYLA_M2, &B, NqCYLA_P2, &top,
                                         m_Sector ? NqCYLA_AS : NqTAG_IGNORE, &as, m_Sector ? NqCYLA_AE : NqTAG_IGNORE,
                                         &ae, m_Sector ? NqCYLA_Sector : NqTAG_IGNORE, NqIntToWord(1), NqTAG_END);
    } else {
        const NqFLOAT as = m_Start, ae = m_End;
        object = (NqOBJ *)NqObjectCreate(NqCLID_ELLIPSE, NqRA_Name, NameOr(m_Sector ? "Ellipse sector" : "Ellipse"),
                                         NqPRIMA_Color, &colour, NqELLIPSEA_A, &A, NqELLIPSEA_B, &B, NqELLIPSEA_Center,
                                         &m_Centre, m_Sector ? NqELLIPSEA_AS : NqTAG_IGNORE, &as,
                                         m_Sector ? NqELLIPSEA_AE : NqTAG_IGNORE, &ae,
                                         m_Sector ? NqELLIPSEA_Sector : NqTAG_IGNORE, NqIntToWord(1), NqTAG_END);
    }
    return Place(object) ? 0 : IGES_CONVERSION;
}

int CPoly::CreatePolyLine()
{
    if (m_Points.size() < 3) return IGES_CONVERSION;
    NqVECTOR colour = {m_Color[0], m_Color[1], m_Color[2]};
    const NqINT n = (NqINT)m_Points.size();
    NqOBJ *object;
    if (m_Mode == 3) {
        const NqVECTOR &p0 = m_Points[0], &p1 = m_Points[1], &p2 = m_Points[2];
        // The extrusion point is the first corner moved by the unit normal of the first three
        // corners. For (0,0,0), (1,0,0), (1,1,0) the cross product of (-1,0,0) and (0,1,0) is
        // (0,0,-1), so the point is (0,0,-1); the real depth travels in its own attribute.
        const NqVECTOR extrusion = add(p0, unit(cross(sub(p0, p1), sub(p2, p1))));
        const NqFLOAT depth = m_Depth;
        object = (NqOBJ *)NqObjectCreate(NqCLID_POLYHEDRON, NqRA_Name, NameOr("Polyhedron"), NqPRIMA_Color, &colour,
                                         NqPOLYGONA_Count, NqIntToWord(n), NqPOLYGONA_Points, m_Points.data(),
                                         NqPOLYHEDRONA_Extrusion, &extrusion, NqPOLYHEDRONA_ExtrusionDepth, &depth,
                                         NqTAG_END);
    } else {
        object =
            (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqRA_Name, NameOr("Polygon"), NqPRIMA_Color, &colour,
                                    NqPOLYGONA_Count, NqIntToWord(n), NqPOLYGONA_Points, m_Points.data(), NqTAG_END);
    }
    const bool placed = Place(object);
    // The points are released once the object exists, so a second Create without a new Prepare
    // finds fewer than three and fails.
    m_Points.clear();
    m_Points.shrink_to_fit();
    return placed ? 0 : IGES_CONVERSION;
}

// ---- subdivision surfaces and triangle sets ----

CSDS::CSDS(NqOBJ *object) : CPathEntity(object), m_Instance(++C_InstanceCounter) {}

// Destroying any one of these entities empties the shared face list for all of them, so CreateSDS
// has to run before the first is destroyed.
CSDS::~CSDS()
{
    C_InstanceCounter = 0;
    C_Faces.clear();
}

void CSDS::MakeParameters()
{
    if (!m_Object) return;
    if (m_CLID == NqCLID_TRISET) {
        MakeTrisetParameters(m_Mode == 2);
    } else if (m_CLID == NqCLID_SUBDIVISION) {
        if (m_Mode == 2)
            MakeSDSMeshParameters();
        else
            MakeSDSPathParameters();
    }
    // EndRecords runs only if a writer added something; an object without usable faces leaves the
    // record list empty.
    if (!GetRecords().empty()) EndRecords();
}

void CSDS::AddTriangles(const NqVECTOR *points, int pointCount, const NqTRISETFACE *faces, int faceCount, bool patches,
                        const char *name)
{
    if (!points || !faces || pointCount < 1) return;
    for (int f = 0; f < faceCount; f++) {
        const NqTRISETFACE &face = faces[f];
        // A face with even one index outside the point array is skipped whole, and the remaining
        // faces are still written.
        bool inside = true;
        for (int k = 0; k < 3; k++) inside = inside && face.vertexind[k] >= 0 && face.vertexind[k] < pointCount;
        if (!inside) continue;
        const NqVECTOR q0 = points[face.vertexind[0]], q1 = points[face.vertexind[1]], q2 = points[face.vertexind[2]];
        if (patches) {
            // The first vertex twice: one edge of the bilinear patch collapses onto it.
            const NqVECTOR patch[4] = {q0, q0, q1, q2};
            CreateMeshPatch(patch, 2, name);
            continue;
        }
        const NqVECTOR corners[3] = {q0, q1, q2};
        AddClosedPath(corners, face.normal, 3, name);
    }
}

// A triangle set's faces as closed paths, or as patches.
void CSDS::MakeTrisetParameters(bool patches)
{
    const char *name = ReadLook();
    NqINT pc = 0, fc = 0;
    const NqVECTOR *points = nullptr;
    const NqTRISETFACE *faces = nullptr;
    NqGetAttrs(m_Object, NqTRISA_PointCount, &pc, NqTRISA_Points, &points, NqTRISA_FaceCount, &fc, NqTRISA_Faces,
               &faces, NqTAG_END);
    AddTriangles(points, pc, faces, fc, patches, name);
}

// A polygonal surface is written face by face without normals; any other type is tessellated by
// the host first and written as triangles with normals.
void CSDS::MakeSDSPathParameters()
{
    const char *name = ReadLook();
    NqINT type = 0, pc = 0, fc = 0;
    const NqVECTOR *points = nullptr;
    const NqSUBDIVFACE *faces = nullptr;
    NqGetAttrs(m_Object, NqSUBDIVA_Type, &type, NqSUBDIVA_PointCount, &pc, NqSUBDIVA_Points, &points,
               NqSUBDIVA_FaceCount, &fc, NqSUBDIVA_Faces, &faces, NqTAG_END);
    if (type != NqSUBDIVTYPE_POLYGONAL) {
        // A smooth surface is written as the triangles the host makes of it; none when it cannot.
        NqSDSTESSELLATION t = {};
        NqINT flags = 0;
        if (!NqSendMsgA3(m_Object, NqSUBDIVM_SMOOTHTOTRISETS, &t, NULL, &flags)) return;
        // The faces are copied so that their normals can be replaced by the vertex normals without
        // touching the host's array. An index outside the tessellation's points keeps the face's
        // own normal here, and AddTriangles then drops that face.
        std::vector<NqTRISETFACE> tris(t.faces, t.faces + (t.facecount > 0 ? t.facecount : 0));
        if (t.vertexnormals)
            for (NqTRISETFACE &f : tris)
                for (int k = 0; k < 3; k++)
                    if (f.vertexind[k] >= 0 && f.vertexind[k] < t.pcount) f.normal[k] = t.vertexnormals[f.vertexind[k]];
        AddTriangles(t.points, t.pcount, tris.data(), (int)tris.size(), false, name);
        return;
    }
    if (!points || !faces) return;
    for (NqINT f = 0; f < fc; f++) {
        const NqSUBDIVFACE &face = faces[f];
        if (face.vcount < 1 || !face.vertexindices) continue;
        std::vector<NqVECTOR> corners;
        for (NqINT k = 0; k < face.vcount; k++) {
            const NqINT i = face.vertexindices[k];
            if (i >= 0 && i < pc) corners.push_back(points[i]);
        }
        // If any index was out of range the corner list is shorter than the face, and the face is
        // dropped instead of being written with a corner missing.
        if (corners.size() != (size_t)face.vcount) continue;
        AddClosedPath(corners.data(), nullptr, corners.size(), name);
    }
}

namespace {

struct PatchData {
    CSDS *sds;
    NqOBJ *object;
    std::vector<std::vector<NqVECTOR>> patches;
};

// One render patch of the surface: a triangle made a degenerate bilinear patch, a bilinear or a
// bicubic patch kept as its points in the surface's own space; other classes refused.
NqOBJ *sds_patch(int clid, struct nqenumdata *data, NqTAG *tags)
{
    PatchData *d = (PatchData *)data;
    int count = 0;
    NqINT tag = 0;
    switch (clid) {
    case NqCLID_STRIANGLE: count = 3, tag = NqSTRIA_Points; break;
    case NqCLID_SBILINEAR: count = 4, tag = NqSBILA_Points; break;
    case NqCLID_SCUBICBSPLINE: count = 16, tag = NqSCUBBA_Points; break;
    default: return NULL;
    }
    const NqVECTOR *points = nullptr;
    // Walks the tag list up to its end marker for the points tag of this patch class; a patch
    // without one is refused with NULL, like an unsupported class.
    for (NqTAG *t = tags; t && t->ident != NqTAG_END; t++)
        if (t->ident == tag) points = (const NqVECTOR *)t->value;
    if (!points) return NULL;
    std::vector<NqVECTOR> patch;
    if (count == 3) {
        patch = {points[0], points[0], points[1], points[2]};
    } else {
        patch.assign(points, points + count);
    }
    for (NqVECTOR &p : patch) p = to_object(d->object, p);
    d->patches.push_back(patch);
    return d->object;
}

} // namespace

void CSDS::MakeSDSMeshParameters()
{
    const char *name = ReadLook();
    PatchData data{this, m_Object, {}};
    NqSendMsgA3(m_Object, NqSUBDIVM_RENDERPATCHES, (void *)(NqSUBDIVPATCHHOOK)sds_patch, NULL, &data);
    const CConfiguration *c = CConvert::c_Config;
    // Joining tries pairs of patches over and over, so it is limited to at most
    // NqIGES_MAX_JOINED_PATCHES; larger sets, and a single patch, are written patch by patch.
    if (c && c->ConcatSDSMesh && data.patches.size() > 1 && data.patches.size() <= NqIGES_MAX_JOINED_PATCHES) {
        JoinPatches(data.patches, name);
        return;
    }
    for (const std::vector<NqVECTOR> &patch : data.patches)
        CreateMeshPatch(patch.data(), patch.size() == 16 ? 4 : 2, name);
}

void CSDS::JoinPatches(const std::vector<std::vector<NqVECTOR>> &patches, const char *name)
{
    // Each patch a host surface of its own, then joined with its neighbours exactly wherever
    // two share a border, until no two do.
    std::vector<NqOBJ *> meshes;
    for (const std::vector<NqVECTOR> &patch : patches) {
        // 16 points make a 4 x 4 grid and the only other size, 4, a 2 x 2 grid. The order equals
        // the point count in both directions, so each patch is a single polynomial piece.
        const int n = patch.size() == 16 ? 4 : 2;
        std::vector<NqVECTOR4> grid;
        for (const NqVECTOR &p : patch) grid.push_back(NqVECTOR4{p.r, p.s, p.t, 1.0});
        NqOBJ *mesh = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(n), NqNUMA_CountV,
                                              NqIntToWord(n), NqNUMA_OrderU, NqIntToWord(n), NqNUMA_OrderV,
                                              NqIntToWord(n), NqNUMA_Points, grid.data(), NqTAG_END);
        if (mesh) meshes.push_back(mesh);
    }
    const double tolerance = 1e-5, threshold = 0.9;
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < meshes.size(); i++)
            for (size_t j = i + 1; j < meshes.size(); j++) {
                NqOBJ *both = (NqOBJ *)NqSendMsgA3(meshes[i], NqNUMM_CONCATEXACT, meshes[j], (void *)&tolerance,
                                                   (void *)&threshold);
                if (!both) continue;
                // The joined surface replaces both originals, which are deleted here: it takes
                // place i and place j is closed up. Setting j back to i restarts the inner scan at
                // i + 1, since the larger surface may now border meshes it did not fit before. The
                // outer loop repeats until a whole pass joins nothing.
                NqObjectDelete(meshes[i]);
                NqObjectDelete(meshes[j]);
                meshes[i] = both;
                meshes.erase(meshes.begin() + (long)j);
                joined = true;
                j = i;
            }
    }
    const NqVECTOR colour = {m_Color[0], m_Color[1], m_Color[2]};
    for (NqOBJ *mesh : meshes) {
        NqSetAttrs(mesh, NqPRIMA_Color, &colour, name ? NqRA_Name : NqTAG_IGNORE, name, NqTAG_END);
        // Written as a surface of its own would be, its record and entry joining the list.
        CMesh surface(mesh);
        surface.MakeParameters();
        if (surface.GetDirEntry()) {
            Record r;
            r.parameters = surface.GetParameters();
            r.entry = *surface.GetDirEntry();
            // The record keeps copies of the parameters and the entry, so it outlives the
            // temporary mesh. Its matrix number is cleared so that it carries none from that mesh.
            r.entry.SetMatrix(0);
            GetRecords().push_back(r);
            // The colour record is made at most once for this entity, however many surfaces ask
            // for one.
            if (surface.GetColorParameters().GetSize() && !m_ColorParameters.GetSize()) MakeColorParameters();
        }
        NqObjectDelete(mesh);
    }
}

// Expects n * n points. The knots are n zeros followed by n ones, 0,0,1,1 for n = 2 and
// 0,0,0,0,1,1,1,1 for n = 4, so the patch passes through its corner points; all weights are 1.
void CSDS::CreateMeshPatch(const NqVECTOR *points, int n, const char *name)
{
    std::vector<double> knots((size_t)n, 0.0);
    knots.insert(knots.end(), (size_t)n, 1.0);
    std::vector<NqVECTOR4> grid;
    for (int i = 0; i < n * n; i++) {
        SetMaxCoord(points[i]);
        grid.push_back(NqVECTOR4{points[i].r, points[i].s, points[i].t, 1.0});
    }
    CMyString record;
    CMesh::SurfaceRecord(record, n, n, n, n, false, false, knots, knots, grid.data());
    AddRecord(record, 128, 0, name);
}

int CSDS::Prepare()
{
    const int base = CEntity::Prepare();
    if (base) return base;
    std::vector<NqVECTOR> read;
    m_Face.points.clear();
    // The matrix number is only noted here; CreateSDS applies it to the points, because faces with
    // different matrices end up in one surface.
    m_Face.matrix = m_DirEntry ? m_DirEntry->GetMatrix() : 0;
    if (!ReadPath(read)) return m_Error = IGES_CONVERSION;
    // Consecutive points that are exactly equal are reduced to one; merging within the tolerance
    // waits for CreateSDS, after the matrix has been applied.
    for (const NqVECTOR &p : read)
        if (m_Face.points.empty() || !same(p, m_Face.points.back())) m_Face.points.push_back(p);
    m_Error = 0;
    return 0;
}

int CSDS::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    if (m_Error) return m_Error;
    // Nothing is created in the host yet: the face waits in the list for CreateSDS.
    C_Faces.push_back(&m_Face);
    return 0;
}

// Consumes the faces queued from index `first` on and leaves earlier ones waiting, so a caller can
// note the list's size, create entities and then gather just those. No faces, or none with three
// corners left, is a success that creates nothing.
int CSDS::CreateSDS(CDirectAccess &table, size_t first)
{
    if (first >= C_Faces.size()) return 0;
    // The pointers are copied out before the list is cut back, so the faces leave the queue even
    // if creating the surface fails.
    const std::vector<const Face *> faces(C_Faces.begin() + (long)first, C_Faces.end());
    C_Faces.resize(first);
    const double tolerance = C_Tolerance;
    // With a tolerance the vertices that lie within it of each other become one.
    std::map<std::tuple<double, double, double>, NqINT> welded;
    std::vector<NqVECTOR> points;
    std::vector<std::vector<NqINT>> corners;
    for (const Face *face : faces) {
        NqMATRIX m;
        NqMxIdentity(m);
        const CDirSlot *slot =
            face->matrix > 0 && face->matrix % 2 == 1 ? (const CDirSlot *)table.GetAt(face->matrix / 2) : nullptr;
        // Directory numbers are odd and advance by two per entry, so halving gives the slot index:
        // 1 goes to 0, 3 to 1, 7 to 3. The slot's kind is checked before the cast, and anything
        // but a matrix leaves the identity in force.
        if (slot && slot->kind == CDirSlot::MATRIX && slot->pointer) NqMxCopy(m, ((CMatrixRecord *)slot->pointer)->m);
        std::vector<NqVECTOR> at;
        for (NqVECTOR p : face->points) {
            NqMxFTransform(&p, m);
            at.push_back(p);
        }
        // The first vertex is its own corner unless the path closes onto it.
        std::vector<NqVECTOR> kept;
        // The loop starts at the second point and the first is added last, so a, b, c becomes b,
        // c, a: rotated, but in the same cyclic order.
        for (size_t i = 1; i < at.size(); i++)
            if (!(tolerance != 0 && same_within(at[i], at[i - 1], tolerance))) kept.push_back(at[i]);
        if (!at.empty() && !(tolerance != 0 && !kept.empty() && same_within(at[0], kept.back(), tolerance)))
            kept.push_back(at[0]);
        if (kept.size() < 3) continue;
        std::vector<NqINT> face_corners;
        for (const NqVECTOR &p : kept) {
            // Assumes a new vertex at the end of the list; a match among the welded ones replaces
            // this index.
            NqINT index = (NqINT)points.size();
            if (tolerance > 0) {
                // Vertices merge when all three rounded coordinates match, across faces too, and
                // the first one met supplies the position. Without a tolerance every corner gets a
                // vertex of its own and faces share none.
                const auto key = std::make_tuple(CEntity::Round(p.r, tolerance), CEntity::Round(p.s, tolerance),
                                                 CEntity::Round(p.t, tolerance));
                const auto found = welded.find(key);
                if (found != welded.end()) {
                    index = found->second;
                } else {
                    welded.emplace(key, index);
                    points.push_back(p);
                }
            } else {
                points.push_back(p);
            }
            face_corners.push_back(index);
        }
        corners.push_back(face_corners);
    }
    if (points.empty() || corners.empty()) return 0;
    // These records point into the storage of `corners`, which must therefore stay unchanged until
    // the object has been created.
    std::vector<NqSUBDIVFACE> records(corners.size());
    for (size_t f = 0; f < corners.size(); f++) {
        records[f] = NqSUBDIVFACE{};
        records[f].vcount = (NqINT)corners[f].size();
        records[f].vertexindices = corners[f].data();
    }
    NqOBJ *sds = (NqOBJ *)NqObjectCreate(
        NqCLID_SUBDIVISION, NqRA_Name, "Subdivision Surface", NqSUBDIVA_PointCount, NqIntToWord((NqINT)points.size()),
        NqSUBDIVA_Points, points.data(), NqSUBDIVA_FaceCount, NqIntToWord((NqINT)records.size()), NqSUBDIVA_Faces,
        records.data(), NqSUBDIVA_Type, NqIntToWord(NqSUBDIVTYPE_POLYGONAL), NqSUBDIVA_SelectResolution,
        NqIntToWord(tolerance > 0 ? NqSUBDIVRES_FACE : NqSUBDIVRES_POINT), NqTAG_END);
    if (!sds) return IGES_CONVERSION;
    return Insert(sds, 0, nullptr) ? 0 : IGES_CONVERSION;
}

} // namespace nqiges
