// The axis-curve gadget: it edits the points of the curve object given as its model in place and
// reports each edit through its change mappings; without a model (detached) it takes none.
#include "nqgad/nqaxiscurve.h"
#include "nqgad/nqgadstandin.h"
#include "nqobj/nqcurve.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

typedef LayerTest AxisCurveGadget;

TEST_F(AxisCurveGadget, EditsTheCurveOfItsModelAndReportsEachEdit)
{
    NqOBJ *win = window();
    NqOBJ *owner = probe();
    NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_CURVE, NqTAG_END);
    ASSERT_NE(curve, nullptr);
    NqVECTOR pts[2] = {{0, 0, 0}, {1, 1, 0}};
    NqSetAttrs(curve, NqCURVA_PointCount0, W(2), NqCURVA_Points, pts, NqTAG_END);
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_AXISCURVEGADGET, NqWGA_Parent, win, NqWGA_Model, curve, NqTAG_END);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(g, NqCLID_CURVEGADGET));
    NqSendMsg(g, NqWGM_MAPCHANGES, NqWGA_MapToObj, owner, NqWGA_MapToMethod, W(PROBE_M1), NqTAG_END);
    calls().clear();
    ASSERT_EQ(NqHostGadMoveCurvePoint(g, 0, 1, 1.0, 0.25), 1);
    NqVECTOR *points = nullptr;
    NqGetAttrs(curve, NqCURVA_Points, &points, NqTAG_END);
    ASSERT_NE(points, nullptr);
    EXPECT_DOUBLE_EQ(points[1].s, 0.25);
    ASSERT_EQ(calls_of(PROBE_M1).size(), 1u);
    EXPECT_EQ(NqWordToInt(calls_of(PROBE_M1)[0].p1), NqCURCH_MOVED);
    // Detached: no edit, no report.
    NqSetAttrs(g, NqWGA_Model, NULL, NqTAG_END);
    EXPECT_EQ(NqHostGadMoveCurvePoint(g, 0, 1, 1.0, 0.75), 0);
    EXPECT_EQ(calls_of(PROBE_M1).size(), 1u);
    NqObjectDelete(curve);
    NqObjectDelete(g);
    NqObjectDelete(owner);
    NqObjectDelete(win);
}

} // namespace
