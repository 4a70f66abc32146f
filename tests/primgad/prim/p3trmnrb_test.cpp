// The trim-curve gadget on two selected trim curves: the NURBS frames followed by its three
// check boxes, its refresh tests, writes to every selected curve and failed creations.
#include "primgad/p3trmnrb.h"

#include "nqobj/nqtrimnurbs.h"
#include "nqwin/nqframe.h"
#include "oops/nqidle.h"
#include "primgad/p3nurbs.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

// Fixture for the trim-curve gadget: show_two() selects two curves and opens the page on them, and
// the tests then read or drive the widgets and check the curves.
class TrimCurvePageTest : public GadgetTest {
  protected:
    // Both stay null until show_two() runs, so a test that reads the curves has to call it first.
    NqOBJ *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        GadgetTest::SetUp();
        for (int i = 0; i < 2; i++) ASSERT_TRUE(NqRegisterTrimcurvepropgadgetClass(app)); // again: nothing new
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT, so a window that a test left open is closed
        // here, before the base class cleans up.
        close_window();
        GadgetTest::TearDown();
    }

    NqOBJ *show_two()
    {
        a = add_selected(NqCLID_TRIMNURBS);
        b = add_selected(NqCLID_TRIMNURBS);
        // Only the second curve gets Wrap U, before the page opens, so the selection holds 0 and 1
        // and the page has a conflict to show.
        NqSetAttrs(b, NqTMNUA_WrapU, NqIntToWord(1), NqTAG_END);
        return show(NqCLID_TRIMCURVEPROPGADGET);
    }
};

TEST_F(TrimCurvePageTest, TheNurbsFramesComeFirstThenTheThreeBoxes)
{
    EXPECT_EQ(installs(NqCLID_TRIMCURVEPROPGADGET, NqCLID_TRIMNURBS), 1);
    EXPECT_EQ(installs(NqCLID_NURBSPROPGADGET, NqCLID_NURBS), 1);
    ASSERT_NE(show_two(), nullptr);
    EXPECT_EQ(gadget_of(NqCLID_NURBSPROPGADGET), nullptr) << "the NURBS page is not shown a second time";
    const std::vector<std::string> all = labels();
    // Guards the end() - 3 below, which would be invalid with fewer than three labels.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(all.end() - 3, all.end()),
              (std::vector<std::string>{"Cut", "Wrap U", "Wrap V"}));
    EXPECT_EQ(all.front(), "Point Count");
    EXPECT_EQ(text_of(widget("Wrap V"), NqGA_ToolTip),
              "The parent's parameter space is taken as periodic in its 'v' direction");
    EXPECT_EQ(geti(widget("Wrap U"), NqGCBA_Checked), 0) << "the first curve's state";
    EXPECT_EQ(conflict(widget("Wrap U")), 1) << "the curves differ";
}

TEST_F(TrimCurvePageTest, NeedsUpdateAnswersForItsFlagsAndTheNurbsTags)
{
    NqOBJ *page = show_two();
    ASSERT_NE(page, nullptr);
    // The tag travels as the third message argument, and any non-null answer counts as yes.
    auto needs = [page](NqINT tag) {
        return NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag)) != NULL;
    };
    // Tag 0 names no single attribute and must still ask for an update; the last tag belongs to
    // the NURBS part of the page.
    for (NqINT tag : {0, (int)NqTMNUA_Cut, (int)NqTMNUA_WrapU, (int)NqTMNUA_WrapV, (int)NqNUA_Parametrization})
        EXPECT_TRUE(needs(tag)) << tag;
    EXPECT_FALSE(needs(NqTMNUA_Invert));
}

// Ticking a box writes every selected curve without a bracket of the page's own; a refresh
// without a select list leaves the boxes.
TEST_F(TrimCurvePageTest, TickingABoxWritesEverySelectedCurve)
{
    ASSERT_NE(show_two(), nullptr);
    struct Case {
        const char *label;
        NqINT attribute;
    } cases[] = {{"Cut", NqTMNUA_Cut}, {"Wrap U", NqTMNUA_WrapU}, {"Wrap V", NqTMNUA_WrapV}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Emptied for each box, so the bracket check below sees only the messages of this tick.
        layer_log().clear();
        ASSERT_TRUE(NqHostGadChooseInt(widget(c.label), 1));
        EXPECT_EQ(geti(a, c.attribute), 1);
        EXPECT_EQ(geti(b, c.attribute), 1);
        EXPECT_EQ(bracket_messages(), std::vector<int>{});
    }
    NqOBJ *page = gadget_of(NqCLID_TRIMCURVEPROPGADGET);
    // The loop left this box ticked; clearing it directly means a 0 after the refresh shows that
    // the refresh did not put the tick back.
    NqSetAttrs(widget("Cut"), NqGCBA_Checked, NqIntToWord(0), NqTAG_END);
    NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, NULL);
    EXPECT_EQ(geti(widget("Cut"), NqGCBA_Checked), 0);
}

TEST_F(TrimCurvePageTest, AFailedCreationAnswersNullAndLeavesNothing)
{
    // The gadget is created straight into a plain window here, without show_two() or a selection.
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(window, nullptr);
    {
        FailingParts parts({NqCLID_FRAME, NqCLID_PACKER, NqCLID_CHECKBOX, NqCLID_FLOATGADGET});
        FailingParts::made() = 0;
        FailingParts::fail_at() = 0;
        NqOBJ *whole =
            (NqOBJ *)NqObjectCreate(NqCLID_TRIMCURVEPROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
        ASSERT_NE(whole, nullptr);
        NqObjectDelete(whole);
        // The count from one complete creation is the upper bound of the loop below.
        const int parts_made = FailingParts::made();
        EXPECT_GE(parts_made, 15);
        for (int fail = 1; fail <= parts_made; fail++) {
            // Counting restarts each round, so `fail` is a position within one creation: with 15
            // parts, round 1 fails at the first and round 15 at the last.
            FailingParts::made() = 0;
            FailingParts::fail_at() = fail;
            EXPECT_EQ(NqObjectCreate(NqCLID_TRIMCURVEPROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END),
                      nullptr)
                << fail;
        }
        // The setting is static and would otherwise still hold the last failing position.
        FailingParts::fail_at() = 0;
    }
    // Idle work is run until none is reported, while the parent window still exists.
    while (NqAppDoIdle(app)) {}
    NqObjectDelete(window);
}

} // namespace
