// The hole interactor, loaded with the building plug-in and driven as the host's views drive it:
// pointer moves and clicks at points of the scene through a top (plan) or front (elevation)
// camera, undo, cancel and reinit; the holes it cuts into the square building, its status texts
// and its preview in the interactive layer.
#include <math.h>

#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqnurbs.h"
#include "nqwin/nqgrid.h"
#include "plugins/objects/wall/nqiahole.h"
#include "support/selgad_fixture.h"
#include "support/wall_ia_fixture.h"

namespace {

#define EXPECT_NEAR_VEC(a, b)                                                                                          \
    do {                                                                                                               \
        EXPECT_NEAR((a).r, (b).r, 1e-9);                                                                               \
        EXPECT_NEAR((a).s, (b).s, 1e-9);                                                                               \
        EXPECT_NEAR((a).t, (b).t, 1e-9);                                                                               \
    } while (0)

class HoleTest : public WallIaTest {
  protected:
    NqOBJ *start(NqIADRIVER *d) { return NqIaDriverStart(d, NqCLID_IAHOLE, FALSE); }

    // The pointer moves to the point and clicks there.
    static void *click(NqOBJ *ia, NqVECTOR p)
    {
        NqSendMsgA3(ia, NqIAM_MOVE, NULL, NULL, &p);
        return NqSendMsgA3(ia, NqIAM_ENTER, NULL, NULL, &p);
    }
    static void move(NqOBJ *ia, NqVECTOR p) { NqSendMsgA3(ia, NqIAM_MOVE, NULL, NULL, &p); }
    // The view maps a pixel through the interactor, with its grid (or none).
    static void map_with(NqOBJ *ia, NqOBJ *grid)
    {
        NqVECTOR p = {0, 0, 0};
        NqVCAMMSG m = {};
        m.p3d = &p;
        m.ray_dir = NqVECTOR{0, -1, 0};
        NqSendMsgA3(ia, NqIAM_MAP2DTO3D, grid, NULL, &m);
    }

    static NqVECTOR point(NqOBJ *ia, NqINT tag)
    {
        NqVECTOR p = {-1, -1, -1};
        NqGetAttrs(ia, tag, &p, NqTAG_END);
        return p;
    }
    static std::pair<NqFLOAT, NqFLOAT> size(NqOBJ *ia)
    {
        NqFLOAT wh[2] = {-1, -1};
        NqGetAttrs(ia, NqIAHOLEA_WidthHeight, wh, NqTAG_END);
        return {wh[0], wh[1]};
    }

    // A hole's corner and the ends of its two edges, in absolute space.
    static std::vector<NqVECTOR> corners(NqOBJ *rect)
    {
        std::vector<NqVECTOR> p(3);
        NqGetAttrs(rect, NqRECTA_P0, &p[0], NqRECTA_P1, &p[1], NqRECTA_P2, &p[2], NqTAG_END);
        for (NqVECTOR &v : p) NqSendMsgA3(rect, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
        return p;
    }

    static NqOBJ *holes_of(NqOBJ *wall) { return child_with_target(wall, NqWTC_HOLES); }

    // The objects the interactor's interactive layer shows.
    static int preview_count(NqOBJ *ia)
    {
        NqOBJ *ilayer = nullptr;
        NqGetAttrs(ia, NqIAA_InteractiveLayer, &ilayer, NqTAG_END);
        return NqObjectLayerCount(ilayer);
    }
    // The references held on each object of the interactive layer.
    static std::vector<NqINT> preview_refs(NqOBJ *ia)
    {
        NqOBJ *ilayer = nullptr;
        NqGetAttrs(ia, NqIAA_InteractiveLayer, &ilayer, NqTAG_END);
        std::vector<NqINT> refs;
        for (int i = 0; i < NqObjectLayerCount(ilayer); i++)
            refs.push_back(get_int(NqObjectLayerGet(ilayer, i), NqRA_RefCount));
        return refs;
    }
    // What the preview shows: the outline, and the position mark when the view shows texts.
    static int preview_objects(NqOBJ *ia) { return 1 + (get_int(ia, NqIAA_TextOnView) == 1); }
};

// The plan view looks along the building's up axis: the hole lies along the wall line at the
// base height and takes its height from the interactor.
TEST_F(HoleTest, InAPlanViewTheHoleRunsAlongTheClosestWallAtTheBaseHeight)
{
    NqOBJ *wall = square_building();
    ASSERT_NE(wall, nullptr);
    NqOBJ *ia = start(top);
    ASSERT_NE(ia, nullptr);

    click(ia, {3, 0, 0.4});
    EXPECT_EQ(get_int(ia, NqIAHOLEA_Projection), NqIAHOLE_PROJECTTOLINE);
    EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P1), (NqVECTOR{3, 0.8, 0}));
    EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P2), (NqVECTOR{3.8, 0.8, 0}));
    EXPECT_EQ(status(top), "Define the opposite edge");

    move(ia, {5.2, 0, 2});
    EXPECT_NEAR(size(ia).first, 2.2, 1e-9);
    EXPECT_NEAR(size(ia).second, 0.8, 1e-9);
    EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P2), (NqVECTOR{5.2, 0.8, 0}));

    click(ia, {5.2, 0, 2});
    EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
    EXPECT_EQ(status(top), "Hole created");
    NqOBJ *holes = holes_of(wall);
    ASSERT_NE(holes, nullptr);
    ASSERT_EQ(children(holes).size(), 1u);
    NqOBJ *hole = children(holes)[0];
    ASSERT_TRUE(NqObjectIsOfKind(hole, NqCLID_RECT));
    EXPECT_EQ(name_of(hole), "Hole");
    EXPECT_EQ(get_int(hole, NqBBASA_TargetID), NqBBC_HOLE);
    EXPECT_EQ(get_int(hole, NqPRIMA_Uncovered1), 1);
    const std::vector<NqVECTOR> q = corners(hole);
    EXPECT_NEAR_VEC(q[0], (NqVECTOR{3, 0.8, 0}));
    EXPECT_NEAR_VEC(q[1], (NqVECTOR{5.2, 0.8, 0}));
    EXPECT_NEAR_VEC(q[2], (NqVECTOR{3, 1.6, 0}));
}

// The elevation view: the first corner is the point clicked on the wall, moved into the wall's
// vertical plane; its height above the floor becomes the base.
TEST_F(HoleTest, InAnElevationTheClicksAreOppositeCornersInTheWallsPlane)
{
    NqOBJ *wall = square_building();
    ASSERT_NE(wall, nullptr);
    NqOBJ *ia = start(front);
    ASSERT_NE(ia, nullptr);

    click(ia, {3, 1.1, 0.1});
    EXPECT_EQ(get_int(ia, NqIAHOLEA_Projection), NqIAHOLE_PROJECTTOWALL);
    EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P1), (NqVECTOR{3, 1.1, 0}));
    EXPECT_NEAR(get_float(ia, NqIAHOLEA_Base), 1.1, 1e-9);
    EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P2), (NqVECTOR{3.8, 1.9, 0}));

    move(ia, {4.5, 2.0, 0.3}); // the view ray through it meets the wall at z = 0
    EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P2), (NqVECTOR{4.5, 2.0, 0}));
    EXPECT_NEAR(size(ia).first, 1.5, 1e-9);
    EXPECT_NEAR(size(ia).second, 0.9, 1e-9);

    click(ia, {4.5, 2.0, 0.3});
    ASSERT_NE(holes_of(wall), nullptr);
    ASSERT_EQ(children(holes_of(wall)).size(), 1u);
    const std::vector<NqVECTOR> q = corners(children(holes_of(wall))[0]);
    EXPECT_NEAR_VEC(q[0], (NqVECTOR{3, 1.1, 0}));
    EXPECT_NEAR_VEC(q[1], (NqVECTOR{4.5, 1.1, 0}));
    EXPECT_NEAR_VEC(q[2], (NqVECTOR{3, 2.0, 0}));
}

// The width runs along the wall segment closest to the first click; of two segments at the
// same distance the first one of the centre line wins.
TEST_F(HoleTest, TheWidthRunsAlongTheClosestSegmentTheFirstOfEqualOnesWinning)
{
    ASSERT_NE(square_building(), nullptr);
    struct Case {
        const char *what;
        NqVECTOR click, p1, p2;
    } cases[] = {
        {"right wall", {9.9, 0, 3}, {10, 0.8, 3}, {10, 0.8, 3.8}},
        {"far wall, drawn backwards", {5, 0, 10.2}, {5, 0.8, 10}, {4.2, 0.8, 10}},
        {"the edge closing the curve", {-0.1, 0, 5}, {0, 0.8, 5}, {0, 0.8, 4.2}},
        {"corner, equally near", {10.5, 0, -0.5}, {10, 0.8, 0}, {10.8, 0.8, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *ia = start(top);
        ASSERT_NE(ia, nullptr);
        click(ia, c.click);
        EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P1), c.p1);
        EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P2), c.p2);
        NqIaDriverSend(top, NqIAM_CANCEL);
    }
}

// Seen in perspective, the opposite corner is where the ray from the view's centre through the
// pointer meets the wall's plane; seen orthographically, where the ray along the view does.
TEST_F(HoleTest, TheOppositeCornerIsWhereTheViewRayMeetsTheWall)
{
    ASSERT_NE(square_building(), nullptr);
    struct Case {
        NqINT projection;
        NqVECTOR p2;
    } cases[] = {
        {NqVCP_ORTHOGRAPHIC, {5, 2, 0}},
        {NqVCP_PERSPECTIVE, {3 + 20.0 / 9, 1 + 10.0 / 9, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.projection);
        NqCOORDSYS view = {};
        view.origin = NqVECTOR{3, 1, 10};
        view.hor = NqVECTOR{1, 0, 0};
        view.vert = NqVECTOR{0, 1, 0};
        view.norm = NqVECTOR{0, 0, 1};
        NqOBJ *cam = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqVCA_CoordSys, &view, NqVCA_Projection,
                                             NqIntToWord(c.projection), NqTAG_END);
        ASSERT_NE(cam, nullptr);
        NqOBJ *ia = start(front);
        ASSERT_NE(ia, nullptr);
        NqSetAttrs(ia, NqIAA_VCam, cam, NqTAG_END);
        click(ia, {3, 1.1, 0});
        move(ia, {5, 2, 1});
        EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P2), c.p2);
        NqIaDriverSend(front, NqIAM_CANCEL);
        NqSetAttrs(ia, NqIAA_VCam, front_cam, NqTAG_END);
        NqObjectDelete(cam);
    }
}

// A view counts as a plan view only when its normal is within strictly less than about 41
// degrees of the building's up axis (|up . normal| > 0.75).
TEST_F(HoleTest, TheViewChoosesPlanOrElevationAtTheThreshold)
{
    ASSERT_NE(square_building(), nullptr);
    struct Case {
        NqFLOAT along_up;
        NqINT projection;
    } cases[] = {
        {1.0, NqIAHOLE_PROJECTTOLINE},  {0.76, NqIAHOLE_PROJECTTOLINE}, {-0.9, NqIAHOLE_PROJECTTOLINE},
        {0.75, NqIAHOLE_PROJECTTOWALL}, {0.0, NqIAHOLE_PROJECTTOWALL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.along_up);
        NqCOORDSYS view = {};
        view.hor = NqVECTOR{1, 0, 0};
        view.norm = NqVECTOR{0, c.along_up, sqrt(1 - c.along_up * c.along_up)};
        VCross(&view.vert, &view.norm, &view.hor);
        NqOBJ *cam = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqVCA_CoordSys, &view, NqTAG_END);
        ASSERT_NE(cam, nullptr);
        NqOBJ *ia = start(top);
        ASSERT_NE(ia, nullptr);
        NqSetAttrs(ia, NqIAA_VCam, cam, NqTAG_END);
        move(ia, {3, 0, 0.4}); // the first motion chooses
        EXPECT_EQ(get_int(ia, NqIAHOLEA_Projection), c.projection);
        NqIaDriverSend(top, NqIAM_CANCEL);
        NqSetAttrs(ia, NqIAA_VCam, NULL, NqTAG_END);
        NqObjectDelete(cam);
    }
}

// The grid's spacing is the unit the offsets along the wall and the sizes snap to (halves go
// up): the view maps each pointer position through the interactor with its grid first.
TEST_F(HoleTest, OffsetsAndSizesSnapToTheGridsSpacing)
{
    ASSERT_NE(square_building(), nullptr);
    NqFLOAT spacing = 0.5;
    NqOBJ *grid = (NqOBJ *)NqObjectCreate(NqCLID_GRID, NqGRIDA_NormalSpacing, &spacing, NqTAG_END);
    ASSERT_NE(grid, nullptr);
    struct Case {
        NqFLOAT first, cursor; // along the wall
        NqFLOAT corner, width; // snapped
    } cases[] = {{3.1, 5.2, 3.0, 2.0}, {3.0, 5.25, 3.0, 2.5}, {3.3, 4.4, 3.5, 1.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cursor);
        NqOBJ *ia = start(top);
        ASSERT_NE(ia, nullptr);
        map_with(ia, grid);
        click(ia, {c.first, 0, 0.4});
        EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P1), (NqVECTOR{c.corner, 0.8, 0}));
        map_with(ia, grid);
        move(ia, {c.cursor, 0, 2});
        EXPECT_NEAR(size(ia).first, c.width, 1e-9);
        EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P2), (NqVECTOR{c.corner + c.width, 0.8, 0}));
        NqIaDriverSend(top, NqIAM_CANCEL);
    }
    // In an elevation the base snaps too, and the opposite point is rebuilt from the snapped sizes.
    NqOBJ *ia = start(front);
    map_with(ia, grid);
    click(ia, {3.1, 1.1, 0});
    EXPECT_NEAR(get_float(ia, NqIAHOLEA_Base), 1.0, 1e-9);
    EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P1), (NqVECTOR{3, 1, 0}));
    map_with(ia, grid);
    move(ia, {4.4, 2.2, 0});
    EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P2), (NqVECTOR{4.5, 2, 0}));
    NqIaDriverSend(front, NqIAM_CANCEL);
    // Through the view with its grid: the pointer at 3.125 places the corner at 3, the cursor
    // at 4.75 gives a width of 1.75, which snaps up to 2; the view's grid does not move the
    // points itself.
    NqIaDriverSetGrid(top, grid);
    ia = start(top);
    NqIaDriverClick(top, 320 + 200, 240 + 16);
    EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P1), (NqVECTOR{3, 0.8, 0}));
    NqIaDriverMove(top, 320 + 304, 240 + 16);
    EXPECT_NEAR(size(ia).first, 2, 1e-9);
    NqIaDriverSend(top, NqIAM_CANCEL);
    NqIaDriverSetGrid(top, nullptr);
    // A view without a grid: no unit.
    ia = start(top);
    map_with(ia, nullptr);
    click(ia, {3.1, 0, 0.4});
    EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P1), (NqVECTOR{3.1, 0.8, 0}));
    NqObjectDelete(grid);
}

// A snap-click that the host's object snapping moved onto a scene point keeps that point: the
// grid's unit is dropped for that click and comes back with the next mapping.
TEST_F(HoleTest, ASnapClickMovedOntoAScenePointIsNotAlignedToTheGrid)
{
    NqOBJ *wall = square_building();
    ASSERT_NE(wall, nullptr);
    NqVECTOR at = {3.1, 0, 0};
    NqOBJ *marker = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqPRIMA_Position, &at, NqTAG_END);
    ASSERT_NE(marker, nullptr);
    ASSERT_TRUE(NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, marker));
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, wall);
    NqFLOAT spacing = 0.5;
    NqOBJ *grid = (NqOBJ *)NqObjectCreate(NqCLID_GRID, NqGRIDA_NormalSpacing, &spacing, NqTAG_END);
    ASSERT_NE(grid, nullptr);
    struct Case {
        NqVECTOR raw;
        NqFLOAT corner, opposite; // along the wall, after the click and after a move to 5.2
    } cases[] = {
        {{3.2, 0, 0.1}, 3.1, 5.1}, // moved onto the marker
        {{6.2, 0, 0.1}, 6.0, 5.0}, // nothing near: the grid's unit holds
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.corner);
        NqOBJ *ia = start(top);
        ASSERT_NE(ia, nullptr);
        map_with(ia, grid);
        move(ia, c.raw);
        NqVECTOR raw = c.raw;
        NqSendMsgA3(ia, NqIAM_SNAPENTER, NULL, NULL, &raw);
        EXPECT_EQ(get_int(ia, NqIA2PA_Count), 1);
        EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P1), (NqVECTOR{c.corner, 0.8, 0}));
        map_with(ia, grid);
        move(ia, {5.2, 0, 2});
        EXPECT_NEAR(point(ia, NqIAHOLEA_P2).r, c.opposite, 1e-9);
        NqIaDriverSend(top, NqIAM_CANCEL);
    }
    NqObjectDelete(grid);
}

// Without a selected building the hole is drawn in the view where the user clicks and goes into
// the layer at the top.
TEST_F(HoleTest, WithoutABuildingTheHoleGoesToTheTopOfTheLayer)
{
    NqOBJ *ia = start(front);
    ASSERT_NE(ia, nullptr);
    click(ia, {1, 1, 0});
    EXPECT_EQ(get_int(ia, NqIAHOLEA_Projection), NqIAHOLE_PROJECTTOWALL);
    EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P1), (NqVECTOR{1, 1, 0}));
    click(ia, {2, 3, 0});
    const std::vector<NqOBJ *> made = top_level(NqCLID_RECT);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(get_int(made[0], NqBBASA_TargetID), NqBBC_HOLE);
    const std::vector<NqVECTOR> q = corners(made[0]);
    EXPECT_NEAR_VEC(q[0], (NqVECTOR{1, 1, 0}));
    EXPECT_NEAR_VEC(q[1], (NqVECTOR{2, 1, 0}));
    EXPECT_NEAR_VEC(q[2], (NqVECTOR{1, 3, 0}));
}

// The building's "holes" level is made with its first hole and takes every later one.
TEST_F(HoleTest, TheHolesLevelIsMadeOnceAndTakesEveryHole)
{
    NqOBJ *wall = square_building();
    ASSERT_NE(wall, nullptr);
    const size_t before = children(wall).size();
    for (NqFLOAT x : {2.0, 6.0}) {
        NqOBJ *ia = start(top);
        ASSERT_NE(ia, nullptr);
        click(ia, {x, 0, 0.2});
        click(ia, {x + 1, 0, 0.2});
    }
    EXPECT_EQ(children(wall).size(), before + 1);
    NqOBJ *holes = holes_of(wall);
    ASSERT_NE(holes, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(holes, NqCLID_LEVEL));
    EXPECT_EQ(name_of(holes), "holes");
    EXPECT_EQ(children(holes).size(), 2u);
    EXPECT_TRUE(top_level(NqCLID_RECT).empty());
}

// What is selected decides where the hole goes: a building's direct child stands for the
// building, a sub-wall two levels down does not.
TEST_F(HoleTest, ADirectChildOfTheBuildingCountsAsItsBuildingASubWallDoesNot)
{
    NqOBJ *wall = square_building();
    ASSERT_NE(wall, nullptr);
    NqOBJ *first = start(top);
    ASSERT_NE(first, nullptr);
    click(first, {2, 0, 0.2});
    click(first, {3, 0, 0.2});
    NqOBJ *defs = child_with_target(wall, NqWTC_WALLCURVES);
    ASSERT_NE(defs, nullptr);
    ASSERT_FALSE(children(defs).empty());
    struct Case {
        const char *what;
        NqOBJ *selected;
        size_t in_holes, at_top; // holes after the click pair
    } cases[] = {
        {"definitions level", defs, 2, 0},
        {"holes level", holes_of(wall), 3, 0},
        {"sub-wall", children(defs)[0], 3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, c.selected);
        NqOBJ *ia = start(top);
        ASSERT_NE(ia, nullptr);
        click(ia, {5, 0, 0.2});
        click(ia, {6, 0, 0.2});
        EXPECT_EQ(children(holes_of(wall)).size(), c.in_holes);
        EXPECT_EQ(top_level(NqCLID_RECT).size(), c.at_top);
    }
}

// Held Shift in an elevation: width and height both report the larger, while the hole keeps
// the cursor's point.
TEST_F(HoleTest, TheUniformFlagReportsTheLargerSizeForBoth)
{
    ASSERT_NE(square_building(), nullptr);
    NqOBJ *ia = start(front);
    ASSERT_NE(ia, nullptr);
    NqSetAttrs(ia, NqIAA_UniformFlag, NqIntToWord(1), NqTAG_END);
    click(ia, {3, 1.1, 0});
    move(ia, {4.5, 1.5, 0});
    EXPECT_NEAR(size(ia).first, 1.5, 1e-9);
    EXPECT_NEAR(size(ia).second, 1.5, 1e-9);
    EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P2), (NqVECTOR{4.5, 1.5, 0}));
    NqIaDriverSend(front, NqIAM_CANCEL);

    // With a grid both sizes snap and the opposite point makes a square.
    NqFLOAT spacing = 0.5;
    NqOBJ *grid = (NqOBJ *)NqObjectCreate(NqCLID_GRID, NqGRIDA_NormalSpacing, &spacing, NqTAG_END);
    ASSERT_NE(grid, nullptr);
    ia = start(front);
    ASSERT_NE(ia, nullptr);
    NqSetAttrs(ia, NqIAA_UniformFlag, NqIntToWord(1), NqTAG_END);
    map_with(ia, grid);
    click(ia, {3, 1.1, 0});
    map_with(ia, grid);
    move(ia, {4.4, 1.6, 0});
    EXPECT_NEAR(size(ia).first, 1.5, 1e-9);
    EXPECT_NEAR(size(ia).second, 1.5, 1e-9);
    EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P2), (NqVECTOR{4.5, 2.5, 0}));
    NqObjectDelete(grid);
}

// Setting the base moves both corners to the new height, setting the size moves only the
// opposite point, and the projection cannot be set.
TEST_F(HoleTest, SettingBaseSizeAndProjection)
{
    ASSERT_NE(square_building(), nullptr);
    NqFLOAT base = 1.2, wh[2] = {2, 1};
    NqINT wall_mode = NqIAHOLE_PROJECTTOWALL;
    struct Case {
        const char *what;
        NqINT tag;
        void *value;
        NqVECTOR p1, p2;
    } cases[] = {
        {"base", NqIAHOLEA_Base, &base, {3, 1.2, 0}, {3.8, 1.2, 0}},
        {"size", NqIAHOLEA_WidthHeight, wh, {3, 0.8, 0}, {5, 0.8, 0}},
        {"projection", NqIAHOLEA_Projection, NqIntToWord(wall_mode), {3, 0.8, 0}, {3.8, 0.8, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *ia = start(top);
        ASSERT_NE(ia, nullptr);
        click(ia, {3, 0, 0.4});
        NqSetAttrs(ia, c.tag, c.value, NqTAG_END);
        EXPECT_EQ(get_int(ia, NqIAHOLEA_Projection), NqIAHOLE_PROJECTTOLINE);
        EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P1), c.p1);
        EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P2), c.p2);
        NqIaDriverSend(top, NqIAM_CANCEL);
    }
}

// What cannot be made is left out: without the hole the interaction stays as it was (preview
// shown, not accepted); without a holes level the hole goes to the top of the layer.
TEST_F(HoleTest, AHoleOrHolesLevelThatCannotBeMadeLeavesNothingHalfDone)
{
    NqOBJ *wall = square_building();
    ASSERT_NE(wall, nullptr);
    struct Case {
        const char *what;
        NqCLID refused;
        size_t at_top;
        int state;
    } cases[] = {
        {"hole", NqCLID_RECT, 0, NqIASTATE_RUNNING},
        {"holes level", NqCLID_LEVEL, 1, NqIASTATE_ACCEPTED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *ia = start(top);
        ASSERT_NE(ia, nullptr);
        click(ia, {3, 0, 0.4});
        {
            stest::RefusedClass refusal(c.refused);
            click(ia, {5, 0, 0.4});
        }
        EXPECT_EQ(NqIaState(ia), c.state);
        EXPECT_EQ(holes_of(wall), nullptr);
        EXPECT_EQ(top_level(NqCLID_RECT).size(), c.at_top);
        if (c.state == NqIASTATE_RUNNING) {
            EXPECT_EQ(status(top), "Define the opposite edge");
            EXPECT_EQ(preview_count(ia), preview_objects(ia));
        }
    }
}

// An accept is one undo step: undoing it removes the hole and the holes level made for it.
TEST_F(HoleTest, OneUndoRemovesTheHoleAndTheHolesLevelMadeWithIt)
{
    NqOBJ *wall = square_building();
    ASSERT_NE(wall, nullptr);
    const size_t before = children(wall).size();
    const int steps_before = steps(prims);
    NqOBJ *ia = start(top);
    ASSERT_NE(ia, nullptr);
    click(ia, {3, 0, 0.4});
    click(ia, {5, 0, 0.4});
    ASSERT_NE(holes_of(wall), nullptr);
    EXPECT_EQ(steps(prims), steps_before + 1);
    EXPECT_TRUE(NqWordToInt(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL)));
    EXPECT_EQ(holes_of(wall), nullptr);
    EXPECT_EQ(children(wall).size(), before);
}

// Undo of the first click takes back its corner: the status asks for it again.
TEST_F(HoleTest, TheStatusFollowsTheClicksAndTheirUndo)
{
    ASSERT_NE(square_building(), nullptr);
    NqOBJ *ia = start(top);
    ASSERT_NE(ia, nullptr);
    click(ia, {3, 0, 0.4});
    EXPECT_EQ(status(top), "Define the opposite edge");
    NqIaDriverSend(top, NqIAM_UNDO);
    EXPECT_EQ(get_int(ia, NqIA2PA_Count), 0);
    EXPECT_EQ(status(top), "Define the point where the hole starts");
    click(ia, {6, 0, 9.8}); // the far wall now
    EXPECT_NEAR_VEC(point(ia, NqIAHOLEA_P1), (NqVECTOR{6, 0.8, 10}));
}

// The preview (outline and position mark) follows the pointer; once the interaction ends it
// leaves the view and nothing holds it any more (the test keeps a reference of its own on each
// object to look), and after REINIT the next motion shows a new preview.
TEST_F(HoleTest, ThePreviewIsReleasedWhenTheInteractionEnds)
{
    ASSERT_NE(square_building(), nullptr);
    struct Case {
        const char *what;
        int ending; // the message that ends the interaction, 0 for the second click
    } cases[] = {{"accept", 0}, {"cancel", NqIAM_CANCEL}, {"reinit", NqIAM_REINIT}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *ia = start(top);
        ASSERT_NE(ia, nullptr);
        click(ia, {3, 0, 0.4});
        move(ia, {5, 0, 0.4});
        ASSERT_EQ(preview_count(ia), preview_objects(ia));
        NqOBJ *ilayer = nullptr;
        NqGetAttrs(ia, NqIAA_InteractiveLayer, &ilayer, NqTAG_END);
        std::vector<NqOBJ *> shown;
        for (int i = 0; i < NqObjectLayerCount(ilayer); i++) {
            shown.push_back(NqObjectLayerGet(ilayer, i));
            NqSendMsgA3(shown.back(), NqRM_REF, NULL, NULL, NULL);
        }
        if (c.ending)
            NqIaDriverSend(top, c.ending);
        else
            click(ia, {5, 0, 0.4});
        EXPECT_EQ(preview_count(ia), 0);
        for (NqOBJ *o : shown) {
            EXPECT_EQ(get_int(o, NqRA_RefCount), 1); // the test's own: the layer and interactor let go
            NqSendMsgA3(o, NqRM_UNREF, NULL, NULL, NULL);
        }
    }
    NqOBJ *ia = NqIaDriverInteractor(top);
    move(ia, {3, 0, 0.4});
    EXPECT_EQ(preview_count(ia), preview_objects(ia));
}

// Deleting a running interactor drops its hold on the preview: the preview goes with the
// interactive layer (LeakSanitizer reports what stays).
TEST_F(HoleTest, DeletingTheInteractorFreesItsPreview)
{
    ASSERT_NE(square_building(), nullptr);
    const int curves = instances(NqCLID_NURBS);
    NqOBJ *ia = start(top);
    ASSERT_NE(ia, nullptr);
    move(ia, {3, 0, 0.4});
    EXPECT_EQ(instances(NqCLID_NURBS), curves + 1);
    ASSERT_NE(start(top), nullptr); // replaces it
    EXPECT_EQ(instances(NqCLID_NURBS), curves);
}

} // namespace
