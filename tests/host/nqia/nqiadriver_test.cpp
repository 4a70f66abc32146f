// The headless interactor driver: view pixels land on the construction plane through the view
// camera, an interactor started directly or through the macro recorder gets the clicks, and
// its status texts are read back.
#include "nqiatest.h"

#include "nqia/nqia2p.h"
#include "nqwin/nqcamera.h"

namespace {

using namespace iatest;

enum : NqCLID { CLID_STATUS2P = 3285 };

// A two-point interactor that tells its state as interactors do.
void *status_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqIAM_ACCEPT) NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, (void *)"Ready");
    if (method == NqIAM_ENTER) NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, (void *)"Next point");
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class DriverTest : public IaTest {
  protected:
    NqIADRIVER *driver = nullptr;
    void SetUp() override
    {
        IaTest::SetUp();
        ASSERT_TRUE(NqRegisterVCamClass(app));
        ASSERT_TRUE(NqClassCreate(NqCLID_IA2P, CLID_STATUS2P, status_dispatch, 0, NqRCA_Name, "status2p", NqTAG_END));
        driver = NqIaDriverCreate(current, prims, NULL);
        ASSERT_NE(driver, nullptr);
    }
    void TearDown() override
    {
        NqIaDriverDelete(driver);
        IaTest::TearDown();
    }
};

TEST_F(DriverTest, PixelsLandOnThePlaneTheCameraShowsThem)
{
    NqFLOAT scale = 8;
    NqOBJ *persp = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqVCA_Projection, NqIntToWord(NqVCP_PERSPECTIVE), NqVCA_Scale,
                                           &scale, NqTAG_END);
    NqIADRIVER *through_persp = NqIaDriverCreate(current, prims, persp);
    struct Case {
        NqIADRIVER *d;
        NqOBJ *cam;
        int x, y;
    } cases[] = {{driver, nullptr, 320, 240},
                 {driver, nullptr, 384, 240},
                 {driver, nullptr, 10, 470},
                 {through_persp, persp, 320, 240},
                 {through_persp, persp, 400, 100}};
    for (const Case &c : cases) {
        NqVECTOR p;
        ASSERT_TRUE(NqIaDriverMapPoint(c.d, c.x, c.y, &p));
        EXPECT_NEAR(p.s, 0, 1e-9) << c.x << "," << c.y; // on the ground plane of a top view
        NqVECTOR pix;
        NqVCAMMSG msg = {};
        msg.p3d = &p;
        msg.to3d = &pix;
        msg.count = 1;
        NqOBJ *cam = c.cam;
        if (!cam) {
            // the driver's own camera is a default one: a twin projects alike
            cam = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqTAG_END);
        }
        EXPECT_TRUE(NqWordToInt(NqSendMsgA3(cam, NqVCM_DO3DTO2DANDSIGN, NULL, NULL, &msg)));
        EXPECT_NEAR(pix.r, c.x, 1e-6);
        EXPECT_NEAR(pix.s, c.y, 1e-6);
        if (!c.cam) NqObjectDelete(cam);
    }
    NqVECTOR one;
    NqIaDriverMapPoint(driver, 384, 176, &one); // 64 pixels a unit: right and up (towards -z)
    EXPECT_NEAR(one.r, 1, 1e-12);
    EXPECT_NEAR(one.t, -1, 1e-12);
    NqIaDriverDelete(through_persp);
    NqObjectDelete(persp);
}

TEST_F(DriverTest, StartedDirectlyOrThroughTheRecorderItTakesTheClicks)
{
    for (int through_macros : {0, 1}) {
        SCOPED_TRACE(through_macros);
        const int recorded = NqMacroRecorderCount(macros());
        NqOBJ *ia = NqIaDriverStart(driver, CLID_STATUS2P, through_macros);
        ASSERT_NE(ia, nullptr);
        EXPECT_EQ(NqHostLayerInteractor(current), ia);
        EXPECT_EQ(NqMacroRecorderCount(macros()), recorded + through_macros);
        NqOBJ *target = nullptr;
        NqGetAttrs(ia, NqIAA_Layer, &target, NqTAG_END);
        EXPECT_EQ(target, prims);
        EXPECT_EQ(NqIaDriverStatus(driver), nullptr);
        NqIaDriverClick(driver, 320, 240);
        EXPECT_STREQ(NqIaDriverStatus(driver), "Next point");
        NqIaDriverMove(driver, 448, 240);
        EXPECT_EQ(get_int(ia, NqIA2PA_Count), 1);
        NqVECTOR *p = nullptr;
        NqGetAttrs(ia, NqIA2PA_Points, &p, NqTAG_END);
        EXPECT_NEAR(p[1].r, 2, 1e-12); // the pointer's point follows the move
        NqIaDriverSend(driver, NqIAM_UNDO);
        EXPECT_EQ(get_int(ia, NqIA2PA_Count), 0);
        NqIaDriverClick(driver, 320, 240);
        NqIaDriverClick(driver, 448, 240);
        EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
        EXPECT_STREQ(NqIaDriverStatus(driver), "Ready"); // the second click accepted
        EXPECT_STREQ(NqIaStatusText(ia, NqIaStatusCount(ia) - 2), "Next point");
    }
}

TEST_F(DriverTest, WithoutAnInteractorNothingIsSent)
{
    EXPECT_EQ(NqIaDriverCreate(nullptr, prims, nullptr), nullptr);
    EXPECT_EQ(NqIaDriverClick(driver, 1, 1), nullptr);
    EXPECT_EQ(NqIaDriverAccept(driver, nullptr), nullptr);
    EXPECT_EQ(NqIaDriverSend(driver, NqIAM_CANCEL), nullptr);
    EXPECT_EQ(NqIaDriverStart(driver, 0, 0), nullptr);
    EXPECT_EQ(NqIaDriverStatus(driver), nullptr);
}

} // namespace
