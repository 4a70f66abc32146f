// The look-at interactor through the headless driver with no, one and two points, binding the
// selection; a view without camera; and the wire's arrow and density.
#include "nqobj/nqcube.h"
#include "plugins/objects/lookat/nqlookat.h"
#include "support/constructor_ia_fixture.h"

namespace {

class IaLookAt : public ConstructorIaTest {
  protected:
    void SetUp() override
    {
        ConstructorIaTest::SetUp();
        load("nqlookat");
    }
    NqOBJ *start()
    {
        // The status is refreshed by hand after a start, so a test can read the first prompt
        // before it sends any input. A failed start returns null and sends nothing.
        NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IALOOKAT, 1);
        if (ia) NqIaDriverSend(driver, NqIAM_UPDATESTATUS);
        return ia;
    }
};

TEST_F(IaLookAt, NoOneOrTwoPointsMakeALookAtBoundToTheSelection)
{
    NqOBJ *vcam = NqIaDriverCamera(driver);
    NqCOORDSYS view;
    NqFLOAT scale = 0;
    NqGetAttrs(vcam, NqVCA_CoordSys, &view, NqVCA_Scale, &scale, NqTAG_END);
    // Expected points per number of clicks. Missing points are filled in: without clicks the
    // position is the view's origin and the direction point lies scale * 0.01 along the view's
    // vertical; with one click the same small step goes along the construction plane's normal. In
    // the last row 64 pixels between the clicks make one unit, from (1,0,0) to (1,0,1).
    struct Case {
        int clicks;
        NqVECTOR from, to;
    } cases[] = {
        {0,
         view.origin,
         {view.origin.r + view.vert.r * scale * 0.01, view.origin.s + view.vert.s * scale * 0.01,
          view.origin.t + view.vert.t * scale * 0.01}},
        {1, {1, 0, 0}, {1, scale * 0.01, 0}}, // the top view's construction plane has normal +y
        {2, {1, 0, 0}, {1, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clicks);
        NqOBJ *target = selected((NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END), true);
        // Counted once the cube is made and selected, so the single step expected below covers
        // creating the look-at and binding it.
        const int before = steps(prims);
        NqOBJ *ia = start();
        EXPECT_STREQ(NqIaDriverStatus(driver), "Define start point for the up vector");
        if (c.clicks >= 1) NqIaDriverClick(driver, 384, 240);
        if (c.clicks == 1) {
            EXPECT_STREQ(NqIaDriverStatus(driver), "Define end point for the up vector");
            // The move changes the preview alone: the accept below still yields the default end
            // point (1, scale * 0.01, 0), not the point under the cursor.
            NqIaDriverMove(driver, 384, 176);
            ASSERT_NE(preview(ia), nullptr);
            EXPECT_VEC_EQ(vec(preview(ia), NqLOOKATA_Direction), pixel(384, 176));
        }
        // The second click finishes the look-at by itself; with fewer points an accept has to do
        // it.
        if (c.clicks == 2)
            NqIaDriverClick(driver, 384, 304);
        else
            NqIaDriverAccept(driver, NULL);
        EXPECT_STREQ(NqIaDriverStatus(driver), "Lookat constructor created");
        EXPECT_EQ(preview(ia), nullptr);
        NqOBJ *l = (NqOBJ *)NqSendMsgA3(prims, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL);
        ASSERT_NE(l, nullptr);
        ASSERT_TRUE(NqObjectIsOfKind(l, NqCLID_LOOKAT));
        EXPECT_VEC_EQ(vec(l, NqLOOKATA_Position), c.from);
        EXPECT_VEC_EQ(vec(l, NqLOOKATA_Direction), c.to);
        EXPECT_EQ(NqHostChorInput(target, 0), l) << "the selection is bound";
        EXPECT_EQ(steps(prims), before + 1);
        const size_t made = top(NqCLID_LOOKAT).size();
        NqIaDriverClick(driver, 200, 200); // a click after the accept makes nothing
        NqIaDriverClick(driver, 100, 200);
        EXPECT_EQ(top(NqCLID_LOOKAT).size(), made);
        // Without this the look-at would still be selected when the next pass selects its own
        // target.
        NqSendMsgA3(prims, NqOLAYM_UNSELECTOBJ, NULL, NULL, l);
    }
}

TEST_F(IaLookAt, WithoutACameraOrWithTwoEqualPointsNothingIsMade)
{
    NqOBJ *ia = start();
    // The camera is taken from the interactor while it runs, so an accept without points has no
    // view to derive the default points from.
    NqSetAttrs(ia, NqIAA_VCam, NULL, NqTAG_END);
    NqIaDriverAccept(driver, NULL);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Lookat constructor was not defined");
    EXPECT_TRUE(top(NqCLID_LOOKAT).empty());
    start();
    // Both clicks hit the same pixel, so start and end coincide and the up vector would have no
    // length.
    NqIaDriverClick(driver, 300, 200);
    NqIaDriverClick(driver, 300, 200);
    EXPECT_TRUE(top(NqCLID_LOOKAT).empty());
    // Undoing the only point removes the preview.
    ia = start();
    NqIaDriverClick(driver, 300, 200);
    ASSERT_NE(preview(ia), nullptr);
    NqIaDriverSend(driver, NqIAM_UNDO);
    EXPECT_EQ(preview(ia), nullptr);
}

TEST_F(IaLookAt, TheWireDrawsAnArrowAlongTheUpVectorWithTheQualitysDensity)
{
    NqVECTOR from = {1, 2, 3}, to = {1, 4, 3};
    NqOBJ *l = (NqOBJ *)NqObjectCreate(NqCLID_LOOKAT, NqLOOKATA_Position, &from, NqLOOKATA_Direction, &to, NqTAG_END);
    NqSendMsgA3(prims, NqPLAYM_INSERTTO, NULL, NULL, l);
    NqOBJ *wire = (NqOBJ *)NqSendMsgA3(l, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL);
    ASSERT_NE(wire, nullptr);
    struct Case {
        NqINT quality, density;
    } cases[] = {{3, 6}, {0, 2}, {-1, 2}};
    for (const Case &c : cases) {
        NqSetAttrs(l, NqPRIMA_WireQuality, nqw(c.quality), NqTAG_END);
        // The density is read from the wire, not from the look-at, so the wire has to take over
        // the new quality first.
        NqSendMsgA(wire, NqWIREM_DOUPDATE, NULL);
        EXPECT_EQ(get_int(wire, NqWIREA_DensityU), c.density) << c.quality;
    }
    NqOBJ *dc = (NqOBJ *)NqObjectCreate(NqCLID_WIREFRAMEDRAWCONTEXT, NqTAG_END);
    EXPECT_TRUE(NqSendMsgA3(wire, NqWIREM_RENDERGEOMETRY, NULL, dc, NULL));
    ASSERT_GT(NqWireDCCount(dc), 0);
    // The arrow is expected as the last call, which leaves room for other calls before it.
    const NqWIREDRAWCALL *last = NqWireDCCall(dc, NqWireDCCount(dc) - 1);
    EXPECT_EQ(last->method, NqWFDCM_DRAWARROW);
    NqVECTOR *p = nullptr;
    NqGetAttrs(l, NqPRIMA_Points, &p, NqTAG_END);
    EXPECT_VEC_EQ(last->start, p[0]);
    EXPECT_VEC_EQ(last->end, p[1]);
    NqObjectDelete(dc);
    NqObjectDelete(wire);
}

} // namespace

TEST_F(IaLookAt, ACopyMidInputLeavesTheOriginalsPreview)
{
    NqOBJ *ia = start();
    ASSERT_NE(ia, nullptr);
    expect_copy_leaves_preview(ia, NqLOOKATA_Direction);
}
