// The curve editor and the axis-gradient curve: they keep their grid switch and least width,
// show the curve object given as their model (not referenced) and report a user's edit.
#include "nqgad/nqcurvegad.h"
#include "oops/nqmodel.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

typedef LayerTest CurveGadget;

TEST_F(CurveGadget, KeepsItsSettingsAndModelAndReportsEdits)
{
    NqOBJ *win = window();
    for (NqCLID clid : {NqCLID_CURVEGADGET, NqCLID_AXISGRADIENTGADGET}) {
        SCOPED_TRACE(clid);
        NqOBJ *owner = probe();
        NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_MODEL, NqTAG_END);
        NqOBJ *g = (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, win, NqCURA_MinWidth, W(120), NqTAG_END);
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(g, NqCLID_CURVEGADGET));
        EXPECT_EQ(geti(g, NqCURA_DrawGrid), 1);
        EXPECT_EQ(geti(g, NqCURA_MinWidth), 120);
        NqSetAttrs(g, NqCURA_DrawGrid, W(0), NqWGA_Model, curve, NqTAG_END);
        EXPECT_EQ(geti(g, NqCURA_DrawGrid), 0);
        NqOBJ *model = nullptr;
        NqGetAttrs(g, NqWGA_Model, &model, NqTAG_END);
        EXPECT_EQ(model, curve);
        NqSendMsg(g, NqWGM_MAPCHANGES, NqWGA_MapToObj, owner, NqWGA_MapToMethod, W(PROBE_M1), NqTAG_END);
        calls().clear();
        NqHostClickGadget(g, 0);
        EXPECT_EQ(calls_of(PROBE_M1).size(), 1u);
        NqSetAttrs(g, NqWGA_Model, NULL, NqTAG_END);
        NqObjectDelete(curve); // the gadget held no reference
        NqObjectDelete(g);
        NqObjectDelete(owner);
    }
    NqObjectDelete(win);
}

} // namespace
