// The radar tool bars and the bistatic property page in the click table: shown for two selected
// objects that hold different values, every widget is pressed, clicked and changed as a user
// does: a press, a click and a loss of focus write nothing; a change that alters a saved record is
// one undo step that gives every record back and is redone.
#include <algorithm>
#include <string>
#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqplugins.h"
#include "plugins/objects/bistatic/nqbistatic.h"
#include "plugins/objects/bistatic/nqbistaticg.h"
#include "plugins/objects/bistatic/nqmission.h"
#include "plugins/objects/bistatic/nqmissioncg.h"
#include "selgad/s3cgad.h"
#include "support/bar_clicks.h"
#include "support/nqtestdirs.h"

using namespace stest;

namespace {

// The fields of a bistatic panel, in its order.
std::vector<NqOBJ *> panel_fields(NqOBJ *gadget)
{
    std::vector<NqOBJ *> out;
    if (NqObjectIsOfKind(gadget, NqCLID_BISTATICGADGET))
        for (NqINT attr = NqBISTATICGA_Width; attr <= NqBISTATICGA_Target; attr++)
            out.push_back(s3cgad::widget_for(gadget, attr));
    return out;
}

class RadarClicks : public BarClicks {
  protected:
    void SetUp() override
    {
        BarClicks::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqbistatic")));
        held_widgets = panel_fields;
    }

    // With `on_page`, the fields walked are those of the property page opened on the selection
    // the bar is shown for, not the bar's.
    bool on_page = false;
    NqOBJ *propwin = nullptr;
    std::vector<NqOBJ *> clicked_widgets(NqOBJ *bar, bool fields) override
    {
        if (!on_page) return BarClicks::clicked_widgets(bar, fields);
        if (!propwin) propwin = NqHostPropWinOpen(prims, nullptr, nullptr);
        for (int i = 0; propwin && i < NqHostPropWinGadgetCount(propwin); i++)
            if (NqObjectIsOfKind(NqHostPropWinGadget(propwin, i), NqCLID_BISTATICPROPGADGET))
                return panel_fields(s3cgad::panel_of_page(NqHostPropWinGadget(propwin, i)));
        return {};
    }
    void leave_scene() override
    {
        if (propwin) NqObjectDelete(propwin);
        propwin = nullptr;
    }
    void TearDown() override
    {
        leave_scene();
        held_widgets = nullptr;
        NqHostRunReconstructs(); // nothing stays queued for the next test
        BarClicks::TearDown();
    }
};

int loaded(NqAPP *) { return 1; } // the plug-in registered and bound its bars

NqOBJ *bistatic(int which)
{
    const NqVECTOR r = {0, 0, 0}, x = {4, 0, 0}, t = {2, 0, 2.0 + which};
    const NqFLOAT width = 100 + 50 * which, probability = 0.5 + 0.25 * which;
    return (NqOBJ *)NqObjectCreate(NqCLID_BISTATIC, NqBISTATICA_ReceiverPosition, &r, NqBISTATICA_TransmitterPosition,
                                   &x, NqBISTATICA_TargetPosition, &t, NqBISTATICA_BistaticWidth, &width,
                                   NqBISTATICA_Propability, &probability, NqTAG_END);
}

TEST_F(RadarClicks, EveryChangeIsOneUndoStepThatRestoresEveryRecordAndAPressWritesNothing)
{
    const ClickedBar c = {"bistatic", loaded, NqCLID_BISTATIC, NqCLID_BISTATICCONTROLGADGET, bistatic};
    // Each of the panel's seven fields changes the records, and so do the level bar's buttons.
    EXPECT_GE(expect_every_click_one_step(c, true), 7);
}

// The mission tool bar on two selected missions: its Radar button, its two cycles and the
// switches of the level bar it stands on change the missions, each in one undo step that gives
// every record back; a press writes nothing.
TEST_F(RadarClicks, EveryMissionBarChangeIsOneUndoStepAndAPressWritesNothing)
{
    const ClickedBar c = {"mission", loaded, NqCLID_MISSION, NqCLID_MISSIONCONTROLGADGET, nullptr};
    EXPECT_EQ(expect_every_click_one_step(c, true), 7);
}

TEST_F(RadarClicks, EveryChangeOnThePropertyPageIsOneUndoStepThatRestoresEveryRecord)
{
    const ClickedBar c = {"bistatic page", loaded, NqCLID_BISTATIC, NqCLID_BISTATICCONTROLGADGET, bistatic};
    on_page = true;
    // Five of the panel's seven fields change the records: the length and the radius follow from
    // the positions and are only read.
    EXPECT_EQ(expect_every_click_one_step(c, true), 5);
}

} // namespace
