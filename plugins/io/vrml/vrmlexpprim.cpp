// The host's analytic primitives and NURBS meshes: a native VRML97 Sphere, Box, Cylinder or
// Cone where the primitive's frame matches the node's placement, otherwise a face set evaluated
// from the object. The primitives' points are read in the object's own space, as the host keeps
// them; the Transform of the base conversion carries the object's placement.
#include <math.h>

#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqnurbsmesh.h"
#include "plugins/io/vrml/vrmlconvert.h"
#include "plugins/io/vrml/vrmlexpgeom.h"
#include "plugins/io/vrml/vrmlhost.h"
#include "vrml97/vrml97.h"
#include "vrmlpriv.h"

using namespace vrml97;
using namespace vrmlgeom;

namespace {

constexpr double kQuarter = 0.7853981633974483, kHalf = 1.5707963267948966, kPi = 3.141592653589793;

const CVRMLConfiguration *config() { return CVRMLConvert::c_Config; }
bool convert_all() { return config() && config()->ExportConvertAll; }
// The tessellation options made at least 3.
int option_u() { return config() && config()->ExportU > 3 ? (int)config()->ExportU : 3; }
int option_v() { return config() && config()->ExportV > 3 ? (int)config()->ExportV : 3; }

double length(const NqVECTOR &v) { return sqrt(dot(v, v)); }
bool about_zero(const NqVECTOR &v) { return CObject::IsZero(length(v)); }
bool perpendicular(const NqVECTOR &a, const NqVECTOR &b) { return CObject::IsZero(dot(a, b)); }
bool perpendicular(const NqVECTOR &a, const NqVECTOR &b, const NqVECTOR &c)
{
    return perpendicular(a, b) && perpendicular(b, c) && perpendicular(a, c);
}
// Parallel (either sense); a vector of no length is parallel to nothing.
bool parallel(NqVECTOR a, NqVECTOR b)
{
    const double la = length(a), lb = length(b);
    if (CObject::IsZero(la) || CObject::IsZero(lb)) return false;
    const NqVECTOR c = cross(NqVECTOR{a.r / la, a.s / la, a.t / la}, NqVECTOR{b.r / lb, b.s / lb, b.t / lb});
    return CObject::IsZero(length(c));
}
const NqVECTOR kX = {1, 0, 0}, kY = {0, 1, 0}, kZ = {0, 0, 1};

bool sector(NqOBJ *obj) { return NqSendMsgA3(obj, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_SECTOR)) != NULL; }

ShapeNode *shape_of(Node *geometry)
{
    if (!geometry) return nullptr;
    ShapeNode *shape = new ShapeNode();
    if (!shape->addChildNode(geometry)) {
        delete geometry;
        delete shape;
        return nullptr;
    }
    return shape;
}

// The face set of an evaluated object as the converter's shape and node; false when the host
// gave none.
bool evaluated(CObjectExport *e, double crease, int u, int v)
{
    ShapeNode *shape = shape_of(CObjectExportSDS::ConvertObjectToIFS(e->m_Object, crease, u, v));
    e->m_Shape = shape;
    e->m_Node = shape;
    return shape != nullptr;
}

// A round primitive's node in a Transform that stands its axis (VRML's y, pointing to `up`)
// along the host axis and its middle at `middle`; the Shape becomes the converter's shape, the
// Transform its node.
void place_round(CObjectExport *e, Node *geometry, const NqVECTOR &up, const NqVECTOR &middle)
{
    ShapeNode *shape = shape_of(geometry);
    if (!shape) return;
    TransformNode *t = new TransformNode();
    if (!t->addChildNode(shape)) {
        delete shape;
        delete t;
        return;
    }
    if (parallel(up, kZ))
        t->setRotation(1, 0, 0, up.t > 0 ? (float)kHalf : (float)-kHalf);
    else if (up.s < 0)
        t->setRotation(1, 0, 0, (float)kPi);
    t->setTranslation((float)middle.r, (float)middle.s, (float)middle.t);
    e->m_Shape = shape;
    e->m_Node = t;
}

// Whether the axis `c` from `center` lies where a native node can stand: along z with the
// centre at the origin, or along y with the middle of the axis at the origin (the frame VRML's
// own nodes are read into).
bool placeable(const NqVECTOR &center, const NqVECTOR &c)
{
    if (parallel(c, kZ)) return about_zero(center);
    if (parallel(c, kY)) return about_zero(add(center, NqVECTOR{c.r / 2, c.s / 2, c.t / 2}));
    return false;
}

} // namespace

void CObjectExportSphere::ConvertToVRML()
{
    if (!m_Object) return;
    const NqVECTOR a = vector_of(m_Object, NqSPHA_A), b = vector_of(m_Object, NqSPHA_B),
                   c = vector_of(m_Object, NqSPHA_C), center = vector_of(m_Object, NqSPHA_Center);
    const bool native = perpendicular(a, b, c) && CObject::IsZero(length(a) - length(b)) &&
                        CObject::IsZero(length(a) - length(c)) && about_zero(center) && !convert_all();
    if (native) {
        NqVECTOR at = {0, 0, 0}, p = a;
        if (!NqSendMsgA3(m_Object, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_OBJECT), &at, &p)) p = a;
        SphereNode *sphere = new SphereNode();
        sphere->setRadius((float)length(p));
        m_Shape = shape_of(sphere);
        m_Node = m_Shape;
    } else if (!evaluated(this, kPi, option_u(), option_v())) {
        return;
    }
    CObjectExport::ConvertToVRML();
}

void CObjectExportCube::ConvertToVRML()
{
    if (!m_Object) return;
    const NqVECTOR p0 = vector_of(m_Object, NqCUBEA_P0), e1 = sub(vector_of(m_Object, NqCUBEA_P1), p0),
                   e2 = sub(vector_of(m_Object, NqCUBEA_P2), p0), e3 = sub(vector_of(m_Object, NqCUBEA_P3), p0);
    const NqVECTOR middle = {p0.r + (e1.r + e2.r + e3.r) / 2, p0.s + (e1.s + e2.s + e3.s) / 2,
                             p0.t + (e1.t + e2.t + e3.t) / 2};
    // A Box stands on the axes: its edges must lie along x, y and z.
    const bool native = !convert_all() && about_zero(middle) && perpendicular(e1, e2, e3) && parallel(e1, kX) &&
                        parallel(e2, kY) && parallel(e3, kZ);
    if (native) {
        BoxNode *box = new BoxNode();
        box->setSize((float)length(e1), (float)length(e2), (float)length(e3));
        m_Shape = shape_of(box);
    } else {
        const NqVECTOR corners[8] = {p0,
                                     add(p0, e1),
                                     add(add(p0, e1), e2),
                                     add(p0, e2),
                                     add(add(p0, e2), e3),
                                     add(add(add(p0, e1), e2), e3),
                                     add(add(p0, e1), e3),
                                     add(p0, e3)};
        static const int kFaces[6][4] = {{0, 3, 2, 1}, {1, 2, 5, 6}, {6, 5, 4, 7},
                                         {7, 4, 3, 0}, {3, 4, 5, 2}, {7, 0, 1, 6}};
        IndexedFaceSetNode *ifs = new IndexedFaceSetNode();
        CoordinateNode *coord = new CoordinateNode();
        for (const NqVECTOR &p : corners) coord->addPoint((float)p.r, (float)p.s, (float)p.t);
        for (const auto &face : kFaces) {
            for (int i : face) ifs->addCoordIndex(i);
            ifs->addCoordIndex(-1);
        }
        ifs->setCcw(false);
        if (!ifs->addChildNode(coord)) delete coord;
        m_Shape = shape_of(ifs);
    }
    m_Node = m_Shape;
    if (!m_Node) return;
    CObjectExport::ConvertToVRML();
}

void CObjectExportCylinder::ConvertToVRML()
{
    if (!m_Object) return;
    const NqVECTOR center = vector_of(m_Object, NqCYLA_Center), a = vector_of(m_Object, NqCYLA_A),
                   b = vector_of(m_Object, NqCYLA_B), c = vector_of(m_Object, NqCYLA_C);
    const NqVECTOR n1 = vector_of(m_Object, NqCYLA_N1), m1 = vector_of(m_Object, NqCYLA_M1),
                   n2 = vector_of(m_Object, NqCYLA_N2), m2 = vector_of(m_Object, NqCYLA_M2);
    const bool native = perpendicular(a, b, c) && CObject::IsZero(length(a) - length(b)) && placeable(center, c) &&
                        parallel(a, n1) && parallel(a, n2) && parallel(b, m1) && parallel(b, m2) && !sector(m_Object) &&
                        !convert_all();
    if (native) {
        CylinderNode *cylinder = new CylinderNode();
        cylinder->setRadius((float)length(a));
        cylinder->setHeight((float)length(c));
        // The cylinder is symmetric: VRML's y stands against the axis, as the canonical frame
        // (axis along -z) is written.
        place_round(this, cylinder, NqVECTOR{-c.r, -c.s, -c.t}, add(center, NqVECTOR{c.r / 2, c.s / 2, c.t / 2}));
    } else {
        evaluated(this, kQuarter, option_u(), 3);
    }
    if (!m_Node) return;
    CObjectExport::ConvertToVRML();
}

void CObjectExportCone::ConvertToVRML()
{
    if (!m_Object) return;
    NqCLID clid = 0;
    NqGetAttrs(m_Object, NqRA_ClassID, &clid, NqTAG_END);
    if (clid == NqCLID_CUTCONE) {
        if (!evaluated(this, kQuarter, option_u(), 3)) return;
        CObjectExport::ConvertToVRML();
        return;
    }
    const NqVECTOR center = vector_of(m_Object, NqCONEA_Center), a = vector_of(m_Object, NqCONEA_A),
                   b = vector_of(m_Object, NqCONEA_B), c = vector_of(m_Object, NqCONEA_C),
                   n = vector_of(m_Object, NqCONEA_N), m = vector_of(m_Object, NqCONEA_M);
    // The base frame may pair N with either axis: the importer pairs N with A.
    const bool framed = (parallel(b, n) && parallel(a, m)) || (parallel(a, n) && parallel(b, m));
    const bool native = perpendicular(a, b, c) && CObject::IsZero(length(a) - length(b)) && placeable(center, c) &&
                        framed && !sector(m_Object) && !convert_all();
    if (native) {
        ConeNode *cone = new ConeNode();
        cone->setBottomRadius((float)length(a));
        cone->setHeight((float)length(c));
        // The apex (the centre) is VRML's top: y points from the base to the centre.
        place_round(this, cone, NqVECTOR{-c.r, -c.s, -c.t}, add(center, NqVECTOR{c.r / 2, c.s / 2, c.t / 2}));
    } else {
        evaluated(this, kQuarter, option_u(), 2);
    }
    if (!m_Node) return;
    CObjectExport::ConvertToVRML();
}

void CObjectExportEllipse::ConvertToVRML()
{
    if (!m_Object || !evaluated(this, 0, option_u(), 2)) return;
    CObjectExport::ConvertToVRML();
}

void CObjectExportEllipsoidSegment::ConvertToVRML()
{
    if (!m_Object || !evaluated(this, kHalf, option_u(), option_v())) return;
    CObjectExport::ConvertToVRML();
}

void CObjectExportHyperboloid::ConvertToVRML()
{
    if (!m_Object || !evaluated(this, kHalf, option_u(), option_v())) return;
    CObjectExport::ConvertToVRML();
}

void CObjectExportMesh::ConvertToVRML()
{
    if (!m_Object) return;
    NqINT order_u = 0, order_v = 0, count_u = 0, count_v = 0, closed_u = 0, closed_v = 0;
    NqGetAttrs(m_Object, NqNUMA_OrderU, &order_u, NqNUMA_OrderV, &order_v, NqNUMA_CountU, &count_u, NqNUMA_CountV,
               &count_v, NqNUMA_ClosedU, &closed_u, NqNUMA_ClosedV, &closed_v, NqTAG_END);
    bool made;
    if (order_u == 2 && order_v == 2) {
        const int u = closed_u ? (int)count_u : (int)count_u - 1, v = closed_v ? (int)count_v : (int)count_v - 1;
        made = evaluated(this, 0, u > 0 ? u : 0, v > 0 ? v : 0);
    } else {
        made = evaluated(this, kHalf, option_u(), option_v());
    }
    if (!made) return;
    CObjectExportLevel::ConvertToVRML();
}
