// The fractal tree and extrude gadgets driven through the properties window: panels, writes
// with and without the undo bracket, the Random field that writes nothing, the bevel cycle,
// the radius limit, re-parenting, refresh and NEEDSUPDATE.
#include "nqobj/nqextrude.h"
#include "nqobj/nqfiber.h"
#include "primgad/p3extrud.h"
#include "primgad/p3fiber.h"
#include "primgad/p3fratre.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

// Fixture for the extrude and fractal tree tests. It adds the extrude object class and the two
// gadget classes to the application that GadgetTest has set up, so each test can select objects
// and call show() at once.
class ObjectGadgetTest : public GadgetTest {
  protected:
    void SetUp() override
    {
        // The base set-up comes first, because the registrations below work on the app it
        // provides.
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterExtrudeClass(app));
        ASSERT_TRUE(NqRegisterFractalTreeGadgetClass(app));
        ASSERT_TRUE(NqRegisterExtrudeGadgetClass(app));
    }

    // Returns the last count labels of the shown panel, so that widgets packed ahead of a gadget's
    // own ones do not matter. With six labels and a count of 4, the first two are dropped. A panel
    // with fewer labels than count is returned whole: the comparison then fails with a readable
    // list, and the iterator never moves before begin().
    std::vector<std::string> own_labels(size_t count) const
    {
        std::vector<std::string> all = labels();
        return count <= all.size() ? std::vector<std::string>(all.end() - count, all.end()) : all;
    }
};

// The captions in packing order. They are also the keys that widget() is given, so their spelling
// has to match the panel exactly, "backlid" included.
const std::vector<std::string> TREE = {"Random", "Age", "Branches", "Branch Angle"};
const std::vector<std::string> EXTRUDE = {"Radius [mm]", "Depth",    "Bevelling", "Bevel Out", "Bevel backlid outwards",
                                          "Independent", "Construct"};

// SetUp has already registered both gadgets, so the calls here are the second ones. They must
// still answer TRUE, and the install count must stay at 1 instead of growing to 2.
TEST_F(ObjectGadgetTest, PanelsListTheirWidgetsInPackingOrderAndEachGadgetIsBoundOnce)
{
    EXPECT_TRUE(NqRegisterFractalTreeGadgetClass(app));
    EXPECT_TRUE(NqRegisterExtrudeGadgetClass(app));
    EXPECT_EQ(installs(NqCLID_FRACTALTREEGADGET, NqCLID_FRACTALTREE), 1);
    EXPECT_EQ(installs(NqCLID_EXTRUDEGADGET, NqCLID_EXTRUDE), 1);
    struct Case {
        NqCLID object, gadget;
        // A reference suffices, since TREE and EXTRUDE live at namespace scope and outlast the
        // table.
        const std::vector<std::string> &labels;
    } cases[] = {{NqCLID_FRACTALTREE, NqCLID_FRACTALTREEGADGET, TREE}, {NqCLID_EXTRUDE, NqCLID_EXTRUDEGADGET, EXTRUDE}};
    for (const Case &k : cases) {
        // Without this the extrusion would join a selection that still holds the tree from the
        // first round.
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        add_selected(k.object);
        ASSERT_NE(show(k.gadget), nullptr) << k.gadget;
        EXPECT_EQ(own_labels(k.labels.size()), k.labels) << k.gadget;
    }
}

// Float fields write inside one bracket per drag; int fields write at once without one.
TEST_F(ObjectGadgetTest, FloatDragsAreBracketedIntWritesAreNot)
{
    struct Case {
        NqCLID object, gadget;
        const char *label;
        NqINT attribute;
        // Chooses the path through the loop: press, drag and release for a float field, a single
        // choice for an int field.
        bool is_float;
        // The zero in the radius row is not used; the loop puts 0.125 in its place.
        NqINT value;
    } cases[] = {
        {NqCLID_FRACTALTREE, NqCLID_FRACTALTREEGADGET, "Age", NqFRATREA_Age, true, 3},
        {NqCLID_FRACTALTREE, NqCLID_FRACTALTREEGADGET, "Branch Angle", NqFRATREA_BranchAngle, true, 2},
        {NqCLID_FRACTALTREE, NqCLID_FRACTALTREEGADGET, "Branches", NqFRATREA_BranchCount, false, 5},
        {NqCLID_EXTRUDE, NqCLID_EXTRUDEGADGET, "Radius [mm]", NqEXTRA_BevelRadius, true, 0},
        {NqCLID_EXTRUDE, NqCLID_EXTRUDEGADGET, "Depth", NqEXTRA_BevelDepth, true, 4},
        {NqCLID_EXTRUDE, NqCLID_EXTRUDEGADGET, "Bevelling", NqEXTRA_BevelType, false, 3},
        {NqCLID_EXTRUDE, NqCLID_EXTRUDEGADGET, "Bevel Out", NqEXTRA_BevelDir, false, 1},
        {NqCLID_EXTRUDE, NqCLID_EXTRUDEGADGET, "Bevel backlid outwards", NqEXTRA_BevelBacklidOut, false, 1},
        {NqCLID_EXTRUDE, NqCLID_EXTRUDEGADGET, "Independent", NqEXTRA_Independent, false, 1},
        {NqCLID_EXTRUDE, NqCLID_EXTRUDEGADGET, "Construct", NqEXTRA_Construct, false, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        // Two objects are selected because an edit has to reach the whole selection. A gadget that
        // wrote to just the first object would pass for a and fail for b.
        NqOBJ *a = add_selected(k.object);
        NqOBJ *b = add_selected(k.object);
        ASSERT_NE(show(k.gadget), nullptr);
        NqOBJ *w = widget(k.label);
        ASSERT_NE(w, nullptr);
        if (k.is_float) {
            // The radius is limited to 0.25; the others take the value as given.
            double v = k.attribute == NqEXTRA_BevelRadius ? 0.125 : k.value;
            ASSERT_TRUE(NqHostGadPress(w));
            // The bracket has to be open after the press alone, before a value arrives, so that
            // the first write of the drag already falls inside it.
            EXPECT_EQ(bracket_messages(), OPEN);
            ASSERT_TRUE(NqHostGadDragFloat(w, v, FALSE));
            ASSERT_TRUE(NqHostGadRelease(w));
            // The log is not cleared between press and release, so this compares the whole drag:
            // the opening messages once, then the closing ones once. A bracket opened again by the
            // drag step would show up here as extra entries.
            EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
            EXPECT_DOUBLE_EQ(getf(a, k.attribute), v);
            EXPECT_DOUBLE_EQ(getf(b, k.attribute), v);
        } else {
            // An int field has no drag phase. One call delivers the final value, and the objects
            // must hold it right afterwards without a bracket message in the log.
            ASSERT_TRUE(NqHostGadChooseInt(w, k.value));
            EXPECT_TRUE(bracket_messages().empty());
            EXPECT_EQ(geti(a, k.attribute), k.value);
            EXPECT_EQ(geti(b, k.attribute), k.value);
        }
    }
}

// Drags the Random field through a complete press, drag and release, then checks the three places
// where a write would leave a trace: the bracket messages, the undo count and the tree's age.
TEST_F(ObjectGadgetTest, RandomFieldWritesNothing)
{
    NqOBJ *tree = add_selected(NqCLID_FRACTALTREE);
    NqFLOAT age = 2;
    NqSetAttrs(tree, NqFRATREA_Age, &age, NqTAG_END);
    ASSERT_NE(show(NqCLID_FRACTALTREEGADGET), nullptr);
    // Counted after the age has been set, so that whatever the preparation adds to the undo list
    // is not blamed on the drag.
    NqINT steps = undo_steps();
    NqOBJ *w = widget("Random");
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.7, FALSE));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_TRUE(bracket_messages().empty());
    EXPECT_EQ(undo_steps(), steps);
    // The age was set to 2 and the drag carried 0.7, so a field wired to the wrong attribute would
    // be noticed here.
    EXPECT_DOUBLE_EQ(getf(tree, NqFRATREA_Age), 2.0);
}

TEST_F(ObjectGadgetTest, BevelCycleOffersItsFourTypesAndRadiusIsLimited)
{
    NqOBJ *extrusion = add_selected(NqCLID_EXTRUDE);
    ASSERT_NE(show(NqCLID_EXTRUDEGADGET), nullptr);
    NqOBJ *cycle = widget("Bevelling");
    // Counts down from 3 to 0, so that each choice differs from the one before it. A cycle that
    // ignored a choice would leave the previous number in the object and fail the next comparison.
    for (NqINT i = 3; i >= 0; i--) {
        ASSERT_TRUE(NqHostGadChooseInt(cycle, i));
        EXPECT_EQ(geti(extrusion, NqEXTRA_BevelType), i);
    }

    NqOBJ *radius = widget("Radius [mm]");
    // The radius has its unit fixed, in line with the "[mm]" in its caption, while the depth below
    // has no fixed unit.
    EXPECT_EQ(geti(radius, NqFLGA_UseFixedUnit), 1);
    EXPECT_EQ(geti(radius, NqFLGA_FixedUnit), 1);
    // The drag test depends on this limit: its 0.125 for the radius lies below 0.25 and so arrives
    // unchanged.
    EXPECT_DOUBLE_EQ(getf(radius, NqFLGA_Max), 0.25);
    EXPECT_DOUBLE_EQ(getf(widget("Depth"), NqFLGA_Max), 0.0) << "no maximum";
    EXPECT_EQ(geti(widget("Depth"), NqFLGA_UseFixedUnit), 0);
}

// Checks the direction from object to panel. The values are set before show(), and the
// expectations read the widgets' attributes, not the object's.
TEST_F(ObjectGadgetTest, RefreshShowsTheSelectedObjectsValues)
{
    NqOBJ *e = add_selected(NqCLID_EXTRUDE);
    NqFLOAT depth = 3.5;
    NqSetAttrs(e, NqEXTRA_BevelDepth, &depth, NqEXTRA_BevelType, NqIntToWord(2), NqEXTRA_Construct, NqIntToWord(1),
               NqTAG_END);
    ASSERT_NE(show(NqCLID_EXTRUDEGADGET), nullptr);
    // Each kind of widget keeps its value under a different attribute: Float for a float field,
    // Active for a cycle, Checked for a check box and Number for an int field.
    EXPECT_DOUBLE_EQ(getf(widget("Depth"), NqFLGA_Float), 3.5);
    EXPECT_EQ(geti(widget("Bevelling"), NqMXGA_Active), 2);
    EXPECT_EQ(geti(widget("Construct"), NqGCBA_Checked), 1);
    // Independent was not set above, so its box must stay clear. This catches a refresh that ticks
    // the boxes without looking at the object.
    EXPECT_EQ(geti(widget("Independent"), NqGCBA_Checked), 0);

    NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
    NqOBJ *t = add_selected(NqCLID_FRACTALTREE);
    NqFLOAT angle = 0.5;
    NqSetAttrs(t, NqFRATREA_BranchAngle, &angle, NqFRATREA_BranchCount, NqIntToWord(6), NqTAG_END);
    ASSERT_NE(show(NqCLID_FRACTALTREEGADGET), nullptr);
    EXPECT_DOUBLE_EQ(getf(widget("Branch Angle"), NqFLGA_Float), 0.5);
    EXPECT_EQ(geti(widget("Branches"), NqGIA_Number), 6);
}

// The gadget is asked with an attribute or method tag in the last parameter, and a non-null answer
// means that the panel has to be refreshed. Tag 0 counts as a yes. A tag that the panel does not
// show, such as the tree's Time, must get a null answer, or the panel would refresh for nothing.
TEST_F(ObjectGadgetTest, NeedsUpdateAnswersForTheOwnAttributes)
{
    struct Case {
        NqCLID object, gadget;
        NqINT tag;
        bool expected;
    } cases[] = {
        {NqCLID_FRACTALTREE, NqCLID_FRACTALTREEGADGET, 0, true},
        {NqCLID_FRACTALTREE, NqCLID_FRACTALTREEGADGET, NqFRATREA_BranchCount, true},
        {NqCLID_FRACTALTREE, NqCLID_FRACTALTREEGADGET, NqFRATREA_Age, true},
        {NqCLID_FRACTALTREE, NqCLID_FRACTALTREEGADGET, NqPRIMM_TRANSFORM, true},
        {NqCLID_FRACTALTREE, NqCLID_FRACTALTREEGADGET, NqFRATREA_Time, false},
        {NqCLID_EXTRUDE, NqCLID_EXTRUDEGADGET, NqEXTRA_BevelBacklidOut, true},
        {NqCLID_EXTRUDE, NqCLID_EXTRUDEGADGET, NqEXTRA_Construct, true},
        {NqCLID_EXTRUDE, NqCLID_EXTRUDEGADGET, NqEXTRA_BevelType, true},
        {NqCLID_EXTRUDE, NqCLID_EXTRUDEGADGET, 326504, false},
        {NqCLID_EXTRUDE, NqCLID_EXTRUDEGADGET, NqLEVA_Boolean, true}, // the level gadget's own
    };
    for (const Case &k : cases) {
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        add_selected(k.object);
        NqOBJ *g = show(k.gadget);
        ASSERT_NE(g, nullptr);
        // The answer comes back as a pointer-sized word, so it is reduced to null or not null
        // before it is compared with the expected bool.
        EXPECT_EQ(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(k.tag)) != nullptr, k.expected)
            << k.tag;
    }
}

// Setting a new parent on the gadget has to move its widgets too, because they are children of the
// window and not of the gadget. One widget left out of the move would still name the old window as
// its parent.
TEST_F(ObjectGadgetTest, NewParentReparentsEveryExtrudeWidget)
{
    add_selected(NqCLID_EXTRUDE);
    NqOBJ *g = show(NqCLID_EXTRUDEGADGET);
    ASSERT_NE(g, nullptr);
    std::vector<NqOBJ *> own;
    // The pointers are collected before the move, so the check below follows the same widgets
    // whichever parent they have by then.
    for (const std::string &label : EXTRUDE) own.push_back(widget(label));
    NqOBJ *window = nullptr;
    // Remembers the original parent, which the test needs at the end to put the widgets back.
    NqGetAttrs(own[0], NqWGA_Parent, &window, NqTAG_END);
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_WIDGET, NqTAG_END);
    ASSERT_NE(other, nullptr);
    NqSetAttrs(g, NqWGA_Parent, other, NqTAG_END);
    for (NqOBJ *w : own) {
        NqOBJ *parent = nullptr;
        NqGetAttrs(w, NqWGA_Parent, &parent, NqTAG_END);
        EXPECT_EQ(parent, other);
    }
    // Back to the window, which deletes them with the rest.
    NqSetAttrs(g, NqWGA_Parent, window, NqTAG_END);
    // Deleted after the widgets have gone back to the window. In the other order they would still
    // be its children and would go with it.
    NqObjectDelete(other);
}

} // namespace

namespace {

// Runs on the plain GadgetTest, since FiberTest registers the level gadget in its set-up. The
// first attempt must fail and leave neither a class nor an install behind. Once the level gadget
// class exists the same call succeeds, so the earlier failure must not be remembered.
TEST_F(GadgetTest, FiberGadgetNeedsTheLevelGadgetClass)
{
    ASSERT_TRUE(NqRegisterFiberClass(app));
    EXPECT_FALSE(NqRegisterFiberGadgetClass(app));
    EXPECT_EQ(NqClassFind(NqCLID_FIBERGADGET), nullptr);
    EXPECT_EQ(installs(NqCLID_FIBERGADGET, NqCLID_FIBER), 0);
    ASSERT_TRUE(NqRegisterLevelGadgetClass(app));
    EXPECT_TRUE(NqRegisterFiberGadgetClass(app));
    // A repeated call answers TRUE as well, but the install count below stays at 1.
    EXPECT_TRUE(NqRegisterFiberGadgetClass(app));
    EXPECT_EQ(installs(NqCLID_FIBERGADGET, NqCLID_FIBER), 1);
}

// Fixture with two selected fibers and their panel already shown. The tests reach the displacement
// widget's events in two ways: by sending the gadget its method directly, or by operating the
// widget in the window.
class FiberTest : public GadgetTest {
  protected:
    // The gadget is the one shown by SetUp. A test that shows the panel again has to take the
    // pointer that show() returns, as NeedsUpdateAndRefresh does.
    NqOBJ *a = nullptr, *b = nullptr, *gadget = nullptr;

    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterFiberClass(app));
        // Has to come before the fiber gadget, whose registration fails without the level gadget
        // class.
        ASSERT_TRUE(NqRegisterLevelGadgetClass(app));
        ASSERT_TRUE(NqRegisterFiberGadgetClass(app));
        a = add_selected(NqCLID_FIBER);
        b = add_selected(NqCLID_FIBER);
        gadget = show(NqCLID_FIBERGADGET);
        ASSERT_NE(gadget, nullptr);
    }

    // Sends the gadget what its displacement widget would send. p1 is either a gadget event, for
    // which the tests pass a null p3, or the attribute that changed, in which case p3 points to
    // the new value.
    void *displacement_event(NqINT p1, void *p3)
    {
        return NqSendMsgA3(gadget, NqFIBERGM_SETDISPLACEMENT, NqIntToWord(p1), NULL, p3);
    }

    // The layer messages one event of the displacement widget sends. (The host's write
    // functions bracket each write themselves; those pairs enclose the changes.)
    std::vector<int> messages_of(NqINT p1, void *p3)
    {
        // Notes the length of the log and afterwards copies just the methods added since. The log
        // itself is not cleared, so earlier entries remain for other checks.
        size_t before = layer_log().size();
        displacement_event(p1, p3);
        std::vector<int> out;
        for (size_t i = before; i < layer_log().size(); i++) out.push_back(layer_log()[i].method);
        return out;
    }
};

// Each field is set once through its widget and read back from both fibers, so a write that stops
// after the first object fails on b.
TEST_F(FiberTest, IntFieldsWriteEverySelectedFiber)
{
    struct Case {
        const char *label;
        NqINT attribute, value;
    } cases[] = {{"U curves", NqFIBERA_OrientationU, 1},
                 {"V curves", NqFIBERA_OrientationV, 1},
                 {"Curves", NqFIBERA_CurveCount, 40},
                 {"Points", NqFIBERA_PointCount, 7}};
    for (const Case &k : cases) {
        ASSERT_TRUE(NqHostGadChooseInt(widget(k.label), k.value)) << k.label;
        EXPECT_EQ(geti(a, k.attribute), k.value) << k.label;
        EXPECT_EQ(geti(b, k.attribute), k.value) << k.label;
    }
}

TEST_F(FiberTest, DisplacementDragIsOneBracketAndChannelChoiceWritesClassThenName)
{
    NqFLOATGVAL v = {0.75, FALSE};
    // Press and release send the bracket alone, without lock and release.
    EXPECT_EQ(messages_of(NqOGM_GADGETDOWN, nullptr), (std::vector<int>{NqOLAYM_BEGINATOMARYUNDO}));
    // The messages of this step are deliberately not compared, because the write functions add
    // bracket pairs of their own between the outer begin and end.
    messages_of(NqCHVALGA_Value, &v);
    EXPECT_EQ(messages_of(NqOGM_GADGETUP, nullptr), (std::vector<int>{NqOLAYM_ENDATOMARYUNDO}));
    EXPECT_DOUBLE_EQ(getf(a, NqFIBERA_Displacement), 0.75);
    EXPECT_DOUBLE_EQ(getf(b, NqFIBERA_Displacement), 0.75);

    // Drops the messages of the drag, so that the order examined below comes from the channel
    // choice alone.
    layer_log().clear();
    // The cast is needed because the structure takes a plain char pointer and the literal is
    // const.
    NqCHANNELSELECTION channel = {2345, (char *)"bump"};
    displacement_event(NqCHVALGA_SelectedChannel, &channel);
    // Collects the changed tags and merges neighbouring repeats. Two fibers that report class,
    // class, name, name give the two entries expected below. Class, name, class, name would stay
    // at four entries and fail, so the class has to be written to both fibers before the name is
    // written to either.
    std::vector<NqINT> changed;
    for (const LayerEvent &e : layer_log())
        if (e.method == NqMM_CHANGED &&
            (e.tag == NqFIBERA_DisplacementClid || e.tag == NqFIBERA_DisplacementChannelName))
            if (changed.empty() || changed.back() != e.tag) changed.push_back(e.tag);
    EXPECT_EQ(changed, (std::vector<NqINT>{NqFIBERA_DisplacementClid, NqFIBERA_DisplacementChannelName}));
    EXPECT_EQ(geti(a, NqFIBERA_DisplacementClid), 2345);
    // The class was read from a and the name is read from b, so between them the two checks touch
    // both fibers.
    char *name = nullptr;
    NqGetAttrs(b, NqFIBERA_DisplacementChannelName, &name, NqTAG_END);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "bump");
    // The loss of focus without a press closes nothing.
    EXPECT_TRUE(messages_of(NqOGM_INACTIVE, nullptr).empty());
}

// Through the displacement widget itself: the window hands it its channel list; a drag of its
// value is one undo step, and a chosen channel writes the class, then the name.
TEST_F(FiberTest, DisplacementWidgetReportsItsValueAndItsChosenChannel)
{
    NqOBJ *channels = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END); // any object stands for the list
    // The channel list is handed over when the properties window is created, so the window from
    // SetUp has to give way to a new one. The new one is stored in win again, where close_window()
    // finds it at the end.
    close_window();
    win = (NqOBJ *)NqObjectCreate(NqCLID_PROPERTIESWINDOW, NqPRPWINA_Layer, layer, NqPRPWINA_Channels, channels,
                                  NqTAG_END);
    ASSERT_NE(win, nullptr);
    NqSendMsgA3(win, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL);
    NqOBJ *window = nullptr;
    NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
    ASSERT_NE(window, nullptr);
    NqOBJ *w = nullptr;
    // Searches the widget tree depth first with a list of objects still to visit, because the
    // displacement widget may sit several groups below the window. The search ends as soon as a
    // round has found the widget, or when nothing is left to visit.
    std::vector<NqOBJ *> todo = {window};
    while (!todo.empty() && !w) {
        NqOBJ *o = todo.back();
        todo.pop_back();
        // The child list is in the widget class's part of the object, so the instance address for
        // that class has to be worked out first.
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), o);
        // The last node of the list is an end marker without a successor. Testing n->next stops in
        // front of it, so the marker is never treated as an object.
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            if (NqCL_ID((NqOBJ *)n) == NqCLID_CHANNELVALUEGADGET) w = (NqOBJ *)n;
            todo.push_back((NqOBJ *)n);
        }
    }
    ASSERT_NE(w, nullptr);
    NqOBJ *given = nullptr;
    NqGetAttrs(w, NqCHVALGA_Channels, &given, NqTAG_END);
    // Compares the pointers: the widget must hold the very list that was given to the window.
    EXPECT_EQ(given, channels);

    NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.75, FALSE));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_DOUBLE_EQ(getf(a, NqFIBERA_Displacement), 0.75);
    EXPECT_DOUBLE_EQ(getf(b, NqFIBERA_Displacement), 0.75);
    // The drag wrote to two fibers, yet the count may grow by one only, so a single undo takes
    // back the change on both.
    EXPECT_EQ(undo_steps(), steps + 1);

    ASSERT_TRUE(NqHostGadChooseChannel(w, 2345, "bump"));
    EXPECT_EQ(geti(a, NqFIBERA_DisplacementClid), 2345);
    char *name = nullptr;
    NqGetAttrs(b, NqFIBERA_DisplacementChannelName, &name, NqTAG_END);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "bump");
    // The window goes before the list, because the displacement widget in it still refers to
    // channels.
    close_window();
    NqObjectDelete(channels);
}

TEST_F(FiberTest, NeedsUpdateAndRefresh)
{
    // The panel must answer yes for each of these tags, 0 included. The tag is added to the
    // message, since the loop would otherwise not tell which one failed.
    for (NqINT tag : {0, 682504, 682505, 682506, 682507, 682500, 682501, 682502, 682503, 140081})
        EXPECT_NE(NqSendMsgA3(gadget, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag)), nullptr) << tag;
    EXPECT_EQ(NqSendMsgA3(gadget, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(682508)), nullptr);

    // Both fibers get the same values, so the panel has one common value to show for each field
    // and no conflict.
    NqSetAttrs(a, NqFIBERA_PointCount, NqIntToWord(9), NqFIBERA_OrientationV, NqIntToWord(1), NqTAG_END);
    NqSetAttrs(b, NqFIBERA_PointCount, NqIntToWord(9), NqFIBERA_OrientationV, NqIntToWord(1), NqTAG_END);
    // Shown again so that the panel picks up the values just set; the set-up filled it before they
    // were changed.
    gadget = show(NqCLID_FIBERGADGET);
    ASSERT_NE(gadget, nullptr);
    EXPECT_EQ(geti(widget("Points"), NqGIA_Number), 9);
    EXPECT_EQ(geti(widget("V curves"), NqGCBA_Checked), 1);
    EXPECT_EQ(NqSendMsgA3(gadget, NqWGM_REALIZE, NULL, NULL, NULL), NqIntToWord(TRUE));
}

} // namespace
