// The NURBS mesh operations the mesh bar runs through the primitive layer: Elev raises the degree
// of one direction keeping the surface, Invert makes the surface pass through its control points,
// Define UV gives every point texture coordinates, and Concatenate joins the rows of a second
// mesh; each is one undo step.
#include <cmath>
#include <vector>

#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "support/layer_fixture.h"

namespace meshops {

using wtest::W;

// Checks four mesh operations by copying a mesh into plain arrays before and after each one and
// comparing the copies. The copies feed a small evaluator, written here apart from the mesh code,
// that finds a point of the rational surface at given parameters. The fixture builds a mesh, puts
// it in the layer and selects it, then sends the operation through the layer inside an undo
// bracket. Each test also counts the undo steps, and three of them end with a call that has to be
// refused with a reported reason.
struct Grid {
    NqINT cu = 0, cv = 0, ou = 0, ov = 0;
    std::vector<NqVECTOR4> points;
    std::vector<NqFLOAT> ku, kv;
};

// The arrays are copied, so a snapshot taken before an edit can still be compared after it. Points
// run along U first: point (i, j) is at i + cu * j. A direction has as many knots as points plus
// its order, so 5 points of order 3 have 8.
Grid grid_of(NqOBJ *m)
{
    Grid g;
    // The pointers start null, so an array the mesh does not answer stays empty in the snapshot.
    const NqVECTOR4 *p = nullptr;
    const NqFLOAT *ku = nullptr, *kv = nullptr;
    NqGetAttrs(m, NqNUMA_CountU, &g.cu, NqNUMA_CountV, &g.cv, NqNUMA_OrderU, &g.ou, NqNUMA_OrderV, &g.ov, NqNUMA_Points,
               &p, NqNUMA_KnotsU, &ku, NqNUMA_KnotsV, &kv, NqTAG_END);
    if (p) g.points.assign(p, p + g.cu * g.cv);
    if (ku) g.ku.assign(ku, ku + g.cu + g.ou);
    if (kv) g.kv.assign(kv, kv + g.cv + g.ov);
    return g;
}

// De Boor on homogeneous points.
NqVECTOR4 along(const std::vector<NqVECTOR4> &pts, const std::vector<NqFLOAT> &knots, int order, double t)
{
    // Looks for the knot span k that holds t. With 5 points, order 3 and knots 0 0 0 1 2 3 3 3, t
    // = 1.5 gives k = 3. The limit n - 1 keeps t = 3, the end of the range, in the last span, k =
    // 4, instead of running into the closing knots.
    const int n = (int)pts.size(), p = order - 1;
    int k = p;
    while (k < n - 1 && t >= knots[(size_t)k + 1]) k++;
    // Only the points k - p to k act on this span, so the rounds work on a copy of those.
    std::vector<NqVECTOR4> d(pts.begin() + (k - p), pts.begin() + (k + 1));
    // Each round blends neighbours and leaves one point fewer. j runs downwards because d[j - 1]
    // must still hold the value of the round before when d[j] is computed.
    for (int r = 1; r <= p; r++)
        for (int j = p; j >= r; j--) {
            const int i = k - p + j;
            // Repeated knots can make the width zero; a is then 0, which takes the left point and
            // avoids a division by zero.
            const double den = knots[(size_t)(i + order - r)] - knots[(size_t)i];
            const double a = den > 0 ? (t - knots[(size_t)i]) / den : 0;
            const NqVECTOR4 &x = d[(size_t)j - 1], &y = d[(size_t)j];
            d[(size_t)j] = {x.x + (y.x - x.x) * a, x.y + (y.y - x.y) * a, x.z + (y.z - x.z) * a, x.w + (y.w - x.w) * a};
        }
    return d[(size_t)p];
}

// The surface at the parameters (u, v).
NqVECTOR surface_param(const Grid &g, double u, double v)
{
    // V is worked first: each column of points shrinks to one point at v, and the row of these is
    // then evaluated at u.
    std::vector<NqVECTOR4> row;
    for (NqINT i = 0; i < g.cu; i++) {
        std::vector<NqVECTOR4> column;
        for (NqINT j = 0; j < g.cv; j++) {
            const NqVECTOR4 &p = g.points[(size_t)(i + g.cu * j)];
            // Points are stored unweighted, and blending is only right on weighted ones. A point
            // with x = 2 and w = 2.5 goes in as 5, and the division by h.w at the end takes the
            // weight out again.
            column.push_back({p.x * p.w, p.y * p.w, p.z * p.w, p.w});
        }
        row.push_back(along(column, g.kv, g.ov, v));
    }
    const NqVECTOR4 h = along(row, g.ku, g.ou, u);
    return {h.x / h.w, h.y / h.w, h.z / h.w};
}

// The surface at the shares (su, sv) of its parameter ranges.
NqVECTOR surface_at(const Grid &g, double su, double sv)
{
    // A direction is defined from knot order - 1 to knot count: for 5 points of order 3, knots 2
    // to 5 of the 8. Shares of that range let two meshes with different knot arrays be compared at
    // the same places.
    auto param = [](const std::vector<NqFLOAT> &k, NqINT count, NqINT order, double s) {
        return k[(size_t)order - 1] + (k[(size_t)count] - k[(size_t)order - 1]) * s;
    };
    return surface_param(g, param(g.ku, g.cu, g.ou, su), param(g.kv, g.cv, g.ov, sv));
}

// Where control point i of a direction pulls most: the mean of its order - 1 inner knots.
double greville(const std::vector<NqFLOAT> &knots, NqINT order, NqINT i)
{
    // For order 3 and knots 0 0 0 1 2 3 3 3, point 1 gives (0 + 1) / 2 = 0.5. The order must be at
    // least 2, or the division is by zero.
    double sum = 0;
    for (NqINT j = 1; j < order; j++) sum += knots[(size_t)(i + j)];
    return sum / (order - 1);
}

class MeshOpsTest : public ltest::PrimLayerTest {
  protected:
    void SetUp() override
    {
        // The base comes first, as the registration below needs app.
        PrimLayerTest::SetUp();
        ASSERT_TRUE(NqRegisterObjClasses(app));
    }
    // Points must hold cu * cv entries, U running fastest; the length is not checked here. The V
    // order is left at the class's default. The mesh is selected because perform reaches only
    // selected objects.
    NqOBJ *mesh(NqINT cu, NqINT cv, const std::vector<NqVECTOR4> &points, NqINT ou = 2)
    {
        NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, W(cu), NqNUMA_CountV, W(cv), NqNUMA_OrderU,
                                           W(ou), NqNUMA_Points, points.data(), NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, m);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, m);
        return m;
    }
    // What the bar's extension method does: the method on every selected object, one step.
    void perform(int method, intptr_t p2, intptr_t p3)
    {
        NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
        NqSendMsgA3(prims, NqOLAYM_PERFORMONSELECTEDA2, W(method), W(p2), W(p3));
        NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    }
};

TEST_F(MeshOpsTest, ElevRaisesTheOrderOfOneDirectionAndKeepsTheSurface)
{
    // One inner point weighs 2.5, which makes the surface rational: raising the degree without
    // regard to the weights would change its shape.
    std::vector<NqVECTOR4> points;
    for (int v = 0; v < 3; v++)
        for (int u = 0; u < 5; u++)
            points.push_back({(NqFLOAT)u, (NqFLOAT)v, std::sin(u * 1.3 + v) * 0.7, u == 2 && v == 1 ? 2.5 : 1.0});
    NqOBJ *m = mesh(5, 3, points, 3);
    const Grid was = grid_of(m);
    ASSERT_EQ(was.ou, 3);
    // The U order goes from 3 to 4, stays there while V is raised, then goes to 5. Every round is
    // compared with the first snapshot, so a drift that builds up over the rounds shows as well.
    for (intptr_t direction : {0, 1, 0}) {
        SCOPED_TRACE(direction);
        const Grid before = grid_of(m);
        const int steps_before = get_int(prims, NqOLAYA_UndoSteps);
        perform(NqNUMM_ELEVATEDEGREE, 0, direction);
        const Grid after = grid_of(m);
        EXPECT_EQ(after.ou, before.ou + (direction == 0));
        EXPECT_EQ(after.ov, before.ov + (direction == 1));
        EXPECT_EQ(get_int(prims, NqOLAYA_UndoSteps), steps_before + 1);
        // 81 samples, with the edges and corners of the surface among them.
        for (int i = 0; i <= 8; i++)
            for (int j = 0; j <= 8; j++) {
                const NqVECTOR a = surface_at(was, i / 8.0, j / 8.0), b = surface_at(after, i / 8.0, j / 8.0);
                EXPECT_NEAR(a.r, b.r, 1e-9);
                EXPECT_NEAR(a.s, b.s, 1e-9);
                EXPECT_NEAR(a.t, b.t, 1e-9);
            }
    }
    // Undo takes back only the last of the three steps, so the U order falls from 5 to 4, not to
    // 3.
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(grid_of(m).ou, 4);
    // A closed direction is refused, and said so.
    NqSetAttrs(m, NqNUMA_ClosedU, W(1), NqTAG_END);
    // Sent straight to the mesh, so that its own answer can be read.
    EXPECT_EQ(NqSendMsgA3(m, NqNUMM_ELEVATEDEGREE, NULL, NULL, W(0)), nullptr);
    EXPECT_TRUE(error_contains("clamped"));
}

TEST_F(MeshOpsTest, InvertMakesTheSurfacePassThroughTheControlPoints)
{
    std::vector<NqVECTOR4> points;
    for (int v = 0; v < 4; v++)
        for (int u = 0; u < 5; u++) points.push_back({(NqFLOAT)u, (NqFLOAT)v, std::cos(u * 0.9 - v) * 0.8, 1});
    NqOBJ *m = mesh(5, 4, points, 3);
    // mesh() sets the U order only, so V is brought to 3 here.
    NqSetAttrs(m, NqNUMA_OrderV, W(3), NqTAG_END);
    const Grid was = grid_of(m);
    const int steps_before = get_int(prims, NqOLAYA_UndoSteps);
    perform(NqPRIMM_INTERPOLATE, 0, 0);
    EXPECT_EQ(get_int(prims, NqOLAYA_UndoSteps), steps_before + 1);
    const Grid now = grid_of(m);
    ASSERT_EQ(now.points.size(), was.points.size());
    EXPECT_NE(now.points[6].z, was.points[6].z); // an inner point moved
    for (NqINT v = 0; v < 4; v++)
        for (NqINT u = 0; u < 5; u++) {
            // Point (u, v) must be met at the Greville parameters of its two indices, read from
            // the knots the mesh has after the operation. All weights were 1, so the old
            // coordinates are the wanted position as they are.
            const NqVECTOR s = surface_param(now, greville(now.ku, 3, u), greville(now.kv, 3, v));
            const NqVECTOR4 &p = was.points[(size_t)(u + 5 * v)];
            EXPECT_NEAR(s.r, p.x, 1e-6);
            EXPECT_NEAR(s.s, p.y, 1e-6);
            EXPECT_NEAR(s.t, p.z, 1e-6);
        }
    // A mesh of order 2 passes through its points already: nothing to do, and said so.
    NqSetAttrs(m, NqNUMA_OrderU, W(2), NqNUMA_OrderV, W(2), NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_INTERPOLATE, NULL, NULL, NULL), nullptr);
    EXPECT_TRUE(error_contains("passes through its control points already"));
}

TEST_F(MeshOpsTest, DefineUVGivesEveryPointItsShareOfEachDirection)
{
    // The points lie at x = 0, 1 and 3, so the chords along U are 1 and 2 long. The middle
    // column's share is therefore 1/2 when uniform, 1 / (1 + 2) by chord length and 1 / (1 + sqrt
    // 2) by the square roots of the chords.
    NqOBJ *m = mesh(3, 2, {{0, 0, 0, 1}, {1, 0, 0, 1}, {3, 0, 0, 1}, {0, 2, 0, 1}, {1, 2, 0, 1}, {3, 2, 0, 1}});
    const NqINT uv = (NqINT)NqPRIMA_PointwiseUVCoords;
    struct Case {
        NqINT method;
        double middle_u;
    } cases[] = {{NqNUPC_UNIFORM, 0.5}, {NqNUPC_CHORDLENGTH, 1.0 / 3}, {NqNUPC_CENTRIPETAL, 1 / (1 + std::sqrt(2.0))}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        const int steps_before = get_int(prims, NqOLAYA_UndoSteps);
        perform(NqNUMM_DEFINETEXTUREUV, 0, c.method);
        EXPECT_EQ(get_int(prims, NqOLAYA_UndoSteps), steps_before + 1);
        // Filled with -1, so a value that was not written cannot pass for a coordinate. Point 4 is
        // the middle of the second row, where V is 1.
        double at[4] = {-1, -1, -1, -1};
        ASSERT_NE(NqSendMsgA3(m, NqNUMM_GETPOINTWISEVALUE, W(4), W(uv), at), nullptr);
        EXPECT_NEAR(at[0], c.middle_u, 1e-12);
        EXPECT_NEAR(at[1], 1, 1e-12);
        ASSERT_NE(NqSendMsgA3(m, NqNUMM_GETPOINTWISEVALUE, W(0), W(uv), at), nullptr);
        EXPECT_EQ(at[0], 0);
        EXPECT_EQ(at[1], 0);
    }
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    double at[4] = {-1, -1, -1, -1};
    ASSERT_NE(NqSendMsgA3(m, NqNUMM_GETPOINTWISEVALUE, W(4), W(uv), at), nullptr);
    EXPECT_NEAR(at[0], 1.0 / 3, 1e-12); // the chord-length coordinates are back
}

TEST_F(MeshOpsTest, ConcatenateJoinsTheSecondMeshsRowsAsOneStep)
{
    // The first mesh covers y from 0 to 1 and the second from 3 to 4, so a joined row shows by its
    // y which mesh it came from.
    NqOBJ *a = mesh(2, 2, {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}});
    NqOBJ *b = mesh(2, 2, {{0, 3, 0, 1}, {1, 3, 0, 2}, {0, 4, 0, 1}, {1, 4, 0, 1}});
    NqTAG weight[] = {{NqNUMA_PointwiseID, W((NqINT)NqPRIMA_PointwiseWeight)},
                      {NqNUMA_PointwiseChannel, W(432)},
                      {NqNUMA_PointwiseType, W(NqTID_FLOAT)},
                      {NqNUMA_PointwiseName, (void *)"Weight"},
                      {NqTAG_END, nullptr}};
    // Both meshes get the attribute, but only the second is given a value of its own, on its point
    // 1.
    for (NqOBJ *m : {a, b}) ASSERT_NE(NqSendMsgA3(m, NqNUMM_ADDPOINTWISEATTRIBUTE, NULL, NULL, weight), nullptr);
    const double w = 0.875;
    ASSERT_NE(NqSendMsgA3(b, NqNUMM_SETPOINTWISEVALUE, W(1), W((NqINT)NqPRIMA_PointwiseWeight), (void *)&w), nullptr);
    const int steps_before = get_int(prims, NqOLAYA_UndoSteps);
    EXPECT_EQ(NqSendMsgA3(prims, NqPLAYM_CONCATENATE, W(NqNUMM_CONCATENATE), W(1), NULL), a);
    EXPECT_EQ(get_int(prims, NqOLAYA_UndoSteps), steps_before + 1);
    const Grid g = grid_of(a);
    ASSERT_EQ(g.cu, 2);
    ASSERT_EQ(g.cv, 4);
    // The first mesh has 4 points, so point 1 of the second becomes 4 + 1 = 5 and brings its
    // position, its weight of 2 and its attribute value along. Four rows of order 2 need 4 + 2 = 6
    // knots.
    EXPECT_EQ(g.points[5].y, 3);
    EXPECT_EQ(g.points[5].w, 2);
    EXPECT_EQ(g.kv.size(), 6u);
    double got[4] = {};
    ASSERT_NE(NqSendMsgA3(a, NqNUMM_GETPOINTWISEVALUE, W(5), W((NqINT)NqPRIMA_PointwiseWeight), got), nullptr);
    EXPECT_EQ(got[0], w);
    EXPECT_EQ(grid_of(b).cv, 2); // the second is kept
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(grid_of(a).cv, 2);
    // Meshes of different widths are not joined, and the reason is said.
    NqSetAttrs(b, NqNUMA_CountU, W(3), NqTAG_END);
    // The second mesh is now 3 points wide against 2, and the refusal must leave the first with
    // its 2 rows.
    EXPECT_EQ(NqSendMsgA3(prims, NqPLAYM_CONCATENATE, W(NqNUMM_CONCATENATE), W(1), NULL), nullptr);
    EXPECT_TRUE(error_contains("same number of points in U"));
    EXPECT_EQ(grid_of(a).cv, 2);
}

} // namespace meshops
