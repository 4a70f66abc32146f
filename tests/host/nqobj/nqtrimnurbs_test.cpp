// The host's trim curve: a NURBS curve with its cut flags, which makes a plain NURBS curve of
// itself.
#include "support/layer_fixture.h"
#include "nqobj/nqtrimnurbs.h"

using namespace ltest;

namespace {

// Checks the trim curve through its tags and messages alone. One test converts curves of several
// sizes and compares the result with its source, another follows the cut flags through a layer
// write and its undo, and the last asks for the trimmed parent outside a mesh.
class TrimNurbsTest : public LayerTest {};

TEST_F(TrimNurbsTest, TheNurbsCurveMadeFromATrimCurveHasItsPointsOrderKnotsAndClosedFlag)
{
    struct Case {
        int count, order, closed;
    } cases[] = {{4, 3, 1}, {5, 4, 0}, {2, 2, 0}};
    for (const Case &c : cases) {
        std::vector<NqFLOAT> points;
        // Each point takes four numbers, the last rising from 1 so that no two points match: i = 1
        // gives 0.1, 0.4, 0, 2.
        for (int i = 0; i < c.count; i++) points.insert(points.end(), {0.1 * i, 0.5 - 0.1 * i, 0, 1.0 + i});
        NqOBJ *trim = (NqOBJ *)NqObjectCreate(NqCLID_TRIMNURBS, NqNUA_Count, W(c.count), NqNUA_Order, W(c.order),
                                              NqNUA_Points, points.data(), NqNUA_Closed, W(c.closed), NqTAG_END);
        ASSERT_NE(trim, nullptr);
        NqOBJ *curve = (NqOBJ *)NqSendMsgA(trim, NqTMNUM_CREATENURBSFROMTRIM, NULL);
        ASSERT_NE(curve, nullptr) << c.count;
        EXPECT_EQ(((NqOBJECT *)curve)->clid, NqCLID_NURBS);
        EXPECT_EQ(get_int(curve, NqNUA_Count), c.count);
        EXPECT_EQ(get_int(curve, NqNUA_Order), c.order);
        EXPECT_EQ(get_int(curve, NqNUA_Closed), c.closed);
        const NqFLOAT *got = nullptr, *knots = nullptr, *trim_knots = nullptr;
        NqGetAttrs(curve, NqNUA_Points, &got, NqNUA_Knots, &knots, NqTAG_END);
        NqGetAttrs(trim, NqNUA_Knots, &trim_knots, NqTAG_END);
        ASSERT_TRUE(got && knots && trim_knots);
        EXPECT_EQ(std::vector<NqFLOAT>(got, got + 4 * c.count), points);
        // No knots were given at creation, so the trim curve's own serve as reference. There are
        // count + order of them: 4 points of order 3 have 7.
        EXPECT_EQ(std::vector<NqFLOAT>(knots, knots + c.count + c.order),
                  std::vector<NqFLOAT>(trim_knots, trim_knots + c.count + c.order));
        NqObjectDelete(curve);
        NqObjectDelete(trim);
    }
    // With no points given there is nothing to convert, and the message answers NULL.
    NqOBJ *empty = (NqOBJ *)NqObjectCreate(NqCLID_TRIMNURBS, NqTAG_END);
    EXPECT_EQ(NqSendMsgA(empty, NqTMNUM_CREATENURBSFROMTRIM, NULL), nullptr);
    NqObjectDelete(empty);
}

TEST_F(TrimNurbsTest, TheCutFlagsAreKeptAndAWriteThroughTheLayerIsUndone)
{
    NqOBJ *a = add(NqCLID_TRIMNURBS), *b = add(NqCLID_TRIMNURBS);
    NqSetAttrs(a, NqTMNUA_Cut, W(1), NqTMNUA_Invert, W(1), NqTAG_END);
    EXPECT_EQ(get_int(a, NqTMNUA_Invert), 1);
    EXPECT_EQ(get_int(b, NqTMNUA_Cut), 0);
    NqSendMsg(layer, NqOLAYM_SETONSELECTED, NqTMNUA_Cut, W(0), NqTAG_END);
    EXPECT_EQ(get_int(a, NqTMNUA_Cut), 0);
    // The flag was set directly before the layer's write, so undo must bring back 1, not the 0
    // that an untouched curve such as b reads.
    ASSERT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(get_int(a, NqTMNUA_Cut), 1);
    EXPECT_EQ(get_int(b, NqTMNUA_Cut), 0);
}

// A trim curve names the mesh it cuts: none while it is not a mesh's.
TEST_F(TrimNurbsTest, ATrimCurveOutsideAMeshNamesNoSurface)
{
    NqOBJ *trim = (NqOBJ *)NqObjectCreate(NqCLID_TRIMNURBS, NqTAG_END);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    EXPECT_EQ(NqSendMsgA(trim, NqTMNUM_TRIMMEDPARENT, NULL), nullptr);
    NqSendMsgA3(level, NqPRIMM_INSERT, NULL, NULL, trim);
    EXPECT_EQ(NqSendMsgA(trim, NqTMNUM_TRIMMEDPARENT, NULL), nullptr);
    // The level holds the inserted trim curve, so only the level is deleted here.
    NqObjectDelete(level);
}

} // namespace
