// The level and constructor gadgets as the properties window shows them: registration and
// install, the panel, refresh of common values and conflicts, writes, and class freeing.
#include <algorithm>

#include "nqwin/nqwinstandin.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

// Registers just the constructor gadget. The level gadget class comes with it, as the first test
// shows by finding both installed.
class LevelGadgetTest : public GadgetTest {
  protected:
    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterConstructorPropertyGadgetClass(app));
    }
};

// Both gadgets are registered a second time. The calls must answer TRUE, and each install count
// must still be 1.
TEST_F(LevelGadgetTest, RegistrationInstallsOnceAndNamesTheClass)
{
    EXPECT_EQ(installs(NqCLID_LEVELGADGET, NqCLID_LEVEL), 1);
    EXPECT_EQ(installs(NqCLID_CONSTRUCTORPROPERTYGADGET, NqCLID_CONSTRUCTOR), 1);
    EXPECT_TRUE(NqRegisterLevelGadgetClass(app));
    EXPECT_TRUE(NqRegisterConstructorPropertyGadgetClass(app));
    EXPECT_EQ(installs(NqCLID_LEVELGADGET, NqCLID_LEVEL), 1) << "a second registration installs again";
    EXPECT_EQ(installs(NqCLID_CONSTRUCTORPROPERTYGADGET, NqCLID_CONSTRUCTOR), 1);

    char *name = nullptr, *library = nullptr, *description = nullptr;
    NqGetClassAttrs(NqCLID_LEVELGADGET, NqRCA_Name, &name, NqRCA_Library, &library, NqRCA_Description, &description,
                    NqTAG_END);
    EXPECT_STREQ(name, "p3level");
    EXPECT_STREQ(library, "nqprimgad");
    EXPECT_STREQ(description, "Level Property Gadget");
    // The constructor gadget derives from the level gadget. That is why its panel begins with
    // Boolean and Simulation, and why it answers for the level's tags as well.
    NqUINT super = 0;
    NqGetClassAttrs(NqCLID_CONSTRUCTORPROPERTYGADGET, NqRCA_SuperID, &super, NqTAG_END);
    EXPECT_EQ(super, NqCLID_LEVELGADGET);
}

TEST_F(LevelGadgetTest, LevelPanelShowsBooleanAndSimulation)
{
    add_selected(NqCLID_LEVEL);
    NqOBJ *g = show(NqCLID_LEVELGADGET);
    ASSERT_NE(g, nullptr);
    // Compares the complete list, so a widget too many or in the wrong order fails as well as a
    // missing one.
    EXPECT_EQ(labels(), (std::vector<std::string>{"Boolean", "Simulation"}));
    NqOBJ *cycle = widget("Boolean");
    EXPECT_EQ(NqCL_ID(cycle), NqCLID_CYCLE);
    EXPECT_EQ(text_of(cycle, NqGA_ToolTip), "Defines how to combine sub objects");
}

// The inherited widgets come first and the constructor's own ones follow, because the superclass
// builds its part of the panel before the subclass adds to it.
TEST_F(LevelGadgetTest, ConstructorPanelOrderWithAndWithoutAnimator)
{
    add_selected(NqCLID_CONSTRUCTOR);
    ASSERT_NE(show(NqCLID_CONSTRUCTORPROPERTYGADGET), nullptr);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Boolean", "Simulation", "Construction Enabled", "Target"}));

    // With the animator asked for, it comes last; the level's hide tags still work.
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    // Created directly in a bare window instead of through show(), because the tags that show the
    // animator or hide a widget are given at creation.
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_CONSTRUCTORPROPERTYGADGET, NqWGA_Parent, window, NqWGA_Model, layer,
                                       NqCONSTRUCTORGA_ShowAnimator, NqIntToWord(TRUE), NqLEVELPROPGA_HideBoolean,
                                       NqIntToWord(TRUE), NqTAG_END);
    ASSERT_NE(g, nullptr);
    std::vector<NqOBJ *> out;
    collect(window, out);
    std::vector<std::string> names;
    for (NqOBJ *w : out) names.push_back(text_of(w));
    // Compared with the first panel, Boolean is gone and Animated stands at the end. The tag for
    // the superclass therefore gets through although the object belongs to the subclass.
    EXPECT_EQ(names, (std::vector<std::string>{"Simulation", "Construction Enabled", "Target", "Animated"}));
    NqObjectDelete(g);
    NqObjectDelete(window);
}

// A gadget with both widgets hidden has nothing to display, but a refresh must still run through
// and its two methods must still write to the selection.
TEST_F(LevelGadgetTest, HiddenWidgetsAreNeitherCreatedNorRefreshedButMethodsStillWrite)
{
    NqOBJ *level = add_selected(NqCLID_LEVEL);
    // Starts from 2 and 1. The methods below write 1 and 0, so both final values differ from these
    // and an absent write is noticed.
    NqSetAttrs(level, NqLEVA_Boolean, NqIntToWord(2), NqLEVA_Simulation, NqIntToWord(1), NqTAG_END);
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *g =
        (NqOBJ *)NqObjectCreate(NqCLID_LEVELGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqLEVELPROPGA_HideBoolean,
                                NqIntToWord(TRUE), NqLEVELPROPGA_HideSimulation, NqIntToWord(TRUE), NqTAG_END);
    ASSERT_NE(g, nullptr);
    std::vector<NqOBJ *> out;
    collect(window, out);
    EXPECT_TRUE(out.empty());
    NqOBJ *list = nullptr;
    // A refresh takes the layer's selection list as its last parameter, so the test fetches it in
    // order to send the message itself.
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, list);
    NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL); // no selection: nothing to show, no crash
    // The methods are sent by hand in place of the missing widgets: first the event that ends the
    // operation, then the new value as the last parameter.
    NqSendMsgA3(g, NqLEVELPROPGM_SETTYPE, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(1));
    NqSendMsgA3(g, NqLEVELPROPGM_SIMULATION, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(0));
    EXPECT_EQ(geti(level, NqLEVA_Boolean), 1);
    EXPECT_EQ(geti(level, NqLEVA_Simulation), 0);
    NqObjectDelete(g);
    NqObjectDelete(window);
}

// Puts the same tags to a level gadget and a constructor gadget. The Boolean tag gets a yes from
// both, as the subclass also covers the tags of its superclass. The Enabled tag gets a yes from
// the constructor alone, and the level's OrdNum, which neither panel shows, gets a no from both.
TEST_F(LevelGadgetTest, NeedsUpdateAnswersForOwnTagsThroughTheChain)
{
    add_selected(NqCLID_CONSTRUCTOR);
    NqOBJ *c = show(NqCLID_CONSTRUCTORPROPERTYGADGET);
    ASSERT_NE(c, nullptr);
    struct Case {
        NqINT tag;
        bool level, constructor;
    } cases[] = {
        {0, true, true},
        {NqLEVA_Boolean, true, true},
        {NqLEVA_Simulation, true, true},
        {NqCONSTRUCTORA_Enabled, false, true},
        {NqCONSTRUCTORA_Target, false, true},
        {NqCONSTRUCTORA_Animator, false, true},
        {NqLEVA_OrdNum, false, false},
    };
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    // The level gadget gets a window of its own, since the properties window already shows the
    // constructor panel.
    NqOBJ *l = (NqOBJ *)NqObjectCreate(NqCLID_LEVELGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
    ASSERT_NE(l, nullptr);
    for (const Case &k : cases) {
        EXPECT_EQ(NqSendMsgA3(l, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(k.tag)) != NULL, k.level) << k.tag;
        EXPECT_EQ(NqSendMsgA3(c, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(k.tag)) != NULL, k.constructor)
            << k.tag;
    }
    NqObjectDelete(l);
    NqObjectDelete(window);
}

TEST_F(LevelGadgetTest, RefreshShowsCommonValuesAndMarksConflicts)
{
    NqOBJ *a = add_selected(NqCLID_CONSTRUCTOR);
    NqOBJ *b = add_selected(NqCLID_CONSTRUCTOR);
    // The two objects agree on Boolean (3) and Enabled (1) but differ on Target (1 and 0). One
    // refresh thus covers both outcomes.
    NqSetAttrs(a, NqLEVA_Boolean, NqIntToWord(3), NqCONSTRUCTORA_Target, NqIntToWord(1), NqCONSTRUCTORA_Enabled,
               NqIntToWord(1), NqTAG_END);
    NqSetAttrs(b, NqLEVA_Boolean, NqIntToWord(3), NqCONSTRUCTORA_Target, NqIntToWord(0), NqCONSTRUCTORA_Enabled,
               NqIntToWord(1), NqTAG_END);
    ASSERT_NE(show(NqCLID_CONSTRUCTORPROPERTYGADGET), nullptr);
    EXPECT_EQ(geti(widget("Boolean"), NqMXGA_Active), 3);
    EXPECT_FALSE(conflict(widget("Boolean")));
    EXPECT_EQ(geti(widget("Construction Enabled"), NqGCBA_Checked), 1);
    EXPECT_FALSE(conflict(widget("Construction Enabled")));
    // Only the conflict mark is checked here, since there is no common value that the box could
    // show.
    EXPECT_TRUE(conflict(widget("Target")));
}

// Construction Enabled is left out of this table because it also announces a change to the layer,
// which the next test examines.
TEST_F(LevelGadgetTest, ChecksAndCyclesWriteEverySelectedObjectWithoutBracket)
{
    NqOBJ *a = add_selected(NqCLID_CONSTRUCTOR);
    NqOBJ *b = add_selected(NqCLID_CONSTRUCTOR);
    ASSERT_NE(show(NqCLID_CONSTRUCTORPROPERTYGADGET), nullptr);
    struct Case {
        const char *label;
        NqINT value, attribute;
    } cases[] = {
        {"Boolean", 2, NqLEVA_Boolean},
        {"Simulation", 1, NqLEVA_Simulation},
        {"Target", 1, NqCONSTRUCTORA_Target},
    };
    for (const Case &k : cases) {
        // Cleared for each row, so that a bracket found below belongs to this write and not to an
        // earlier one.
        layer_log().clear();
        ASSERT_TRUE(NqHostGadChooseInt(widget(k.label), k.value)) << k.label;
        EXPECT_EQ(geti(a, k.attribute), k.value) << k.label;
        EXPECT_EQ(geti(b, k.attribute), k.value) << k.label;
        EXPECT_TRUE(bracket_messages().empty()) << k.label;
    }
}

TEST_F(LevelGadgetTest, EnabledWritesThenAnnouncesTheChoreographyChange)
{
    NqOBJ *a = add_selected(NqCLID_CONSTRUCTOR);
    // Tells the fixture whose enabled state to record with each logged change. It has to be set
    // before the edits, or the order of write and announcement could not be checked.
    watched_object() = a;
    ASSERT_NE(show(NqCLID_CONSTRUCTORPROPERTYGADGET), nullptr);
    // Switching on and switching off are announced with different numbers. The table begins with
    // 1, so the second row switches off what the first switched on.
    struct Case {
        NqINT value, announced;
    } cases[] = {{1, 70113}, {0, 70114}};
    for (const Case &k : cases) {
        layer_log().clear();
        ASSERT_TRUE(NqHostGadChooseInt(widget("Construction Enabled"), k.value));
        EXPECT_EQ(geti(a, NqCONSTRUCTORA_Enabled), k.value);
        int seen = 0;
        for (const LayerEvent &e : layer_log())
            if (e.method == NqMM_CHANGED && e.tag == k.announced) {
                // Counted, because the announcement must come exactly once per choice. The state
                // recorded with it must already be the new value, so that whoever reacts to it
                // reads the object after the write.
                seen++;
                EXPECT_EQ(e.enabled_at_change, k.value) << "announced before the write";
            }
        EXPECT_EQ(seen, 1);
        EXPECT_TRUE(bracket_messages().empty());
        // A press and a loss of focus choose nothing, and announce nothing.
        layer_log().clear();
        ASSERT_TRUE(NqHostGadPress(widget("Construction Enabled")));
        ASSERT_TRUE(NqHostGadLeave(widget("Construction Enabled")));
        // No change of any kind may be logged here, since the choice itself was never made. The
        // object keeps the value from the step above.
        for (const LayerEvent &e : layer_log()) EXPECT_NE(e.method, NqMM_CHANGED) << e.tag;
        EXPECT_EQ(geti(a, NqCONSTRUCTORA_Enabled), k.value);
    }
}

// The gadget has to tell a new window from the one it already has. Setting the same window again
// must leave the child list as it was, order included, whereas another window must receive all the
// widgets.
TEST_F(LevelGadgetTest, NewWindowReparentsWidgetsAndSameWindowDoesNothing)
{
    NqOBJ *w1 = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *w2 = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *g =
        (NqOBJ *)NqObjectCreate(NqCLID_CONSTRUCTORPROPERTYGADGET, NqWGA_Parent, w1, NqWGA_Model, layer, NqTAG_END);
    ASSERT_NE(g, nullptr);
    std::vector<NqOBJ *> before;
    collect(w1, before);
    // Boolean, Simulation, Construction Enabled and Target; the animator is not asked for.
    ASSERT_EQ(before.size(), 4u);
    NqSetAttrs(g, NqWGA_Parent, w1, NqTAG_END);
    std::vector<NqOBJ *> same;
    collect(w1, same);
    EXPECT_EQ(same, before);
    NqSetAttrs(g, NqWGA_Parent, w2, NqTAG_END);
    std::vector<NqOBJ *> moved, left;
    collect(w2, moved);
    collect(w1, left);
    // Sorted by address, as this check is about which widgets moved and not about their order in
    // the new window.
    std::sort(moved.begin(), moved.end());
    std::sort(before.begin(), before.end());
    EXPECT_EQ(moved, before);
    // Together with the comparison above this shows that the widgets were moved, not created a
    // second time.
    EXPECT_TRUE(left.empty());
    NqObjectDelete(g);
    NqObjectDelete(w1);
    NqObjectDelete(w2);
}

// The widgets belong to the window and outlive the gadget that made them. Deleting the gadget must
// therefore cut their link to it, or the next edit would send a message to a deleted object.
TEST_F(LevelGadgetTest, DeletedGadgetNoLongerReceivesEdits)
{
    NqOBJ *a = add_selected(NqCLID_LEVEL);
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_LEVELGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
    ASSERT_NE(g, nullptr);
    std::vector<NqOBJ *> out;
    collect(window, out);
    ASSERT_EQ(out.size(), 2u);
    NqObjectDelete(g);
    // The second widget is the Simulation box, following the panel order. Its return value is
    // ignored, since what counts is that the level still holds 0 and not the 1 chosen here.
    NqHostGadChooseInt(out[1], 1); // unmapped: nobody writes
    EXPECT_EQ(geti(a, NqLEVA_Simulation), 0);
    NqObjectDelete(window);
}

} // namespace

// ---- registration without the fixture's registrations ----

static void *other_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Hands each message on to the superclass. The class needs no behaviour, as it is there just
    // to occupy an id.
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// A plain TEST that builds the application by hand, because the class id has to be taken before
// the level gadget is registered for the first time.
TEST(LevelGadgetRegistration, FailedClassCreationAnswersFalseAndBindsNothing)
{
    NqTestHome home;
    NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "primgadtest", NqTAG_END);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(NqRegisterWinClasses(app));
    ASSERT_TRUE(NqRegisterPackerClass(app));
    ASSERT_TRUE(NqRegisterGadClasses(app));
    // Another library took the level gadget's class id: the class cannot be created.
    ASSERT_NE(NqClassCreate(NqCLID_ROOT, NqCLID_LEVELGADGET, other_dispatch, 0, NqRCA_Name, "other", NqTAG_END),
              nullptr);
    EXPECT_FALSE(NqRegisterLevelGadgetClass(app));
    // The second call must not mistake the earlier attempt for a finished registration and answer
    // TRUE.
    EXPECT_FALSE(NqRegisterLevelGadgetClass(app)) << "a failed registration answered TRUE later";
    // The constructor gadget needs the level gadget as its superclass, so its registration has to
    // fail too and, as checked below, leave no class behind.
    EXPECT_FALSE(NqRegisterConstructorPropertyGadgetClass(app));
    EXPECT_EQ(ptest::GadgetTest::installs(NqCLID_LEVELGADGET, NqCLID_LEVEL), 0)
        << "the root is bound to a class that is not the level gadget";
    EXPECT_EQ(NqClassFind(NqCLID_CONSTRUCTORPROPERTYGADGET), nullptr);
    NqAppDelete(app);
}

// Follows a catalogue from opening to closing. Its texts must appear in the panel, and its table
// must be released once even though the class is told to free itself twice.
TEST(LevelGadgetRegistration, CatalogueTextsAreShownAndFreeingClosesItOnce)
{
    NqTestHome home;
    // A catalogue in the user's language, so that the opened table is a copy that closing frees.
    std::string dir = home.userFolder() + "/locale/english";
    std::filesystem::create_directories(dir);
    FILE *f = fopen((dir + "/nqprimgad.cat").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // LevelType replaces the caption "Boolean" with "Art". There is no entry for the simulation
    // caption, so the same panel also shows what happens to a missing text.
    fputs("[p3level]\nLevelType=Art\nBooleanUnion=Vereinigung\n", f);
    fclose(f);

    NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "primgadtest", NqTAG_END);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(NqRegisterWinClasses(app));
    ASSERT_TRUE(NqRegisterPackerClass(app));
    ASSERT_TRUE(NqRegisterGadClasses(app));
    ASSERT_TRUE(NqRegisterLevelGadgetClass(app));
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    // Created without a model, as the test reads captions and edits nothing.
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_LEVELGADGET, NqWGA_Parent, window, NqTAG_END);
    ASSERT_NE(g, nullptr);
    std::vector<NqOBJ *> out;
    ptest::GadgetTest::collect(window, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(ptest::GadgetTest::text_of(out[0]), "Art") << "the catalogue text is not shown";
    // Without a catalogue entry the built-in text remains.
    EXPECT_EQ(ptest::GadgetTest::text_of(out[1]), "Simulation");
    // Gadget and window go before the class is told to free itself, so that no instance is left
    // which could still use the catalogue texts.
    NqObjectDelete(g);
    NqObjectDelete(window);

    NqCLASS *cl = NqClassFind(NqCLID_LEVELGADGET);
    ASSERT_NE(cl, nullptr);
    // Calls the dispatcher directly, with the class itself in place of an object. This releases
    // what the class holds but does not remove it from the kernel's list, as the next check
    // confirms, so the kernel will send the same message again later.
    EXPECT_EQ(NqCL_DISPATCHER(cl)(cl, (NqOBJ *)cl, NqRCM_FREECLASS, NULL, NULL, NULL), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_LEVELGADGET), cl);
    // Closing twice (the kernel frees the class again at the end) must not free twice.
    NqAppDelete(app);
}
