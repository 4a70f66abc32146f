// The construct-group tool bar, driven through the host's selection gadget and the macro recorder
// on host point translators bound to a target: what each button records and does to every
// selected object, the enabled state of Difference and Inv.Ref, the tools, dragged buttons and a
// creation that fails.
#include "support/cobar_fixture.h"

#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "nqia/nqiastandin.h"
#include "nqobj/nqanalytic.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqobjstandin.h"
#include "nqwin/nqwinstandin.h"
#include "selgad/s3cogroup.h"

using namespace stest;

namespace {

// A primitive that keeps the p3 of every NqCOGROUPM_SELECTTARGETPOINTS it is sent.
constexpr NqCLID CLID_LISTENER = 3296;
// Kept in a function static that outlasts a test, so SetUp and each click loop clear it before
// anything is compared.
std::vector<intptr_t> &heard()
{
    static std::vector<intptr_t> h;
    return h;
}
// Answers the select message itself and does not pass it on. The p3 it keeps tells the two buttons
// apart: 1 for Select, 0 for Deselect.
void *listener_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqCOGROUPM_SELECTTARGETPOINTS) {
        heard().push_back(NqWordToInt(p3));
        return obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Keeps the order in which the host logged the calls, so an expected list must name the objects in
// that order. At most 16 are returned, even when the count is higher.
std::vector<NqOBJ *> logged(NqOBJ *obj, int method)
{
    NqOBJ *out[16];
    const int n = NqHostObjOpTargets(obj, method, out, 16);
    return std::vector<NqOBJ *>(out, out + (n < 16 ? n : 16));
}

// Returns the point numbers by which a translator refers to one target, cut off at 32 however many
// the host reports.
std::vector<int> references(NqOBJ *cogroup, NqOBJ *target)
{
    int out[32];
    const int n = NqHostCoGroupReferences(cogroup, target, out, 32);
    return std::vector<int>(out, out + (n < 32 ? n : 32));
}

// Each test starts with two selected translators bound to one shared sphere. Several tests rely on
// that selection without setting it up themselves.
class CoGroupBarTest : public CoBarTest {
  protected:
    // Null until SetUp creates them, so teardown can tell whether a translator exists when an
    // assertion stopped SetUp early.
    NqOBJ *g1 = nullptr, *g2 = nullptr, *target = nullptr;

    void SetUp() override
    {
        CoBarTest::SetUp();
        ASSERT_TRUE(NqRegisterConstructGroupToolGadgetClass(app));
        // SetUp runs for each test but the class remains from the first, so it is created only if
        // the lookup fails.
        if (!NqClassFind(CLID_LISTENER)) {
            ASSERT_NE(
                NqClassCreate(NqCLID_PRIMITIVE, CLID_LISTENER, listener_dispatch, 0, NqRCA_Name, "listener", NqTAG_END),
                nullptr);
        }
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_COGROUP),
                        W(NqCLID_COGROUPTOOLGADGET), NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        // The sphere goes in by a plain insert instead of add_prim, since the tests want the
        // translators selected and not their target.
        target = (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, target);
        g1 = add_prim(NqCLID_COGROUP);
        g2 = add_prim(NqCLID_COGROUP);
        // Both get the same target, which gives Difference common ground: it compares what the two
        // refer to on one object.
        for (NqOBJ *g : {g1, g2}) NqSendMsgA3(g, NqCONSTRUCTORM_BIND, W(1), NULL, target);
        heard().clear();
        // The bindings just made are logged operations as well; clearing them leaves only what a
        // test causes.
        NqHostClearObjOps();
    }
    void TearDown() override
    {
        // A constructor keeps its targets by pointer: unbind them before the scene goes.
        for (NqOBJ *g : {g1, g2})
            if (g) NqSendMsgA3(g, NqCONSTRUCTORM_UNBIND, W(1), NULL, target);
        CoBarTest::TearDown();
    }

    // Makes a bar outside the selection gadget, so the caller has to delete it. The result is null
    // when a part of the bar cannot be made.
    NqOBJ *new_bar()
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_COGROUPTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
    }
    static NqCOGROUPTOOLDATA *cogroup_data(NqOBJ *bar)
    {
        return record<NqCOGROUPTOOLDATA>(NqCLID_COGROUPTOOLGADGET, bar);
    }
};

} // namespace

TEST_F(CoGroupBarTest, EachButtonRecordsItsEventsAndReachesEverySelectedObject)
{
    // Both translators and a primitive of another class are selected.
    add_prim(CLID_LISTENER);
    NqOBJ *bar = new_bar();
    ASSERT_NE(bar, nullptr);
    const NqCOGROUPTOOLDATA *d = cogroup_data(bar);
    const NqPRIMTOOLDATA *base = bar_data(bar);
    // For XOR the logged object is the other translator, not the sphere. With g1 and g2 selected,
    // g1 is paired with g2 and g2 logs nothing, since that pair is already done.
    struct Case {
        NqOBJ *button;
        const char *emth;
        int method;                    // what the translators log (0: nothing of theirs)
        std::vector<NqOBJ *> g1s, g2s; // what each logged
        std::vector<intptr_t> heard;   // what the other primitive was sent
    } cases[] = {
        {d->gad_invert, "NqCoGroupInvertReferences", NqCOGROUPM_INVERTREFERENCES, {target}, {target}, {}},
        {d->gad_xor, "NqCoGroupXOR", NqCOGROUPM_XOR, {g2}, {}, {}}, // each pair once
        {d->gad_select, "NqCoGroupSelect", NqCOGROUPM_SELECTTARGETPOINTS, {target}, {target}, {1}},
        {d->gad_unselect, "NqCoGroupUnSelect", NqCOGROUPM_SELECTTARGETPOINTS, {target}, {target}, {0}},
        {base->gad_delete, "NqPrimDeletePoints", 0, {}, {}, {}},
        {base->gad_invert, "NqPrimInvertPoints", 0, {}, {}, {}},
    };
    // The recorder, the host's log and heard() are all emptied per row, because Select and
    // Deselect log the same method and would otherwise add up.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.emth);
        ASSERT_NE(c.button, nullptr);
        NqMacroRecorderClear(recorder);
        NqHostClearObjOps();
        heard().clear();
        NqHostClickGadget(c.button, 0);
        EXPECT_EQ(recorded(), three(c.emth));
        // The two point buttons of the base have no translator method to look for, so those rows
        // rest on the recorded events and on heard().
        if (c.method) {
            EXPECT_EQ(logged(g1, c.method), c.g1s);
            EXPECT_EQ(logged(g2, c.method), c.g2s);
        }
        // Compared as a whole, so the other primitive must get the select message exactly once,
        // and nothing from the remaining buttons.
        EXPECT_EQ(heard(), c.heard);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_LockDepth), 0);
    }
    NqObjectDelete(bar);
}

TEST_F(CoGroupBarTest, DifferenceDropsThePointsBothTranslatorsReferTo)
{
    // Points 1 and 2 are common to both. Difference takes them from the first translator only,
    // leaving {0}, while the second keeps {1, 2, 3}; it is no symmetric exclusive-or.
    const int first[] = {0, 1, 2}, second[] = {1, 2, 3};
    NqHostCoGroupRefer(g1, target, first, 3);
    NqHostCoGroupRefer(g2, target, second, 3);
    // Uses the selection that SetUp left. Exactly one bar is wanted, so a second one would fail
    // the test as surely as none.
    NqOBJ *bar = NqSelGadShow(selgad) == 1 ? NqSelGadBar(selgad, 0) : nullptr;
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(NqObjectIsOfKind(bar, NqCLID_COGROUPTOOLGADGET));
    NqHostClickGadget(cogroup_data(bar)->gad_xor, 0);
    EXPECT_EQ(references(g1, target), (std::vector<int>{0}));
    EXPECT_EQ(references(g2, target), (std::vector<int>{1, 2, 3}));
}

TEST_F(CoGroupBarTest, UpdateEnablesDifferenceForTwoSelectedAndInvRefForOne)
{
    struct Case {
        std::vector<NqOBJ *> selected;
        // These are disabled flags, so 1 means greyed. Difference needs a pair, while Inv.Ref is
        // content with one translator.
        int xor_disabled, invert_disabled;
    } cases[] = {{{}, 1, 1}, {{g1}, 1, 0}, {{g1, g2}, 0, 0}};
    NqOBJ *bar = new_bar();
    ASSERT_NE(bar, nullptr);
    const NqCOGROUPTOOLDATA *d = cogroup_data(bar);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected.size());
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        for (NqOBJ *o : c.selected) NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        // The update is sent by hand after each change of selection, because the enabled states
        // are checked as the result of this message.
        NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
        EXPECT_EQ(geti(d->gad_xor, NqGA_Disabled), c.xor_disabled);
        EXPECT_EQ(geti(d->gad_invert, NqGA_Disabled), c.invert_disabled);
        // Select and Deselect stay enabled on the bar in each row, even with nothing selected,
        // although their query asks for two objects.
        EXPECT_EQ(geti(d->gad_select, NqGA_Disabled), 0);
        EXPECT_EQ(geti(d->gad_unselect, NqGA_Disabled), 0);
    }
    NqObjectDelete(bar);
}

TEST_F(CoGroupBarTest, TheQueriesCountTheSelection)
{
    // The list stays empty on purpose: the count passed in p1 decides. A count of 2 with this list
    // answers 1, but with a null list it answers 0.
    NqLIST nodes;
    NqNewList(&nodes);
    struct Case {
        int query;
        intptr_t count;
        NqLIST *list;
        intptr_t answer;
    } cases[] = {
        {NqCOGROUPTOOLGADCM_QUERYXOR, 2, &nodes, 1},    {NqCOGROUPTOOLGADCM_QUERYXOR, 1, &nodes, 0},
        {NqCOGROUPTOOLGADCM_QUERYXOR, 2, nullptr, 0},   {NqCOGROUPTOOLGADCM_QUERYSELECT, 2, &nodes, 1},
        {NqCOGROUPTOOLGADCM_QUERYSELECT, 1, &nodes, 0}, {NqCOGROUPTOOLGADCM_QUERYINVERT, 1, &nodes, 1},
        {NqCOGROUPTOOLGADCM_QUERYINVERT, 0, &nodes, 0}, {NqCOGROUPTOOLGADCM_QUERYINVERT, 1, nullptr, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NqWordToInt(NqSendClassMsgA3(NqCLID_COGROUPTOOLGADGET, c.query, W(c.count), NULL, c.list)), c.answer)
            << c.query << " " << c.count;
}

TEST_F(CoGroupBarTest, TheBarHoldsTheConstructorControlsThenItsSixButtons)
{
    NqOBJ *bar = NqSelGadShow(selgad) == 1 ? NqSelGadBar(selgad, 0) : nullptr;
    ASSERT_NE(bar, nullptr);
    const NqPRIMTOOLDATA *base = bar_data(bar);
    const NqCONSTRUCTORTOOLDATA *co = constructor_data(bar);
    const NqCOGROUPTOOLDATA *d = cogroup_data(bar);
    // The level widgets come first, then the constructor's controls, the two point buttons of the
    // base and the bar's own four. The packing must match this order exactly.
    std::vector<NqOBJ *> expected = level_widgets(bar);
    expected.insert(expected.end(), {co->gad_construction, co->gad_bind, co->gad_unbind, base->gad_delete,
                                     base->gad_invert, d->gad_invert, d->gad_xor, d->gad_select, d->gad_unselect});
    for (NqOBJ *w : expected) EXPECT_NE(w, nullptr);
    // This bar does without the animator control, so its field must stay null and it has no place
    // in the expected order.
    EXPECT_EQ(co->gad_animator, nullptr);
    EXPECT_EQ(packed(bar), expected);
}

TEST_F(CoGroupBarTest, ADraggedButtonIsRecordedOnceAsAPointTranslatorMacro)
{
    NqOBJ *bar = new_bar();
    ASSERT_NE(bar, nullptr);
    const NqCOGROUPTOOLDATA *d = cogroup_data(bar);
    const NqPRIMTOOLDATA *base = bar_data(bar);
    struct Case {
        NqOBJ *button;
        const char *label, *emth;
    } cases[] = {
        {base->gad_delete, "Delete", "NqPrimDeletePoints"},     {base->gad_invert, "Invert", "NqPrimInvertPoints"},
        {d->gad_invert, "InvRef", "NqCoGroupInvertReferences"}, {d->gad_xor, "XOR", "NqCoGroupXOR"},
        {d->gad_select, "Select", "NqCoGroupSelect"},           {d->gad_unselect, "Deselect", "NqCoGroupUnSelect"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The second drag still yields a macro with the same name and label, but must add no
        // events to the recorder.
        for (int drag = 0; drag < 2; drag++) {
            NqMacroRecorderClear(recorder);
            NqOBJ *macro = (NqOBJ *)NqHostDragWidget(c.button);
            ASSERT_NE(macro, nullptr);
            const char *name = nullptr, *label = nullptr;
            NqGetAttrs(macro, NqRA_Name, &name, NqMACROA_Label, &label, NqTAG_END);
            // A missing name becomes an empty text, because building a std::string from a null
            // pointer is undefined; the comparison then fails in the normal way.
            EXPECT_EQ(std::string(name ? name : ""), std::string("Point Translator ") + c.label);
            EXPECT_STREQ(label, c.label);
            std::vector<std::pair<int, std::string>> events;
            for (const auto &e : recorded())
                if (e.first == NqMCM_ADDMACEVENT) events.push_back({NqMCM_EXECSNDMSG, e.second});
            const std::vector<std::pair<int, std::string>> none;
            EXPECT_EQ(events, drag == 0 ? three(c.emth) : none);
            NqObjectDelete(macro);
        }
    }
    // Ids outside this bar's draggable buttons give no macro, even one from its own
    // NqCOGROUPTOOLGADM family.
    for (int id : {NqCOTGDM_BIND, NqPTGM_RTINVISIBLE, NqCOGROUPTOOLGADM_AND})
        EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, W(id)), nullptr) << id;
    NqObjectDelete(bar);
}

TEST_F(CoGroupBarTest, TheToolsOfPointTranslatorsApplyByTheSelectionCount)
{
    // The binding table lives as long as the process: this registration's tools are the last.
    auto enabled_of = [this](const char *label) {
        // Both start at -1, so a result of -1 means that no such tool is listed, while 0 means
        // listed but greyed.
        int found = -1, enabled = -1;
        for (int i = 0; i < NqSelGadToolMenu(selgad); i++) {
            NqCLID objclid = 0;
            const char *l = NqSelGadToolLabel(selgad, i, &objclid, NULL);
            if (objclid == NqCLID_COGROUP && strcmp(l, label) == 0) found = i;
        }
        if (found >= 0) NqSelGadToolLabel(selgad, found, NULL, &enabled);
        return enabled;
    };
    struct Case {
        std::vector<NqOBJ *> selected;
        // Unlike the buttons on the bar, the Select and Deselect tools follow the count: with one
        // translator only Inv.Ref of these four is enabled, with two all of them are.
        int invref, difference, select, deselect;
    } cases[] = {{{g1}, 1, 0, 0, 0}, {{g1, g2}, 1, 1, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected.size());
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        for (NqOBJ *o : c.selected) NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        EXPECT_EQ(enabled_of("Inv.Ref"), c.invref);
        EXPECT_EQ(enabled_of("Difference"), c.difference);
        EXPECT_EQ(enabled_of("Select"), c.select);
        EXPECT_EQ(enabled_of("Deselect"), c.deselect);
        // Only the presence of these two tools is checked; whether they are enabled is left open.
        EXPECT_NE(enabled_of("Delete"), -1);
        EXPECT_NE(enabled_of("Inv.Sel"), -1);
    }
}

TEST_F(CoGroupBarTest, ACreationThatFailsDeletesWhatItMade)
{
    // There is one icon for each of the six buttons, so creation is broken off at different depths
    // and has different parts to clean up.
    for (const char *icon : {"nqselgad/delpoint", "nqselgad/invpoint", "nqselgad/grinvert", "nqselgad/grxor",
                             "nqselgad/grselect", "nqselgad/grunselect"}) {
        SCOPED_TRACE(icon);
        const std::vector<int> before = made_counts();
        {
            RefusedIcon refusal(icon);
            EXPECT_EQ(new_bar(), nullptr);
        }
        // Counts equal to those before the attempt mean that widgets made ahead of the refused
        // icon were deleted too.
        EXPECT_EQ(made_counts(), before);
        EXPECT_EQ(instances(NqCLID_COGROUPTOOLGADGET), 0);
    }
}

TEST_F(CoGroupBarTest, DisablingTheBarGreysItsOwnButtonsAndANewParentReachesThem)
{
    NqOBJ *bar = new_bar();
    ASSERT_NE(bar, nullptr);
    const NqCOGROUPTOOLDATA *d = cogroup_data(bar);
    const std::vector<NqOBJ *> own = {d->gad_invert, d->gad_xor, d->gad_select, d->gad_unselect};
    for (int disabled : {1, 0}) {
        NqSetAttrs(bar, NqGA_Disabled, W(disabled), NqTAG_END);
        for (NqOBJ *g : own) EXPECT_EQ(geti(g, NqGA_Disabled), disabled);
        // The construction control belongs to the constructor level of the bar, so this shows that
        // the attribute also reaches the superclass.
        EXPECT_EQ(geti(constructor_data(bar)->gad_construction, NqGA_Disabled), disabled);
    }
    NqOBJ *other = window(240, 40);
    NqSetAttrs(bar, NqWGA_Parent, other, NqTAG_END);
    for (NqOBJ *g : own) {
        NqOBJ *parent = nullptr;
        NqGetAttrs(g, NqWGA_Parent, &parent, NqTAG_END);
        EXPECT_EQ(parent, other);
    }
    // The bar is deleted while the window it was moved to still exists.
    NqObjectDelete(bar);
    NqObjectDelete(other);
}

// One click of Difference is one undo step: undo gives the first translator all its references
// back and answers success, redo takes them again.
TEST_F(CoGroupBarTest, OneUndoOfDifferenceRestoresEveryReferenceAndRedoDropsThemAgain)
{
    const int first[] = {0, 1, 2}, second[] = {1, 2, 3};
    NqHostCoGroupRefer(g1, target, first, 3);
    NqHostCoGroupRefer(g2, target, second, 3);
    NqOBJ *bar = NqSelGadShow(selgad) == 1 ? NqSelGadBar(selgad, 0) : nullptr;
    ASSERT_NE(bar, nullptr);
    // SetUp may already have left undo steps behind, so the click is measured against this
    // starting count rather than against zero.
    const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    NqHostClickGadget(cogroup_data(bar)->gad_xor, 0);
    ASSERT_EQ(references(g1, target), (std::vector<int>{0}));
    ASSERT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1);
    // Undo comes straight after the click, so the step it takes back is the one Difference added;
    // points 1 and 2 must both return at once.
    EXPECT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(references(g1, target), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(references(g2, target), (std::vector<int>{1, 2, 3}));
    // Redo runs on the restored state {0, 1, 2} and must drop 1 and 2 again without touching the
    // second translator.
    ASSERT_EQ(NqHostLayerRedo(prims), 1);
    EXPECT_EQ(references(g1, target), (std::vector<int>{0}));
    EXPECT_EQ(references(g2, target), (std::vector<int>{1, 2, 3}));
}
