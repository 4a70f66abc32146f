// The objects whose geometry is a list of points written straight as VRML97 geometry: the
// polygon family, pyramids and the rectangle as face sets, the triangle set, particles as a
// point set and NURBS curves as one polyline each. Points are read in the object's own space,
// as the host keeps them; the Transform of the base conversion carries the placement.
#include "nqobj/nqnurbs.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqpyramid.h"
#include "nqobj/nqtriset.h"
#include "plugins/io/vrml/vrmlconvert.h"
#include "plugins/io/vrml/vrmlexpgeom.h"
#include "plugins/io/vrml/vrmlhost.h"
#include "vrml97/vrml97.h"
#include "vrmlpriv.h"

using namespace vrml97;
using namespace vrmlgeom;

namespace {

// Turns objects defined by explicit points into VRML geometry nodes. Each ConvertToVRML reads
// points through tag queries, builds a node with a Coordinate child and, where needed, an index
// list, and passes it to take, which wraps it in a Shape and sets m_Shape and m_Node. A base
// conversion then works on those two members, so it runs only after take has succeeded. The face
// sets share face_set, and the two prism-like polygon kinds also share prism_faces.
const CVRMLConfiguration *config() { return CVRMLConvert::c_Config; }

// A face set of the points and the faces (each list of indices closed by -1 here).
IndexedFaceSetNode *face_set(const std::vector<NqVECTOR> &points, const std::vector<std::vector<int>> &faces)
{
    IndexedFaceSetNode *ifs = new IndexedFaceSetNode();
    CoordinateNode *coord = new CoordinateNode();
    for (const NqVECTOR &p : points) coord->addPoint((float)p.r, (float)p.s, (float)p.t);
    MFInt32 *index = ifs->getCoordIndexField();
    for (const std::vector<int> &face : faces) {
        for (int i : face) index->addValue(i);
        index->addValue(-1);
    }
    if (!ifs->addChildNode(coord)) delete coord;
    return ifs;
}

// The converter's shape and node: a Shape holding the geometry (false for none).
bool take(CObjectExport *e, Node *geometry)
{
    // Takes over the geometry: it ends up under the Shape or is deleted on refusal, so a caller
    // must not use the pointer after false.
    if (!geometry) return false;
    ShapeNode *shape = new ShapeNode();
    if (!shape->addChildNode(geometry)) {
        delete geometry;
        delete shape;
        return false;
    }
    // Both members start on the same Shape, but the base conversion moves m_Node to a Transform
    // while m_Shape stays here for the appearance.
    e->m_Shape = shape;
    e->m_Node = shape;
    return true;
}

std::vector<NqVECTOR> polygon_points(NqOBJ *obj, NqINT points_tag)
{
    // The length is the polygon's point count whichever array points_tag names. The result is a
    // copy, so callers can append to it without touching the object's own array.
    const NqINT n = int_of(obj, NqPOLYGONA_Count);
    const NqVECTOR *p = pointer_of<NqVECTOR>(obj, points_tag);
    if (n <= 0 || !p) return {};
    return std::vector<NqVECTOR>(p, p + n);
}

// A prism's side faces, bottom and reversed top over n points and the n points above them.
std::vector<std::vector<int>> prism_faces(int n)
{
    std::vector<std::vector<int>> faces;
    // With n = 3 the first side is {0, 3, 4, 1} and the last, where the modulo wraps to 0, is {2,
    // 5, 3, 0}.
    for (int i = 0; i < n; i++) faces.push_back({i, n + i, n + (i + 1) % n, (i + 1) % n});
    std::vector<int> bottom, top;
    for (int i = 0; i < n; i++) bottom.push_back(i);
    // Counting down gives {5, 4, 3} for n = 3, so an edge shared by two faces is walked in
    // opposite directions and the faces agree on which side is out.
    for (int i = 2 * n - 1; i >= n; i--) top.push_back(i);
    faces.push_back(bottom);
    faces.push_back(top);
    return faces;
}

} // namespace

IndexedFaceSetNode *CObjectExportPoly::ConvertPolygon()
{
    const std::vector<NqVECTOR> points = polygon_points(m_Object, NqPOLYGONA_Points);
    std::vector<int> face;
    for (int i = 0; i < (int)points.size(); i++) face.push_back(i);
    return face_set(points, {face});
}

IndexedFaceSetNode *CObjectExportPoly::ConvertPolyhedron()
{
    std::vector<NqVECTOR> points = polygon_points(m_Object, NqPOLYGONA_Points);
    const int n = (int)points.size();
    if (n == 0) return face_set(points, {});
    // The extrusion is a position, not an offset: with points[0] = (1, 0, 0) and an extrusion of
    // (1, 0, 5), the top lies (0, 0, 5) from the base.
    const NqVECTOR e = sub(vector_of(m_Object, NqPOLYHEDRONA_Extrusion), points[0]);
    for (int i = 0; i < n; i++) points.push_back(add(points[(size_t)i], e));
    return face_set(points, prism_faces(n));
}

IndexedFaceSetNode *CObjectExportPoly::ConvertPolymid()
{
    std::vector<NqVECTOR> points = polygon_points(m_Object, NqPOLYGONA_Points);
    const int n = (int)points.size();
    if (n == 0) return face_set(points, {});
    points.push_back(vector_of(m_Object, NqPOLYMIDA_Apex));
    std::vector<std::vector<int>> faces;
    std::vector<int> base;
    for (int i = 0; i < n; i++) {
        // The apex sits at index n, after the base points, so for n = 4 the last side is {3, 4,
        // 0}.
        faces.push_back({i, n, (i + 1) % n});
        base.push_back(i);
    }
    faces.push_back(base);
    return face_set(points, faces);
}

IndexedFaceSetNode *CObjectExportPoly::ConvertCutPolymid()
{
    std::vector<NqVECTOR> points = polygon_points(m_Object, NqPOLYGONA_Points);
    const std::vector<NqVECTOR> top = polygon_points(m_Object, NqCUTPOLYMIDA_Top);
    const int n = (int)points.size();
    // Both arrays are read with one count, so the sizes differ only when the top array is missing;
    // prism_faces would then index points that do not exist.
    if (n == 0 || top.size() != points.size()) return face_set({}, {});
    points.insert(points.end(), top.begin(), top.end());
    return face_set(points, prism_faces(n));
}

void CObjectExportPoly::ConvertToVRML()
{
    if (!m_Object) return;
    NqCLID clid = 0;
    NqGetAttrs(m_Object, NqRA_ClassID, &clid, NqTAG_END);
    IndexedFaceSetNode *ifs = nullptr;
    switch (clid) {
    case NqCLID_POLYGON: ifs = ConvertPolygon(); break;
    case NqCLID_POLYHEDRON: ifs = ConvertPolyhedron(); break;
    case NqCLID_CUTPOLYMID: ifs = ConvertCutPolymid(); break;
    case NqCLID_POLYMID: ifs = ConvertPolymid(); break;
    default: return;
    }
    // Without culling, a flat polygon shows from both sides whatever the order of its points.
    ifs->setSolid(false);
    if (!take(this, ifs)) return;
    CObjectExport::ConvertToVRML();
}

void CObjectExportPyramid::ConvertToVRML()
{
    if (!m_Object) return;
    NqCLID clid = 0;
    NqGetAttrs(m_Object, NqRA_ClassID, &clid, NqTAG_END);
    IndexedFaceSetNode *ifs;
    if (clid == NqCLID_CUTPYRAMID) {
        NqVECTOR p[6];
        const NqINT tags[6] = {NqCUTPA_P0, NqCUTPA_P1, NqCUTPA_P2, NqCUTPA_P3, NqCUTPA_P4, NqCUTPA_P5};
        for (int i = 0; i < 6; i++) p[i] = vector_of(m_Object, tags[i]);
        // The object gives three corners of each quad and the fourth completes a parallelogram:
        // (0, 0, 0), (2, 0, 0) and (0, 3, 0) give (2, 3, 0). Point i + 4 matches point i of the
        // base.
        ifs = face_set({p[0], p[1], p[2], add(p[2], sub(p[1], p[0])), p[3], p[4], p[5], add(p[5], sub(p[4], p[3]))},
                       {{0, 2, 3, 1}, {2, 0, 4, 6}, {0, 1, 5, 4}, {1, 3, 7, 5}, {3, 2, 6, 7}, {4, 5, 7, 6}});
    } else {
        const NqVECTOR p0 = vector_of(m_Object, NqPYRAA_P0), p1 = vector_of(m_Object, NqPYRAA_P1),
                       p2 = vector_of(m_Object, NqPYRAA_P2), p3 = vector_of(m_Object, NqPYRAA_P3);
        ifs = face_set({p0, p1, p2, add(p2, sub(p1, p0)), p3},
                       {{0, 2, 3, 1}, {2, 0, 4}, {0, 1, 4}, {1, 3, 4}, {3, 2, 4}});
    }
    // Culling keeps its default here, unlike in the other face sets, so this flag and the corner
    // order in the lists above decide together which side is drawn.
    ifs->setCcw(false);
    if (!take(this, ifs)) return;
    CObjectExport::ConvertToVRML();
}

void CObjectExportRectangle::ConvertToVRML()
{
    if (!m_Object) return;
    const NqVECTOR p0 = vector_of(m_Object, NqRECTA_P0), p1 = vector_of(m_Object, NqRECTA_P1),
                   p2 = vector_of(m_Object, NqRECTA_P2);
    IndexedFaceSetNode *ifs = face_set({p0, p1, add(p1, sub(p2, p0)), p2}, {{0, 3, 2, 1}});
    ifs->setSolid(false);
    if (!take(this, ifs)) return;
    CObjectExport::ConvertToVRML();
}

void CObjectExportTriset::ConvertToVRML()
{
    if (!m_Object) return;
    const NqINT pcount = int_of(m_Object, NqTRISA_PointCount), fcount = int_of(m_Object, NqTRISA_FaceCount);
    const NqVECTOR *points = pointer_of<NqVECTOR>(m_Object, NqTRISA_Points);
    const NqTRISETFACE *faces = pointer_of<NqTRISETFACE>(m_Object, NqTRISA_Faces);
    std::vector<NqVECTOR> p;
    if (points && pcount > 0) p.assign(points, points + pcount);
    std::vector<std::vector<int>> f;
    for (NqINT i = 0; faces && i < fcount; i++) {
        const int32_t *v = faces[i].vertexind;
        // A face naming a point outside the array is dropped whole: with 4 points, {0, 1, 4} goes.
        // A missing point array leaves p empty, so each face fails here.
        if (v[0] < 0 || v[1] < 0 || v[2] < 0 || v[0] >= (int)p.size() || v[1] >= (int)p.size() || v[2] >= (int)p.size())
            continue;
        f.push_back({v[0], v[1], v[2]});
    }
    IndexedFaceSetNode *ifs = face_set(p, f);
    ifs->setSolid(false);
    if (!take(this, ifs)) return;
    CObjectExportLevel::ConvertToVRML();
}

void CObjectExportParticles::ConvertToVRML()
{
    if (!m_Object) return;
    const NqINT count = int_of(m_Object, NqPAA_Count);
    const NqVECTOR *points = pointer_of<NqVECTOR>(m_Object, NqPA1DA_Points);
    PointSetNode *set = new PointSetNode();
    CoordinateNode *coord = new CoordinateNode();
    for (NqINT i = 0; points && i < count; i++)
        coord->addPoint((float)points[i].r, (float)points[i].s, (float)points[i].t);
    if (!set->addChildNode(coord)) delete coord;
    if (!take(this, set)) return;
    CObjectExportLevel::ConvertToVRML();
}

void CObjectExportNurbs::ConvertToVRML()
{
    if (!m_Object) return;
    NqINT count = 0, order = 0, closed = 0;
    NqGetAttrs(m_Object, NqNUA_Count, &count, NqNUA_Order, &order, NqNUA_Closed, &closed, NqTAG_END);
    // An order 2 curve is straight between its points, so it takes one sample per point and one
    // more when closed: 5 closed points give 6 samples. Other orders use ExportU, or 10 without a
    // configuration.
    long n = order == 2 ? (long)count + (closed ? 1 : 0) : (config() ? (long)config()->ExportU : 10);
    if (n < 0) n = 0;
    // One sample has no parameter of its own (i / (n - 1)): a curve gets its two ends at least.
    if (n == 1) n = 2;
    IndexedLineSetNode *lines = new IndexedLineSetNode();
    CoordinateNode *coord = new CoordinateNode();
    MFInt32 *index = lines->getCoordIndexField();
    for (long i = 0; i < n; i++) {
        // The division is reached only with n of 2 or more; n = 5 gives the parameters 0, 0.25,
        // 0.5, 0.75 and 1.
        NqVECTOR at = {(double)i / (double)(n - 1), 0, 0}, p = {0, 0, 0};
        NqSendMsgA3(m_Object, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_OBJECT), &at, &p);
        coord->addPoint((float)p.r, (float)p.s, (float)p.t);
        index->addValue((int32_t)i);
    }
    // A line set does not close itself, so a closed curve relies on its last sample, at parameter
    // 1, to meet the first.
    index->addValue(-1);
    if (!lines->addChildNode(coord)) delete coord;
    if (!take(this, lines)) return;
    CObjectExport::ConvertToVRML();
}
