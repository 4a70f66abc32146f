// The base tool bar, driven through the host's selection gadget and macro recorder.
#include "support/selgad_fixture.h"
#include "support/fresh_process.h"
#include "nqgad/nqeditmode.h"
#include "nqobj/nqpolygon.h"
#include "nqwin/nqmenu.h"
#include "selgad/s3constructor.h"

#include <string.h>

#include <string>
#include <vector>

using namespace stest;

namespace {

// Tests the base bar class: the process-wide table of tools, the buttons and separators a bar
// makes, and how presses reach the selected objects. install() adds one tool by a class message
// and answers 1, or null when refused. Bars come from the selection gadget once the class is bound
// to an object class, or directly from NqObjectCreate, where the test passes the layer if it needs
// one and deletes the bar itself. A delete press goes through the recorder, while the visibility
// toggles write directly. Other tests drive the recorder and macro objects alone, checking copied
// data, look-up by name and replay.
void *install(NqCLID objclid, const char *label, const char *emth)
{
    return NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, W(objclid), (void *)label,
                           NqPTGA_ExtensionMethod, emth, NqTAG_END);
}

} // namespace

TEST_F(SelGadTest, The501stInstallIsRefusedAndTheTableKeepsCopiesOfItsTexts)
{
    // The binding table lives as long as the process: a fresh copy starts with it empty.
    nqtest::in_fresh_process([&] {
        // Fills the table to its last place, labelled \"tool 0\" to \"tool 499\"; a refusal on the
        // way is fatal because the limit check below needs a full table.
        for (int i = 0; i < NqPTG_MAXBINDINGS; i++) {
            char label[32], name[32]; // the caller's texts go away at once
            snprintf(label, sizeof label, "tool %d", i);
            snprintf(name, sizeof name, "NqTool%d", i);
            ASSERT_EQ(install(NqCLID_PRIMITIVE, label, name), W(1)) << i;
            // If the table had kept the pointer instead of a copy, the labels read back below
            // would not be \"tool 0\" and \"tool 499\".
            memset(label, 'x', sizeof label - 1);
        }
        // Cleared so that the message found below can only come from the refused install.
        errors().clear();
        // Another object class than the 500 before it, which shows that the limit is for the whole
        // table and not for each class.
        EXPECT_EQ(install(NqCLID_LEVEL, "one too many", "NqTooMany"), nullptr);
        EXPECT_TRUE(has_error("Too many tools"));
        ASSERT_EQ(NqSelGadToolMenu(selgad), NqPTG_MAXBINDINGS);
        NqCLID objclid = 0;
        EXPECT_STREQ(NqSelGadToolLabel(selgad, 0, &objclid, NULL), "tool 0");
        EXPECT_STREQ(NqSelGadToolLabel(selgad, NqPTG_MAXBINDINGS - 1, &objclid, NULL), "tool 499");
        EXPECT_EQ(objclid, NqCLID_PRIMITIVE);
    });
}

TEST_F(SelGadTest, BindingsAreEnumeratedByClassInTheOrderOfTheirFirstTool)
{
    // The binding table lives as long as the process: a fresh copy starts with it empty.
    nqtest::in_fresh_process([&] {
        install(NqCLID_PRIMITIVE, "A1", "NqA1");
        install(NqCLID_LEVEL, "B1", "NqB1");
        install(NqCLID_PRIMITIVE, "A2", "NqA2");
        ASSERT_EQ(NqSelGadToolMenu(selgad), 3);
        std::vector<std::string> labels;
        for (int i = 0; i < 3; i++) labels.push_back(NqSelGadToolLabel(selgad, i, NULL, NULL));
        // B1 was installed second but comes last: the primitive class was seen first, with A1, so
        // all its tools are listed before those of the level class.
        EXPECT_EQ(labels, (std::vector<std::string>{"A1", "A2", "B1"}));
    });
}

// The release of a bar class passes through its superclasses to the base, which drops the tools
// bound to that class, also when a superclass is a bar of its own (the constructor bar).
TEST_F(SelGadTest, AClassReleasedBelowAnotherBarTakesItsToolsAlong)
{
    // The binding table lives as long as the process: a fresh copy starts with it empty.
    nqtest::in_fresh_process([&] {
        ASSERT_TRUE(NqRegisterConstructorToolGadgetClass(app));
        constexpr NqCLID CLID_UNDER_CONSTRUCTOR = 3291;
        NqCLASS *under = NqClassCreate(NqCLID_CONSTRUCTORTOOLGADGET, CLID_UNDER_CONSTRUCTOR, nullptr, 0, NqTAG_END);
        ASSERT_NE(under, nullptr);
        // The later counts are compared with this one and not with 0, so tools that came with the
        // constructor bar's registration don't matter.
        const int before = NqSelGadToolMenu(selgad);
        // The tool is for primitives; only NqPTGA_QueryObject ties it to the new bar class, and
        // that tie is what the release must find.
        ASSERT_EQ(NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, W(NqCLID_PRIMITIVE), (void *)"Own",
                                  NqPTGA_ExtensionMethod, "NqOwnTool", NqPTGA_QueryObject, under, NqTAG_END),
                  W(1));
        ASSERT_EQ(NqSelGadToolMenu(selgad), before + 1);
        // Calls the class's own dispatcher with the class as the receiver, so the release message
        // starts at the lowest class and travels up from there.
        under->object.proc(under, (NqOBJ *)under, NqRCM_FREECLASS, NULL, NULL, NULL);
        EXPECT_EQ(NqSelGadToolMenu(selgad), before);
    });
}

TEST_F(SelGadTest, ATargetAnsweringNullStopsTheEnumeration)
{
    // The binding table lives as long as the process: a fresh copy starts with it empty.
    nqtest::in_fresh_process([&] {
        install(NqCLID_PRIMITIVE, "A1", "NqA1");
        install(NqCLID_LEVEL, "B1", "NqB1");
        install(NqCLID_PRIMITIVE, "A2", "NqA2");
        NqOBJ *target = (NqOBJ *)NqObjectCreate(CLID_PROBE, NqTAG_END);
        // Runs on each probe call. The enumeration goes A1, A2, B1, so the second call, whose
        // answer turns to NULL here, is the one for A2.
        probe_hook() = [](const Call &) { // the second tool is refused
            if (calls_of(PROBE_M1).size() == 2) answers()[PROBE_M1] = NULL;
        };
        EXPECT_EQ(NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_ENUMOBJECTSANDTOOLS, NULL, NULL, NqRA_TargetObject,
                                  target, NqRA_TargetMethod, W(PROBE_M1), NqTAG_END),
                  nullptr);
        // Two calls and not three: B1 was never offered after the refusal. The size check is fatal
        // because the next line reads entry 1.
        ASSERT_EQ(calls_of(PROBE_M1).size(), 2u);
        EXPECT_STREQ((const char *)calls_of(PROBE_M1)[1].p2, "A2");
        // Without a target or a method nothing is sent and the answer is 1.
        calls().clear();
        // The probe's answer for PROBE_M1 is still NULL, so the 1 comes from the class and not
        // from the target.
        EXPECT_EQ(NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_ENUMOBJECTSANDTOOLS, NULL, NULL, NqRA_TargetObject,
                                  target, NqTAG_END),
                  W(1));
        EXPECT_EQ(NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_ENUMOBJECTSANDTOOLS, NULL, NULL, NqRA_TargetMethod,
                                  W(PROBE_M1), NqTAG_END),
                  W(1));
        EXPECT_TRUE(calls().empty());
        NqObjectDelete(target);
    });
}

TEST_F(SelGadTest, TheShowTagsChooseTheStandardButtonsAndTheFirstTagWins)
{
    // reset and reset_again are both passed as ShowResetHandles, at the start and the end of the
    // tag list. In the third row they are 0 and 1, and no reset button appears. The separator
    // depends on there being any standard button: one button or three give 1, none gives 0.
    struct Case {
        int reset, rt, wf, reset_again;
        bool has_reset, has_rt, has_wf;
        int separators;
    } cases[] = {
        {1, 1, 1, 1, true, true, true, 1},
        {0, 0, 0, 0, false, false, false, 0},
        {0, 1, 0, 1, false, true, false, 1}, // the second ShowResetHandles is not read
        {1, 0, 0, 0, true, false, false, 1},
    };
    for (const Case &c : cases) {
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_PRIMTOOLGADGET, NqWGA_Parent, win, NqPTGA_ShowResetHandles,
                                             W(c.reset), NqPTGA_ShowRTInvisible, W(c.rt), NqPTGA_ShowWfInvisible,
                                             W(c.wf), NqPTGA_ShowResetHandles, W(c.reset_again), NqTAG_END);
        ASSERT_NE(bar, nullptr);
        NqPRIMTOOLDATA *d = bar_data(bar);
        EXPECT_EQ(d->gad_resethandles != nullptr, c.has_reset);
        EXPECT_EQ(d->gad_rtinvisible != nullptr, c.has_rt);
        EXPECT_EQ(d->gad_wfinvisible != nullptr, c.has_wf);
        EXPECT_EQ(d->sepcount, c.separators);
        // The toggle exists only when it was asked for, so its attribute may be read only then.
        if (c.has_rt) {
            EXPECT_EQ(geti(d->gad_rtinvisible, NqGA_Toggle), 1);
        }
        NqINT showedit = 0;
        NqGetAttrs(bar, NqPTGA_ShowEdit, &showedit, NqTAG_END);
        // ShowEdit is not among the tags passed, so 1 is the base's default; the polygon bar
        // answers 0.
        EXPECT_EQ(showedit, 1);
        NqObjectDelete(bar);
    }
}

TEST_F(SelGadTest, TenSeparatorsAreMadeAndTheEleventhIsRefused)
{
    // With all three standard buttons off the bar makes no separator itself, so every place is
    // still free for the loop below.
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_PRIMTOOLGADGET, NqWGA_Parent, win, NqPTGA_ShowResetHandles, W(0),
                                         NqPTGA_ShowRTInvisible, W(0), NqPTGA_ShowWfInvisible, W(0), NqTAG_END);
    NqOBJ *packer = nullptr;
    NqGetAttrs(bar, NqPTGA_Packer, &packer, NqTAG_END);
    for (int i = 0; i < NqPTG_MAXSEPARATORS; i++)
        EXPECT_NE(NqSendMsgA3(bar, NqPTGM_ADDSEPARATOR, packer, win, W(1)), nullptr) << i;
    EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_ADDSEPARATOR, packer, win, W(1)), nullptr);
    // The refused call must leave the count at the limit and not one past it.
    EXPECT_EQ(bar_data(bar)->sepcount, NqPTG_MAXSEPARATORS);
    NqObjectDelete(bar);
}

TEST_F(SelGadTest, ADeletePressRunsLockExtensionMethodAndReleaseThroughTheRecorder)
{
    add_prim(NqCLID_PRIMITIVE);
    // Binds the base bar class itself to primitives. This has to happen before NqSelGadShow, which
    // looks for a bar class for the selected objects.
    NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_PRIMITIVE), W(NqCLID_PRIMTOOLGADGET),
                    NqTAG_END);
    ASSERT_EQ(NqSelGadShow(selgad), 1);
    NqOBJ *bar = NqSelGadBar(selgad, 0);
    // A plain base bar has no delete button of its own accord; it is made on request, and the
    // click below needs it.
    NqOBJ *del = (NqOBJ *)NqSendMsgA3(bar, NqPTGM_MAKEDELETESELECTED, NULL, NULL, NULL);
    ASSERT_NE(del, nullptr);
    NqHostClickGadget(del, 0);
    EXPECT_EQ(recorded(), three("NqPrimDeletePoints"));
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_LockDepth), 0); // the recorded lock and release both ran
}

TEST_F(SelGadTest, OneUndoGivesADeletePressItsPointsAndSelectionBack)
{
    NqOBJ *o = add_prim(NqCLID_POLYGON);
    // The first coordinate of each point equals its index, so the values left after the delete
    // tell which points survived.
    const std::vector<NqVECTOR> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    const std::vector<unsigned char> selection = {0, 1, 0, 1, 0};
    NqSetAttrs(o, NqPOLYGONA_Count, W((NqINT)points.size()), NqPOLYGONA_Points, points.data(), NqPRIMA_EditResolution,
               W(NqEDITMODE_POINTS), NqPRIMA_PointsSelection, selection.data(), NqTAG_END);
    // Reads the polygon afresh at each call and returns copies, so results from before and after
    // the undo can be compared. A null array gives an empty vector.
    auto xs = [o] {
        NqINT n = 0;
        NqVECTOR *p = nullptr;
        NqGetAttrs(o, NqPOLYGONA_Count, &n, NqPOLYGONA_Points, &p, NqTAG_END);
        std::vector<double> out;
        for (NqINT i = 0; p && i < n; i++) out.push_back(p[i].r);
        return out;
    };
    auto selected = [o] {
        NqINT n = 0;
        unsigned char *s = nullptr;
        NqGetAttrs(o, NqPOLYGONA_Count, &n, NqPRIMA_PointsSelection, &s, NqTAG_END);
        // Copies the marks, one byte for each point, because the array belongs to the polygon and
        // the delete and undo change it.
        return s ? std::vector<unsigned char>(s, s + n) : std::vector<unsigned char>();
    };
    NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_POLYGON), W(NqCLID_PRIMTOOLGADGET),
                    NqTAG_END);
    ASSERT_EQ(NqSelGadShow(selgad), 1);
    NqOBJ *del = (NqOBJ *)NqSendMsgA3(NqSelGadBar(selgad, 0), NqPTGM_MAKEDELETESELECTED, NULL, NULL, NULL);
    ASSERT_NE(del, nullptr);
    const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    NqHostClickGadget(del, 0);
    // Marks 1 and 3 are set, so the points at 1 and 3 go and 0, 2 and 4 stay. Fatal, since an undo
    // proves nothing if the delete did not happen.
    ASSERT_EQ(xs(), (std::vector<double>{0, 2, 4}));
    // Lock, delete and release are three recorded events but together make one undo step.
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1);
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(xs(), (std::vector<double>{0, 1, 2, 3, 4}));
    // The marks must return with the points; restoring only the coordinates would leave the user
    // without the selection.
    EXPECT_EQ(selected(), selection);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);
}

TEST_F(SelGadTest, ThePrimLayerExtensionMethodsRunThroughTheRecorderAndAnswerTheLayer)
{
    add_prim(NqCLID_PRIMITIVE);
    // The object name is sent in lower case here and in mixed case further down, and both reach
    // the layer, so the look-up ignores case.
    for (const char *name : {"NqPrimDeletePoints", "NqPrimInvertPoints", "NqPrimResetHandles"}) {
        EXPECT_EQ(NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, "nqcurrentprims", NqMCT_ExecEMth, name,
                            NqMCT_ExecParam, W(0), NqMCT_ExecType, W(0), NqTAG_END),
                  prims)
            << name;
    }
    // The lock event really locks the layer.
    NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecMth, W(NqOLAYM_LOCKEXCLUSIVE),
              NqTAG_END);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_LockDepth), 1);
    NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecMth, W(NqOLAYM_RELEASE),
              NqTAG_END);
    // The release takes the depth from 1 back to 0; without it the layer would stay locked.
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_LockDepth), 0);
}

TEST_F(SelGadTest, APressWithAnotherEventCodeOrWithoutAPrimLayerSendsNothing)
{
    // This bar has a layer, so only the event code can hold its messages back; the loose bar below
    // gets the right code but has no layer.
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_PRIMTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(NqCLID_PRIMTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    for (int method : {NqPTGM_DELETESELECTED, NqPTGM_INVERTSELECTED, NqPTGM_RESETHANDLES}) {
        for (int code : {0, NqOGM_GADGETDOWN, 42005})
            EXPECT_EQ(NqSendMsgA3(bar, method, W(code), NULL, NULL), bar) << method << " " << code;
        EXPECT_EQ(NqSendMsgA3(loose, method, W(NqOGM_GADGETUP), NULL, NULL), loose) << method;
    }
    // Twelve messages went out, four for each of three methods, and none reached the recorder
    // although each was answered with the bar itself.
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    NqObjectDelete(bar);
    NqObjectDelete(loose);
}

TEST_F(SelGadTest, ARefreshRecordsNothingAndChangesNothing)
{
    add_prim(NqCLID_PRIMITIVE);
    add_prim(NqCLID_PRIMITIVE);
    NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_PRIMITIVE), W(NqCLID_PRIMTOOLGADGET),
                    NqTAG_END);
    ASSERT_EQ(NqSelGadShow(selgad), 1);
    // Taken once the bar is up, so only what the refreshes do can change it.
    NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    EXPECT_EQ(NqSelGadRefresh(selgad, 0), 1);
    // The answer tells how many bars took the refresh: 1 for the general tag 0 above, 0 here.
    EXPECT_EQ(NqSelGadRefresh(selgad, 130501), 0); // a tag the bar does not show
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);
    // A selection of two classes gets no bar.
    add_prim(NqCLID_LEVEL);
    EXPECT_EQ(NqSelGadShow(selgad), 0);
}

TEST_F(SelGadTest, NeedsUpdateAnswersForTheTagsTheStandardButtonsShow)
{
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_PRIMTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    // The tags are a mix of attributes and methods, since a change may be announced by either. 0
    // counts as a change of everything and is always answered with yes.
    struct {
        NqINT tag;
        bool update;
    } cases[] = {{0, true},
                 {NqTTM_ENDANIM, true},
                 {NqPRIMM_SETFLAG, true},
                 {NqPRIMM_CLEARFLAG, true},
                 {NqPRIMA_WfInvisible, true},
                 {NqPRIMA_RtInvisible, true},
                 {130501, false}};
    for (const auto &c : cases)
        EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(c.tag)) != nullptr, c.update) << c.tag;
    NqObjectDelete(bar);
}

TEST_F(SelGadTest, QueriesAnswerFromTheCountAndTheEditedObjects)
{
    add_prim(NqCLID_PRIMITIVE);
    NqOBJ *list = nullptr;
    NqLIST *nodes = nullptr;
    NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    NqOBJ *cls = (NqOBJ *)NqClassFind(NqCLID_PRIMTOOLGADGET);
    // The same node list is passed both times, so the count alone turns the answer from enabled to
    // disabled.
    EXPECT_NE(NqSendMsgA3(cls, NqPTGCM_QUERYRESETHANDLES, W(1), NULL, nodes), nullptr);
    EXPECT_EQ(NqSendMsgA3(cls, NqPTGCM_QUERYRESETHANDLES, W(0), NULL, nodes), nullptr);
    // Nothing selected is being edited, and a count of 0 answers FALSE whatever the list holds.
    EXPECT_EQ(NqSendMsgA3(cls, NqPTGCM_QUERYDELETE, W(1), NULL, nodes), nullptr);
    EXPECT_EQ(NqSendMsgA3(cls, NqPTGCM_QUERYINVERT, W(0), NULL, nodes), nullptr);
    // Takes the select list object and not its nodes, and tells whether an object of the given
    // class is selected: a primitive is, a level is not.
    EXPECT_NE(NqSendMsgA3(cls, NqPTGCM_ISACTIVE, W(NqCLID_PRIMITIVE), NULL, list), nullptr);
    EXPECT_EQ(NqSendMsgA3(cls, NqPTGCM_ISACTIVE, W(NqCLID_LEVEL), NULL, list), nullptr);
}

TEST_F(SelGadTest, ADragOfAStandardButtonCarriesNoMacro)
{
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_PRIMTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
    // The bar has a layer, so the null answer comes from the button having no macro and not from a
    // missing scene.
    EXPECT_EQ(NqHostDragWidget(bar_data(bar)->gad_resethandles), nullptr);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    NqObjectDelete(bar);
}

TEST_F(SelGadTest, TheOrientationReachesThePackerOnlyWhenItChanges)
{
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_PRIMTOOLGADGET, NqWGA_Parent, win, NqWGA_Orientation, W(0), NqTAG_END);
    NqOBJ *packer = nullptr;
    NqGetAttrs(bar, NqPTGA_Packer, &packer, NqTAG_END);
    // The bar was created with orientation 0, which is no change for it, so the packer keeps its
    // own horizontal setting.
    EXPECT_EQ(geti(packer, NqPA_Orientation), NqPAOF_HORIZONTAL);
    // Going to 1 and back makes 0 a real change this time, and the packer turns vertical. The same
    // value gave horizontal above, because there it was not passed on.
    NqSetAttrs(bar, NqWGA_Orientation, W(1), NqTAG_END);
    NqSetAttrs(bar, NqWGA_Orientation, W(0), NqTAG_END);
    EXPECT_EQ(geti(packer, NqPA_Orientation), NqPAOF_VERTICAL);
    // Disabled goes to the standard buttons.
    NqSetAttrs(bar, NqGA_Disabled, W(1), NqTAG_END);
    EXPECT_EQ(geti(bar_data(bar)->gad_resethandles, NqGA_Disabled), 1);
    NqObjectDelete(bar);
}

TEST_F(SelGadTest, ARecordedMacroIsFoundByNameAndReplaysInAFreshScene)
{
    NqSetAttrs(recorder, NqMCT_RecordMode, W(1), NqTAG_END);
    // Called while record mode is on, so the events are collected; the next line ends the
    // recording and names it in one call.
    NqRecordPrimlayerEMth((char *)"NqPrimDeletePoints", NULL);
    NqSetAttrs(recorder, NqMCT_RecordMode, W(0), NqMCT_MacroName, "Delete points", NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(recorder, NqMCM_FINDNAMEDMACRO, NULL, NULL, (void *)"Other"), nullptr);
    EXPECT_NE(NqSendMsgA3(recorder, NqMCM_FINDNAMEDMACRO, NULL, NULL, (void *)"Delete points"), nullptr);
    new_scene();
    // The macro object is given only a name and a label. The name, the same as the recorded one,
    // is what links it to the stored events.
    NqOBJ *macro =
        (NqOBJ *)NqObjectCreate(NqCLID_MACRO, NqRA_Name, "Delete points", NqMACROA_Label, "Delete", NqTAG_END);
    // Three events are played: the lock, the delete and the release. The lock depth checked next
    // shows that the pair is balanced in the new scene too.
    EXPECT_EQ(NqMacroPlay(macro), 3);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_LockDepth), 0);
    NqObjectDelete(macro);
}

TEST_F(SelGadTest, ParametersGivenByAddressAreCopiedWhenRecorded)
{
    NqFLOAT f = 2.5;
    NqVECTOR v = {1, 2, 3};
    char text[8] = "abc";
    // Each ExecParam is followed by its ExecType, which tells the recorder what the address points
    // to and so how much to copy. The sources are changed after the call, so a stored address
    // would give 0 or \"zz\" below.
    NqSendMsg(recorder, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecEMth, "NqX", NqMCT_ExecParam, &f,
              NqMCT_ExecType, W(NqMCTP_FLOAT), NqMCT_ExecParam, &v, NqMCT_ExecType, W(NqMCTP_VECTOR), NqMCT_ExecParam,
              text, NqMCT_ExecType, W(NqMCTP_STRING), NqTAG_END);
    f = 0;
    v.r = 0;
    strcpy(text, "zz");
    const NqMACRORECORD *r = NqMacroRecorderAt(recorder, 0);
    std::vector<void *> params;
    for (int t = 0; t < r->tagcount; t++)
        if (r->tags[t].ident == NqMCT_ExecParam) params.push_back(r->tags[t].value);
    // Fatal, because the lines below index the three entries. They were collected in tag order:
    // float, vector, string.
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(*(NqFLOAT *)params[0], 2.5);
    EXPECT_EQ(((NqVECTOR *)params[1])->r, 1);
    EXPECT_STREQ((const char *)params[2], "abc");
}

TEST_F(SelGadTest, ANewInteractorIsWhatNqCurrentInteractorNames)
{
    // A macro object is used as the interactor, which gives the second message a label to set and
    // the test a value to read back.
    void *ia =
        NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecOn, curlayer, NqMCT_ExecMth,
                  W(NqLAYM_NEWINTERACTOR), NqMCT_ExecParam, W(NqCLID_MACRO), NqMCT_ExecType, W(0), NqTAG_END);
    ASSERT_NE(ia, nullptr);
    EXPECT_EQ(NqHostLayerInteractor(curlayer), ia);
    // Finds the new interactor by name, again whatever the case, and sets the attribute given in
    // ExecTag to the value in ExecParam.
    NqSendMsg(recorder, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NQCURRENTINTERACTOR", NqMCT_ExecMth, W(NqRM_SET),
              NqMCT_ExecTag, W(NqMACROA_Label), NqMCT_ExecParam, "started", NqMCT_ExecType, W(NqMCTP_STRING),
              NqTAG_END);
    const char *label = nullptr;
    NqGetAttrs(ia, NqMACROA_Label, &label, NqTAG_END);
    EXPECT_STREQ(label, "started");
}

TEST_F(SelGadTest, OneClickOfAVisibilityToggleIsOneWriteAndARefreshIsNone)
{
    add_prim(NqCLID_PRIMITIVE);
    add_prim(NqCLID_PRIMITIVE);
    NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_PRIMITIVE), W(NqCLID_PRIMTOOLGADGET),
                    NqTAG_END);
    ASSERT_EQ(NqSelGadShow(selgad), 1);
    NqPRIMTOOLDATA *d = bar_data(NqSelGadBar(selgad, 0));
    for (NqOBJ *toggle : {d->gad_rtinvisible, d->gad_wfinvisible}) {
        // Read again for each toggle, because the first one has already added a step.
        NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
        NqHostClickGadget(toggle, 0);
        // Two primitives are selected and both are written, but the click counts as one step.
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1);
        // gtest evaluates the streamed part only when the check fails, so errors()[0] is never
        // read from an empty list.
        EXPECT_TRUE(errors().empty()) << errors()[0];
        NqSelGadRefresh(selgad, NqPRIMA_RtInvisible);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1);
    }
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0); // the toggles write directly
}

TEST_F(SelGadTest, AVisibilityToggleWritesOnlyOnItsRelease)
{
    NqOBJ *objs[] = {add_prim(NqCLID_PRIMITIVE), add_prim(NqCLID_PRIMITIVE)};
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_PRIMTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
    NqPRIMTOOLDATA *d = bar_data(bar);
    struct {
        NqOBJ *toggle;
        NqINT tag;
    } toggles[] = {{d->gad_rtinvisible, NqPRIMA_RtInvisible}, {d->gad_wfinvisible, NqPRIMA_WfInvisible}};
    for (const auto &tg : toggles) {
        // The objects start at 1 while the messages below report a state of 0, so a write at the
        // wrong moment would show as a change.
        for (NqOBJ *o : objs) NqSetAttrs(o, tg.tag, W(1), NqTAG_END);
        // Events other than the release: a loss of focus reports 0, a scroll or a code of 0 is no click.
        NqWINDOWEVENT ev = {};
        // The event names the toggle both as its object and as its gadget, as an event from the
        // toggle itself would.
        ev.object = ev.u.gadget.gadget = tg.toggle;
        for (int event : {NqOGM_INACTIVE, NqOGM_GADGETSCROLL}) {
            ev.type = event;
            NqSendMsgA3(tg.toggle, event, NULL, NULL, &ev);
        }
        // These go straight to the bar, past the toggle, to check that the bar's own method looks
        // at the code before it writes.
        for (int code : {0, NqOGM_INACTIVE, NqOGM_GADGETSCROLL, NqOGM_GADGETDOWN})
            NqSendMsgA3(bar, tg.tag == NqPRIMA_RtInvisible ? NqPTGM_RTINVISIBLE : NqPTGM_INVISIBLE, W(code), tg.toggle,
                        W(0));
        for (NqOBJ *o : objs) EXPECT_EQ(geti(o, tg.tag), 1) << tg.tag;
        // The release writes the reported state into every selected object.
        NqSetAttrs(tg.toggle, NqGA_Selected, W(1), NqTAG_END);
        NqHostClickGadget(tg.toggle, 0);
        for (NqOBJ *o : objs) EXPECT_EQ(geti(o, tg.tag), 0) << tg.tag;
    }
    NqObjectDelete(bar);
}

TEST_F(SelGadTest, AButtonsPopupMenuGoesWithTheButton)
{
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_PRIMTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
    NqOBJ *packer = nullptr;
    NqGetAttrs(bar, NqPTGA_Packer, &packer, NqTAG_END);
    NqNewMenu items[2] = {};
    items[0].type = NqNM_ITEM;
    items[0].text = (char *)"One";
    items[0].mth = NqPTGM_RESETHANDLES;
    // The end entry is required: the array is passed without a length.
    items[1].type = NqNM_END;
    NqOBJ *button =
        NqNewPrimgadButtonEx(bar, win, packer, NULL, 24, 24, 8, (char *)"B", (char *)"tip", NqPTGM_RESETHANDLES, items);
    ASSERT_NE(button, nullptr);
    NqOBJ *menu = nullptr;
    NqGetAttrs(button, NqOGA_LeftPopupMenu, &menu, NqTAG_END);
    ASSERT_NE(menu, nullptr);
    // The extra reference keeps the menu alive after the button is gone, so that its count can
    // still be read.
    NqSendMsgA(menu, NqRM_REF, NULL); // watch it
    // One reference is the button's and one is the test's.
    EXPECT_EQ(geti(menu, NqRA_RefCount), 2);
    // The button was made by a direct call and not by the bar, and the test deletes it separately
    // after the bar.
    NqObjectDelete(bar);
    NqObjectDelete(button);
    EXPECT_EQ(geti(menu, NqRA_RefCount), 1); // the button let it go
    // Gives back the last reference, which lets the menu go.
    NqSendMsgA(menu, NqRM_UNREF, NULL);
}

TEST_F(SelGadTest, TheRecordedNamesAreCopiesOfTheSendersTexts)
{
    char objname[32] = "NqCurrentPrims", extmethod[32] = "NqPrimInvertPoints";
    NqSendMsg(recorder, NqMCM_ADDMACEVENT, NqMCT_ObjName, objname, NqMCT_ExecEMth, extmethod, NqMCT_ExecParam, W(0),
              NqMCT_ExecType, W(0), NqTAG_END);
    // The rest of each array was zeroed when it was initialised and the last byte is left alone,
    // so both stay terminated strings, now 31 letters of rubbish that the recorded names must not
    // show.
    memset(objname, 'x', sizeof objname - 1);
    memset(extmethod, 'y', sizeof extmethod - 1);
    const NqMACRORECORD *r = NqMacroRecorderAt(recorder, 0);
    std::string name, emth;
    // The record is a flat list of tags, so the two names are picked out by their ident and not by
    // position.
    for (int t = 0; t < r->tagcount; t++) {
        if (r->tags[t].ident == NqMCT_ObjName) name = (const char *)r->tags[t].value;
        if (r->tags[t].ident == NqMCT_ExecEMth) emth = (const char *)r->tags[t].value;
    }
    EXPECT_EQ(name, "NqCurrentPrims");
    EXPECT_EQ(emth, "NqPrimInvertPoints");
}

TEST_F(SelGadTest, AMacroObjectAnswersItsTextsWithoutReportingThem)
{
    // Starts from an empty list, so an error found at the end was reported by the macro object's
    // calls.
    errors().clear();
    NqOBJ *macro = (NqOBJ *)NqObjectCreate(NqCLID_MACRO, NqRA_Name, "M", NqMACROA_Label, "L", NqMACROA_Description, "D",
                                           NqTAG_END);
    ASSERT_NE(macro, nullptr);
    NqSetAttrs(macro, NqMACROA_Label, "L2", NqTAG_END);
    const char *label = nullptr, *description = nullptr;
    NqGetAttrs(macro, NqMACROA_Label, &label, NqMACROA_Description, &description, NqTAG_END);
    // The label set later replaces the one given at creation, while the description, not set
    // again, keeps its first value.
    EXPECT_STREQ(label, "L2");
    EXPECT_STREQ(description, "D");
    EXPECT_STREQ(((NqOBJECT *)macro)->name, "M"); // the rest still reaches the root
    EXPECT_TRUE(errors().empty()) << errors()[0];
    NqObjectDelete(macro);
}

TEST_F(SelGadTest, EveryRowOfAStandardButtonsPictureIsAsWideAsThePicture)
{
    NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_PRIMTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
    NqPRIMTOOLDATA *d = bar_data(bar);
    // The delete and invert buttons are made only on request; without these two calls their
    // pointers would fail the null check in the loop.
    NqSendMsgA3(bar, NqPTGM_MAKEDELETESELECTED, NULL, NULL, NULL);
    NqSendMsgA3(bar, NqPTGM_MAKEINVERTSELECTED, NULL, NULL, NULL);
    // Describes locally what NqICONA_Data points to. The order of the two members must match the
    // real picture data, or the loop reads the wrong pointer.
    struct Picture {
        const char *name;
        const char **xpm;
    };
    for (NqOBJ *button : {d->gad_delete, d->gad_invert, d->gad_resethandles, d->gad_rtinvisible, d->gad_wfinvisible}) {
        ASSERT_NE(button, nullptr);
        NqOBJ *icon = nullptr;
        const Picture *picture = nullptr;
        NqGetAttrs(button, NqGA_Icon, &icon, NqTAG_END);
        ASSERT_NE(icon, nullptr);
        NqGetAttrs(icon, NqICONA_Data, &picture, NqTAG_END);
        ASSERT_NE(picture, nullptr);
        int width = 0, height = 0, colours = 0;
        // The first string of an XPM holds width, height, number of colours and characters per
        // pixel. Only the first three are read, so comparing a row's length with the width holds
        // for pictures with one character per pixel.
        ASSERT_EQ(sscanf(picture->xpm[0], "%d %d %d", &width, &height, &colours), 3);
        // The pixel rows follow the header and the colour lines. With 4 colours, for example, row
        // 0 is string 5.
        for (int row = 0; row < height; row++)
            EXPECT_EQ(strlen(picture->xpm[1 + colours + row]), (size_t)width) << picture->name << " row " << row;
    }
    NqObjectDelete(bar);
}
