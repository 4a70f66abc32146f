// The inverse-kinematics interactor through the headless driver: the preview sphere follows
// the pointer and goes with an undo, one point and an accept make nothing, two clicks make a
// handle bound to the selected skeletons as one undo step; and the wire's edit circle and
// radius hit test.
#include <math.h>

#include "nqobj/nqskeleton.h"
#include "plugins/objects/invkin/nqinvkin.h"
#include "support/constructor_ia_fixture.h"

namespace {

// Runs the interactor through the base fixture's driver, with the plugin that holds the handle and
// the interactor loaded after the base is set up.
class IaInvKin : public ConstructorIaTest {
  protected:
    void SetUp() override
    {
        ConstructorIaTest::SetUp();
        load("nqinvkin");
    }
    NqOBJ *start()
    {
        NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IAINVKIN, 1);
        // Sent so that the status line shows the prompt of the first step before any pointer
        // input; left out when the interactor did not start.
        if (ia) NqIaDriverSend(driver, NqIAM_UPDATESTATUS);
        return ia;
    }
    static NqOBJ *skeleton(std::vector<NqVECTOR> at)
    {
        NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_SKELETON, NqTAG_END);
        std::vector<NqJOINT> joints(at.size());
        // Each joint hangs from the one before. The index is cast to a signed type before the
        // subtraction, so the root gets -1 instead of a huge unsigned number. The skeleton is not
        // put in a layer here; the caller does that.
        for (size_t i = 0; i < at.size(); i++) joints[i].position = at[i], joints[i].parent = (NqINT)i - 1;
        NqSetAttrs(s, NqSKA_JointCount, nqw((intptr_t)at.size()), NqSKA_Joints, joints.data(), NqTAG_END);
        return s;
    }
};

TEST_F(IaInvKin, ThePreviewFollowsThePointerAndGoesWithTheUndo)
{
    NqOBJ *ia = start();
    ASSERT_NE(ia, nullptr);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Define IK position");
    NqIaDriverMove(driver, 100, 100);
    EXPECT_EQ(preview(ia), nullptr) << "no preview before the first click";
    NqIaDriverClick(driver, 320, 240);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Define the radius of the IK modifier");
    NqOBJ *p = preview(ia);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(p, NqCLID_INVKIN));
    // 64 pixels right of the first click is one unit in this view, hence the radius of 1 below.
    NqIaDriverMove(driver, 384, 240);
    EXPECT_VEC_EQ(vec(p, NqINVKINA_Direction), pixel(384, 240));
    NqFLOAT r = 0;
    NqGetAttrs(p, NqINVKINA_Radius, &r, NqTAG_END);
    EXPECT_NEAR(r, 1.0, 1e-9);
    // The preview must not show up among the layer's handles while the input is still going on.
    EXPECT_TRUE(top(NqCLID_INVKIN).empty());
    // Takes back the first point, so the interactor drops the preview and asks for the position
    // again.
    NqIaDriverSend(driver, NqIAM_UNDO);
    EXPECT_EQ(preview(ia), nullptr);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Define IK position");
}

TEST_F(IaInvKin, OnePointOrADoubleClickMakesNothing)
{
    start();
    NqIaDriverClick(driver, 320, 240);
    // An accept with only the centre given ends the input without a handle and removes the
    // preview.
    NqIaDriverAccept(driver, NULL);
    EXPECT_STREQ(NqIaDriverStatus(driver), "IK modifier was not defined");
    EXPECT_TRUE(top(NqCLID_INVKIN).empty());
    EXPECT_EQ(preview(NqIaDriverInteractor(driver)), nullptr);

    start();
    NqIaDriverClick(driver, 300, 200);
    // The same pixel twice gives a radius of zero. The second click ends the input by itself, so
    // no accept is needed.
    NqIaDriverClick(driver, 300, 200);
    EXPECT_STREQ(NqIaDriverStatus(driver), "IK modifier was not defined");
    EXPECT_TRUE(top(NqCLID_INVKIN).empty());
}

TEST_F(IaInvKin, TwoClicksMakeAHandleBoundToTheSelectedSkeletonsInOneStep)
{
    NqOBJ *a = selected(skeleton({{0, 0, 0}, {1, 0, 0}}));
    NqOBJ *b = selected(skeleton({{0, 0, 0}, {0, 0, -0.5}}));
    // Its joint lies at the centre of the coming sphere, so only its not being selected can keep
    // it unbound.
    NqOBJ *other = skeleton({{0, 0, 0}});
    NqSendMsgA3(prims, NqPLAYM_INSERTTO, NULL, NULL, other);
    // Counted after the skeletons are in the scene, so the difference is the interactor's work
    // alone.
    const int before = steps(prims);
    start();
    NqIaDriverClick(driver, 320, 240);
    NqIaDriverClick(driver, 384, 240); // radius 1 about the origin
    EXPECT_STREQ(NqIaDriverStatus(driver), "IK modifier created");
    ASSERT_EQ(top(NqCLID_INVKIN).size(), 1u);
    NqOBJ *h = top(NqCLID_INVKIN)[0];
    EXPECT_VEC_EQ(vec(h, NqINVKINA_Position), pixel(320, 240));
    // The new handle is now the first selected object, ahead of the skeletons that were selected
    // before.
    EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL), h);
    for (NqOBJ *s : {a, b}) {
        EXPECT_EQ(get_int(s, NqSKA_PreferredAnimMth), 2);
        EXPECT_EQ(get_int(s, NqCONSTRUCTORA_Target), 1);
        // Index 0 is the "init" choreography, which has no input; the handle drives the one after
        // it.
        EXPECT_EQ(NqHostChorInput(s, 1), h);
    }
    EXPECT_EQ(NqHostChorCount(other), 0) << "an unselected skeleton stays unbound";
    EXPECT_EQ(steps(prims), before + 1);
    // Two more clicks would be enough for a second handle if the interactor were still taking
    // input.
    NqIaDriverClick(driver, 200, 200); // a click after the accept makes nothing
    NqIaDriverClick(driver, 100, 200);
    EXPECT_EQ(top(NqCLID_INVKIN).size(), 1u);
    EXPECT_TRUE(NqWordToInt(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL)));
    EXPECT_TRUE(top(NqCLID_INVKIN).empty());
    // The same undo that removes the handle also takes back what was set on the skeletons, so the
    // binding belongs to that one step.
    EXPECT_NE(get_int(a, NqSKA_PreferredAnimMth), 2);
}

// The edit circle: 20 yellow points around the centre at the radius in the view plane, the
// last repeating the first; the radius hit test within 4 pixels of the outline.
TEST_F(IaInvKin, TheWireDrawsTheEditCircleAndHitsItsRadius)
{
    NqVECTOR c = {0, 0, 0}, d = {1, 0, 0};
    NqOBJ *h = (NqOBJ *)NqObjectCreate(NqCLID_INVKIN, NqINVKINA_Position, &c, NqINVKINA_Direction, &d, NqTAG_END);
    NqSendMsgA3(prims, NqPLAYM_INSERTTO, NULL, NULL, h);
    NqOBJ *manager = (NqOBJ *)NqSendMsgA3(h, NqPRIMM_WIREFOROBJECT, nqw(1), nqw(2), NULL);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(get_int(manager, NqWIREA_DensityU), 12);
    EXPECT_EQ(get_int(manager, NqWIREA_IsopCurveU), 2);
    EXPECT_EQ(get_int(manager, NqWMANAGA_WireClass), (NqINT)NqCLID_WIINVKIN);
    EXPECT_NE(NqClassFind(NqCLID_WIINVKIN), nullptr);
    NqOBJ *vcam = NqIaDriverCamera(driver);
    NqOBJ *dc = (NqOBJ *)NqObjectCreate(NqCLID_WIREFRAMEDRAWCONTEXT, NqWFDCA_VCam, vcam, NqTAG_END);
    ASSERT_NE(dc, nullptr);
    // The context keeps the calls it receives, which lets the test read the drawing back. It is
    // the last argument here, but the one before it for the geometry below.
    EXPECT_TRUE(NqSendMsgA3(manager, NqWIREM_RENDEREDITHANDLES, NULL, NULL, dc));
    const NqWIREDRAWCALL *arrays = nullptr;
    for (int i = 0; i < NqWireDCCount(dc); i++)
        if (NqWireDCCall(dc, i)->method == NqWFDCM_RENDERPOINTARRAYS) arrays = NqWireDCCall(dc, i);
    ASSERT_NE(arrays, nullptr);
    // Asserted, because the checks below index up to point 19. With the last point repeating the
    // first, the circle has 19 distinct points.
    ASSERT_EQ(arrays->count, 20);
    EXPECT_EQ(arrays->color.red, 1);
    EXPECT_EQ(arrays->color.blue, 0);
    for (int i = 0; i < 20; i++) EXPECT_NEAR(VDist(&arrays->points[i], &c), 1.0, 1e-9) << i;
    EXPECT_VEC_EQ(arrays->points[19], arrays->points[0]);
    // Empties the context so that the count after the next call covers the geometry only; the
    // arrays call is not read past this point.
    NqWireDCClear(dc);
    EXPECT_TRUE(NqSendMsgA3(manager, NqWIREM_RENDERGEOMETRY, NULL, dc, NULL));
    EXPECT_GT(NqWireDCCount(dc), 0) << "the sphere's curves";

    // Hits within 4 pixels of the outline (whose right end is seen at pixel `edge`), not 5.
    struct Hit {
        // Offsets in pixels from the outline's right end. {0, 4} runs along the outline: on a
        // circle of radius 64 pixels it is only sqrt(64*64 + 4*4) - 64, about 0.12 pixels, away
        // from it.
        int dx, dy;
        bool hit;
    } hits[] = {{0, 0, true}, {4, 0, true}, {-4, 0, true}, {5, 0, false}, {-5, 0, false}, {0, 4, true}};
    for (int projection : {NqVCP_ORTHOGRAPHIC, NqVCP_PERSPECTIVE}) {
        SCOPED_TRACE(projection);
        NqSetAttrs(vcam, NqVCA_Projection, nqw(projection), NqTAG_END);
        NqVECTOR end = {1, 0, 0};
        Nq2DPOINT edge = {};
        NqVCAMMSG msg = {};
        msg.p3d = &end, msg.p2d = &edge, msg.count = 1;
        // The right end is projected anew for each projection, so the offsets stay pixel distances
        // whatever the camera does to the sphere's size on screen.
        ASSERT_TRUE(NqSendMsgA3(vcam, NqVCM_DO3DTO2DARRAY, NULL, NULL, &msg));
        for (const Hit &t : hits) {
            // The hit test takes a point in space, so the shifted pixel is turned back into one.
            NqVECTOR at = pixel(edge.x + t.dx, edge.y + t.dy);
            EXPECT_EQ(NqSendMsgA3(manager, NqWIINVKINM_HITRADIUSHANDLE, &at, NULL, vcam) != nullptr, t.hit)
                << t.dx << " " << t.dy;
        }
    }
    // A view ray parallel to the outline's plane hits nothing.
    NqCOORDSYS cs;
    NqFLOAT scale = 0;
    NqGetAttrs(vcam, NqVCA_CoordSys, &cs, NqVCA_Scale, &scale, NqTAG_END);
    // The loop leaves the camera in perspective, so the view ray runs from the eye through this
    // point. Going along the normal by the scale reaches the eye, and adding the horizontal axis
    // steps sideways from it; a ray in that direction never meets the outline's plane.
    NqVECTOR along = cs.norm; // beside the eye, in the plane parallel to the outline's
    VFMul(&along, scale);
    VAdd(&along, &along, &cs.origin);
    VAdd(&along, &along, &cs.hor);
    EXPECT_EQ(NqSendMsgA3(manager, NqWIINVKINM_HITRADIUSHANDLE, &along, NULL, vcam), nullptr);
    // The context and the wire manager are the test's own to delete; the handle was inserted into
    // the layer and is left there.
    NqObjectDelete(dc);
    NqObjectDelete(manager);
}

} // namespace

TEST_F(IaInvKin, ACopyMidInputLeavesTheOriginalsPreview)
{
    NqOBJ *ia = start();
    ASSERT_NE(ia, nullptr);
    // The direction is what a pointer move changes in the preview, so the shared check is given
    // that attribute to watch.
    expect_copy_leaves_preview(ia, NqINVKINA_Direction);
}
