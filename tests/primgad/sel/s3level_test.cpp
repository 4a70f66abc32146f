// The level tool bar, driven through the host's selection gadget on real host levels: its
// controls write every selected level, its packer order and forced base buttons are what the
// constructor bars build on.
#include "support/cobar_fixture.h"

#include <map>

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqmxsuper.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqmx.h"

using namespace stest;

namespace {

// A level that keeps its volume inversion (which the host's primitive does not describe).
constexpr NqCLID CLID_INVERTLEVEL = 3295;
// The values are kept beside the objects, keyed by address. The map lives as long as the program,
// so SetUp empties it for each test.
std::map<NqOBJ *, NqINT> &inverted()
{
    static std::map<NqOBJ *, NqINT> m;
    return m;
}
// This handles a set or get of the inversion alone and passes everything else to the level class.
// The tag list is searched only for those two methods, because the last argument means something
// else in others.
void *invertlevel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    NqTAG *t = method == NqRM_SET || method == NqRM_GET ? NqTagFind(NqPRIMA_BoolInvert, (NqTAG *)p3) : NULL;
    // A zero ident in the second entry ends the list. A longer list goes to the level class as a
    // whole, inversion included, so tests have to set this attribute by itself.
    if (t && !((NqTAG *)p3)[1].ident) { // a one-tag list: the whole message is the inversion's
        // In a set the tag's value is the number itself. In a get it is the address to write the
        // answer to, and an object not seen before reads as 0.
        if (method == NqRM_SET)
            inverted()[obj] = NqWordToInt(t->value);
        else
            *(NqINT *)t->value = inverted()[obj];
        return NULL;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class LevelBarTest : public CoBarTest {
  protected:
    NqOBJ *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        CoBarTest::SetUp();
        // The class may still be there from an earlier test's SetUp, so it is created only when it
        // cannot be found.
        if (!NqClassFind(CLID_INVERTLEVEL)) {
            ASSERT_NE(NqClassCreate(NqCLID_LEVEL, CLID_INVERTLEVEL, invertlevel_dispatch, 0, NqRCA_Name, "invertlevel",
                                    NqTAG_END),
                      nullptr);
        }
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(CLID_INVERTLEVEL),
                        W(NqCLID_LEVELTOOLGADGET), NqTAG_END);
        // Entries of objects from an earlier test must go, because a new level may be given the
        // address of a deleted one and would then start out inverted.
        inverted().clear();
        a = add_prim(CLID_INVERTLEVEL);
        b = add_prim(CLID_INVERTLEVEL);
    }
};

} // namespace

TEST_F(LevelBarTest, EachControlWritesEverySelectedLevelAndRecordsNothing)
{
    // The first and third rows start from levels that disagree, 0 and 1, and one click brings both
    // to 1. The second starts from 1 and 1 and ends at 0. The selector rows write the picked entry
    // whatever the levels held before.
    struct Case {
        const char *what;
        NqINT attribute;
        NqINT a_before, b_before, after;
        NqOBJ *NqLEVELTOOLDATA::*toggle; // clicked, or NULL: a pick of the selector's entry `after`
    } cases[] = {
        {"simulation on", NqLEVA_Simulation, 0, 1, 1, &NqLEVELTOOLDATA::gad_simulation},
        {"simulation off", NqLEVA_Simulation, 1, 1, 0, &NqLEVELTOOLDATA::gad_simulation},
        {"invert on", NqPRIMA_BoolInvert, 0, 1, 1, &NqLEVELTOOLDATA::gad_invert},
        {"boundary", NqLEVA_Boolean, 0, 1, NqBOOL_BRT, nullptr},
        {"material average map", NqLEVA_Boolean, 2, 1, NqBOOL_MAP, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSetAttrs(a, c.attribute, W(c.a_before), NqTAG_END);
        NqSetAttrs(b, c.attribute, W(c.b_before), NqTAG_END);
        // The bar is fetched after the attributes are set, so it shows this case's values. A click
        // on a toggle depends on the state the toggle is showing.
        NqOBJ *bar = show_bar();
        ASSERT_NE(bar, nullptr);
        NqLEVELTOOLDATA *d = level_data(bar);
        if (c.toggle)
            NqHostClickGadget(d->*c.toggle, 0);
        else
            NqSendMsgA3(NqHostMxSuperMember(d->gad_boolean), NqMXBUTTONM_SELECT, NULL, NULL, W(c.after));
        EXPECT_EQ(layer_int_of(a, c.attribute), c.after);
        EXPECT_EQ(layer_int_of(b, c.attribute), c.after);
    }
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
}

TEST_F(LevelBarTest, APressALossOfFocusOrABarWithoutLayerWritesNothing)
{
    NqOBJ *bar = show_bar();
    ASSERT_NE(bar, nullptr);
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(NqCLID_LEVELTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(loose, nullptr);
    // Both handlers act only on the gadget-up code. A value of 1 is passed each time, so a write
    // that slipped through would change the 0 that the levels still hold.
    const struct {
        int method;
        NqINT attribute;
    } controls[] = {{NqLEVELTOOLGADM_SIMULATION, NqLEVA_Simulation}, {NqLEVELTOOLGADM_BOOLEAN, NqLEVA_Boolean}};
    for (const auto &c : controls) {
        for (int code : {0, NqOGM_GADGETDOWN}) EXPECT_EQ(NqSendMsgA3(bar, c.method, W(code), NULL, W(1)), bar);
        // This sends the acting code to a bar without a primitive layer, so it is the missing
        // layer that must prevent the write.
        EXPECT_EQ(NqSendMsgA3(loose, c.method, W(NqOGM_GADGETUP), NULL, W(1)), loose);
        EXPECT_EQ(layer_int_of(a, c.attribute), 0) << c.method;
        EXPECT_EQ(layer_int_of(b, c.attribute), 0) << c.method;
    }
    NqObjectDelete(loose);
}

TEST_F(LevelBarTest, UpdateShowsTheCommonValueOrTheConflict)
{
    // When the levels disagree, the widgets show the value of the first one and are marked as in
    // conflict. In the second row that is NqBOOL_MAP and simulation 0, both taken from level a.
    struct Case {
        NqINT a_bool, b_bool, a_sim, b_sim;
        NqINT shown_bool, shown_sim;
        bool conflict;
    } cases[] = {
        {NqBOOL_AND, NqBOOL_AND, 1, 1, NqBOOL_AND, 1, false},
        {NqBOOL_MAP, NqBOOL_OR, 0, 1, NqBOOL_MAP, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown_bool);
        NqSetAttrs(a, NqLEVA_Boolean, W(c.a_bool), NqLEVA_Simulation, W(c.a_sim), NqTAG_END);
        NqSetAttrs(b, NqLEVA_Boolean, W(c.b_bool), NqLEVA_Simulation, W(c.b_sim), NqTAG_END);
        NqLEVELTOOLDATA *d = level_data(show_bar());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(layer_int_of(d->gad_boolean, NqMXGA_Active), c.shown_bool);
        EXPECT_EQ(layer_int_of(d->gad_simulation, NqGA_Selected), c.shown_sim);
        EXPECT_EQ(layer_int_of(d->gad_boolean, NqGA_Conflict), c.conflict);
        EXPECT_EQ(layer_int_of(d->gad_simulation, NqGA_Conflict), c.conflict);
    }
}

TEST_F(LevelBarTest, ThePackerHoldsTheBaseTogglesThenTheLevelControlsAndNoResetButton)
{
    // The caller asks for the reset button and no invisibility toggles: the level's choice wins.
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_LEVELTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                         NqPTGA_ShowResetHandles, W(1), NqPTGA_ShowRTInvisible, W(0),
                                         NqPTGA_ShowWfInvisible, W(0), NqTAG_END);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar_data(bar)->gad_resethandles, nullptr);
    const std::vector<NqOBJ *> expected = level_widgets(bar);
    // Missing widgets are ruled out before the lists are compared, since two lists with the same
    // gaps would be equal.
    for (NqOBJ *w : expected) EXPECT_NE(w, nullptr);
    EXPECT_EQ(packed(bar), expected);
    NqObjectDelete(bar);
}

TEST_F(LevelBarTest, TheSelectorOffersTheFourOperationsTheLastWithTheOrPicture)
{
    // What the selector is made with, as its class's CREATE sees it.
    static NqDISPATCHER original;
    // These are static because the dispatcher below must be a plain function pointer. A lambda
    // converts to one only if it captures nothing, so it can reach the test's data only this way.
    static char **labels;
    static void **icons;
    NqCLASS *cl = NqClassFind(NqCLID_MXSUPERGADGET);
    original = NqCL_DISPATCHER(cl);
    labels = nullptr;
    icons = nullptr;
    // The hook notes the arrays passed at creation and hands each message on to the original. It
    // keeps just the pointers, so the arrays must outlive the creation to be read below.
    NqCL_DISPATCHER(cl) = [](NqCLASS *c, NqOBJ *o, int method, void *p1, void *p2, void *p3) -> void * {
        if (method == NqRM_CREATE) {
            labels = (char **)NqTagVal((NqTAG *)p3, NqMXILTGA_Labels, NULL);
            icons = (void **)NqTagVal((NqTAG *)p3, NqMXILTGA_Icons, NULL);
        }
        return original(c, o, method, p1, p2, p3);
    };
    NqOBJ *bar = show_bar();
    // The original is put back before the first ASSERT. A failed ASSERT returns at once and would
    // leave the class with the hook for the tests that follow.
    NqCL_DISPATCHER(cl) = original;
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(labels && icons);
    const char *expected[] = {"Boolean OR", "Boolean AND", "Boundary", "Material average map"};
    for (int i = 0; i < 4; i++) EXPECT_STREQ(labels[i], expected[i]) << i;
    EXPECT_EQ(labels[4], nullptr);
    // The last entry must use the very same picture as the first, compared by address, while the
    // second has a different one. Both arrays end with NULL after four entries.
    EXPECT_EQ(icons[3], icons[0]);
    EXPECT_NE(icons[1], icons[0]);
    EXPECT_EQ(icons[4], nullptr);
}

TEST_F(LevelBarTest, NeedsUpdateAndTheSimulationQueryAnswer)
{
    NqOBJ *bar = show_bar();
    ASSERT_NE(bar, nullptr);
    const struct {
        NqINT tag;
        bool update;
    } updates[] = {{NqLEVA_Simulation, true}, {NqPRIMA_Flags, true},       {NqPRIMA_BoolInvert, true},
                   {NqTTM_ENDANIM, true},     {NqPRIMA_WfInvisible, true}, // the base's
                   {NqLEVA_Boolean, false}};
    for (const auto &c : updates)
        EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(c.tag)) != nullptr, c.update) << c.tag;
    NqLIST list;
    // The simulation query says yes only when there is both a count above 0 and a list. Each of
    // the first two rows lacks one of them.
    const struct {
        int count;
        NqLIST *list;
        bool answer;
    } queries[] = {{0, &list, false}, {1, nullptr, false}, {1, &list, true}};
    for (const auto &q : queries)
        EXPECT_EQ(NqSendMsgA3((NqOBJ *)NqClassFind(NqCLID_LEVELTOOLGADGET), NqLEVELTOOLGADCM_QUERYSIMULATION,
                              W(q.count), NULL, q.list) != nullptr,
                  q.answer)
            << q.count;
}

TEST_F(LevelBarTest, ASecondRegistrationChangesNothing)
{
    NqCLASS *cl = NqClassFind(NqCLID_LEVELTOOLGADGET);
    // The fixture has registered the class already. The repeated call must report success and
    // leave the same class in place, since existing bars refer to it.
    EXPECT_EQ(NqRegisterLevelToolGadgetClass(app), 1);
    EXPECT_EQ(NqClassFind(NqCLID_LEVELTOOLGADGET), cl);
}

TEST_F(LevelBarTest, ACreationThatFailsDeletesWhatItMade)
{
    expect_refused_creation_leaves_nothing(NqCLID_LEVELTOOLGADGET, NqCLID_MXSUPERGADGET);
    for (const char *icon : {"nqselgad/simulation", "nqselgad/boolinv"}) {
        SCOPED_TRACE(icon);
        // The counts are taken before the refusal starts. After the failed creation they must
        // match again, which shows that the parts made before the missing icon were deleted with
        // the bar.
        const std::vector<int> before = made_counts();
        {
            RefusedIcon refusal(icon);
            EXPECT_EQ(NqObjectCreate(NqCLID_LEVELTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END),
                      nullptr);
        }
        EXPECT_EQ(made_counts(), before);
        EXPECT_EQ(instances(NqCLID_LEVELTOOLGADGET), 0);
    }
}

TEST_F(LevelBarTest, AnEditOverAMixedSelectionIsOneUndoStepAndARefreshWritesNothing)
{
    // Each level gets its own values. A refresh that wrote the shown value back would make the
    // levels equal, which the checks below would notice.
    NqSetAttrs(a, NqLEVA_Boolean, W(NqBOOL_AND), NqLEVA_Simulation, W(0), NqTAG_END);
    NqSetAttrs(b, NqLEVA_Boolean, W(NqBOOL_BRT), NqLEVA_Simulation, W(1), NqTAG_END);
    NqOBJ *bar = show_bar();
    ASSERT_NE(bar, nullptr);
    NqLEVELTOOLDATA *d = level_data(bar);
    // The number is read after the levels are prepared, so neither the refreshes nor the update
    // may add to it, and the pick must add exactly one.
    const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    for (NqINT tag : {0, (NqINT)NqLEVA_Simulation}) EXPECT_EQ(NqSelGadRefresh(selgad, tag), 1);
    NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);
    EXPECT_EQ(layer_int_of(a, NqLEVA_Boolean), NqBOOL_AND);
    EXPECT_EQ(layer_int_of(b, NqLEVA_Boolean), NqBOOL_BRT);
    NqSendMsgA3(NqHostMxSuperMember(d->gad_boolean), NqMXBUTTONM_SELECT, NULL, NULL, W(NqBOOL_OR));
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1);
    // Undo has to restore each level's own operation, AND for a and boundary for b, not one common
    // value.
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(layer_int_of(a, NqLEVA_Boolean), NqBOOL_AND);
    EXPECT_EQ(layer_int_of(b, NqLEVA_Boolean), NqBOOL_BRT);
}
