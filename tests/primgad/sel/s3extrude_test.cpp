// The extrusion tool bar, shown by the host's selection gadget for two selected extrusions and
// driven through its widgets as a user would.
#include "selgad/s3extrude.h"

#include <string>
#include <vector>

#include "nqcode/nqunitconv.h"
#include "nqgad/nqgadstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqextrude.h"
#include "oops/nqmx.h"
#include "primgad/fieldref.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

// The tests are driven by one table: a row ties a widget to its slot in the bar's data, its texts,
// the extrusion attribute it edits and its handler method. The fixture builds a scene with two
// extrusions and fetches the bar the selection gadget shows for them. The tests then work the
// widgets and compare the extrusions' attributes and the primitive layer's undo counters. The kind
// decides the expected gadget class and how a widget is driven: a FIELD is pressed, dragged and
// released, while a CHOICE or CHECK receives one integer.
enum WidgetKind { FIELD, CHOICE, CHECK };

// One row per widget. The slot is a pointer to member, so the table can exist before any bar does;
// widget() applies it to a bar's data. The method is needed where a test sends a handler message
// straight to the bar; elsewhere the widget itself is operated.
struct WidgetCase {
    NqOBJ *NqEXTRUDETOOLDATA::*slot;
    WidgetKind kind;
    const char *label, *tip;
    // The same tag is read and written on the extrusions, passed to the refresh and asked about in
    // NEEDSUPDATE.
    NqINT attribute;
    int method;
};

// In tool-bar order.
const WidgetCase widgets[] = {
    {&NqEXTRUDETOOLDATA::radius, FIELD, "Radius [mm]",
     "Defines size of the bevelling (or radius of the rounding) in millimeters", NqEXTRA_BevelRadius,
     NqEXTRUDETGM_SETRADIUS},
    {&NqEXTRUDETOOLDATA::depth, FIELD, "Depth", "Extrusion depth", NqEXTRA_BevelDepth, NqEXTRUDETGM_SETDEPTH},
    {&NqEXTRUDETOOLDATA::beveltype, CHOICE, "Bevelling", "Bevelling type", NqEXTRA_BevelType,
     NqEXTRUDETGM_SETBEVELTYPE},
    {&NqEXTRUDETOOLDATA::gad_backout, CHECK, "Bevel backlid outwards", "Bevel backlid outwards, not inwards",
     NqEXTRA_BevelBacklidOut, NqEXTRUDETGM_SETBACKOUT},
    {&NqEXTRUDETOOLDATA::gad_beveldir, CHECK, "Bevel Out", "Curves are expanded for bevelling", NqEXTRA_BevelDir,
     NqEXTRUDETGM_SETBEVELDIR},
    {&NqEXTRUDETOOLDATA::independent, CHECK, "Independent",
     "Extrude independently, creating a separate target level for each sub object", NqEXTRA_Independent,
     NqEXTRUDETGM_INDEPENDENT},
    {&NqEXTRUDETOOLDATA::construct, CHECK, "Construct", "Recreates shape when child curves change", NqEXTRA_Construct,
     NqEXTRUDETGM_CONSTRUCT},
};

class ExtrudeBarTest : public SelGadTest {
  protected:
    // These name the pair from the latest open() call, which overwrites them, and stay null in
    // tests that don't call it.
    NqOBJ *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        // The base set-up has to come first, because the registration below passes app, which this
        // class does not set itself.
        SelGadTest::SetUp();
        // Registering the class a second time must also return 1. A fatal failure here keeps the
        // test body from running.
        for (int i = 0; i < 2; i++) ASSERT_EQ(NqRegisterExtrudeSelectGadgetClass(app), 1);
        // Ties the extrusion class to this bar's class in the selection gadget. open() relies on
        // it when it asks for the bar of two selected extrusions.
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_EXTRUDE),
                        W(NqCLID_EXTRUDETOOLGADGET), NqTAG_END);
    }

    // Two selected extrusions and the bar the selection gadget shows for them.
    NqOBJ *open()
    {
        // Loop tests call open() once per pass, and one of them leaves selgad null after deleting
        // it. The new scene therefore comes before the first use of selgad here.
        new_scene();
        a = add_prim(NqCLID_EXTRUDE);
        b = add_prim(NqCLID_EXTRUDE);
        // Two objects of one class must share a single bar, so any count but 1 is a failure.
        // Failures come back as null, which the callers stop on with ASSERT_NE.
        if (!a || !b || NqSelGadShow(selgad) != 1) return nullptr;
        NqOBJ *bar = NqSelGadBar(selgad, 0);
        // The class is checked because data() casts the bar's instance memory to this bar's own
        // structure; a bar of another class would be read with the wrong layout.
        return bar && NqCL_ID(bar) == NqCLID_EXTRUDETOOLGADGET ? bar : nullptr;
    }

    static NqEXTRUDETOOLDATA *data(NqOBJ *bar)
    {
        // Takes the part of the instance that belongs to the extrude bar's class, so the argument
        // must be a bar of that class. The base class's part is reached through bar_data()
        // instead.
        return (NqEXTRUDETOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_EXTRUDETOOLGADGET), bar);
    }
    static NqOBJ *widget(NqOBJ *bar, const WidgetCase &w) { return data(bar)->*w.slot; }

    // The step counter is compared before and after an action to show how many steps it added,
    // while the depth shows whether a step is still open: 1 during a drag, 0 once it is closed.
    NqINT undo_steps() const { return layer_int_of(prims, NqOLAYA_UndoSteps); }
    NqINT undo_depth() const { return layer_int_of(prims, NqOLAYA_UndoDepth); }
    // A non-null reply counts as success, so a test can assert that there was something to undo.
    bool undo() { return NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL) != NULL; }
};

TEST_F(ExtrudeBarTest, TheBarKeepsTheBaseButtonsAndShowsItsWidgetsInOrder)
{
    EXPECT_EQ(NqClassFind(NqCLID_EXTRUDETOOLGADGET)->super, NqClassFind(NqCLID_PRIMTOOLGADGET));
    NqOBJ *bar = open();
    ASSERT_NE(bar, nullptr);
    NqPRIMTOOLDATA *base = bar_data(bar);
    EXPECT_NE(base->gad_resethandles, nullptr);
    EXPECT_NE(base->gad_rtinvisible, nullptr);
    EXPECT_NE(base->gad_wfinvisible, nullptr);

    const std::vector<NqOBJ *> all = packer_slaves(base->packer);
    const size_t count = sizeof widgets / sizeof widgets[0];
    // Seven rows give 11 slaves: indices 0 to 2 are the buttons, 3 is the separator, and row i
    // sits at 4 + i, so the last row is at 10. The assertion is fatal because the indexing below
    // depends on it.
    ASSERT_EQ(all.size(), 4 + count) << "three buttons, the separator and the bar's widgets";
    EXPECT_EQ(all[0], base->gad_resethandles);
    EXPECT_EQ(NqCL_ID(all[3]), NqCLID_SEPARATORGADGET);
    for (size_t i = 0; i < count; i++) {
        const WidgetCase &w = widgets[i];
        SCOPED_TRACE(w.label);
        NqOBJ *o = all[4 + i];
        // Ties the position in the packer to the slot in the bar's data, so two widgets swapped in
        // either place are noticed.
        EXPECT_EQ(o, widget(bar, w));
        EXPECT_EQ(NqCL_ID(o), w.kind == FIELD ? NqCLID_FLOATGADGET : w.kind == CHOICE ? NqCLID_CYCLE : NqCLID_CHECKBOX);
        EXPECT_EQ(text_of(o), w.label);
        EXPECT_EQ(text_of(o, NqGA_ToolTip), w.tip);
        EXPECT_EQ(packer_slave(base->packer, o)->attrs[NqPAOF_HORIZONTAL].anchor, NqPAAF_ALIGN);
        if (w.kind == FIELD) {
            EXPECT_EQ(layer_int_of(o, NqFLGA_UnitType), NqUNIU_DISTANCE);
        }
    }
    // The radius offers up to a quarter of the length unit, in millimetres.
    NqOBJ *radius = data(bar)->radius;
    EXPECT_EQ(layer_int_of(radius, NqFLGA_UseFixedUnit), 1);
    EXPECT_EQ(layer_int_of(radius, NqFLGA_FixedUnit), 1);
    EXPECT_DOUBLE_EQ(getf(radius, NqFLGA_Max), 0.25);
    // Starts as null, and the loop tests for null too, so a missing label list ends as an empty
    // vector that fails the comparison instead of a crash.
    char **labels = nullptr;
    NqGetAttrs(data(bar)->beveltype, NqMXILTGA_Labels, &labels, NqTAG_END);
    std::vector<std::string> got;
    // Copying into strings makes the comparison go by content and not by pointer.
    for (int n = 0; labels && labels[n]; n++) got.push_back(labels[n]);
    EXPECT_EQ(got, (std::vector<std::string>{"None", "Sharp Edge", "Rounding", "Groove"}));

    // A bar laid out top to bottom anchors its widgets west.
    NqOBJ *upright = (NqOBJ *)NqObjectCreate(NqCLID_EXTRUDETOOLGADGET, NqWGA_Parent, win, NqWGA_Orientation, W(1),
                                             NqPTGA_PrimLayer, prims, NqTAG_END);
    ASSERT_NE(upright, nullptr);
    EXPECT_EQ(packer_slave(bar_data(upright)->packer, data(upright)->construct)->attrs[NqPAOF_HORIZONTAL].anchor,
              NqPAAF_W);
    // This bar was created directly and not by the selection gadget, so the test has to delete it
    // itself.
    NqObjectDelete(upright);
    // The caller's tags still decide the base's buttons.
    NqOBJ *bare = (NqOBJ *)NqObjectCreate(NqCLID_EXTRUDETOOLGADGET, NqWGA_Parent, win, NqPTGA_ShowResetHandles, W(0),
                                          NqPTGA_PrimLayer, prims, NqTAG_END);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bar_data(bare)->gad_resethandles, nullptr);
    NqObjectDelete(bare);
}

// The bar's Sheet names the attribute of each of its widgets, the value fields first: what each
// offers can be checked against the extrusion's record.
TEST_F(ExtrudeBarTest, TheSheetNamesTheAttributeOfEachWidget)
{
    const fieldref::Sheet *sheet = fieldref::sheet_of(NqCLID_EXTRUDETOOLGADGET);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->model, NqCLID_EXTRUDE);
    // The sheet's order differs from the tool bar's: the bevel direction comes before the backlid
    // here and after it in the widget table. That is why the table can't be reused for this check.
    const NqINT attributes[] = {NqEXTRA_BevelRadius,     NqEXTRA_BevelDepth,  NqEXTRA_BevelType, NqEXTRA_BevelDir,
                                NqEXTRA_BevelBacklidOut, NqEXTRA_Independent, NqEXTRA_Construct};
    const fieldref::Kind kinds[] = {fieldref::Kind::FLOAT, fieldref::Kind::FLOAT, fieldref::Kind::CYCLE,
                                    fieldref::Kind::CHECK, fieldref::Kind::CHECK, fieldref::Kind::CHECK,
                                    fieldref::Kind::CHECK};
    // Fatal on purpose: the loop runs to the sheet's count and indexes two arrays of seven
    // entries.
    ASSERT_EQ(sheet->count, 7);
    for (int i = 0; i < sheet->count; i++) {
        const fieldref::Shown shown = sheet->shown(*sheet, i);
        EXPECT_EQ(shown.ref.attribute, attributes[i]) << i;
        EXPECT_EQ(shown.ref.kind, kinds[i]) << i;
        // A null row would mean that the attribute has no record in the model the sheet names.
        EXPECT_NE(fieldref::facts_of(shown.model, shown.ref.attribute).row, nullptr) << i;
    }
}

TEST_F(ExtrudeBarTest, TheResetButtonRecordsTheResetOnTheSelectedObjects)
{
    NqOBJ *bar = open();
    ASSERT_NE(bar, nullptr);
    NqHostClickGadget(bar_data(bar)->gad_resethandles, 0);
    EXPECT_EQ(recorded(), three("NqPrimResetHandles"));
    // A depth above 0 would mean that the reset left the primitive layer locked.
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_LockDepth), 0) << "the recorded release ran";
}

TEST_F(ExtrudeBarTest, NeedsUpdateAnswersForTheBarsTagsAndLeavesTheRestToTheBase)
{
    NqOBJ *bar = open();
    ASSERT_NE(bar, nullptr);
    // The reply is used as a yes or no: any non-null pointer means that a change of the tag calls
    // for a refresh.
    auto needs = [bar](NqINT tag) { return NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(tag)) != NULL; };
    EXPECT_TRUE(needs(0));
    for (const WidgetCase &w : widgets) EXPECT_TRUE(needs(w.attribute)) << w.label;
    EXPECT_FALSE(needs(326504)) << "a tag the bar does not show";
    EXPECT_TRUE(needs(NqPRIMA_WfInvisible)) << "the base's tags stay";
}

// On two extrusions with different values: a click changes nothing, a relative drag moves each
// from its own value in one undo step, and undo restores each and the refreshed bar shows them.
TEST_F(ExtrudeBarTest, AValueFieldMovesEachSelectedObjectFromItsOwnValueInOneUndoStep)
{
    for (const WidgetCase &f : widgets) {
        if (f.kind != FIELD) continue;
        SCOPED_TRACE(f.label);
        NqOBJ *bar = open();
        ASSERT_NE(bar, nullptr);
        putf(a, f.attribute, 0.1);
        putf(b, f.attribute, 0.2);
        // The extrusions were changed directly, not through the bar, so the widget is brought up
        // to date before its conflict mark is read.
        NqSelGadRefresh(selgad, f.attribute);
        NqOBJ *w = widget(bar, f);
        EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 1);

        // A press and release without a drag between them must leave both values alone and close
        // whatever the press opened.
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(getf(a, f.attribute), 0.1) << "a click changed the value";
        EXPECT_DOUBLE_EQ(getf(b, f.attribute), 0.2);
        EXPECT_EQ(undo_depth(), 0);

        // Taken after the click, so that only steps added by the drag count.
        const NqINT before = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadPress(w)) << "a second press opens no second step";
        // Two relative moves of 0.025 add up to 0.05, taking a from 0.1 to 0.15 and b from 0.2 to
        // 0.25. Writing one common value instead would make the two extrusions equal.
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.025, TRUE));
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.025, TRUE));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(getf(a, f.attribute), 0.15);
        EXPECT_DOUBLE_EQ(getf(b, f.attribute), 0.25);
        EXPECT_EQ(undo_depth(), 0);
        EXPECT_EQ(undo_steps(), before + 1) << "one drag, one undo step";

        ASSERT_TRUE(undo());
        EXPECT_DOUBLE_EQ(getf(a, f.attribute), 0.1);
        EXPECT_DOUBLE_EQ(getf(b, f.attribute), 0.2);
        NqSelGadRefresh(selgad, f.attribute);
        EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 1) << "the bar shows the restored values";
        // With a conflict the field still shows a number: that of a, the extrusion added first.
        EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 0.1);
    }
}

// The choice and each check box write one integer to every selected extrusion; a refresh shows
// the common value or, for three extrusions of different bevel types, marks the conflict.
TEST_F(ExtrudeBarTest, AChoiceOrCheckBoxWritesEverySelectedObjectAndARefreshShowsIt)
{
    for (const WidgetCase &f : widgets) {
        if (f.kind == FIELD) continue;
        SCOPED_TRACE(f.label);
        NqOBJ *bar = open();
        ASSERT_NE(bar, nullptr);
        NqOBJ *w = widget(bar, f);
        // The attribute that holds the displayed state depends on the gadget class: the active
        // entry for a choice, the checked state for a check box.
        const NqINT shown = f.kind == CHOICE ? NqMXGA_Active : NqGCBA_Checked;
        puti(a, f.attribute, 0);
        puti(b, f.attribute, 0);
        // Read after the two starting values are written, so their writes can't count towards the
        // single step expected below.
        const NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadChooseInt(w, 1));
        EXPECT_EQ(layer_int_of(a, f.attribute), 1);
        EXPECT_EQ(layer_int_of(b, f.attribute), 1);
        EXPECT_EQ(undo_steps(), steps + 1) << "one write, one step";
        EXPECT_EQ(undo_depth(), 0);

        // The widget already shows 1 from the click. Setting it to 0 first proves that the 1 read
        // after the refresh comes from the extrusions.
        puti(w, shown, 0);
        NqSelGadRefresh(selgad, f.attribute);
        EXPECT_EQ(layer_int_of(w, shown), 1);
        EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 0);
        ASSERT_TRUE(undo());
        EXPECT_EQ(layer_int_of(a, f.attribute), 0);
        NqOBJ *c = add_prim(NqCLID_EXTRUDE);
        puti(b, f.attribute, 1);
        // The undo has put a back to 0, so a choice now sees 0, 1 and 3, three different bevel
        // types, and a check box sees 0, 1 and 1. Both must be marked as a conflict.
        puti(c, f.attribute, f.kind == CHOICE ? 3 : 1);
        NqSelGadRefresh(selgad, f.attribute);
        EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 1);
    }
}

// The bar goes while a field is held, with the window closed or the selection removed: the
// drag's undo step is closed and undo restores the values from before the drag.
TEST_F(ExtrudeBarTest, ABarGoingMidDragClosesTheUndoStep)
{
    for (bool close_window : {true, false}) {
        for (const WidgetCase &f : widgets) {
            if (f.kind != FIELD) continue;
            SCOPED_TRACE(std::string(f.label) + (close_window ? ", window" : ", selection"));
            NqOBJ *bar = open();
            ASSERT_NE(bar, nullptr);
            putf(a, f.attribute, 0.1);
            putf(b, f.attribute, 0.2);
            NqOBJ *w = widget(bar, f);
            ASSERT_TRUE(NqHostGadPress(w));
            ASSERT_TRUE(NqHostGadDragFloat(w, 0.05, TRUE));
            // No release has been sent, so the drag's step is still open here. The teardown below
            // has to close it.
            EXPECT_EQ(undo_depth(), 1);
            if (close_window) {
                // The selection gadget goes before its window. The pointer is cleared and a new
                // window made, because the following passes call open() again.
                NqObjectDelete(selgad);
                selgad = nullptr;
                NqObjectDelete(win);
                win = window(240, 40);
            } else {
                // With nothing selected, showing the gadget again yields 0 bars, which removes the
                // held field while the window stays.
                NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
                EXPECT_EQ(NqSelGadShow(selgad), 0);
            }
            EXPECT_EQ(undo_depth(), 0);
            // The undo works on the primitive layer, which outlives the bar: a returns from 0.15
            // to 0.1 and b from 0.25 to 0.2.
            ASSERT_TRUE(undo());
            EXPECT_DOUBLE_EQ(getf(a, f.attribute), 0.1);
            EXPECT_DOUBLE_EQ(getf(b, f.attribute), 0.2);
        }
    }
}

// A bar without a primitive layer, or on a layer without a selection: its handlers write
// nothing, open no undo step and answer the bar; a refresh leaves the widgets as they are.
TEST_F(ExtrudeBarTest, WithoutAPrimitiveLayerOrSelectionTheHandlersDoNothing)
{
    // The cast gives both list entries the same type, without which the braced list would not
    // compile.
    for (NqOBJ *layer : {(NqOBJ *)nullptr, curlayer}) {
        NqOBJ *bar =
            (NqOBJ *)NqObjectCreate(NqCLID_EXTRUDETOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, layer, NqTAG_END);
        ASSERT_NE(bar, nullptr);
        NqFLOATGVAL v = {0.1, FALSE};
        // Each handler gets the press, intermediate and release codes in turn. Fields take a
        // pointer to a float value, the others the integer 1 packed into the pointer argument.
        for (const WidgetCase &w : widgets)
            for (int code : {NqOGM_GADGETDOWN, 0, NqOGM_GADGETUP})
                EXPECT_EQ(NqSendMsgA3(bar, w.method, W(code), NULL, w.kind == FIELD ? (void *)&v : W(1)), bar)
                    << w.label;
        EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
        // Starts as an invalid pointer so that a null layer written by the bar can be told from an
        // attribute that was not answered at all.
        NqOBJ *got = (NqOBJ *)W(-1);
        NqGetAttrs(bar, NqPTGA_PrimLayer, &got, NqTAG_END);
        EXPECT_EQ(got, layer);
        NqObjectDelete(bar);
    }
}

// A new window reaches every widget; the scene layer's unit converter reaches the two fields
// and is taken back when the bar goes.
TEST_F(ExtrudeBarTest, ANewWindowAndLayerReachTheBarsWidgets)
{
    NqOBJ *bar = open();
    ASSERT_NE(bar, nullptr);
    NqOBJ *other = window(240, 40);
    NqSetAttrs(bar, NqWGA_Parent, other, NqTAG_END);
    for (const WidgetCase &w : widgets) {
        NqOBJ *parent = nullptr;
        NqGetAttrs(widget(bar, w), NqWGA_Parent, &parent, NqTAG_END);
        EXPECT_EQ(parent, other) << w.label;
    }
    // The bar returns to its first window before the other is deleted, so no widget is left with a
    // deleted parent.
    NqSetAttrs(bar, NqWGA_Parent, win, NqTAG_END);
    NqObjectDelete(other);

    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_UNITCONVERSION, NqTAG_END);
    ASSERT_NE(converter, nullptr);
    NqSetAttrs(curlayer, NqLAYA_UnitConverter, converter, NqTAG_END);
    // Emptied first, so that the check below sees only errors raised by handing the layer to the
    // bar.
    errors().clear();
    NqSetAttrs(bar, NqPTGA_Layer, curlayer, NqTAG_END);
    EXPECT_FALSE(has_error("68503")) << "a choice or check box was offered a unit converter";
    std::vector<NqOBJ *> fields;
    for (const WidgetCase &w : widgets) {
        if (w.kind != FIELD) continue;
        NqOBJ *had = nullptr;
        NqGetAttrs(widget(bar, w), NqFLGA_UnitConverter, &had, NqTAG_END);
        EXPECT_EQ(had, converter) << w.label;
        fields.push_back(widget(bar, w));
    }
    NqObjectDelete(selgad); // the fields go with the bar
    selgad = nullptr;
    // The gadgets are gone by now; the saved pointers serve only as addresses to look for in the
    // window.
    for (NqOBJ *f : fields) EXPECT_FALSE(window_lists(f)) << "a field of the deleted bar stayed in the window";
    // The layer gives up the converter before it is deleted and would otherwise keep a pointer to
    // a dead object.
    NqSetAttrs(curlayer, NqLAYA_UnitConverter, NULL, NqTAG_END);
    NqObjectDelete(converter);
}

TEST_F(ExtrudeBarTest, ACreationThatFailsDeletesWhatItMade)
{
    // One gadget class is refused per pass, so the creation is made to fail at each of the three
    // kinds of widget the bar contains.
    for (NqCLID refused : {NqCLID_FLOATGADGET, NqCLID_CYCLE, NqCLID_CHECKBOX}) {
        SCOPED_TRACE(refused);
        expect_refused_creation_leaves_nothing(NqCLID_EXTRUDETOOLGADGET, refused,
                                               {NqCLID_FLOATGADGET, NqCLID_CYCLE, NqCLID_CHECKBOX});
    }
}

} // namespace
