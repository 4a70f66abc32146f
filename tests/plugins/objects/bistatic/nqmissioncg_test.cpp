// The mission tool bar: "Radar" gives each selected mission a radar pair in one recorded undo
// step, selects the new pairs and makes the first the current level (an object that makes none
// leaves the current level alone); the Status button follows whether the selection can run; the
// cycles set the selection's colouring and transmitter selection; "Target" and "Surveillance"
// start their interactors through the recorder.
#include <string>
#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqia/nqiacreate.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqwindow.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "selgad/s3primgd.h"
#include "plugins/objects/bistatic/nqmission.h"
#include "plugins/objects/bistatic/nqmissioncg.h"
#include "radar_ui_fixture.h"

namespace {

// Drives the mission tool bar as a user would, by button messages and cycle choices, and checks
// the outcome in the recorder's events, in the layer's selection, level and undo count, and in the
// widgets. The bar is made in a window the fixture owns, on a primitive layer and a layer that the
// test passes in and that may be null. Tests clear the recorder just before the action, because
// they compare exact event counts. Each test deletes its bars itself, before TearDown deletes the
// window.
class MissionBar : public RadarUiTest {
  protected:
    NqOBJ *window = nullptr;
    void SetUp() override
    {
        RadarUiTest::SetUp();
        // The bar's class is registered here, before a test can create one; it needs the base
        // fixture's set-up to have run.
        ASSERT_EQ(register_by_name("NqRegisterMissionControlGadgetClass"), 1);
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        NqObjectDelete(window);
        RadarUiTest::TearDown();
    }
    NqOBJ *recorder() const { return NqAppMacros(app); }
    NqOBJ *bar(NqOBJ *with_prims, NqOBJ *with_layer)
    {
        NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_MISSIONCONTROLGADGET, NqWGA_Parent, window, NqPTGA_PrimLayer,
                                           with_prims, NqPTGA_Layer, with_layer, NqTAG_END);
        // The update brings the widgets in line with the present selection, so a test can read
        // them at once. The caller owns the bar and has to check it for null.
        if (b) NqSendMsgA(b, NqRM_UPDATE, NULL);
        return b;
    }
    std::vector<RecordedEvent> sent() const
    {
        std::vector<RecordedEvent> out;
        // Keeps executed messages and drops other kinds of record, so the counts in the tests are
        // counts of messages run, in the order they were recorded.
        for (int i = 0; i < NqMacroRecorderCount(recorder()); i++)
            if (NqMacroRecorderAt(recorder(), i)->method == NqMCM_EXECSNDMSG)
                out.push_back(recorded_event(NqMacroRecorderAt(recorder(), i)));
        return out;
    }
    // The widget labelled `text` among the bar's packed widgets (packers walked).
    static NqOBJ *labelled(NqOBJ *packer, const char *text)
    {
        NqLIST *list = nullptr;
        if (packer) NqGetAttrs(packer, NqPA_SlaveList, &list, NqTAG_END);
        // The list ends in a tail node whose next pointer is null. Testing n->next stops before
        // that node, which is no slave, and also ends the loop at once on an empty list.
        for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next) {
            NqOBJ *w = ((NqPACKERSLAVE *)n)->obj;
            if (!w) continue;
            // Nested packers are searched depth first and are never compared by their own text, so
            // the first match in packing order wins.
            if (NqObjectIsOfKind(w, NqCLID_PACKER)) {
                if (NqOBJ *found = labelled(w, text)) return found;
                continue;
            }
            // Stays null for objects that are not gadgets and for gadgets without text, and both
            // are then passed over.
            const char *t = nullptr;
            if (NqObjectIsOfKind(w, NqCLID_GADGET)) NqGetAttrs(w, NqGA_Text, &t, NqTAG_END);
            if (t && !strcmp(t, text)) return w;
        }
        return nullptr;
    }
    static NqOBJ *widget(NqOBJ *b, const char *text)
    {
        NqOBJ *packer = nullptr;
        NqGetAttrs(b, NqPTGA_Packer, &packer, NqTAG_END);
        // A bar that gives no packer ends in null, as labelled() accepts a null packer.
        return labelled(packer, text);
    }
    std::vector<NqOBJ *> selection() const
    {
        std::vector<NqOBJ *> out;
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        // Keeps the order of the select list; the Radar test compares it element by element with
        // the pairs made.
        for (int k = 0; k < NqSelectListCount(list); k++) out.push_back(NqSelectListGet(list, k));
        return out;
    }
    NqOBJ *current_level() const
    {
        NqOBJ *level = nullptr;
        NqGetAttrs(prims, NqPLAYA_CurrentLevel, &level, NqTAG_END);
        return level;
    }
    NqINT undo_steps() const
    {
        NqINT n = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &n, NqTAG_END);
        return n;
    }
    // A mission that can run: a target and a radar pair with a receiver and two transmitters.
    static NqOBJ *ready_mission()
    {
        // The mission is returned loose: a caller has to insert it in the layer before it can be
        // selected there.
        NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_MISSION, NqTAG_END);
        NqSendMsgA3(m, NqMISSIONM_NEWTARGET, NULL, NULL, NULL);
        NqOBJ *pair = (NqOBJ *)NqSendMsgA3(m, NqMISSIONM_NEWBISTATICRADAR, NULL, NULL, NULL);
        NqSendMsgA3(pair, NqBISTATICRADARM_NEWRECEIVER, NULL, NULL, NULL);
        NqSendMsgA3(pair, NqBISTATICRADARM_NEWTRANSMITTER, NULL, NULL, NULL);
        NqSendMsgA3(pair, NqBISTATICRADARM_NEWTRANSMITTER, NULL, NULL, NULL);
        return m;
    }
};

// The selection a case starts from: missions ('m') and plain levels ('l'), in order.
struct RadarCase {
    const char *what;
    std::string selection;
    size_t made;         // radar pairs made
    bool current_is_new; // the current level becomes the first new pair; else it stays
    int steps;           // undo steps made
};

TEST_F(MissionBar, RadarGivesEachOfTheFirstNineteenMissionsAPairSelectsThemAndMakesTheFirstCurrent)
{
    // The cases cover the edges as well. A selected level gets no pair but still costs one undo
    // step, because its selection is cleared; an empty selection costs none. Twenty missions go
    // past NqMISSION_MAXNEWRADARS, so those from that index on get nothing.
    const RadarCase cases[] = {
        {"two missions", "mm", 2, true, 1},  {"a level first", "lm", 1, true, 1},
        {"a level alone", "l", 0, false, 1}, // its selection is cleared
        {"nothing", "", 0, false, 0},        {"twenty missions", std::string(20, 'm'), NqMISSION_MAXNEWRADARS, true, 1},
    };
    for (const RadarCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the layer for each case, so pointers kept from the round before must not be used
        // after this.
        NqSendMsgA(prims, NqPLAYM_DELETEROOT, NULL);
        NqOBJ *before = selected((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END), true);
        NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        // `before` is taken out of the selection and then made current by hand, so each case
        // starts with a known level that is not among the chosen objects.
        NqSetAttrs(prims, NqPLAYA_CurrentLevel, before, NqTAG_END);
        std::vector<NqOBJ *> chosen;
        for (char k : c.selection)
            chosen.push_back(selected((NqOBJ *)NqObjectCreate(k == 'm' ? NqCLID_MISSION : NqCLID_LEVEL, NqTAG_END)));
        NqOBJ *g = bar(prims, current);
        ASSERT_NE(g, nullptr);
        NqMacroRecorderClear(recorder());
        // The count is read after the case's objects are in place, so that their insertion is not
        // counted as a step of the button.
        const NqINT steps = undo_steps();
        EXPECT_EQ(NqSendMsgA3(g, NqMISSIONCGM_RADAR, nqw(NqOGM_GADGETDOWN), NULL, NULL), g);
        EXPECT_TRUE(sent().empty()) << "a press runs nothing";
        // The release is what triggers the command; the press above only answers with the gadget.
        NqSendMsgA3(g, NqMISSIONCGM_RADAR, nqw(NqOGM_GADGETUP), NULL, NULL);
        const std::vector<RecordedEvent> got = sent();
        // Lock, command and release are recorded in this order for each case, even for an empty
        // selection that leaves no undo step.
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0].method, NqOLAYM_LOCKEXCLUSIVE);
        EXPECT_EQ(got[1].name, "NqCurrentPrims");
        EXPECT_EQ(got[1].ext, NqMISSION_NEWBISTATICRADAR);
        EXPECT_EQ(got[2].method, NqOLAYM_RELEASE);
        std::vector<NqOBJ *> made;
        for (size_t i = 0; i < chosen.size(); i++) {
            const std::vector<NqOBJ *> pairs = of_class(chosen[i], NqCLID_BISTATICRADAR);
            // chosen and the selection string run in parallel, so index i means the same object in
            // both. The limit is checked against the position in the selection.
            if (c.selection[i] == 'l' || i >= NqMISSION_MAXNEWRADARS) {
                EXPECT_TRUE(pairs.empty()) << i;
                continue;
            }
            ASSERT_EQ(pairs.size(), 1u) << i;
            made.push_back(pairs[0]);
        }
        EXPECT_EQ(made.size(), c.made);
        // Order matters here too. For the level alone `made` is empty, so this also proves that
        // the old selection is gone.
        EXPECT_EQ(selection(), made) << "the new pairs are the selection";
        EXPECT_EQ(current_level(), c.current_is_new ? made.front() : before);
        EXPECT_EQ(undo_steps(), steps + c.steps);
        NqObjectDelete(g);
    }
}

TEST_F(MissionBar, StatusIsEnabledOnlyWhileEverySelectedObjectCanRun)
{
    NqOBJ *ready = ready_mission(), *unready = (NqOBJ *)NqObjectCreate(NqCLID_MISSION, NqTAG_END);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    ASSERT_NE(NqSendMsgA3(ready, NqMISSIONM_CANRUN, NULL, NULL, NULL), nullptr);
    // Inserted but not yet selected; the loop below picks a different selection for each case.
    for (NqOBJ *o : {ready, unready, level}) NqSendMsgA3(prims, NqPLAYM_INSERTTO, NULL, NULL, o);
    NqOBJ *g = bar(prims, current);
    ASSERT_NE(g, nullptr);
    NqOBJ *status = widget(g, "Status");
    ASSERT_NE(status, nullptr);
    struct Case {
        std::vector<NqOBJ *> selection;
        // One object that can't run is enough to disable the button, whether it is an incomplete
        // mission or a plain level, and so is an empty selection.
        NqINT disabled;
    } cases[] = {{{ready}, 0}, {{ready, unready}, 1}, {{ready, level}, 1}, {{}, 1}, {{unready}, 1}};
    for (const Case &c : cases) {
        // Shows the size of the selection alone, so the cases {ready} and {unready} both print 1.
        SCOPED_TRACE(c.selection.size());
        NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        for (NqOBJ *o : c.selection) NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        // Sent by hand after the selection changes, since the button's state is worked out when
        // the bar is refreshed.
        NqSendMsgA(g, NqRM_UPDATE, NULL);
        EXPECT_EQ(get_int(status, NqGA_Disabled), c.disabled);
    }
    NqOBJ *loose = bar(nullptr, current);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(get_int(widget(loose, "Status"), NqGA_Disabled), 1) << "no primitive layer";
    NqObjectDelete(loose);
    NqObjectDelete(g);
}

TEST_F(MissionBar, TheCyclesSetTheChosenValueOnEverySelectedMission)
{
    NqOBJ *a = selected((NqOBJ *)NqObjectCreate(NqCLID_MISSION, NqTAG_END), true);
    NqOBJ *b = selected((NqOBJ *)NqObjectCreate(NqCLID_MISSION, NqTAG_END));
    NqOBJ *g = bar(prims, current);
    ASSERT_NE(g, nullptr);
    struct Case {
        const char *cycle;
        std::vector<std::string> labels;
        // An index into the labels that is also the attribute's value: 2 is "Receiver" for the
        // colour, 1 is "Auto" for the selection mode.
        int chosen;
        NqINT attr;
    } cases[] = {
        {"Track color", {"None", "Transmitter", "Receiver", "Target"}, 2, NqMISSIONA_ColorBy},
        {"Auto", {"Manual", "Auto"}, 1, NqMISSIONA_AutoSelect},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cycle);
        NqOBJ *cycle = widget(g, c.cycle);
        ASSERT_NE(cycle, nullptr);
        char **labels = nullptr;
        NqGetAttrs(cycle, NqMXILTGA_Labels, &labels, NqTAG_END);
        std::vector<std::string> shown;
        // The label array ends with a null pointer; a cycle without labels gives an empty list and
        // fails the comparison.
        for (int i = 0; labels && labels[i]; i++) shown.push_back(labels[i]);
        EXPECT_EQ(shown, c.labels);
        NqMacroRecorderClear(recorder());
        NqHostGadChooseInt(cycle, c.chosen);
        EXPECT_EQ(get_int(a, c.attr), c.chosen);
        EXPECT_EQ(get_int(b, c.attr), c.chosen);
        const std::vector<RecordedEvent> got = sent();
        ASSERT_EQ(got.size(), 3u);
        // The middle one of three events does the work, on the whole selection at once, which is
        // why both missions change.
        EXPECT_EQ(got[1].method, NqOLAYM_SETONSELECTEDA);
        // The attribute's tag and its new value, in that order; for "Track color" that is
        // NqMISSIONA_ColorBy and 2.
        EXPECT_EQ(got[1].values, (std::vector<double>{(double)c.attr, (double)c.chosen}));
        NqSendMsgA(g, NqRM_UPDATE, NULL);
        EXPECT_EQ(get_int(cycle, NqMXGA_Active), c.chosen) << "the refresh shows the selection's";
    }
    NqObjectDelete(g);
}

TEST_F(MissionBar, TargetAndSurveillanceStartTheirInteractorsThroughTheRecorder)
{
    // Surveillance starts an interactor of this class, so it has to be registered before the
    // button is used.
    ASSERT_TRUE(NqRegisterIaNurbsClass(app));
    NqOBJ *loose = bar(prims, nullptr);
    ASSERT_NE(loose, nullptr);
    NqMacroRecorderClear(recorder());
    for (int m : {NqMISSIONCGM_TARGET, NqMISSIONCGM_SURVEILLANCE})
        NqSendMsgA3(loose, m, nqw(NqOGM_GADGETUP), NULL, NULL);
    EXPECT_TRUE(sent().empty()) << "no layer, nothing recorded";
    NqObjectDelete(loose);

    NqOBJ *g = bar(prims, current);
    ASSERT_NE(g, nullptr);
    NqMacroRecorderClear(recorder());
    NqSendMsgA3(g, NqMISSIONCGM_TARGET, nqw(NqOGM_GADGETUP), NULL, NULL);
    std::vector<RecordedEvent> got = sent();
    // Starting an interactor takes a single event, without the lock and release that surround the
    // Radar command.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "NqCurrentLayer");
    EXPECT_EQ(got[0].method, NqLAYM_NEWINTERACTOR);
    EXPECT_EQ(got[0].values, std::vector<double>{(double)NqCLID_IATARGET});
    ASSERT_NE(NqHostLayerInteractor(current), nullptr);
    EXPECT_EQ(((NqOBJECT *)NqHostLayerInteractor(current))->clid, NqCLID_IATARGET);

    NqMacroRecorderClear(recorder());
    NqSendMsgA3(g, NqMISSIONCGM_SURVEILLANCE, nqw(NqOGM_GADGETUP), NULL, NULL);
    got = sent();
    // The class is started first and set up second. The order can't be swapped, because the second
    // event addresses the current interactor, which has to be the new one by then.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].values, std::vector<double>{(double)NqCLID_IANURBS});
    // Fetched again, since the interactor from the Target button is no longer the layer's current
    // one.
    NqOBJ *ia = NqHostLayerInteractor(current);
    ASSERT_NE(ia, nullptr);
    EXPECT_EQ(((NqOBJECT *)ia)->clid, NqCLID_IANURBS);
    EXPECT_EQ(got[1].name, "NqCurrentInteractor");
    EXPECT_EQ(got[1].method, NqRM_SET);
    // The same three values are read back below as Nurbs, Extruded and NonUnified: both modes off,
    // non-unified on.
    EXPECT_EQ(got[1].values, (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(get_int(ia, NqIANUA_Nurbs), 0);
    EXPECT_EQ(get_int(ia, NqIANUA_Extruded), 0);
    EXPECT_EQ(get_int(ia, NqIANUA_NonUnified), 1);
    NqObjectDelete(g);
}

} // namespace
