// The trim-curve tool bar, driven through the host's selection gadget and macro recorder on real
// host trim curves.
#include "support/selgad_fixture.h"
#include "support/fresh_process.h"

#include "nqia/nqiaweld.h"
#include "nqobj/nqtrimnurbs.h"
#include "oops/nqgmanag.h"
#include "selgad/s3trmnrb.h"

using namespace stest;

namespace {

// Checks the trim-curve tool bar by putting trim curves into the primitive layer and comparing
// gadget states, recorded events, curve flags and undo steps with expected values. Bars come from
// two places: the selection gadget shows one for the current selection, or a test creates one
// directly and must then delete it. A directly made bar needs its layers and an update message
// before its buttons follow the selection. One bar object carries data of several classes, so
// tests read its trim-curve, NURBS and base parts separately.
typedef std::vector<std::pair<int, std::string>> Events;

class TrimBarTest : public SelGadTest {
  protected:
    // Registers the bar's class first and then binds its id to trim curves, which is what lets the
    // selection gadget find the bar for them.
    void SetUp() override
    {
        SelGadTest::SetUp();
        ASSERT_TRUE(NqRegisterTrimNurbsToolGadgetClass(app));
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_TRIMNURBS),
                        W(NqCLID_TRIMNURBSTOOLGADGET), NqTAG_END);
    }

    // A selected trim curve of three points with its two flags.
    NqOBJ *trim(NqINT cut, NqINT invert)
    {
        NqOBJ *o = add_prim(NqCLID_TRIMNURBS);
        // Three points of four numbers each, the last being 1, so the count of 3 passed below has
        // to match 12 values.
        const NqFLOAT points[] = {0.1, 0.1, 0, 1, 0.9, 0.1, 0, 1, 0.5, 0.9, 0, 1};
        NqSetAttrs(o, NqNUA_Count, W(3), NqNUA_Points, points, NqTMNUA_Cut, W(cut), NqTMNUA_Invert, W(invert),
                   NqTAG_END);
        return o;
    }

    // Uses a non-fatal check because a fatal googletest assertion cannot stand in a function that
    // returns a value. A failed show is reported and the function still returns whatever bar there
    // is.
    NqOBJ *shown_bar()
    {
        EXPECT_EQ(NqSelGadShow(selgad), 1);
        return NqSelGadBar(selgad, 0);
    }

    // Finds the trim-curve class's own part of the instance. The argument has to be a bar of that
    // class, since the cast checks nothing.
    static NqTRIMNURBSTOOLDATA *trim_data(NqOBJ *bar)
    {
        return (NqTRIMNURBSTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_TRIMNURBSTOOLGADGET), bar);
    }

    // The parameter the recorded extension method was given.
    NqINT recorded_param(int index) const
    {
        // A record that is not there ends the loop at once, so a wrong index and a missing
        // parameter tag both give -1.
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, index);
        for (int t = 0; r && t < r->tagcount; t++)
            if (r->tags[t].ident == NqMCT_ExecParam) return NqWordToInt(r->tags[t].value);
        return -1;
    }
};

TEST_F(TrimBarTest, TheBarEndsWithTo3DWeldTrimAndInvertAndHasNoResetButton)
{
    trim(0, 0);
    NqOBJ *bar = shown_bar();
    NqTRIMNURBSTOOLDATA *d = trim_data(bar);
    // The probe serves as the target of the enumeration: it receives one message for each gadget,
    // with the gadget as first parameter, and the logged calls give the order in the packer.
    NqOBJ *target = (NqOBJ *)NqObjectCreate(CLID_PROBE, NqTAG_END);
    NqSendMsgA3(d->packer, NqGMM_ENUMGADGETS, target, W(PROBE_M1), NULL);
    std::vector<NqOBJ *> order;
    for (const Call &c : calls_of(PROBE_M1)) order.push_back((NqOBJ *)c.p1);
    NqObjectDelete(target);
    // Must be fatal, since stepping back four places from the end of a shorter vector is
    // undefined.
    ASSERT_GE(order.size(), 4u);
    // Only the tail is compared, because the NURBS bar's own buttons come before these four.
    EXPECT_EQ(std::vector<NqOBJ *>(order.end() - 4, order.end()),
              (std::vector<NqOBJ *>{d->gad_mapto3d, d->gad_fillet, d->gad_trim, d->gad_invert}));
    EXPECT_EQ(geti(d->gad_trim, NqGA_Toggle), 1);
    EXPECT_EQ(geti(d->gad_mapto3d, NqGA_Toggle), 0);
    for (NqOBJ *button : {d->gad_mapto3d, d->gad_fillet, d->gad_trim, d->gad_invert})
        EXPECT_EQ(NqHostDragWidget(button), nullptr); // no drag sources
    EXPECT_EQ(bar_data(bar)->gad_resethandles, nullptr);
    // The NURBS bar is made in trim-curve mode: no trim or surface buttons, an invert button.
    const NqNURBSTOOLDATA *n = (NqNURBSTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_NURBSTOOLGADGET), bar);
    EXPECT_EQ(n->is_trimcurvegadget, 1);
    for (NqOBJ *absent : {n->gad_sweep, n->gad_rotate, n->gad_crossect, n->gad_extrude, n->gad_maptouv})
        EXPECT_EQ(absent, nullptr);
    EXPECT_NE(bar_data(bar)->gad_invert, nullptr);
    EXPECT_NE(bar_data(bar)->gad_rtinvisible, nullptr);
    // Starts as null so that an unanswered request cannot pass for the right layer.
    NqOBJ *got = nullptr;
    NqGetAttrs(bar, NqPTGA_PrimLayer, &got, NqTAG_END);
    EXPECT_EQ(got, prims);
}

TEST_F(TrimBarTest, AnUpdateOverCurvesThatDifferInCutRecordsNothingAndChangesNothing)
{
    // The curves differ in the cut flag and agree in the invert flag, so a conflict may appear on
    // one toggle only.
    NqOBJ *a = trim(1, 0), *b = trim(0, 0);
    NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    NqTRIMNURBSTOOLDATA *d = trim_data(shown_bar());
    EXPECT_EQ(geti(d->gad_trim, NqGA_Conflict), 1);
    // A conflict leaves the toggle usable, so the user can still set one value for both curves.
    EXPECT_EQ(geti(d->gad_trim, NqGA_Disabled), 0);
    EXPECT_EQ(geti(d->gad_invert, NqGA_Conflict), 0);
    // The cast gives all three list elements the same type, which the deduction of the initializer
    // list requires.
    for (NqINT tag : {NqTMNUA_Cut, NqTMNUA_Invert, (NqINT)NqTTM_ENDANIM}) EXPECT_EQ(NqSelGadRefresh(selgad, tag), 1);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);
    // Had a refresh written the toggle's state back, the two curves would now have the same cut
    // flag.
    EXPECT_EQ(layer_int_of(a, NqTMNUA_Cut), 1);
    EXPECT_EQ(layer_int_of(b, NqTMNUA_Cut), 0);
}

TEST_F(TrimBarTest, TheBarsDisabledAndConflictStateReachesEachOfItsButtons)
{
    // Created directly and without any curve, so the states below come from the attributes set on
    // the bar and not from a selection.
    NqOBJ *bar =
        (NqOBJ *)NqObjectCreate(NqCLID_TRIMNURBSTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
    ASSERT_NE(bar, nullptr);
    NqTRIMNURBSTOOLDATA *d = trim_data(bar);
    for (NqINT tag : {NqGA_Disabled, NqGA_Conflict})
        for (NqINT value : {1, 0}) {
            // Each flag is switched on and then off again, so a button that takes the 1 but misses
            // the 0 is caught too.
            NqSetAttrs(bar, tag, W(value), NqTAG_END);
            for (NqOBJ *button : {d->gad_mapto3d, d->gad_fillet, d->gad_trim, d->gad_invert})
                EXPECT_EQ(geti(button, tag), value) << tag;
        }
    NqObjectDelete(bar);
}

TEST_F(TrimBarTest, TheButtonsAreEnabledByTheNumberOfSelectedCurves)
{
    struct Case {
        int selected;
        // To3D needs one curve and welding needs two: with one curve selected the row expects 0
        // for To3D and 1 for the weld button. The trim and invert toggles are checked against the
        // To3D value.
        int to3d_disabled, weld_disabled;
    } cases[] = {{0, 1, 1}, {1, 0, 1}, {2, 0, 0}};
    for (const Case &c : cases) {
        // Drops the curves of the previous row, so the number selected is exactly the row's.
        new_scene();
        for (int i = 0; i < c.selected; i++) trim(0, 0);
        // Creating the bar directly gives the row with no selected curve a bar to inspect as well.
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_TRIMNURBSTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                             NqPTGA_Layer, curlayer, NqTAG_END);
        ASSERT_NE(bar, nullptr);
        // Makes the bar work out its button states from the selection, which was complete before
        // the bar was made.
        NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
        NqTRIMNURBSTOOLDATA *d = trim_data(bar);
        EXPECT_EQ(geti(d->gad_mapto3d, NqGA_Disabled), c.to3d_disabled) << c.selected;
        EXPECT_EQ(geti(d->gad_trim, NqGA_Disabled), c.to3d_disabled) << c.selected;
        EXPECT_EQ(geti(d->gad_invert, NqGA_Disabled), c.to3d_disabled) << c.selected;
        EXPECT_EQ(geti(d->gad_fillet, NqGA_Disabled), c.weld_disabled) << c.selected;
        NqObjectDelete(bar);
    }
}

// The NURBS curve buttons above the trim-curve buttons are asked of the trim-curve bar's class,
// which passes the NURBS queries on: they follow the number of selected curves as on a NURBS bar.
TEST_F(TrimBarTest, TheNurbsButtonsAreEnabledByTheNumberOfSelectedCurves)
{
    const struct {
        const char *button;
        NqOBJ *NqNURBSTOOLDATA::*slot;
        // Indexed by the number of selected curves. For example, {1, 1, 0} needs two curves, {1,
        // 0, 1} accepts one but not two, and {1, 0, 0} accepts either.
        int disabled[3]; // with 0, 1 and 2 curves selected
    } cases[] = {
        {"Invert", &NqNURBSTOOLDATA::gad_interp, {1, 0, 0}},      {"Close", &NqNURBSTOOLDATA::gad_close, {1, 0, 0}},
        {"Simplify", &NqNURBSTOOLDATA::gad_simplify, {1, 0, 0}},  {"Swap", &NqNURBSTOOLDATA::gad_swapdir, {1, 0, 0}},
        {"Concatenate", &NqNURBSTOOLDATA::gad_concat, {1, 1, 0}}, {"Sharpen", &NqNURBSTOOLDATA::gad_sharpn, {1, 0, 1}},
        {"Measure", &NqNURBSTOOLDATA::gad_measure, {1, 0, 1}},
    };
    for (int selected = 0; selected <= 2; selected++) {
        new_scene();
        for (int i = 0; i < selected; i++) trim(0, 0);
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_TRIMNURBSTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                             NqPTGA_Layer, curlayer, NqTAG_END);
        ASSERT_NE(bar, nullptr);
        NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
        NqNURBSTOOLDATA *n = (NqNURBSTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_NURBSTOOLGADGET), bar);
        for (const auto &c : cases) {
            // Fatal because the next line reads an attribute of the button and needs an object to
            // ask.
            ASSERT_NE(n->*c.slot, nullptr) << c.button;
            EXPECT_EQ(geti(n->*c.slot, NqGA_Disabled), c.disabled[selected]) << c.button << ", " << selected;
        }
        NqObjectDelete(bar);
    }
}

TEST_F(TrimBarTest, OneClickOfAToggleSetsItsFlagOnEveryCurveOnceAndUndoRestoresIt)
{
    struct Case {
        const char *extmethod;
        NqINT tag;
        // Names the toggle within the bar's data, so that the same loop body can test either flag.
        NqOBJ *NqTRIMNURBSTOOLDATA::*toggle;
    } cases[] = {{"NqTrimCut", NqTMNUA_Cut, &NqTRIMNURBSTOOLDATA::gad_trim},
                 {"NqTrimInvert", NqTMNUA_Invert, &NqTRIMNURBSTOOLDATA::gad_invert}};
    for (const Case &c : cases) {
        new_scene();
        NqMacroRecorderClear(recorder);
        // Both curves start with both flags at 0, so the toggle shows no conflict and one click
        // turns it on.
        NqOBJ *a = trim(0, 0), *b = trim(0, 0);
        NqTRIMNURBSTOOLDATA *d = trim_data(shown_bar());
        // Read after the curves are made, so the count covers nothing but the click.
        NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
        NqHostClickGadget(d->*c.toggle, 0);
        EXPECT_EQ(recorded(), three(c.extmethod)) << c.extmethod;
        // The new state of the toggle travels as the method's parameter, here 1 for switched on.
        EXPECT_EQ(recorded_param(1), 1);
        EXPECT_EQ(layer_int_of(a, c.tag), 1);
        EXPECT_EQ(layer_int_of(b, c.tag), 1);
        // Two curves change but only one undo step is added, which is why a single undo below
        // restores both.
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1);
        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_EQ(layer_int_of(a, c.tag), 0);
        EXPECT_EQ(layer_int_of(b, c.tag), 0);
        EXPECT_EQ(NqSelGadRefresh(selgad, c.tag), 1); // the bar shows the restored flag
        EXPECT_EQ(geti(d->*c.toggle, NqGA_Selected), 0);
    }
}

TEST_F(TrimBarTest, OneTo3DClickPutsA3DCurveOfEachTrimCurveIntoTheLayer)
{
    trim(0, 0);
    // This curve has its cut flag set, unlike the first, and is mapped all the same.
    trim(1, 0);
    NqTRIMNURBSTOOLDATA *d = trim_data(shown_bar());
    // Object and instance counts are taken before the click, because the checks below look at the
    // growth of 2, one for each trim curve.
    NqINT before = layer_int_of(prims, NqOLAYA_NumObjects);
    int nurbs = instances(NqCLID_NURBS);
    // Messages from the setup are dropped so that the check after the click sees only its own.
    errors().clear();
    NqHostClickGadget(d->gad_mapto3d, 0);
    EXPECT_EQ(recorded(), three("NqTrimMapTo3D"));
    EXPECT_FALSE(has_error("no trim curves")); // said only when nothing is mapped
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_NumObjects), before + 2);
    EXPECT_EQ(instances(NqCLID_NURBS), nurbs + 2); // plain NURBS curves, the trim curves kept
    EXPECT_EQ(instances(NqCLID_TRIMNURBS), 2);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_LockDepth), 0);
    // A depth of 0 shows that the undo bracket opened for the operation was closed again.
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoDepth), 0);
    // One undo takes both new curves out of the layer again; they go with the layer's redo.
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_NumObjects), before);
    EXPECT_EQ(instances(NqCLID_TRIMNURBS), 2);
    // Releases the undone curves that the layer still keeps for a redo; only then can the instance
    // count fall back to its starting value.
    new_scene();
    EXPECT_EQ(instances(NqCLID_NURBS), nurbs);
}

TEST_F(TrimBarTest, OneWeldClickRecordsTheStartOfTheWeldInteractorOnce)
{
    trim(0, 0);
    // A second curve is needed because the weld button is disabled for one.
    trim(0, 0);
    NqTRIMNURBSTOOLDATA *d = trim_data(shown_bar());
    NqHostClickGadget(d->gad_fillet, 0);
    EXPECT_EQ(recorded(), (Events{{NqMCM_EXECSNDMSG, "#63000"}}));
    NqOBJ *ia = NqHostLayerInteractor(curlayer);
    ASSERT_NE(ia, nullptr);
    // Compares the class id itself, so an interactor of a derived class would not pass.
    EXPECT_EQ(((NqOBJECT *)ia)->clid, NqCLID_IAWELD);
}

TEST_F(TrimBarTest, OtherEventCodesAndMissingLayersSendNothing)
{
    trim(0, 0);
    NqOBJ *bar = shown_bar();
    // Has a parent but no layers, so even the release code must lead to no recorded event.
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(NqCLID_TRIMNURBSTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(loose, nullptr);
    struct Case {
        int method;
        // Event codes the method has to ignore. The two toggles have a list of their own, and
        // neither list claims to name every ignored code.
        std::vector<int> silent_codes;
    } cases[] = {{NqTNTGM_MAPTO3D, {0, NqOGM_GADGETDOWN, 42005}},
                 {NqTNTGM_FILLET, {0, NqOGM_GADGETDOWN, 42005}},
                 {NqTNTGM_TRIM, {NqOGM_GADGETDOWN, NqOGM_INACTIVE}},
                 {NqTNTGM_INVERT, {NqOGM_GADGETDOWN, NqOGM_INACTIVE}}};
    for (const Case &c : cases) {
        // An ignored event is answered with the bar itself. For the bar without layers only the
        // empty recorder counts, so its return value is not compared.
        for (int code : c.silent_codes) EXPECT_EQ(NqSendMsgA3(bar, c.method, W(code), NULL, W(1)), bar) << c.method;
        NqSendMsgA3(loose, c.method, W(NqOGM_GADGETUP), NULL, W(1));
    }
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    NqObjectDelete(loose);
}

TEST_F(TrimBarTest, NeedsUpdateAnswersForTheFlagsAndPassesTheRestOn)
{
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_TRIMNURBSTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(bar, nullptr);
    struct {
        // A non-null answer means that the bar wants an update for this tag. Of the six tags only
        // NqTMNUA_WrapU is expected to give null.
        NqINT tag;
        bool update;
    } cases[] = {{NqTMNUA_Cut, true},    {NqTMNUA_Invert, true},
                 {NqTTM_ENDANIM, true},  {NqNUA_Closed, true},         // the NURBS bar's
                 {NqTMNUA_WrapU, false}, {NqPRIMA_RtInvisible, true}}; // the base's
    for (const auto &c : cases)
        EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(c.tag)) != nullptr, c.update) << c.tag;
    NqObjectDelete(bar);
}

TEST_F(TrimBarTest, TheToolMenuListsTheSixTrimCurveToolsInOrder)
{
    // The binding table lives as long as the process: a fresh copy holds only the registered tools.
    nqtest::in_fresh_process([&] {
        trim(0, 0);
        std::vector<std::string> labels;
        std::vector<int> enabled;
        for (int i = 0, n = NqSelGadToolMenu(selgad); i < n; i++) {
            NqCLID objclid = 0;
            // Starts at -1 so that a tool whose query gives no answer differs from both expected
            // values, 0 and 1.
            int on = -1;
            const char *label = NqSelGadToolLabel(selgad, i, &objclid, &on);
            // Skipping other object classes keeps the two vectors in step, so position i in both
            // belongs to the same tool.
            if (objclid != NqCLID_TRIMNURBS) continue;
            labels.push_back(label);
            enabled.push_back(on);
        }
        // The menu has an order of its own: Invert comes before Cut here, while the bar places the
        // trim toggle before the invert toggle.
        EXPECT_EQ(labels, (std::vector<std::string>{"Del Points", "Inv. Sel", "To3D", "Weld", "Invert", "Cut"}));
        // One curve, not edited: no points to delete or invert, no weld.
        EXPECT_EQ(enabled, (std::vector<int>{0, 0, 1, 0, 1, 1}));
    });
}

// The button class's dispatcher, wrapped so that its n-th creation fails (0: none fails); the
// creations are counted.
struct FailingButtons {
    // Kept in a function-local static because the replacement dispatcher is a plain static
    // function with a fixed signature and cannot receive the object as an argument.
    static NqDISPATCHER &original()
    {
        static NqDISPATCHER d = nullptr;
        return d;
    }
    static int &made()
    {
        static int n = 0;
        return n;
    }
    // The counter is raised before it is compared, so the first creation is number 1 and a value
    // of 0 never matches.
    static int &fail_at()
    {
        static int n = 0;
        return n;
    }
    static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        // Creation messages alone are counted. The chosen one returns null without reaching the
        // real dispatcher, so that button is never made.
        if (method == NqRM_CREATE && ++made() == fail_at()) return NULL;
        return original()(cl, obj, method, p1, p2, p3);
    }
    // Initialized before the constructor body runs, which already uses it to swap the dispatcher.
    NqCLASS *button = NqClassFind(NqCLID_BUTTON);
    FailingButtons()
    {
        // The statics outlive each instance, so counts left by an earlier use have to be reset.
        made() = 0;
        fail_at() = 0;
        // The real dispatcher must be saved before it is replaced. Only one instance may exist at
        // a time: a second would save the wrapper as the original, and the wrapper would then call
        // itself without end.
        original() = button->object.proc;
        button->object.proc = dispatch;
    }
    // Puts the real dispatcher back on every way out of the test, including a fatal assertion,
    // because the class is shared by all buttons.
    ~FailingButtons() { button->object.proc = original(); }
};

TEST_F(TrimBarTest, AFailedCreationDeletesWhatItAndItsSuperclassesMade)
{
    FailingButtons buttons;
    // A complete creation with no failure set, made only to learn how many buttons one bar
    // creates, inherited ones included.
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_TRIMNURBSTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(bar, nullptr);
    const int per_bar = FailingButtons::made();
    NqObjectDelete(bar);
    const NqCLID counted[] = {NqCLID_BUTTON, NqCLID_SEPARATORGADGET, NqCLID_MENU, NqCLID_TRIMNURBSTOOLGADGET};
    std::vector<int> before;
    // Counted after the trial bar is deleted, so these are the numbers a failed creation has to
    // return to.
    for (NqCLID clid : counted) before.push_back(instances(clid));
    // The last button of the bar (its own Invert toggle), then its first (To3D).
    for (int fail : {per_bar, per_bar - 3}) {
        // Counting restarts for each attempt. If a bar made 20 buttons, the passes would fail
        // number 20 and then number 17, the last and the first of the bar's own four.
        FailingButtons::made() = 0;
        FailingButtons::fail_at() = fail;
        EXPECT_EQ(NqObjectCreate(NqCLID_TRIMNURBSTOOLGADGET, NqWGA_Parent, win, NqTAG_END), nullptr) << fail;
        // Compares every counted class, so a button, separator, menu or half-made bar left behind
        // by the failed creation shows up under its class id.
        for (size_t i = 0; i < before.size(); i++) EXPECT_EQ(instances(counted[i]), before[i]) << counted[i];
    }
}

} // namespace
