// The constructor gadget family (path level, move, bend, rotation, group, lattice) driven
// through the properties window: panels, install lists, one undo step per drag, int writes,
// refresh with conflicts, and NEEDSUPDATE.
#include <cmath>

#include "nqwin/nqwinstandin.h"
#include "primgad/p3cobend.h"
#include "primgad/p3cogroup.h"
#include "primgad/p3lattic.h"
#include "primgad/p3moveconstructor.h"
#include "primgad/p3pathle.h"
#include "primgad/p3rotconstructor.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

// Fixture for the whole family: it registers the six gadget classes on top of what the base
// fixture prepares, so each test can show a panel or create a gadget directly.
class FamilyTest : public GadgetTest {
  protected:
    void SetUp() override
    {
        // The base setup has to run first, because the registrations below use the app. A failed
        // ASSERT in SetUp also keeps the test body from running.
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterPathLevelGadgetClass(app));
        ASSERT_TRUE(NqRegisterMoveConstructorGadgetClass(app));
        ASSERT_TRUE(NqRegisterBendConstructorGadgetClass(app));
        ASSERT_TRUE(NqRegisterRotConstructorGadgetClass(app));
        ASSERT_TRUE(NqRegisterGroupConstructorGadgetClass(app));
        ASSERT_TRUE(NqRegisterLatticePropGadgetClass(app));
    }

    // Reads the layer's current selection list, the form in which the refresh message takes its
    // objects. The pointer starts as null, so a read that writes nothing yields null.
    NqOBJ *select_list() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }
};

// Labels are compared as whole ordered lists, so the order here is part of the expectation. These
// four come first in the move, rotation, group and bend panels.
const std::vector<std::string> CONSTRUCTOR = {"Boolean", "Simulation", "Construction Enabled", "Target"};
const std::vector<std::string> ANIMATED = {"Boolean", "Simulation", "Construction Enabled", "Target", "Animated"};

// The first list is taken by value, so appending to it leaves the shared constants as they are.
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(FamilyTest, InstallListsBindEachGadgetOnceAndTheLatticeNever)
{
    // The expected number is the count of installs for that exact pair of gadget and object class.
    // The lattice row expects 0, because registering its gadget binds it to nothing.
    struct Case {
        NqCLID gadget, object;
        int expected;
    } cases[] = {
        {NqCLID_MOVECONSTRUCTORGADGET, NqCLID_MOVECONSTRUCTOR, 1},
        {NqCLID_BENDCONSTRUCTORGADGET, NqCLID_BENDCONSTRUCTOR, 1},
        {NqCLID_ROTCONSTRUCTORGADGET, NqCLID_ROTCONSTRUCTOR, 1},
        {NqCLID_GROUPCONSTRUCTORGADGET, NqCLID_COGROUP, 1},
        {NqCLID_PATHLEVELGADGET, NqCLID_PATHLEVEL, 1},
        {NqCLID_LATTICEPROPGAD, NqCLID_LATTICE, 0},
        {NqCLID_CONSTRUCTORPROPERTYGADGET, NqCLID_CONSTRUCTOR, 1},
        {NqCLID_LEVELGADGET, NqCLID_LEVEL, 1},
    };
    // Registering everything again sends no second install.
    EXPECT_TRUE(NqRegisterMoveConstructorGadgetClass(app));
    // The lattice class is registered a second time too, so its count of 0 has to survive a
    // repeated registration as well.
    EXPECT_TRUE(NqRegisterLatticePropGadgetClass(app));
    EXPECT_TRUE(NqRegisterLevelGadgetClass(app));
    for (const Case &k : cases) EXPECT_EQ(installs(k.gadget, k.object), k.expected) << k.gadget;
    // The table above checks the lattice gadget against one object class only. This walk over all
    // bindings also rules out a binding to some other object class.
    int lattice_bindings = 0;
    NqPRPGADBINDING b;
    for (int i = 0; i < NqPrpGadBindingCount(); i++)
        if (NqPrpGadBinding(i, &b) && b.gadget_class == NqCLID_LATTICEPROPGAD) lattice_bindings++;
    EXPECT_EQ(lattice_bindings, 0);
}

TEST_F(FamilyTest, PanelsListTheirWidgetsInPackingOrder)
{
    struct Case {
        NqCLID object, gadget;
        std::vector<std::string> labels;
    } cases[] = {
        {NqCLID_MOVECONSTRUCTOR, NqCLID_MOVECONSTRUCTORGADGET, plus(CONSTRUCTOR, {"Delta"})},
        {NqCLID_ROTCONSTRUCTOR, NqCLID_ROTCONSTRUCTORGADGET, plus(CONSTRUCTOR, {"Angle"})},
        {NqCLID_COGROUP, NqCLID_GROUPCONSTRUCTORGADGET, plus(CONSTRUCTOR, {"Weight"})},
        {NqCLID_BENDCONSTRUCTOR, NqCLID_BENDCONSTRUCTORGADGET,
         plus(CONSTRUCTOR, {"Axis Start", "Arc Start", "Axis End", "Arc End", "Angle"})},
    };
    for (const Case &k : cases) {
        // Empties the selection left by the previous case, so the panel is built for one object of
        // the class under test.
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        add_selected(k.object);
        ASSERT_NE(show(k.gadget), nullptr) << k.gadget;
        EXPECT_EQ(labels(), k.labels) << k.gadget;
    }
}

TEST_F(FamilyTest, LatticeGadgetAppearsOnlyOnceInstalledAndShowsTheAnimator)
{
    add_selected(NqCLID_LATTICE);
    // The class is registered at this point but not bound to the lattice, so selecting a lattice
    // must not bring the panel up.
    EXPECT_EQ(show(NqCLID_LATTICEPROPGAD), nullptr);
    // Binds by hand what registration leaves out; the arguments are the gadget class, the object
    // class and the kind of panel.
    NqSendClassMsgA3(NqCLID_PROPERTIESGADGETS, NqPRPGADM_INSTALLPRPGADCLASS, NqIntToWord(NqCLID_LATTICEPROPGAD),
                     NqIntToWord(NqCLID_LATTICE), NqIntToWord(NqPRPGADT_SPECIFIC));
    ASSERT_NE(show(NqCLID_LATTICEPROPGAD), nullptr);
    // The list may begin with labels of other panels, so only its tail is compared: five labels
    // from ANIMATED plus three point counts make 8. The size check that follows keeps end() - 8
    // inside the vector.
    std::vector<std::string> l = labels();
    // The level gadget of the lattice's own class may be shown too; the lattice panel ends the list.
    ASSERT_GE(l.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(l.end() - 8, l.end()),
              plus(ANIMATED, {"Point count in U", "Point count in V", "Point count in W"}));
}

TEST_F(FamilyTest, IntWritesGoToEverySelectedObjectWithoutBracket)
{
    struct Case {
        NqCLID object, gadget;
        const char *label;
        NqINT value, attribute;
    } cases[] = {
        {NqCLID_LATTICE, NqCLID_LATTICEPROPGAD, "Point count in V", 7, NqLATTA_CountV},
        {NqCLID_LATTICE, NqCLID_LATTICEPROPGAD, "Point count in W", 3, NqLATTA_CountW},
    };
    // The install has to come before show(), since the lattice panel is not available from
    // registration alone.
    NqSendClassMsgA3(NqCLID_PROPERTIESGADGETS, NqPRPGADM_INSTALLPRPGADCLASS, NqIntToWord(NqCLID_LATTICEPROPGAD),
                     NqIntToWord(NqCLID_LATTICE), NqIntToWord(NqPRPGADT_SPECIFIC));
    NqOBJ *a = add_selected(NqCLID_LATTICE);
    NqOBJ *b = add_selected(NqCLID_LATTICE);
    for (const Case &k : cases) {
        ASSERT_NE(show(k.gadget), nullptr);
        // Read after the panel is up and before the write, so creating and selecting the two
        // lattices does not count towards the difference.
        NqINT steps = undo_steps();
        // One choice in the widget must reach both selected lattices. With 7 in the V row, a and b
        // both read 7 afterwards, yet the undo count rises by 1 and not by 2.
        ASSERT_TRUE(NqHostGadChooseInt(widget(k.label), k.value));
        EXPECT_EQ(geti(a, k.attribute), k.value) << k.label;
        EXPECT_EQ(geti(b, k.attribute), k.value) << k.label;
        EXPECT_TRUE(bracket_messages().empty()) << k.label;
        EXPECT_EQ(undo_steps(), steps + 1) << "one int write, one step";
    }
}

TEST_F(FamilyTest, PathLevelCycleWritesTheTypeItsPositionNames)
{
    // This gadget lives in a window of its own, created inline as its parent, so the test has no
    // pointer to that window yet and must fetch it later to delete it.
    NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PATHLEVELGADGET, NqWGA_Parent, NqObjectCreate(NqCLID_WINDOW, NqTAG_END),
                                       NqWGA_Model, layer, NqTAG_END);
    ASSERT_NE(p, nullptr);
    NqOBJ *level = add_selected(NqCLID_PATHLEVEL);
    // The message goes straight to the gadget with the event first and the chosen position last.
    // Position 4 must arrive in the level as type 4, with no translation between the two.
    NqSendMsgA3(p, NqPALGM_SETTYPE, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(4)); // "No rotation"
    EXPECT_EQ(geti(level, NqPALA_Type), 4);
    EXPECT_TRUE(NqSendMsgA3(p, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqPALA_ConstantSpeed)));
    NqOBJ *window = nullptr;
    // Fetched while the gadget still exists, because the parent can no longer be asked for after
    // the delete below.
    NqGetAttrs(p, NqWGA_Parent, &window, NqTAG_END);
    std::vector<NqOBJ *> out;
    collect(window, out);
    // The exact count guards the fixed index used next: the cycle is the sixth of seven widgets.
    // Adding a widget to the panel changes both numbers.
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(text_of(out[5]), "Path rotation type");
    char **items = nullptr;
    NqGetAttrs(out[5], NqMXILTGA_Labels, &items, NqTAG_END);
    // The label array ends with a null pointer, so entry 4 being the last name and entry 5 being
    // null means exactly five choices, 0 to 4.
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(items[4], "No rotation");
    EXPECT_EQ(items[5], nullptr);
    NqObjectDelete(p);
    if (window) NqObjectDelete(window);
}

// One value widget of the family and the attribute it writes.
struct Drag {
    // The object class to select and the gadget class whose panel edits it.
    NqCLID object, gadget;
    const char *label;
    NqINT attribute;
    // Chooses between the vector and the float form of both the drag and the read-back.
    bool vector;
};

// Several tests pick rows by index: 0 for the angle, 1 for the weight, 2 for the delta. Two of
// them also send a message belonging to that row's gadget, so new rows go at the end.
const Drag DRAGS[] = {
    {NqCLID_ROTCONSTRUCTOR, NqCLID_ROTCONSTRUCTORGADGET, "Angle", NqROTCONSTRUCTORA_Angle, false},
    {NqCLID_COGROUP, NqCLID_GROUPCONSTRUCTORGADGET, "Weight", NqCOGROUPA_Weight, false},
    {NqCLID_MOVECONSTRUCTOR, NqCLID_MOVECONSTRUCTORGADGET, "Delta", NqMOVECONSTRUCTORA_Delta, true},
    {NqCLID_BENDCONSTRUCTOR, NqCLID_BENDCONSTRUCTORGADGET, "Arc Start", NqCOBENDA_ArcOrigin, true},
    {NqCLID_BENDCONSTRUCTOR, NqCLID_BENDCONSTRUCTORGADGET, "Axis End", NqCOBENDA_AxisEnd, true},
    {NqCLID_BENDCONSTRUCTOR, NqCLID_BENDCONSTRUCTORGADGET, "Angle", NqCOBENDA_Angle, false},
};

class DragTest : public FamilyTest {
  protected:
    // Two selected objects of the same class and the widget that edits both; open() fills them
    // anew for each row.
    NqOBJ *a = nullptr, *b = nullptr, *w = nullptr;

    void open(const Drag &d)
    {
        a = add_selected(d.object);
        b = add_selected(d.object);
        ASSERT_NE(show(d.gadget), nullptr);
        w = widget(d.label);
        ASSERT_NE(w, nullptr);
    }

    // Sends one absolute move; FALSE marks it as not relative. A vector gets a different number in
    // each component, so v = 4 gives {4, 8, 12} and a mixed-up component shows.
    static void drag(NqOBJ *widget, const Drag &d, double v)
    {
        if (d.vector) {
            NqVECTOR vec = {v, 2 * v, 3 * v};
            ASSERT_TRUE(NqHostGadDragVector(widget, &vec, FALSE));
        } else {
            ASSERT_TRUE(NqHostGadDragFloat(widget, v, FALSE));
        }
    }

    // For a vector only the r component is compared, which drag() sets to v itself. Tests that
    // care about another component read it on their own.
    static double value(NqOBJ *o, const Drag &d) { return d.vector ? getv(o, d.attribute).r : getf(o, d.attribute); }
};

TEST_F(DragTest, OneDragIsOneBracketAndOneUndoStep)
{
    for (const Drag &d : DRAGS) {
        SCOPED_TRACE(d.label);
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        open(d);
        // Taken after open(), so that creating and selecting the objects is not counted as part of
        // the drag.
        NqINT steps = undo_steps();
        // Read from a alone but compared with both objects at the end, which works because both
        // are newly created from the same class.
        double before = value(a, d);
        ASSERT_TRUE(NqHostGadPress(w));
        // The press alone must open the bracket, before any value has moved.
        EXPECT_EQ(bracket_messages(), OPEN);
        EXPECT_EQ(geti(layer, NqOLAYA_LockDepth), 0) << "the lock is held after the press";
        drag(w, d, 1.5);
        drag(w, d, 2.5);
        // The moves are absolute, so the last one decides: the result is 4.0 and not the sum 8.0.
        drag(w, d, 4.0);
        EXPECT_EQ(geti(layer, NqOLAYA_LockDepth), 0);
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
        EXPECT_DOUBLE_EQ(value(a, d), 4.0);
        EXPECT_DOUBLE_EQ(value(b, d), 4.0);
        if (d.vector) {
            // The third component of the last move, 3 * 4.0 = 12.0, read from the second object.
            EXPECT_DOUBLE_EQ(getv(b, d.attribute).t, 12.0);
        }
        // Three moves over two objects are six value changes, yet the count may rise by one only.
        EXPECT_EQ(undo_steps(), steps + 1);
        EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
        ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
        EXPECT_DOUBLE_EQ(value(a, d), before) << "the drag was more than one step";
        EXPECT_DOUBLE_EQ(value(b, d), before);
    }
}

TEST_F(DragTest, ReleaseWithoutPressWritesOnceWithoutBracket)
{
    const Drag &d = DRAGS[0];
    open(d);
    // TRUE marks the value as relative. Starting from 0, one write gives 2.0, while a second write
    // would give 4.0.
    NqFLOATGVAL v = {2.0, TRUE};
    NqOBJ *g = gadget_of(d.gadget);
    // Sent directly to the gadget, so it sees a release event with no press before it.
    NqSendMsgA3(g, NqROTCONSTRUCTORGADM_SETANGLE, NqIntToWord(NqOGM_GADGETUP), w, &v);
    EXPECT_DOUBLE_EQ(getf(a, d.attribute), 2.0) << "relative +2 written once";
    EXPECT_DOUBLE_EQ(getf(b, d.attribute), 2.0);
    EXPECT_TRUE(bracket_messages().empty());
}

TEST_F(DragTest, RelativeDragWritesEachMoveAndNeitherPressNorRelease)
{
    // Press, three drags and the release, each carrying +1 relative: only the moves write.
    const Drag &d = DRAGS[1];
    open(d);
    NqOBJ *g = gadget_of(d.gadget);
    NqFLOATGVAL v = {1.0, TRUE};
    // Five events carry +1 each, but the expected result is 3.0, one for each drag event. If the
    // press and the release wrote as well, the result would be 5.0.
    for (int event : {NqOGM_GADGETDOWN, NqVALGAD_DRAG, NqVALGAD_DRAG, NqVALGAD_DRAG, NqOGM_GADGETUP})
        NqSendMsgA3(g, NqCOGROUPGM_WEIGHT, NqIntToWord(event), w, &v);
    EXPECT_DOUBLE_EQ(getf(a, d.attribute), 3.0);
    EXPECT_DOUBLE_EQ(getf(b, d.attribute), 3.0);
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
}

TEST_F(DragTest, LeavingTheFieldClosesTheBracket)
{
    const Drag &d = DRAGS[2];
    open(d);
    NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadPress(w));
    drag(w, d, 3.0);
    // Leaving stands in for the release here: it must close the bracket and bring the undo depth
    // back to 0 by itself.
    ASSERT_TRUE(NqHostGadLeave(w));
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
    EXPECT_EQ(undo_steps(), steps + 1);
    // A later release closes nothing more.
    layer_log().clear();
    // The log was emptied just before, so whatever bracket message appears now comes from this
    // late release.
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_TRUE(bracket_messages().empty());
}

TEST_F(DragTest, RefreshShowsCommonValueOrConflict)
{
    const Drag &d = DRAGS[0];
    open(d);
    // Both values are exact in binary, so the comparison does not depend on rounding. They are
    // passed by address, as the attribute call expects for floats.
    NqFLOAT v1 = 0.5, v2 = 0.25;
    NqSetAttrs(a, d.attribute, &v1, NqTAG_END);
    NqSetAttrs(b, d.attribute, &v1, NqTAG_END);
    NqOBJ *g = gadget_of(d.gadget);
    // The refresh is requested by hand with the current selection, so the widget's state is
    // checked right after a known update.
    NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
    EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 0.5);
    EXPECT_FALSE(conflict(w));
    // Only b changes, leaving a at 0.5 and b at 0.25, so there is no common value left to show.
    NqSetAttrs(b, d.attribute, &v2, NqTAG_END);
    NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
    EXPECT_TRUE(conflict(w));
    NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL); // nothing selected to show: safe
}

TEST_F(FamilyTest, NeedsUpdateTablePerGadget)
{
    struct Case {
        NqCLID gadget;
        // Every tag listed must be answered with TRUE. The 0 in the first two rows is sent like
        // the others and must count as a reason to refresh too.
        std::vector<NqINT> shown;
    } cases[] = {
        {NqCLID_PATHLEVELGADGET, {0, NqPALA_Type, NqPALA_ConstantSpeed, NqCONSTRUCTORA_Animator}},
        {NqCLID_MOVECONSTRUCTORGADGET, {0, NqMOVECONSTRUCTORA_Delta, NqPRIMM_TRANSFORM, NqLEVA_Boolean}},
        {NqCLID_BENDCONSTRUCTORGADGET,
         {NqCOBENDA_AxisOrigin, NqCOBENDA_AxisEnd, NqCOBENDA_ArcOrigin, NqCOBENDA_ArcEnd, NqCOBENDA_Angle,
          NqPRIMM_TRANSFORM}},
        {NqCLID_ROTCONSTRUCTORGADGET, {NqROTCONSTRUCTORA_Angle, NqPRIMM_TRANSFORM}},
        {NqCLID_GROUPCONSTRUCTORGADGET, {NqCOGROUPA_Weight, NqCONSTRUCTORA_Enabled}},
        {NqCLID_LATTICEPROPGAD, {NqLATTA_CountU, NqLATTA_CountV, NqLATTA_CountW}},
    };
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    for (const Case &k : cases) {
        NqOBJ *g = (NqOBJ *)NqObjectCreate(k.gadget, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
        ASSERT_NE(g, nullptr) << k.gadget;
        for (NqINT tag : k.shown)
            EXPECT_TRUE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) << tag;
        // The counter-check: a tag outside each gadget's table must be answered with FALSE, so a
        // gadget that says yes to everything fails.
        EXPECT_FALSE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqLEVA_OrdNum))) << k.gadget;
        // The window is shared by all cases, so each gadget goes before the next is made, and the
        // window itself goes last.
        NqObjectDelete(g);
    }
    NqObjectDelete(window);
}

TEST_F(FamilyTest, GroupWeightHasNoToolTipAndTakesNoUnitConverter)
{
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    // Created outside the loop and deleted after it, so it outlives every gadget that is handed
    // it. The test compares only its pointer.
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END); // any object stands for one
    struct Case {
        NqCLID gadget;
        const char *label;
        // The float and the vector field each have their own converter attribute, so the tag to
        // read depends on the row.
        NqINT converter_tag;
        bool takes;
    } cases[] = {
        {NqCLID_GROUPCONSTRUCTORGADGET, "Weight", NqFLGA_UnitConverter, false},
        {NqCLID_ROTCONSTRUCTORGADGET, "Angle", NqFLGA_UnitConverter, true},
        {NqCLID_MOVECONSTRUCTORGADGET, "Delta", NqVCGA_UnitConverter, true},
    };
    for (const Case &k : cases) {
        // The converter is passed at creation, and the gadget is expected to hand it on to its
        // field, except for the weight.
        NqOBJ *g = (NqOBJ *)NqObjectCreate(k.gadget, NqWGA_Parent, window, NqWGA_Model, layer, NqPRPGADA_UnitConverter,
                                           converter, NqTAG_END);
        ASSERT_NE(g, nullptr);
        std::vector<NqOBJ *> out;
        collect(window, out);
        NqOBJ *field = nullptr;
        for (NqOBJ *o : out)
            if (text_of(o) == k.label) field = o;
        ASSERT_NE(field, nullptr) << k.label;
        if (k.gadget == NqCLID_GROUPCONSTRUCTORGADGET) {
            EXPECT_EQ(text_of(field, NqGA_ToolTip), "");
        }
        NqOBJ *got = nullptr;
        NqGetAttrs(field, k.converter_tag, &got, NqTAG_END);
        EXPECT_EQ(got, k.takes ? converter : nullptr) << k.label;
        // Only the gadget is deleted here. The field belongs to the window and can still be read,
        // which is how the test sees whether the converter was taken back.
        NqObjectDelete(g);
        // Cleared before the second read, so the converter pointer from the first read cannot be
        // mistaken for a new answer.
        got = nullptr;
        NqGetAttrs(field, k.converter_tag, &got, NqTAG_END);
        EXPECT_EQ(got, nullptr) << "the deleted gadget left its converter on " << k.label;
        // A fresh window per case drops the widgets the deleted gadget left behind, so collect()
        // finds only those of the next gadget.
        NqObjectDelete(window);
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    }
    NqObjectDelete(window);
    NqObjectDelete(converter);
}

} // namespace

namespace {

TEST_F(DragTest, PressWithoutReleaseIsClosedByTheNextPress)
{
    // A press whose release was lost must not leave the bracket open: the next press closes it.
    const Drag &d = DRAGS[0];
    open(d);
    NqOBJ *g = gadget_of(d.gadget);
    NqFLOATGVAL v = {1.0, FALSE};
    NqSendMsgA3(g, NqROTCONSTRUCTORGADM_SETANGLE, NqIntToWord(NqOGM_GADGETDOWN), w, &v);
    NqSendMsgA3(g, NqROTCONSTRUCTORGADM_SETANGLE, NqIntToWord(NqOGM_GADGETDOWN), w, &v);
    // Two presses without a release leave a depth of 1 and not 2, since the second press closes
    // the first bracket before opening its own.
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 1);
    NqSendMsgA3(g, NqROTCONSTRUCTORGADM_SETANGLE, NqIntToWord(NqOGM_GADGETUP), w, &v);
    // The first pair is closed by the second press, the second pair by the release.
    EXPECT_EQ(bracket_messages(), concat(concat(OPEN, CLOSE), concat(OPEN, CLOSE)));
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
}

// Runs without the fixture, because it needs an app in which the float field class is absent. It
// registers just the window, packer, checkbox and cycle classes and the rotation gadget.
TEST(FamilyCreation, MissingWidgetClassFailsCreationAndLeavesNothingMapped)
{
    NqTestHome home;
    NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "primgadtest", NqTAG_END);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(NqRegisterWinClasses(app));
    ASSERT_TRUE(NqRegisterPackerClass(app));
    ASSERT_TRUE(NqRegisterCheckboxClass(app));
    ASSERT_TRUE(NqRegisterCycleClass(app));
    ASSERT_TRUE(NqRegisterRotConstructorGadgetClass(app));
    // With the float class already present the creation below would not fail for the intended
    // reason. The app is deleted before the skip, since GTEST_SKIP returns from the test at once.
    if (NqClassFind(NqCLID_FLOATGADGET)) {
        NqAppDelete(app);
        GTEST_SKIP() << "the host registers the float field with the property-gadget root";
    }
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    int before = -1, after = -1;
    // The instance count before and after the failed creation shows whether the partly built
    // gadget was released.
    NqGetClassAttrs(NqCLID_ROTCONSTRUCTORGADGET, NqRCA_Instances, &before, NqTAG_END);
    EXPECT_EQ(NqObjectCreate(NqCLID_ROTCONSTRUCTORGADGET, NqWGA_Parent, window, NqTAG_END), nullptr);
    NqGetClassAttrs(NqCLID_ROTCONSTRUCTORGADGET, NqRCA_Instances, &after, NqTAG_END);
    EXPECT_EQ(after, before) << "the half-made gadget was kept";
    // The constructor's widgets stay in the window but report to nobody.
    std::vector<NqOBJ *> out;
    ptest::GadgetTest::collect(window, out);
    EXPECT_EQ(out.size(), 4u);
    // Operating each leftover widget would reach the discarded gadget if one of them were still
    // mapped to it, so getting through this loop is itself the check.
    for (NqOBJ *o : out) NqHostGadChooseInt(o, 1);
    NqObjectDelete(window);
    NqAppDelete(app);
}

} // namespace

namespace {

// Three objects at 1, 2 and 3: a press and release write nothing that changes them, a
// relative drag of +0.5 moves each from its own value, and a refresh in the middle of the drag
// (the properties window refreshes after every write) neither resets the drag nor applies its
// step again. Inside the properties window and in a gadget made outside it alike.
TEST_F(DragTest, MixedSelectionKeepsEachValueUnlessMoved)
{
    // One float row and one vector row, so both value paths are covered.
    for (const Drag &d : {DRAGS[0], DRAGS[2]}) {
        for (bool in_window : {true, false}) {
            SCOPED_TRACE(std::string(d.label) + (in_window ? " in the properties window" : " outside it"));
            NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
            std::vector<NqOBJ *> objs;
            for (int i = 1; i <= 3; i++) {
                objs.push_back(add_selected(d.object));
                NqFLOAT f = i;
                NqVECTOR v = {f, f, f};
                // Both arms are cast to void * because the conditional needs one common type; the
                // call takes the address of whichever value fits the attribute.
                NqSetAttrs(objs.back(), d.attribute, d.vector ? (void *)&v : (void *)&f, NqTAG_END);
            }
            // Both stay null in the properties window case, and gadget also serves below as the
            // sign of which case is running.
            NqOBJ *own_window = nullptr, *gadget = nullptr;
            if (in_window) {
                ASSERT_NE(show(d.gadget), nullptr);
                w = widget(d.label);
            } else {
                own_window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
                gadget = (NqOBJ *)NqObjectCreate(d.gadget, NqWGA_Parent, own_window, NqWGA_Model, layer, NqTAG_END);
                ASSERT_NE(gadget, nullptr);
                // widget() belongs to the properties window case; here the field is looked up by
                // label in the test's own window.
                w = find_labelled(own_window, d.label);
            }
            ASSERT_NE(w, nullptr);
            // Reads the objects afresh at each call, so the same helper serves after the click and
            // after the drag.
            auto values = [&] {
                std::vector<double> out;
                for (NqOBJ *o : objs) out.push_back(value(o, d));
                return out;
            };

            // A press and release with no move between them. The three values differ, so writing
            // the field's one value to all would make them equal.
            ASSERT_TRUE(NqHostGadPress(w));
            ASSERT_TRUE(NqHostGadRelease(w));
            EXPECT_EQ(values(), (std::vector<double>{1, 2, 3})) << "a click collapsed the selection";

            ASSERT_TRUE(NqHostGadPress(w));
            if (d.vector) {
                NqVECTOR step = {0.5, 0.5, 0.5};
                ASSERT_TRUE(NqHostGadDragVector(w, &step, TRUE));
            } else {
                ASSERT_TRUE(NqHostGadDragFloat(w, 0.5, TRUE));
            }
            // Outside the properties window nothing else sends this refresh, so the test sends it
            // while the drag is still open, between the move and the release.
            if (gadget) NqSendMsgA3(gadget, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
            ASSERT_TRUE(NqHostGadRelease(w));
            // Each object moves by 0.5 from its own start. If the step were applied twice, the
            // values would be 2, 3 and 4.
            EXPECT_EQ(values(), (std::vector<double>{1.5, 2.5, 3.5}));
            if (d.vector) {
                // value() looks at r only, so the third component is checked here: 3 + 0.5 = 3.5.
                EXPECT_DOUBLE_EQ(getv(objs[2], d.attribute).t, 3.5);
            }
            // The gadget goes before the window that is its parent, in the same order as in the
            // other tests.
            if (gadget) NqObjectDelete(gadget);
            if (own_window) NqObjectDelete(own_window);
        }
    }
}

} // namespace
