// The roof-line interactor driven as a user draws at the top view: the plane it draws in, the
// uniform modifier, the preview, what an accept puts into the roof (one undo step, and the
// roof rebuilds along the new line), the status texts and what undo tells the gadgets.
#include <math.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nqia/nqiagad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqsubdiv.h"
#include "nqwin/nqgrid.h"
#include "plugins/objects/measure/nqmsrpos.h"
#include "plugins/objects/wall/nqiaroofline.h"
#include "plugins/objects/wall/nqroof.h"
#include "support/wall_ia_fixture.h"

namespace {

// A dependent that keeps the tags of the changes it is told of.
constexpr NqCLID CLID_LISTENER = 3271;
std::vector<NqINT> heard;
void *listener_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != NqRM_UPDATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    heard.push_back((NqINT)NqWordToInt(p3));
    return NqIntToWord(1);
}

struct Pixel {
    int x, y;
};

// The top view's pixel of ground point (x, 0, z): 64 pixels a unit, (320, 240) the origin.
Pixel at(NqFLOAT x, NqFLOAT z) { return Pixel{320 + (int)lround(x * 64), 240 + (int)lround(z * 64)}; }

class IaRoofLineTest : public WallIaTest {
  protected:
    NqOBJ *ia = nullptr;

    // A free roof in the scene, selected: base point (0, 0, 0), height point (0, 2, 0), with a
    // closed outline 10 by 6 around the origin and no roof lines; it builds without base layers.
    NqOBJ *roof_in_scene()
    {
        NqOBJ *roof = (NqOBJ *)NqObjectCreate(NqCLID_ROOF, NqTAG_END);
        if (!roof) return nullptr;
        NqSetAttrs(roof, NqROOFA_AutoTexture, nqw(0), NqROOFA_Base1, nqw(0), NqROOFA_Base2, nqw(0), NqTAG_END);
        NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "outline", NqTAG_END);
        const NqVECTOR outline[] = {{-5, 0, -3}, {5, 0, -3}, {5, 0, 3}, {-5, 0, 3}};
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL,
                    NqObjectCreate(NqCLID_NURBS, NqNUA_Order, nqw(2), NqNUA_Count, nqw(4), NqNUA_Points3, outline,
                                   NqNUA_Closed, nqw(1), NqTAG_END));
        NqSendMsgA3(roof, NqLEVM_ADDTAIL, NULL, NULL, level);
        NqSetAttrs(level, NqBBASA_TargetID, nqw(NqRTC_BOUNDARY), NqTAG_END);
        if (!NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, roof)) {
            NqObjectDelete(roof);
            return nullptr;
        }
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, roof);
        return roof;
    }

    NqOBJ *start()
    {
        ia = NqIaDriverStart(top, NqCLID_IAROOFLINE, 0);
        return ia;
    }

    void move(Pixel p) { NqIaDriverMove(top, p.x, p.y); }
    void click(Pixel p) { NqIaDriverClick(top, p.x, p.y); }
    void accept() { NqIaDriverAccept(top, NULL); }

    NqOBJ *ilayer() const
    {
        NqOBJ *l = nullptr;
        NqGetAttrs(ia, NqIAA_InteractiveLayer, &l, NqTAG_END);
        return l;
    }

    // The objects of class `clid` in the interactive layer.
    std::vector<NqOBJ *> preview(NqCLID clid) const
    {
        std::vector<NqOBJ *> found;
        NqOBJ *l = ilayer();
        for (int i = 0; l && i < NqObjectLayerCount(l); i++)
            if (NqObjectIsOfKind(NqObjectLayerGet(l, i), clid)) found.push_back(NqObjectLayerGet(l, i));
        return found;
    }

    // The point under the cursor, as the interactor keeps it after its clicked points.
    NqVECTOR cursor() const
    {
        NqVECTOR *p = nullptr;
        NqINT n = 0;
        NqGetAttrs(ia, NqIANPA_Points, &p, NqIANPA_PointCount, &n, NqTAG_END);
        return p ? p[n] : NqVECTOR{NAN, NAN, NAN};
    }

    static NqOBJ *roof_lines(NqOBJ *roof) { return child_with_target(roof, NqRTC_ROOFLINES); }

    // The absolute points of a curve.
    static std::vector<NqVECTOR> curve_points(NqOBJ *curve)
    {
        NqINT n = 0;
        NqVECTOR *p = nullptr;
        NqGetAttrs(curve, NqNUA_Count, &n, NqNUA_Points3, &p, NqTAG_END);
        std::vector<NqVECTOR> out = p ? std::vector<NqVECTOR>(p, p + n) : std::vector<NqVECTOR>{};
        for (NqVECTOR &v : out) NqSendMsgA3(curve, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
        return out;
    }

    NqINT snaps() const { return get_int(ia, NqIAA_DoSnapGrid); }
};

// The selected roof's plane passes through its height point across its axis: the clicks land
// at y = 2, also a click on a point of the scene above the plane, in the order clicked, and the
// curve goes into a new "rooflines" level of the roof with nothing else.
TEST_F(IaRoofLineTest, AcceptedPointsLieInTheRoofsPlane)
{
    NqOBJ *roof = roof_in_scene();
    ASSERT_NE(roof, nullptr);
    ASSERT_NE(start(), nullptr);
    const std::vector<NqVECTOR> clicks = {{-3, 0, 0}, {0, 5, 1}, {3, 0, 0}};
    click(at(-3, 0));
    NqVECTOR snapped = clicks[1]; // a click snapped to a scene point
    NqSendMsgA3(ia, NqIAM_ENTER, NULL, NULL, &snapped);
    click(at(3, 0));
    accept();
    NqOBJ *lines = roof_lines(roof);
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(lines, NqCLID_LEVEL));
    EXPECT_EQ(name_of(lines), "rooflines");
    const std::vector<NqOBJ *> curves = children(lines);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(name_of(curves[0]), "roofline");
    EXPECT_EQ(get_int(curves[0], NqNUA_Order), 2);
    const std::vector<NqVECTOR> p = curve_points(curves[0]);
    ASSERT_EQ(p.size(), clicks.size());
    for (size_t i = 0; i < p.size(); i++) EXPECT_VEC_NEAR(p[i], (NqVECTOR{clicks[i].r, 2, clicks[i].t}), 1e-9);
}

// With a roof the plane is fixed from the first motion on, so the interactor's base does no
// snapping of its own; without one it follows the cursor until the first click fixes it.
TEST_F(IaRoofLineTest, ThePlaneIsFixedByTheRoofOrByTheFirstClick)
{
    const struct {
        const char *name;
        bool roof;
        NqINT after_move, after_click;
    } cases[] = {{"roof selected", true, 0, 0}, {"nothing selected", false, 1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        if (c.roof) {
            ASSERT_NE(roof_in_scene(), nullptr);
        }
        ASSERT_NE(start(), nullptr);
        move(at(1, 1));
        EXPECT_EQ(snaps(), c.after_move);
        EXPECT_EQ(get_int(ia, NqIAA_DoSnapDirection), c.after_move);
        click(at(2, 1));
        EXPECT_EQ(snaps(), c.after_click);
    }
}

// Without a roof the pointer maps onto the view's construction plane until the first click;
// then it maps onto the plane through the clicked point with the view's axes, also when the
// click lay off the construction plane (a point snapped to in the scene).
TEST_F(IaRoofLineTest, WithoutARoofTheFirstClickFixesThePlaneThroughIt)
{
    ASSERT_NE(start(), nullptr);
    move(at(2, 1));
    EXPECT_VEC_NEAR(cursor(), (NqVECTOR{2, 0, 1}), 1e-9);
    NqVECTOR snapped = {0, 3, 0};
    NqSendMsgA3(ia, NqIAM_ENTER, NULL, NULL, &snapped);
    move(at(2, 1));
    EXPECT_VEC_NEAR(cursor(), (NqVECTOR{2, 3, 1}), 1e-9);
}

// Before the first click the mark follows the cursor without a label; from then on it is
// labelled with the cursor's offsets from the last click along the plane's axes, the horizontal
// (1, 0, 0) and the vertical (0, 0, -1), and the polyline runs through the clicks and the
// cursor. Everything in the preview is white.
TEST_F(IaRoofLineTest, ThePreviewShowsTheOffsetsFromTheLastClick)
{
    ASSERT_NE(roof_in_scene(), nullptr);
    ASSERT_NE(start(), nullptr);
    for (const NqVECTOR &m : {NqVECTOR{1, 0, 1}, NqVECTOR{-2, 0, 0.5}}) {
        move(at(m.r, m.t));
        const std::vector<NqOBJ *> marks = preview(NqCLID_POSITIONMARK);
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(get_int(marks[0], NqPRIMA_ShowName), 0);
        NqVECTOR pos = {};
        NqGetAttrs(marks[0], NqPOSMA_Position, &pos, NqTAG_END);
        EXPECT_NEAR(pos.r, m.r, 1e-9);
        EXPECT_NEAR(pos.t, m.t, 1e-9);
        ASSERT_EQ(preview(NqCLID_NURBS).size(), 1u);
        EXPECT_EQ(get_int(preview(NqCLID_NURBS)[0], NqNUA_Count), 2);
    }
    click(at(0, 0));
    click(at(1, 0));
    move(at(3, -1));
    NqOBJ *mark = preview(NqCLID_POSITIONMARK).at(0);
    EXPECT_EQ(get_int(mark, NqPRIMA_ShowName), 1);
    EXPECT_EQ(name_of(mark), "2 1");
    NqOBJ *line = preview(NqCLID_NURBS).at(0);
    const std::vector<NqVECTOR> p = curve_points(line);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[0].r, 0, 1e-9);
    EXPECT_NEAR(p[1].r, 1, 1e-9);
    EXPECT_NEAR(p[2].r, 3, 1e-9);
    EXPECT_NEAR(p[2].t, -1, 1e-9);
    for (NqOBJ *o : {mark, line}) {
        NqVECTOR colour = {};
        NqGetAttrs(o, NqPRIMA_Color, &colour, NqTAG_END);
        EXPECT_VEC_NEAR(colour, (NqVECTOR{1, 1, 1}), 1e-12);
    }
}

// Holding the uniform modifier keeps the segment horizontal, vertical or at 45 degrees in the
// roof's plane, whichever the cursor's offset from the last click is nearest.
TEST_F(IaRoofLineTest, TheUniformModifierKeepsSegmentsStraightOrDiagonal)
{
    const struct {
        NqFLOAT w, h;       // the cursor's offset along the plane's horizontal and vertical
        NqFLOAT to_w, to_h; // where the modifier puts it
    } cases[] = {{3, 1, 3, 0}, {1, 3, 0, 3}, {2, -1.5, 2, -2}, {-2, -1.5, -2, -2}};
    ASSERT_NE(roof_in_scene(), nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << ", " << c.h);
        ASSERT_NE(start(), nullptr);
        click(at(0, 0));
        NqSetAttrs(ia, NqIAA_UniformFlag, nqw(1), NqTAG_END);
        // The vertical axis points to -z.
        move(at(c.w, -c.h));
        EXPECT_VEC_NEAR(cursor(), (NqVECTOR{c.to_w, 2, -c.to_h}), 1e-9);
        NqSetAttrs(ia, NqIAA_UniformFlag, nqw(0), NqTAG_END);
        move(at(c.w, -c.h));
        EXPECT_VEC_NEAR(cursor(), (NqVECTOR{c.w, 2, -c.h}), 1e-9);
    }
}

// The direction lock keeps the cursor on the locked axis through the last click, or in the
// plane across the locked direction; another projection, or the lock off, leaves it.
TEST_F(IaRoofLineTest, TheDirectionLockKeepsTheCursorOnItsAxisOrPlane)
{
    const struct {
        const char *name;
        NqINT lock, projection;
        NqVECTOR constraint, expected;
    } cases[] = {{"along x", 1, NqVC_TOIPLANEX, {1, 0, 0}, {1.5, 2, 0}},
                 {"along an axis", 1, NqVC_TOAXIS, {0, 0, 1}, {0, 2, 0.75}},
                 {"across x", 1, NqVC_TOCUSTOMPLANE, {2, 0, 0}, {0, 2, 0.75}},
                 {"camera plane", 1, NqVC_TOCAMERAPLANE, {1, 0, 0}, {1.5, 2, 0.75}},
                 {"lock off", 0, NqVC_TOIPLANEX, {1, 0, 0}, {1.5, 2, 0.75}}};
    ASSERT_NE(roof_in_scene(), nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(start(), nullptr);
        click(at(0, 0));
        NqSetAttrs(ia, NqIAA_DoLockDir, nqw(c.lock), NqIAA_ViewModelProjection, nqw(c.projection),
                   NqIAA_ViewModelConstraint, &c.constraint, NqTAG_END);
        move(at(1.5, 0.75));
        EXPECT_VEC_NEAR(cursor(), c.expected, 1e-9);
    }
}

// The view's grid snaps to the nodes of the roof's plane (through its height point, here
// (0.5, 2, 0.5)), unless Ctrl is held.
TEST_F(IaRoofLineTest, TheGridSnapsInTheRoofsPlane)
{
    NqOBJ *roof = roof_in_scene();
    ASSERT_NE(roof, nullptr);
    NqMATRIX shifted;
    NqMxIdentity(shifted);
    shifted[0][3] = 0.5;
    shifted[2][3] = 0.5;
    NqSetAttrs(roof, NqPRIMA_Matrix, shifted, NqTAG_END);
    NqOBJ *grid = (NqOBJ *)NqObjectCreate(NqCLID_GRID, NqTAG_END);
    ASSERT_NE(grid, nullptr);
    const Pixel p = {403, 278}; // over (1.296875, 0, 0.59375)
    const struct {
        const char *name;
        NqOBJ *grid;
        NqINT ctrl;
        NqVECTOR expected;
    } cases[] = {{"grid", grid, 0, {1.5, 2, 0.5}},
                 {"grid with Ctrl", grid, 1, {1.296875, 2, 0.59375}},
                 {"no grid", nullptr, 0, {1.296875, 2, 0.59375}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(start(), nullptr);
        NqSetAttrs(ia, NqIAA_CtrlFlag, nqw(c.ctrl), NqTAG_END);
        move(p); // the pointer comes into the view
        NqIaDriverSetGrid(top, c.grid);
        move(p);
        EXPECT_VEC_NEAR(cursor(), c.expected, 1e-9);
    }
    NqIaDriverSetGrid(top, nullptr);
    NqObjectDelete(grid);
}

// A roof's existing roof-lines level takes the new curve; a child with the same target id that
// is no level is passed over. One click makes the level when the roof has none, but no curve.
TEST_F(IaRoofLineTest, TheCurveGoesIntoTheRoofLinesLevel)
{
    const struct {
        const char *name;
        bool decoy, level; // a NURBS child with the target id; a roof-lines level before
        int clicks;
        size_t lines_after; // children of the roof-lines level after the accept
    } cases[] = {{"one click, new level", false, false, 1, 0},
                 {"existing level", false, true, 2, 2},
                 {"a curve with the id, then the level", true, true, 2, 2},
                 {"a curve with the id only", true, false, 3, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqOBJ *roof = roof_in_scene();
        ASSERT_NE(roof, nullptr);
        NqOBJ *existing = nullptr;
        const NqVECTOR old_line[] = {{-1, 2, 0}, {1, 2, 0}};
        if (c.decoy) {
            NqOBJ *decoy =
                (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, nqw(2), NqNUA_Points3, old_line, NqTAG_END);
            NqSendMsgA3(roof, NqLEVM_ADDTAIL, NULL, NULL, decoy);
            NqSetAttrs(decoy, NqBBASA_TargetID, nqw(NqRTC_ROOFLINES), NqTAG_END);
        }
        if (c.level) {
            existing = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "ridges", NqTAG_END);
            NqSendMsgA3(existing, NqLEVM_ADDTAIL, NULL, NULL,
                        NqObjectCreate(NqCLID_NURBS, NqNUA_Count, nqw(2), NqNUA_Points3, old_line, NqTAG_END));
            NqSendMsgA3(roof, NqLEVM_ADDTAIL, NULL, NULL, existing);
            NqSetAttrs(existing, NqBBASA_TargetID, nqw(NqRTC_ROOFLINES), NqTAG_END);
        }
        const size_t roof_children = children(roof).size();
        ASSERT_NE(start(), nullptr);
        for (int i = 0; i < c.clicks; i++) click(at(i, 1));
        accept();
        std::vector<NqOBJ *> levels;
        for (NqOBJ *child : children(roof))
            if (NqObjectIsOfKind(child, NqCLID_LEVEL) && get_int(child, NqBBASA_TargetID) == NqRTC_ROOFLINES)
                levels.push_back(child);
        ASSERT_EQ(levels.size(), 1u);
        if (existing) {
            EXPECT_EQ(levels[0], existing);
        }
        EXPECT_EQ(children(roof).size(), roof_children + (existing ? 0 : 1));
        EXPECT_EQ(children(levels[0]).size(), c.lines_after);
    }
}

// The roof's skin follows the new ridge line; everything an accept puts into the roof is one
// undo step, and one undo takes the new level and its curve out again.
TEST_F(IaRoofLineTest, OneUndoTakesAnAcceptBackAndTheRoofFollowsTheLine)
{
    NqOBJ *roof = roof_in_scene();
    ASSERT_NE(roof, nullptr);
    NqSetAttrs(roof, NqROOFA_EndType, nqw(NqROOFEND_MATCHROOFLINE), NqTAG_END);
    // The x range of the skin's points on the ridge (at the height point).
    auto ridge = [&]() {
        NqHostRunReconstructsUntilQuiet(10);
        std::pair<NqFLOAT, NqFLOAT> range = {1e9, -1e9};
        NqOBJ *skin = child_with_target(roof, NqRTC_ROOF);
        for (NqOBJ *s : skin ? children(skin) : std::vector<NqOBJ *>{}) {
            NqINT n = 0;
            NqVECTOR *p = nullptr;
            NqGetAttrs(s, NqSUBDIVA_PointCount, &n, NqSUBDIVA_Points, &p, NqTAG_END);
            for (NqINT i = 0; p && i < n; i++)
                if (p[i].s > 2 - 1e-9) range = {fmin(range.first, p[i].r), fmax(range.second, p[i].r)};
        }
        return range;
    };
    const auto before = ridge();
    ASSERT_LT(before.first, before.second);
    const std::vector<NqOBJ *> roof_children = children(roof);
    const int steps_before = steps(prims);
    ASSERT_NE(start(), nullptr);
    click(at(-3, 0));
    click(at(3, 0));
    accept();
    EXPECT_EQ(steps(prims), steps_before + 1);
    ASSERT_NE(roof_lines(roof), nullptr);
    const auto drawn = ridge();
    EXPECT_NEAR(drawn.first, -3, 1e-9);
    EXPECT_NEAR(drawn.second, 3, 1e-9);
    ASSERT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_EQ(children(roof), roof_children);
}

// Without a roof selected an accept inserts nothing, yet the interaction ends as accepted.
TEST_F(IaRoofLineTest, WithoutARoofNothingIsInserted)
{
    NqOBJ *wall = square_building();
    ASSERT_NE(wall, nullptr);
    const size_t objects = (size_t)NqObjectLayerCount(prims);
    const size_t wall_children = children(wall).size();
    ASSERT_NE(start(), nullptr);
    click(at(0, 0));
    click(at(1, 1));
    accept();
    EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
    EXPECT_EQ((size_t)NqObjectLayerCount(prims), objects);
    EXPECT_EQ(children(wall).size(), wall_children);
}

// The status asks for the line until the accept; undo takes a click back, tells the gadgets
// (NqIAM_UNDO is the change) and shows the status again.
TEST_F(IaRoofLineTest, StatusAndUndo)
{
    ASSERT_NE(roof_in_scene(), nullptr);
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(NqClassCreate(NqCLID_ROOT, CLID_LISTENER, listener_dispatch, 0, NqRCA_Name, "listener", NqTAG_END));
    NqOBJ *listener = (NqOBJ *)NqObjectCreate(CLID_LISTENER, NqTAG_END);
    NqSendMsgA3(ia, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC | NqMF_NOREF), NULL, listener);
    heard.clear();
    click(at(0, 0));
    click(at(1, 0));
    EXPECT_EQ(status(top), "Define roofline");
    const int shown = NqIaStatusCount(ia);
    NqIaDriverSend(top, NqIAM_UNDO);
    EXPECT_EQ(get_int(ia, NqIANPA_PointCount), 1);
    EXPECT_EQ(NqIaStatusCount(ia), shown + 1);
    EXPECT_NE(std::find(heard.begin(), heard.end(), NqIAM_UNDO), heard.end());
    accept();
    EXPECT_EQ(status(top), "Roofline defined");
    NqSendMsgA3(ia, NqMM_REMOVEDEPENDENT, NULL, NULL, listener);
    NqObjectDelete(listener);
}

// An accept, a cancel or a re-initialisation takes the preview away, and the interactor holds
// none of its objects any more; the next preview shows one mark and one polyline again. An
// interactor deleted with its preview shown leaves nothing behind either (the test build
// checks for leaks). The test holds a reference of its own on the preview polyline to watch it.
TEST_F(IaRoofLineTest, PreviewsAreReleased)
{
    const struct {
        const char *name;
        int method; // 0: the interactor is replaced by a new one (deleted)
    } ends[] = {{"accept", NqIAM_ACCEPT}, {"cancel", NqIAM_CANCEL}, {"reinit", NqIAM_REINIT}, {"delete", 0}};
    ASSERT_NE(roof_in_scene(), nullptr);
    for (const auto &e : ends) {
        SCOPED_TRACE(e.name);
        ASSERT_NE(start(), nullptr);
        click(at(0, 0));
        move(at(1, 1));
        ASSERT_EQ(preview(NqCLID_NURBS).size(), 1u);
        NqOBJ *line = preview(NqCLID_NURBS)[0];
        NqSendMsgA3(line, NqRM_REF, NULL, NULL, NULL);
        const NqINT held = get_int(line, NqRA_RefCount);
        if (e.method == NqIAM_ACCEPT)
            accept();
        else if (e.method)
            NqIaDriverSend(top, e.method);
        else
            start();
        // The interactive layer and the interactor let go (a deleted interactor's layer went).
        EXPECT_EQ(get_int(line, NqRA_RefCount), e.method ? held - 2 : 1);
        EXPECT_TRUE(preview(NqCLID_NURBS).empty());
        EXPECT_TRUE(preview(NqCLID_POSITIONMARK).empty());
        NqSendMsgA3(ia, NqIAM_REINIT, NULL, NULL, NULL);
        click(at(2, 0));
        EXPECT_EQ(preview(NqCLID_NURBS).size(), 1u);
        EXPECT_EQ(preview(NqCLID_POSITIONMARK).size(), 1u);
        NqSendMsgA3(line, NqRM_UNREF, NULL, NULL, NULL);
    }
}

// The plug-in registers the interactor, and the control bar shows its accept and cancel
// buttons while it runs.
TEST_F(IaRoofLineTest, TheControlBarShowsTheControlGadget)
{
    NqCLASS *cl = NqClassFind(NqCLID_IAROOFLINE);
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(NqClassFindByName((char *)"s3iaroofline"), cl);
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(name_of(ia), "Roofline");
    NqOBJ *win = window();
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_CONTROLBAR, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(NqIaBarStart(bar, ia, current, prims, NULL), 1);
    EXPECT_TRUE(NqObjectIsOfKind(NqIaBarGadget(bar, 0), NqCLID_IACONTROLGADGET));
    NqIaBarStop(bar);
    NqObjectDelete(bar);
    NqObjectDelete(win);
}

} // namespace
