// The point-group tool bar, driven through the host's selection gadget, its tool menu and the
// macro recorder, on real host groups whose targets are triangle sets.
#include "support/selgad_fixture.h"

#include <string.h>

#include <string>
#include <vector>

#include "nqobj/nqgroup.h"
#include "nqobj/nqtriset.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqtextgad.h"
#include "selgad/s3group.h"

using namespace stest;

namespace {

// Drives the group tool bar from a selected group to its effects on the target triangle sets.
// SetUp makes two targets of four points each, and add_group puts a selected group that references
// them into the layer. NqSelGadShow must then run before bar() can return the widgets that a test
// clicks. A click is checked by the macro events left in the recorder, the layer's selection, the
// point flags of the targets and the undo count. The targets and the recorder are shared by the
// cases of one test, so looping tests clear the recorder or remove their groups between rounds.
class GroupBarTest : public SelGadTest {
  protected:
    // Hold the unique ids 11 and 12, which the reference pairs in the tests name. add_group lists
    // both as targets, so they have to exist before its first call.
    NqOBJ *t1 = nullptr, *t2 = nullptr;

    void SetUp() override
    {
        SelGadTest::SetUp();
        ASSERT_TRUE(NqRegisterGroupToolGadgetClass(app));
        // Binds the tool gadget to the group class, so the class must be registered first. This
        // runs for every test, and the bindings of earlier tests stay in the table.
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_GROUP), W(NqCLID_GROUPTOOLGADGET),
                        NqTAG_END);
        t1 = add_target(11);
        t2 = add_target(12);
    }

    // A triangle set of four points with unique id `id`, in the layer and not selected.
    NqOBJ *add_target(NqINT id)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, W(4), NqTTA_UniqueId, W(id), NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        return o;
    }

    // A selected group referencing points of the targets: (unique id, index) pairs.
    NqOBJ *add_group(const std::vector<std::pair<NqINT, int32_t>> &refs)
    {
        std::vector<NqGROUPPOINT> points;
        // Each point gets a zero position, its index within the target and a tag/value pair that
        // names the target by unique id. An id such as 99 can therefore be written although no
        // target carries it.
        for (const auto &r : refs) points.push_back({{0, 0, 0}, r.second, {NqTTA_UniqueId, r.first}});
        // Both targets are listed whatever the references say, and the array ends with nullptr.
        // That is why inverting works on all 8 target points, even when a set is referenced only
        // in part.
        NqOBJ *targets[] = {t1, t2, nullptr};
        NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_GROUP, NqGROUPA_PointCount, W((intptr_t)points.size()),
                                           NqGROUPA_Points, points.data(), NqGROUPA_Targets, targets, NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, g);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, g);
        return g;
    }

    // Gives the group class's own data within the first bar, or nullptr when there is no bar. The
    // tests use the result without a check, so assert that NqSelGadShow returned 1 first.
    NqGROUPTOOLDATA *bar()
    {
        NqOBJ *b = NqSelGadBar(selgad, 0);
        return b ? (NqGROUPTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_GROUPTOOLGADGET), b) : nullptr;
    }

    NqOBJ *select_list() const
    {
        NqOBJ *l = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &l, NqTAG_END);
        return l;
    }

    // Copies the selected objects in list order, so comparing with a vector checks their order as
    // well as their membership.
    std::vector<NqOBJ *> selection() const
    {
        std::vector<NqOBJ *> out;
        for (int i = 0; i < NqSelectListCount(select_list()); i++) out.push_back(NqSelectListGet(select_list(), i));
        return out;
    }

    // The point selection of a target as text ("" when it has none).
    static std::string points_of(NqOBJ *o)
    {
        const unsigned char *sel = nullptr;
        NqINT n = 0;
        NqGetAttrs(o, NqTRISA_SelectedVertices, &sel, NqTRISA_PointCount, &n, NqTAG_END);
        std::string out;
        // A null sel ends the loop at once and gives "", while a selection with no point set gives
        // "0000". The two states stay distinguishable.
        for (NqINT i = 0; sel && i < n; i++) out += sel[i] ? '1' : '0';
        return out;
    }

    // Turns each character into one byte, so "0110" becomes 0, 1, 1, 0. The attribute takes only a
    // pointer and no length, so the text needs one character for each of the target's four points.
    static void select_points(NqOBJ *o, const char *bytes)
    {
        std::vector<unsigned char> sel;
        for (const char *c = bytes; *c; c++) sel.push_back(*c == '1');
        NqSetAttrs(o, NqTRISA_SelectedVertices, sel.data(), NqTAG_END);
    }

    // Whether the tool menu offers the tool named `label` for the selection. The binding table
    // lives as long as the process: the tools of this test's registration are the last ones.
    int tool_enabled(const char *label)
    {
        // The menu call supplies the number of tools that the indexes below run over.
        int n = NqSelGadToolMenu(selgad), found = -1;
        for (int i = 0; i < n; i++) {
            NqCLID objclid = 0;
            const char *l = NqSelGadToolLabel(selgad, i, &objclid, NULL);
            // No break here: a later match replaces an earlier one, which picks the binding made
            // by the current test.
            if (objclid == NqCLID_GROUP && strcmp(l, label) == 0) found = i;
        }
        // Stays -1 when no tool has the label. The callers expect 0 or 1, so a missing tool fails
        // the test instead of passing as disabled.
        int enabled = -1;
        if (found >= 0) NqSelGadToolLabel(selgad, found, NULL, &enabled);
        return enabled;
    }
};

} // namespace

// The references 11:0, 12:1 and 12:2 give the masks 1000 and 0110. Select adds them to what is
// there, so 0001 becomes 1001. Deselect takes them away, so 1111 becomes 0111 on the first target
// and 1001 on the second.
TEST_F(GroupBarTest, SelectAndDeselectMoveTheSelectionToTheTargets)
{
    struct Case {
        // A pointer to member lets the table name a button before any bar exists; it is applied to
        // the bar of the current round.
        NqOBJ *NqGROUPTOOLDATA::*button;
        const char *emth;
        const char *t1_before, *t2_before; // nullptr: no point selection
        const char *t1_after, *t2_after;
    } cases[] = {
        {&NqGROUPTOOLDATA::gad_select, "NqGroupSelect", nullptr, nullptr, "1000", "0110"},
        {&NqGROUPTOOLDATA::gad_select, "NqGroupSelect", "0001", "0000", "1001", "0110"},
        {&NqGROUPTOOLDATA::gad_unselect, "NqGroupUnSelect", "1111", "1111", "0111", "1001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.emth);
        NqMacroRecorderClear(recorder);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        // NULL removes the point selection left by the previous case, so that nullptr in the table
        // means none at all and not a row of zeros.
        NqSetAttrs(t1, NqTRISA_SelectedVertices, NULL, NqTAG_END);
        NqSetAttrs(t2, NqTRISA_SelectedVertices, NULL, NqTAG_END);
        if (c.t1_before) select_points(t1, c.t1_before);
        if (c.t2_before) select_points(t2, c.t2_before);
        NqOBJ *g = add_group({{11, 0}, {12, 1}, {12, 2}, {99, 3}}); // the last target is not there
        ASSERT_EQ(NqSelGadShow(selgad), 1);
        NqHostClickGadget(bar()->*c.button, 0);
        EXPECT_EQ(recorded(), three(c.emth));
        // The group itself has left the selection and its targets have taken its place.
        EXPECT_EQ(selection(), (std::vector<NqOBJ *>{t1, t2}));
        EXPECT_EQ(points_of(t1), c.t1_after);
        EXPECT_EQ(points_of(t2), c.t2_after);
        // A depth of 0 shows that the click released every lock it took on the layer.
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_LockDepth), 0);
        NqSendMsgA(prims, NqOLAYM_REMOVE, g);
    }
}

// Runs the macro message directly, with a group and a triangle set selected together. Only the
// group is replaced by its target, so t2 drops out of the selection and keeps its points 0100,
// while t1 gains point 2 as 0010.
TEST_F(GroupBarTest, ASelectedObjectThatIsNoGroupLeavesTheSelectionAndIsLeftAlone)
{
    add_group({{11, 2}});
    NqSendMsgA(prims, NqOLAYM_SELECTOBJ, t2); // a macro may leave another object in the selection
    select_points(t2, "0100");
    EXPECT_EQ(NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecEMth, "NqGroupSelect",
                        NqMCT_ExecParam, W(0), NqMCT_ExecType, W(0), NqTAG_END),
              prims);
    EXPECT_EQ(selection(), (std::vector<NqOBJ *>{t1}));
    EXPECT_EQ(points_of(t1), "0010");
    EXPECT_EQ(points_of(t2), "0100");
    // An empty selection changes nothing.
    NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    // The call still answers with the layer. The group is no longer selected, so its reference to
    // point 2 of t1 is not taken away.
    EXPECT_EQ(NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecEMth, "NqGroupUnSelect",
                        NqMCT_ExecParam, W(0), NqMCT_ExecType, W(0), NqTAG_END),
              prims);
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(points_of(t1), "0010");
}

// The menu and the bar follow different rules: with one group the Select and Deselect buttons are
// enabled, while the menu tools of the same names are not. Two groups of three points still show
// "3" and not the sum 6.
TEST_F(GroupBarTest, TheBarAndTheToolsFollowTheNumberOfSelectedGroups)
{
    struct Case {
        int groups;
        bool xor_enabled, invref_enabled, select_enabled;
        const char *count;
    } cases[] = {
        {1, false, true, false, "3"},
        {2, true, true, true, "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.groups);
        std::vector<NqOBJ *> groups;
        for (int i = 0; i < c.groups; i++) groups.push_back(add_group({{11, 0}, {11, 1}, {12, 3}}));
        ASSERT_EQ(NqSelGadShow(selgad), 1);
        NqGROUPTOOLDATA *d = bar();
        // The widget attribute is the negative of the table column, hence the inversion.
        EXPECT_EQ(geti(d->gad_xor, NqGA_Disabled), !c.xor_enabled);
        EXPECT_EQ(geti(d->gad_invref, NqGA_Disabled), !c.invref_enabled);
        EXPECT_EQ(geti(d->gad_select, NqGA_Disabled), 0);
        EXPECT_EQ(geti(d->gad_unselect, NqGA_Disabled), 0);
        const char *text = nullptr;
        NqGetAttrs(d->gad_count, NqGTA_Text, &text, NqTAG_END);
        EXPECT_STREQ(text, c.count);
        EXPECT_EQ(tool_enabled("Difference"), c.xor_enabled);
        EXPECT_EQ(tool_enabled("Inv.Ref"), c.invref_enabled);
        EXPECT_EQ(tool_enabled("Select"), c.select_enabled);
        EXPECT_EQ(tool_enabled("Deselect"), c.select_enabled);
        // Without the removal the second case would run with three groups instead of two.
        for (NqOBJ *g : groups) NqSendMsgA(prims, NqOLAYM_REMOVE, g);
    }
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
}

TEST_F(GroupBarTest, OneClickOfInvertReferencesInvertsThemOnce)
{
    NqOBJ *g = add_group({{11, 0}, {11, 1}, {12, 3}});
    ASSERT_EQ(NqSelGadShow(selgad), 1);
    NqHostClickGadget(bar()->gad_invref, 0);
    EXPECT_EQ(recorded(), three("NqGroupInvertReferences"));
    EXPECT_EQ(layer_int_of(g, NqGROUPA_PointCount), 5); // 2 + 3 of the 8 target points
    // A press alone, another event code or a bar without a layer records nothing.
    NqMacroRecorderClear(recorder);
    NqOBJ *b = NqSelGadBar(selgad, 0);
    // Made without a layer attribute, so it has nothing to act on even when the release code
    // arrives.
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(NqCLID_GROUPTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(loose, nullptr);
    for (int method : {NqGRPTGM_INVERTREFERENCES, NqGRPTGM_XOR, NqGRPTGM_SELECT, NqGRPTGM_UNSELECT}) {
        // The method answers with the bar itself also when it does nothing, so the recorder count
        // below is what proves that no event was made.
        for (int code : {0, NqOGM_GADGETDOWN}) EXPECT_EQ(NqSendMsgA3(b, method, W(code), NULL, NULL), b);
        EXPECT_EQ(NqSendMsgA3(loose, method, W(NqOGM_GADGETUP), NULL, NULL), loose);
    }
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    // The test made this bar itself, outside the selection gadget, and has to delete it.
    NqObjectDelete(loose);
}

// Groups a and b share 11:1 and 12:3, so both lose these two points. That leaves 11:0 in a and
// 12:0 in b.
TEST_F(GroupBarTest, DifferenceLeavesEachGroupThePointsOnlyItReferences)
{
    NqOBJ *a = add_group({{11, 0}, {11, 1}, {12, 3}});
    NqOBJ *b = add_group({{11, 1}, {12, 3}, {12, 0}});
    NqOBJ *c = add_group({{11, 2}}); // shares nothing: kept as it is
    ASSERT_EQ(NqSelGadShow(selgad), 1);
    ASSERT_FALSE(geti(bar()->gad_xor, NqGA_Disabled));
    NqHostClickGadget(bar()->gad_xor, 0);
    EXPECT_EQ(recorded(), three("NqGroupXOR"));
    // Reduces each point to its target id and index. The null test on p covers a group that
    // returns no point array.
    auto points = [](NqOBJ *g) {
        NqINT n = 0;
        NqGROUPPOINT *p = nullptr;
        NqGetAttrs(g, NqGROUPA_PointCount, &n, NqGROUPA_Points, &p, NqTAG_END);
        std::vector<std::pair<NqINT, int32_t>> out;
        for (NqINT i = 0; p && i < n; i++) out.push_back({(NqINT)p[i].target.value, p[i].index});
        return out;
    };
    EXPECT_EQ(points(a), (std::vector<std::pair<NqINT, int32_t>>{{11, 0}}));
    EXPECT_EQ(points(b), (std::vector<std::pair<NqINT, int32_t>>{{12, 0}}));
    EXPECT_EQ(points(c), (std::vector<std::pair<NqINT, int32_t>>{{11, 2}}));
    // The general primitive count has to agree with the group's own after the points are dropped.
    EXPECT_EQ(layer_int_of(a, NqPRIMA_PointCount), 1);
    // Not a group, or the group itself: refused, nothing changes.
    EXPECT_EQ(NqSendMsgA3(c, NqGROUPM_XOR, NULL, NULL, t1), nullptr);
    EXPECT_EQ(NqSendMsgA3(c, NqGROUPM_XOR, NULL, NULL, c), nullptr);
    EXPECT_EQ(points(c).size(), 1u);
}

// Each button is dragged twice, because the first drag makes the named macro and the second must
// reuse it without adding events.
TEST_F(GroupBarTest, ADraggedButtonIsRecordedOnceAsANamedMacro)
{
    add_group({{11, 0}});
    ASSERT_EQ(NqSelGadShow(selgad), 1);
    NqGROUPTOOLDATA *d = bar();
    // The delete button belongs to the base class, so it is reached through the base's data of the
    // same bar.
    NqPRIMTOOLDATA *base = bar_data(NqSelGadBar(selgad, 0));
    struct Case {
        NqOBJ *button;
        const char *name, *label, *emth;
    } cases[] = {
        {d->gad_xor, "Group XOR", "XOR", "NqGroupXOR"},
        {d->gad_unselect, "Group Deselect", "Deselect", "NqGroupUnSelect"},
        {base->gad_delete, "Group Delete", "Delete", "NqPrimDeletePoints"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int drag = 0; drag < 2; drag++) {
            // Clears the events only: the named macro has to survive this, or the second drag
            // would record again.
            NqMacroRecorderClear(recorder);
            NqOBJ *macro = (NqOBJ *)NqHostDragWidget(c.button);
            ASSERT_NE(macro, nullptr);
            const char *name = nullptr, *label = nullptr;
            NqGetAttrs(macro, NqRA_Name, &name, NqMACROA_Label, &label, NqTAG_END);
            EXPECT_STREQ(name, c.name);
            EXPECT_STREQ(label, c.label);
            std::vector<std::pair<int, std::string>> events;
            for (const auto &e : recorded())
                if (e.first == NqMCM_ADDMACEVENT) events.push_back({NqMCM_EXECSNDMSG, e.second});
            // The first drag records the three events; the second finds the macro.
            const std::vector<std::pair<int, std::string>> none;
            EXPECT_EQ(events, drag == 0 ? three(c.emth) : none);
            // Deleting the returned object must not remove the named macro, which the last check
            // of the test still looks up.
            NqObjectDelete(macro);
        }
    }
    EXPECT_NE(NqSendMsgA3(recorder, NqMCM_FINDNAMEDMACRO, NULL, NULL, (void *)"Group XOR"), nullptr);
}

// The value asked about can be an attribute or a method id, since both kinds of change are
// announced the same way. The points attribute alone is answered with no.
TEST_F(GroupBarTest, NeedsUpdateAnswersForTheCountsAndTheReferenceChanges)
{
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_GROUPTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(b, nullptr);
    struct {
        NqINT tag;
        bool update;
    } cases[] = {{0, true},
                 {NqPRIMA_PointCount, true},
                 {NqGROUPA_PointCount, true},
                 {NqPRIMA_CountU, true},
                 {NqOLAYM_INSERT, true},
                 {NqGROUPM_INVERTREFERENCES, true},
                 {NqGROUPM_XOR, true},
                 {NqPRIMA_WfInvisible, true}, // the base's
                 {NqGROUPA_Points, false}};
    for (const auto &c : cases)
        EXPECT_EQ(NqSendMsgA3(b, NqPTGM_NEEDSUPDATE, NULL, NULL, W(c.tag)) != nullptr, c.update) << c.tag;
    NqObjectDelete(b);
}

// Refusing the last widget leaves the most finished widgets behind for the failed creation to
// delete.
TEST_F(GroupBarTest, ACreationThatFailsDeletesWhatItMade)
{
    expect_refused_creation_leaves_nothing(NqCLID_GROUPTOOLGADGET, NqCLID_TEXT); // the bar's last widget
}

// One click of Inv.Ref is one undo step: undo gives the group its three points back and answers
// success, redo inverts them again; an undo with nothing left answers failure.
TEST_F(GroupBarTest, OneUndoOfInvertReferencesRestoresTheThreePoints)
{
    NqOBJ *g = add_group({{11, 0}, {11, 1}, {12, 3}});
    const NqGROUPPOINT *p = nullptr;
    NqGetAttrs(g, NqGROUPA_Points, &p, NqTAG_END);
    ASSERT_NE(p, nullptr);
    // Copies the bytes before the click, so the comparison does not depend on what p points to
    // after the group changes.
    const std::string before((const char *)p, 3 * sizeof(NqGROUPPOINT));
    ASSERT_EQ(NqSelGadShow(selgad), 1);
    // Taken after the bar is shown, so the difference of one belongs to the click alone.
    const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    NqHostClickGadget(bar()->gad_invref, 0);
    ASSERT_EQ(layer_int_of(g, NqGROUPA_PointCount), 5);
    ASSERT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1);
    EXPECT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    ASSERT_EQ(layer_int_of(g, NqGROUPA_PointCount), 3);
    // Fetched again, because the point array may have moved during the invert and the undo.
    NqGetAttrs(g, NqGROUPA_Points, &p, NqTAG_END);
    EXPECT_EQ(std::string((const char *)p, 3 * sizeof(NqGROUPPOINT)), before);
    ASSERT_EQ(NqHostLayerRedo(prims), 1);
    EXPECT_EQ(layer_int_of(g, NqGROUPA_PointCount), 5);
    EXPECT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(layer_int_of(g, NqGROUPA_PointCount), 3);
    // Also requires that inserting and selecting the objects left no undo step of their own.
    EXPECT_EQ(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr) << "nothing more to undo";
}
