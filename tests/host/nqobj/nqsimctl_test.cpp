// The host's simulation controller moving objects by their velocity and spin and flagging
// impacts, through the animator's evaluation; the matrix parts of a primitive; an instance's
// original source; a level hiding its children and letting a part of another level leave.
#include <math.h>

#include "nqcode/nqcodestandin.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqsimctl.h"
#include "nqobj/nqttag.h"
#include "primgad/p3simtgs.h"
#include "support/host_classes.h"

namespace {

// Builds an application with a level as the scene and an animator, then checks how the simulation
// controller moves cubes. A test hangs cubes in the scene, gives them velocity and spin, puts
// their translate and rotate tags under the controller and evaluates the scene at chosen times.
// The first evaluation sets the start of the motion, so a test makes it before it reads any
// offset. Results come back as attributes of the cubes: the matrix parts and the impact flag. The
// last two tests use the same scene without the animator, for matrix parts, instances and levels.
class SimCtl : public AppFixture {
  protected:
    NqOBJ *scene = nullptr, *animator = nullptr;
    void SetUp() override
    {
        AppFixture::SetUp();
        int (*const libraries[])(NqAPP *) = {NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterWinClasses,
                                             NqRegisterGadClasses,    NqRegisterObjClasses,  NqRegisterLayerClasses};
        for (auto reg : libraries) ASSERT_TRUE(reg(app));
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqSendMsgA(scene, NqRM_REF, NULL);
        animator = (NqOBJ *)NqObjectCreate(NqCLID_ANIMATOR, NqTAG_END);
        ASSERT_TRUE(scene && animator);
    }
    void TearDown() override
    {
        NqObjectDelete(animator);
        NqObjectDelete(scene);
        AppFixture::TearDown();
    }
    bool at(NqFLOAT t) { return NqSendMsgA3(animator, NqANIMM_EVALUATEAT, scene, NULL, &t) != NULL; }
    // The four points are a corner and the ends of its three edges, so the cube is one unit wide:
    // cube_at(3) spans x 3 to 4.
    NqOBJ *cube_at(NqFLOAT x)
    {
        NqVECTOR p0 = {x, 0, 0}, p1 = {x + 1, 0, 0}, p2 = {x, 1, 0}, p3 = {x, 0, 1};
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3,
                                           &p3, NqTAG_END);
        NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, c);
        return c;
    }
    // The ASSERT leaves only this helper when it fails; the calling test runs on and fails at its
    // own checks.
    static void simulate(NqOBJ *o)
    {
        for (NqINT tag : {NqPRIMA_MatrixTranslate, NqPRIMA_MatrixRotate})
            ASSERT_TRUE(NqSendMsg(o, NqTTM_MANAGETAG, NqTTA_AniTag, NqIntToWord(tag), NqTTA_AniClid,
                                  NqIntToWord(NqCLID_ACSIMULATION), NqTTA_AniName, "simulation", NqTAG_END));
    }
    static NqVECTOR vec(NqOBJ *o, NqINT tag)
    {
        // -99 is a value no test expects, so a get that writes nothing shows up as a mismatch.
        NqVECTOR v = {-99, -99, -99};
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqINT num(NqOBJ *o, NqINT tag)
    {
        NqINT v = -99;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
};

TEST_F(SimCtl, MovesByVelocityAndSpinAndFlagsImpacts)
{
    NqOBJ *moving = cube_at(0), *still = cube_at(3);
    NqVECTOR velocity = {1, 0, 0}, spin = {0, 0, 0.5};
    NqSetAttrs(moving, NqPRIMA_Velocity, &velocity, NqPRIMA_Spin, &spin, NqTAG_END);
    simulate(moving);
    EXPECT_TRUE(NqSendMsg(moving, NqTTM_ISMANAGED, NqTTA_AniClid, NqIntToWord(NqCLID_ACSIMULATION), NqTAG_END));
    ASSERT_TRUE(at(0.0)); // the motion starts here
    ASSERT_TRUE(at(1.0));
    EXPECT_NEAR(vec(moving, NqPRIMA_MatrixTranslate).r, 1.0, 1e-9);
    EXPECT_NEAR(vec(moving, NqPRIMA_MatrixRotate).t, 0.5, 1e-9);
    EXPECT_EQ(num(moving, NqPRIMA_Impact), 0);
    ASSERT_TRUE(at(0.5)); // time runs back: so does the motion
    EXPECT_NEAR(vec(moving, NqPRIMA_MatrixTranslate).r, 0.5, 1e-9);
    // The offset is velocity times the time since the start, not a sum of steps. At time 1 it is
    // 2.5, which overlaps the still cube at 3 to 4; adding 0.5 * 2.5 to the earlier 0.5 would give
    // 1.75 and no contact.
    velocity = {2.5, 0, 0};
    spin = {0, 0, 0};
    NqSetAttrs(moving, NqPRIMA_Velocity, &velocity, NqPRIMA_Spin, &spin, NqTAG_END);
    ASSERT_TRUE(at(1.0)); // the box reaches x 2.5 .. 3.5: it meets the other's
    EXPECT_EQ(num(moving, NqPRIMA_Impact), 1);
    // The cube that was hit is flagged too, although it is not under the controller.
    EXPECT_EQ(num(still, NqPRIMA_Impact), 1);
}

// Objects the simulation moves side by side (the parts of one explosion) do not hit each other.
TEST_F(SimCtl, MovingNeighboursAreNoObstacles)
{
    // The cubes span 0 to 1 and 1 to 2, so they touch from the start and keep touching at equal
    // speed.
    NqOBJ *a = cube_at(0), *b = cube_at(1);
    NqVECTOR va = {1, 0, 0}, vb = {1, 0, 0};
    NqSetAttrs(a, NqPRIMA_Velocity, &va, NqTAG_END);
    NqSetAttrs(b, NqPRIMA_Velocity, &vb, NqTAG_END);
    simulate(a);
    simulate(b);
    ASSERT_TRUE(at(0.0));
    ASSERT_TRUE(at(1.0));
    EXPECT_EQ(num(a, NqPRIMA_Impact), 0);
    EXPECT_EQ(num(b, NqPRIMA_Impact), 0);
}

TEST_F(SimCtl, MatrixPartsReadBackAsSet)
{
    NqOBJ *c = cube_at(0);
    // The scale of 1e-8 is far above the 1e-12 tolerance, so rounding it to zero would fail.
    NqVECTOR t = {1, 2, 3}, s = {2, 0.5, 1e-8}, r = {0.3, -0.2, 1.1};
    NqSetAttrs(c, NqPRIMA_MatrixScale, &s, NqPRIMA_MatrixRotate, &r, NqPRIMA_MatrixTranslate, &t, NqTAG_END);
    const NqVECTOR ts = vec(c, NqPRIMA_MatrixTranslate), ss = vec(c, NqPRIMA_MatrixScale),
                   rs = vec(c, NqPRIMA_MatrixRotate);
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR((&ts.r)[i], (&t.r)[i], 1e-12);
        EXPECT_NEAR((&ss.r)[i], (&s.r)[i], 1e-12);
        EXPECT_NEAR((&rs.r)[i], (&r.r)[i], 1e-9);
    }
}

TEST_F(SimCtl, InstanceOriginalSourceAndLevelParts)
{
    NqOBJ *c = cube_at(0);
    NqOBJ *first = (NqOBJ *)NqObjectCreate(NqCLID_INSTANCE, NqINSTANCEA_SourceObject, c, NqTAG_END);
    // The source of an instance may itself be an instance: second points to first, first to c, and
    // the original source is c.
    NqOBJ *second = (NqOBJ *)NqObjectCreate(NqCLID_INSTANCE, NqINSTANCEA_SourceObject, first, NqTAG_END);
    NqOBJ *orig = nullptr;
    NqGetAttrs(second, NqINSTANCEA_OrigSourceObject, &orig, NqTAG_END);
    EXPECT_EQ(orig, c);
    NqObjectDelete(second);
    NqObjectDelete(first);

    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, other);
    EXPECT_TRUE(NqSendMsgA3(other, NqLEVM_HIDECHILDREN, NULL, NULL, NqIntToWord(1)));
    EXPECT_EQ(num(other, NqLEVA_ChildrenHidden), 1);
    // A part in another level leaves the scene when this level removes it.
    EXPECT_TRUE(NqSendMsgA3(other, NqPRIMM_REMOVE, NULL, NULL, c));
    // The scene held c and other; only other is left.
    EXPECT_EQ(NqHostLevelChildCount(scene), 1);
}

} // namespace
