// Plots and lines as host geometry of the current scene: where their points end up, the
// refused sizes that create nothing, the mesh's orders and grid, and its alpha channel.
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "plugins/objects/movira/CHRmove.h"
#include "plugins/objects/movira/CHRplot.h"
#include "plugins/objects/movira/CHRutils.h"
#include "movira_fixture.h"

namespace {

using chrono::ChMatrix;

// Calls the plotting functions with small matrices and examines the host curves and meshes they
// return, by evaluating them or by reading their counts, orders and points. Refused input must
// give a null result and also leave the scene's number of children unchanged, so the count is
// taken before such calls. Matrix columns run along u and rows along v, which fixes the index of a
// mesh point as row times columns plus column.
class MoviraPlots : public MoviraTest {
  protected:
    // Asks for children 0, 1, 2 and so on until one is missing; that first missing number is the
    // count of direct children.
    int children()
    {
        int n = 0;
        while (NqSendMsgA3(scene, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)(intptr_t)n)) n++;
        return n;
    }
    NqINT int_of(NqOBJ *o, NqINT tag)
    {
        NqINT v = 0;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
};

TEST_F(MoviraPlots, ALineUnderATransformedLevelEndsAtTheAbsolutePoints)
{
    NqOBJ *level = add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    // A quarter turn about Z with a scale of 2, then a shift by (1, 2, 3). The line's points are
    // absolute, so p1 must be held as (-0.5, 0, -1) in the level; stored unconverted, (1, 1, 1)
    // would land at (-1, 4, 5).
    NqMATRIX m = {{0, -2, 0, 1}, {2, 0, 0, 2}, {0, 0, 2, 3}, {0, 0, 0, 1}};
    MoveObjToMatr(level, m);
    const double p1[3] = {1, 1, 1}, p2[3] = {4, -1, 2};
    NqOBJ *line = ChMakeLine(p1, p2, level);
    ASSERT_NE(line, nullptr);
    for (auto [u, p] : {std::pair<double, const double *>{0.0, p1}, {1.0, p2}}) {
        NqVECTOR uvw = {u, 0, 0}, out = {0, 0, 0};
        NqSendMsgA3(line, NqPRIMM_EVALUATE, NULL, &uvw, &out);
        EXPECT_NEAR(out.r, p[0], 1e-9);
        EXPECT_NEAR(out.s, p[1], 1e-9);
        EXPECT_NEAR(out.t, p[2], 1e-9);
    }
    NqOBJ *free_line = ChMakeLine(p1, p2, nullptr);
    ASSERT_NE(free_line, nullptr) << "into the scene";
}

TEST_F(MoviraPlots, CurvesFromColumnsAndRefusedSizes)
{
    ChMatrix<double> X(3, 1), Y(3, 1), Y2(2, 1), R(2, 1), T(2, 1);
    for (int i = 0; i < 3; i++) X(i, 0) = i, Y(i, 0) = 2 * i;
    const int before = children();
    EXPECT_EQ(ChPlotXY(X, Y2), nullptr);
    EXPECT_EQ(children(), before) << "nothing created";
    NqOBJ *c = ChPlotXY(X, Y);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(int_of(c, NqNUA_Count), 3);
    EXPECT_EQ(int_of(c, NqNUA_Order), 2);
    R(0, 0) = 1, R(1, 0) = 2, T(1, 0) = 3.141592653589793 / 2;
    NqOBJ *p = ChPlotPolar(R, T);
    ASSERT_NE(p, nullptr);
    NqVECTOR uvw = {1, 0, 0}, end = {0, 0, 0};
    NqSendMsgA3(p, NqPRIMM_EVALUATE, NULL, &uvw, &end);
    EXPECT_NEAR(end.r, 0, 1e-12);
    EXPECT_NEAR(end.s, 2, 1e-12) << "radius 2 at a quarter turn";
    ChMatrix<double> one(1, 1), empty(0, 1);
    NqOBJ *single = ChPlotXY(one, one);
    // One point may give either no curve or a curve of one point; both are accepted, whereas empty
    // columns must be refused.
    if (single) {
        EXPECT_EQ(int_of(single, NqNUA_Count), 1);
    }
    EXPECT_EQ(ChPlotXY(empty, empty), nullptr);
}

TEST_F(MoviraPlots, MeshesTheirOrdersGridAndAlpha)
{
    ChMatrix<double> X(4, 5), Y(4, 5), Z(4, 5), A(4, 5), small(3, 5), Z2(4, 4);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 5; c++) X(r, c) = c, Y(r, c) = r, A(r, c) = 0.1 * (r * 5 + c);
    // Orders below 2 are raised to 2, the order of a straight-sided mesh, and 3 is kept as asked.
    struct {
        int order, want;
    } orders[] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}};
    for (auto o : orders) {
        NqOBJ *m = ChPlotMeshXYZ(X, Y, Z, o.order);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(int_of(m, NqNUMA_OrderU), o.want);
        EXPECT_EQ(int_of(m, NqNUMA_OrderV), o.want);
        EXPECT_EQ(int_of(m, NqNUMA_CountU), 5) << "columns along u";
        EXPECT_EQ(int_of(m, NqNUMA_CountV), 4);
    }
    const int before = children();
    EXPECT_EQ(ChPlotMeshXYZ(X, Y, Z2, 2), nullptr);
    EXPECT_EQ(ChPlotMeshXYZA(X, Y, Z, &small, 2), nullptr) << "an alpha matrix smaller than the grid";
    ChMatrix<double> row(1, 5), column(4, 1), none(0, 0);
    NqOBJ *plane = add((NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(2), NqNUMA_CountV,
                                               NqIntToWord(2), NqTAG_END));
    // Counted after the plane is added, since the plane is itself a child of the scene.
    const int with_plane = children();
    // A height grid needs at least two rows and two columns to span a surface, so a single row, a
    // single column and an empty matrix are refused.
    EXPECT_EQ(ChPlotMeshOnSurf(row, plane, 2), nullptr);
    EXPECT_EQ(ChPlotMeshOnSurf(column, plane, 2), nullptr);
    EXPECT_EQ(ChPlotMeshOnSurf(none, plane, 2), nullptr);
    EXPECT_EQ(ChPlotMeshOnSurf(X, nullptr, 2), nullptr);
    EXPECT_EQ(children(), with_plane);
    (void)before;

    NqOBJ *m = ChPlotMeshXYZA(X, Y, Z, &A, 2);
    ASSERT_NE(m, nullptr);
    double v[4] = {};
    ASSERT_TRUE(NqSendMsgA3(m, NqNUMM_GETPOINTWISEVALUE, NqIntToWord(7), NqIntToWord(NqPRIMA_Alpha), v));
    // Point 7 in rows of 5 is row 1, column 2, and its alpha is 0.1 * (1 * 5 + 2) = 0.7.
    EXPECT_NEAR(v[0], 0.7, 1e-12) << "row 1, column 2";
    double *fade = nullptr;
    NqGetAttrs(m, NqNUMA_PointwiseFade, &fade, NqTAG_END);
    ASSERT_NE(fade, nullptr);
    // The last point, 3 * 5 + 4 = 19, holds 1.9: alpha values above 1 are passed on without being
    // clamped.
    EXPECT_NEAR(fade[19], 1.9, 1e-12);

    ChMatrix<double> H(3, 3);
    NqOBJ *on = ChPlotMeshOnSurf(H, plane, 2);
    ASSERT_NE(on, nullptr) << "zero heights lie on the surface";
    NqVECTOR4 *pts = nullptr;
    NqGetAttrs(on, NqNUMA_Points, &pts, NqTAG_END);
    NqVECTOR uvw = {0.5, 0.5, 0}, mid = {0, 0, 0};
    NqSendMsgA3(plane, NqPRIMM_EVALUATE, NULL, &uvw, &mid);
    ASSERT_NE(pts, nullptr);
    // Point 4 of a 3 by 3 grid is row 1, column 1, its centre, so it must match the plane
    // evaluated at u = v = 0.5.
    EXPECT_NEAR(pts[4].x, mid.r, 1e-9);
    EXPECT_NEAR(pts[4].z, mid.t, 1e-9);
}

} // namespace
