// The gadget scheme of the constructor plug-ins: a panel of a check box, a cycle, a float and a
// vector field, embedded in a page of the properties window and in a selection tool bar that edit
// the host's shrink-wrap objects. One table over the two families; the recorder sees every edit.
#include <cstring>
#include <string>

#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqia/nqiagad.h"
#include "nqobj/nqshrink.h"
#include "nqwin/nqwinstandin.h"
#include "selgad/s3cgad.h"
#include "support/record_bytes.h"
#include "support/selgad_fixture.h"

namespace {

// The values index panel_texts, so the two lists keep one order; T_COUNT, last, sizes that array.
enum { T_ENABLED, T_TYPE, T_WEIGHT, T_START, T_PARALLEL, T_SPHERICAL, T_CYLINDER, T_COUNT };
NqLOCALE panel_texts[T_COUNT] = {
    {(char *)"Enabled", (char *)"Enabled", 0},   {(char *)"Type", (char *)"Projection", 0},
    {(char *)"Weight", (char *)"Weight", 0},     {(char *)"Start", (char *)"Start", 0},
    {(char *)"Parallel", (char *)"Parallel", 0}, {(char *)"Spherical", (char *)"Spherical", 0},
    {(char *)"Cylinder", (char *)"Cylinder", 0},
};
// A label's position is the value it stands for: choosing entry 2, T_CYLINDER, writes 2 into
// NqSHRINKA_Type. Reordering the entries changes what each choice writes.
const int type_labels[] = {T_PARALLEL, T_SPHERICAL, T_CYLINDER};

constexpr NqCLID PANEL = 3994, PAGE = 3995, BAR = 3993;
// Ids are the panel's class id times 1000 plus an offset: 3994 gives messages from 3994000 and
// attributes from 3994500. A new id has to stay clear of both runs.
constexpr int M_ENABLED = 3994000, M_TYPE = 3994001, M_WEIGHT = 3994002, M_START = 3994003;
// The first four are one per widget; A_UNITS and A_LEAN belong to the panel as a whole and have no
// row in the widget table.
constexpr NqINT A_ENABLED = 3994500, A_TYPE = 3994501, A_WEIGHT = 3994502, A_START = 3994503, A_UNITS = 3994504,
                A_LEAN = 3994505;
constexpr int PAGE_EDIT = 3995000, BAR_EDIT = 3993000;

// These are row numbers of widgets, handed to widget() by the tests, so a row that is moved there
// has to move here too.
enum { W_ENABLED, W_TYPE, W_WEIGHT, W_START };
// Each row ties a text, a message and an attribute of the panel to the attribute it edits on the
// selected objects. The cycle keeps no state, so disabling the panel passes it by, and the vector
// row is the one that A_LEAN drops.
const s3cgad::Widget widgets[] = {
    s3cgad::widget(s3cgad::Kind::CHECK, T_ENABLED, -1, M_ENABLED, A_ENABLED, NqCONSTRUCTORA_Enabled),
    s3cgad::widget(s3cgad::Kind::CYCLE, T_TYPE, -1, M_TYPE, A_TYPE, NqSHRINKA_Type)
        .labelled(type_labels, 3)
        .keeping_no_state(),
    s3cgad::widget(s3cgad::Kind::FLOAT, T_WEIGHT, -1, M_WEIGHT, A_WEIGHT, NqSHRINKA_Weight)
        .unit_unrecorded(NqUNIU_ABSOLUTE),
    s3cgad::widget(s3cgad::Kind::VECTOR, T_START, -1, M_START, A_START, NqSHRINKA_P0)
        .in_group(1)
        .unit_unrecorded(NqUNIU_ABSOLUTE)
        .left_out_when_lean(),
};
// The page and the bar below both point at this one table, which lets a test run the same widget
// indexes over either family. The 4 has to equal the number of rows in widgets.
s3cgad::Panel panel = {
    PANEL, "nqtestg", "nqtest", "Test gadget", "tools/construction/testtool", panel_texts, T_COUNT, widgets,
    4,     2,         A_UNITS,  A_LEAN};

NqLOCALE page_texts[] = {{(char *)"ClassDescription", (char *)"Test page", 0}};
s3cgad::Page page = {
    PAGE,    "nqtestpg", NqCLID_SHRINK, "models/geometrics/test", "nqtest", page_texts, 1, 0, &panel, PAGE_EDIT,
    nullptr, 0};
s3cgad::Bar bar = {BAR, "nqtestcg", "nqtest", "Test gadget", "models/geometrics/test", &panel, BAR_EDIT, nullptr, 0};

enum class Family { PAGE, BAR };
const Family families[] = {Family::PAGE, Family::BAR};
const char *name_of(Family f) { return f == Family::PAGE ? "page" : "bar"; }

// Tests build a selection with shrink(), open a family's gadget over it, drive the widgets as a
// user would, then look at the objects, the recorder and the undo steps.
class CGadTest : public stest::SelGadTest {
  protected:
    // Owned by the fixture: open() sets it for the page family, and it is null whenever no window
    // is open.
    NqOBJ *propwin = nullptr;
    void SetUp() override
    {
        SelGadTest::SetUp();
        // The page names NqCLID_SHRINK as its object class, so that class is registered before the
        // page. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(NqRegisterShrinkClass(app));
        ASSERT_EQ(s3cgad::register_page(app, &page), 1);
        ASSERT_EQ(s3cgad::register_bar(app, &bar), 1);
    }
    void TearDown() override
    {
        // Still set only when a test ended before its close(). The window was opened over prims,
        // so it goes before the base class cleans up.
        if (propwin) NqObjectDelete(propwin);
        SelGadTest::TearDown();
    }
    // Inserts the new object into prims and selects it there. Selections add up: after two calls
    // both objects are selected, and an edit reaches both.
    NqOBJ *shrink(double weight, NqINT type = 0)
    {
        // Float attributes are passed by address, so the value needs a local of the right type
        // that lives through the call; integers go by value through NqIntToWord.
        NqFLOAT w = weight;
        NqOBJ *o =
            (NqOBJ *)NqObjectCreate(NqCLID_SHRINK, NqSHRINKA_Weight, &w, NqSHRINKA_Type, NqIntToWord(type), NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        return o;
    }
    static double weight_of(NqOBJ *o) { return getf(o, NqSHRINKA_Weight); }
    static NqVECTOR start_of(NqOBJ *o)
    {
        // Starts at a value no test expects, so a read that writes nothing cannot pass for the
        // vector 1 2 3.
        NqVECTOR v = {-1, -1, -1};
        NqGetAttrs(o, NqSHRINKA_P0, &v, NqTAG_END);
        return v;
    }
    // The family's gadget over the selection of `prims`, and its panel.
    NqOBJ *open(Family f, NqOBJ **gad)
    {
        NqOBJ *g = nullptr;
        if (f == Family::PAGE) {
            // Only one window is held at a time; opening again without a close() replaces it
            // instead of losing the pointer.
            if (propwin) NqObjectDelete(propwin);
            propwin = NqHostPropWinOpen(prims, nullptr, nullptr);
            // The window can hold gadgets of other classes, so the page is found by its kind. With
            // no window or no match g stays null, and the callers' ASSERT_TRUE(g && gad) stops the
            // test.
            for (int i = 0; propwin && i < NqHostPropWinGadgetCount(propwin); i++)
                if (NqObjectIsOfKind(NqHostPropWinGadget(propwin, i), PAGE)) g = NqHostPropWinGadget(propwin, i);
            *gad = s3cgad::panel_of_page(g);
        } else {
            // A bar needs no properties window: it is created straight into win and told which
            // layers it works on.
            g = (NqOBJ *)NqObjectCreate(BAR, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqPTGA_Layer, curlayer,
                                        NqTAG_END);
            // The bar was made by hand, so the update is sent by hand too, before a test looks at
            // what its widgets show.
            if (g) NqSendMsgA(g, NqRM_UPDATE, NULL);
            *gad = g ? ((s3cgad::BarData *)NqCL_IADDR(NqClassFind(BAR), g))->gad : nullptr;
        }
        return g;
    }
    // The two families differ in ownership. A bar belongs to the caller and is deleted itself; a
    // page belongs to the properties window, so the window is deleted and g with it. Clearing
    // propwin keeps TearDown from deleting it a second time.
    void close(Family f, NqOBJ *g)
    {
        if (f == Family::BAR) NqObjectDelete(g);
        if (f == Family::PAGE && propwin) NqObjectDelete(propwin);
        if (f == Family::PAGE) propwin = nullptr;
    }
    // The result is null for a row that was left out of a lean panel.
    NqOBJ *widget(NqOBJ *gad, int i) { return s3cgad::widget_of(&panel, gad, i); }
    // The parameters and types of recorded message `i`.
    std::vector<NqINT> types_of(int i) const
    {
        // Collects the type tags in the order they were recorded, one for each parameter. A typed
        // weight gives {INT, FLOAT}: the attribute's id, then the value. A null record gives an
        // empty list.
        std::vector<NqINT> out;
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
        for (int t = 0; r && t < r->tagcount; t++)
            if (r->tags[t].ident == NqMCT_ExecType) out.push_back((NqINT)NqWordToInt(r->tags[t].value));
        return out;
    }
    // For the set message of an edit the first parameter is the id of the attribute written. The
    // answer is -1 when the record is null or has no parameter.
    NqINT first_param(int i) const
    {
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
        for (int t = 0; r && t < r->tagcount; t++)
            if (r->tags[t].ident == NqMCT_ExecParam) return (NqINT)NqWordToInt(r->tags[t].value);
        return -1;
    }
    // Takes back one step of the prims layer; a null answer from the layer counts as nothing
    // undone.
    bool undo() { return NqSendMsgA(prims, NqOLAYM_UNDO, NULL) != nullptr; }
};

TEST_F(CGadTest, AChoiceRecordsLockSetReleaseAndSetsEverySelectedObject)
{
    for (Family f : families) {
        SCOPED_TRACE(name_of(f));
        new_scene();
        NqOBJ *a = shrink(1.0), *b = shrink(2.0), *gad = nullptr;
        NqOBJ *g = open(f, &gad);
        ASSERT_TRUE(g && gad);
        // Both objects start with type 0, so finding 2 in each of them afterwards shows that the
        // choice reached the whole selection.
        struct {
            int w;
            NqINT value, attribute;
        } cases[] = {{W_ENABLED, 0, NqCONSTRUCTORA_Enabled}, {W_TYPE, 2, NqSHRINKA_Type}};
        for (const auto &c : cases) {
            // Cleared for each case so that message numbers start at 0 again: the set is message
            // 1, between the lock and the release.
            NqMacroRecorderClear(recorder);
            NqHostGadChooseInt(widget(gad, c.w), c.value);
            EXPECT_EQ(recorded(), stest::three("#75032"));
            EXPECT_EQ(first_param(1), c.attribute);
            EXPECT_EQ(types_of(1), (std::vector<NqINT>{NqMCTP_INT, NqMCTP_INT})) << "the tag is typed INT";
            EXPECT_EQ(layer_int_of(a, c.attribute), c.value);
            EXPECT_EQ(layer_int_of(b, c.attribute), c.value);
        }
        close(f, g);
    }
}

TEST_F(CGadTest, ATypedValueIsRecordedByItsKindAndReplaysInAFreshScene)
{
    for (Family f : families) {
        SCOPED_TRACE(name_of(f));
        new_scene();
        shrink(1.0);
        shrink(2.0);
        NqOBJ *gad = nullptr, *g = open(f, &gad);
        ASSERT_TRUE(g && gad);
        NqMacroRecorderClear(recorder);
        // The two fields are committed differently here: the float by a release, the vector by
        // leaving the field.
        NqHostGadType(widget(gad, W_WEIGHT), "0.25");
        NqHostGadRelease(widget(gad, W_WEIGHT));
        NqHostGadType(widget(gad, W_START), "1 2 3");
        NqHostGadLeave(widget(gad, W_START));
        // Two edits of three messages each: 0 to 2 are the weight, 3 to 5 the vector. The set
        // messages are therefore 1 and 4, whose types are checked next.
        ASSERT_EQ(NqMacroRecorderCount(recorder), 6);
        EXPECT_EQ(types_of(1), (std::vector<NqINT>{NqMCTP_INT, NqMCTP_FLOAT}));
        EXPECT_EQ(types_of(4), (std::vector<NqINT>{NqMCTP_INT, NqMCTP_VECTOR}));
        // From here the recorder is fed its own messages again with recording on, which gives it a
        // macro that can be named and played later.
        NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
        for (int i = 0; i < 6; i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            std::vector<NqTAG> tags;
            // Every tag but NqMCT_ExecOn is passed on. The loop copies a counted number of tags,
            // so the end mark the message needs is added explicitly afterwards.
            for (int t = 0; t < r->tagcount; t++)
                if (r->tags[t].ident != NqMCT_ExecOn) tags.push_back(r->tags[t]);
            tags.push_back({NqTAG_END, NULL});
            NqSendMsgA(recorder, NqMCM_ADDMACEVENT, tags.data());
        }
        // Recording ends and the macro gets the name it is played by below. The gadget is closed
        // before the scene is replaced, because it was opened over the old one.
        NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(0), NqMCT_MacroName, "typed", NqTAG_END);
        close(f, g);

        // the copies the recorder kept replay, the typing buffers long gone
        new_scene();
        // Weights 5 and 6 differ from the recorded 0.25 and from the first scene's values, so a
        // match can only come from the replay.
        NqOBJ *c = shrink(5.0), *d = shrink(6.0);
        EXPECT_EQ(NqMacroRecorderPlay(recorder, "typed"), 6);
        for (NqOBJ *o : {c, d}) {
            EXPECT_DOUBLE_EQ(weight_of(o), 0.25);
            const NqVECTOR v = start_of(o);
            EXPECT_TRUE(v.r == 1 && v.s == 2 && v.t == 3);
        }
    }
}

TEST_F(CGadTest, ARelativeDragMovesEachFromItsOwnValueAsOneUndoStep)
{
    for (Family f : families) {
        SCOPED_TRACE(name_of(f));
        new_scene();
        NqOBJ *a = shrink(1.0), *b = shrink(2.0), *gad = nullptr;
        NqOBJ *g = open(f, &gad);
        ASSERT_TRUE(g && gad);
        NqOBJ *w = widget(gad, W_WEIGHT);
        EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 1) << "the two differ";
        NqMacroRecorderClear(recorder);
        NqHostGadPress(w);
        EXPECT_DOUBLE_EQ(weight_of(a), 1.0) << "a press writes nothing";
        // Relative steps add up within one drag: 0.5 and 0.25 make 0.75, so the weights go from
        // 1.0 and 2.0 to 1.75 and 2.75 and keep their distance from each other.
        NqHostGadDragFloat(w, 0.5, TRUE);
        NqHostGadDragFloat(w, 0.25, TRUE);
        NqHostGadRelease(w);
        EXPECT_DOUBLE_EQ(weight_of(a), 1.75);
        EXPECT_DOUBLE_EQ(weight_of(b), 2.75);
        // A single undo has to take back both drag messages on both objects. A step for each
        // message would leave the first object at 1.5.
        ASSERT_TRUE(undo());
        EXPECT_DOUBLE_EQ(weight_of(a), 1.0) << "the drag was one step";
        EXPECT_DOUBLE_EQ(weight_of(b), 2.0);

        // a click is a press and a release: it changes nothing
        NqHostGadPress(w);
        NqHostGadRelease(w);
        EXPECT_DOUBLE_EQ(weight_of(a), 1.0);
        EXPECT_DOUBLE_EQ(weight_of(b), 2.0);
        // The recorder was last cleared before the drag, so this count covers the drag as well as
        // the click: neither is recorded, unlike a typed value.
        EXPECT_EQ(NqMacroRecorderCount(recorder), 0);

        // a scroll writes nothing
        NqFLOATGVAL step = {3.0, TRUE};
        // Sent straight to the widget, with no press or release around it. Had the relative step
        // of 3.0 been written, the first object would read 4.0.
        NqSendMsgA3(w, NqWGM_DOMAP, NqIntToWord(NqOGM_GADGETSCROLL), NULL, &step);
        EXPECT_DOUBLE_EQ(weight_of(a), 1.0);
        EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
        close(f, g);
    }
}

// Over a mixed selection every absolute edit, a choice or a typed value, is one undo step that
// gives each object its own value back.
TEST_F(CGadTest, AnEditOverAMixedSelectionIsOneUndoStep)
{
    enum class Edit { CHECK, CYCLE, FLOAT, VECTOR };
    const Edit edits[] = {Edit::CHECK, Edit::CYCLE, Edit::FLOAT, Edit::VECTOR};
    for (Family f : families)
        for (Edit e : edits) {
            SCOPED_TRACE(std::string(name_of(f)) + " " + std::to_string((int)e));
            new_scene();
            // The objects differ in weight and type, and the next lines make them differ in the
            // check box and the vector too. An undo that gave both the same value would show up in
            // one of them.
            NqOBJ *a = shrink(1.0, 0), *b = shrink(2.0, 1), *gad = nullptr;
            NqVECTOR one = {1, 1, 1};
            NqSetAttrs(b, NqCONSTRUCTORA_Enabled, NqIntToWord(0), NqSHRINKA_P0, &one, NqTAG_END);
            NqOBJ *g = open(f, &gad);
            ASSERT_TRUE(g && gad);
            // Whole records are compared, not just the edited attribute, so the undo must also
            // leave everything else as it was.
            const std::string before_a = rtest::record_of(a), before_b = rtest::record_of(b);
            NqINT steps = -1, after = -1;
            // The count is read before and after the edit. Reading it is what tells one step from
            // several, since a single undo that restores both objects could still leave an empty
            // step behind.
            NqGetAttrs(prims, NqOLAYA_UndoSteps, &steps, NqTAG_END);
            switch (e) {
            case Edit::CHECK: NqHostGadChooseInt(widget(gad, W_ENABLED), 1); break;
            case Edit::CYCLE: NqHostGadChooseInt(widget(gad, W_TYPE), 2); break;
            case Edit::FLOAT:
                NqHostGadType(widget(gad, W_WEIGHT), "0.25");
                NqHostGadRelease(widget(gad, W_WEIGHT));
                break;
            case Edit::VECTOR:
                NqHostGadType(widget(gad, W_START), "1 2 3");
                NqHostGadLeave(widget(gad, W_START));
                break;
            }
            NqGetAttrs(prims, NqOLAYA_UndoSteps, &after, NqTAG_END);
            EXPECT_EQ(after, steps + 1);
            // The two records are joined, so it is enough that one object changed; an object that
            // already had the chosen value may stay as it was.
            EXPECT_NE(rtest::record_of(a) + rtest::record_of(b), before_a + before_b) << "the edit wrote";
            ASSERT_TRUE(undo());
            EXPECT_TRUE(rtest::record_of(a) == before_a);
            EXPECT_TRUE(rtest::record_of(b) == before_b);
            close(f, g);
        }
}

TEST_F(CGadTest, ClosingMidDragClosesTheUndoStep)
{
    for (Family f : families) {
        SCOPED_TRACE(name_of(f));
        new_scene();
        NqOBJ *a = shrink(1.0), *gad = nullptr;
        NqOBJ *g = open(f, &gad);
        ASSERT_TRUE(g && gad);
        NqHostGadPress(widget(gad, W_WEIGHT));
        NqHostGadDragFloat(widget(gad, W_WEIGHT), 1.0, TRUE);
        // The gadget is closed with no release sent. The relative step of 1.0 is kept, so the
        // weight stays at 2.0, and the open undo step has to end here.
        close(f, g);
        EXPECT_DOUBLE_EQ(weight_of(a), 2.0);
        NqFLOAT w = 7;
        // Writes 7 without any gadget. Were the drag's step still open, this write would join it
        // and the first undo would go from 7 to 1.0; with the step closed the undos give 2.0, then
        // 1.0.
        NqSendMsgA3(prims, NqOLAYM_SETONSELECTEDA, NqIntToWord(NqSHRINKA_Weight), NULL, &w);
        ASSERT_TRUE(undo());
        EXPECT_DOUBLE_EQ(weight_of(a), 2.0) << "the later write is a step of its own";
        ASSERT_TRUE(undo());
        EXPECT_DOUBLE_EQ(weight_of(a), 1.0);
    }
}

TEST_F(CGadTest, ThePanelShowsTheSelectionAndFollowsItsWindow)
{
    NqOBJ *a = shrink(1.0, 1);
    // The second object has the same weight and type as the first, so the widgets have one common
    // value to show.
    shrink(1.0, 1);
    NqOBJ *gad = nullptr, *g = open(Family::BAR, &gad);
    ASSERT_TRUE(g && gad);
    EXPECT_DOUBLE_EQ(getf(widget(gad, W_WEIGHT), NqFLGA_Float), 1.0);
    EXPECT_EQ(layer_int_of(widget(gad, W_TYPE), NqMXGA_Active), 1);
    NqFLOAT w = 4;
    NqSetAttrs(a, NqSHRINKA_Weight, &w, NqTAG_END);
    // The bar is asked whether a change of this attribute concerns it, and answers 1. The update
    // that follows rereads the selection, now 4 and 1, and the weight field reports a conflict.
    EXPECT_EQ(NqSendMsgA3(g, NqPTGM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqSHRINKA_Weight)), NqIntToWord(1));
    NqSendMsgA(g, NqRM_UPDATE, NULL);
    EXPECT_EQ(layer_int_of(widget(gad, W_WEIGHT), NqGA_Conflict), 1);
    // The shown text is the second string of the row in panel_texts; the first one, "Type", is not
    // what appears on the widget.
    EXPECT_EQ(text_of(widget(gad, W_TYPE), NqGA_Text), "Projection");

    // disabling reaches every widget but the stateless cycle
    NqSetAttrs(g, NqGA_Disabled, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(layer_int_of(widget(gad, W_WEIGHT), NqGA_Disabled), 1);
    EXPECT_EQ(layer_int_of(widget(gad, W_TYPE), NqGA_Disabled), 0);

    // every widget follows a new window, the old one can go
    NqOBJ *other = window(240, 40);
    NqSetAttrs(g, NqWGA_Parent, other, NqTAG_END);
    for (int i = 0; i < 4; i++) {
        NqOBJ *parent = nullptr;
        NqGetAttrs(widget(gad, i), NqWGA_Parent, &parent, NqTAG_END);
        EXPECT_EQ(parent, other) << i;
    }
    // Deleting the old window is the real check: a widget still tied to it would not survive. The
    // fixture's win is set to the new window at once, so that it never names a deleted one.
    NqObjectDelete(win);
    win = other;
    NqHostGadChooseInt(widget(gad, W_TYPE), 2);
    EXPECT_EQ(layer_int_of(a, NqSHRINKA_Type), 2);
    NqObjectDelete(g);
}

TEST_F(CGadTest, ALeanPanelLeavesItsOptionalWidgetsOut)
{
    // The panel can stand alone, without page or bar. A_LEAN is given at creation, when the panel
    // decides which widgets to make.
    NqOBJ *gad = (NqOBJ *)NqObjectCreate(PANEL, NqWGA_Parent, win, A_LEAN, NqIntToWord(1), NqTAG_END);
    ASSERT_NE(gad, nullptr);
    EXPECT_NE(widget(gad, W_WEIGHT), nullptr);
    EXPECT_EQ(widget(gad, W_START), nullptr);
    // The nines show that the read answers: an attribute whose widget was left out gives a zero
    // vector rather than leaving the caller's memory alone.
    NqVECTOR v = {9, 9, 9};
    NqGetAttrs(gad, A_START, &v, NqTAG_END);
    EXPECT_TRUE(v.r == 0 && v.s == 0 && v.t == 0);
    NqFLOAT w = 0.5, back = 0;
    NqSetAttrs(gad, A_WEIGHT, &w, NqTAG_END);
    NqGetAttrs(gad, A_WEIGHT, &back, NqTAG_END);
    EXPECT_DOUBLE_EQ(back, 0.5);
    NqObjectDelete(gad);
}

// A panel is a table: its widgets' values and the state it hands them answer as they were set,
// a choice stays among its labels, and a copy (of the panel, or of a bar holding one) is a gadget
// of the original's class with widgets of its own that outlive the original.
TEST_F(CGadTest, APanelAnswersWhatItWasGivenAndACopyHasWidgetsOfItsOwn)
{
    for (bool in_bar : {false, true}) {
        SCOPED_TRACE(in_bar ? "bar" : "panel");
        NqOBJ *g = in_bar ? (NqOBJ *)NqObjectCreate(BAR, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END)
                          : (NqOBJ *)NqObjectCreate(PANEL, NqWGA_Parent, win, NqTAG_END);
        ASSERT_NE(g, nullptr);
        NqOBJ *gad = in_bar ? s3cgad::panel_of(g) : g;
        ASSERT_NE(gad, nullptr);
        NqFLOAT w = 0.25;
        // The cycle has three labels, 0 to 2, so the 7 is held to 2, the last of them.
        NqSetAttrs(gad, A_WEIGHT, &w, A_TYPE, NqIntToWord(7), NqGA_Disabled, NqIntToWord(1), NqTAG_END);
        EXPECT_EQ(layer_int_of(gad, A_TYPE), 2) << "a choice stays among its labels";
        EXPECT_EQ(layer_int_of(gad, NqGA_Disabled), 1);
        EXPECT_EQ(layer_int_of(widget(gad, W_WEIGHT), NqGA_Disabled), 1);

        NqOBJ *copy = (NqOBJ *)NqSendMsgA(g, NqRM_COPY, NULL);
        ASSERT_NE(copy, nullptr);
        // Read from the object's own header, so the copy must be of exactly the same class, not
        // merely of a kind with it.
        EXPECT_EQ(((NqOBJECT *)copy)->clid, ((NqOBJECT *)g)->clid);
        NqOBJ *copied = in_bar ? s3cgad::panel_of(copy) : copy;
        ASSERT_NE(copied, nullptr);
        EXPECT_NE(copied, gad);
        EXPECT_NE(widget(copied, W_WEIGHT), widget(gad, W_WEIGHT));
        // Values and state are compared for a bare panel only; a copied bar is checked for its
        // class and for widgets of its own.
        if (!in_bar) {
            EXPECT_DOUBLE_EQ(getf(copy, A_WEIGHT), 0.25);
            EXPECT_EQ(layer_int_of(copy, A_TYPE), 2);
            EXPECT_EQ(layer_int_of(copy, NqGA_Disabled), 1);
        }
        // The original goes first on purpose. If the copy shared its widgets, the write and the
        // read below would reach deleted objects.
        NqObjectDelete(g);
        w = 0.5;
        NqSetAttrs(copied, A_WEIGHT, &w, NqTAG_END);
        EXPECT_DOUBLE_EQ(getf(widget(copied, W_WEIGHT), NqFLGA_Float), 0.5)
            << "the copy's widgets outlive the original";
        NqObjectDelete(copy);
    }
}

// A flat control gadget from a table alone: a browse field and a check box standing in the
// control gadget's own packer, setting an object's name and type as a running interactor's.
enum { FT_NAME, FT_TYPE, FT_COUNT };
NqLOCALE flat_texts[FT_COUNT] = {{(char *)"Name", (char *)"Name", 0}, {(char *)"Type", (char *)"Spherical", 0}};
constexpr NqCLID FLAT = 3992, FLAT_REFUSED = 3991;
// The test sends these messages to the control itself, with the event and the value as arguments,
// in place of a widget.
constexpr int M_NAME = 3992000, M_FLAG = 3992001;
// The attribute of a selected object is 0 in both rows; sets() names the attribute of the
// interactor that is written instead.
const s3cgad::Widget flat_widgets[] = {
    s3cgad::widget(s3cgad::Kind::BROWSE, FT_NAME, -1, M_NAME, NqRA_Name, 0).sets(NqRA_Name),
    s3cgad::widget(s3cgad::Kind::CHECK, FT_TYPE, -1, M_FLAG, NqSHRINKA_Type, 0).sets(NqSHRINKA_Type),
};
// The class id is 0 because no panel object is made: the control holds the widgets itself, and its
// gad stays null.
s3cgad::Panel flat_panel = {
    0, "nqtestflat", "nqtest", nullptr, "tools/test/flat", flat_texts, FT_COUNT, flat_widgets, 2, 1, 0, 0};
// An integer field has no place in a flat gadget.
const s3cgad::Widget valued_widgets[] = {
    s3cgad::widget(s3cgad::Kind::CHECK, T_ENABLED, -1, M_ENABLED, A_ENABLED, NqCONSTRUCTORA_Enabled),
    s3cgad::widget(s3cgad::Kind::INT, T_WEIGHT, -1, M_WEIGHT, A_WEIGHT, NqSHRINKA_Type),
};
s3cgad::Panel valued_panel = {
    0, "nqtestvalued", "nqtest", nullptr, "tools/test/flat", panel_texts, T_COUNT, valued_widgets, 2, 1, 0, 0};

// The two controls built here differ only in class id and table, so a refusal of one of them can
// only come from its table.
s3cgad::Control flat_control(NqCLID clid, s3cgad::Panel *p)
{
    s3cgad::Control c = {clid, "nqtestflat", "nqtest", "tools/test/flat", p, 0, false};
    c.flat = true;
    c.texts = flat_texts;
    c.text_count = FT_COUNT;
    return c;
}
s3cgad::Control flat = flat_control(FLAT, &flat_panel), refused = flat_control(FLAT_REFUSED, &valued_panel);

TEST_F(CGadTest, AFlatControlRecordsOnlyAReleaseCarryingANewValueAndShowsTheInteractor)
{
    // A refused registration must leave nothing behind: it answers 0 and the class cannot be found
    // afterwards.
    EXPECT_EQ(s3cgad::register_control(app, &refused), 0);
    EXPECT_EQ(NqClassFind(FLAT_REFUSED), nullptr);
    ASSERT_EQ(s3cgad::register_control(app, &flat), 1);
    NqOBJ *o = shrink(1);
    NqSetAttrs(o, NqRA_Name, "first", NqTAG_END);
    NqOBJ *gad =
        (NqOBJ *)NqObjectCreate(FLAT, NqWGA_Parent, win, NqIAGADA_Interactor, o, NqIAGADA_Prims, prims, NqTAG_END);
    ASSERT_NE(gad, nullptr);
    const s3cgad::ControlData *d = (const s3cgad::ControlData *)NqCL_IADDR(NqClassFind(FLAT), gad);
    ASSERT_TRUE(d->widgets[0] && d->widgets[1]);
    EXPECT_EQ(((NqOBJECT *)d->widgets[0])->clid, (NqCLID)NqCLID_BROWSEGADGET);
    EXPECT_EQ(d->gad, nullptr) << "no panel object between the widgets and the control's packer";
    NqMacroRecorderClear(recorder);
    // None of these events is a release, so the new name and type they carry are not recorded, and
    // the count is still 0 below.
    for (NqINT event : {0, NqOGM_GADGETDOWN, NqOGM_INACTIVE}) {
        NqSendMsgA3(gad, M_NAME, NqIntToWord(event), NULL, (void *)"second");
        NqSendMsgA3(gad, M_FLAG, NqIntToWord(event), NULL, NqIntToWord(1));
    }
    NqSendMsgA3(gad, M_NAME, NqIntToWord(NqOGM_GADGETUP), NULL, (void *)"first"); // confirms what it has
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    NqSendMsgA3(gad, M_NAME, NqIntToWord(NqOGM_GADGETUP), NULL, (void *)"second");
    ASSERT_EQ(NqMacroRecorderCount(recorder), 1);
    // One message with one string, unlike the three of a panel over a selection: there is a single
    // interactor, so neither an attribute id nor a selection to lock comes with it.
    EXPECT_EQ(types_of(0), (std::vector<NqINT>{NqMCTP_STRING}));
    const char *name = nullptr;
    NqGetAttrs(o, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "second");
    NqSetAttrs(o, NqRA_Name, "third", NqSHRINKA_Type, NqIntToWord(1), NqTAG_END);
    // The object was changed without the gadget, which takes over the new name and type when it is
    // told to update.
    NqSendMsgA3(gad, NqIAGADM_DOUPDATE, NULL, NULL, NULL);
    const char *shown = nullptr;
    NqINT checked = 0;
    NqGetAttrs(d->widgets[0], NqFLA_File, &shown, NqTAG_END);
    NqGetAttrs(d->widgets[1], NqGCBA_Checked, &checked, NqTAG_END);
    EXPECT_STREQ(shown, "third");
    EXPECT_EQ(checked, 1);
    NqObjectDelete(gad);
}

// A browse field of a panel on a selection tool bar: the name is written into every selected
// object and recorded as a string, so that the macro replays the name and not an address.
NqLOCALE name_texts[] = {{(char *)"Name", (char *)"Name", 0}};
// The ids follow the same scheme as above: class id times 1000 for messages, plus 500 for
// attributes.
constexpr NqCLID NAME_PANEL = 3990, NAME_BAR = 3989;
constexpr int M_FILE = 3990000, NAME_BAR_EDIT = 3989000;
constexpr NqINT A_FILE = 3990500;
const s3cgad::Widget name_widgets[] = {s3cgad::widget(s3cgad::Kind::BROWSE, 0, -1, M_FILE, A_FILE, NqRA_Name)};
s3cgad::Panel name_panel = {
    NAME_PANEL, "nqtestname", "nqtest", "Test name", "tools/test/name", name_texts, 1, name_widgets, 1, 1, 0, 0};
s3cgad::Bar name_bar = {NAME_BAR,      "nqtestnamebar", "nqtest", "Test name", "models/geometrics/test", &name_panel,
                        NAME_BAR_EDIT, nullptr,         0};

TEST_F(CGadTest, ABrowseFieldOnABarNamesTheSelectionAndIsRecordedAsAString)
{
    ASSERT_EQ(s3cgad::register_bar(app, &name_bar), 1);
    NqOBJ *a = shrink(1.0), *b = shrink(2.0);
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NAME_BAR, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqPTGA_Layer, curlayer,
                                       NqTAG_END);
    ASSERT_NE(g, nullptr);
    NqSendMsgA(g, NqRM_UPDATE, NULL);
    NqOBJ *gad = ((s3cgad::BarData *)NqCL_IADDR(NqClassFind(NAME_BAR), g))->gad;
    NqOBJ *field = s3cgad::widget_of(&name_panel, gad, 0);
    ASSERT_NE(field, nullptr);
    NqMacroRecorderClear(recorder);
    ASSERT_TRUE(NqHostGadType(field, "crate"));
    NqHostGadRelease(field);
    // A browse field goes through the same three messages as the other widgets of a bar; only the
    // type of the value, a string, is different.
    ASSERT_EQ(recorded(), stest::three("#75032"));
    EXPECT_EQ(first_param(1), (NqINT)NqRA_Name);
    EXPECT_EQ(types_of(1), (std::vector<NqINT>{NqMCTP_INT, NqMCTP_STRING}));
    for (NqOBJ *o : {a, b}) {
        const char *name = nullptr;
        NqGetAttrs(o, NqRA_Name, &name, NqTAG_END);
        EXPECT_STREQ(name, "crate");
    }
    NqObjectDelete(g);
}

} // namespace

// A widget's unit is its attribute record's: a cube's width is a distance whatever the widget
// would say, and a widget whose attribute the record gives no units keeps its own. The bar's
// Sheet lists what each widget is given, its choices' labels too.
NqLOCALE unit_texts[] = {{(char *)"Width", (char *)"Width", 0},
                         {(char *)"Weight", (char *)"Weight", 0},
                         {(char *)"Type", (char *)"Type", 0}};
constexpr NqCLID UNIT_PANEL = 3988, UNIT_BAR = 3987;
// Entries are positions in unit_texts. What the test needs is their number, 3, which the sheet has
// to report for the cycle.
const int unit_labels[] = {0, 1, 2};
// The first two rows give the same fallback unit, so a difference in the outcome comes from the
// attribute records. The cycle gives no fallback and ends up with no unit.
const s3cgad::Widget unit_widgets[] = {
    s3cgad::widget(s3cgad::Kind::FLOAT, 0, -1, 3988000, 3988500, NqCUBEA_Width).unit_unrecorded(NqUNIU_ABSOLUTE),
    s3cgad::widget(s3cgad::Kind::FLOAT, 1, -1, 3988001, 3988501, NqSHRINKA_Weight).unit_unrecorded(NqUNIU_ABSOLUTE),
    s3cgad::widget(s3cgad::Kind::CYCLE, 2, -1, 3988002, 3988502, NqSHRINKA_Type).labelled(unit_labels, 3),
};
// The model is set by name after the positional fields, and a function called in place lets the
// table still be complete when it is initialized. The cube class is the one whose record is asked
// for units.
s3cgad::Panel unit_panel = [] {
    s3cgad::Panel p = {
        UNIT_PANEL, "nqtestunit", "nqtest", "Test units", "tools/test/unit", unit_texts, 3, unit_widgets, 3, 1, 0, 0};
    p.model = NqCLID_CUBE;
    return p;
}();
s3cgad::Bar unit_bar = {UNIT_BAR, "nqtestunitbar", "nqtest", "Test units", "models/geometrics/test", &unit_panel,
                        3987000,  nullptr,         0};

TEST_F(CGadTest, AWidgetsUnitIsItsRecordsAndTheBarsSheetListsWhatEachIsGiven)
{
    ASSERT_EQ(s3cgad::register_bar(app, &unit_bar), 1);
    // Only the bar was registered by this test, and that is enough for its panel's class to be
    // created from as well.
    NqOBJ *gad = (NqOBJ *)NqObjectCreate(UNIT_PANEL, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(gad, nullptr);
    const fieldref::Sheet *sheet = fieldref::sheet_of(UNIT_BAR);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->model, NqCLID_CUBE);
    ASSERT_EQ(sheet->count, 3);
    // A -1 means none: the width takes the cube's distance, the weight keeps its fallback, and the
    // cycle has no unit but three labels.
    const struct {
        NqINT unit;
        int labels;
    } cases[] = {{NqUNIU_DISTANCE, -1}, {NqUNIU_ABSOLUTE, -1}, {-1, 3}};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const fieldref::Shown given = sheet->shown(*sheet, i);
        EXPECT_EQ(given.ref.attribute, unit_widgets[i].attribute);
        EXPECT_EQ(given.unit, cases[i].unit);
        EXPECT_EQ(given.labels, cases[i].labels);
        // The sheet only says what a widget is given, so the unit is also read back from the live
        // widget. The cycle, with -1, has none to read.
        if (cases[i].unit >= 0) {
            EXPECT_EQ(layer_int_of(s3cgad::widget_of(&unit_panel, gad, i), NqFLGA_UnitType), cases[i].unit);
        }
    }
    NqObjectDelete(gad);
}

// A control gadget's Sheet lists its widgets' settings as its interactor class's record
// describes them: the setting is the attribute, its unit the record's.
const s3cgad::Widget setting_widgets[] = {
    s3cgad::widget(s3cgad::Kind::FLOAT, 0, -1, 3986000, 3986500, 0)
        .sets(NqCUBEA_Width)
        .unit_unrecorded(NqUNIU_ABSOLUTE),
    s3cgad::widget(s3cgad::Kind::FLOAT, 1, -1, 3986001, 3986501, 0)
        .sets(NqSHRINKA_Weight)
        .unit_unrecorded(NqUNIU_ABSOLUTE),
};
// The text table is shared with the panel above and still counts 3, though only its first two
// texts are used by the two rows.
s3cgad::Panel setting_panel = {
    3986, "nqtestsetting", "nqtest", "Test settings", "tools/test/setting", unit_texts, 3, setting_widgets, 2, 1, 0, 0};
// For a control the interactor's class plays the part that a panel's model plays for a bar: its
// record describes the settings.
s3cgad::Control setting_control = [] {
    s3cgad::Control c = {3985, "nqtestsettingig", "nqtest", "tools/test/setting", &setting_panel, 3985000, false};
    c.interactor = NqCLID_CUBE;
    return c;
}();

TEST_F(CGadTest, AControlGadgetsSheetListsItsSettingsAsTheInteractorsRecordDescribesThem)
{
    ASSERT_EQ(s3cgad::register_control(app, &setting_control), 1);
    const fieldref::Sheet *sheet = fieldref::sheet_of(3985);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->model, NqCLID_CUBE);
    ASSERT_EQ(sheet->count, 2);
    const NqINT units[] = {NqUNIU_DISTANCE, NqUNIU_ABSOLUTE};
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        const fieldref::Shown given = sheet->shown(*sheet, i);
        // Compared with setting, not attribute, which is 0 in these rows; the sheet has to put the
        // setting in the attribute's place.
        EXPECT_EQ(given.ref.attribute, setting_widgets[i].setting);
        EXPECT_EQ(given.model, NqCLID_CUBE);
        EXPECT_EQ(given.unit, units[i]);
    }
}
