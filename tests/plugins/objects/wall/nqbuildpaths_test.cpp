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
