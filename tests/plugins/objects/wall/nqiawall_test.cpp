// The wall interactor driven as a user draws: pointer moves and clicks in the top view, the
// host's accept, undo and cancel; what the scene holds afterwards (the building, its sub-wall
// and the outline curve), the preview in the interactive layer and the status text.
#include <math.h>

#include <string>
#include <vector>

#include "core/nqmatrix.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqparticles.h"
#include "nqshade/nqmaterial.h"
#include "plugins/objects/wall/nqiawall.h"
#include "support/wall_ia_fixture.h"

namespace {

// The top view's pixel of the ground point (x, 0, z).
int px(NqFLOAT x) { return (int)lround(320 + 64 * x); }
int py(NqFLOAT z) { return (int)lround(240 + 64 * z); }

NqVECTOR to_abs(NqOBJ *o, const NqVECTOR &local)
{
    NqMATRIX m;
    NqMxIdentity(m);
    NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
    NqVECTOR out;
    NqMxTransform(&out, m, &local);
    return out;
}

std::vector<NqVECTOR> abs_points(NqOBJ *o, NqINT points_tag, NqINT count_tag)
{
    NqVECTOR *p = nullptr;
    NqINT n = 0;
    NqGetAttrs(o, points_tag, &p, count_tag, &n, NqTAG_END);
    std::vector<NqVECTOR> out;
    for (int i = 0; p && i < n; i++) out.push_back(to_abs(o, p[i]));
    return out;
}

std::vector<NqVECTOR> curve_points(NqOBJ *curve) { return abs_points(curve, NqNUA_Points3, NqNUA_Count); }

void expect_points(const std::vector<NqVECTOR> &got, const std::vector<NqVECTOR> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_VEC_NEAR(got[i], want[i], 1e-9);
    }
}

NqFLOAT class_float(NqINT tag)
{
    NqFLOAT v = 0;
    NqGetClassAttrs(NqCLID_WALL, tag, &v, NqTAG_END);
    return v;
}

int ref_count(NqOBJ *o) { return (int)((NqOBJECT *)o)->ref_count; }

} // namespace

class IaWallTest : public WallIaTest {
  protected:
    NqOBJ *ia = nullptr;

    NqOBJ *start(NqINT type = NqIAWALLTYPE_RECTANGLE, NqINT closed = NqIAWALL_AUTOCLOSE)
    {
        ia = NqIaDriverStart(top, NqCLID_IAWALL, 1);
        if (ia) NqSetAttrs(ia, NqIAWALLA_Type, nqw(type), NqIAWALLA_Closed, nqw(closed), NqTAG_END);
        return ia;
    }
    void *click(NqFLOAT x, NqFLOAT z) { return NqIaDriverClick(top, px(x), py(z)); }
    void move(NqFLOAT x, NqFLOAT z) { NqIaDriverMove(top, px(x), py(z)); }
    void draw(const std::vector<NqVECTOR> &clicks)
    {
        for (const NqVECTOR &c : clicks) click(c.r, c.t);
    }

    NqOBJ *ilayer() const
    {
        NqOBJ *l = nullptr;
        NqGetAttrs(ia, NqIAA_InteractiveLayer, &l, NqTAG_END);
        return l;
    }
    std::vector<NqOBJ *> preview_objects() const
    {
        std::vector<NqOBJ *> out;
        NqOBJ *l = ilayer();
        for (int i = 0; l && i < NqObjectLayerCount(l); i++) out.push_back(NqObjectLayerGet(l, i));
        return out;
    }

    // The sub-walls of a building's "wall definitions" level.
    static std::vector<NqOBJ *> subwalls(NqOBJ *building)
    {
        NqOBJ *defs = child_with_target(building, NqWTC_WALLCURVES);
        return defs ? children(defs) : std::vector<NqOBJ *>{};
    }
    static NqOBJ *curve_of(NqOBJ *subwall)
    {
        std::vector<NqOBJ *> kids = children(subwall);
        return kids.size() == 1 ? kids[0] : nullptr;
    }
    // The one building of the scene and the curve of its one sub-wall.
    NqOBJ *only_curve()
    {
        std::vector<NqOBJ *> buildings = top_level(NqCLID_WALL);
        if (buildings.size() != 1) return nullptr;
        std::vector<NqOBJ *> subs = subwalls(buildings[0]);
        return subs.size() == 1 ? curve_of(subs[0]) : nullptr;
    }
};

// The second click of a rectangle accepts it: the building stands on the first corner with its
// top 2.5 above, the sub-wall lies in the rectangle's middle and its curve is the closed outline.
TEST_F(IaWallTest, ARectangleMakesTheBuildingItsSubWallAndOutline)
{
    ASSERT_NE(start(), nullptr);
    move(1, 1);
    EXPECT_EQ(status(top), "");
    click(0, 0);
    EXPECT_EQ(status(top), "Define wall points");
    click(4, -3);
    EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
    EXPECT_EQ(status(top), "Building created");

    const std::vector<NqOBJ *> buildings = top_level(NqCLID_WALL);
    ASSERT_EQ(buildings.size(), 1u);
    expect_points(abs_points(buildings[0], NqPRIMA_Points, NqPRIMA_PointCount), {{0, 0, 0}, {0, 2.5, 0}});
    const std::vector<NqOBJ *> subs = subwalls(buildings[0]);
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_VEC_NEAR(to_abs(subs[0], NqVECTOR{0, 0, 0}), (NqVECTOR{2, 0, -1.5}), 1e-9);
    EXPECT_NEAR(get_float(subs[0], NqSUWA_Thickness), class_float(NqWALLCA_DefaultThickness), 1e-12);
    NqOBJ *curve = curve_of(subs[0]);
    ASSERT_NE(curve, nullptr);
    expect_points(curve_points(curve), {{0, 0, 0}, {4, 0, 0}, {4, 0, -3}, {0, 0, -3}});
    EXPECT_EQ(get_int(curve, NqNUA_Closed), 1);
    EXPECT_EQ(get_int(curve, NqNUA_Order), 2);
}

// A thickness NaN, infinite or huge set on the interactor (as a replayed macro does) is refused:
// the sub-wall it makes has the thickness the interactor had.
TEST_F(IaWallTest, ANonFiniteThicknessNeverReachesTheSubWall)
{
    ASSERT_NE(start(), nullptr);
    for (NqFLOAT v : {(NqFLOAT)NAN, (NqFLOAT)INFINITY, (NqFLOAT)-INFINITY, (NqFLOAT)1e300})
        NqSetAttrs(ia, NqIAWALLA_Thickness, &v, NqTAG_END);
    click(0, 0);
    click(4, -3);
    const std::vector<NqOBJ *> buildings = top_level(NqCLID_WALL);
    ASSERT_EQ(buildings.size(), 1u);
    const std::vector<NqOBJ *> subs = subwalls(buildings[0]);
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_NEAR(get_float(subs[0], NqSUWA_Thickness), class_float(NqWALLCA_DefaultThickness), 1e-12);
}

// A second corner on a line of the plane with the first (along x, along z, or the same point)
// makes no rectangle: the drawing goes on as a polyline of the two points.
TEST_F(IaWallTest, ADegenerateRectangleBecomesAPolyline)
{
    const NqVECTOR seconds[] = {{3, 0, 0}, {0, 0, -2}, {0, 0, 0}};
    for (const NqVECTOR &second : seconds) {
        SCOPED_TRACE(second.r + 10 * second.t);
        ASSERT_NE(start(), nullptr);
        click(0, 0);
        click(second.r, second.t);
        EXPECT_EQ(NqIaState(ia), NqIASTATE_RUNNING);
        EXPECT_EQ(get_int(ia, NqIAWALLA_Type), NqIAWALLTYPE_POLYLINE);
        EXPECT_EQ(get_int(ia, NqIANPA_PointCount), 2);
        EXPECT_TRUE(top_level(NqCLID_WALL).empty());
        click(3, 3); // and the polyline goes on
        EXPECT_EQ(get_int(ia, NqIANPA_PointCount), 3);
        NqIaDriverSend(top, NqIAM_CANCEL);
    }
}

// Whether the accepted polyline is closed: automatic closing drops a last click that came back
// within 2 % of the drawing's radius of the first and closes the loop; "Open" never closes,
// "Closed" always does. The sub-wall lies at the mean of all clicks.
TEST_F(IaWallTest, TheClosingModeDecidesTheOutline)
{
    const std::vector<NqVECTOR> square = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    struct Case {
        NqINT mode;
        NqVECTOR last;
        size_t points;
        int closed;
    } cases[] = {
        {NqIAWALL_AUTOCLOSE, {0.125, 0, 0.125}, 4, 1}, // 0.177 from the start, 0.02 R = 0.283
        {NqIAWALL_AUTOCLOSE, {1, 0, 1}, 5, 0},         // 1.41 from the start
        {NqIAWALL_OPEN, {0.125, 0, 0.125}, 5, 0},
        {NqIAWALL_CLOSED, {1, 0, 1}, 5, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.points);
        NqSendMsgA3(prims, NqPLAYM_DELETEROOT, NULL, NULL, NULL);
        ASSERT_NE(start(NqIAWALLTYPE_POLYLINE, c.mode), nullptr);
        std::vector<NqVECTOR> clicks = square;
        clicks.push_back(c.last);
        draw(clicks);
        NqIaDriverAccept(top, NULL);
        NqOBJ *curve = only_curve();
        ASSERT_NE(curve, nullptr);
        std::vector<NqVECTOR> want(clicks.begin(), clicks.begin() + c.points);
        expect_points(curve_points(curve), want);
        EXPECT_EQ(get_int(curve, NqNUA_Closed), c.closed);
        const NqVECTOR mean = {(20 + c.last.r) / 5, 0, (20 + c.last.t) / 5};
        EXPECT_VEC_NEAR(to_abs(subwalls(top_level(NqCLID_WALL)[0])[0], NqVECTOR{0, 0, 0}), mean, 1e-9);
    }
}

// A polyline of two clicks turns about its middle: the curve's origin is the midpoint.
TEST_F(IaWallTest, ATwoPointPolylineHasItsOriginInTheMiddle)
{
    ASSERT_NE(start(NqIAWALLTYPE_POLYLINE), nullptr);
    draw({{0, 0, 0}, {4, 0, -2}});
    NqIaDriverAccept(top, NULL);
    NqOBJ *curve = only_curve();
    ASSERT_NE(curve, nullptr);
    EXPECT_VEC_NEAR(to_abs(curve, NqVECTOR{0, 0, 0}), (NqVECTOR{2, 0, -1}), 1e-9);
    expect_points(curve_points(curve), {{0, 0, 0}, {4, 0, -2}});
}

// In sub-wall mode with a building selected the drawing becomes one more sub-wall of that
// building, with the default sub-wall thickness; no building is added.
TEST_F(IaWallTest, SubWallModeAddsToTheSelectedBuilding)
{
    NqOBJ *building = square_building();
    ASSERT_NE(building, nullptr);
    ASSERT_NE(start(NqIAWALLTYPE_POLYLINE), nullptr);
    NqSetAttrs(ia, NqIAWALLA_CreateSubWall, nqw(1), NqTAG_END);
    draw({{2, 0, 2}, {8, 0, 2}, {8, 0, 8}});
    NqIaDriverAccept(top, NULL);
    ASSERT_EQ(top_level(NqCLID_WALL).size(), 1u);
    const std::vector<NqOBJ *> subs = subwalls(building);
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_NEAR(get_float(subs[1], NqSUWA_Thickness), class_float(NqWALLCA_DefaultSubThickness), 1e-12);
    NqOBJ *curve = curve_of(subs[1]);
    ASSERT_NE(curve, nullptr);
    expect_points(curve_points(curve), {{2, 0, 2}, {8, 0, 2}, {8, 0, 8}});
}

// One undo of the scene takes back everything one accept made: the new building; or, in
// sub-wall mode, the sub-wall with its curve added to the selected building, together with the
// definitions level when the building had none.
TEST_F(IaWallTest, OneUndoTakesBackAnAccept)
{
    enum Scene { EMPTY, BARE_BUILDING, BUILDING_WITH_SUBWALL };
    for (Scene scene : {EMPTY, BARE_BUILDING, BUILDING_WITH_SUBWALL}) {
        SCOPED_TRACE(scene);
        NqSendMsgA3(prims, NqPLAYM_DELETEROOT, NULL, NULL, NULL);
        NqOBJ *building = nullptr;
        if (scene == BUILDING_WITH_SUBWALL) building = square_building();
        if (scene == BARE_BUILDING) {
            building = (NqOBJ *)NqObjectCreate(NqCLID_WALL, NqTAG_END);
            ASSERT_TRUE(NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, building));
            NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, building);
        }
        const int before = steps(prims);
        const size_t kids_before = building ? children(building).size() : 0;
        const size_t subs_before = building ? subwalls(building).size() : 0;
        ASSERT_NE(start(NqIAWALLTYPE_POLYLINE), nullptr);
        NqSetAttrs(ia, NqIAWALLA_CreateSubWall, nqw(scene != EMPTY), NqTAG_END);
        draw({{0, 0, 0}, {3, 0, 0}, {3, 0, 3}});
        NqIaDriverAccept(top, NULL);
        EXPECT_EQ(steps(prims), before + 1);
        ASSERT_EQ(top_level(NqCLID_WALL).size(), 1u);
        EXPECT_EQ(subwalls(top_level(NqCLID_WALL)[0]).size(), subs_before + 1);

        NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL);
        if (building) {
            ASSERT_EQ(top_level(NqCLID_WALL).size(), 1u);
            EXPECT_EQ(children(building).size(), kids_before);
            EXPECT_EQ(subwalls(building).size(), subs_before);
        } else {
            EXPECT_TRUE(top_level(NqCLID_WALL).empty());
        }
    }
}

// The preview (outline and mark) follows the pointer while drawing; after an accept, a cancel
// or a reinit it leaves the view and nothing holds it (LeakSanitizer checks), and one preview is
// shown again.
TEST_F(IaWallTest, ThePreviewIsReleasedAfterAcceptCancelAndReinit)
{
    const int ends[] = {NqIAM_ACCEPT, NqIAM_CANCEL, NqIAM_REINIT};
    for (int end : ends) {
        SCOPED_TRACE(end);
        NqSendMsgA3(prims, NqPLAYM_DELETEROOT, NULL, NULL, NULL);
        ASSERT_NE(start(NqIAWALLTYPE_POLYLINE), nullptr);
        click(0, 0);
        move(2, 1);
        const std::vector<NqOBJ *> shown = preview_objects();
        ASSERT_FALSE(shown.empty());
        bool has_outline = false;
        for (NqOBJ *o : shown) {
            NqSendMsgA3(o, NqRM_REF, NULL, NULL, NULL); // the test's own, to look afterwards
            if (NqObjectIsOfKind(o, NqCLID_NURBS)) {
                has_outline = true;
                expect_points(curve_points(o), {{0, 0, 0}, {2, 0, 1}});
            }
        }
        EXPECT_TRUE(has_outline);
        if (end == NqIAM_ACCEPT)
            NqIaDriverAccept(top, NULL);
        else
            NqIaDriverSend(top, end);
        // The preview left the view and nothing but the test holds its objects.
        EXPECT_TRUE(preview_objects().empty());
        for (NqOBJ *o : shown) {
            EXPECT_EQ(ref_count(o), 1);
            NqSendMsgA3(o, NqRM_UNREF, NULL, NULL, NULL);
        }
        // The next drawing shows one preview again.
        NqIaDriverSend(top, NqIAM_REINIT);
        move(1, 1);
        EXPECT_EQ(preview_objects().size(), shown.size());
    }
}

// Deleting the interactor while it shows its preview releases it (LeakSanitizer checks that
// the objects go with the interactive layer).
TEST_F(IaWallTest, DeletingTheInteractorReleasesThePreview)
{
    ASSERT_NE(start(NqIAWALLTYPE_POLYLINE), nullptr);
    click(0, 0);
    move(2, 1);
    ASSERT_FALSE(preview_objects().empty());
    NqIaDriverStart(top, NqCLID_IAWALL, 0); // the layer replaces (deletes) the running one
}

// Undo takes back the last click, tells the dependents and shows the status again.
TEST_F(IaWallTest, UndoTakesBackAClick)
{
    ASSERT_NE(start(NqIAWALLTYPE_POLYLINE), nullptr);
    draw({{0, 0, 0}, {2, 0, 0}});
    const int shown = NqIaStatusCount(ia);
    NqIaDriverSend(top, NqIAM_UNDO);
    EXPECT_EQ(get_int(ia, NqIANPA_PointCount), 1);
    EXPECT_EQ(NqIaStatusCount(ia), shown + 1);
    EXPECT_EQ(status(top), "Define wall points");
}

// The attributes keep what is set (booleans as 0 or 1); switching sub-wall mode on takes the
// default sub-wall thickness, the closing mode tells the n-point base whether to close, and the
// base's own snapping stops once the plane is fixed.
TEST_F(IaWallTest, AttributesAndTheirDefaults)
{
    ASSERT_NE(start(), nullptr);
    const NqFLOAT building_default = class_float(NqWALLCA_DefaultThickness);
    const NqFLOAT sub_default = class_float(NqWALLCA_DefaultSubThickness);
    ASSERT_NE(building_default, sub_default);
    NqOBJ *fresh = (NqOBJ *)NqObjectCreate(NqCLID_IAWALL, NqIAWALLA_CreateSubWall, nqw(1), NqTAG_END);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(get_int(fresh, NqIAWALLA_Type), NqIAWALLTYPE_RECTANGLE);
    EXPECT_EQ(get_int(fresh, NqIAWALLA_AutoTexture), 1);
    EXPECT_EQ(get_int(fresh, NqIAWALLA_SnapStart), 0);
    EXPECT_EQ(get_float(fresh, NqIAWALLA_Thickness), building_default); // the creation order
    EXPECT_EQ(get_int(fresh, NqIANPA_AutoClose), 1);
    NqObjectDelete(fresh);

    NqSetAttrs(ia, NqIAWALLA_SnapStart, nqw(7), NqIAWALLA_CreateSubWall, nqw(1), NqIAWALLA_Closed, nqw(NqIAWALL_OPEN),
               NqTAG_END);
    EXPECT_EQ(get_int(ia, NqIAWALLA_SnapStart), 1);
    EXPECT_EQ(get_float(ia, NqIAWALLA_Thickness), sub_default);
    EXPECT_EQ(get_int(ia, NqIANPA_AutoClose), 0);
    NqFLOAT thick = 0.42;
    NqSetAttrs(ia, NqIAWALLA_Thickness, &thick, NqTAG_END);
    EXPECT_EQ(get_float(ia, NqIAWALLA_Thickness), thick);

    // The base snaps on its own only until the first click fixes the plane.
    NqSetAttrs(ia, NqIAWALLA_CreateSubWall, nqw(0), NqTAG_END);
    for (NqINT tag : {NqIAA_DoSnapGrid, NqIAA_DoSnapDirection}) EXPECT_EQ(get_int(ia, tag), 1);
    click(1, 1);
    for (NqINT tag : {NqIAA_DoSnapGrid, NqIAA_DoSnapDirection}) EXPECT_EQ(get_int(ia, tag), 0);
}

// With three clicks and the pointer exactly above an earlier click (at distance 1), a line of
// 33 dots runs from that click to the pointer; elsewhere there are none.
TEST_F(IaWallTest, AlignmentDotsShowAnEarlierPointInLine)
{
    if (!NqClassFind(NqCLID_PARTICLE1D)) GTEST_SKIP() << "no particle class in this host";
    ASSERT_NE(start(NqIAWALLTYPE_POLYLINE), nullptr);
    draw({{0, 0, 0}, {2, 0, 0}, {2, 0, -1}});
    auto dots = [this]() {
        std::vector<NqINT> counts;
        for (NqOBJ *o : preview_objects())
            if (NqObjectIsOfKind(o, NqCLID_PARTICLE1D)) counts.push_back(get_int(o, NqPAA_Count));
        return counts;
    };
    move(0, -1);
    EXPECT_EQ(dots(), std::vector<NqINT>{33});
    move(0.5, -1.5);
    EXPECT_TRUE(dots().empty());
}

// Dots shown at one aligned pointer move with it to the next: one dot object, as many dots as
// the new distance asks for, all on the line from the earlier click to the pointer. Without
// dots the selected preview objects are white, also after dots came and went.
TEST_F(IaWallTest, AlignmentDotsFollowThePointer)
{
    if (!NqClassFind(NqCLID_PARTICLE1D)) GTEST_SKIP() << "no particle class in this host";
    ASSERT_NE(start(NqIAWALLTYPE_POLYLINE), nullptr);
    draw({{0, 0, 0}, {2, 0, 0}, {2, 0, -1}});
    auto dot_objects = [this]() {
        std::vector<NqOBJ *> found;
        for (NqOBJ *o : preview_objects())
            if (NqObjectIsOfKind(o, NqCLID_PARTICLE1D)) found.push_back(o);
        return found;
    };
    auto outline_color = [this]() {
        NqVECTOR c = {0, 0, 0};
        for (NqOBJ *o : preview_objects())
            if (NqObjectIsOfKind(o, NqCLID_NURBS)) NqGetAttrs(o, NqPRIMA_Color, &c, NqTAG_END);
        return c;
    };
    const struct {
        NqFLOAT z;
        NqINT dots;
    } moves[] = {{-1, 33}, {-2, 53}, {-1, 33}};
    for (const auto &m : moves) {
        SCOPED_TRACE(m.z);
        move(0, m.z);
        const std::vector<NqOBJ *> shown = dot_objects();
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_EQ(get_int(shown[0], NqPAA_Count), m.dots);
        NqVECTOR *p = nullptr;
        NqGetAttrs(shown[0], NqPA1DA_Points, &p, NqTAG_END);
        ASSERT_NE(p, nullptr);
        for (NqINT i = 0; i < m.dots; i++) {
            EXPECT_NEAR(p[i].r, 0, 1e-9);
            EXPECT_LT(p[i].t, 0);
            EXPECT_GT(p[i].t, m.z);
        }
    }
    for (int k = 0; k < 2; k++) {
        move(0.5, -1.5);
        EXPECT_TRUE(dot_objects().empty());
        const NqVECTOR c = outline_color();
        EXPECT_EQ(c.r, 1);
        EXPECT_EQ(c.s, 1);
        EXPECT_EQ(c.t, 1);
        move(0, -1);
    }
}

// A new building gets its four materials, named after it, in the scene's material layer as one
// undo step of that layer; auto texture off, or sub-wall mode, makes none.
TEST_F(IaWallTest, ANewBuildingGetsItsMaterialsAsOneUndoStep)
{
    NqOBJ *materials = nullptr;
    NqGetAttrs(current, NqLAYA_Materials, &materials, NqTAG_END);
    ASSERT_NE(materials, nullptr);
    struct Case {
        NqINT autotexture, subwall;
        bool made;
    } cases[] = {{1, 0, true}, {0, 0, false}, {1, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.autotexture * 10 + c.subwall);
        NqSendMsgA3(prims, NqPLAYM_DELETEROOT, NULL, NULL, NULL);
        if (c.subwall) {
            ASSERT_NE(square_building(), nullptr);
        }
        const int before = steps(materials);
        ASSERT_NE(start(), nullptr);
        NqSetAttrs(ia, NqIAWALLA_AutoTexture, nqw(c.autotexture), NqIAWALLA_CreateSubWall, nqw(c.subwall), NqTAG_END);
        click(0, 0);
        click(4, -3);
        ASSERT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
        if (!c.made) {
            EXPECT_EQ(NqObjectLayerCount(materials), 0);
            EXPECT_EQ(steps(materials), before);
            continue;
        }
        const std::string name = name_of(top_level(NqCLID_WALL)[0]);
        ASSERT_FALSE(name.empty());
        const std::vector<std::string> want = {name, name + "_ceiling", name + "_floor", name + "_base"};
        ASSERT_EQ(NqObjectLayerCount(materials), 4);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(name_of(NqObjectLayerGet(materials, i)), want[i]);
            EXPECT_TRUE(NqObjectIsOfKind(NqObjectLayerGet(materials, i), NqCLID_VOV));
        }
        EXPECT_EQ(steps(materials), before + 1);
        NqSendMsgA3(materials, NqOLAYM_UNDO, NULL, NULL, NULL);
        EXPECT_EQ(NqObjectLayerCount(materials), 0);
    }
}

// The drawing plane is the view's: in the front view a rectangle lies in the x-y plane and the
// building's top point stands out of it along +z.
TEST_F(IaWallTest, TheFrontViewDrawsInItsOwnPlane)
{
    ia = NqIaDriverStart(front, NqCLID_IAWALL, 1);
    ASSERT_NE(ia, nullptr);
    NqIaDriverClick(front, 320, 240);
    NqIaDriverClick(front, 576, 48); // (4, 3, 0)
    ASSERT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
    NqOBJ *curve = only_curve();
    ASSERT_NE(curve, nullptr);
    expect_points(curve_points(curve), {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
    expect_points(abs_points(top_level(NqCLID_WALL)[0], NqPRIMA_Points, NqPRIMA_PointCount), {{0, 0, 0}, {0, 0, 2.5}});
}

// In sub-wall mode the drawing lies in the selected building's base plane from the first
// pointer move on, also where that plane is not the view's: the clicks of the top view land at
// the building's base height.
TEST_F(IaWallTest, SubWallModeDrawsInTheBuildingsBasePlane)
{
    const NqVECTOR ends[2] = {{0, 1, 0}, {0, 3.5, 0}};
    NqOBJ *building = (NqOBJ *)NqObjectCreate(NqCLID_WALL, NqPRIMA_Points, ends, NqTAG_END);
    ASSERT_NE(building, nullptr);
    ASSERT_TRUE(NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, building));
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, building);
    ASSERT_NE(start(NqIAWALLTYPE_POLYLINE), nullptr);
    NqSetAttrs(ia, NqIAWALLA_CreateSubWall, nqw(1), NqTAG_END);
    draw({{0, 0, 0}, {4, 0, 0}, {4, 0, 2}});
    NqIaDriverAccept(top, NULL);
    ASSERT_EQ(top_level(NqCLID_WALL).size(), 1u);
    const std::vector<NqOBJ *> subs = subwalls(building);
    ASSERT_EQ(subs.size(), 1u);
    NqOBJ *curve = curve_of(subs[0]);
    ASSERT_NE(curve, nullptr);
    expect_points(curve_points(curve), {{0, 1, 0}, {4, 1, 0}, {4, 1, 2}});
}

// Drawing again after an accept and a reinit shows one preview and makes a second building;
// nothing of the first preview is left over (LeakSanitizer checks).
TEST_F(IaWallTest, ASecondDrawingAfterReinit)
{
    ASSERT_NE(start(), nullptr);
    move(1, 1);
    const size_t first = preview_objects().size(); // the outline and the mark
    click(0, 0);
    click(2, 2);
    ASSERT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
    EXPECT_EQ(preview_objects().size(), 0u); // the preview left the view
    NqIaDriverSend(top, NqIAM_REINIT);
    EXPECT_EQ(status(top), "Building created"); // until the next click
    move(5, 5);
    EXPECT_EQ(preview_objects().size(), first); // one preview again, not two
    click(5, 5);
    EXPECT_EQ(status(top), "Define wall points");
    click(8, 7);
    ASSERT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
    EXPECT_EQ(top_level(NqCLID_WALL).size(), 2u);
    EXPECT_EQ(preview_objects().size(), 0u);
}

// A point entered off the drawing plane (as object snapping gives) is moved onto the plane for
// the curve; the sub-wall's position is the mean of the points as entered.
TEST_F(IaWallTest, PointsOffThePlaneAreMovedOntoIt)
{
    ASSERT_NE(start(NqIAWALLTYPE_POLYLINE), nullptr);
    click(0, 0);
    click(3, 0);
    NqVECTOR raised = {3, 1.5, 3};
    NqSendMsgA3(ia, NqIAM_MOVE, NULL, NULL, &raised);
    NqSendMsgA3(ia, NqIAM_ENTER, NULL, NULL, &raised);
    NqIaDriverAccept(top, NULL);
    NqOBJ *curve = only_curve();
    ASSERT_NE(curve, nullptr);
    expect_points(curve_points(curve), {{0, 0, 0}, {3, 0, 0}, {3, 0, 3}});
    EXPECT_VEC_NEAR(to_abs(subwalls(top_level(NqCLID_WALL)[0])[0], NqVECTOR{0, 0, 0}), (NqVECTOR{2, 0.5, 1}), 1e-9);
}

// A polyline accepted after one click makes the building and its sub-wall without a curve;
// accepted before any click, the building alone at the pointer, without definitions level.
TEST_F(IaWallTest, AcceptingTooFewPoints)
{
    for (int clicks = 0; clicks < 2; clicks++) {
        SCOPED_TRACE(clicks);
        NqSendMsgA3(prims, NqPLAYM_DELETEROOT, NULL, NULL, NULL);
        ASSERT_NE(start(NqIAWALLTYPE_POLYLINE), nullptr);
        move(1, 2);
        if (clicks) click(1, 2);
        NqIaDriverAccept(top, NULL);
        const std::vector<NqOBJ *> buildings = top_level(NqCLID_WALL);
        ASSERT_EQ(buildings.size(), 1u);
        EXPECT_VEC_NEAR(abs_points(buildings[0], NqPRIMA_Points, NqPRIMA_PointCount)[0], (NqVECTOR{1, 0, 2}), 1e-9);
        const std::vector<NqOBJ *> subs = subwalls(buildings[0]);
        ASSERT_EQ(subs.size(), (size_t)clicks);
        if (clicks) {
            EXPECT_TRUE(children(subs[0]).empty());
        }
    }
}
