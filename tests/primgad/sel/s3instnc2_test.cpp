// The instance tool-bar gadget, driven through the host's selection gadget and its check boxes
// on two selected instances that hold different values.
#include "support/selgad_fixture.h"

#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqobj/nqgeoprims.h"
#include "oops/nqpacker.h"
#include "selgad/s3instnc2.h"

using namespace stest;

namespace {

// Checks how two selected instances with different values are shown and changed through the check
// boxes of one bar. SetUp binds the bar to the instance class and leaves a at 0 and b at 1 for
// both attributes. Showing the bar makes it read the selection; choosing a state in a box writes
// that state to both instances as one undo step. The table of boxes drives most tests, pairing
// each widget with its attribute. Values set after a bar is shown reach its boxes only through a
// refresh or a new show_bar call.
class InstanceToolbarTest : public SelGadTest {
  protected:
    NqOBJ *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        SelGadTest::SetUp();
        ASSERT_TRUE(NqRegisterInstanceToolbarGadgetClass(app));
        // The bar class has to be registered before it can be bound to the instance class.
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_INSTANCE),
                        W(NqCLID_INSTANCETOOLBARGADGET), NqTAG_END);
        a = add_prim(NqCLID_INSTANCE);
        b = add_prim(NqCLID_INSTANCE);
        // Only b is changed, so the selection starts out mixed for both boxes.
        NqSetAttrs(b, NqINSTANCEA_NoTargetMatrix, W(1), NqINSTANCEA_RenderInstance, W(1), NqTAG_END);
    }

    // Returns nullptr unless exactly one bar is shown. Call it again after changing attributes, as
    // the widgets of an earlier bar may no longer be the shown ones.
    NqOBJ *show_bar()
    {
        if (NqSelGadShow(selgad) != 1) return nullptr;
        return NqSelGadBar(selgad, 0);
    }

    // Passes a null bar on as null, so check the bar before reaching through the result.
    static NqINSTANCETOOLBARDATA *data(NqOBJ *bar)
    {
        return bar ? (NqINSTANCETOOLBARDATA *)NqCL_IADDR(NqClassFind(NqCLID_INSTANCETOOLBARGADGET), bar) : nullptr;
    }

    static std::vector<NqOBJ *> slaves_of(NqOBJ *packer) { return packer_slaves(packer); }
};

// Each check box with the attribute it writes.
struct Box {
    // Serves as trace label and as the exact text expected on the widget.
    const char *name;
    NqOBJ *NqINSTANCETOOLBARDATA::*widget;
    NqINT attribute;
};
// A new entry here is picked up by every test that loops over the boxes.
const Box boxes[] = {
    {"Ignore matrix", &NqINSTANCETOOLBARDATA::nomatrix, NqINSTANCEA_NoTargetMatrix},
    {"Render as instance", &NqINSTANCETOOLBARDATA::renderinst, NqINSTANCEA_RenderInstance},
};

// The row holds two base toggles, a separator and a nested packer, which in turn holds the two
// check boxes in order.
TEST_F(InstanceToolbarTest, TheBarShowsTheBaseTogglesThenAColumnOfTheTwoCheckBoxes)
{
    NqOBJ *bar = show_bar();
    ASSERT_NE(bar, nullptr);
    NqOBJ *packer = nullptr;
    NqGetAttrs(bar, NqPTGA_Packer, &packer, NqTAG_END);
    const std::vector<NqOBJ *> row = slaves_of(packer);
    const NqPRIMTOOLDATA *base = bar_data(bar);
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0], base->gad_rtinvisible);
    EXPECT_EQ(row[1], base->gad_wfinvisible);
    EXPECT_EQ(row[2], base->gad_separators[0]);
    // Instances get no reset button, so the base's pointer stays null.
    EXPECT_EQ(base->gad_resethandles, nullptr);
    const NqINSTANCETOOLBARDATA *d = data(bar);
    EXPECT_EQ(slaves_of(row[3]), (std::vector<NqOBJ *>{d->nomatrix, d->renderinst}));
    for (const Box &box : boxes) {
        SCOPED_TRACE(box.name);
        const char *text = nullptr;
        NqGetAttrs(d->*box.widget, NqGA_Text, &text, NqTAG_END);
        EXPECT_STREQ(text, box.name);
    }
}

// Instance b already has the chosen state and a has the opposite. For state 1 the pair goes from
// 0,1 to 1,1, and undo returns it to 0,1. The box therefore has to show agreement after the choice
// and a conflict after the undo.
TEST_F(InstanceToolbarTest, TickingOrUntickingWritesEverySelectedInstanceAndIsOneUndoStep)
{
    for (const Box &box : boxes) {
        for (NqINT state : {1, 0}) {
            SCOPED_TRACE(std::string(box.name) + (state ? " ticked" : " unticked"));
            NqSetAttrs(a, box.attribute, W(!state), NqTAG_END);
            NqSetAttrs(b, box.attribute, W(state), NqTAG_END);
            NqOBJ *bar = show_bar();
            ASSERT_NE(bar, nullptr);
            // Read after the attributes are prepared, so that only the user's choice is counted.
            const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
            NqOBJ *widget = data(bar)->*box.widget;
            ASSERT_TRUE(NqHostGadChooseInt(widget, state));
            EXPECT_EQ(layer_int_of(a, box.attribute), state);
            EXPECT_EQ(layer_int_of(b, box.attribute), state);
            EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1);
            // The host announces each change of the attribute: the open bar shows the values.
            EXPECT_EQ(NqSelGadRefresh(selgad, box.attribute), 1);
            EXPECT_EQ(layer_int_of(widget, NqGA_Conflict), 0);
            EXPECT_EQ(layer_int_of(widget, NqGCBA_Checked), state);
            ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
            EXPECT_EQ(layer_int_of(a, box.attribute), !state);
            EXPECT_EQ(layer_int_of(b, box.attribute), state);
            EXPECT_EQ(NqSelGadRefresh(selgad, box.attribute), 1);
            EXPECT_EQ(layer_int_of(widget, NqGA_Conflict), 1);
        }
    }
    // The boxes write to the layer without passing through the macro recorder.
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
}

// A mixed box is shown unticked. If a press or a loss of focus wrote that shown state, b would
// fall from 1 to 0.
TEST_F(InstanceToolbarTest, APressOrALossOfFocusOnAMixedSelectionChangesNothing)
{
    NqOBJ *bar = show_bar();
    ASSERT_NE(bar, nullptr);
    for (const Box &box : boxes) {
        SCOPED_TRACE(box.name);
        NqOBJ *widget = data(bar)->*box.widget;
        NqHostGadPress(widget);
        NqHostGadLeave(widget);
        EXPECT_EQ(layer_int_of(a, box.attribute), 0);
        EXPECT_EQ(layer_int_of(b, box.attribute), 1);
    }
}

// Values 0 and 1 give a conflict with the box unticked; equal values give no conflict and show the
// value itself.
TEST_F(InstanceToolbarTest, UpdateShowsTheCommonValueOrMarksADisagreement)
{
    const struct Case {
        NqINT a_value, b_value;
        bool conflict;
        NqINT shown;
    } cases[] = {{0, 1, true, 0}, {1, 1, false, 1}, {0, 0, false, 0}};
    for (const Case &c : cases) {
        for (const Box &box : boxes) {
            SCOPED_TRACE(std::string(box.name) + " " + std::to_string(c.a_value) + std::to_string(c.b_value));
            NqSetAttrs(a, box.attribute, W(c.a_value), NqTAG_END);
            NqSetAttrs(b, box.attribute, W(c.b_value), NqTAG_END);
            NqOBJ *bar = show_bar(); // the gadget sends the new bar UPDATE
            ASSERT_NE(bar, nullptr);
            NqOBJ *widget = data(bar)->*box.widget;
            EXPECT_EQ(layer_int_of(widget, NqGA_Conflict), c.conflict ? 1 : 0);
            EXPECT_EQ(layer_int_of(widget, NqGCBA_Checked), c.shown);
        }
    }
}

// Only a is examined, because b already holds 1 and a wrong write of 1 would not show there.
TEST_F(InstanceToolbarTest, ABarWithoutLayerWritesNothing)
{
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_INSTANCETOOLBARGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(bar, nullptr);
    for (const Box &box : boxes) {
        ASSERT_TRUE(NqHostGadChooseInt(data(bar)->*box.widget, 1));
        EXPECT_EQ(layer_int_of(a, box.attribute), 0);
        EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
    }
    NqObjectDelete(bar);
}

// For tags that are not its own, the bar must answer as a plain base bar does, so the two are
// compared instead of fixing the answer.
TEST_F(InstanceToolbarTest, TheBarNeedsAnUpdateForItsTwoAttributesAndWhatTheBaseNeedsOne)
{
    NqOBJ *bar = show_bar();
    ASSERT_NE(bar, nullptr);
    NqOBJ *plain =
        (NqOBJ *)NqObjectCreate(NqCLID_PRIMTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
    ASSERT_NE(plain, nullptr);
    for (NqINT tag : {0, (int)NqINSTANCEA_NoTargetMatrix, (int)NqINSTANCEA_RenderInstance})
        EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(tag)), W(1)) << tag;
    for (NqINT tag : {(int)NqINSTANCEA_SourceId, (int)NqPRIMA_Flags, (int)NqRA_Name})
        EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(tag)),
                  NqSendMsgA3(plain, NqPTGM_NEEDSUPDATE, NULL, NULL, W(tag)))
            << tag;
    NqObjectDelete(plain);
}

TEST_F(InstanceToolbarTest, ABarWhoseCheckBoxCannotBeMadeLeavesNothing)
{
    const std::vector<int> before = live_counts({NqCLID_CHECKBOX});
    {
        // The first check box is made, the second is refused.
        struct SecondRefused {
            static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
            {
                // The count rises only for creation messages, and the second of them is refused
                // before the real dispatcher sees it. All other messages pass through.
                if (method == NqRM_CREATE && ++made() == 2) return NULL;
                return original()(cl, obj, method, p1, p2, p3);
            }
            // A class local to a function cannot have static data members, so the counter and the
            // saved dispatcher live in static functions.
            static int &made()
            {
                static int n;
                return n;
            }
            static NqDISPATCHER &original()
            {
                static NqDISPATCHER d;
                return d;
            }
        };
        NqCLASS *cl = NqClassFind(NqCLID_CHECKBOX);
        SecondRefused::original() = NqCL_DISPATCHER(cl);
        // The counter outlives the test body and has to start at zero each time.
        SecondRefused::made() = 0;
        NqCL_DISPATCHER(cl) = SecondRefused::dispatch;
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_INSTANCETOOLBARGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                             NqTAG_END);
        // Restored before any check, so that later check boxes do not run through the counting
        // dispatcher.
        NqCL_DISPATCHER(cl) = SecondRefused::original();
        EXPECT_EQ(bar, nullptr);
        // Exactly two attempts: the bar gives up at the refusal and does not try again.
        EXPECT_EQ(SecondRefused::made(), 2);
    }
    // An equal count means that the first, successfully made box was deleted too.
    EXPECT_EQ(live_counts({NqCLID_CHECKBOX}), before);
    expect_refused_creation_leaves_nothing(NqCLID_INSTANCETOOLBARGADGET, NqCLID_CHECKBOX);
}

} // namespace
