// The interactors the curve and mesh bars start: extrude, rotate, sweep, cross section and
// fillet make a NURBS mesh of the selected curves or meshes, weights and inverse kinematics edit
// the selected points; each acts once, as one undo step, and an input that makes nothing says why.
#include "nqiatest.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "nqia/nqia2p.h"
#include "nqia/nqiainvkinem.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"

namespace constructtest {

using namespace iatest;
using wtest::W;

NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
double len(const NqVECTOR &a) { return std::sqrt(a.r * a.r + a.s * a.s + a.t * a.t); }

class ConstructTest : public IaDriverTest {
  public:
    NqOBJ *curve(const std::vector<NqVECTOR> &points, bool select = true)
    {
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, W((intptr_t)points.size()), NqNUA_Points3,
                                           points.data(), NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, c);
        if (select) NqSendMsgA(prims, NqOLAYM_SELECTOBJ, c);
        return c;
    }
    NqOBJ *mesh(const std::vector<NqVECTOR4> &grid, NqINT cu)
    {
        NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, W(cu), NqNUMA_CountV,
                                           W((intptr_t)grid.size() / cu), NqNUMA_Points, grid.data(), NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, m);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, m);
        return m;
    }
    // The meshes the layer holds, in order.
    std::vector<NqOBJ *> meshes() const
    {
        std::vector<NqOBJ *> found;
        for (int i = 0; i < NqObjectLayerCount(prims); i++)
            if (NqObjectIsOfKind(NqObjectLayerGet(prims, i), NqCLID_NUMESH))
                found.push_back(NqObjectLayerGet(prims, i));
        return found;
    }
    NqVECTOR at(int x, int y)
    {
        NqVECTOR v = {};
        EXPECT_TRUE(NqIaDriverMapPoint(driver, x, y, &v));
        return v;
    }
    static std::vector<NqVECTOR4> grid_of(NqOBJ *m, NqINT *cu, NqINT *cv)
    {
        const NqVECTOR4 *p = nullptr;
        NqGetAttrs(m, NqNUMA_CountU, cu, NqNUMA_CountV, cv, NqNUMA_Points, &p, NqTAG_END);
        return p ? std::vector<NqVECTOR4>(p, p + *cu * *cv) : std::vector<NqVECTOR4>();
    }
    static std::vector<NqVECTOR4> points_of(NqOBJ *c)
    {
        NqINT n = 0;
        const NqFLOAT *p = nullptr;
        NqGetAttrs(c, NqNUA_Count, &n, NqNUA_Points, &p, NqTAG_END);
        std::vector<NqVECTOR4> out;
        for (NqINT i = 0; p && i < n; i++) out.push_back({p[4 * i], p[4 * i + 1], p[4 * i + 2], p[4 * i + 3]});
        return out;
    }
    void edit_point(NqOBJ *c, intptr_t index)
    {
        NqSendMsgA3(prims, NqPLAYM_EDITOBJECTS, NULL, NULL, NULL);
        ASSERT_NE(NqSendMsgA(c, NqPRIMM_EDITING, NULL), nullptr);
        NqSendMsgA3(c, NqPRIMM_SELECTHANDLE, W(index), NULL, NULL);
    }
};

void expect_at(const NqVECTOR4 &p, const NqVECTOR &v)
{
    EXPECT_NEAR(p.x, v.r, 1e-9);
    EXPECT_NEAR(p.y, v.s, 1e-9);
    EXPECT_NEAR(p.z, v.t, 1e-9);
}

NqVECTOR xyz(const NqVECTOR4 &p) { return {p.x, p.y, p.z}; }

// Each mesh maker, started through the macro recorder, makes one mesh of the selection with its
// clicks: one undo step, which takes the mesh away again.
TEST_F(ConstructTest, EachMakerMakesOneMeshOfTheSelectionAsOneUndoStep)
{
    const std::vector<NqVECTOR> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}};
    struct Case {
        const char *name;
        NqCLID clid;
        std::function<void(ConstructTest &)> scene;
        std::vector<std::pair<int, int>> clicks;
        NqINT cu, cv;
        std::function<void(ConstructTest &, const std::vector<NqVECTOR4> &)> check;
    } cases[] = {
        {"extrude",
         NqCLID_IAEXTRUDECONSTRUCTOR,
         [&](ConstructTest &t) { t.curve(line); },
         {{100, 100}, {300, 200}},
         3,
         2,
         [&](ConstructTest &t, const std::vector<NqVECTOR4> &g) {
             const NqVECTOR d = sub(t.at(300, 200), t.at(100, 100));
             for (int i = 0; i < 3; i++) {
                 expect_at(g[(size_t)i], line[(size_t)i]);
                 expect_at(g[(size_t)(i + 3)],
                           {line[(size_t)i].r + d.r, line[(size_t)i].s + d.s, line[(size_t)i].t + d.t});
             }
         }},
        {"rotate",
         NqCLID_IAROTATECONSTRUCTOR,
         [&](ConstructTest &t) { t.curve(line); },
         {{100, 100}, {100, 300}},
         3,
         8,
         [&](ConstructTest &t, const std::vector<NqVECTOR4> &g) {
             // The surface passes through the middle of each side of each ring, at the curve
             // point's own distance from the axis.
             const NqVECTOR a = t.at(100, 100), axis = sub(t.at(100, 300), a);
             auto distance = [&](const NqVECTOR &p) {
                 const NqVECTOR rel = sub(p, a);
                 const double along = (rel.r * axis.r + rel.s * axis.s + rel.t * axis.t) / len(axis);
                 return std::sqrt(std::max(0.0, len(rel) * len(rel) - along * along));
             };
             for (int u = 0; u < 3; u++)
                 for (int k = 0; k < 8; k++) {
                     const NqVECTOR4 &p = g[(size_t)(u + 3 * k)], &q = g[(size_t)(u + 3 * ((k + 1) % 8))];
                     EXPECT_NEAR(distance({(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2}),
                                 distance(line[(size_t)u]), 1e-9);
                 }
             EXPECT_EQ(t.get_int(t.meshes().back(), NqNUMA_ClosedV), 1);
             EXPECT_EQ(t.get_int(t.meshes().back(), NqNUMA_OrderV), 3);
         }},
        {"sweep",
         NqCLID_IASWEEP,
         [&](ConstructTest &t) {
             t.curve(line);
             t.curve({{5, 0, 0}, {5, 1, 0}, {6, 2, 0}, {6, 3, 1}});
         },
         {{100, 100}},
         3,
         4,
         [&](ConstructTest &, const std::vector<NqVECTOR4> &g) {
             expect_at(g[2 + 3 * 3], {2 + 1, 0 + 3, 1 + 1});
             expect_at(g[0 + 3 * 1], {0, 1, 0});
         }},
        {"cross section",
         NqCLID_IAXSECTCONSTRUCTOR,
         [&](ConstructTest &t) {
             for (NqFLOAT z : {0.0, 1.0, 3.0}) t.curve({{0, 0, z}, {1, 0, z}, {2, 1, z}});
         },
         {{100, 100}},
         3,
         3,
         [&](ConstructTest &t, const std::vector<NqVECTOR4> &g) {
             expect_at(g[2 + 3 * 2], {2, 1, 3});
             EXPECT_EQ(t.get_int(t.meshes().back(), NqNUMA_OrderV), 3);
         }},
        {"fillet",
         NqCLID_IAFILLET,
         [&](ConstructTest &t) {
             t.mesh({{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}}, 2);
             t.mesh({{0, 3, 0, 1}, {1, 3, 0, 1}, {0, 4, 0, 1}, {1, 4, 0, 1}}, 2);
         },
         {{100, 100}},
         2,
         4,
         [&](ConstructTest &, const std::vector<NqVECTOR4> &g) {
             expect_at(g[1], {1, 1, 0});         // the first mesh's last row
             expect_at(g[1 + 2 * 1], {1, 2, 0}); // on, half the gap of 2
             expect_at(g[0 + 2 * 2], {0, 2, 0}); // back from the second mesh
             expect_at(g[0 + 2 * 3], {0, 3, 0}); // the second mesh's first row
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (NqOBJ *o; (o = NqObjectLayerCount(prims) ? NqObjectLayerGet(prims, 0) : nullptr);)
            NqSendMsgA(prims, NqOLAYM_REMOVE, o);
        c.scene(*this);
        const size_t had = meshes().size();
        ASSERT_NE(NqIaDriverStart(driver, c.clid, 1), nullptr);
        const int before = steps(prims);
        for (const auto &xy : c.clicks) NqIaDriverClick(driver, xy.first, xy.second);
        ASSERT_EQ(meshes().size(), had + 1) << (NqIaDriverStatus(driver) ? NqIaDriverStatus(driver) : "");
        NqINT cu = 0, cv = 0;
        const std::vector<NqVECTOR4> grid = grid_of(meshes().back(), &cu, &cv);
        EXPECT_EQ(cu, c.cu);
        EXPECT_EQ(cv, c.cv);
        if (grid.size() == (size_t)(c.cu * c.cv)) c.check(*this, grid);
        EXPECT_EQ(steps(prims), before + 1);
        // A click after the accept makes nothing more.
        NqIaDriverClick(driver, 200, 200);
        EXPECT_EQ(meshes().size(), had + 1);
        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_EQ(meshes().size(), had);
    }
}

// Gestures that give no input to make anything from make nothing, leave no undo step and say why.
TEST_F(ConstructTest, InputThatMakesNothingChangesNothingAndSaysWhy)
{
    struct Case {
        const char *name;
        NqCLID clid;
        int curves; // selected curves of three points
        std::vector<std::pair<int, int>> clicks;
        bool accept; // an accept after the clicks
        const char *said;
    } cases[] = {
        {"extrude, a double click", NqCLID_IAEXTRUDECONSTRUCTOR, 1, {{100, 100}, {100, 100}}, false, "one spot"},
        {"extrude, one click accepted", NqCLID_IAEXTRUDECONSTRUCTOR, 1, {{100, 100}}, true, "two points"},
        {"extrude, no curve", NqCLID_IAEXTRUDECONSTRUCTOR, 0, {{100, 100}, {200, 100}}, false, "no curve"},
        {"rotate, a double click", NqCLID_IAROTATECONSTRUCTOR, 1, {{100, 100}, {100, 100}}, false, "one spot"},
        {"sweep, one curve", NqCLID_IASWEEP, 1, {{100, 100}}, false, "profile"},
        {"cross section, one curve", NqCLID_IAXSECTCONSTRUCTOR, 1, {{100, 100}}, false, "two curves"},
        {"fillet, no mesh", NqCLID_IAFILLET, 2, {{100, 100}}, false, "two meshes"},
        {"weights, a double click", NqCLID_IAWEIGHTS, 1, {{100, 100}, {100, 100}}, false, "extent"},
        {"weights, no point selected", NqCLID_IAWEIGHTS, 1, {{100, 100}, {200, 100}}, false, "no point"},
        {"accept alone", NqCLID_IAWEIGHTS, 1, {}, true, "two points"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (NqOBJ *o; (o = NqObjectLayerCount(prims) ? NqObjectLayerGet(prims, 0) : nullptr);)
            NqSendMsgA(prims, NqOLAYM_REMOVE, o);
        std::vector<NqOBJ *> made;
        for (int i = 0; i < c.curves; i++) made.push_back(curve({{0, 0, (NqFLOAT)i}, {1, 0, 0}, {2, 1, 0}}));
        std::vector<std::vector<NqVECTOR4>> was;
        for (NqOBJ *m : made) was.push_back(points_of(m));
        ASSERT_NE(NqIaDriverStart(driver, c.clid, 0), nullptr);
        const int before = steps(prims);
        for (const auto &xy : c.clicks) NqIaDriverClick(driver, xy.first, xy.second);
        if (c.accept) NqIaDriverAccept(driver, nullptr);
        EXPECT_TRUE(meshes().empty());
        EXPECT_EQ(steps(prims), before);
        for (size_t i = 0; i < made.size(); i++) EXPECT_EQ(points_of(made[i]).size(), was[i].size());
        const char *said = NqIaDriverStatus(driver);
        ASSERT_NE(said, nullptr);
        EXPECT_NE(std::string(said).find(c.said), std::string::npos) << said;
    }
}

// Weights: a drag along x adds its extent to the weights of the selected points of the selected
// curves and meshes; inverse kinematics pulls a curve's selected point to the drag's end, the
// points before it hanging from the first point with their distances kept.
TEST_F(ConstructTest, WeightsAndInverseKinematicsEditTheSelectedPoints)
{
    NqOBJ *c = curve({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    NqOBJ *m = mesh({{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}}, 2);
    edit_point(c, 2);
    NqSendMsgA3(m, NqPRIMM_SELECTHANDLE, W(3), NULL, NULL);
    ASSERT_NE(NqIaDriverStart(driver, NqCLID_IAWEIGHTS, 1), nullptr);
    const double drag = at(300, 100).r - at(100, 100).r;
    ASSERT_GT(std::fabs(drag), 0.1);
    int before = steps(prims);
    NqIaDriverClick(driver, 100, 100);
    NqIaDriverClick(driver, 300, 100);
    EXPECT_EQ(steps(prims), before + 1);
    std::vector<NqVECTOR4> p = points_of(c);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(p[2].w, std::max(1 + drag, 1e-6), 1e-9);
    EXPECT_EQ(p[1].w, 1);
    NqINT cu = 0, cv = 0;
    EXPECT_NEAR(grid_of(m, &cu, &cv)[3].w, std::max(1 + drag, 1e-6), 1e-9);
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(points_of(c)[2].w, 1);

    // The goal lies within reach of the chain 0-1-2 (two links of 1) from its first point.
    NqSendMsgA(prims, NqOLAYM_UNSELECTOBJ, m);
    const NqVECTOR from = at(200, 200), goal = {1.2, from.s, 1.1};
    ASSERT_LT(len(goal), 2);
    NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IAINVKINEM, 1);
    ASSERT_NE(ia, nullptr);
    before = steps(prims);
    NqIaDriverClick(driver, 200, 200);
    NqVECTOR *got = nullptr;
    NqGetAttrs(ia, NqIA2PA_Points, &got, NqTAG_END);
    ASSERT_NE(got, nullptr);
    // The second point is given as the interactor's accept would take it from a click at the goal.
    got[1] = goal;
    NqSendMsgA3(ia, NqIAM_ENTER, NULL, NULL, &got[1]);
    EXPECT_EQ(steps(prims), before + 1);
    p = points_of(c);
    ASSERT_EQ(p.size(), 4u);
    expect_at(p[0], {0, 0, 0});
    EXPECT_NEAR(len(sub(xyz(p[2]), goal)), 0, 1e-6);
    EXPECT_NEAR(len(sub(xyz(p[1]), xyz(p[0]))), 1, 1e-6);
    EXPECT_NEAR(len(sub(xyz(p[2]), xyz(p[1]))), 1, 1e-6);
    const NqVECTOR shift = sub(xyz(p[2]), {2, 0, 0});
    expect_at(p[3], {3 + shift.r, shift.s, shift.t});
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    expect_at(points_of(c)[2], {2, 0, 0});
}

} // namespace constructtest
