// The physics Force and Placer objects, as the loaded plug-in registers them.
#include <math.h>

#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRforce.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;

// The first two tests need no body, so they run on the plain fixture; the class further down adds
// one for the others.
typedef MoviraTest MoviraForce;

// Follows the link both ways: the attribute gives the library force, whose external object must
// name the host object again. The copy is not passed to add, so the test deletes it itself.
TEST_F(MoviraForce, AForceOwnsItsLibraryForceAndACopyGetsItsOwn)
{
    NqOBJ *force = add((NqOBJ *)NqObjectCreate(ChCLID_FORCE, NqTAG_END));
    ASSERT_NE(force, nullptr);
    ChForce *lib = nullptr, *other = nullptr;
    NqGetAttrs(force, ChFORCEA_Force, &lib, NqTAG_END);
    ASSERT_NE(lib, nullptr);
    // The cast gives null both for a missing external object and for one of another type, so one
    // assertion covers both.
    ChExternalObjectNqD *ext = dynamic_cast<ChExternalObjectNqD *>(lib->GetExternalObject());
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->host_object, force);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(force, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    NqGetAttrs(copy, ChFORCEA_Force, &other, NqTAG_END);
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, lib);
    NqObjectDelete(copy);
}

TEST_F(MoviraForce, ThePlacerKeepsItsDistanceAndAngleByAddress)
{
    double dist = 2.5, angle = 45;
    NqOBJ *placer =
        add((NqOBJ *)NqObjectCreate(ChCLID_PLACER, ChPLACERA_Dist, &dist, ChPLACERA_Angle, &angle, NqTAG_END));
    ASSERT_NE(placer, nullptr);
    // NaN compares unequal to everything, so the last check would fail if the value were stored.
    double d = 0, a = 0, bad = NAN;
    NqGetAttrs(placer, ChPLACERA_Dist, &d, ChPLACERA_Angle, &a, NqTAG_END);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(a, 45);
    NqSetAttrs(placer, ChPLACERA_Dist, &bad, NqTAG_END);
    NqGetAttrs(placer, ChPLACERA_Dist, &d, NqTAG_END);
    EXPECT_EQ(d, 2.5) << "refused";
}

// scene { Body at (1, 0, 0) { Force } }
class MoviraForceOnBody : public MoviraTest {
  protected:
    // The order matters: the body must exist to be the force's parent, and the library force is
    // read only after the move has rebuilt the scene and attached it.
    void SetUp() override
    {
        MoviraTest::SetUp();
        body = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
        force = add((NqOBJ *)NqObjectCreate(ChCLID_FORCE, NqTAG_END), body);
        ASSERT_TRUE(body && force);
        NqVECTOR at = {1, 0, 0};
        NqSetAttrs(body, NqPRIMA_MatrixTranslate, &at, NqTAG_END); // rebuilds: the force is on the body
        NqGetAttrs(force, ChFORCEA_Force, &lib, NqTAG_END);
        ASSERT_NE(lib->GetBody(), nullptr);
    }
    // Starts from -99, so an attribute that writes nothing does not pass for a zero vector.
    ChVector<double> get(NqINT tag)
    {
        double v[3] = {-99, -99, -99};
        NqGetAttrs(force, tag, v, NqTAG_END);
        return {v[0], v[1], v[2]};
    }
    NqMATRIX &placed(NqMATRIX &m)
    {
        NqSendMsgA3(force, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        return m;
    }
    NqOBJ *body = nullptr, *force = nullptr;
    ChForce *lib = nullptr;
};

TEST_F(MoviraForceOnBody, TheForceStandsOnItsPointAlongItsForce)
{
    double point[3] = {3, 0, 0}, up[3] = {0, 0, 1}, size = 2;
    NqSetAttrs(force, ChFORCEA_Point, point, ChFORCEA_Dir, up, NqTAG_END);
    NqMATRIX m;
    placed(m);
    // Column 3 of the matrix holds the position and column 0 the X axis, so m[2][0] below is that
    // axis's Z component.
    EXPECT_NEAR(m[0][3], 3, 1e-12) << "on the point";
    EXPECT_NEAR(m[0][0], 1, 1e-12) << "a zero force: the world X axis";
    EXPECT_EQ(get(ChFORCEA_Dir), ChVector<double>(0, 0, 1)) << "the plug-in's own move writes nothing back";
    // With a force, the X axis is along it.
    NqSetAttrs(force, ChFORCEA_Modulus, &size, NqTAG_END);
    // The library has to compute its force before the follow message can place the object along
    // it: modulus 2 times direction (0, 0, 1) gives (0, 0, 2).
    lib->UpdateTime(0);
    EXPECT_TRUE(NqSendMsgA3(force, ChFORCEM_FOLLOW, NULL, NULL, NULL));
    placed(m);
    EXPECT_NEAR(m[2][0], 1, 1e-12) << "X along (0, 0, 2)";
    EXPECT_EQ(get(ChFORCEA_Total), ChVector<double>(0, 0, 2));
}

TEST_F(MoviraForceOnBody, AHostMoveAndAChangeOfFrameKeepTheAbsolutePoint)
{
    NqVECTOR to = {0, 5, 0};
    // The translation is relative to the body at (1, 0, 0), so (0, 5, 0) becomes the absolute
    // point (1, 5, 0).
    NqSetAttrs(force, NqPRIMA_MatrixTranslate, &to, NqTAG_END);
    EXPECT_EQ(get(ChFORCEA_Point), ChVector<double>(1, 5, 0)) << "the point follows the host";
    EXPECT_EQ(get(ChFORCEA_RelPoint), ChVector<double>(0, 5, 0)) << "on the body";
    for (NqINT frame : {1, 0}) {
        NqSetAttrs(force, ChFORCEA_Frame, NqIntToWord(frame), NqTAG_END);
        EXPECT_EQ(get(ChFORCEA_Point), ChVector<double>(1, 5, 0)) << frame;
    }
    // Read-only values change nothing.
    double total[3] = {4, 4, 4};
    // The force is zero here, so a write of fours that got through would show.
    NqSetAttrs(force, ChFORCEA_Total, total, NqTAG_END);
    EXPECT_EQ(get(ChFORCEA_Total), ChVector<double>(0, 0, 0));
}

} // namespace
