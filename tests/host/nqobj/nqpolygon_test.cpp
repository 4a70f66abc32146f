// The host's polygon: its row of points, their selection, the selection of its handles by
// index, the setting of the selected points, and the conditional delete of the primitive layer.
#include "support/layer_fixture.h"
#include "nqgad/nqeditmode.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsubdiv.h"

using namespace ltest;

namespace {

// Registers the polygon class for its tests and gives them helpers that build a polygon and read
// it back as vectors, which compare by value and stay valid after the object changes or is
// deleted.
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
        // The vector dies when this function returns, so the polygon must have copied the points
        // during creation.
        std::vector<NqVECTOR> p;
        for (int i = 0; i < count; i++) p.push_back({(NqFLOAT)i, 0, 0});
        // The points come before their count: the count of the same list is applied first.
        return (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Points, p.data(), NqPOLYGONA_Count, W(count),
                                       NqTAG_END);
    }
    static std::vector<unsigned char> selection(NqOBJ *o)
    {
        // The count and the address of the selection are asked for together, so the length fits
        // the bytes copied. Without a selection the address stays null and the result is empty.
        NqINT count = 0;
        const unsigned char *b = nullptr;
        NqGetAttrs(o, NqPOLYGONA_Count, &count, NqPRIMA_PointsSelection, &b, NqTAG_END);
        return b ? std::vector<unsigned char>(b, b + count) : std::vector<unsigned char>();
    }
    static std::vector<NqVECTOR> points(NqOBJ *o)
    {
        NqINT count = 0;
        const NqVECTOR *p = nullptr;
        NqGetAttrs(o, NqPOLYGONA_Count, &count, NqPOLYGONA_Points, &p, NqTAG_END);
        return p ? std::vector<NqVECTOR>(p, p + count) : std::vector<NqVECTOR>();
    }
    // Only the first component of each point, which polygon() sets to the point's index; the
    // numbers left after an edit therefore name the points that survived.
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
    // With five points, two selected ones may go because three remain. Three selected ones would
    // leave two, so the delete removes none of them instead of stopping at three.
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
        // Each case has its own primitive layer, which takes the polygon in; deleting the layer at
        // the end of the case is all the clean-up there is.
        NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqOBJ *o = polygon(5);
        NqSetAttrs(o, NqPRIMA_EditResolution, W(c.mode), NqPRIMA_PointsSelection, c.selected.data(), NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        // The polygon is selected in the layer besides having selected points: the layer's delete
        // looks at the objects selected in it.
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
    // The address is asked for again because the earlier one was given for a row of four bytes,
    // and six are read now.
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
    // Count and points travel in one list, so the three new points are read with the new count of
    // three and not the old four. One undo must then bring back both the count and the old points.
    NqSendMsg(layer, NqOLAYM_SETONSELECTED, NqPOLYGONA_Count, W(3), NqPOLYGONA_Points, three, NqTAG_END);
    EXPECT_EQ(xs(o), (std::vector<double>{7, 8, 9}));
    ASSERT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(xs(o), (std::vector<double>{0, 1, 2, 3}));
}

TEST_F(PolygonTest, AHandleIsSelectedByItsIndexOnlyInsideTheRow)
{
    struct Case {
        // Wide enough for 1 << 40, which becomes 0 when cut to 32 bits; a handler that narrowed
        // the index before checking it would select the first point.
        intptr_t index;
        std::vector<unsigned char> selected;
    } cases[] = {
        {0, {1, 0, 0, 0}},
        {3, {0, 0, 0, 1}},
        {4, {0, 0, 0, 0}},  // one past the last point
        {-1, {0, 0, 0, 0}}, // before the first
        {(intptr_t)1 << 40, {0, 0, 0, 0}},
    };
    // The polygon's solids are selected as polygons are.
    for (NqCLID clid : {NqCLID_POLYGON, NqCLID_POLYHEDRON, NqCLID_POLYMID}) {
        // This runs again for each of the three class ids, so registering a class that is already
        // registered must also answer success.
        ASSERT_TRUE(NqRegisterPolyhedronClass(app) && NqRegisterPolymidClass(app));
        for (const Case &c : cases) {
            const NqVECTOR row[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
            NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqPOLYGONA_Points, row, NqPOLYGONA_Count, W(4), NqTAG_END);
            const bool inside = c.index >= 0 && c.index < 4;
            // The answer is non-null exactly when the index names a point, so a caller can tell a
            // miss without reading the selection.
            EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, (void *)c.index, NULL, NULL) != NULL, inside) << c.index;
            EXPECT_EQ(selection(o), c.selected) << clid << " " << c.index;
            // Point 1 is selected first so that there is something to clear even in the cases
            // whose own index was refused.
            NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, W(1), NULL, NULL);
            NqSendMsgA3(o, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
            EXPECT_EQ(selection(o), (std::vector<unsigned char>{0, 0, 0, 0})) << clid;
            NqObjectDelete(o);
        }
    }
}

TEST_F(PolygonTest, TheSelectedPointsTakeTheComponentsTheMaskNames)
{
    struct Case {
        // Bits 1, 2 and 4 name the first, second and third component, and 0 stands for all three.
        // Other bits are ignored but still make the mask non-zero: 8 sets nothing, and 1 << 40
        // must not be narrowed to 0, which would set everything.
        intptr_t mask;
        bool relative;
        NqVECTOR expected; // the selected point (1, 0, 0) afterwards
    } cases[] = {
        {0, false, {5, 6, 7}}, // all three
        {1, false, {5, 0, 0}},     {2, false, {1, 6, 0}},
        {4, false, {1, 0, 7}},     {1 | 4, false, {5, 0, 7}},
        {0, true, {6, 6, 7}},      {2, true, {1, 6, 0}},
        {8, false, {1, 0, 0}}, // names no component
        {1 | 8, false, {5, 0, 0}}, {(intptr_t)1 << 40, false, {1, 0, 0}},
    };
    for (const Case &c : cases) {
        NqOBJ *o = polygon(3);
        NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, W(1), NULL, NULL);
        // The flags at the end choose, per component, between replacing and adding. For the point
        // (1, 0, 0) and mask 0, the value (5, 6, 7) gives (5, 6, 7) when absolute and (6, 6, 7)
        // when relative.
        NqVECTGVAL v = {{5, 6, 7}, 0, {c.relative, c.relative, c.relative}};
        NqSendMsgA3(o, NqPRIMM_SETSELECTEDPOINTS, (void *)c.mask, &v, &v);
        const std::vector<NqVECTOR> p = points(o);
        ASSERT_EQ(p.size(), 3u);
        EXPECT_EQ(p[1].r, c.expected.r) << c.mask << " " << c.relative;
        EXPECT_EQ(p[1].s, c.expected.s) << c.mask << " " << c.relative;
        EXPECT_EQ(p[1].t, c.expected.t) << c.mask << " " << c.relative;
        EXPECT_EQ(xs(o)[0], 0); // unselected points stay
        EXPECT_EQ(xs(o)[2], 2);
        NqObjectDelete(o);
    }
    // Without a record nothing is set.
    NqOBJ *o = polygon(3);
    // A point is selected first, so the null answer is due to the missing record and not to an
    // empty selection.
    NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, W(0), NULL, NULL);
    EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_SETSELECTEDPOINTS, W(0), NULL, NULL), nullptr);
    EXPECT_EQ(xs(o), (std::vector<double>{0, 1, 2}));
    NqObjectDelete(o);
}

TEST_F(PolygonTest, SettingTheSelectedPointsOnTheSelectionIsUndoneAsOneStep)
{
    // The two rows differ in length: point 2 is the last of a but has a neighbour after it in b,
    // which must stay at 3.
    NqOBJ *a = polygon(3), *b = polygon(4);
    for (NqOBJ *o : {a, b}) {
        NqSendMsgA(layer, NqOLAYM_INSERT, o);
        NqSendMsgA(layer, NqOLAYM_SELECTOBJ, o);
        NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, W(2), NULL, NULL);
    }
    // Counted after the inserts and selections, so the difference checked below comes from the
    // drag alone.
    const NqINT steps = layer_int(NqOLAYA_UndoSteps);
    // All three moves fall between begin and end, so they are recorded as one undo step for both
    // objects together.
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    for (int i = 0; i < 3; i++) { // a drag along x, each object from its own point
        // The step is relative in every component, but the mask 1 sent with it lets only the first
        // one through. Three steps take x from 2 over 3 and 4 to 5.
        NqVECTGVAL step = {{1, 0, 0}, -1, {1, 1, 1}};
        NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, W(NqPRIMM_SETSELECTEDPOINTS), NqOLAYA_PMsg, W(1),
                  NqOLAYA_PMsg2, &step, NqTAG_END);
    }
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    EXPECT_EQ(xs(a), (std::vector<double>{0, 1, 5}));
    EXPECT_EQ(xs(b), (std::vector<double>{0, 1, 5, 3}));
    EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps + 1);
    ASSERT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(xs(a), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(xs(b), (std::vector<double>{0, 1, 2, 3}));
}

} // namespace

namespace {

// Creation and SET keep copies: the caller may overwrite (or free) its arrays at once.
TEST_F(PolygonTest, KeepsCopiesOfThePointsAndSelectionItIsGiven)
{
    std::vector<NqVECTOR> given = {{0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 1}};
    std::vector<unsigned char> chosen = {1, 0, 0, 1};
    // Here the count comes before the points, the reverse of polygon(); creation accepts either
    // order.
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Count, W(4), NqPOLYGONA_Points, given.data(),
                                       NqPRIMA_PointsSelection, chosen.data(), NqTAG_END);
    ASSERT_NE(o, nullptr);
    const std::vector<NqVECTOR> kept = given;
    // Assigning the same number of elements overwrites the vector's storage in place, so a polygon
    // that had kept the caller's address would now show nines, and sevens in its selection.
    given.assign(4, NqVECTOR{9, 9, 9});
    chosen.assign(4, 7);
    std::vector<NqVECTOR> got = points(o);
    ASSERT_EQ(got.size(), kept.size());
    for (size_t i = 0; i < kept.size(); i++) EXPECT_TRUE(got[i].r == kept[i].r && got[i].s == kept[i].s) << i;
    EXPECT_EQ(selection(o), (std::vector<unsigned char>{1, 0, 0, 1}));

    std::vector<NqVECTOR> next = {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}};
    // The same rule for a later set, this time with a shorter row than the polygon holds.
    NqSetAttrs(o, NqPOLYGONA_Count, W(3), NqPOLYGONA_Points, next.data(), NqTAG_END);
    next.clear();
    next.shrink_to_fit(); // the caller's array is gone
    EXPECT_EQ(xs(o), (std::vector<double>{5, 6, 6}));
    NqObjectDelete(o);
}

} // namespace

namespace {

// Registers the four classes whose counts are tested, since objects of each are created by class
// id.
class CountBoundTest : public LayerTest {
  protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        ASSERT_TRUE(NqRegisterPolygonObjectClass(app) && NqRegisterMorphingClass(app) &&
                    NqRegisterSubdivisionClass(app) && NqRegisterParticle2DClass(app));
    }
};

// A count past its bound, alone or with an array of the same SET, is refused before anything is
// allocated or read: the object keeps its count and its array.
TEST_F(CountBoundTest, ACountPastItsBoundIsRefusedBeforeItsArrayIsRead)
{
    // Pairs each class's count with an array that the count measures, so one loop can test classes
    // whose elements differ in type.
    struct Case {
        NqCLID clid;
        NqINT count_tag, array_tag;
    } cases[] = {
        {NqCLID_POLYGON, NqPOLYGONA_Count, NqPOLYGONA_Points},
        {NqCLID_MORPHING, NqMORPHINGA_KnotCount, NqMORPHINGA_Knots},
        {NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqSUBDIVA_Points},
        {NqCLID_PARTICLE2D, NqPAA_Count, NqPA2DA_Axes},
    };
    // Enough numbers for the two elements used at creation but far fewer than a count of 1 << 30
    // asks for, so reading them by the refused count would run off the end.
    NqFLOAT values[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clid);
        NqOBJ *o = (NqOBJ *)NqObjectCreate(c.clid, c.count_tag, W(2), c.array_tag, values, NqTAG_END);
        ASSERT_NE(o, nullptr);
        // One count far too large and one below zero; both must be refused, not clamped.
        for (NqINT past : {(NqINT)(1 << 30), (NqINT)-1}) {
            NqSetAttrs(o, c.count_tag, W(past), NqTAG_END);
            // The refused count must take the array of the same list with it, because the array's
            // length is known only through that count.
            NqSetAttrs(o, c.count_tag, W(past), c.array_tag, values, NqTAG_END);
            NqINT count = 0;
            // Read as plain numbers whatever the element type, so the first one is the 1 of
            // values. The count starts at 0, so the 2 checked below must come from the object.
            const NqFLOAT *kept = nullptr;
            NqGetAttrs(o, c.count_tag, &count, c.array_tag, &kept, NqTAG_END);
            EXPECT_EQ(count, 2) << past;
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(kept[0], 1.0);
        }
        NqObjectDelete(o);
    }
}

} // namespace
