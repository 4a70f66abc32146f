// Collision models from host geometry in the running host: the shapes recorded for cubes,
// spheres, cylinders, subdivision surfaces and a generic conversion through class 678, in the
// frame the library passes; exclusions, Markers and Links left out with their subtrees.
#include <cmath>

#include "nqia/nqiatrimake.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHcollideNqD.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;
using Kind = collision::ChCollisionModel::ShapeKind;

// Builds collision models from geometry hung under a body's host object and compares the recorded
// shapes with the numbers the geometry was made from. SetUp creates that host object and fetches
// the ChBody behind it; a test adds its objects first and then calls build(), which runs the
// conversion once, relative to a given origin with an identity rotation, and returns the filled
// model. Shapes are looked up by index, so the order in which objects are added matters. Two
// further fixtures run the same conversion on objects already moved by MoveObjToMatr, passing no
// frame at all.
class MoviraCollide : public MoviraTest {
  protected:
    NqOBJ *body_host = nullptr;
    ChBody *body = nullptr;
    void SetUp() override
    {
        MoviraTest::SetUp();
        body_host = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
        // A fatal failure in SetUp keeps the test body from running, so the tests use body_host
        // and body without checking them again.
        ASSERT_NE(body_host, nullptr);
        NqGetAttrs(body_host, ChBODYA_Body, &body, NqTAG_END);
        ASSERT_NE(body, nullptr);
    }
    // Takes the three axes separately, so a caller can make them unequal by a chosen amount and
    // pick which side of the sphere threshold the object falls on.
    NqOBJ *sphere(NqVECTOR c, NqVECTOR a, NqVECTOR b, NqVECTOR cc, NqOBJ *under)
    {
        return add((NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqSPHA_Center, &c, NqSPHA_A, &a, NqSPHA_B, &b, NqSPHA_C, &cc,
                                           NqTAG_END),
                   under);
    }
    // The origin p only shifts the expected positions: a centre at (1, 2, 1) built with p = (1, 0,
    // 0) is recorded at (0, 2, 1). The result is checked with EXPECT because a method that returns
    // a value can't use a fatal assertion.
    collision::ChCollisionModel build(ChVector<double> p = VNULL)
    {
        collision::ChCollisionModel model;
        ChMatrix33<double> R;
        R.FillDiag(1);
        EXPECT_EQ(CollideBuild::coll_model_from_nqd(&model, body, 0, &p, &R), 1);
        return model;
    }
    // Starts from 0, which the tests read as "no identifier was given to this object".
    NqINT id_of(NqOBJ *o)
    {
        NqINT v = 0;
        NqGetAttrs(o, ChCOLL_IDTAG, &v, NqTAG_END);
        return v;
    }
};

TEST_F(MoviraCollide, CubesSpheresAndCylindersInTheLibrarysFrame)
{
    // A left-handed cube: its edges from P0 along x, y and -z.
    NqVECTOR P[4] = {{0, 0, 2}, {2, 0, 2}, {0, 4, 2}, {0, 0, 0}};
    NqOBJ *cube = add((NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &P[0], NqCUBEA_P1, &P[1], NqCUBEA_P2, &P[2],
                                              NqCUBEA_P3, &P[3], NqTAG_END),
                      body_host);
    ASSERT_NE(cube, nullptr);
    // These two spheres differ only in the third axis, 0.00009 against 0.0002 longer than the
    // other two. The first has to stay a sphere and the second has to become an ellipsoid, so the
    // threshold is pinned between these two values.
    sphere({5, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1.00009}, body_host);
    sphere({5, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1.0002}, body_host);
    NqVECTOR cc = {0, 0, 0}, ca = {1, 0, 0}, cb = {0, 1, 0}, ch = {0, 0, 4};
    add((NqOBJ *)NqObjectCreate(NqCLID_CYLINDER, NqCYLA_Center, &cc, NqCYLA_A, &ca, NqCYLA_B, &cb, NqCYLA_C, &ch,
                                NqTAG_END),
        body_host);
    const collision::ChCollisionModel model = build(ChVector<double>(1, 0, 0));
    const auto &s = model.GetShapes();
    // Checked fatally, because the lines below index up to s[3].
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].kind, Kind::BOX);
    // Sizes of a box are half edges: the edges are 2, 4 and 2 long, which gives (1, 2, 1).
    EXPECT_EQ(s[0].size, ChVector<double>(1, 2, 1));
    // The absolute centre is P0 plus half of each edge: (0, 0, 2) + (1, 0, 0) + (0, 2, 0) + (0, 0,
    // -1) = (1, 2, 1). Taking away the origin (1, 0, 0) leaves (0, 2, 1).
    EXPECT_EQ(s[0].pos, ChVector<double>(0, 2, 1)) << "the same centre, local to (1, 0, 0)";
    // The third edge runs along -z, so its plain direction would put -1 here. A rotation can't be
    // left-handed, hence the turned column; the box is symmetric and covers the same space either
    // way.
    EXPECT_EQ(s[0].rot(2, 2), 1) << "only the third column is reversed";
    EXPECT_EQ(s[1].kind, Kind::SPHERE) << "axes within the threshold";
    EXPECT_EQ(s[2].kind, Kind::ELLIPSOID);
    EXPECT_NEAR(s[2].size.z, 1.0002, 1e-12) << "the full axis length";
    EXPECT_EQ(s[3].kind, Kind::CYLINDER);
    // Base centre (0, 0, 0) plus half of the height vector (0, 0, 4) is (0, 0, 2), and the origin
    // takes 1 off x.
    EXPECT_EQ(s[3].pos, ChVector<double>(-1, 0, 2)) << "half its height above the base";
    EXPECT_EQ(s[3].size.y, 2);
    // Row 2, column 1 is the z part of the shape's local Y axis, so a 1 means that local Y points
    // along the host's z, where the height vector lies.
    EXPECT_EQ(s[3].rot(2, 1), 1) << "the height along local Y";
    EXPECT_NE(body->GetIdentifier(), 0);
}

TEST_F(MoviraCollide, TheSpheresRadiusIsItsLengthAttribute)
{
    NqOBJ *s = sphere({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, body_host);
    NqFLOAT length = 0;
    NqGetAttrs(s, NqSPHA_LengthA, &length, NqTAG_END);
    const collision::ChCollisionModel model = build();
    ASSERT_EQ(model.GetNshapes(), 1);
    // Compared exactly, without a tolerance: the recorded radius has to be the very number the
    // host reports for the attribute.
    EXPECT_EQ(model.GetShapes()[0].size.x, length);
}

TEST_F(MoviraCollide, MeshesFromSubdivisionSurfacesAndConversionsStaticForAFixedBody)
{
    NqVECTOR pts[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The four points have indices 0 to 3, so the 9 in the second list refers to no point.
    NqINT quad[4] = {0, 1, 2, 3}, bad[3] = {0, 1, 9};
    NqSUBDIVFACE face = {};
    face.vcount = 4, face.vertexindices = quad;
    NqOBJ *sds =
        add((NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(4), NqSUBDIVA_Points, pts,
                                    NqSUBDIVA_FaceCount, NqIntToWord(1), NqSUBDIVA_Faces, &face, NqTAG_END),
            body_host);
    ASSERT_NE(sds, nullptr);
    NqOBJ *poly = add(
        (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Count, NqIntToWord(4), NqPOLYGONA_Points, pts, NqTAG_END),
        body_host);
    ASSERT_NE(poly, nullptr);
    NqTRISETFACE tf[2] = {};
    tf[0].vertexind[0] = 0, tf[0].vertexind[1] = 1, tf[0].vertexind[2] = 2;
    // The second face uses the index 9, while the first is valid; only the first may end up in the
    // mesh.
    tf[1].vertexind[0] = bad[0], tf[1].vertexind[1] = bad[1], tf[1].vertexind[2] = bad[2];
    NqOBJ *set = add((NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord(4), NqTRISA_Points, pts,
                                             NqTRISA_FaceCount, NqIntToWord(2), NqTRISA_Faces, tf, NqTAG_END),
                     body_host);
    int fixed = 1;
    // The body is fixed before build() runs, since the expected is_static flag of the mesh comes
    // from the state of the body at that time.
    NqSetAttrs(body_host, ChBODYA_Fixed, NqIntToWord(fixed), NqTAG_END);
    ASSERT_TRUE(body->GetBodyFixed());
    const collision::ChCollisionModel model = build();
    const auto &s = model.GetShapes();
    // The host may refuse to create a triset with an index out of range. In that case set is null
    // and two shapes are expected instead of three.
    ASSERT_EQ(s.size(), set ? 3u : 2u);
    EXPECT_EQ(s[0].kind, Kind::TRIANGLEMESH);
    EXPECT_EQ(s[0].mesh.getNumTriangles(), 2) << "the quad as two triangles";
    EXPECT_TRUE(s[0].is_static);
    EXPECT_FALSE(s[0].is_convex);
    EXPECT_EQ(s[1].mesh.getNumTriangles(), 2) << "the polygon, converted";
    EXPECT_NE(id_of(poly), 0) << "a converted object gets an identifier";
    if (set) {
        EXPECT_EQ(s[2].mesh.getNumTriangles(), 1) << "the face outside the points is skipped";
    }
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_IATRISET, NqIATRISETCM_TOSDS, NqIntToWord(6), NqIntToWord(6), NULL), nullptr);
}

TEST_F(MoviraCollide, ExclusionsMarkersLinksAndCurvesAddNothing)
{
    NqOBJ *excluded = add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END), body_host);
    // The tag sits on the level only. The sphere below carries no tag of its own, so its absence
    // from the model shows that the whole subtree is left out.
    NqSetAttrs(excluded, ChCOLL_EXCLUDETAG, NqIntToWord(1), NqTAG_END);
    NqOBJ *hidden = sphere({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, excluded);
    NqOBJ *marker = add((NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END), body_host);
    ASSERT_NE(marker, nullptr);
    NqOBJ *under_marker = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    // Sent straight to the marker, so the cube becomes its child; a cube elsewhere under the body
    // would be recorded as a box.
    NqSendMsgA3(marker, NqLEVM_ADDTAIL, NULL, NULL, under_marker);
    // Two control points of four values each, the last being the weight: (0, 0, 0) and (1, 0, 0),
    // both with weight 1.
    NqFLOAT pts[8] = {0, 0, 0, 1, 1, 0, 0, 1};
    NqOBJ *curve = add((NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, NqIntToWord(2), NqNUA_Count, NqIntToWord(2),
                                               NqNUA_Points, pts, NqTAG_END),
                       body_host);
    const collision::ChCollisionModel model = build();
    EXPECT_EQ(model.GetNshapes(), 0);
    // An identifier of 0 shows that the conversion passed over these objects altogether, unlike
    // the curve, which is visited and tagged but yields no shape.
    EXPECT_EQ(id_of(hidden), 0);
    EXPECT_EQ(id_of(marker), 0);
    EXPECT_EQ(id_of(under_marker), 0);
    EXPECT_NE(id_of(curve), 0) << "curves get an identifier, no shape";

    ChBody loose;
    collision::ChCollisionModel m2;
    // A body made by the library alone has nothing to convert, and the call answers 0 even though
    // the frame pointers are null.
    EXPECT_EQ(CollideBuild::coll_model_from_nqd(&m2, &loose, 0, nullptr, nullptr), 0) << "no host object";
}

} // namespace

namespace {

using namespace chrono;

class MoviraCollideMoved : public MoviraTest {};

// Shapes moved by the plug-in's own move (a transform record with a point hook) are where the
// host shows them.
TEST_F(MoviraCollideMoved, MovedPrimitivesGiveTheirShapesWhereTheyAre)
{
    NqOBJ *host = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
    ChBody *body = nullptr;
    NqGetAttrs(host, ChBODYA_Body, &body, NqTAG_END);
    ASSERT_NE(body, nullptr);
    NqVECTOR c = {0, 0, 0}, a = {1, 0, 0}, b = {0, 1, 0}, cc = {0, 0, 1};
    NqOBJ *s = add(
        (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqSPHA_Center, &c, NqSPHA_A, &a, NqSPHA_B, &b, NqSPHA_C, &cc, NqTAG_END),
        host);
    NqVECTOR P[4] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    NqOBJ *cube = add((NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &P[0], NqCUBEA_P1, &P[1], NqCUBEA_P2, &P[2],
                                              NqCUBEA_P3, &P[3], NqTAG_END),
                      host);
    NqMATRIX m;
    NqMxIdentity(m);
    // The translation is in the last column, so this moves an object by 10 along x.
    m[0][3] = 10;
    MoveObjToMatr(s, m);
    MoveObjToMatr(cube, m);
    collision::ChCollisionModel model;
    // Null frame pointers ask for no local frame, so the positions below are the absolute ones.
    ASSERT_EQ(CollideBuild::coll_model_from_nqd(&model, body, 0, nullptr, nullptr), 1);
    ASSERT_EQ(model.GetNshapes(), 2);
    EXPECT_NEAR(model.GetShapes()[0].pos.x, 10, 1e-9) << "the sphere's centre";
    // The cube spans 0 to 2 in x, so its centre at 1 moves to 11; the sphere started at 0 and
    // lands on 10.
    EXPECT_NEAR(model.GetShapes()[1].pos.x, 11, 1e-9) << "the box's centre";
}

} // namespace

namespace {

using namespace chrono;

class MoviraCollideScaled : public MoviraTest {};

// A sphere scaled by 2 stays a sphere whose radius is its LengthA attribute, as the host keeps
// it; the debugging triangles are closed three-point curves in the level or the parent.
TEST_F(MoviraCollideScaled, AScaledSphereTakesItsLengthAttributeAndDebugTrianglesAreCurves)
{
    NqOBJ *host = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
    ChBody *body = nullptr;
    NqGetAttrs(host, ChBODYA_Body, &body, NqTAG_END);
    NqVECTOR c = {0, 0, 0}, a = {1, 0, 0}, b = {0, 1, 0}, cc = {0, 0, 1};
    NqOBJ *s = add(
        (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqSPHA_Center, &c, NqSPHA_A, &a, NqSPHA_B, &b, NqSPHA_C, &cc, NqTAG_END),
        host);
    NqMATRIX m;
    NqMxIdentity(m);
    // All three axes grow by the same factor, so they stay equal and the shape has to remain a
    // SPHERE and not turn into an ELLIPSOID.
    m[0][0] = m[1][1] = m[2][2] = 2;
    MoveObjToMatr(s, m);
    NqFLOAT length = 0;
    NqGetAttrs(s, NqSPHA_LengthA, &length, NqTAG_END);
    collision::ChCollisionModel model;
    ASSERT_EQ(CollideBuild::coll_model_from_nqd(&model, body, 0, nullptr, nullptr), 1);
    ASSERT_EQ(model.GetNshapes(), 1);
    EXPECT_EQ(model.GetShapes()[0].kind, collision::ChCollisionModel::ShapeKind::SPHERE);
    EXPECT_EQ(model.GetShapes()[0].size.x, length);

    NqOBJ *tri = (NqOBJ *)DebugAddTriangleInLevel(scene, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, (char *)"tri");
    ASSERT_NE(tri, nullptr);
    NqINT count = 0, closed = 0;
    NqGetAttrs(tri, NqNUA_Count, &count, NqNUA_Closed, &closed, NqTAG_END);
    // Three points and the closed flag make the triangle; the first point isn't repeated as a
    // fourth.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(closed, 1);
    NqOBJ *parent = nullptr;
    // Given an object and not a level, the curve is put beside that object: the parent of the
    // sphere is the body's host object.
    NqOBJ *tri2 = (NqOBJ *)DebugAddTriangle(s, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    ASSERT_NE(tri2, nullptr);
    NqGetAttrs(tri2, NqPRIMA_Parent, &parent, NqTAG_END);
    EXPECT_EQ(parent, host) << "into the object's parent";
    // Without a level there is nowhere to put the curve, so the call answers null.
    EXPECT_EQ(DebugAddTriangleInLevel(nullptr, {}, {}, {}, nullptr), nullptr);
}

} // namespace
