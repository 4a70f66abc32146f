// The host's NURBS mesh: its grid, orders, knots and flags as real data, the mesh methods the
// layer performs on it, and undo of the changes it makes inside a layer's undo bracket.
#include <math.h>

#include <string>
#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqnurbsmesh.h"
#include "oops/nqvalcheck.h"
#include "support/layer_fixture.h"
#include "support/record_bytes.h"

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
    // The point count follows the grid: given with the whole Points array, it is not kept
    // beside the grid, and the saved record stays as it was.
    const std::string record = rtest::record_of(m);
    const NqVECTOR4 points[4] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 10, 0, 1}, {1, 10, 0, 1}};
    NqSetAttrs(m, NqPRIMA_PointCount, W(4), NqNUMA_Points, points, NqTAG_END);
    EXPECT_EQ(rtest::record_of(m), record);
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

// Point i's weight, or -1 without it.
double weight_of(NqOBJ *m, int i)
{
    NqINT count = 0;
    NqVECTOR4 *p = nullptr;
    NqGetAttrs(m, NqPRIMA_PointCount, &count, NqNUMA_Points, &p, NqTAG_END);
    return p && i < count ? p[i].w : -1;
}

// A new count resamples the grid over the old one: the border rows stay, the points between
// lie in the old surface, and a direction given 0 or a count below 2 keeps its count.
TEST_F(NurbsMesh, ReparamResamplesTheGrid)
{
    struct Case {
        int cu, cv;         // new counts (0: kept)
        int want_u, want_v; // counts after the call
        std::vector<std::pair<double, double>> points;
    } cases[] = {
        {3, 0, 3, 2, {{0, 0}, {1.5, 0}, {3, 0}, {0, 10}, {1.5, 10}, {3, 10}}},
        {0,
         3,
         4,
         3,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 5}, {1, 5}, {2, 5}, {3, 5}, {0, 10}, {1, 10}, {2, 10}, {3, 10}}},
        {2, 2, 2, 2, {{0, 0}, {3, 0}, {0, 10}, {3, 10}}},
        {1, 0, 4, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 10}, {1, 10}, {2, 10}, {3, 10}}},
    };
    for (const Case &c : cases) {
        NqOBJ *m = grid(4, 2, 4, 2);
        NqSendMsgA3(m, NqNUMM_REPARAM, W(c.cu), W(c.cv), NULL);
        EXPECT_EQ(get_int(m, NqNUMA_CountU), c.want_u) << c.cu << " x " << c.cv;
        EXPECT_EQ(get_int(m, NqNUMA_CountV), c.want_v);
        EXPECT_EQ(get_int(m, NqPRIMA_CountU), c.want_u);
        EXPECT_EQ(xy_of(m), c.points) << c.cu << " x " << c.cv;
        EXPECT_EQ(knots_of(m, true).size(), (size_t)(c.want_u + get_int(m, NqNUMA_OrderU)));
        EXPECT_LE(get_int(m, NqNUMA_OrderU), c.want_u);
        NqObjectDelete(m);
    }
}

// The same re-parametrisation inside an undo bracket is one step that restores the old grid.
TEST_F(NurbsMesh, UndoOfAReparamRestoresTheOldGrid)
{
    NqOBJ *m = grid(4, 2, 4, 2);
    NqSendMsgA(layer, NqOLAYM_INSERT, m);
    NqSendMsgA(layer, NqOLAYM_SELECTOBJ, m);
    const auto before = xy_of(m);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, W(NqNUMM_REPARAM), W(3), W(5));
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    EXPECT_EQ(get_int(m, NqNUMA_CountV), 5);
    EXPECT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(get_int(m, NqNUMA_CountU), 4);
    EXPECT_EQ(get_int(m, NqNUMA_CountV), 2);
    EXPECT_EQ(get_int(m, NqNUMA_OrderU), 4);
    EXPECT_EQ(xy_of(m), before);
    NqSendMsgA(layer, NqOLAYM_REMOVE, m);
}

// The selected points: a mask names the components written, a relative record moves each point
// from its own place, and a weight change adds the same difference to each selected weight.
TEST_F(NurbsMesh, TheSelectedPointsTakePositionsAndWeightDifferences)
{
    NqOBJ *m = grid(3, 1 + 1);
    std::vector<NqVECTOR4> p(6);
    NqVECTOR4 *own = nullptr;
    NqGetAttrs(m, NqNUMA_Points, &own, NqTAG_END);
    for (int i = 0; i < 6; i++) p[(size_t)i] = NqVECTOR4{own[i].x, own[i].y, 0, 1.0 + i};
    NqSetAttrs(m, NqNUMA_Points, p.data(), NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(m, NqNUMM_CHANGEWEIGHTS, NULL, NULL, NULL), nullptr) << "no point selected";
    EXPECT_NE(NqSendMsgA3(m, NqPRIMM_SELECTHANDLE, W(1), NULL, NULL), nullptr);
    EXPECT_NE(NqSendMsgA3(m, NqPRIMM_SELECTHANDLE, W(4), NULL, NULL), nullptr);
    EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_SELECTHANDLE, W(6), NULL, NULL), nullptr) << "names no point";
    const unsigned char *selected = nullptr;
    NqGetAttrs(m, NqPRIMA_PointsSelection, &selected, NqTAG_END);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(std::string(selected, selected + 6), std::string("\0\1\0\0\1\0", 6));

    NqFLOAT d = 0.5;
    NqSendMsgA3(m, NqNUMM_CHANGEWEIGHTS, &d, NULL, NULL);
    EXPECT_EQ((std::vector<double>{weight_of(m, 0), weight_of(m, 1), weight_of(m, 4)}),
              (std::vector<double>{1.0, 2.5, 5.5}));
    d = -100; // a weight stays above 0
    NqSendMsgA3(m, NqNUMM_CHANGEWEIGHTS, &d, NULL, NULL);
    EXPECT_GT(weight_of(m, 1), 0);

    struct Case {
        intptr_t mask;
        int relative;
        std::pair<double, double> p1, p4; // x, y of points 1 and 4 after the call
    } cases[] = {
        {2, 0, {1, 7}, {1, 7}}, // y only
        {1, 1, {2, 7}, {2, 7}}, // x moved by 1
        {0, 0, {7, 7}, {7, 7}}, // all three
        {8, 0, {7, 7}, {7, 7}}, // names no component
    };
    for (const Case &c : cases) {
        NqVECTGVAL v = {};
        v.value = NqVECTOR{c.relative ? 1.0 : 7.0, 7, 7};
        v.relative[0] = v.relative[1] = v.relative[2] = c.relative;
        NqSendMsgA3(m, NqPRIMM_SETSELECTEDPOINTS, W(c.mask), &v, NULL);
        EXPECT_EQ(xy_of(m)[1], c.p1) << c.mask;
        EXPECT_EQ(xy_of(m)[4], c.p4) << c.mask;
        EXPECT_EQ(xy_of(m)[0], (std::pair<double, double>{0, 0}));
    }
    NqSendMsgA3(m, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
    NqGetAttrs(m, NqPRIMA_PointsSelection, &selected, NqTAG_END);
    EXPECT_EQ(std::string(selected, selected + 6), std::string(6, '\0'));
    NqObjectDelete(m);
}

// The constructors registered with the class are announced to a receiver in their order, with
// the class's own copies of their strings.
std::vector<std::string> announced;
void *constructor_receiver(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == 3301000) {
        announced.push_back(std::string((const char *)p1) + "/" + (const char *)p2 + "/" +
                            std::to_string(NqWordToInt(p3)));
        return obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

TEST_F(NurbsMesh, TheClassAnnouncesItsConstructors)
{
    ASSERT_TRUE(NqClassCreate(NqCLID_ROOT, 3301, constructor_receiver, 0, NqRCA_Name, "receiver", NqTAG_END));
    NqOBJ *receiver = (NqOBJ *)NqObjectCreate(3301, NqTAG_END);
    NqCLASS *mesh = NqClassFind(NqCLID_NUMESH);
    ASSERT_NE(mesh, nullptr);
    announced.clear();
    NqHostNurbsMeshClearConstructors();
    NqCL_DISPATCHER(mesh)(mesh, (NqOBJ *)mesh, NqNUMCM_ENUMCONSTRUCTORS, receiver, NULL, W(3301000));
    EXPECT_TRUE(announced.empty());
    std::string name = "Loft";
    NqHostNurbsMeshAddConstructor(name.c_str(), "nqloft", 1);
    NqHostNurbsMeshAddConstructor("Sweep", "nqsweep", 0);
    name = "changed"; // the class keeps its own copy
    NqCL_DISPATCHER(mesh)(mesh, (NqOBJ *)mesh, NqNUMCM_ENUMCONSTRUCTORS, receiver, NULL, W(3301000));
    EXPECT_EQ(announced, (std::vector<std::string>{"Loft/nqloft/1", "Sweep/nqsweep/0"}));
    NqHostNurbsMeshClearConstructors();
    NqObjectDelete(receiver);
}

// The point-wise methods: an attribute added twice keeps its values, each point holds its own
// value, the values follow their points through a new count, the wraps answer only for an
// attribute the mesh has, and a removed attribute is gone.
TEST_F(NurbsMesh, PointwiseAttributesKeepTheirValuesAndFollowTheirPoints)
{
    const NqINT ID = 140700;
    NqOBJ *m = grid(3, 2);
    auto add = [&](const char *name) {
        return NqSendMsg(m, NqNUMM_ADDPOINTWISEATTRIBUTE, NqNUMA_PointwiseID, W(ID), NqNUMA_PointwiseChannel, W(432),
                         NqNUMA_PointwiseType, W(NqTID_FLOAT), NqNUMA_PointwiseName, name, NqTAG_END);
    };
    auto value_at = [&](int point) {
        double v[4] = {-1, -1, -1, -1};
        return NqSendMsgA3(m, NqNUMM_GETPOINTWISEVALUE, W(point), W(ID), v) ? v[0] : -1;
    };
    int wrap = -1;
    EXPECT_EQ(NqSendMsgA3(m, NqNUMM_GETWRAPU, W(ID), NULL, &wrap), nullptr) << "no such attribute yet";
    EXPECT_EQ(NqSendMsgA3(m, NqNUMM_SETWRAPU, W(ID), W(1), NULL), nullptr);
    ASSERT_NE(add("Weight"), nullptr);
    EXPECT_DOUBLE_EQ(value_at(4), 0.5);
    const double two = 2;
    EXPECT_NE(NqSendMsgA3(m, NqNUMM_SETPOINTWISEVALUE, W(4), W(ID), (void *)&two), nullptr);
    ASSERT_NE(add("Weight"), nullptr);
    EXPECT_DOUBLE_EQ(value_at(4), 2) << "a second add keeps the values";
    EXPECT_DOUBLE_EQ(value_at(1), 0.5);

    struct Case {
        int method;
        NqINT state;
        int u, v; // the wraps read back
    } cases[] = {{NqNUMM_SETWRAPU, 1, 1, 0}, {NqNUMM_SETWRAPV, 1, 1, 1}, {NqNUMM_SETWRAPU, 0, 0, 1}};
    for (const Case &c : cases) {
        EXPECT_NE(NqSendMsgA3(m, c.method, W(ID), W(c.state), NULL), nullptr);
        int u = -1, v = -1;
        EXPECT_NE(NqSendMsgA3(m, NqNUMM_GETWRAPU, W(ID), NULL, &u), nullptr);
        EXPECT_NE(NqSendMsgA3(m, NqNUMM_GETWRAPV, W(ID), NULL, &v), nullptr);
        EXPECT_EQ(u, c.u);
        EXPECT_EQ(v, c.v);
    }

    // Point (1, 1) of the 3 x 2 grid is point (1, 1) of a 3 x 3 grid after the V count grows
    // from the bottom row: it lies at the top row of both, index 4 before and 7 after.
    NqSendMsgA3(m, NqNUMM_REPARAM, W(0), W(3), NULL);
    EXPECT_DOUBLE_EQ(value_at(7), 2);
    EXPECT_DOUBLE_EQ(value_at(4), 2) << "the middle row takes the nearer old row's value";
    EXPECT_DOUBLE_EQ(value_at(1), 0.5);
    NqSendMsgA3(m, NqNUMM_SWAPDIRECTION, W(0), NULL, W(1));
    EXPECT_DOUBLE_EQ(value_at(1), 2) << "swapping V puts the top row at the bottom";

    EXPECT_NE(NqSendMsgA3(m, NqNUMM_REMOVEPOINTWISEATTRIBUTE, W(ID), NULL, NULL), nullptr);
    EXPECT_DOUBLE_EQ(value_at(1), -1);
    EXPECT_EQ(NqSendMsgA3(m, NqNUMM_GETWRAPV, W(ID), NULL, &wrap), nullptr);
    NqObjectDelete(m);
}

} // namespace

namespace {

// Knots of which one is NaN, infinite or too large are refused whole: the mesh keeps its own.
// The points are CountU x CountV: a SET with counts and points takes them together or not at
// all (a NaN anywhere in the grid, a grid beyond NqNUM_MAXPOINTS: reported once), and a copy
// of the arrays in the journal holds the whole grid.
TEST_F(NurbsMesh, CountsAndTheGridTheyMakeAreTakenTogether)
{
    NqOBJ *m = grid(3, 2);
    const struct Case {
        const char *what;
        NqINT cu, cv;
        size_t nan_at; // past the grid: none
        bool taken;
    } cases[] = {
        {"a grid of 4 x 3", 4, 3, 12, true},
        {"a NaN in the last point of a larger grid", 5, 3, 14, false},
        {"a NaN in the last row only", 4, 3, 11, false},
        {"a grid beyond its bound", 1 << 12, (1 << 12) + 1, 12, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        errors().clear();
        NqValueReportsRestart();
        std::vector<NqVECTOR4> points(15, NqVECTOR4{1, 2, 3, 1});
        if (c.nan_at < points.size()) points[c.nan_at].y = NAN;
        NqSetAttrs(m, NqNUMA_CountU, W(c.cu), NqNUMA_CountV, W(c.cv), NqNUMA_Points, points.data(), NqTAG_END);
        if (c.taken) {
            EXPECT_EQ(get_int(m, NqPRIMA_PointCount), c.cu * c.cv);
            EXPECT_EQ(xy_of(m).back(), (std::pair<double, double>{1, 2}));
            NqSetAttrs(m, NqNUMA_CountU, W(3), NqNUMA_CountV, W(2), NqNUMA_Points, points.data(), NqTAG_END);
            EXPECT_TRUE(errors().empty());
            continue;
        }
        EXPECT_EQ(get_int(m, NqNUMA_CountU), 3);
        EXPECT_EQ(get_int(m, NqNUMA_CountV), 2);
        EXPECT_EQ(errors().size(), 1u) << "reported once";
    }
    NqSendMsgA(layer, NqOLAYM_INSERT, m);
    NqSendMsgA(layer, NqOLAYM_SELECTOBJ, m);
    const auto kept = xy_of(m);
    NqSendMsgA(layer, NqOLAYM_DOUNDOCOPY, NULL);
    NqVECTOR4 *p = nullptr;
    NqGetAttrs(m, NqNUMA_Points, &p, NqTAG_END);
    p[5].x = 42; // the last point, beyond the first row's count
    EXPECT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(xy_of(m), kept);
    NqSendMsgA(layer, NqOLAYM_REMOVE, m);
}

TEST_F(NurbsMesh, NonFiniteKnotsAreRefusedWhole)
{
    NqOBJ *m = grid(4, 2, 3, 2);
    const std::vector<double> u = knots_of(m, true), v = knots_of(m, false);
    for (double bad : {(double)NAN, (double)INFINITY, 1e300}) {
        std::vector<NqFLOAT> ku(u.begin(), u.end()), kv(v.begin(), v.end());
        ku[3] = bad;
        kv[2] = bad;
        NqSetAttrs(m, NqNUMA_KnotsU, ku.data(), NqNUMA_KnotsV, kv.data(), NqTAG_END);
        EXPECT_EQ(knots_of(m, true), u) << bad;
        EXPECT_EQ(knots_of(m, false), v) << bad;
    }
    NqObjectDelete(m);
}

} // namespace

namespace {

// The fade is one value per point: copied on SET, refused whole when one is not finite,
// following the points through a new count, one undo step that gives back the saved record; an
// attribute added with data starts with those values.
TEST_F(NurbsMesh, PointwiseFadeAndAttributeDataFollowThePoints)
{
    NqOBJ *m = grid(2, 2);
    NqSendMsgA(layer, NqOLAYM_INSERT, m);
    double *fade = nullptr;
    NqGetAttrs(m, NqNUMA_PointwiseFade, &fade, NqTAG_END);
    EXPECT_EQ(fade, nullptr) << "no fade yet";
    double values[4] = {0.1, 0.2, 0.3, 0.4};
    NqSetAttrs(m, NqNUMA_PointwiseFade, values, NqTAG_END);
    values[0] = 9; // the mesh keeps its own copy
    NqGetAttrs(m, NqNUMA_PointwiseFade, &fade, NqTAG_END);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(std::vector<double>(fade, fade + 4), (std::vector<double>{0.1, 0.2, 0.3, 0.4}));

    const std::string before = rtest::record_of(m);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    const double other[4] = {1, 1, 1, 1};
    NqSetAttrs(m, NqNUMA_PointwiseFade, other, NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    EXPECT_NE(rtest::record_of(m), before);
    EXPECT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(rtest::record_of(m), before) << "one step gives back the saved record";

    const double bad[4] = {0.5, NAN, 0.5, 0.5};
    NqSetAttrs(m, NqNUMA_PointwiseFade, bad, NqTAG_END);
    NqGetAttrs(m, NqNUMA_PointwiseFade, &fade, NqTAG_END);
    EXPECT_DOUBLE_EQ(fade[0], 0.1) << "refused whole";

    NqSetAttrs(m, NqNUMA_CountU, W(3), NqTAG_END);
    NqGetAttrs(m, NqNUMA_PointwiseFade, &fade, NqTAG_END);
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade[0], 0.1) << "the first point keeps its value";

    const double data[6] = {5, 6, 7, 8, 9, 10};
    ASSERT_NE(NqSendMsg(m, NqNUMM_ADDPOINTWISEATTRIBUTE, NqNUMA_PointwiseID, W(NqPRIMA_Alpha), NqNUMA_PointwiseChannel,
                        W(423), NqNUMA_PointwiseType, W(2), NqNUMA_PointwiseName, "Alpha", NqNUMA_PointwiseData, data,
                        NqTAG_END),
              nullptr);
    double v[4] = {};
    ASSERT_NE(NqSendMsgA3(m, NqNUMM_GETPOINTWISEVALUE, W(5), W(NqPRIMA_Alpha), v), nullptr);
    EXPECT_DOUBLE_EQ(v[0], 10);
    NqSendMsgA(layer, NqOLAYM_REMOVE, m);
}

// A point is mapped to the unit parameters of the surface point nearest to it: a point on the
// surface to its own parameters, a point above it to those of the point below.
TEST_F(NurbsMesh, PointsMapToTheParametersOfTheNearestSurfacePoint)
{
    NqOBJ *m = grid(4, 3, 3, 2);
    for (const NqVECTOR uv : {NqVECTOR{0.25, 0.5, 0}, NqVECTOR{0.9, 0.1, 0}, NqVECTOR{0, 1, 0}}) {
        NqVECTOR p = {0, 0, 0};
        ASSERT_NE(NqSendMsgA3(m, NqPRIMM_EVALUATE, W(NqSPACE_OBJECT), (void *)&uv, &p), nullptr);
        p.t += 5; // above the plane of the grid
        ASSERT_NE(NqSendMsgA3(m, NqPRIMM_MAPTOPARAMSPACE, NULL, NULL, &p), nullptr);
        EXPECT_NEAR(p.r, uv.r, 1e-6);
        EXPECT_NEAR(p.s, uv.s, 1e-6);
        EXPECT_EQ(p.t, 0.0);
    }
    NqObjectDelete(m);
}

} // namespace
