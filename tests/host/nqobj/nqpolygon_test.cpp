// The host's polygon: its row of points, their selection, and the conditional delete of the
// primitive layer.
#include "support/layer_fixture.h"
#include "nqgad/nqeditmode.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqpolygon.h"

using namespace ltest;

namespace {

class PolygonTest : public LayerTest {
  protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        ASSERT_TRUE(NqRegisterPolygonObjectClass(app));
    }
    // A polygon of points (i, 0, 0), i = 0 .. count-1.
    static NqOBJ *polygon(int count)
    {
        std::vector<NqVECTOR> p;
        for (int i = 0; i < count; i++) p.push_back({(NqFLOAT)i, 0, 0});
        // The points come before their count: the count of the same list is applied first.
        return (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Points, p.data(), NqPOLYGONA_Count, W(count),
                                       NqTAG_END);
    }
    static std::vector<double> xs(NqOBJ *o)
    {
        NqINT count = 0;
        const NqVECTOR *p = nullptr;
        NqGetAttrs(o, NqPOLYGONA_Count, &count, NqPOLYGONA_Points, &p, NqTAG_END);
        std::vector<double> out;
        for (int i = 0; p && i < count; i++) out.push_back(p[i].r);
        return out;
    }
};

TEST_F(PolygonTest, ThePrimLayersDeleteRemovesTheSelectedPointsOfEditedPolygonsKeepingThree)
{
    struct Case {
        NqINT mode;
        std::vector<unsigned char> selected;
        std::vector<double> left;
    } cases[] = {
        {NqEDITMODE_POINTS, {0, 1, 0, 1, 0}, {0, 2, 4}},
        {NqEDITMODE_POINTS, {1, 1, 1, 0, 0}, {0, 1, 2, 3, 4}}, // two would remain
        {NqEDITMODE_POINTS, {0, 0, 0, 0, 0}, {0, 1, 2, 3, 4}},
        {NqEDITMODE_OBJECT, {1, 0, 0, 0, 0}, {0, 1, 2, 3, 4}}, // not being edited
    };
    for (const Case &c : cases) {
        NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqOBJ *o = polygon(5);
        NqSetAttrs(o, NqPRIMA_EditResolution, W(c.mode), NqPRIMA_PointsSelection, c.selected.data(), NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        NqSendMsgA(prims, NqPLAYM_DELETECONDITIONAL, NULL);
        EXPECT_EQ(xs(o), c.left) << c.mode << " " << (int)c.selected[0];
        NqObjectDelete(prims);
    }
}

TEST_F(PolygonTest, SelectionCountsAndInversionFollowTheSelectionBytes)
{
    NqOBJ *o = polygon(4);
    const unsigned char sel[] = {1, 0, 0, 1};
    NqSetAttrs(o, NqPRIMA_PointsSelection, sel, NqTAG_END);
    EXPECT_EQ(I(NqSendMsgA(o, NqPRIMM_SELECTCOUNT, NULL)), 2);
    EXPECT_EQ(I(NqSendMsgA(o, NqPRIMM_DELETABLESELECTCOUNT, NULL)), 0); // two would remain of four
    NqSendMsgA(o, NqPRIMM_INVERTHANDLES, NULL);
    const unsigned char *now = nullptr;
    NqGetAttrs(o, NqPRIMA_PointsSelection, &now, NqTAG_END);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(now, now + 4), (std::vector<unsigned char>{0, 1, 1, 0}));
    // A longer row keeps the selection of the points it had; the new points are unselected.
    NqSetAttrs(o, NqPOLYGONA_Count, W(6), NqTAG_END);
    NqGetAttrs(o, NqPRIMA_PointsSelection, &now, NqTAG_END);
    EXPECT_EQ(std::vector<unsigned char>(now, now + 6), (std::vector<unsigned char>{0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(xs(o), (std::vector<double>{0, 1, 2, 3, 0, 0}));
    NqObjectDelete(o);
}

TEST_F(PolygonTest, UndoOfAWriteOfThePointsRestoresTheOldRow)
{
    NqOBJ *o = polygon(4);
    NqSendMsgA(layer, NqOLAYM_INSERT, o);
    NqSendMsgA(layer, NqOLAYM_SELECTOBJ, o);
    const NqVECTOR three[] = {{7, 0, 0}, {8, 0, 0}, {9, 0, 0}};
    NqSendMsg(layer, NqOLAYM_SETONSELECTED, NqPOLYGONA_Count, W(3), NqPOLYGONA_Points, three, NqTAG_END);
    EXPECT_EQ(xs(o), (std::vector<double>{7, 8, 9}));
    ASSERT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(xs(o), (std::vector<double>{0, 1, 2, 3}));
}

} // namespace
