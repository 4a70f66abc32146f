// VRML97's Box, Cone, Cylinder and Sphere as the host's cube, cone, cylinder and sphere,
// centred on the origin as VRML places them, each with a texture mapping of its own shape when
// materials are imported.
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqmapping.h"
#include "nqobj/nqshapemap.h"
#include "nqshade/nqmapsource.h"
#include "plugins/io/vrml/vrmlconvert.h"
#include "plugins/io/vrml/vrmlimpgeom.h"
#include "vrml97/vrml97.h"

using namespace vrml97;

namespace {

// The pointer is read afresh at every call and can be null, which is why wants_mapping tests it
// before looking at an option.
const CVRMLConfiguration *config() { return CVRMLConvert::c_Config; }

// The tests run left to right: no configuration or material import switched off ends the check
// before the name is looked at. The name's first character is read directly, so GetMaterialName
// must return a string, and an empty one means no mapping.
bool wants_mapping(const CObjectImport *i) { return config() && config()->ImportMaterial && i->GetMaterialName()[0]; }

// The ten vectors of a cylinder frame from a centre and three axes: centre, axes, the first
// cap (centre, first and second axis), the second cap (centre + third axis, first, second).
struct RoundFrame {
    NqVECTOR center, a, b, c, p1, n1, m1, p2, n2, m2;
    // The second cap's centre is the sum of v[0] and v[3]. For radius 1 and height 2, centre (0,
    // 1, 0) plus third axis (0, -2, 0) gives p2 = (0, -1, 0). The members are copies, so the frame
    // must stay alive while their addresses are in a tag list.
    explicit RoundFrame(const NqVECTOR v[4])
        : center(v[0]), a(v[1]), b(v[2]), c(v[3]), p1(v[0]), n1(v[1]),
          m1(v[2]), p2{v[0].r + v[3].r, v[0].s + v[3].s, v[0].t + v[3].t}, n2(v[1]), m2(v[2])
    {
    }
};

// Shared by the cone and the cylinder. The mapping carries the material's name both as its own
// name and as its link to the material, looked up under the material base class.
NqOBJ *cylinder_mapping(const CObjectImport *i, const RoundFrame &f)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_CYLINDERMAPPING, NqMAPA_SourceBaseClid, NqCLID_MATERIALBASE, NqMAPA_Name,
                                   i->GetMaterialName(), NqCYLMAPA_Center, &f.center, NqCYLMAPA_A, &f.a, NqCYLMAPA_B,
                                   &f.b, NqCYLMAPA_C, &f.c, NqCYLMAPA_P1, &f.p1, NqCYLMAPA_N1, &f.n1, NqCYLMAPA_M1,
                                   &f.m1, NqCYLMAPA_P2, &f.p2, NqCYLMAPA_N2, &f.n2, NqCYLMAPA_M2, &f.m2, NqTAG_END);
}

// Centre (0, h/2, 0) and the axes (0, 0, -r), (-r, 0, 0), (0, -h, 0) of a cone or cylinder.
void round_vectors(NqVECTOR v[4], float r, float h)
{
    // The centre lies at the upper end, not the middle, and the third axis runs down the full
    // height, so the shape spans h/2 to -h/2 about the origin. Radius 1 and height 2 give (0, 1,
    // 0), (0, 0, -1), (-1, 0, 0) and (0, -2, 0). The axes in this order form a left-handed triple,
    // and swapping two of them would mirror it.
    const float half = h / 2.0f;
    v[0] = {0, (double)half, 0};
    v[1] = {0, 0, -(double)r};
    v[2] = {-(double)r, 0, 0};
    v[3] = {0, -(double)h, 0};
}

} // namespace

// A null node answers false, so the Prepare methods can pass m_Node unchecked and cast it
// afterwards.
bool CObjectImportBox::IsKindOf(Node *node) { return node && node->isNode("Box"); }
bool CObjectImportCone::IsKindOf(Node *node) { return node && node->isNode("Cone"); }
bool CObjectImportCylinder::IsKindOf(Node *node) { return node && node->isNode("Cylinder"); }
bool CObjectImportSphere::IsKindOf(Node *node) { return node && node->isNode("Sphere"); }

void CObjectImportBox::Prepare(SceneGraph &)
{
    // A second call keeps the vectors of the first. A node of another kind leaves m_Prepared
    // unset, and passing this test is what makes the cast below valid.
    if (m_Prepared || !IsKindOf(m_Node)) return;
    m_Name = "Box";
    // Two units a side is VRML97's default box.
    float size[3] = {2, 2, 2};
    static_cast<BoxNode *>(m_Node)->getSize(size);
    // These are four corners, not a centre and axes as in the other shapes: P0 is left, top and
    // back, and the rest lie one edge away from it. Size 2, 4, 6 gives P0 (-1, 2, -3), P1 (1, 2,
    // -3), P2 (-1, -2, -3) and P3 (-1, 2, 3).
    const NqVECTOR p0 = {-(double)(size[0] / 2.0f), (double)(size[1] / 2.0f), -(double)(size[2] / 2.0f)};
    m_Vectors[0] = p0;
    m_Vectors[1] = {p0.r + size[0], p0.s, p0.t};
    m_Vectors[2] = {p0.r, p0.s - size[1], p0.t};
    m_Vectors[3] = {p0.r, p0.s, p0.t + size[2]};
    m_Prepared = true;
}

// Prepare has to run first, since the corners and the name come from it.
void CObjectImportBox::Create()
{
    const NqVECTOR *v = m_Vectors;
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &v[0], NqCUBEA_P1, &v[1], NqCUBEA_P2, &v[2], NqCUBEA_P3,
                                       &v[3], NqTAG_END);
    if (!m_Object) return;
    // The mapping takes the cube's own corners, so the two coincide, and all six faces get the
    // same material. It is kept in m_Mapping and not tied to the object here.
    if (wants_mapping(this)) {
        const char *m = GetMaterialName();
        m_Mapping = (NqOBJ *)NqObjectCreate(
            NqCLID_CUBEMAPPING, NqMAPA_SourceBaseClid, NqCLID_MATERIALBASE, NqMAPA_Name, m, NqCUBMAPA_P0, &v[0],
            NqCUBMAPA_P1, &v[1], NqCUBMAPA_P2, &v[2], NqCUBMAPA_P3, &v[3], NqCUBMAPA_MatFront, m, NqCUBMAPA_MatBack, m,
            NqCUBMAPA_MatTop, m, NqCUBMAPA_MatBottom, m, NqCUBMAPA_MatLeft, m, NqCUBMAPA_MatRight, m, NqTAG_END);
    }
    NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
}

void CObjectImportCone::Prepare(SceneGraph &)
{
    if (m_Prepared || !IsKindOf(m_Node)) return;
    m_Name = "Cone";
    ConeNode *cone = static_cast<ConeNode *>(m_Node);
    round_vectors(m_Vectors, cone->getBottomRadius(), cone->getHeight());
    m_Prepared = true;
}

void CObjectImportCone::Create()
{
    const RoundFrame f(m_Vectors);
    // VRML puts the tip at +h/2 and the base at -h/2, so the centre is the tip and p2 the middle
    // of the base. The base reuses axes a and b, which hold the bottom radius.
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_CONE, NqCONEA_Center, &f.center, NqCONEA_A, &f.a, NqCONEA_B, &f.b,
                                       NqCONEA_C, &f.c, NqCONEA_P, &f.p2, NqCONEA_N, &f.a, NqCONEA_M, &f.b, NqTAG_END);
    if (!m_Object) return;
    // A cone takes a cylinder mapping over the same frame, whose first cap therefore lies at the
    // tip.
    if (wants_mapping(this)) m_Mapping = cylinder_mapping(this, f);
    NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
}

void CObjectImportCylinder::Prepare(SceneGraph &)
{
    if (m_Prepared || !IsKindOf(m_Node)) return;
    m_Name = "Cylinder";
    CylinderNode *cylinder = static_cast<CylinderNode *>(m_Node);
    round_vectors(m_Vectors, cylinder->getRadius(), cylinder->getHeight());
    m_Prepared = true;
}

void CObjectImportCylinder::Create()
{
    const RoundFrame f(m_Vectors);
    // The first cap is the top and the second the bottom. Both are spanned by the same two radius
    // axes.
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_CYLINDER, NqCYLA_Center, &f.center, NqCYLA_A, &f.a, NqCYLA_B, &f.b,
                                       NqCYLA_C, &f.c, NqCYLA_P1, &f.p1, NqCYLA_N1, &f.n1, NqCYLA_M1, &f.m1, NqCYLA_P2,
                                       &f.p2, NqCYLA_N2, &f.n2, NqCYLA_M2, &f.m2, NqTAG_END);
    if (!m_Object) return;
    if (wants_mapping(this)) m_Mapping = cylinder_mapping(this, f);
    NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
}

void CObjectImportSphere::Prepare(SceneGraph &)
{
    if (m_Prepared || !IsKindOf(m_Node)) return;
    m_Name = "Sphere";
    // Three perpendicular axes of equal length make the sphere round, and they point the same ways
    // as those of round_vectors.
    const double r = static_cast<SphereNode *>(m_Node)->getRadius();
    m_Vectors[0] = {0, 0, 0};
    m_Vectors[1] = {0, 0, -r};
    m_Vectors[2] = {-r, 0, 0};
    m_Vectors[3] = {0, -r, 0};
    m_Prepared = true;
}

void CObjectImportSphere::Create()
{
    const NqVECTOR *v = m_Vectors;
    m_Object = (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqSPHA_Center, &v[0], NqSPHA_A, &v[1], NqSPHA_B, &v[2], NqSPHA_C,
                                       &v[3], NqTAG_END);
    if (!m_Object) return;
    NqSetAttrs(m_Object, NqRA_Name, m_Name, NqTAG_END);
    // Centre and axes are the sphere's own, so mapping and surface share one frame.
    if (wants_mapping(this))
        m_Mapping = (NqOBJ *)NqObjectCreate(NqCLID_SPHEREMAPPING, NqMAPA_SourceBaseClid, NqCLID_MATERIALBASE,
                                            NqMAPA_Name, GetMaterialName(), NqSPHMAPA_Center, &v[0], NqSPHMAPA_A, &v[1],
                                            NqSPHMAPA_B, &v[2], NqSPHMAPA_C, &v[3], NqTAG_END);
}
