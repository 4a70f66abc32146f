// The subdivision-surface wire gadget driven through the headless properties window: its
// binding, each field's write, refresh and undo on surfaces holding different values, the
// events that make no choice, NEEDSUPDATE and creations that fail.
#include <string>

#include "nqobj/nqsubdiv.h"
#include "oops/nqmx.h"
#include "sdsgad/p3sdswir.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

// Drives the wire page on selected surfaces and compares what the surfaces hold, what the widgets
// show and how many undo steps result. SetUp registers the gadget class, then a test fills the
// selection with add_selected. The tests of labels, choices and conflicts open the page with show
// and find widgets by label, taking the tags and values to compare from FIELDS. The others create
// the gadget by hand in a plain window, with or without the layer as its model, and delete both
// themselves.
class SDSWireTest : public GadgetTest {
  protected:
    void SetUp() override
    {
        // The base set-up comes first because the registration below needs app. A fatal failure
        // here keeps the test body from running.
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterSDSWireGadgetClass(app));
    }

    NqOBJ *select_list() const
    {
        // Starts as null so that a layer that gives no list yields null, not an undefined pointer.
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }

    // Sends the update by hand with the layer's current select list as last parameter, for use
    // after a surface was changed directly with NqSetAttrs. The gadget is looked up on each call,
    // so the helper also works on a page opened later in the same test.
    void refresh() { NqSendMsgA3(gadget_of(NqCLID_SDSWIREGADGET), NqPRPGADM_DOUPDATE, NULL, NULL, select_list()); }
};

// One field, the attribute it writes, the widget tag that shows it and a value to choose that
// differs from a fresh surface's.
struct Field {
    const char *label;
    // The chosen value must not be 0, because the tests take 0 as a fresh surface's value and as
    // the value an undo returns to. The cycle shows its value through NqMXGA_Active and the
    // checkbox through NqGCBA_Checked, hence a tag per field.
    NqINT attribute, shown_as, chosen;
};

const Field FIELDS[] = {
    {"Material Rendering", NqSUBDIVA_MaterialRendering, NqMXGA_Active, NqSDSMATREN_FULL},
    {"Force Tessellation", NqSUBDIVA_ForceTessellation, NqGCBA_Checked, 1},
};

TEST_F(SDSWireTest, IsTheSurfacesWireGadgetOnceWithItsTwoFieldsInOrder)
{
    EXPECT_TRUE(NqRegisterSDSWireGadgetClass(app)); // a second call installs nothing twice
    // The class has been registered twice by now, in SetUp and on the line above, and the count
    // must still be 1.
    EXPECT_EQ(installs(NqCLID_SDSWIREGADGET, NqCLID_SUBDIVISION), 1);
    NqPRPGADBINDING b;
    for (int i = 0; i < NqPrpGadBindingCount(); i++)
        if (NqPrpGadBinding(i, &b) && b.gadget_class == NqCLID_SDSWIREGADGET) {
            // Compared only for a binding that matches; the count above is what demands that there
            // is one.
            EXPECT_EQ(b.type, NqPRPGADT_WIRE);
        }
    char *name = nullptr, *library = nullptr;
    NqGetClassAttrs(NqCLID_SDSWIREGADGET, NqRCA_Name, &name, NqRCA_Library, &library, NqTAG_END);
    EXPECT_STREQ(name, "p3sdswir");
    EXPECT_STREQ(library, "nqsdsgad");

    add_selected(NqCLID_SUBDIVISION);
    ASSERT_NE(show(NqCLID_SDSWIREGADGET), nullptr);
    // The vectors are compared element by element, so the order of the fields counts as well as
    // their names.
    EXPECT_EQ(labels(), (std::vector<std::string>{"Material Rendering", "Force Tessellation"}));
    NqOBJ *cycle = widget("Material Rendering");
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(text_of(cycle, NqGA_ToolTip), "How materials are rendered");
    char **choices = nullptr;
    NqGetAttrs(cycle, NqMXILTGA_Labels, &choices, NqTAG_END);
    ASSERT_NE(choices, nullptr);
    EXPECT_STREQ(choices[0], "Single");
    EXPECT_STREQ(choices[1], "Full");
    // The label array ends with a null pointer, which shows that the cycle has exactly two
    // entries.
    EXPECT_EQ(choices[2], nullptr);
}

TEST_F(SDSWireTest, AChoiceWritesEverySurfaceInOneStepAndUndoRefreshesThePage)
{
    for (const Field &f : FIELDS) {
        SCOPED_TRACE(f.label);
        // Drops the previous field's surfaces from the selection, so that this round's choice and
        // undo concern only its own a and b.
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqOBJ *a = add_selected(NqCLID_SUBDIVISION);
        NqOBJ *b = add_selected(NqCLID_SUBDIVISION);
        ASSERT_NE(show(NqCLID_SDSWIREGADGET), nullptr);
        NqOBJ *w = widget(f.label);
        ASSERT_NE(w, nullptr);
        // Counted after the surfaces and the page exist, so the difference below belongs to the
        // choice alone.
        NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadChooseInt(w, f.chosen));
        EXPECT_EQ(geti(a, f.attribute), f.chosen);
        EXPECT_EQ(geti(b, f.attribute), f.chosen);
        EXPECT_TRUE(bracket_messages().empty()) << "a choice opens no drag bracket";
        EXPECT_EQ(undo_steps(), steps + 1) << "one choice, one step";
        EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);

        ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
        EXPECT_EQ(geti(a, f.attribute), 0);
        EXPECT_EQ(geti(b, f.attribute), 0);
        // Looked up again instead of reusing w, so the check does not depend on the undo having
        // kept the same widget.
        NqOBJ *after = widget(f.label);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(geti(after, f.shown_as), 0) << "the open page still shows the undone choice";

        // Changed from outside: the refresh shows the common value, then the conflict.
        NqSetAttrs(a, f.attribute, NqIntToWord(f.chosen), NqTAG_END);
        NqSetAttrs(b, f.attribute, NqIntToWord(f.chosen), NqTAG_END);
        refresh();
        EXPECT_EQ(geti(after, f.shown_as), f.chosen);
        EXPECT_FALSE(conflict(after));
        // Now a holds the chosen value and b holds 0, for instance 1 and 0 for Force Tessellation,
        // so no common value is left to show.
        NqSetAttrs(b, f.attribute, NqIntToWord(0), NqTAG_END);
        refresh();
        EXPECT_TRUE(conflict(after));
        close_window();
    }
}

// On surfaces holding different values, only a choice writes: a press, a leave or closing the
// window while the widget is held keeps each surface's own value and leaves no step open.
TEST_F(SDSWireTest, OnDifferentValuesOnlyAChoiceWritesAndNoStepStaysOpen)
{
    for (const Field &f : FIELDS) {
        SCOPED_TRACE(f.label);
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqOBJ *a = add_selected(NqCLID_SUBDIVISION);
        NqOBJ *b = add_selected(NqCLID_SUBDIVISION);
        // Only b gets the chosen value and a stays at 0. Writing either value to both surfaces
        // would therefore break one of the two checks below.
        NqSetAttrs(b, f.attribute, NqIntToWord(f.chosen), NqTAG_END);
        ASSERT_NE(show(NqCLID_SDSWIREGADGET), nullptr);
        NqOBJ *w = widget(f.label);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(conflict(w));
        NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadLeave(w));
        EXPECT_EQ(geti(a, f.attribute), 0) << "an event without a choice collapsed the selection";
        EXPECT_EQ(geti(b, f.attribute), f.chosen);
        EXPECT_EQ(undo_steps(), steps);

        // This press is still held when the window closes, so the page is torn down in the middle
        // of an interaction.
        ASSERT_TRUE(NqHostGadPress(w));
        close_window();
        EXPECT_EQ(geti(a, f.attribute), 0);
        EXPECT_EQ(geti(b, f.attribute), f.chosen);
        EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0) << "a step stayed open";
    }
}

TEST_F(SDSWireTest, WithoutAModelOrASelectListNothingIsWrittenOrShown)
{
    NqOBJ *a = add_selected(NqCLID_SUBDIVISION);
    NqSetAttrs(a, NqSUBDIVA_ForceTessellation, NqIntToWord(1), NqTAG_END);
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    // Created without NqWGA_Model, so the gadget has no layer through which it could reach the
    // selected surface.
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_SDSWIREGADGET, NqWGA_Parent, window, NqTAG_END);
    ASSERT_NE(g, nullptr);
    struct Case {
        int method;
        NqINT attribute, was;
    } cases[] = {
        {NqSDSWIREPROPGM_MATERIALRENDERING, NqSUBDIVA_MaterialRendering, 0},
        {NqSDSWIREPROPGM_FORCETESSELLATION, NqSUBDIVA_ForceTessellation, 1},
    };
    for (const Case &k : cases) {
        // Sends the opposite of the value held: 1 for Material Rendering, which is 0, and 0 for
        // Force Tessellation, which is 1. A write would show in either case. The method still
        // answers with the gadget itself.
        EXPECT_EQ(NqSendMsgA3(g, k.method, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(k.was ? 0 : 1)), g);
        EXPECT_EQ(geti(a, k.attribute), k.was);
    }
    std::vector<NqOBJ *> shown;
    collect(window, shown);
    ASSERT_EQ(shown.size(), 2u);
    // The widgets come in field order, so index 1 is the checkbox. It is cleared while the surface
    // holds 1, so a refresh that read the surface would tick it again.
    NqSetAttrs(shown[1], NqGCBA_Checked, NqIntToWord(0), NqTAG_END);
    NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL);
    EXPECT_EQ(geti(shown[1], NqGCBA_Checked), 0) << "a refresh without a select list changed a widget";
    NqObjectDelete(g);
    NqObjectDelete(window);
}

TEST_F(SDSWireTest, NeedsUpdateClaimsItsAttributesAndLeavesOthersToTheSuperclass)
{
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_SDSWIREGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
    ASSERT_NE(g, nullptr);
    // Tag 0 is claimed too, next to the page's two attributes. Quality and Phong shading belong to
    // the same surface class, yet the answer for them must be null.
    struct Case {
        NqINT tag;
        bool claimed;
    } cases[] = {{0, true},
                 {NqSUBDIVA_MaterialRendering, true},
                 {NqSUBDIVA_ForceTessellation, true},
                 {NqSUBDIVA_Quality, false},
                 {NqSUBDIVA_PhongShade, false}};
    for (const Case &k : cases)
        EXPECT_EQ(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(k.tag)) != nullptr, k.claimed) << k.tag;
    NqObjectDelete(g);
    NqObjectDelete(window);
}

// Each widget failing in turn: the creation answers NULL and keeps nothing (LeakSanitizer checks
// the rest) and the widgets left in the window tell no one, until both are made.
TEST_F(SDSWireTest, ACreationThatFailsPartWayKeepsNothing)
{
    NqOBJ *a = add_selected(NqCLID_SUBDIVISION);
    bool made = false;
    // With fail at 1 the first widget fails and at 2 the second; at 3 neither of the two is hit
    // and the creation succeeds, which ends the loop. The bound of 10 stops the loop if no
    // creation ever succeeds, and the check after it reports that.
    for (int fail = 1; fail < 10 && !made; fail++) {
        SCOPED_TRACE(fail);
        FailingParts parts({NqCLID_CYCLE, NqCLID_CHECKBOX});
        // The count restarts in each round, before the creation, so that fail_at refers to this
        // gadget's widgets only.
        FailingParts::made() = 0;
        FailingParts::fail_at() = fail;
        NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        int before = -1, after = -1;
        NqGetClassAttrs(NqCLID_SDSWIREGADGET, NqRCA_Instances, &before, NqTAG_END);
        NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_SDSWIREGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
        made = g != nullptr;
        if (!made) {
            NqGetClassAttrs(NqCLID_SDSWIREGADGET, NqRCA_Instances, &after, NqTAG_END);
            EXPECT_EQ(after, before);
            std::vector<NqOBJ *> left;
            collect(window, left);
            // The surface holds 0 for both attributes, so choosing 1 on a leftover widget would
            // change it if the widget still had a receiver.
            for (NqOBJ *w : left) NqHostGadChooseInt(w, 1);
            EXPECT_EQ(geti(a, NqSUBDIVA_MaterialRendering), 0) << "a widget left behind still writes";
            EXPECT_EQ(geti(a, NqSUBDIVA_ForceTessellation), 0);
        }
        // Failing is switched off before the clean-up, and g is null in each round but the
        // successful one.
        FailingParts::fail_at() = 0;
        if (g) NqObjectDelete(g);
        NqObjectDelete(window);
    }
    EXPECT_TRUE(made);
}

} // namespace
