// The host's NURBS mesh: its grid, orders, knots and flags as real data, the mesh methods the
// layer performs on it, and undo of the changes it makes inside a layer's undo bracket.
#include <vector>

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqnurbsmesh.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

typedef LayerTest NurbsMesh;

// A cu x cv mesh with point (u, v) = (u, 10 v, 0, 1).
NqOBJ *grid(int cu, int cv, int order_u = 2, int order_v = 2)
{
    std::vector<NqVECTOR4> points;
    for (int v = 0; v < cv; v++)
        for (int u = 0; u < cu; u++) points.push_back(NqVECTOR4{(double)u, 10.0 * v, 0, 1});
    return (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_Points, points.data(), NqNUMA_OrderU, W(order_u),
                                   NqNUMA_OrderV, W(order_v), NqNUMA_CountU, W(cu), NqNUMA_CountV, W(cv), NqTAG_END);
}

// The points as (x, y) pairs, U fastest.
std::vector<std::pair<double, double>> xy_of(NqOBJ *m)
{
    NqINT cu = 0, cv = 0;
    NqVECTOR4 *p = nullptr;
    NqGetAttrs(m, NqNUMA_CountU, &cu, NqNUMA_CountV, &cv, NqNUMA_Points, &p, NqTAG_END);
    std::vector<std::pair<double, double>> out;
    for (int i = 0; p && i < cu * cv; i++) out.push_back({p[i].x, p[i].y});
    return out;
}

std::vector<double> knots_of(NqOBJ *m, bool u)
{
    NqINT count = 0, order = 0;
    NqFLOAT *k = nullptr;
    NqGetAttrs(m, u ? NqNUMA_CountU : NqNUMA_CountV, &count, u ? NqNUMA_OrderU : NqNUMA_OrderV, &order,
               u ? NqNUMA_KnotsU : NqNUMA_KnotsV, &k, NqTAG_END);
    return k ? std::vector<double>(k, k + count + order) : std::vector<double>();
}

TEST_F(NurbsMesh, TheGridIsCopiedAndTheKnotsFollowCountsOrdersAndClosure)
{
    NqOBJ *m = grid(4, 2, 3, 2); // the counts come after the points and orders in the list
    EXPECT_EQ(xy_of(m).size(), 8u);
    EXPECT_EQ(xy_of(m)[5], (std::pair<double, double>{1, 10}));
    EXPECT_EQ(knots_of(m, true), (std::vector<double>{0, 0, 0, 1, 2, 2, 2}));
    EXPECT_EQ(knots_of(m, false), (std::vector<double>{0, 0, 1, 1}));
    NqSetAttrs(m, NqNUMA_ClosedU, W(1), NqNUMA_OrderU, W(2), NqTAG_END);
    EXPECT_EQ(knots_of(m, true), (std::vector<double>{0, 1, 2, 3, 4, 5}));
    // A smaller grid keeps the points that still fit.
    NqSetAttrs(m, NqNUMA_CountU, W(2), NqTAG_END);
    EXPECT_EQ(xy_of(m), (std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {0, 10}, {1, 10}}));
    NqObjectDelete(m);
}

TEST_F(NurbsMesh, AnOrderOutsideTwoToTheCountIsRefused)
{
    struct Case {
        int count, order, wanted, kept;
    } cases[] = {{4, 2, 4, 4}, {4, 2, 5, 2}, {4, 3, 1, 3}, {4, 3, 0, 3}, {2, 2, 2, 2}};
    for (const Case &c : cases) {
        NqOBJ *m = grid(c.count, 2, c.order);
        NqSetAttrs(m, NqNUMA_OrderU, W(c.wanted), NqTAG_END);
        EXPECT_EQ(get_int(m, NqNUMA_OrderU), c.kept) << c.count << " points, order " << c.wanted;
        EXPECT_EQ(knots_of(m, true).size(), (size_t)(c.count + c.kept));
        NqObjectDelete(m);
    }
}

TEST_F(NurbsMesh, TheLayerPerformsTheDirectionSwapsOnTheSelection)
{
    struct Case {
        int method;
        intptr_t p2, p3;
        std::vector<std::pair<double, double>> points; // of a 2 x 2 grid
        int count_u;
    } cases[] = {
        {NqNUMM_SWAPDIRECTION, 1, 0, {{1, 0}, {0, 0}, {1, 10}, {0, 10}}, 3},
        {NqNUMM_SWAPDIRECTION, 0, 1, {{0, 10}, {1, 10}, {0, 0}, {1, 0}}, 3},
        {NqNUMM_SWAPUV, 0, 0, {{0, 0}, {0, 10}, {1, 0}, {1, 10}}, 2},
    };
    for (const Case &c : cases) {
        NqOBJ *m = grid(2, 2), *wide = grid(3, 2);
        NqSendMsgA(layer, NqOLAYM_INSERT, m);
        NqSendMsgA(layer, NqOLAYM_INSERT, wide);
        NqSendMsgA(layer, NqOLAYM_SELECTOBJ, m);
        NqSendMsgA(layer, NqOLAYM_SELECTOBJ, wide);
        NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, W(c.method), W(c.p2), W(c.p3));
        EXPECT_EQ(xy_of(m), c.points) << c.method << " " << c.p2;
        EXPECT_EQ(get_int(wide, NqNUMA_CountU), c.count_u);
        NqSendMsgA(layer, NqOLAYM_REMOVE, m);
        NqSendMsgA(layer, NqOLAYM_REMOVE, wide);
    }
}

TEST_F(NurbsMesh, ChangesInsideAnUndoBracketAreOneStepThatUndoRestores)
{
    NqOBJ *m = grid(4, 3, 2, 2);
    NqSendMsgA(layer, NqOLAYM_INSERT, m);
    const NqINT steps = get_int(layer, NqOLAYA_UndoSteps);
    NqSetAttrs(m, NqNUMA_OrderU, W(3), NqTAG_END); // outside a bracket: the object's own business
    EXPECT_EQ(get_int(layer, NqOLAYA_UndoSteps), steps);

    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSetAttrs(m, NqNUMA_OrderU, W(4), NqNUMA_ClosedV, W(1), NqNUMA_SelectResolution, W(NqNUMSR_CURVE), NqTAG_END);
    NqSetAttrs(m, NqNUMA_OrderU, W(2), NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    EXPECT_EQ(get_int(layer, NqOLAYA_UndoSteps), steps + 1);

    EXPECT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(get_int(m, NqNUMA_OrderU), 3);
    EXPECT_EQ(get_int(m, NqNUMA_ClosedV), 0);
    EXPECT_EQ(get_int(m, NqNUMA_SelectResolution), NqNUMSR_OBJECT);
    EXPECT_EQ(knots_of(m, true), (std::vector<double>{0, 0, 0, 1, 2, 2, 2}));
    NqSendMsgA(layer, NqOLAYM_REMOVE, m);
}

TEST_F(NurbsMesh, EditModeIsSwitchedByThePrimitiveLayer)
{
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *a = grid(2, 2), *b = grid(2, 2);
    for (NqOBJ *o : {a, b}) {
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
    }
    NqSendMsgA3(a, NqPRIMM_SETEDIT, NULL, NULL, W(1));
    NqSendMsgA3(prims, NqPLAYM_TOGGLEEDITOBJECTS, NULL, NULL, NULL);
    EXPECT_EQ(NqSendMsgA(a, NqPRIMM_EDITING, NULL), nullptr);
    EXPECT_NE(NqSendMsgA(b, NqPRIMM_EDITING, NULL), nullptr);
    NqSendMsgA3(prims, NqPLAYM_EDITOBJECTS, NULL, NULL, NULL);
    EXPECT_NE(NqSendMsgA(a, NqPRIMM_EDITING, NULL), nullptr);
    EXPECT_NE(NqSendMsgA(b, NqPRIMM_EDITING, NULL), nullptr);
    // A copy has a grid of its own.
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(a, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(xy_of(copy), xy_of(a));
    NqSetAttrs(copy, NqNUMA_CountU, W(3), NqTAG_END);
    EXPECT_EQ(get_int(a, NqNUMA_CountU), 2);
    NqObjectDelete(copy);
    NqObjectDelete(prims);
}

} // namespace
