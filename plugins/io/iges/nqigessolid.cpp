// The solid entities: blocks, cylinders, cone frustums, spheres and ellipsoids both ways, and
// the solids of extrusion and revolution read into the host's constructed objects.
#include "nqigessolid.h"

#include <math.h>
#include <stdio.h>

#include "core/nqvector.h"
#include "nqigescurve.h"
#include "nqigesrecord.h"
#include "nqigesvector.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqextrude.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"

namespace nqiges {

// Each constructor takes the next number of its class, counting from 1. Destroying an object of
// the class sets the count back to 0, so the next one made is number 1 again, even if others still
// exist.
int CCube::C_InstanceCounter = 0, CCylinder::C_InstanceCounter = 0, CCone::C_InstanceCounter = 0,
    CSphere::C_InstanceCounter = 0;

namespace {

// A unit axis direction of a record: a direction of no length is no axis.
bool read_axis(Reader &r, NqVECTOR &d)
{
    d = r.Vector();
    // A failed read stays failed, so this one test also catches a length or point that could not
    // be read earlier in the record. The negated comparison refuses a NaN length as well as zero,
    // which keeps the division in unit() defined.
    if (r.failed || !(len(d) > 0)) return false;
    d = unit(d);
    return true;
}

// The frame around the unit axis d: a the horizontal unit vector across it, b = d x a.
void frame(const NqVECTOR &d, NqVECTOR &a, NqVECTOR &b) { VGetPerpVect(&d, &a, &b); }

// A positive finite length of a record.
bool positive(double v) { return isfinite(v) && v > 0; }

} // namespace

// ---- block ----

CCube::CCube(NqOBJ *object) : CEntity(object), m_Instance(++C_InstanceCounter) {}
CCube::~CCube() { C_InstanceCounter = 0; }

// Turns the host's corner and its three neighbouring corners into three edge lengths, the corner
// and two unit directions. Only the length of the y edge is written; its direction is left to
// follow from x and z, so a block whose edges are not at right angles does not keep its shape.
void CCube::MakeParameters()
{
    if (!m_Object) return;
    const char *name = ReadLook();
    m_P0 = get_vector(m_Object, NqCUBEA_P0);
    m_P1 = get_vector(m_Object, NqCUBEA_P1);
    m_P2 = get_vector(m_Object, NqCUBEA_P2);
    m_P3 = get_vector(m_Object, NqCUBEA_P3);
    for (const NqVECTOR *p : {&m_P0, &m_P1, &m_P2, &m_P3}) SetMaxCoord(*p);
    const NqVECTOR x = sub(m_P1, m_P0), y = sub(m_P2, m_P0), z = sub(m_P3, m_P0);
    StartRecord(m_Parameters, 150);
    AddReal(m_Parameters, len(x));
    AddReal(m_Parameters, len(y));
    AddReal(m_Parameters, len(z));
    add_vector(m_Parameters, m_P0);
    add_vector(m_Parameters, unit(x));
    add_vector(m_Parameters, unit(z), true);
    WriteEntry(150, 0, name);
}

// Decodes the record into the four corners that Create hands to the host, so it has to run before
// Create. A bad record is remembered in m_Error, which makes a later Create stop with the same
// code.
int CCube::Prepare()
{
    const int base = CEntity::Prepare();
    if (base) return base;
    Reader r = ReadRecord(m_Parameters);
    const double lx = r.Real(), ly = r.Real(), lz = r.Real();
    const NqVECTOR corner = r.Vector();
    NqVECTOR x, z;
    // The axes must be read here, in this order, since each read moves the reader on. The lengths
    // are tested last but were read first; zero, negative and non-finite ones are refused, because
    // a block needs extent along all three edges.
    if (!read_axis(r, x) || !read_axis(r, z) || !positive(lx) || !positive(ly) || !positive(lz))
        return m_Error = IGES_CONVERSION;
    // The record holds no y direction, so it is derived from the other two. It has unit length
    // only if x and z are perpendicular, which the record is relied on for; otherwise the y edge
    // comes out shorter than ly.
    const NqVECTOR y = cross(x, z);
    m_P0 = corner;
    m_P1 = add(corner, mul(x, lx));
    m_P2 = add(corner, mul(y, ly));
    m_P3 = add(corner, mul(z, lz));
    m_Error = 0;
    return 0;
}

int CCube::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    if (m_Error) return m_Error;
    // SetColor and SetMatrix come after the error checks and before the object is made, because
    // the colour vector below is filled from m_Color.
    SetColor(table);
    SetMatrix(table);
    NqVECTOR colour = {m_Color[0], m_Color[1], m_Color[2]};
    NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, NameOr("Cube"), NqPRIMA_Color, &colour, NqCUBEA_P0,
                                          &m_P0, NqCUBEA_P1, &m_P1, NqCUBEA_P2, &m_P2, NqCUBEA_P3, &m_P3, NqTAG_END);
    return Place(cube) ? 0 : IGES_CONVERSION;
}

// ---- right circular cylinder ----

CCylinder::CCylinder(NqOBJ *object) : CEntity(object), m_Instance(++C_InstanceCounter) {}
CCylinder::~CCylinder() { C_InstanceCounter = 0; }

// Writes height, radius, bottom centre and unit axis. The radius is the length of A alone; B
// counts only towards the largest coordinate, so the record describes a circular cylinder whatever
// the length of B.
void CCylinder::MakeParameters()
{
    if (!m_Object) return;
    const char *name = ReadLook();
    m_Bottom = get_vector(m_Object, NqCYLA_Center);
    m_A = get_vector(m_Object, NqCYLA_A);
    m_B = get_vector(m_Object, NqCYLA_B);
    m_W = get_vector(m_Object, NqCYLA_C);
    SetMaxCoord(m_Bottom);
    SetMaxCoord(add(m_Bottom, m_A));
    SetMaxCoord(add(m_Bottom, m_B));
    SetMaxCoord(add(m_Bottom, m_W));
    StartRecord(m_Parameters, 154);
    AddReal(m_Parameters, len(m_W));
    AddReal(m_Parameters, len(m_A));
    add_vector(m_Parameters, m_Bottom);
    add_vector(m_Parameters, unit(m_W), true);
    WriteEntry(154, 0, name);
}

// The record gives no direction around the axis, so frame() picks one and both vectors are scaled
// to the radius. With height 5, radius 2, centre (0,0,1) and axis (0,0,3), the axis becomes
// (0,0,1), m_W (0,0,5) and m_Top (0,0,6), while m_A and m_B have length 2.
int CCylinder::Prepare()
{
    const int base = CEntity::Prepare();
    if (base) return base;
    Reader r = ReadRecord(m_Parameters);
    const double h = r.Real(), radius = r.Real();
    const NqVECTOR centre = r.Vector();
    NqVECTOR d;
    if (!read_axis(r, d) || !positive(h) || !positive(radius)) return m_Error = IGES_CONVERSION;
    frame(d, m_A, m_B);
    m_A = mul(m_A, radius);
    m_B = mul(m_B, radius);
    m_W = mul(d, h);
    m_Bottom = centre;
    m_Top = add(centre, m_W);
    m_Error = 0;
    return 0;
}

namespace {

// Both end faces get the same a and b, so they are parallel and of equal size. The caller must
// pass top as centre + w, as nothing here derives it. CCone uses this too, for a frustum with
// equal radii.
NqOBJ *new_cylinder(const char *name, const double *rgb, const NqVECTOR &centre, const NqVECTOR &a, const NqVECTOR &b,
                    const NqVECTOR &w, const NqVECTOR &top)
{
    NqVECTOR colour = {rgb[0], rgb[1], rgb[2]};
    return (NqOBJ *)NqObjectCreate(NqCLID_CYLINDER, NqRA_Name, name, NqPRIMA_Color, &colour, NqCYLA_Center, &centre,
                                   NqCYLA_A, &a, NqCYLA_B, &b, NqCYLA_C, &w, NqCYLA_P1, &centre, NqCYLA_N1, &a,
                                   NqCYLA_M1, &b, NqCYLA_P2, &top, NqCYLA_N2, &a, NqCYLA_M2, &b, NqTAG_END);
}

} // namespace

int CCylinder::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    if (m_Error) return m_Error;
    SetColor(table);
    SetMatrix(table);
    return Place(new_cylinder(NameOr("Cylinder"), m_Color, m_Bottom, m_A, m_B, m_W, m_Top)) ? 0 : IGES_CONVERSION;
}

// ---- right circular cone frustum ----

CCone::CCone(NqOBJ *object) : CEntity(object), m_Instance(++C_InstanceCounter) {}
CCone::~CCone() { C_InstanceCounter = 0; }

// Writes height, larger radius, smaller radius, centre of the larger face and the axis from there
// towards the apex. A cut cone stores a vector for one radius only, so the other follows from
// similar triangles, using the distances of the faces from the apex q.
void CCone::MakeParameters()
{
    if (!m_Object) return;
    const char *name = ReadLook();
    double h, r1, r2;
    NqVECTOR base, w;
    if (m_CLID == NqCLID_CUTCONE) {
        const NqVECTOR q = get_vector(m_Object, NqCUTCONEA_Center);
        NqVECTOR p1 = get_vector(m_Object, NqCUTCONEA_P1), p2 = get_vector(m_Object, NqCUTCONEA_P2);
        m_A = get_vector(m_Object, NqCUTCONEA_A);
        w = get_vector(m_Object, NqCUTCONEA_C);
        h = len(sub(p1, p2));
        const double a = len(m_A);
        // The face farther from the apex is the larger one. The host's A belongs to P1, so whether
        // it gives the larger or the smaller radius depends on this test.
        if (len(sub(p2, q)) > len(sub(p1, q))) {
            // The second face is the larger: the faces swap, so that the first one written is.
            const double d = len(sub(p1, q));
            // d was taken before the swap and is still the distance from the apex to the smaller
            // face. With faces at 2 and 6 from the apex and A of length 1, h is 4 and d is 2, so
            // r2 = 1 and r1 = 1 * (1 + 4 / 2) = 3.
            const NqVECTOR t = p1;
            p1 = p2;
            p2 = t;
            r2 = a;
            r1 = d > 0 ? r2 * (1 + h / d) : r2;
        } else {
            // P1 is already the larger face. With P1 at 6 and P2 at 2 from the apex and A of
            // length 3, r2 = 3 - 4 * 3 / 6 = 1. A distance of 0 gives no slope to work with, so
            // both radii are then the same.
            const double d = len(sub(q, p1));
            r1 = a;
            r2 = d > 0 ? r1 - h * a / d : r1;
        }
        base = p1;
        SetMaxCoord(p2);
        SetMaxCoord(add(p2, m_A));
        SetMaxCoord(p1);
        SetMaxCoord(add(p1, m_A));
    } else {
        const NqVECTOR apex = get_vector(m_Object, NqCONEA_Center);
        base = get_vector(m_Object, NqCONEA_P);
        m_A = get_vector(m_Object, NqCONEA_A);
        w = get_vector(m_Object, NqCONEA_C);
        h = len(sub(apex, base));
        r1 = len(m_A);
        // A full cone is written as a frustum whose second face has shrunk to the apex.
        r2 = 0.0;
        SetMaxCoord(base);
        SetMaxCoord(add(base, m_A));
    }
    StartRecord(m_Parameters, 156);
    AddReal(m_Parameters, h);
    AddReal(m_Parameters, r1);
    AddReal(m_Parameters, r2);
    add_vector(m_Parameters, base);
    // The host's C runs from the apex to the base, the record's axis from the larger face to the
    // smaller, hence the sign change.
    add_vector(m_Parameters, unit(mul(w, -1)), true);
    WriteEntry(156, 0, name);
}

// Sorts the record into one of three shapes: a cylinder for equal radii, a cone when the smaller
// radius is 0, otherwise a cut cone. Create relies on the flags and vectors left here.
int CCone::Prepare()
{
    const int base = CEntity::Prepare();
    if (base) return base;
    Reader r = ReadRecord(m_Parameters);
    double h = r.Real(), r1 = r.Real(), r2 = r.Real();
    NqVECTOR centre = r.Vector(), d;
    // One radius may be 0, which gives a pointed cone, but not both. Written as negated
    // comparisons, the tests refuse NaN too.
    if (!read_axis(r, d) || !positive(h) || !(r1 >= 0) || !(r2 >= 0) || !(r1 > 0 || r2 > 0))
        return m_Error = IGES_CONVERSION;
    // Moving the centre to the other face and reversing the axis describes the same solid. For h
    // 10, r1 2, r2 5, centre (0,0,0) and axis (0,0,1), the result is centre (0,0,10), axis
    // (0,0,-1), r1 5 and r2 2. The steps below count on r1 not being the smaller one, and so never
    // divide by an r1 of 0.
    if (r2 > r1) {
        // The larger face first: the frustum seen from its other end.
        centre = add(centre, mul(d, h));
        d = mul(d, -1);
        const double t = r1;
        r1 = r2;
        r2 = t;
    }
    frame(d, m_A, m_B);
    m_A = mul(m_A, r1);
    m_B = mul(m_B, r1);
    m_Base = centre;
    // A cylinder sets this flag as well, since its r2 is not 0. That is why m_Cylinder has to be
    // tested first, both below and in Create.
    m_Frustum = r2 != 0.0;
    m_Cylinder = r2 == r1;
    m_Height = h;
    double full = h;
    if (m_Cylinder) {
        m_W = mul(d, h);
        m_Top = add(centre, m_W);
    } else if (m_Frustum) {
        m_Top = add(centre, mul(d, h));
        // The height the cone would have if it went on to its apex, which the host needs even for
        // a cut cone. For h 10, r1 5 and r2 2 it is 10 * 2 / 3 + 10, about 16.67. Equal radii
        // would divide by zero here and have taken the branch above.
        full = h * r2 / (r1 - r2) + h;
        m_N2 = mul(m_A, r2 / r1);
        m_M2 = mul(m_B, r2 / r1);
    }
    // The apex is found while m_W still points up from the base; only then is m_W reversed to run
    // from apex to base, as the host's C does. For a cylinder m_W keeps pointing from base to top.
    if (!m_Cylinder) {
        m_W = mul(d, full);
        m_Apex = add(centre, m_W);
        m_W = mul(m_W, -1);
    }
    m_Error = 0;
    return 0;
}

// Valid only when Prepare set m_Cylinder: in the other cases m_W runs from the apex to the base,
// and a pointed cone does not set m_Top.
int CCone::CreateCylinder()
{
    return Place(new_cylinder(NameOr("Cylinder"), m_Color, m_Base, m_A, m_B, m_W, m_Top)) ? 0 : IGES_CONVERSION;
}

int CCone::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    if (m_Error) return m_Error;
    SetColor(table);
    SetMatrix(table);
    if (m_Cylinder) return CreateCylinder();
    NqVECTOR colour = {m_Color[0], m_Color[1], m_Color[2]};
    NqOBJ *cone;
    // P1 is the larger face with the full m_A and m_B, P2 the smaller one with the vectors scaled
    // by r2 / r1. Those scaled vectors are set only for a frustum that is not a cylinder.
    if (m_Frustum)
        cone = (NqOBJ *)NqObjectCreate(NqCLID_CUTCONE, NqRA_Name, NameOr("Cutcone"), NqPRIMA_Color, &colour,
                                       NqCUTCONEA_Center, &m_Apex, NqCUTCONEA_A, &m_A, NqCUTCONEA_B, &m_B, NqCUTCONEA_C,
                                       &m_W, NqCUTCONEA_P1, &m_Base, NqCUTCONEA_N1, &m_A, NqCUTCONEA_M1, &m_B,
                                       NqCUTCONEA_P2, &m_Top, NqCUTCONEA_N2, &m_N2, NqCUTCONEA_M2, &m_M2, NqTAG_END);
    else
        cone = (NqOBJ *)NqObjectCreate(NqCLID_CONE, NqRA_Name, NameOr("Cone"), NqPRIMA_Color, &colour, NqCONEA_Center,
                                       &m_Apex, NqCONEA_A, &m_A, NqCONEA_B, &m_B, NqCONEA_C, &m_W, NqCONEA_P, &m_Base,
                                       NqCONEA_N, &m_A, NqCONEA_M, &m_B, NqTAG_END);
    return Place(cone) ? 0 : IGES_CONVERSION;
}

// ---- sphere and ellipsoid ----

CSphere::CSphere(NqOBJ *object) : CEntity(object), m_Instance(++C_InstanceCounter) {}
CSphere::~CSphere() { C_InstanceCounter = 0; }

// Always writes an ellipsoid (168), even for a round sphere, whose three lengths are simply equal.
// Sphere records (158) are only read. Of the axis directions just A and C are written, so B is
// taken to be perpendicular to both.
void CSphere::MakeParameters()
{
    if (!m_Object) return;
    const char *name = ReadLook();
    m_Centre = get_vector(m_Object, NqSPHA_Center);
    m_A = get_vector(m_Object, NqSPHA_A);
    m_B = get_vector(m_Object, NqSPHA_B);
    m_W = get_vector(m_Object, NqSPHA_C);
    SetMaxCoord(add(m_Centre, m_A));
    SetMaxCoord(add(m_Centre, m_B));
    SetMaxCoord(add(m_Centre, m_W));
    StartRecord(m_Parameters, 168);
    AddReal(m_Parameters, len(m_A));
    AddReal(m_Parameters, len(m_B));
    AddReal(m_Parameters, len(m_W));
    add_vector(m_Parameters, m_Centre);
    add_vector(m_Parameters, unit(m_A));
    add_vector(m_Parameters, unit(m_W), true);
    WriteEntry(168, 0, name);
}

int CSphere::Prepare()
{
    const int base = CEntity::Prepare();
    if (base) return base;
    // Without a directory entry the type is 0, which matches neither entity and ends as a
    // conversion error.
    const int type = m_DirEntry ? m_DirEntry->GetEntity() : 0;
    const int result = type == 158 ? PrepareSphere() : type == 168 ? PrepareEllipsoid() : IGES_CONVERSION;
    m_Error = result;
    return result;
}

int CSphere::PrepareSphere()
{
    Reader r = ReadRecord(m_Parameters);
    const double radius = r.Real();
    const NqVECTOR centre = r.Vector();
    // No axis is read after the centre, so the reader's failure has to be tested here explicitly.
    if (r.failed || !positive(radius)) return IGES_CONVERSION;
    m_Centre = centre;
    // The record has no orientation, and a sphere needs none, so the three radius vectors lie
    // along the coordinate axes.
    m_A = {radius, 0, 0};
    m_B = {0, radius, 0};
    m_W = {0, 0, radius};
    return 0;
}

int CSphere::PrepareEllipsoid()
{
    Reader r = ReadRecord(m_Parameters);
    const double lx = r.Real(), ly = r.Real(), lz = r.Real();
    const NqVECTOR centre = r.Vector();
    NqVECTOR x, z;
    if (!read_axis(r, x) || !read_axis(r, z) || !positive(lx) || !positive(ly) || !positive(lz)) return IGES_CONVERSION;
    m_Centre = centre;
    m_A = mul(x, lx);
    // An ellipsoid is symmetric about its centre, so this axis could point either way without
    // changing the outline. Its length is ly only if x and z are perpendicular.
    m_B = mul(cross(x, z), ly);
    m_W = mul(z, lz);
    return 0;
}

int CSphere::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    if (m_Error) return m_Error;
    const int type = m_DirEntry ? m_DirEntry->GetEntity() : 0;
    if (type != 158 && type != 168) return IGES_CONVERSION;
    SetColor(table);
    SetMatrix(table);
    // Both routines build the same host class from the same four vectors; they differ only in the
    // name they pass to NameOr.
    return type == 158 ? CreateSphere() : CreateEllipsoid();
}

int CSphere::CreateSphere()
{
    NqVECTOR colour = {m_Color[0], m_Color[1], m_Color[2]};
    NqOBJ *s =
        (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqRA_Name, NameOr("Sphere"), NqPRIMA_Color, &colour, NqSPHA_Center,
                                &m_Centre, NqSPHA_A, &m_A, NqSPHA_B, &m_B, NqSPHA_C, &m_W, NqTAG_END);
    return Place(s) ? 0 : IGES_CONVERSION;
}

int CSphere::CreateEllipsoid()
{
    NqVECTOR colour = {m_Color[0], m_Color[1], m_Color[2]};
    NqOBJ *s =
        (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqRA_Name, NameOr("Ellipsoid"), NqPRIMA_Color, &colour, NqSPHA_Center,
                                &m_Centre, NqSPHA_A, &m_A, NqSPHA_B, &m_B, NqSPHA_C, &m_W, NqTAG_END);
    return Place(s) ? 0 : IGES_CONVERSION;
}

// ---- solids of extrusion and revolution ----

int CSolidOfExtrusion::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    Reader r = ReadRecord(m_Parameters);
    const int de = r.Integer();
    const double l = r.Real();
    const NqVECTOR dir = r.Vector();
    // This single check covers the entry number, the length and the direction, as a failed read
    // makes the later ones fail.
    if (r.failed) return IGES_CONVERSION;
    NqOBJ *profile = nullptr;
    const int made = CCurve::CreateDefining(table, de, &profile);
    // IGES_CREATED is not treated as an error: the entry is reported as done, though no solid is
    // built here. On a result of 0 the profile belongs to this function until a solid has taken
    // it, so the failure paths up to there delete it.
    if (made) return made == IGES_CREATED ? 0 : IGES_CONVERSION;
    SetColor(table);
    SetMatrix(table);
    // The direction is not normalised first, so its own length counts towards the depth. Length
    // and direction are separated only after the matrix has been applied: a vector that becomes
    // (0,0,10) gives depth 10 and direction (0,0,1).
    NqVECTOR v = mul(dir, l);
    NqMxFTransformL(&v, m_Matrix);
    const double depth = len(v);
    NqVECTOR direction = unit(v);
    NqVECTOR colour = {m_Color[0], m_Color[1], m_Color[2]};
    NqOBJ *solid = (NqOBJ *)NqObjectCreate(NqCLID_EXTRUDE, NqRA_Name, NameOr("Solid Of Extrusion"), NqPRIMA_Color,
                                           &colour, NqEXTRA_BevelType, NqIntToWord(0), NqEXTRA_BevelDepth, &depth,
                                           NqEXTRA_BevelDir, &direction, NqTAG_END);
    if (!solid) {
        NqObjectDelete(profile);
        return IGES_CONVERSION;
    }
    NqSendMsgA3(solid, NqPRIMM_POSTCONCATMATRIX, NULL, NULL, m_Matrix);
    if (!NqSendMsgA3(solid, NqPRIMM_INSERT, NULL, NULL, profile)) {
        // An extrusion that holds no curve has nothing to extrude.
        NqObjectDelete(profile);
        NqObjectDelete(solid);
        return IGES_CONVERSION;
    }
    // The profile is now held by the solid but can still be reached through this pointer, so its
    // flag can be set after the insertion.
    if (C_InvisibleConstructors) NqSendMsgA3(profile, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE));
    if (!Insert(solid, m_DirEntry ? m_DirEntry->GetColor() : 0, nullptr)) return IGES_CONVERSION;
    m_Object = solid;
    NqSendMsgA3(solid, NqRM_UPDATE, NULL, NULL, NULL);
    NqSendMsgA3(solid, NqPRIMM_NORMALIZESPACE, NULL, NULL, NULL);
    return 0;
}

namespace {

// A two-point line of order 2 from a to b.
NqOBJ *new_line(const char *name, const NqVECTOR &a, const NqVECTOR &b, bool chord)
{
    // Two control points of four values each, the last being the weight 1. With order 2 they make
    // a straight segment. Below, NqTAG_IGNORE takes the place of a tag that is not wanted, so a
    // null name is not passed as a name.
    const NqFLOAT points[8] = {a.r, a.s, a.t, 1.0, b.r, b.s, b.t, 1.0};
    return (NqOBJ *)NqObjectCreate(NqCLID_NURBS, name ? NqRA_Name : NqTAG_IGNORE, name, NqNUA_Count, NqIntToWord(2),
                                   NqNUA_Order, NqIntToWord(2), NqNUA_Points, points, NqNUA_Closed, NqIntToWord(0),
                                   chord ? NqNUA_Parametrization : NqTAG_IGNORE, NqIntToWord(NqNUPC_BEZIER), NqTAG_END);
}

// The line from `from` to `to` joined to the profile's end.
void join_line(NqOBJ *profile, const NqVECTOR &from, const NqVECTOR &to)
{
    NqOBJ *line = new_line(nullptr, from, to, true);
    // Without a line the profile simply stays open at this end; the caller is not told.
    if (!line) return;
    NqSendMsgA3(profile, NqNUM_CONCATENATE, NULL, NULL, line);
    // The line only serves to extend the profile and is still owned here afterwards, so it is
    // deleted.
    NqObjectDelete(line);
}

} // namespace

int CSolidOfRevolution::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    Reader r = ReadRecord(m_Parameters);
    const int de = r.Integer();
    // The value is dropped, but it must still be read to bring the reader to the origin.
    r.Real(); // the fraction of a turn: the solid is always a full turn
    const NqVECTOR origin = r.Vector();
    NqVECTOR d;
    if (!read_axis(r, d)) return IGES_CONVERSION;
    NqOBJ *profile = nullptr;
    const int made = CCurve::CreateDefining(table, de, &profile);
    if (made) return made == IGES_CREATED ? 0 : IGES_CONVERSION;
    NqVECTOR s = {0, 0, 0}, e = {0, 0, 0};
    NqVECTOR u0 = {0, 0, 0}, u1 = {1, 0, 0};
    // Both ends are taken before anything is joined on, because joining moves the ends of the
    // curve. Parameters 0 and 1 are its start and end.
    NqSendMsgA3(profile, NqPRIMM_EVALUATE, NqIntToWord(0), &u0, &s);
    NqSendMsgA3(profile, NqPRIMM_EVALUATE, NqIntToWord(0), &u1, &e);
    // Drops a point perpendicularly onto the axis and returns the foot, with the squared distance
    // in `off`. For an axis through (0,0,0) along (0,0,1), the point (3,0,7) has the foot (0,0,7)
    // and off = 9.
    auto foot = [&](const NqVECTOR &p, double &off) {
        const double t = dot(d, sub(p, origin)) / dot(d, d);
        const NqVECTOR f = add(origin, mul(d, t));
        const NqVECTOR a = sub(p, f);
        off = dot(a, a);
        return f;
    };
    double offS, offE;
    const NqVECTOR fs = foot(s, offS), fe = foot(e, offE);
    // The axis curve spans just the stretch between the feet of the two profile ends, from the
    // end's foot to the start's.
    NqOBJ *axis = new_line("Axis", fe, fs, false);
    if (!axis) {
        NqObjectDelete(profile);
        return IGES_CONVERSION;
    }
    // The profile closed to the axis at an end that lies off it.
    if (offS > 1e-6) {
        // Lines are joined at the end of a curve only, so the profile is reversed, extended from
        // its start to the axis and reversed back. The second swap matters: without it the join
        // for the other end would attach to the wrong side. As the distances are squared, 1e-6
        // stands for 0.001 units.
        NqSendMsgA3(profile, NqNUM_SWAPDIRECTION, NULL, NULL, NULL);
        join_line(profile, s, fs);
        NqSendMsgA3(profile, NqNUM_SWAPDIRECTION, NULL, NULL, NULL);
    }
    if (offE > 1e-6) join_line(profile, e, fe);
    SetColor(table);
    SetMatrix(table);
    NqVECTOR colour = {m_Color[0], m_Color[1], m_Color[2]};
    NqOBJ *surface =
        (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqRA_Name, NameOr("Solid Of Revolution"), NqPRIMA_Color, &colour,
                                NqNUMA_ClosedV, NqIntToWord(1), NqNUMA_OrderV, NqIntToWord(4), NqTAG_END);
    if (!surface) {
        NqObjectDelete(profile);
        NqObjectDelete(axis);
        return IGES_CONVERSION;
    }
    // A surface that holds no constructor curves cannot be turned out of them.
    const bool held = NqSendMsgA3(surface, NqPRIMM_INSERT, NULL, NULL, axis) != NULL;
    // An axis that was not taken still belongs to this function. Once taken it is left to the
    // surface, and the failure path below deletes only the profile and the surface.
    if (!held) NqObjectDelete(axis);
    // If the axis was refused, the profile is never offered to the surface, so in either failure
    // it is still ours to delete.
    if (!held || !NqSendMsgA3(surface, NqPRIMM_INSERT, NULL, NULL, profile)) {
        NqObjectDelete(profile);
        NqObjectDelete(surface);
        return IGES_CONVERSION;
    }
    NqSendMsgA3(surface, NqPRIMM_POSTCONCATMATRIX, NULL, NULL, m_Matrix);
    if (C_InvisibleConstructors) {
        NqSendMsgA3(profile, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE));
        NqSendMsgA3(axis, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE));
    }
    // The constructor is named only after the axis and then the profile are in the surface, since
    // those are the curves it turns.
    NqSetAttrs(surface, NqNUMA_Constructor, "rotate", NqTAG_END);
    if (!Insert(surface, m_DirEntry ? m_DirEntry->GetColor() : 0, nullptr)) return IGES_CONVERSION;
    m_Object = surface;
    NqSendMsgA3(surface, NqPRIMM_NORMALIZESPACE, NULL, NULL, NULL);
    NqSendMsgA3(surface, NqRM_UPDATE, NULL, NULL, NULL);
    return 0;
}

} // namespace nqiges
