// The NURBS gadget driven through the properties window on two selected curves: its frames,
// writes to every selected curve in one undo step per drag, the recorded point count that
// replays in another scene, the position mask, the weight of the selected point, the radius
// channel rule, refreshes without a select list and creations that fail part-way.
#include "primgad/p3nurbs.h"

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqchannelgad.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqpolygon.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqidle.h"
#include "oops/nqmx.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

class NurbsPageTest : public GadgetTest {
  protected:
    NqOBJ *recorder = nullptr, *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        ASSERT_NE(recorder, nullptr);
        NqAppSetMacros(app, recorder);
        NqMacroRecorderSetScene(recorder, NULL, layer);
        for (int i = 0; i < 2; i++) ASSERT_TRUE(NqRegisterNurbsPropGadgetClass(app)); // again: nothing new
    }
    void TearDown() override
    {
        close_window();
        NqAppSetMacros(app, NULL);
        GadgetTest::TearDown();
    }

    // A selected curve of `count` points along x (x = 0, 1, ...), raised by `y`.
    NqOBJ *add_curve(int count, double y)
    {
        NqOBJ *c = add_selected(NqCLID_NURBS);
        std::vector<NqVECTOR> pts;
        for (int i = 0; i < count; i++) pts.push_back(NqVECTOR{(double)i, y, 0});
        NqSetAttrs(c, NqNUA_Count, NqIntToWord(count), NqNUA_Points3, pts.data(), NqTAG_END);
        return c;
    }

    // Two selected curves whose values differ, shown; answers the page.
    NqOBJ *show_two()
    {
        a = add_curve(4, 0);
        b = add_curve(5, 1);
        return show(NqCLID_NURBSPROPGADGET);
    }

    static void putf(NqOBJ *o, NqINT tag, NqFLOAT v) { NqSetAttrs(o, tag, &v, NqTAG_END); }
    static void puti(NqOBJ *o, NqINT tag, NqINT v) { NqSetAttrs(o, tag, NqIntToWord(v), NqTAG_END); }
    NqINT undo_depth() const { return geti(layer, NqOLAYA_UndoDepth); }
    bool undo() { return NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL) != NULL; }
    void refresh() { NqSendMsgA3(win, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL); }

    static NqVECTOR point(NqOBJ *c, int i)
    {
        NqFLOAT *p = nullptr;
        NqGetAttrs(c, NqNUA_Points, &p, NqTAG_END);
        return NqVECTOR{p[4 * i], p[4 * i + 1], p[4 * i + 2]};
    }
    static double weight(NqOBJ *c, int i)
    {
        NqFLOAT *p = nullptr;
        NqGetAttrs(c, NqNUA_Points, &p, NqTAG_END);
        return p[4 * i + 3];
    }

    // The recorded commands since the recorder was cleared: their methods and object names.
    std::vector<std::pair<NqINT, std::string>> recorded() const
    {
        std::vector<std::pair<NqINT, std::string>> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            if (r->method != NqMCM_EXECSNDMSG) continue;
            NqINT method = 0;
            std::string name;
            for (int t = 0; t < r->tagcount; t++) {
                if (r->tags[t].ident == NqMCT_ExecMth) method = NqWordToInt(r->tags[t].value);
                if (r->tags[t].ident == NqMCT_ObjName) name = (const char *)r->tags[t].value;
            }
            out.push_back({method, name});
        }
        return out;
    }

    // The frames of the page, by title, each with the labels of its value widgets.
    std::vector<std::pair<std::string, std::vector<std::string>>> frames() const
    {
        std::vector<std::pair<std::string, std::vector<std::string>>> out;
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), window);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            NqOBJ *child = (NqOBJ *)n;
            if (NqCL_ID(child) != NqCLID_FRAME) continue;
            std::vector<NqOBJ *> inside;
            collect(child, inside);
            std::vector<std::string> labels;
            for (NqOBJ *w : inside) labels.push_back(text_of(w));
            out.push_back({text_of(child), labels});
        }
        return out;
    }

    // The widget of class `clid` in the window (the first one).
    NqOBJ *of_class(NqCLID clid) const
    {
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        return find_class(window, clid);
    }
    static NqOBJ *find_class(NqOBJ *w, NqCLID clid)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            if (NqCL_ID((NqOBJ *)n) == clid) return (NqOBJ *)n;
            if (NqOBJ *inner = find_class((NqOBJ *)n, clid)) return inner;
        }
        return nullptr;
    }
};

TEST_F(NurbsPageTest, ThePageIsBoundOnceAndShowsItsThreeFrames)
{
    EXPECT_EQ(installs(NqCLID_NURBSPROPGADGET, NqCLID_NURBS), 1);
    ASSERT_NE(show_two(), nullptr);
    const std::vector<std::pair<std::string, std::vector<std::string>>> want = {
        {"Points", {"Point Count", "Selected Point", "Position", "Weight"}},
        {"Evaluation", {"Parametrization", "End Condition", "Min", "Max"}},
        {"Rendering",
         {"Max. Displacement [mm]", "Head Radius [mm]", "Tail Radius [mm]", "Quality", "Ray Trace", "Scanline",
          "Post Process"}}};
    EXPECT_EQ(frames(), want);
    EXPECT_DOUBLE_EQ(getf(widget("Head Radius [mm]"), NqFLGA_Max), 0.01);
    EXPECT_EQ(geti(widget("Quality"), NqGSLA_Min), 2);
    EXPECT_EQ(geti(widget("Point Count"), NqGIA_Number), 4);
    EXPECT_EQ(conflict(widget("Point Count")), 1) << "the curves' counts differ";
}

TEST_F(NurbsPageTest, NeedsUpdateAnswersForTheCurveTagsAndOperations)
{
    NqOBJ *page = show_two();
    ASSERT_NE(page, nullptr);
    auto needs = [page](NqINT tag) {
        return NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag)) != NULL;
    };
    for (NqINT tag : {0, (int)NqNUA_Knots, (int)NqPRIMA_CountU, (int)NqNUA_Parametrization, (int)NqNUA_Ends,
                      (int)NqNUA_DiameterChannel, (int)NqNUA_RenderPostProc, 18, 140081, (int)NqPRIMM_SETSELECTEDPOINTS,
                      (int)NqNUM_CHANGEWEIGHTS, (int)NqNUM_SWAPDIRECTION, (int)NqOLAYM_INSERT})
        EXPECT_TRUE(needs(tag)) << tag;
    EXPECT_FALSE(needs(NqNUA_Closed));
}

// A new point count is three recorded commands on "NqCurrentPrims"; every selected curve gets
// it, and the macro made of them resamples a curve selected in another scene.
TEST_F(NurbsPageTest, APointCountIsRecordedOnTheSelectionAndReplaysInAFreshScene)
{
    ASSERT_NE(show_two(), nullptr);
    NqMacroRecorderClear(recorder);
    NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
    // A click into the field, or leaving it, enters no count.
    ASSERT_TRUE(NqHostGadPress(widget("Point Count")));
    ASSERT_TRUE(NqHostGadRelease(widget("Point Count")));
    ASSERT_TRUE(NqHostGadLeave(widget("Point Count")));
    EXPECT_TRUE(recorded().empty());
    ASSERT_TRUE(NqHostGadChooseInt(widget("Point Count"), 7));
    NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(0), NqMCT_MacroName, "count", NqTAG_END);
    EXPECT_EQ(recorded(), (std::vector<std::pair<NqINT, std::string>>{{NqOLAYM_LOCKEXCLUSIVE, "NqCurrentPrims"},
                                                                      {NqOLAYM_PERFORMONSELECTED, "NqCurrentPrims"},
                                                                      {NqOLAYM_RELEASE, "NqCurrentPrims"}}));
    EXPECT_EQ(geti(a, NqNUA_Count), 7);
    EXPECT_EQ(geti(b, NqNUA_Count), 7);
    EXPECT_DOUBLE_EQ(point(b, 6).r, 4) << "the curve is resampled along itself";
    while (NqAppDoIdle(app)) {}
    EXPECT_EQ(geti(widget("Point Count"), NqGIA_Number), 7);
    EXPECT_EQ(conflict(widget("Point Count")), 0);

    NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    NqSendMsgA(scene, NqRM_REF, NULL);
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, NqIntToWord(3), NqTAG_END);
    NqSendMsgA3(scene, NqOLAYM_INSERT, NULL, NULL, other);
    NqSendMsgA3(scene, NqOLAYM_SELECTOBJ, NULL, NULL, other);
    NqMacroRecorderSetScene(recorder, NULL, scene);
    EXPECT_EQ(NqMacroRecorderPlay(recorder, "count"), 3);
    EXPECT_EQ(geti(other, NqNUA_Count), 7);
    NqMacroRecorderSetScene(recorder, NULL, layer);
    NqObjectDelete(scene);

    // Without a layer to edit nothing is recorded.
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(NqCLID_NURBSPROPGADGET, NqWGA_Parent, window, NqTAG_END);
    ASSERT_NE(loose, nullptr);
    NqMacroRecorderClear(recorder);
    NqSendMsgA3(loose, NqNUGDM_REPARAM, NULL, NULL, NqIntToWord(9));
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    NqObjectDelete(loose);
    NqObjectDelete(window);
}

// The position edit names the component the record says (none for a negative ordnum), on the
// selected point of every selected curve.
TEST_F(NurbsPageTest, ThePositionMaskFollowsTheRecordsComponent)
{
    NqOBJ *page = show_two();
    ASSERT_NE(page, nullptr);
    for (NqOBJ *c : {a, b}) NqSendMsgA3(c, NqPRIMM_SELECTHANDLE, NqIntToWord(2), NULL, NULL);
    struct Case {
        NqINT ordnum;
        NqVECTOR a_after, b_after;
    } cases[] = {
        {0, {9, 0, 0}, {9, 1, 0}},
        {1, {9, 8, 0}, {9, 8, 0}},
        {2, {9, 8, 7}, {9, 8, 7}},
        {-1, {9, 8, 7}, {9, 8, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ordnum);
        NqVECTGVAL v = {{9, 8, 7}, c.ordnum, {0, 0, 0}};
        if (c.ordnum == 1) v.value = {0, 8, 0};
        NqSendMsgA3(page, NqNUGDM_SETPOINT, NqIntToWord(NqOGM_GADGETUP), NULL, &v);
        for (auto [curve, want] : {std::pair{a, c.a_after}, std::pair{b, c.b_after}}) {
            const NqVECTOR p = point(curve, 2);
            EXPECT_EQ(p.r, want.r);
            EXPECT_EQ(p.s, want.s);
            EXPECT_EQ(p.t, want.t);
        }
        EXPECT_EQ(point(a, 1).r, 1) << "an unselected point stays";
    }
}

// Choosing a point index selects it on every curve and tells the layer. With no single point
// shown the weight field writes nothing and shows its conflict.
TEST_F(NurbsPageTest, APointIndexSelectsItAndWeightWithoutOneWritesNothing)
{
    NqOBJ *page = show_two();
    ASSERT_NE(page, nullptr);
    NqFLOATGVAL half = {0.5, FALSE};
    NqSendMsgA3(page, NqNUGDM_SETWEIGHT, NqIntToWord(NqOGM_GADGETUP), NULL, &half);
    EXPECT_EQ(weight(a, 0), 1);
    EXPECT_EQ(weight(b, 0), 1);
    EXPECT_EQ(conflict(widget("Weight")), 1);

    layer_log().clear();
    ASSERT_TRUE(NqHostGadChooseInt(widget("Selected Point"), 1));
    for (NqOBJ *c : {a, b}) {
        unsigned char *s = nullptr;
        NqGetAttrs(c, NqPRIMA_PointsSelection, &s, NqTAG_END);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s[0], 0);
        EXPECT_EQ(s[1], 1);
    }
    bool told = false;
    for (const LayerEvent &e : layer_log()) told = told || (e.method == NqMM_CHANGED && e.tag == NqOLAYM_SELECTOBJ);
    EXPECT_TRUE(told);
}

// With one point selected on every curve, the page shows its index, position and weight, and the
// weight field writes that point's weight (absolute) on every curve in one undo step.
TEST_F(NurbsPageTest, WeightWritesTheSelectedPointOfEveryCurve)
{
    a = add_curve(4, 0);
    b = add_curve(5, 1);
    for (NqOBJ *c : {a, b}) NqSendMsgA3(c, NqPRIMM_SELECTHANDLE, NqIntToWord(1), NULL, NULL);
    ASSERT_NE(show(NqCLID_NURBSPROPGADGET), nullptr);
    EXPECT_EQ(geti(widget("Selected Point"), NqGIA_Number), 1);
    EXPECT_EQ(getf(widget("Weight"), NqFLGA_Float), 1);
    EXPECT_EQ(conflict(widget("Weight")), 0);
    NqOBJ *w = widget("Weight");
    const NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.5, FALSE));
    ASSERT_TRUE(NqHostGadRelease(w));
    for (NqOBJ *c : {a, b}) {
        EXPECT_EQ(weight(c, 1), 0.5);
        EXPECT_EQ(weight(c, 0), 1) << "an unselected point keeps its weight";
    }
    EXPECT_EQ(undo_steps(), steps + 1);
    // A click leaves the weight; a relative step moves the weight shown.
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_EQ(weight(a, 1), 0.5);
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_EQ(weight(a, 1), 0.75);
    EXPECT_EQ(weight(b, 1), 0.75);
    ASSERT_TRUE(undo());
    ASSERT_TRUE(undo());
    EXPECT_EQ(weight(a, 1), 1);
    EXPECT_EQ(weight(b, 1), 1);
}

// A click changes nothing, a relative drag moves each curve from its own value in one undo
// step, and undo restores each while the refreshed page shows them.
TEST_F(NurbsPageTest, AFloatFieldMovesEachSelectedCurveFromItsOwnValue)
{
    struct Case {
        const char *label;
        NqINT attribute;
    } cases[] = {{"Head Radius [mm]", NqNUA_Diameter1},
                 {"Tail Radius [mm]", NqNUA_Diameter2},
                 {"Min", NqNUA_Min},
                 {"Max", NqNUA_Max},
                 {"Max. Displacement [mm]", NqNUA_MaxDisplacement}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(show_two(), nullptr);
        putf(a, c.attribute, 1);
        putf(b, c.attribute, 2);
        refresh();
        NqOBJ *w = widget(c.label);
        EXPECT_EQ(conflict(w), 1);
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(getf(a, c.attribute), 1) << "a click changed the value";
        EXPECT_DOUBLE_EQ(getf(b, c.attribute), 2);
        const NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(getf(a, c.attribute), 1.5);
        EXPECT_DOUBLE_EQ(getf(b, c.attribute), 2.5);
        EXPECT_EQ(undo_steps(), steps + 1);
        EXPECT_EQ(undo_depth(), 0);
        ASSERT_TRUE(undo());
        EXPECT_DOUBLE_EQ(getf(a, c.attribute), 1);
        EXPECT_DOUBLE_EQ(getf(b, c.attribute), 2);
        while (NqAppDoIdle(app)) {}
        EXPECT_EQ(conflict(widget(c.label)), 1) << "the open page shows the restored values";
        EXPECT_DOUBLE_EQ(getf(widget(c.label), NqFLGA_Float), 1);
        close_window();
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
    }
}

// The Quality slider: a click writes nothing; a drag writes the level to every curve in one step.
TEST_F(NurbsPageTest, TheQualitySliderDragIsOneStepAndAClickChangesNothing)
{
    ASSERT_NE(show_two(), nullptr);
    puti(a, NqNUA_ScanLineQuality, 20);
    puti(b, NqNUA_ScanLineQuality, 30);
    refresh();
    NqOBJ *w = widget("Quality");
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_EQ(geti(a, NqNUA_ScanLineQuality), 20);
    EXPECT_EQ(geti(b, NqNUA_ScanLineQuality), 30);
    const NqINT steps = undo_steps();
    layer_log().clear();
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragInt(w, 50));
    ASSERT_TRUE(NqHostGadDragInt(w, 60));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_EQ(geti(a, NqNUA_ScanLineQuality), 60);
    EXPECT_EQ(geti(b, NqNUA_ScanLineQuality), 60);
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
}

TEST_F(NurbsPageTest, ClosingTheWindowMidDragClosesTheUndoStep)
{
    ASSERT_NE(show_two(), nullptr);
    putf(a, NqNUA_Diameter1, 0.001);
    putf(b, NqNUA_Diameter1, 0.002);
    NqOBJ *w = widget("Head Radius [mm]");
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.005, FALSE));
    EXPECT_EQ(undo_depth(), 1);
    close_window();
    EXPECT_EQ(undo_depth(), 0);
    ASSERT_TRUE(undo());
    EXPECT_DOUBLE_EQ(getf(a, NqNUA_Diameter1), 0.001);
    EXPECT_DOUBLE_EQ(getf(b, NqNUA_Diameter1), 0.002);
}

// Each cycle position shows and writes its code; the flags write every curve.
TEST_F(NurbsPageTest, CyclesAndFlagsShowAndWriteTheirCodes)
{
    ASSERT_NE(show_two(), nullptr);
    for (NqINT code = 0; code <= 4; code++) {
        for (NqOBJ *c : {a, b}) puti(c, NqNUA_Parametrization, code);
        refresh();
        EXPECT_EQ(geti(widget("Parametrization"), NqMXGA_Active), code);
    }
    ASSERT_TRUE(NqHostGadChooseInt(widget("Parametrization"), 1));
    ASSERT_TRUE(NqHostGadChooseInt(widget("End Condition"), 1));
    ASSERT_TRUE(NqHostGadChooseInt(widget("Ray Trace"), 1));
    for (NqOBJ *c : {a, b}) {
        EXPECT_EQ(geti(c, NqNUA_Parametrization), NqNUPC_CHORDLENGTH);
        EXPECT_EQ(geti(c, NqNUA_Ends), 1);
        EXPECT_EQ(geti(c, NqNUA_RenderRaytrace), 1);
    }
    char **labels = nullptr;
    NqGetAttrs(widget("End Condition"), NqMXILTGA_Labels, &labels, NqTAG_END);
    ASSERT_NE(labels, nullptr);
    EXPECT_STREQ(labels[0], "Phantom");
    EXPECT_STREQ(labels[1], "Max Multiplicity");
    EXPECT_EQ(labels[2], nullptr);
}

// A radius channel disables both radius fields, writes every curve, and no name enables them.
TEST_F(NurbsPageTest, ARadiusChannelDisablesTheRadiusFields)
{
    NqOBJ *page = show_two();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char *name;
        NqINT disabled;
    } cases[] = {{"width", 1}, {"", 0}, {nullptr, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "NULL");
        NqTAG entry = {NqCHANGA_ChannelName, (void *)c.name};
        NqSendMsgA3(page, NqNUGDM_CHANNEL, NqIntToWord(NqOGM_GADGETUP), NULL, &entry);
        EXPECT_EQ(geti(widget("Head Radius [mm]"), NqGA_Disabled), c.disabled);
        EXPECT_EQ(geti(widget("Tail Radius [mm]"), NqGA_Disabled), c.disabled);
        EXPECT_EQ(text_of(a, NqNUA_DiameterChannel), c.name ? c.name : "");
    }
    // The refresh applies the same rule to what the selection holds.
    for (NqOBJ *o : {a, b}) NqSetAttrs(o, NqNUA_DiameterChannel, "width", NqTAG_END);
    NqOBJ *list = nullptr;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, list);
    EXPECT_EQ(geti(widget("Head Radius [mm]"), NqGA_Disabled), 1);
}

// The window's unit converter reaches the position and the six number fields; it stays the
// page's own (the root keeps the one it had).
TEST_F(NurbsPageTest, TheUnitConverterReachesTheLengthAndNumberFieldsOnly)
{
    NqOBJ *page = show_two();
    ASSERT_NE(page, nullptr);
    auto converter_of = [](NqOBJ *o, NqINT tag) {
        void *c = nullptr;
        NqGetAttrs(o, tag, &c, NqTAG_END);
        return c;
    };
    void *before = converter_of(page, NqPRPGADA_UnitConverter);
    int converter = 0;
    NqSetAttrs(page, NqPRPGADA_UnitConverter, &converter, NqTAG_END);
    for (const char *label : {"Weight", "Min", "Max", "Max. Displacement [mm]", "Head Radius [mm]", "Tail Radius [mm]"})
        EXPECT_EQ(converter_of(widget(label), NqFLGA_UnitConverter), &converter) << label;
    EXPECT_EQ(converter_of(widget("Position"), NqVCGA_UnitConverter), &converter);
    EXPECT_EQ(converter_of(page, NqPRPGADA_UnitConverter), before);
    NqSetAttrs(page, NqPRPGADA_UnitConverter, before, NqTAG_END);
}

TEST_F(NurbsPageTest, ARefreshWithoutASelectListLeavesTheWidgets)
{
    NqOBJ *page = show_two();
    ASSERT_NE(page, nullptr);
    NqOBJ *count = widget("Point Count");
    NqSetAttrs(count, NqGIA_Number, NqIntToWord(42), NqTAG_END);
    NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, NULL);
    EXPECT_EQ(geti(count, NqGIA_Number), 42);
}

TEST_F(NurbsPageTest, AFailedCreationAnswersNullAndLeavesNothing)
{
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(window, nullptr);
    {
        FailingParts parts({NqCLID_FRAME, NqCLID_PACKER, NqCLID_INTEGER, NqCLID_VECTORGADGET, NqCLID_FLOATGADGET,
                            NqCLID_CYCLE, NqCLID_TEXT, NqCLID_CHANNELGADGET, NqCLID_SLIDER, NqCLID_CHECKBOX});
        FailingParts::made() = 0;
        FailingParts::fail_at() = 0;
        NqOBJ *whole =
            (NqOBJ *)NqObjectCreate(NqCLID_NURBSPROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
        ASSERT_NE(whole, nullptr);
        NqObjectDelete(whole);
        const int parts_made = FailingParts::made();
        EXPECT_GE(parts_made, 23);
        for (int fail = 1; fail <= parts_made; fail++) {
            FailingParts::made() = 0;
            FailingParts::fail_at() = fail;
            EXPECT_EQ(NqObjectCreate(NqCLID_NURBSPROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END),
                      nullptr)
                << fail;
        }
        FailingParts::fail_at() = 0;
    }
    while (NqAppDoIdle(app)) {}
    NqObjectDelete(window);
}

} // namespace
