// The building tools on the paths a user takes in the running host: a building drawn with the
// wall interactor in the top view, its roof from the tool bar's "NqRoof", and the interactors
// given the gestures that make nothing (a press without a move, a double click on one point, a
// click after the accept, an accept after one click, an escape in the middle of a drag).
#include <math.h>

#include <string>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqsubdiv.h"
#include "plugins/objects/measure/nqmsrangle.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsria.h"
#include "plugins/objects/measure/nqmsrpos.h"
#include "plugins/objects/wall/nqbuildbase.h"
#include "plugins/objects/wall/nqiahole.h"
#include "plugins/objects/wall/nqiaroofline.h"
#include "plugins/objects/wall/nqiaroom.h"
#include "plugins/objects/wall/nqiawall.h"
#include "plugins/objects/wall/nqroof.h"
#include "plugins/objects/wall/nqwall.h"
#include "support/wall_ia_fixture.h"

namespace buildpaths {

// The top view's pixel of the ground point (x, 0, z).
int px(NqFLOAT x) { return (int)lround(320 + 64 * x); }
int py(NqFLOAT z) { return (int)lround(240 + 64 * z); }

NqVECTOR absolute(NqOBJ *o, NqVECTOR p)
{
    NqSendMsgA3(o, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
    return p;
}

std::vector<NqOBJ *> of_kind(const std::vector<NqOBJ *> &objects, NqCLID clid)
{
    std::vector<NqOBJ *> found;
    for (NqOBJ *o : objects)
        if (NqObjectIsOfKind(o, clid)) found.push_back(o);
    return found;
}

// The lowest and highest absolute height of the points of the subdivision surfaces below
// `level` (the roof's generated skin).
void heights_below(NqOBJ *level, NqFLOAT *lo, NqFLOAT *hi)
{
    for (NqOBJ *c : children(level)) {
        if (NqObjectIsOfKind(c, NqCLID_LEVEL)) heights_below(c, lo, hi);
        if (!NqObjectIsOfKind(c, NqCLID_SUBDIVISION)) continue;
        NqVECTOR *points = nullptr;
        NqGetAttrs(c, NqSUBDIVA_Points, &points, NqTAG_END);
        for (int i = 0; points && i < get_int(c, NqSUBDIVA_PointCount); i++) {
            const NqFLOAT y = absolute(c, points[i]).s;
            *lo = std::min(*lo, y);
            *hi = std::max(*hi, y);
        }
    }
}

} // namespace buildpaths

class BuildPathsTest : public WallIaTest {
  protected:
    void *click(NqFLOAT x, NqFLOAT z) { return NqIaDriverClick(top, buildpaths::px(x), buildpaths::py(z)); }

    // A 10 x 6 building drawn as a rectangle from (-5, -3) to (5, 3), selected.
    NqOBJ *drawn_building()
    {
        if (!NqIaDriverStart(top, NqCLID_IAWALL, 1)) return nullptr;
        click(-5, -3);
        click(5, 3);
        std::vector<NqOBJ *> buildings = top_level(NqCLID_WALL);
        if (buildings.size() != 1) return nullptr;
        NqHostRunReconstructsUntilQuiet(10);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, buildings[0]);
        return buildings[0];
    }

    void *run_roof()
    {
        void *answer = NqSendMsg(macros(), NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecOn, current,
                                 NqMCT_ExecEMth, "NqRoof", NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType,
                                 NqIntToWord(0), NqTAG_END);
        NqHostRunReconstructsUntilQuiet(10);
        return answer;
    }

    static NqFLOAT height_of(NqOBJ *building) { return get_float(building, NqWALLA_Height); }
    static std::vector<NqOBJ *> roofs_of(NqOBJ *building)
    {
        return buildpaths::of_kind(children(building), NqCLID_ROOF);
    }
};

// The roof of a 10 x 6 building of 2.5 sits on its walls: the building stays 2.5 high, the
// roof's base point is the wall top, its eaves lie at the eave elevation (-0.1) below it and its
// ridge the default height (2) above; one undo takes the roof away and leaves the height. A
// second "NqRoof" on the building that has its roof changes nothing.
TEST_F(BuildPathsTest, TheRoofSitsOnTheWallsAndASecondRoofChangesNothing)
{
    NqOBJ *building = drawn_building();
    ASSERT_NE(building, nullptr);
    ASSERT_NEAR(height_of(building), 2.5, 1e-9);
    const int steps_before = steps(prims);

    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(run);
        ASSERT_EQ(run_roof(), NqIntToWord(1));
        EXPECT_NEAR(height_of(building), 2.5, 1e-9);
        ASSERT_EQ(roofs_of(building).size(), 1u);
        NqOBJ *roof = roofs_of(building)[0];
        NqVECTOR base = {0, 0, 0};
        NqGetAttrs(roof, NqPRIMA_Position, &base, NqTAG_END);
        EXPECT_NEAR(base.s, 2.5, 1e-9);
        NqVECTOR *axis = nullptr;
        NqGetAttrs(roof, NqPRIMA_Points, &axis, NqTAG_END);
        ASSERT_NE(axis, nullptr);
        EXPECT_NEAR(buildpaths::absolute(roof, axis[0]).s, 2.5, 1e-9);
        EXPECT_NEAR(buildpaths::absolute(roof, axis[1]).s, 4.5, 1e-9);
        NqFLOAT lo = 1e9, hi = -1e9;
        buildpaths::heights_below(child_with_target(roof, NqRTC_ROOF), &lo, &hi);
        EXPECT_NEAR(lo, 2.4, 1e-6) << "the eaves";
        EXPECT_GT(hi, 2.5 + 1) << "the ridge";
        EXPECT_EQ(steps(prims), steps_before + 1);
    }

    ASSERT_NE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
    NqHostRunReconstructsUntilQuiet(10);
    EXPECT_TRUE(roofs_of(building).empty());
    EXPECT_NEAR(height_of(building), 2.5, 1e-9);
}

namespace buildpaths {

struct Spot {
    NqFLOAT x, z; // a ground point of the top view
};

// What a gesture is given: the interactor, the object it selects first (0: the building, 1: its
// roof, 2: nothing), the clicks of an ordinary input, and the objects it made so far.
struct Tool {
    const char *name;
    NqCLID interactor;
    int select;
    std::vector<Spot> clicks;
    std::vector<NqOBJ *> (*made)(NqOBJ *prims, NqOBJ *building);
    bool (*sound)(NqOBJ *made);
};

std::vector<NqOBJ *> top_of(NqOBJ *prims, NqCLID clid)
{
    std::vector<NqOBJ *> found;
    for (int i = 0; i < NqObjectLayerCount(prims); i++)
        if (NqObjectIsOfKind(NqObjectLayerGet(prims, i), clid)) found.push_back(NqObjectLayerGet(prims, i));
    return found;
}

// Every object below `level` whose target id is `tid` and that is of class `clid`.
void below(NqOBJ *level, NqINT tid, NqCLID clid, std::vector<NqOBJ *> *found)
{
    for (NqOBJ *c : children(level)) {
        if (get_int(c, NqBBASA_TargetID) == tid && NqObjectIsOfKind(c, clid)) found->push_back(c);
        if (NqObjectIsOfKind(c, NqCLID_LEVEL)) below(c, tid, clid, found);
    }
}

std::vector<NqVECTOR> abs_points_of(NqOBJ *o, NqINT points_tag, int count)
{
    NqVECTOR *p = nullptr;
    NqGetAttrs(o, points_tag, &p, NqTAG_END);
    std::vector<NqVECTOR> out;
    for (int i = 0; p && i < count; i++) out.push_back(absolute(o, p[i]));
    return out;
}

bool apart(const NqVECTOR &a, const NqVECTOR &b) { return VDist(&a, &b) > 1e-6; }

// A made object is sound when no two of its defining points coincide.
bool all_apart(const std::vector<NqVECTOR> &p)
{
    for (size_t i = 0; i < p.size(); i++)
        for (size_t k = i + 1; k < p.size(); k++)
            if (!apart(p[i], p[k])) return false;
    return !p.empty();
}

bool sound_building(NqOBJ *b)
{
    NqOBJ *defs = child_with_target(b, NqWTC_WALLCURVES);
    if (!defs || children(defs).size() != 1 || children(children(defs)[0]).size() != 1) return false;
    NqOBJ *curve = children(children(defs)[0])[0];
    return all_apart(abs_points_of(curve, NqNUA_Points3, get_int(curve, NqNUA_Count)));
}

bool sound_rect(NqOBJ *r)
{
    NqVECTOR p[3] = {};
    NqGetAttrs(r, NqRECTA_P0, &p[0], NqRECTA_P1, &p[1], NqRECTA_P2, &p[2], NqTAG_END);
    return apart(p[0], p[1]) && apart(p[0], p[2]);
}

bool sound_curve(NqOBJ *c)
{
    const std::vector<NqVECTOR> p = abs_points_of(c, NqNUA_Points3, get_int(c, NqNUA_Count));
    return p.size() >= 2 && apart(p.front(), p.back());
}

bool sound_room(NqOBJ *) { return true; }
bool sound_two(NqOBJ *m) { return all_apart(abs_points_of(m, NqPRIMA_Points, 2)); }
bool sound_three(NqOBJ *m) { return all_apart(abs_points_of(m, NqPRIMA_Points, 3)); }
bool sound_one(NqOBJ *) { return true; }

std::vector<NqOBJ *> buildings(NqOBJ *prims, NqOBJ *) { return top_of(prims, NqCLID_WALL); }
std::vector<NqOBJ *> holes(NqOBJ *, NqOBJ *b)
{
    std::vector<NqOBJ *> found;
    below(b, NqBBC_HOLE, NqCLID_RECT, &found);
    return found;
}
std::vector<NqOBJ *> rooms(NqOBJ *, NqOBJ *b) { return of_kind(children(b), NqCLID_ROOM); }
std::vector<NqOBJ *> roof_lines(NqOBJ *, NqOBJ *b)
{
    std::vector<NqOBJ *> roofs = of_kind(children(b), NqCLID_ROOF);
    NqOBJ *lines = roofs.empty() ? nullptr : child_with_target(roofs[0], NqRTC_ROOFLINES);
    return lines ? of_kind(children(lines), NqCLID_NURBS) : std::vector<NqOBJ *>{};
}
std::vector<NqOBJ *> distances(NqOBJ *prims, NqOBJ *) { return top_of(prims, NqCLID_MEASURE); }
std::vector<NqOBJ *> angles(NqOBJ *prims, NqOBJ *) { return top_of(prims, NqCLID_ANGLEMEASURE); }
std::vector<NqOBJ *> marks(NqOBJ *prims, NqOBJ *) { return top_of(prims, NqCLID_POSITIONMARK); }

enum Gesture { PRESS_THEN_ACCEPT, ACCEPT_AFTER_ONE_CLICK, DOUBLE_CLICK, CLICK_AFTER_ACCEPT, ESCAPE_MID_DRAG };

} // namespace buildpaths

class InteractorGestureTest : public BuildPathsTest {
  protected:
    void SetUp() override
    {
        BuildPathsTest::SetUp();
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqmeasure")));
    }
    void move(const buildpaths::Spot &s) { NqIaDriverMove(top, buildpaths::px(s.x), buildpaths::py(s.z)); }
    void click(const buildpaths::Spot &s) { BuildPathsTest::click(s.x, s.z); }
    NqVECTOR ground(const buildpaths::Spot &s) const { return NqVECTOR{s.x, 0, s.z}; }
};

// Every interactor of the building and measuring tools, given the gestures that carry no
// drawing: a press then an accept, an accept at the one click, a double click on one point, a
// click after the accept and an escape while the pointer drags. Each makes one sound object and
// one undo step, or nothing and no step; the click after an accept adds nothing.
TEST_F(InteractorGestureTest, GesturesWithoutADrawingMakeASoundObjectOrNothing)
{
    using namespace buildpaths;
    NqOBJ *building = drawn_building();
    ASSERT_NE(building, nullptr);
    ASSERT_EQ(run_roof(), NqIntToWord(1));
    NqOBJ *roof = roofs_of(building).at(0);
    const Tool tools[] = {
        {"wall", NqCLID_IAWALL, 2, {{-2, -1}, {2, 1}}, buildings, sound_building},
        {"hole", NqCLID_IAHOLE, 0, {{-1, -3}, {1, -3}}, holes, sound_rect},
        {"room", NqCLID_IAROOM, 0, {{0, 0}}, rooms, sound_room},
        {"roof line", NqCLID_IAROOFLINE, 1, {{-2, 0}, {2, 0}}, roof_lines, sound_curve},
        {"distance", NqCLID_IAMEASURE, 2, {{0, 0}, {2, 0}}, distances, sound_two},
        {"angle", NqCLID_IAANGLEMEASURE, 2, {{0, 0}, {1, 0}, {0, -1}}, angles, sound_three},
        {"position mark", NqCLID_IAPOSITIONMARK, 2, {{1, -1}}, marks, sound_one},
    };
    const struct {
        const char *name;
        Gesture gesture;
    } gestures[] = {{"press then accept", PRESS_THEN_ACCEPT},
                    {"accept after one click", ACCEPT_AFTER_ONE_CLICK},
                    {"double click on one point", DOUBLE_CLICK},
                    {"click after accept", CLICK_AFTER_ACCEPT},
                    {"escape mid-drag", ESCAPE_MID_DRAG}};
    for (const Tool &t : tools) {
        for (const auto &g : gestures) {
            SCOPED_TRACE(std::string(t.name) + ": " + g.name);
            NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
            if (t.select == 0) NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, building);
            if (t.select == 1) NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, roof);
            const std::vector<NqOBJ *> before = t.made(prims, building);
            const int steps_before = steps(prims);
            NqOBJ *ia = NqIaDriverStart(top, t.interactor, 1);
            ASSERT_NE(ia, nullptr);
            const Spot a = t.clicks[0];
            bool dragging = false;
            switch (g.gesture) {
            case PRESS_THEN_ACCEPT:
                click(a);
                if (NqIaState(ia) == NqIASTATE_RUNNING) NqIaDriverAccept(top, NULL);
                break;
            case ACCEPT_AFTER_ONE_CLICK: {
                click(a);
                const NqVECTOR at = ground(a);
                if (NqIaState(ia) == NqIASTATE_RUNNING) NqIaDriverAccept(top, &at);
                break;
            }
            case DOUBLE_CLICK:
                click(a);
                click(a);
                if (NqIaState(ia) == NqIASTATE_RUNNING) NqIaDriverAccept(top, NULL);
                break;
            case CLICK_AFTER_ACCEPT:
                for (const Spot &s : t.clicks) click(s);
                if (NqIaState(ia) == NqIASTATE_RUNNING) NqIaDriverAccept(top, NULL);
                click({0.5, 0.5});
                break;
            case ESCAPE_MID_DRAG:
                click(a);
                move({a.x + 1, a.z + 1});
                dragging = NqIaState(ia) == NqIASTATE_RUNNING; // one click is all a room or mark needs
                NqIaDriverSend(top, NqIAM_CANCEL);
                break;
            }
            const std::vector<NqOBJ *> after = t.made(prims, building);
            ASSERT_GE(after.size(), before.size());
            const size_t made = after.size() - before.size();
            EXPECT_LE(made, 1u);
            // A roof line accepted with fewer than two clicks leaves the roof its (empty) level.
            if (made) {
                EXPECT_EQ(steps(prims), steps_before + 1);
            }
            EXPECT_LE(steps(prims), steps_before + 1);
            if (made == 1) {
                EXPECT_TRUE(t.sound(after.back())) << "a degenerate object";
            }
            if (g.gesture == CLICK_AFTER_ACCEPT) {
                EXPECT_EQ(made, 1u);
            }
            if (dragging) {
                EXPECT_EQ(made, 0u);
            }
            EXPECT_STRNE(NqIaDriverStatus(top), "");
            NqIaDriverSend(top, NqIAM_CANCEL);
        }
    }
}
