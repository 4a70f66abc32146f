// Every field of the measure tool bars, walked from the bar's own packer and changed as a user
// does on two selected measures that hold different values: a press, a click and a loss of
// focus write nothing; a change is one undo step that gives every saved record back and is
// redone.
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqplugins.h"
#include "plugins/objects/measure/nqmsrangle.h"
#include "plugins/objects/measure/nqmsrbar.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrpos.h"
#include "plugins/objects/measure/nqmsrvol.h"
#include "support/bar_clicks.h"
#include "support/nqtestdirs.h"

using namespace stest;

namespace {

class MeasureClicks : public BarClicks {
  protected:
    void SetUp() override
    {
        BarClicks::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqmeasure")));
    }
    void TearDown() override
    {
        NqHostRunReconstructs(); // nothing stays queued for the next test
        BarClicks::TearDown();
    }
};

int loaded(NqAPP *) { return 1; } // the plug-in registered and bound its bars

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
    return (NqOBJ *)NqObjectCreate(NqCLID_POSITIONMARK, NqPOSMA_Position, &at, NqPOSMA_Style,
                                   NqIntToWord(which ? NqPOSMSTYLE_DOT : 0), NqTAG_END);
}

NqOBJ *volume(int which)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_VOLUMEMEASURE, NqVOLMEASA_Resolution, NqIntToWord(4 + which),
                                   NqVOLMEASA_Fused, NqIntToWord(which), NqTAG_END);
}

TEST_F(MeasureClicks, EveryFieldChangeIsOneUndoStepThatRestoresEveryRecordAndAPressWritesNothing)
{
    const ClickedBar bars[] = {
        {"distance", loaded, NqCLID_MEASURE, NqCLID_MEASURETOOLGADGET, distance},
        {"angle", loaded, NqCLID_ANGLEMEASURE, NqCLID_ANGLEMEASURETOOLGADGET, angle},
        {"position mark", loaded, NqCLID_POSITIONMARK, NqCLID_POSMARKTOOLGADGET, mark},
        {"volume", loaded, NqCLID_VOLUMEMEASURE, NqCLID_VOLUMEMEASURETOOLGADGET, volume},
    };
    for (const ClickedBar &c : bars) EXPECT_GT(expect_every_click_one_step(c, true), 0) << c.name;
}

} // namespace
