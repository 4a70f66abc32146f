// The warp, noise and shrink-wrap gadget families in a host with the properties window, the
// selection tool bar and the control bar, one table over the families.
#include "nqobj/nqshrink.h"
#include "plugins/objects/warp/nqshrinkcg.h"
#include "plugins/objects/warp/nqshrinkg.h"
#include "plugins/objects/warp/nqshrinkia.h"
#include "plugins/objects/warp/nqshrinkig.h"
#include "plugins/objects/warp/nqshrinkpg.h"
#include "plugins/objects/warp/nqwarp.h"
#include "plugins/objects/warp/nqwarpcg.h"
#include "plugins/objects/warp/nqwarpg.h"
#include "plugins/objects/warp/nqwarppg.h"
#include "plugins/objects/warp/nqwnoise.h"
#include "plugins/objects/warp/nqwnoisecg.h"
#include "plugins/objects/warp/nqwnoiseg.h"
#include "plugins/objects/warp/nqwnoisepg.h"
#include "support/cfamily_fixture.h"

namespace {

// Drives the gadgets of three object families from one table. Each row ties an object class to its
// property and control gadgets and pairs gadget tags with the object attributes they write; the
// shared family checks take a row and do the editing. Only the shrink row fills the last three
// fields, for its interactor, its tool gadget and the interactor's weight.
const cfamily::Family families[] = {
    {"warp", NqCLID_WARP, NqCLID_WARPPROPGADGET, NqCLID_WARPCONTROLGADGET, NqWARPGA_Volume, NqWARPA_Volume, 4,
     NqWARPGA_Weight, NqWARPA_Weight, 0, 0, 0},
    {"noise", NqCLID_WNOISE, NqCLID_WNOISEPROPGADGET, NqCLID_WNOISECONTROLGADGET, NqWNOISEGA_2D, NqWNOISEA_2D, 0,
     NqWNOISEGA_Weight, NqWNOISEA_Weight, 0, 0, 0},
    {"shrink", NqCLID_SHRINK, NqCLID_SHRINKPROPGADGET, NqCLID_SHRINKCONTROLGADGET, NqSHRINKGA_Type, NqSHRINKA_Type, 2,
     NqSHRINKGA_Weight, NqSHRINKA_Weight, NqCLID_IASHRINK, NqCLID_SHRINKTOOLGADGET, NqSHRINKIAA_Weight},
};

class WarpGadgets : public cfamily::FamilyTest {
  protected:
    void SetUp() override
    {
        FamilyTest::SetUp();
        // Comes after the base SetUp, which has to provide app first.
        ASSERT_TRUE(NqRegisterPropertiesWindowClass(app));
        load({"libnqwarp"});
    }
};

TEST_F(WarpGadgets, PagesAndBarsWriteEverySelectedObject)
{
    for (const cfamily::Family &f : families) expect_page_and_bar_edit(f);
}

TEST_F(WarpGadgets, TheShrinkControlGadgetSetsTheInteractor)
{
    // Index 2 must stay the shrink row: the other rows have 0 for the interactor.
    expect_control_records_float(families[2]);
    // lean: no start and end fields
    NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_SHRINKTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(c, nullptr);
    // The lookup of the Type widget below succeeds on the same gadget, so a null here means that
    // the field is absent.
    EXPECT_EQ(widget(c, NqSHRINKGA_P0Vector), nullptr);
    EXPECT_NE(widget(c, NqSHRINKGA_Type), nullptr);
    NqObjectDelete(c);
}

} // namespace
