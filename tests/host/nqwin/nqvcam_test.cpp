// The host's view camera: its default top view and the projection of points to pixels.
#include <gtest/gtest.h>

#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqcamera.h"
#include "support/app_fixture.h"

namespace {

// One camera is made afresh for each test with no attributes given, so a test sees the defaults
// until it sets something. The tests set the camera up through attributes and then send points
// through project(), which packs them into the camera's message and hands back its answer: 1 for a
// point that can be seen, 0 for one behind the eye.
class VCamTest : public AppFixture {
  protected:
    NqOBJ *cam = nullptr;

    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterVCamClass(app));
        cam = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqTAG_END);
        ASSERT_NE(cam, nullptr);
    }
    void TearDown() override
    {
        if (cam) NqObjectDelete(cam);
        AppFixture::TearDown();
    }

    // Projects one point; answers the camera's answer.
    int project(NqVECTOR p, NqVECTOR *to, Nq2DPOINT *px = nullptr, NqFLOAT (*m)[4] = nullptr)
    {
        // Zeroing the message first leaves each field not set below at nothing. The pointers in
        // it, p among them, are good only during this call.
        NqVCAMMSG msg = {};
        msg.p3d = &p;
        msg.to3d = to;
        msg.p2d = px;
        msg.matrix = m;
        msg.count = 1;
        return NqWordToInt(NqSendMsgA3(cam, NqVCM_DO3DTO2DANDSIGN, NULL, NULL, &msg));
    }
};

} // namespace

TEST_F(VCamTest, ANewCameraLooksDownFromAboveOrthographically)
{
    NqCOORDSYS cs = {};
    NqINT projection = -1, width = 0, height = 0;
    NqFLOAT scale = 0;
    NqGetAttrs(cam, NqVCA_CoordSys, &cs, NqVCA_Projection, &projection, NqVCA_Width, &width, NqVCA_Height, &height,
               NqVCA_Scale, &scale, NqTAG_END);
    EXPECT_EQ(projection, NqVCP_ORTHOGRAPHIC);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_DOUBLE_EQ(scale, 10.0);
    EXPECT_DOUBLE_EQ(cs.norm.s, 1.0); // towards the viewer: up
    EXPECT_DOUBLE_EQ(cs.hor.r, 1.0);
    // The vertical axis is -z, which fits the other two: x crossed with -z gives +y, the normal.
    EXPECT_DOUBLE_EQ(cs.vert.t, -1.0);
}

TEST_F(VCamTest, ProjectsPointsToPixels)
{
    struct Case {
        const char *what;
        int projection;
        NqVECTOR point;
        int answer;
        // Orthographic: 640 / 10 = 64 pixels a unit, so x = 1 lands at 320 + 64 = 384. In
        // perspective half the width spans as much as the depth, so x = 1 at depth 5 lands at 320
        // + 320 / 5 = 384 too.
        NqFLOAT x, y, depth;
    } cases[] = {
        // orthographic, 640 pixels for 10 units
        {"origin in the middle", NqVCP_ORTHOGRAPHIC, {0, 0, 0}, 1, 320, 240, 0},
        {"x to the right", NqVCP_ORTHOGRAPHIC, {1, 0, 0}, 1, 384, 240, 0},
        {"-z upwards", NqVCP_ORTHOGRAPHIC, {0, 0, -1}, 1, 320, 176, 0},
        {"height only changes the depth", NqVCP_ORTHOGRAPHIC, {1, 3, 0}, 1, 384, 240, -3},
        // perspective, the eye 10 above the origin, 90 degrees across the width
        {"origin", NqVCP_PERSPECTIVE, {0, 0, 0}, 1, 320, 240, 10},
        {"nearer is larger", NqVCP_PERSPECTIVE, {1, 5, 0}, 1, 384, 240, 5},
        {"behind the eye", NqVCP_PERSPECTIVE, {0, 12, 0}, 0, 0, 0, -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSetAttrs(cam, NqVCA_Projection, NqIntToWord(c.projection), NqTAG_END);
        NqVECTOR to = {-1, -1, -1};
        Nq2DPOINT px = {0, 0};
        EXPECT_EQ(project(c.point, &to, &px), c.answer);
        EXPECT_NEAR(to.t, c.depth, 1e-9);
        // Behind the eye only the answer and the depth, 10 - 12 = -2, are checked.
        if (!c.answer) continue;
        EXPECT_NEAR(to.r, c.x, 1e-9);
        EXPECT_NEAR(to.s, c.y, 1e-9);
        EXPECT_EQ(px.x, (NqWORD)c.x);
        EXPECT_EQ(px.y, (NqWORD)c.y);
    }
}

TEST_F(VCamTest, AMovedCameraAndAMatrixMoveTheProjection)
{
    NqCOORDSYS side = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}; // looking along +x
    NqFLOAT scale = 20;
    // At a scale of 20 a unit is 640 / 20 = 32 pixels. Here z runs to the right and y upwards, so
    // (0, 1, 2) lands at 384, 208.
    NqSetAttrs(cam, NqVCA_CoordSys, &side, NqVCA_Scale, &scale, NqTAG_END);
    NqVECTOR to;
    ASSERT_TRUE(project({0, 1, 2}, &to));
    EXPECT_NEAR(to.r, 320 + 2 * 32, 1e-9);
    EXPECT_NEAR(to.s, 240 - 1 * 32, 1e-9);

    NqMATRIX m;
    NqMxIdentity(m);
    m[2][3] = -2; // translate by (0, 0, -2)
    // The matrix works on the point before the projection: z goes from 2 to 0, which is the middle
    // column.
    ASSERT_TRUE(project({0, 1, 2}, &to, nullptr, m));
    EXPECT_NEAR(to.r, 320, 1e-9);
}
