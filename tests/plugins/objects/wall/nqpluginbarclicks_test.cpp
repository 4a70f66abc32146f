// The tool bars of the plug-ins nqhost loads, in one table: each is shown for two selected
// objects of its class that hold different values, and each of its buttons and fields is pressed,
// clicked and changed as a user does: a press, a click and a loss of focus write nothing; a change
// that alters a saved record is one undo step that gives every record back and is redone.
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqplugins.h"
#include "plugins/objects/measure/nqmsrangle.h"
#include "plugins/objects/measure/nqmsrbar.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrpos.h"
#include "plugins/objects/measure/nqmsrvol.h"
#include "plugins/objects/plant/nqbranch.h"
#include "plugins/objects/plant/nqleaf.h"
#include "plugins/objects/plant/nqseed.h"
#include "plugins/objects/plant/s3plant.h"
#include "plugins/objects/wall/nqroof.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwall.h"
#include "plugins/objects/wall/nqwallbar.h"
#include "support/bar_clicks.h"
#include "support/nqtestdirs.h"

using namespace stest;

namespace {

class PluginBarClicks : public BarClicks {
  protected:
    void SetUp() override
    {
        BarClicks::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        for (const char *plugin : {"nqmeasure", "nqwall", "nqplant"})
            ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>(plugin))) << plugin;
    }
    void TearDown() override
    {
        NqHostRunReconstructs(); // nothing stays queued for the next test
        BarClicks::TearDown();
    }
};

int loaded(NqAPP *) { return 1; } // the plug-in registered and bound its bars

NqOBJ *with_float(NqCLID clid, NqINT tag, NqFLOAT value)
{
    return (NqOBJ *)NqObjectCreate(clid, tag, &value, NqTAG_END);
}

NqOBJ *with_points(NqCLID clid, std::initializer_list<NqVECTOR> points)
{
    NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
    if (o) NqSetAttrs(o, NqPRIMA_Points, std::vector<NqVECTOR>(points).data(), NqTAG_END);
    return o;
}

NqOBJ *distance(int which) { return with_points(NqCLID_MEASURE, {{0, 0, 0}, {1.0 + which, 0, 0}}); }
NqOBJ *angle(int which) { return with_points(NqCLID_ANGLEMEASURE, {{1, 0, 0}, {0, 0, 0}, {1, 1.0 + which, 0}}); }
NqOBJ *mark(int which)
{
    const NqVECTOR at = {0.5 * which, 1, 0};
    return (NqOBJ *)NqObjectCreate(NqCLID_POSITIONMARK, NqPOSMA_Position, &at, NqTAG_END);
}
NqOBJ *volume(int which)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_VOLUMEMEASURE, NqVOLMEASA_Resolution, NqIntToWord(4 + which), NqTAG_END);
}
NqOBJ *wall(int which) { return with_float(NqCLID_WALL, NqWALLA_Height, 2.5 + which); }
NqOBJ *subwall(int which) { return with_float(NqCLID_SUBWALL, NqSUWA_Thickness, 0.2 + 0.1 * which); }
NqOBJ *roof(int which) { return with_float(NqCLID_ROOF, NqROOFA_Height, 1.0 + which); }
NqOBJ *room(int which) { return (NqOBJ *)NqObjectCreate(NqCLID_ROOM, NqROOMA_Floor, NqIntToWord(which), NqTAG_END); }
NqOBJ *seed(int which) { return with_float(NqCLID_SEED, NqSEEDA_Height, 1.0 + which); }
NqOBJ *branch(int which) { return with_float(NqCLID_BRANCH, NqBRANCHA_Age, 2.0 + which); }
NqOBJ *leaf(int which) { return with_float(NqCLID_LEAF, NqLEAFA_Angle, 0.5 + 0.25 * which); }

TEST_F(PluginBarClicks, EveryChangeOfEveryBarIsOneUndoStepAndAPressOrRefreshWritesNothing)
{
    const ClickedBar bars[] = {
        {"distance", loaded, NqCLID_MEASURE, NqCLID_MEASURETOOLGADGET, distance},
        {"angle", loaded, NqCLID_ANGLEMEASURE, NqCLID_ANGLEMEASURETOOLGADGET, angle},
        {"position mark", loaded, NqCLID_POSITIONMARK, NqCLID_POSMARKTOOLGADGET, mark},
        {"volume", loaded, NqCLID_VOLUMEMEASURE, NqCLID_VOLUMEMEASURETOOLGADGET, volume},
        {"building", loaded, NqCLID_WALL, NqCLID_WALLTOOLGADGET, wall},
        {"sub-wall", loaded, NqCLID_SUBWALL, NqCLID_SUBWALLTOOLGADGET, subwall},
        {"roof", loaded, NqCLID_ROOF, NqCLID_ROOFTOOLGADGET, roof},
        {"room", loaded, NqCLID_ROOM, NqCLID_ROOMTOOLGADGET, room},
        {"seed", loaded, NqCLID_SEED, NqCLID_SEEDTOOLGADGET, seed},
        {"branch", loaded, NqCLID_BRANCH, NqCLID_BRANCHTOOLGADGET, branch},
        {"leaf", loaded, NqCLID_LEAF, NqCLID_LEAFTOOLGADGET, leaf},
    };
    for (const ClickedBar &c : bars) {
        // The refresh of a shown bar writes nothing either.
        NqOBJ *bar = show_in_scene(c);
        ASSERT_NE(bar, nullptr) << c.name;
        const std::vector<std::string> before = records_of(selected());
        const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
        NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
        EXPECT_EQ(records_of(selected()), before) << c.name << ": a refresh writes nothing";
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps) << c.name << ": a refresh makes no step";
        EXPECT_GT(expect_every_click_one_step(c, true), 0) << c.name;
    }
}

} // namespace
