// Every button and field of the building, sub-wall, roof and room tool bars, walked from the
// bar's own packer and clicked or changed as a user does on two selected objects that hold
// different values: a press alone writes nothing; a click or change that alters a saved record
// is one undo step that gives every record back and is redone; a button that starts an
// interactor leaves every record as it was and makes no step.
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqplugins.h"
#include "plugins/objects/wall/nqroof.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwall.h"
#include "plugins/objects/wall/nqwallbar.h"
#include "support/bar_clicks.h"
#include "support/nqtestdirs.h"

using namespace stest;

namespace {

class BuildingClicks : public BarClicks {
  protected:
    void SetUp() override
    {
        BarClicks::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqwall")));
    }
    void TearDown() override
    {
        NqHostRunReconstructs(); // nothing stays queued for the next test
        BarClicks::TearDown();
    }
};

int loaded(NqAPP *) { return 1; } // the plug-in registered and bound its bars

NqOBJ *wall(int which)
{
    const NqFLOAT height = 2.5 + which;
    return (NqOBJ *)NqObjectCreate(NqCLID_WALL, NqWALLA_Height, &height, NqWALLA_Floor, NqIntToWord(which),
                                   NqWALLA_Base, NqIntToWord(which), NqTAG_END);
}

// Extended to the roof, so that its penetration and fitting density can be changed.
NqOBJ *subwall(int which)
{
    const NqFLOAT thickness = 0.2 + 0.1 * which;
    return (NqOBJ *)NqObjectCreate(NqCLID_SUBWALL, NqSUWA_Thickness, &thickness, NqSUWA_SnapStart, NqIntToWord(which),
                                   NqSUWA_ExpandUp, NqIntToWord(1), NqTAG_END);
}

NqOBJ *roof(int which)
{
    const NqFLOAT height = 1.0 + which;
    return (NqOBJ *)NqObjectCreate(NqCLID_ROOF, NqROOFA_Height, &height, NqROOFA_Measures, NqIntToWord(which),
                                   NqTAG_END);
}

NqOBJ *room(int which)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_ROOM, NqROOMA_Floor, NqIntToWord(which), NqROOMA_Measures, NqIntToWord(which),
                                   NqTAG_END);
}

TEST_F(BuildingClicks, EveryClickIsOneUndoStepThatRestoresEveryRecordAndAPressWritesNothing)
{
    const ClickedBar bars[] = {
        {"building", loaded, NqCLID_WALL, NqCLID_WALLTOOLGADGET, wall},
        {"sub-wall", loaded, NqCLID_SUBWALL, NqCLID_SUBWALLTOOLGADGET, subwall},
        {"roof", loaded, NqCLID_ROOF, NqCLID_ROOFTOOLGADGET, roof},
        {"room", loaded, NqCLID_ROOM, NqCLID_ROOMTOOLGADGET, room},
    };
    for (const ClickedBar &c : bars) EXPECT_GT(expect_every_click_one_step(c, true), 0) << c.name;
}

} // namespace
