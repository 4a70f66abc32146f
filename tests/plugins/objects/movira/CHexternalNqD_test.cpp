// The library's view of host objects: positions there and back, evaluation on a sphere and on
// an object that does not answer, children by name, and the objects the caller owns.
#include "chrono/chnqconv.h"
#include "nqobj/nqanalytic.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHexternalNqD.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;

// Passes host objects through ChExternalObjectNqD and compares what the library sees with the
// host's own matrices. A test writes a known matrix made by pose() with set_matrix(), lets the
// wrapper read or change the position, then reads the result with absolute(), which includes the
// parents, and measures the error with distance(). Wrappers only point at host objects: deleting
// one leaves its object alone, and those returned by GetChildByName and new_Duplicate must be
// deleted by the caller. The last test turns to the status line of the current layer.
class MoviraBridge : public MoviraTest {
  protected:
    static void absolute(NqOBJ *obj, NqMATRIX m) { NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m); }
    static void set_matrix(NqOBJ *obj, const NqMATRIX m) { NqSetAttrs(obj, NqPRIMA_Matrix, m, NqTAG_END); }
    // Turned by `angle` about (1, 2, 2) and moved to (3, -1, 4), scaled by `scale`.
    static void pose(NqMATRIX m, double angle, double scale)
    {
        NqMxIdentity(m);
        NqVECTOR c = {0, 0, 0}, axis = {1, 2, 2};
        // The transform added last acts on a point first: scale, then turn, then move. The scale
        // therefore leaves the position at (3, -1, 4), which lets a scaled and an unscaled pose
        // differ in scale alone.
        NqMxConcatTranslate(m, 3, -1, 4);
        NqMxConcatRotate(m, &c, &axis, angle);
        NqMxConcatScale(m, scale, scale, scale);
    }
    static double distance(const NqMATRIX a, const NqMATRIX b)
    {
        // Keeps the largest difference over all sixteen elements, so one bound covers rotation,
        // scale and translation together.
        double d = 0;
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 4; c++) d = std::max(d, fabs(a[r][c] - b[r][c]));
        return d;
    }
    NqOBJ *sphere(const char *name)
    {
        NqVECTOR centre = {1, 0, 0};
        NqFLOAT radius = 2;
        return add((NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqRA_Name, name, NqSPHA_Center, &centre, NqSPHA_Radius,
                                           &radius, NqTAG_END));
    }
};

TEST_F(MoviraBridge, GetPosThenSetPosLeavesARotatedObjectWhereItWas)
{
    NqOBJ *level = add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    NqMATRIX parent;
    // Parent and child are both turned and moved. GetPos and SetPos work in absolute coordinates,
    // so SetPos has to take the parent's transform out again before it writes the child's matrix.
    pose(parent, 0.4, 1);
    set_matrix(level, parent);
    NqOBJ *ball = add(sphere("ball"), level);
    NqMATRIX own, before, after;
    pose(own, 1.1, 1);
    set_matrix(ball, own);
    absolute(ball, before);
    ChExternalObjectNqD ext(ball);
    ChCoordsys<double> cs = ext.GetPos();
    EXPECT_NEAR(cs.rot.Length(), 1.0, 1e-12);
    ext.SetPos(cs);
    absolute(ball, after);
    EXPECT_LT(distance(before, after), 1e-9);
    EXPECT_EQ(GLOBAL_VarsNqD->moved_by_plugin, 0) << "the flag is up only during the move";
}

TEST_F(MoviraBridge, AScaledObjectLosesItsScaleOnTheWayBack)
{
    NqOBJ *ball = sphere("ball");
    NqMATRIX scaled, unscaled, after;
    pose(scaled, 0.7, 2);
    pose(unscaled, 0.7, 1);
    set_matrix(ball, scaled);
    ChExternalObjectNqD ext(ball);
    // The position read back holds only a place and a rotation, so writing it replaces the matrix
    // of scale 2 by the same pose with scale 1.
    ext.SetPos(ext.GetPos());
    absolute(ball, after);
    EXPECT_LT(distance(after, unscaled), 1e-9) << "a coordinate system has no scale";
}

TEST_F(MoviraBridge, EvalAndNormalAskTheObjectAndDefaultToZero)
{
    NqOBJ *ball = sphere("ball");
    NqMATRIX m;
    NqMxIdentity(m);
    NqMxConcatTranslate(m, 0, 0, 5);
    set_matrix(ball, m);
    ChExternalObjectNqD ext(ball);
    // With u = 0 and v = 0.5 the point lies on the equator along x: centre (1, 0, 0) plus radius 2
    // gives (3, 0, 0), and the matrix raises it to z = 5.
    ChVector<double> p = ext.Eval(0, 0.5, 0), n = ext.Normal(0, 0.5, 0);
    EXPECT_NEAR((p - ChVector<double>(3, 0, 5)).Length(), 0, 1e-9) << "absolute: centre + radius along x";
    EXPECT_NEAR((n - ChVector<double>(1, 0, 0)).Length(), 0, 1e-6);
    // At v = 1 every u gives the same point, so the derivative along u vanishes and can't give a
    // normal by a cross product; the answer still has to be +z.
    ChVector<double> top = ext.Normal(0.3, 1, 0);
    EXPECT_NEAR((top - ChVector<double>(0, 0, 1)).Length(), 0, 1e-6) << "at the pole";
    ChExternalObjectNqD level(add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END)));
    EXPECT_EQ(level.Eval(0.5, 0.5, 0), VNULL);
    EXPECT_EQ(level.Normal(0.5, 0.5, 0), VNULL);
    // A wrapper made without an object has to answer as well: zero vectors and a null name.
    ChExternalObjectNqD none;
    EXPECT_EQ(none.Eval(0.5, 0.5, 0), VNULL);
    EXPECT_EQ(none.GetName(), nullptr);
}

TEST_F(MoviraBridge, ChildrenByNameAndDuplicatesAreTheCallers)
{
    NqOBJ *level = add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "arm", NqTAG_END));
    NqOBJ *first = add(sphere("joint"), level);
    add(sphere("joint"), scene); // later in depth-first order
    ChExternalObjectNqD ext(level);
    EXPECT_STREQ(ext.GetName(), "arm");
    // The search includes the object it starts from, so the level finds itself under its own name.
    ChExternalObject *self = ext.GetChildByName((char *)"arm");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(static_cast<ChExternalObjectNqD *>(self)->host_object, level);
    // Two objects are called "joint"; the one inside the level comes first. The temporary wrapper
    // is gone after this statement, while the one it returned lives on until it is deleted below.
    ChExternalObject *joint = ChExternalObjectNqD(scene).GetChildByName((char *)"joint");
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(static_cast<ChExternalObjectNqD *>(joint)->host_object, first);
    EXPECT_EQ(ext.GetChildByName((char *)"missing"), nullptr);
    ChExternalObject *copy = ext.new_Duplicate();
    EXPECT_EQ(static_cast<ChExternalObjectNqD *>(copy)->host_object, level);
    delete self;
    delete joint;
    delete copy;
    EXPECT_EQ(NqHostLevelChildCount(level), 1) << "deleting them leaves the host objects";
    EXPECT_STREQ(ext.GetName(), "arm");
}

// A library object keeps its own copy of the external object it is given.
TEST_F(MoviraBridge, ABodyMovesItsHostObjectThroughItsExternalObject)
{
    NqOBJ *ball = sphere("ball");
    ChBody body;
    ChExternalObjectNqD ext(ball);
    body.SetExternalObject(&ext);
    // The body holds a copy, so it doesn't depend on the lifetime of ext, which is destroyed
    // before the body at the end of the test.
    EXPECT_NE(body.GetExternalObject(), &ext);
    body.Frame().SetCoord(ChCoordsys<double>(ChVector<double>(1, 2, 3), Q_from_AngAxis(0.5, VECT_Z)));
    // Setting the frame alone is a change inside the library; this call carries it over to the
    // ball.
    body.UpdateExternalGeometry();
    NqMATRIX m, expected;
    absolute(ball, m);
    NqMatrix_From_Chrono(expected, body.Frame().GetCoord(), nullptr);
    EXPECT_LT(distance(m, expected), 1e-9);
}

TEST_F(MoviraBridge, TheStatusLineIsTheCurrentLayersProgressIndicator)
{
    EXPECT_EQ(ChCurrentRoot(), scene);
    EXPECT_EQ(ChStatusMsg("solving"), 1);
    EXPECT_EQ(status(), "solving");
    // Without a root there is no current layer, so the next message is refused with 0 and the
    // earlier text stays.
    NqAppSetRoot(app, NULL);
    EXPECT_EQ(ChCurrentLayer(), nullptr);
    EXPECT_EQ(ChStatusMsg("lost"), 0);
    EXPECT_EQ(status(), "solving");
}

} // namespace
