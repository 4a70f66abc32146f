// The wire-option gadgets: installs, panels, writes (plain and drag-bracketed) and refresh of
// common values, conflicts and disabled states.
#include <string>

#include "oops/nqerror.h"
#include "primgad/p3boowir.h"
#include "primgad/p3gapwir.h"
#include "primgad/p3knowir.h"
#include "primgad/p3nrbwir.h"
#include "primgad/p3phmapwi.h"
#include "primgad/p3priwir.h"
#include "primgad/p3skewir.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

// The store is a function-local static because record_error is a plain callback and has no fixture
// to write into. It outlives a single test, so SetUp has to empty it.
std::vector<std::string> &errors()
{
    static std::vector<std::string> e;
    return e;
}

// A null text is stored as an empty string, so every reported error still adds one entry and a
// test can count errors by the size of the list.
int record_error(char *, int, char *text, void *)
{
    errors().push_back(text ? text : "");
    return 0;
}

// Tests reach a gadget in two ways. show() puts it in the properties window, where widget() finds
// its parts by label; make() puts it in the fixture's own window, where own_widget() does. Both
// act on the objects that add_selected() placed in the layer's selection. Written values are read
// back from the objects, while undo brackets and change messages are read from the layer log,
// which keeps growing until a test clears it.
class WireGadgetTest : public GadgetTest {
  protected:
    // Stays null until make() needs it or a test assigns it. Whatever is stored here is deleted by
    // TearDown, so a test must not delete it as well.
    NqOBJ *window = nullptr; // for gadgets created directly

    void SetUp() override
    {
        GadgetTest::SetUp();
        errors().clear();
        ASSERT_TRUE(NqRegisterPrimWireGadgetClass(app));
        ASSERT_TRUE(NqRegisterNurbsWireGadgetClass(app));
        ASSERT_TRUE(NqRegisterGapWireGadgetClass(app));
        ASSERT_TRUE(NqRegisterBooleanWireGadgetClass(app));
        ASSERT_TRUE(NqRegisterKnotWireGadgetClass(app));
        ASSERT_TRUE(NqRegisterSkelWireGadgetClass(app));
        ASSERT_TRUE(NqRegisterPhotonMapWireGadgetClass(app));
    }

    void TearDown() override
    {
        // The gadgets in this window were created with the layer as their model, so the window
        // goes while the base fixture is still up.
        if (window) NqObjectDelete(window);
        GadgetTest::TearDown();
    }

    // A gadget made as the properties window makes it, in a window of its own (for gadgets
    // whose object classes the host does not have: they edit primitives just as well).
    NqOBJ *make(NqCLID clid)
    {
        // One window serves all gadgets a test makes, so own_widgets() returns the widgets of
        // every gadget still represented in it, not just those of the latest.
        if (!window) window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
    }

    NqOBJ *own_widget(const std::string &label)
    {
        // The first match wins. If two gadgets in the window carry the same label, this finds the
        // one collected first, so a test that makes a gadget twice has to search in another way.
        for (NqOBJ *x : own_widgets())
            if (text_of(x) == label) return x;
        ADD_FAILURE() << "no widget labelled " << label;
        return nullptr;
    }

    std::vector<NqOBJ *> own_widgets()
    {
        // Gathers from the window rather than from a gadget, because the widgets are children of
        // the window and can still be there after their gadget has been deleted.
        std::vector<NqOBJ *> out;
        collect(window, out);
        return out;
    }

    NqOBJ *select_list()
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }

    // Hands the gadget the layer's current selection, as an update needs a list to read from.
    // Attributes set directly on objects in these tests are followed by this call before the
    // widgets are checked.
    void refresh(NqOBJ *gadget) { NqSendMsgA3(gadget, NqPRPGADM_DOUPDATE, NULL, NULL, select_list()); }

    // Counts change messages for one attribute since the log was last cleared. With several
    // objects selected each written object may add its own message, so the slider test counts with
    // a single object.
    int writes_of(NqINT tag)
    {
        int n = 0;
        for (const LayerEvent &e : layer_log())
            if (e.method == NqMM_CHANGED && e.tag == tag) n++;
        return n;
    }
};

// The counts are taken after SetUp has registered every class once and this test has registered
// four of them again. An answer of 1 for each gadget and object pair therefore shows that the
// repeat added nothing. NURBS appears under two gadgets, which is why the count is per pair and
// not per object class.
TEST_F(WireGadgetTest, RegistrationInstallsEachObjectClassOnceAndNamesTheClasses)
{
    struct Case {
        NqCLID gadget;
        const char *name;
        std::vector<NqCLID> objects;
    } cases[] = {
        {NqCLID_PRIMWIREGADGET, "p3priwir", {NqCLID_PRIMITIVE}},
        {NqCLID_NURBSWIREGADGET, "p3nrbwir", {NqCLID_NURBS, NqCLID_NUMESH, NqCLID_SUBDIVISION}},
        {NqCLID_GAPWIREGADGET,
         "p3gapwir",
         {NqCLID_CUBE, NqCLID_PYRAMID, NqCLID_CUTPYRAMID, NqCLID_CYLINDER, NqCLID_CONE, NqCLID_CUTCONE,
          NqCLID_ELLIPSOIDSEGMENT, NqCLID_HYPERBOLOID}},
        {NqCLID_BOOLEANWIREGADGET, "p3boowir", {NqCLID_LEVEL}},
        {NqCLID_KNOTWIREGADGET, "p3knowir", {NqCLID_NURBS}},
        {NqCLID_SKELWIREGADGET, "p3skewir", {NqCLID_SKELETON}},
        {NqCLID_PHOTONMAPWIREGADGET, "p3phmapwi", {NqCLID_PHOTONMAPMODEL}},
    };
    // A second registration answers TRUE and installs nothing again.
    EXPECT_TRUE(NqRegisterPrimWireGadgetClass(app));
    EXPECT_TRUE(NqRegisterNurbsWireGadgetClass(app));
    EXPECT_TRUE(NqRegisterGapWireGadgetClass(app));
    EXPECT_TRUE(NqRegisterPhotonMapWireGadgetClass(app));
    for (const Case &k : cases) {
        for (NqCLID o : k.objects) EXPECT_EQ(installs(k.gadget, o), 1) << k.name << " for " << o;
        char *name = nullptr, *library = nullptr;
        NqUINT super = 0;
        NqGetClassAttrs(k.gadget, NqRCA_Name, &name, NqRCA_Library, &library, NqRCA_SuperID, &super, NqTAG_END);
        EXPECT_STREQ(name, k.name);
        EXPECT_STREQ(library, "nqprimgad");
        EXPECT_EQ(super, NqCLID_PROPERTIESGADGETS);
    }
    // The photon map tests create objects of this class, so it has to exist once the gadgets are
    // registered.
    EXPECT_NE(NqClassFind(NqCLID_PHOTONMAPMODEL), nullptr);
}

// The whole label list is compared, so adding, renaming or moving a widget breaks this test even
// when the widget works. Other tests look widgets up by these same labels and would need the new
// text too.
TEST_F(WireGadgetTest, PrimitivePanelHasNineteenWidgetsInOrder)
{
    add_selected(NqCLID_PRIMITIVE);
    ASSERT_NE(show(NqCLID_PRIMWIREGADGET), nullptr);
    std::vector<std::string> expected = {"Hide Bounding Box Handle",
                                         "Hide Rotate Handle",
                                         "Hide Coordinates Handle",
                                         "Hide Rotate Handle in Edit Mode",
                                         "Hide Coordinates Handle in Edit Mode",
                                         "Hide Geometry",
                                         "No Shading",
                                         "Vertex Colors",
                                         "Draw Bounding Box Only",
                                         "Draw when Selected",
                                         "Evaluate with Normal",
                                         "Show Name",
                                         "Draw Only Profile",
                                         "Visibility",
                                         "Curve quality",
                                         "Wire density",
                                         "Shaded quality",
                                         "Texture quality",
                                         "Forced visibility"};
    EXPECT_EQ(labels(), expected);
    EXPECT_EQ(NqCL_ID(widget("Curve quality")), NqCLID_SLIDER);
    EXPECT_EQ(geti(widget("Wire density"), NqGSLA_Max), 5);
    EXPECT_EQ(NqCL_ID(widget("Forced visibility")), NqCLID_FLOATGADGET);
    EXPECT_EQ(text_of(widget("Show Name"), NqGA_ToolTip), "If set, the name of the object is drawn on view windows");
}

// Tag 0 asks for a general update and must be answered TRUE. For a specific tag the primitive
// gadget agrees even when none of its widgets shows it, while the knot and skeleton gadgets agree
// to their own attributes and turn down one that belongs to another gadget.
TEST_F(WireGadgetTest, NeedsUpdateAnswers)
{
    NqOBJ *prim = make(NqCLID_PRIMWIREGADGET);
    NqOBJ *knot = make(NqCLID_KNOTWIREGADGET);
    NqOBJ *skel = make(NqCLID_SKELWIREGADGET);
    ASSERT_TRUE(prim && knot && skel);
    auto asks = [](NqOBJ *g, NqINT tag) {
        return NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag)) != NULL;
    };
    EXPECT_TRUE(asks(prim, 0));
    EXPECT_TRUE(asks(prim, NqLEVA_OrdNum)) << "no widget shows it, still TRUE";
    EXPECT_TRUE(asks(knot, 0));
    EXPECT_TRUE(asks(knot, NqNUA_DrawKnots));
    EXPECT_FALSE(asks(knot, NqPRIMA_RenderControlPoly));
    EXPECT_TRUE(asks(skel, NqSKA_DrawAngles));
    EXPECT_TRUE(asks(skel, NqSKA_DrawConstraints));
    EXPECT_FALSE(asks(skel, NqNUA_DrawKnots));
}

// The level gets a child that is not itself selected, which lets the test tell a write to the
// selected objects from one that also goes down the hierarchy. Check boxes and cycles write at
// once, so no undo bracket may show up in the log.
TEST_F(WireGadgetTest, ChecksAndCyclesWriteEverySelectedObjectWithoutBracket)
{
    NqOBJ *level = add_selected(NqCLID_LEVEL);
    NqOBJ *child = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, child);
    NqOBJ *b = add_selected(NqCLID_PRIMITIVE);
    ASSERT_NE(show(NqCLID_PRIMWIREGADGET), nullptr);
    // Installed after the window is shown, so only errors raised by the writes below are
    // collected.
    NqAppSetErrorHandler(app, record_error, nullptr);
    struct Case {
        const char *label;
        NqINT value, attribute, written;
        bool recursive;
    } cases[] = {
        {"Hide Bounding Box Handle", 1, NqPRIMA_HideBoundingBox, 1, false},
        {"Hide Coordinates Handle in Edit Mode", 1, NqPRIMA_HideEditModeCoordSys, 1, false},
        {"Draw Only Profile", 1, NqPRIMA_DrawOnlyProfile, 1, false},
        {"Visibility", 1, NqPRIMA_SelectiveVisibility, 1, false},
        {"Visibility", 5, NqPRIMA_SelectiveVisibility, 2, false},
        {"Texture quality", 11, NqPRIMA_TextureQuality, 12, true},
        {"Texture quality", 0, NqPRIMA_TextureQuality, 1, true},
    };
    // The table gives the widget position and the value that must arrive. Texture quality stores
    // position plus one: 11 becomes 12 and 0 becomes 1. Visibility stores the position itself, and
    // the out-of-range 5 becomes 2 with one error.
    for (const Case &k : cases) {
        layer_log().clear();
        errors().clear();
        ASSERT_TRUE(NqHostGadChooseInt(widget(k.label), k.value)) << k.label;
        EXPECT_EQ(geti(level, k.attribute), k.written) << k.label;
        EXPECT_EQ(geti(b, k.attribute), k.written) << k.label;
        // Only the texture rows claim anything about the child. The other rows do not check that
        // the child was left alone.
        if (k.recursive) {
            EXPECT_EQ(geti(child, k.attribute), k.written) << k.label << " reaches the children";
        }
        EXPECT_TRUE(bracket_messages().empty()) << k.label;
        // The texture rows also store a number that differs from the position, but there it is the
        // normal offset and not an error, hence the extra test on recursive below.
        bool bad = k.written != k.value;
        EXPECT_EQ(errors().size(), bad && !k.recursive ? 1u : 0u) << k.label;
        if (bad && !k.recursive && !errors().empty()) {
            EXPECT_EQ(errors()[0], "Undefined value detected");
        }
    }
}

// Three moves must give exactly three writes, so a press or release that also wrote would raise
// the count. The moves share one bracket and add one undo step, and the depth must be back at 0 or
// later edits would join the same group.
TEST_F(WireGadgetTest, SliderDragIsOneUndoStepWithEveryMoveWriting)
{
    NqOBJ *a = add_selected(NqCLID_PRIMITIVE);
    ASSERT_NE(show(NqCLID_PRIMWIREGADGET), nullptr);
    NqOBJ *slider = widget("Curve quality");
    NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadPress(slider));
    for (NqINT v : {4, 7, 9}) ASSERT_TRUE(NqHostGadDragInt(slider, v));
    ASSERT_TRUE(NqHostGadRelease(slider));
    EXPECT_EQ(geti(a, NqPRIMA_WireQuality), 9);
    EXPECT_EQ(writes_of(NqPRIMA_WireQuality), 3) << "the press and the release wrote";
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);

    // Losing the focus ends the group like a release; a release without a press ends nothing.
    layer_log().clear();
    // The log was just cleared, so the pair of bracket messages expected here can only come from
    // this slider's press and loss of focus.
    NqOBJ *shaded = widget("Shaded quality");
    ASSERT_TRUE(NqHostGadPress(shaded));
    ASSERT_TRUE(NqHostGadDragInt(shaded, 12));
    ASSERT_TRUE(NqHostGadLeave(shaded));
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
    layer_log().clear();
    // This slider was never pressed. If its release closed a bracket anyway, it would end a group
    // it had not opened.
    ASSERT_TRUE(NqHostGadRelease(widget("Wire density")));
    EXPECT_TRUE(bracket_messages().empty());
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
}

// Levels 3 and 5 (the child of the first at 9): the slider shows the conflict with its old
// level; a press and release change no object, not even the child; a move writes everywhere.
TEST_F(WireGadgetTest, SliderOverDifferingLevelsWritesOnlyWhenMoved)
{
    // The child's 9 differs from its parent's 3 on purpose. A release that wrote the displayed
    // level back would flatten the child as well, and a check of the selected objects alone would
    // miss that.
    NqOBJ *level = add_selected(NqCLID_LEVEL);
    NqOBJ *child = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, child);
    NqOBJ *b = add_selected(NqCLID_PRIMITIVE);
    NqSetAttrs(level, NqPRIMA_WireQuality, NqIntToWord(3), NqTAG_END);
    NqSetAttrs(child, NqPRIMA_WireQuality, NqIntToWord(9), NqTAG_END);
    NqSetAttrs(b, NqPRIMA_WireQuality, NqIntToWord(5), NqTAG_END);
    ASSERT_NE(show(NqCLID_PRIMWIREGADGET), nullptr);
    NqOBJ *slider = widget("Curve quality");
    EXPECT_TRUE(conflict(slider));
    ASSERT_TRUE(NqHostGadPress(slider));
    ASSERT_TRUE(NqHostGadRelease(slider));
    EXPECT_EQ(geti(level, NqPRIMA_WireQuality), 3);
    EXPECT_EQ(geti(child, NqPRIMA_WireQuality), 9);
    EXPECT_EQ(geti(b, NqPRIMA_WireQuality), 5);
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);

    ASSERT_TRUE(NqHostGadPress(slider));
    ASSERT_TRUE(NqHostGadDragInt(slider, 12));
    ASSERT_TRUE(NqHostGadRelease(slider));
    for (NqOBJ *o : {level, child, b}) EXPECT_EQ(geti(o, NqPRIMA_WireQuality), 12);
    // The mark must be gone without an explicit refresh from the test, as all objects now hold 12.
    EXPECT_FALSE(conflict(slider));
}

TEST_F(WireGadgetTest, FloatFieldDragWritesForcedVisibilityInOneStep)
{
    NqOBJ *a = add_selected(NqCLID_PRIMITIVE);
    ASSERT_NE(show(NqCLID_PRIMWIREGADGET), nullptr);
    NqOBJ *field = widget("Forced visibility");
    NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadPress(field));
    // FALSE makes the dragged value absolute. After 0.25 and then 0.5 the object holds 0.5;
    // relative moves would have added up to 0.75.
    ASSERT_TRUE(NqHostGadDragFloat(field, 0.25, FALSE));
    ASSERT_TRUE(NqHostGadDragFloat(field, 0.5, FALSE));
    ASSERT_TRUE(NqHostGadRelease(field));
    EXPECT_FLOAT_EQ(getf(a, NqPRIMA_HiddenVisibility), 0.5);
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
    EXPECT_EQ(undo_steps(), steps + 1);
}

// The widgets are checked after each refresh in turn: a common value, then differing values, then
// a dependent disabled state, then the texture labels. The steps build on each other, since the
// level of 4 set first is what the slider must still show during the conflict.
TEST_F(WireGadgetTest, RefreshShowsCommonValuesConflictsAndTextureLabels)
{
    NqOBJ *a = add_selected(NqCLID_PRIMITIVE);
    NqOBJ *b = add_selected(NqCLID_PRIMITIVE);
    NqOBJ *g = show(NqCLID_PRIMWIREGADGET);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(geti(widget("Evaluate with Normal"), NqGA_Disabled));
    for (NqOBJ *o : {a, b}) NqSetAttrs(o, NqPRIMA_WireQuality, NqIntToWord(4), NqTAG_END);
    refresh(g);
    EXPECT_EQ(geti(widget("Curve quality"), NqGSLA_Level), 4);
    EXPECT_FALSE(conflict(widget("Curve quality")));

    // Curve quality differs (5 and 8) while Hide Geometry agrees, so a single refresh has to mark
    // one widget and leave the other unmarked. The slider keeps 4, which neither object holds any
    // more.
    NqSetAttrs(a, NqPRIMA_WireQuality, NqIntToWord(5), NqPRIMA_HideGeometry, NqIntToWord(1), NqTAG_END);
    NqSetAttrs(b, NqPRIMA_WireQuality, NqIntToWord(8), NqPRIMA_HideGeometry, NqIntToWord(1), NqTAG_END);
    refresh(g);
    EXPECT_TRUE(conflict(widget("Curve quality")));
    EXPECT_EQ(geti(widget("Curve quality"), NqGSLA_Level), 4) << "keeps its previous level";
    EXPECT_EQ(geti(widget("Hide Geometry"), NqGCBA_Checked), 1);
    EXPECT_FALSE(conflict(widget("Hide Geometry")));

    // With vertex colors on in both objects the normal evaluation box is disabled; it was enabled
    // when the page opened.
    for (NqOBJ *o : {a, b}) NqSetAttrs(o, NqPRIMA_UseVertexColors, NqIntToWord(1), NqTAG_END);
    refresh(g);
    EXPECT_TRUE(geti(widget("Evaluate with Normal"), NqGA_Disabled));

    struct Case {
        NqINT stored;
        const char *shown;
    } cases[] = {{1, "None"}, {2, "UV Texture"}, {7, "128"}, {12, "4096"}, {0, "None"}, {13, "4096"}};
    NqOBJ *cycle = widget("Texture quality");
    char **slots = nullptr;
    NqGetAttrs(cycle, NqMXILTGA_Labels, &slots, NqTAG_END);
    ASSERT_NE(slots, nullptr);
    // Stored values 1 to 12 map to positions 0 to 11, so 7 is shown at position 6 as "128". Values
    // outside that range go to the nearest end: 0 shows "None" and 13 shows "4096".
    for (const Case &k : cases) {
        for (NqOBJ *o : {a, b}) NqSetAttrs(o, NqPRIMA_TextureQuality, NqIntToWord(k.stored), NqTAG_END);
        refresh(g);
        NqINT pos = geti(cycle, NqMXGA_Active);
        // The position indexes the label array on the next line, so it is checked against the
        // twelve slots first and a bad one ends the test instead of reading past the array.
        ASSERT_TRUE(pos >= 0 && pos < 12) << k.stored;
        EXPECT_STREQ(slots[pos], k.shown) << k.stored;
    }

    // No selection list: nothing changes.
    NqSetAttrs(widget("Hide Geometry"), NqGCBA_Checked, NqIntToWord(0), NqTAG_END);
    // Both objects still hold 1 while the box was set to 0 by hand. Had the update read the
    // objects, the box would be checked again.
    NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL);
    EXPECT_EQ(geti(widget("Hide Geometry"), NqGCBA_Checked), 0);
}

TEST_F(WireGadgetTest, UnitConverterReachesTheFloatFieldAndDeletionUnmaps)
{
    NqOBJ *a = add_selected(NqCLID_PRIMITIVE);
    int first = 0, second = 0; // stand-ins: the field only keeps the pointer
    // Stored in the fixture's member so that own_widget() searches this window and TearDown
    // deletes it.
    window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    // The converter is passed at creation here and replaced by an attribute change afterwards,
    // because the two paths must both reach the float field.
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_PRIMWIREGADGET, NqWGA_Parent, window, NqWGA_Model, layer,
                                       NqPRPGADA_UnitConverter, &first, NqTAG_END);
    ASSERT_NE(g, nullptr);
    NqOBJ *field = own_widget("Forced visibility");
    void *converter = nullptr;
    NqGetAttrs(field, NqFLGA_UnitConverter, &converter, NqTAG_END);
    EXPECT_EQ(converter, &first);
    NqSetAttrs(g, NqPRPGADA_UnitConverter, &second, NqTAG_END);
    NqGetAttrs(field, NqFLGA_UnitConverter, &converter, NqTAG_END);
    EXPECT_EQ(converter, &second);

    NqOBJ *box = own_widget("Show Name");
    // The widgets belong to the window and outlive the gadget. The gadget therefore has to clear
    // the converter it gave the field and cut the widgets' link to itself, or a later click would
    // send a message to a deleted object.
    NqObjectDelete(g);
    NqGetAttrs(field, NqFLGA_UnitConverter, &converter, NqTAG_END);
    EXPECT_EQ(converter, nullptr);
    NqHostGadChooseInt(box, 1); // reaches nobody now
    // The primitive is still selected in the layer, so a gadget that was still connected would
    // have written 1.
    EXPECT_NE(geti(a, NqPRIMA_ShowName), 1);
}

// The levels are set to 9 and the box is disabled beforehand, so the values checked afterwards
// must come from the refresh and not from the state the widgets were created in.
TEST_F(WireGadgetTest, EmptySelectionShowsTheFallbacks)
{
    NqOBJ *g = make(NqCLID_PRIMWIREGADGET);
    ASSERT_NE(g, nullptr);
    for (const char *label : {"Curve quality", "Wire density", "Shaded quality"})
        NqSetAttrs(own_widget(label), NqGSLA_Level, NqIntToWord(9), NqTAG_END);
    NqSetAttrs(own_widget("Evaluate with Normal"), NqGA_Disabled, NqIntToWord(1), NqTAG_END);
    refresh(g); // the layer's select list, empty
    EXPECT_EQ(geti(own_widget("Curve quality"), NqGSLA_Level), 3);
    EXPECT_EQ(geti(own_widget("Wire density"), NqGSLA_Level), 1);
    EXPECT_EQ(geti(own_widget("Shaded quality"), NqGSLA_Level), 3);
    EXPECT_EQ(geti(own_widget("Visibility"), NqMXGA_Active), 0);
    EXPECT_EQ(geti(own_widget("Texture quality"), NqMXGA_Active), 6) << "fallback 7 shows \"128\"";
    EXPECT_FALSE(geti(own_widget("Evaluate with Normal"), NqGA_Disabled));
    NqObjectDelete(g);
}

// Both levels hold the same option value in every case, so the conflict in the AND and OR row
// comes from the differing boolean types. One AND level is enough to keep the box enabled; with
// none it is disabled.
TEST_F(WireGadgetTest, BooleanWireEnabledOnlyWhereAndLevelsAreSelected)
{
    NqOBJ *a = add_selected(NqCLID_LEVEL);
    NqOBJ *b = add_selected(NqCLID_LEVEL);
    NqOBJ *g = show(NqCLID_BOOLEANWIREGADGET);
    ASSERT_NE(g, nullptr);
    NqOBJ *box = widget("AND wireframe off");
    struct Case {
        NqINT type_a, type_b, disabled, conflict;
    } cases[] = {
        {NqBOOL_AND, NqBOOL_AND, 0, 0},
        {NqBOOL_OR, NqBOOL_OR, 1, 0},
        {NqBOOL_MAP, NqBOOL_MAP, 1, 0},
        {NqBOOL_AND, NqBOOL_OR, 0, 1},
    };
    for (const Case &k : cases) {
        NqSetAttrs(a, NqLEVA_Boolean, NqIntToWord(k.type_a), NqLEVA_NoAndWire, NqIntToWord(1), NqTAG_END);
        NqSetAttrs(b, NqLEVA_Boolean, NqIntToWord(k.type_b), NqLEVA_NoAndWire, NqIntToWord(1), NqTAG_END);
        refresh(g);
        EXPECT_EQ(geti(box, NqGA_Disabled), k.disabled) << k.type_a << "/" << k.type_b;
        EXPECT_EQ(geti(box, NqGCBA_Checked), 1);
        EXPECT_EQ(conflict(box) != 0, k.conflict != 0) << k.type_a << "/" << k.type_b;
    }
    layer_log().clear();
    // The last case left one AND and one OR level selected. The click writes to both, not only to
    // the level for which the option was enabled.
    ASSERT_TRUE(NqHostGadChooseInt(box, 0));
    EXPECT_EQ(geti(a, NqLEVA_NoAndWire), 0);
    EXPECT_EQ(geti(b, NqLEVA_NoAndWire), 0);
    EXPECT_TRUE(bracket_messages().empty());
}

// Each row runs the same cycle for one option: write through the widget, make the objects differ,
// make them agree again. The value in a row must not be 0, since 0 is used both to create the
// difference and to blank the widget.
TEST_F(WireGadgetTest, SmallGadgetsWriteAndRefreshTheirOption)
{
    NqOBJ *a = add_selected(NqCLID_PRIMITIVE);
    NqOBJ *b = add_selected(NqCLID_PRIMITIVE);
    struct Case {
        NqCLID gadget;
        const char *label;
        NqINT attribute, shown_as, value;
    } cases[] = {
        {NqCLID_NURBSWIREGADGET, "Show Control Polygon", NqPRIMA_RenderControlPoly, NqMXGA_Active, 2},
        {NqCLID_GAPWIREGADGET, "Draw Cover Wire", NqPRIMA_RenderCovers, NqGCBA_Checked, 1},
        {NqCLID_KNOTWIREGADGET, "Draw Knots", NqNUA_DrawKnots, NqGCBA_Checked, 1},
        {NqCLID_SKELWIREGADGET, "Draw Constraints", NqSKA_DrawConstraints, NqGCBA_Checked, 1},
        {NqCLID_SKELWIREGADGET, "Draw Bone Angles", NqSKA_DrawAngles, NqGCBA_Checked, 1},
    };
    for (const Case &k : cases) {
        NqOBJ *g = make(k.gadget);
        ASSERT_NE(g, nullptr) << k.label;
        NqOBJ *w = nullptr;
        // Runs on to the last match instead of stopping at the first. Widgets can outlive their
        // gadget in the shared window, and the skeleton gadget is made twice, so the first match
        // could be a widget that is no longer connected.
        for (NqOBJ *x : own_widgets())
            if (text_of(x) == k.label) w = x;
        ASSERT_NE(w, nullptr) << k.label;
        layer_log().clear();
        ASSERT_TRUE(NqHostGadChooseInt(w, k.value));
        EXPECT_EQ(geti(a, k.attribute), k.value) << k.label;
        EXPECT_EQ(geti(b, k.attribute), k.value) << k.label;
        EXPECT_TRUE(bracket_messages().empty()) << k.label;
        // Differing objects: the conflict mark; a common value: shown.
        NqSetAttrs(b, k.attribute, NqIntToWord(0), NqTAG_END);
        refresh(g);
        EXPECT_TRUE(conflict(w)) << k.label;
        NqSetAttrs(b, k.attribute, NqIntToWord(k.value), NqTAG_END);
        // Blanked by hand so that the value found after the refresh must have been read from the
        // objects.
        NqSetAttrs(w, k.shown_as, NqIntToWord(0), NqTAG_END);
        refresh(g);
        EXPECT_FALSE(conflict(w)) << k.label;
        EXPECT_EQ(geti(w, k.shown_as), k.value) << k.label;
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL); // no crash, nothing shown
        NqObjectDelete(g);
    }
}

// The step messages are sent straight to the gadget, with the field as the sender. In the first
// loop a release with no press before it still writes its value, raised to 1 when it is lower: 0
// and -5 both become 1, while 17 stays 17.
TEST_F(WireGadgetTest, PhotonSteppingBelowOneWritesOneAndDragIsOneStep)
{
    NqOBJ *m = add_selected(NqCLID_PHOTONMAPMODEL);
    NqOBJ *g = show(NqCLID_PHOTONMAPWIREGADGET);
    ASSERT_NE(g, nullptr);
    NqOBJ *field = widget("Wire Stepping");
    EXPECT_EQ(NqCL_ID(field), NqCLID_INTGADGET);
    struct Case {
        NqINT given, written;
    } cases[] = {{0, 1}, {-5, 1}, {1000, 1000}, {17, 17}};
    for (const Case &k : cases) {
        NqINTGVAL v = {k.given, FALSE};
        NqSendMsgA3(g, NqPHMAPWGM_STEP, NqIntToWord(NqOGM_GADGETUP), field, &v);
        EXPECT_EQ(geti(m, NqPHOA_Stepping), k.written) << k.given;
    }
    // The single values above went through the same handler, so the log is cleared and the step
    // count read again before the drag is measured.
    layer_log().clear();
    NqINT steps = undo_steps();
    NqINTGVAL v = {40, FALSE};
    NqSendMsgA3(g, NqPHMAPWGM_STEP, NqIntToWord(NqOGM_GADGETDOWN), field, &v);
    v.i = 50;
    NqSendMsgA3(g, NqPHMAPWGM_STEP, NqIntToWord(NqVALGAD_DRAG), field, &v);
    NqSendMsgA3(g, NqPHMAPWGM_STEP, NqIntToWord(NqOGM_GADGETUP), field, &v);
    EXPECT_EQ(geti(m, NqPHOA_Stepping), 50);
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
    EXPECT_EQ(undo_steps(), steps + 1);
    refresh(g);
    EXPECT_EQ(geti(field, NqINTGA_Int), 50);
}

} // namespace

namespace {

// Photon maps stepping 3, 5 and 9: a click of the stepping field changes none; a relative drag
// moves each from its own stepping (below 1 drawn as 1), survives a refresh in the middle and
// is one undo step; a typed value goes to all. Inside the properties window and in a gadget
// made outside it alike.
TEST_F(WireGadgetTest, PhotonSteppingOnMixedSelectionMovesEachFromItsOwn)
{
    // Both ways of hosting the gadget must behave alike. The selection is cleared at the start of
    // each pass, otherwise the maps of the first pass would be edited along with those of the
    // second.
    for (bool in_window : {true, false}) {
        SCOPED_TRACE(in_window ? "in the properties window" : "outside it");
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        std::vector<NqOBJ *> maps;
        for (NqINT s : {3, 5, 9}) {
            maps.push_back(add_selected(NqCLID_PHOTONMAPMODEL));
            NqSetAttrs(maps.back(), NqPHOA_Stepping, NqIntToWord(s), NqTAG_END);
        }
        NqOBJ *gadget = nullptr, *field = nullptr;
        if (in_window) {
            ASSERT_NE(show(NqCLID_PHOTONMAPWIREGADGET), nullptr);
            field = widget("Wire Stepping");
        } else {
            gadget = make(NqCLID_PHOTONMAPWIREGADGET);
            ASSERT_NE(gadget, nullptr);
            // A gadget made directly has not yet been given the selection by this test, so it is
            // refreshed by hand before the field is used.
            refresh(gadget);
            field = own_widget("Wire Stepping");
        }
        ASSERT_NE(field, nullptr);
        auto steppings = [&] {
            std::vector<NqINT> out;
            for (NqOBJ *m : maps) out.push_back(geti(m, NqPHOA_Stepping));
            return out;
        };
        // Read once and used for both cases. That works because each case ends with an undo, which
        // takes the count back to this number before the next drag.
        const NqINT steps = undo_steps();

        ASSERT_TRUE(NqHostGadPress(field));
        ASSERT_TRUE(NqHostGadRelease(field));
        EXPECT_EQ(steppings(), (std::vector<NqINT>{3, 5, 9})) << "a click collapsed the selection";
        EXPECT_EQ(undo_steps(), steps);

        struct Case {
            std::vector<NqINT> moves, after;
        } cases[] = {{{2, 2}, {7, 9, 13}}, {{-6}, {1, 1, 3}}};
        // The two moves of 2 add up to 4, so 3, 5 and 9 become 7, 9 and 13. The move of -6 would
        // give -3, -1 and 3, and the two values below 1 are raised to 1.
        for (const Case &k : cases) {
            ASSERT_TRUE(NqHostGadPress(field));
            for (NqINT step : k.moves) {
                ASSERT_TRUE(NqHostGadStepInt(field, step));
                // A refresh in the middle of a drag must not replace the starting values the moves
                // are counted from, or the second move would no longer land each map on its own
                // total.
                if (gadget) refresh(gadget);
            }
            ASSERT_TRUE(NqHostGadRelease(field));
            EXPECT_EQ(steppings(), k.after);
            if (in_window) {
                EXPECT_TRUE(conflict(field));
            }
            EXPECT_EQ(undo_steps(), steps + 1);
            // Besides checking the undo, this puts the maps back to 3, 5 and 9, which the next
            // case takes as its start.
            ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
            EXPECT_EQ(steppings(), (std::vector<NqINT>{3, 5, 9})) << "the undo missed an object";
        }

        // A typed number is absolute, unlike the steps above, so all three maps end at 40 and
        // their differences are lost.
        ASSERT_TRUE(NqHostGadChooseInt(field, 40));
        EXPECT_EQ(steppings(), (std::vector<NqINT>{40, 40, 40}));
        if (gadget) NqObjectDelete(gadget);
    }
}

} // namespace
