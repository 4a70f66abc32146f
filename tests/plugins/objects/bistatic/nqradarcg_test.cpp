// The radar objects' tool bars: each edit commits on the events its widget commits on, as one
// recorded lock, NqOLAYM_SETONSELECTEDA and release on "NqCurrentPrims" with typed parameters
// that a replay on another selection gives the same values; a press, a loss of focus without
// typing and a refresh record nothing; the site buttons start the site interactors; the radar
// pair's Status button follows the readiness of the selection; what each bar refreshes for.
#include <math.h>

#include <string>
#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqpacker.h"
#include "selgad/s3primgd.h"
#include "plugins/objects/bistatic/nqbibasecg.h"
#include "plugins/objects/bistatic/nqbistaticradarcg.h"
#include "plugins/objects/bistatic/nqiareceiver.h"
#include "plugins/objects/bistatic/nqiatransmitter.h"
#include "plugins/objects/bistatic/nqreceivercg.h"
#include "plugins/objects/bistatic/nqsolutioncg.h"
#include "plugins/objects/bistatic/nqtargetcg.h"
#include "plugins/objects/bistatic/nqtransmittercg.h"
#include "radar_ui_fixture.h"

namespace {

// Fixture for driving a tool bar and reading what it recorded. A test selects objects in `prims`,
// makes a bar with `bar`, clears the recorder, then either sends the bar a widget method directly
// or works the widget itself through the NqHostGad functions, and compares `sent` with what it
// expects. The recorder must be cleared just before the action, because `sent` returns everything
// recorded since.
class RadarBars : public RadarUiTest {
  protected:
    // Parent given to the bars. It outlives a bar deleted inside a test, which the last test needs
    // to go on using the bar's widgets.
    NqOBJ *window = nullptr;
    void SetUp() override
    {
        RadarUiTest::SetUp();
        // Registration comes before any bar is made, as a bar is created by its class id. Calling
        // a register function a second time must answer 1 as well, so repeated registration counts
        // as success.
        for (const char *r : {"NqRegisterTransmitterControlGadgetClass", "NqRegisterReceiverControlGadgetClass",
                              "NqRegisterTargetControlGadgetClass", "NqRegisterSolutionControlGadgetClass",
                              "NqRegisterBistaticRadarControlGadgetClass", "NqRegisterBibaseControlGadgetClass"}) {
            ASSERT_EQ(register_by_name(r), 1) << r;
            ASSERT_EQ(register_by_name(r), 1) << r << " again";
        }
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the window goes while what the base fixture
        // set up still exists.
        NqObjectDelete(window);
        RadarUiTest::TearDown();
    }
    NqOBJ *recorder() const { return NqAppMacros(app); }
    // Either layer may be null, which gives a bar with no primitive layer or no layer to start
    // interactors on. The caller deletes the bar.
    NqOBJ *bar(NqCLID clid, NqOBJ *with_prims, NqOBJ *with_layer)
    {
        return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, window, NqPTGA_PrimLayer, with_prims, NqPTGA_Layer,
                                       with_layer, NqTAG_END);
    }
    // Decodes the recorded sends in the order they were made and skips records of other kinds, so
    // the sizes the tests expect count sent messages and not raw records. Reading leaves the
    // recorder as it was.
    std::vector<RecordedEvent> sent() const
    {
        std::vector<RecordedEvent> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder()); i++)
            if (NqMacroRecorderAt(recorder(), i)->method == NqMCM_EXECSNDMSG)
                out.push_back(recorded_event(NqMacroRecorderAt(recorder(), i)));
        return out;
    }
    // The widget labelled `text` among the bar's packed widgets (packers walked).
    static NqOBJ *labelled(NqOBJ *packer, const char *text)
    {
        // Stays null for a null packer or one that gives no list, and the search then ends with
        // nullptr.
        NqLIST *list = nullptr;
        if (packer) NqGetAttrs(packer, NqPA_SlaveList, &list, NqTAG_END);
        // The list closes with a node whose `next` is null. Stopping there keeps that end node
        // from being cast to a packer slave.
        for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next) {
            NqOBJ *w = ((NqPACKERSLAVE *)n)->obj;
            if (!w) continue;
            if (NqObjectIsOfKind(w, NqCLID_PACKER)) {
                // Depth first: a nested packer without the label does not end the search, which
                // moves on to the next slave. The first match in packing order wins, so a label
                // used twice would find the earlier widget.
                if (NqOBJ *found = labelled(w, text)) return found;
                continue;
            }
            const char *t = nullptr;
            // Text is asked of gadgets alone; for other objects `t` stays null and the comparison
            // is skipped.
            if (NqObjectIsOfKind(w, NqCLID_GADGET)) NqGetAttrs(w, NqGA_Text, &t, NqTAG_END);
            if (t && !strcmp(t, text)) return w;
        }
        return nullptr;
    }
    static NqOBJ *widget(NqOBJ *b, const char *text)
    {
        NqOBJ *packer = nullptr;
        NqGetAttrs(b, NqPTGA_Packer, &packer, NqTAG_END);
        return labelled(packer, text);
    }
    static NqINT get_int_of(NqOBJ *o, NqINT tag)
    {
        // An unlikely start value, so that an attribute the object does not answer fails a
        // comparison with 0 or 1 instead of passing by chance.
        NqINT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    // Passes true for the first object and false for the later ones. With an empty list nothing is
    // called and the selection stays as it was.
    void only_selected(std::initializer_list<NqOBJ *> objects)
    {
        bool first = true;
        for (NqOBJ *o : objects) {
            selected(o, first);
            first = false;
        }
    }
};

// One edit of a widget method: the bar, the objects it is shown for, the method, the events
// that commit it, the value reported and the attribute it lands in.
struct Edit {
    const char *what;
    NqCLID bar, object;
    int method;
    // `on_release` stands for NqOGM_GADGETUP and `on_inactive` for NqOGM_INACTIVE. A press commits
    // in no row, so it has no flag.
    bool on_release, on_inactive;
    bool is_float;
    // Holds integer values too; they are converted to NqINT when sent, and compared as doubles
    // when read back.
    double value;
    NqINT attr;
};

// A new row needs a value other than the attribute's default, or the final value checks would pass
// with nothing written. Float values should be exact in binary, like 0.25 or 7.5, because the
// recorded value is compared with EXPECT_EQ. The altitude row sends a site base method to the
// transmitter bar, which has to answer it as its own.
const Edit edits[] = {
    {"noise", NqCLID_RECEIVERCONTROLGADGET, NqCLID_RECEIVER, NqRECEIVERCGM_NOISE, true, true, true, 0.25,
     NqRECEIVERA_Noise},
    {"tracking", NqCLID_TARGETCONTROLGADGET, NqCLID_TARGET, NqTARGETCGM_TRACKING, true, false, false, 0,
     NqTARGETA_Tracking},
    {"RCS", NqCLID_TARGETCONTROLGADGET, NqCLID_TARGET, NqTARGETCGM_RCS, true, false, true, 0.25, NqTARGETA_RCS},
    {"render bases", NqCLID_SOLUTIONCONTROLGADGET, NqCLID_SOLUTION, NqSOLUTIONCGM_SHOWBASES, true, false, false, 0,
     NqSOLUTIONA_ShowBases},
    {"Fresnel", NqCLID_BISTATICRADARCONTROLGADGET, NqCLID_BISTATICRADAR, NqBISTATICRADARCGM_FRESHNEL, true, false,
     false, 1, NqBISTATICRADARA_Freshnel},
    {"profile", NqCLID_BISTATICRADARCONTROLGADGET, NqCLID_BISTATICRADAR, NqBISTATICRADARCGM_PROFILE, true, false, false,
     2, NqBISTATICRADARA_Profile},
    {"altitude", NqCLID_TRANSMITTERCONTROLGADGET, NqCLID_TRANSMITTER, NqBIBASECGM_ALTITUDE, true, true, true, 250,
     NqBIBASEA_Altitude},
    {"frequency", NqCLID_TRANSMITTERCONTROLGADGET, NqCLID_TRANSMITTER, NqTRANSMITTERCGM_FREQUENCY, true, true, true,
     150, NqTRANSMITTERA_Frequency},
    {"power", NqCLID_TRANSMITTERCONTROLGADGET, NqCLID_TRANSMITTER, NqTRANSMITTERCGM_POWER, true, true, true, 7.5,
     NqTRANSMITTERA_Power},
};

// Reads into a variable of the attribute's own type, since NqGetAttrs writes through an untyped
// pointer. The start value of -1 is used by no row, so an unanswered attribute shows up as a
// mismatch.
double value_of(NqOBJ *o, const Edit &e)
{
    if (e.is_float) {
        NqFLOAT f = -1;
        NqGetAttrs(o, e.attr, &f, NqTAG_END);
        return f;
    }
    NqINT i = -1;
    NqGetAttrs(o, e.attr, &i, NqTAG_END);
    return i;
}

// For each row, object `a` is selected and takes the live edits, while `b` stays aside until the
// end, when the records left by the last event are played back on it.
TEST_F(RadarBars, EachEditCommitsOnItsEventsAsOneTypedRecordedSetThatReplaysTheSame)
{
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.what);
        // Empties the layer, so objects from the row before cannot take part in this one.
        NqSendMsgA(prims, NqPLAYM_DELETEROOT, NULL);
        NqOBJ *a = (NqOBJ *)NqObjectCreate(e.object, NqTAG_END), *b = (NqOBJ *)NqObjectCreate(e.object, NqTAG_END);
        ASSERT_TRUE(a && b);
        only_selected({a});
        NqOBJ *g = bar(e.bar, prims, current);
        ASSERT_NE(g, nullptr);
        struct Event {
            NqINT code;
            bool commits;
        } events[] = {{NqOGM_GADGETDOWN, false}, {NqOGM_INACTIVE, e.on_inactive}, {NqOGM_GADGETUP, e.on_release}};
        // The release comes last on purpose: its records are the ones replayed below. That needs
        // `on_release` to be true, as it is in the whole table. The noise row leaves 0, 3 and 3
        // records for the three events, the tracking row 0, 0 and 3.
        for (const Event &ev : events) {
            SCOPED_TRACE(ev.code);
            NqSendMsgA(prims, NqOLAYM_UNDO, NULL); // back to the value before, when the last event committed
            // Cleared after the undo, so that anything the undo itself records is not counted as
            // part of the edit.
            NqMacroRecorderClear(recorder());
            NqFLOATGVAL fv = {e.value, FALSE};
            // A float travels as a pointer to an NqFLOATGVAL, an integer as the pointer argument
            // itself.
            void *p3 = e.is_float ? (void *)&fv : nqw((NqINT)e.value);
            // The answer is the bar even when the event commits nothing, so it cannot be used to
            // tell whether a value was written.
            EXPECT_EQ(NqSendMsgA3(g, e.method, nqw(ev.code), NULL, p3), g);
            const std::vector<RecordedEvent> got = sent();
            if (!ev.commits) {
                EXPECT_TRUE(got.empty()) << "recorded " << got.size();
                continue;
            }
            ASSERT_EQ(got.size(), 3u);
            for (const RecordedEvent &r : got) {
                // The target is recorded by name and not by pointer, which lets the replay act on
                // whatever is selected at that time.
                EXPECT_EQ(r.name, "NqCurrentPrims");
                EXPECT_TRUE(r.on);
            }
            EXPECT_EQ(got[0].method, NqOLAYM_LOCKEXCLUSIVE);
            EXPECT_EQ(got[2].method, NqOLAYM_RELEASE);
            EXPECT_EQ(got[1].method, NqOLAYM_SETONSELECTEDA);
            ASSERT_EQ(got[1].types.size(), 2u);
            EXPECT_EQ(got[1].types[0], NqMCTP_INT) << "the attribute";
            EXPECT_EQ(got[1].values[0], e.attr);
            EXPECT_EQ(got[1].types[1], e.is_float ? NqMCTP_FLOAT : NqMCTP_INT) << "the value";
            EXPECT_EQ(got[1].values[1], e.value);
            // The edit must also have reached the selected object at once, not merely been
            // recorded.
            EXPECT_NEAR(value_of(a, e), e.value, 1e-9);
        }
        // The recorded actions replayed on another selection give it the same value.
        only_selected({b});
        // The count is fixed before the loop. Replaying sends messages that may be recorded in
        // turn, and a loop that read the count anew could then run into its own records.
        const int recorded = NqMacroRecorderCount(recorder());
        for (int i = 0; i < recorded; i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder(), i);
            if (r->method == NqMCM_EXECSNDMSG) NqSendMsgA(recorder(), NqMCM_EXECSNDMSG, r->tags);
        }
        EXPECT_NEAR(value_of(b, e), e.value, 1e-9);
        NqObjectDelete(g);
    }
}

// The noise method commits when a release or a loss of focus is sent straight to it, as the table
// above shows. Here the real widget is worked instead, and the same gestures without a changed
// value must stay silent.
TEST_F(RadarBars, APressALeaveWithoutTypingAndARefreshRecordNothingATypedValueIsCommitted)
{
    NqOBJ *r = selected((NqOBJ *)NqObjectCreate(NqCLID_RECEIVER, NqTAG_END), true);
    NqOBJ *g = bar(NqCLID_RECEIVERCONTROLGADGET, prims, current);
    ASSERT_NE(g, nullptr);
    NqOBJ *noise = widget(g, "Noise");
    ASSERT_NE(noise, nullptr);
    // The field is first filled from the selected receiver, and whatever that does is cleared from
    // the recorder before the gestures start.
    NqSendMsgA(g, NqRM_UPDATE, NULL);
    NqMacroRecorderClear(recorder());
    NqHostGadPress(noise);
    NqHostGadRelease(noise);
    NqHostGadLeave(noise);
    NqSendMsgA(g, NqRM_UPDATE, NULL);
    EXPECT_TRUE(sent().empty());
    ASSERT_TRUE(NqHostGadType(noise, "0.75"));
    NqHostGadLeave(noise);
    // Three records for typing and leaving together: one commit, not one for the text and another
    // for the loss of focus.
    EXPECT_EQ(sent().size(), 3u);
    EXPECT_NEAR(get_float(r, NqRECEIVERA_Noise), 0.75, 1e-12);
    // A drag is committed at its release with what the field shows.
    NqMacroRecorderClear(recorder());
    NqHostGadPress(noise);
    // Differs from the 0.75 typed before, so the release has a real change to commit.
    NqHostGadDragFloat(noise, 0.5, FALSE);
    EXPECT_TRUE(sent().empty()) << "the moves commit nothing";
    NqHostGadRelease(noise);
    EXPECT_EQ(sent().size(), 3u);
    EXPECT_NEAR(get_float(r, NqRECEIVERA_Noise), 0.5, 1e-12);
    NqObjectDelete(g);
}

TEST_F(RadarBars, WithoutAPrimitiveLayerAnEditAnswersZeroAndRecordsNothing)
{
    NqOBJ *g = bar(NqCLID_TARGETCONTROLGADGET, nullptr, current);
    ASSERT_NE(g, nullptr);
    NqMacroRecorderClear(recorder());
    NqFLOATGVAL fv = {0.5, FALSE};
    // Zero here, where a bar that has a primitive layer answers itself. The release event is used
    // because it is the one that would commit; a press would record nothing in any case.
    EXPECT_EQ(NqSendMsgA3(g, NqTARGETCGM_RCS, nqw(NqOGM_GADGETUP), NULL, &fv), nqw(0));
    EXPECT_EQ(NqSendMsgA3(g, NqTARGETCGM_TRACKING, nqw(NqOGM_GADGETUP), NULL, nqw(1)), nqw(0));
    EXPECT_EQ(NqSendMsgA3(g, NqTARGETCGM_RESET, nqw(NqOGM_GADGETUP), NULL, NULL), nqw(0));
    EXPECT_TRUE(sent().empty());
    NqObjectDelete(g);
}

TEST_F(RadarBars, ResetRestartsTheSelectedTargetsInOneRecordedAction)
{
    selected((NqOBJ *)NqObjectCreate(NqCLID_TARGET, NqTAG_END), true);
    NqOBJ *g = bar(NqCLID_TARGETCONTROLGADGET, prims, current);
    ASSERT_NE(g, nullptr);
    NqMacroRecorderClear(recorder());
    EXPECT_EQ(NqSendMsgA3(g, NqTARGETCGM_RESET, nqw(NqOGM_GADGETDOWN), NULL, NULL), g);
    EXPECT_TRUE(sent().empty());
    NqSendMsgA3(g, NqTARGETCGM_RESET, nqw(NqOGM_GADGETUP), NULL, NULL);
    const std::vector<RecordedEvent> got = sent();
    ASSERT_EQ(got.size(), 3u);
    // Reset is a method performed on the selection rather than an attribute set, so the middle
    // record differs from an edit's. Its first value is the method to perform.
    EXPECT_EQ(got[1].method, NqOLAYM_PERFORMONSELECTED);
    ASSERT_EQ(got[1].values.size(), 2u);
    EXPECT_EQ(got[1].values[0], NqTARGETM_RESET);
    NqObjectDelete(g);
}

TEST_F(RadarBars, ASiteButtonStartsItsInteractorOnTheLayerAndWithoutOneRecordsNothing)
{
    struct Case {
        NqCLID bar;
        int method;
        NqCLID interactor;
    } cases[] = {
        {NqCLID_RECEIVERCONTROLGADGET, NqRECEIVERCGM_NEWRECEIVER, NqCLID_IARECEIVER},
        {NqCLID_RECEIVERCONTROLGADGET, NqRECEIVERCGM_NEWTRANSMITTER, NqCLID_IATRANSMITTER},
        {NqCLID_TRANSMITTERCONTROLGADGET, NqTRANSMITTERCGM_NEWRECEIVER, NqCLID_IARECEIVER},
        {NqCLID_TRANSMITTERCONTROLGADGET, NqTRANSMITTERCGM_NEWTRANSMITTER, NqCLID_IATRANSMITTER},
        {NqCLID_BISTATICRADARCONTROLGADGET, NqBISTATICRADARCGM_NEWRECEIVER, NqCLID_IARECEIVER},
        {NqCLID_BISTATICRADARCONTROLGADGET, NqBISTATICRADARCGM_NEWTRANSMITTER, NqCLID_IATRANSMITTER},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        NqOBJ *loose = bar(c.bar, prims, nullptr);
        ASSERT_NE(loose, nullptr);
        NqMacroRecorderClear(recorder());
        // Unlike a missing primitive layer, a missing layer still makes the method answer the bar;
        // the empty record is what shows that nothing started.
        EXPECT_EQ(NqSendMsgA3(loose, c.method, nqw(NqOGM_GADGETUP), NULL, NULL), loose);
        EXPECT_TRUE(sent().empty()) << "no layer, nothing recorded";
        NqObjectDelete(loose);
        NqOBJ *g = bar(c.bar, prims, current);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(NqSendMsgA3(g, c.method, nqw(NqOGM_GADGETDOWN), NULL, NULL), g);
        EXPECT_TRUE(sent().empty()) << "a press starts nothing";
        EXPECT_EQ(NqSendMsgA3(g, c.method, nqw(NqOGM_GADGETUP), NULL, NULL), g);
        const std::vector<RecordedEvent> got = sent();
        // A single message to the layer, without the lock and release that surround an edit of the
        // primitives.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].name, "NqCurrentLayer");
        EXPECT_EQ(got[0].method, NqLAYM_NEWINTERACTOR);
        EXPECT_EQ(got[0].values, std::vector<double>{(double)c.interactor});
        NqOBJ *ia = NqHostLayerInteractor(current);
        ASSERT_NE(ia, nullptr);
        // The interactor of the previous row may still be on the layer. Rows alternate between
        // receiver and transmitter, so a leftover one would fail this check; keep that order when
        // adding rows.
        EXPECT_EQ(((NqOBJECT *)ia)->clid, c.interactor);
        NqObjectDelete(g);
    }
}

TEST_F(RadarBars, OneRadarPairNotReadyDisablesStatusAndAnEmptySelectionEnablesIt)
{
    NqOBJ *ready = (NqOBJ *)NqObjectCreate(NqCLID_BISTATICRADAR, NqTAG_END);
    ASSERT_NE(ready, nullptr);
    NqSendMsgA3(ready, NqBISTATICRADARM_NEWRECEIVER, NULL, NULL, NULL);
    NqSendMsgA3(ready, NqBISTATICRADARM_NEWTRANSMITTER, NULL, NULL, NULL);
    NqSendMsgA3(ready, NqBISTATICRADARM_NEWTRANSMITTER, NULL, NULL, NULL);
    // One receiver and two transmitters make the pair ready. Without this guard a failed setup
    // would look like a fault of the button.
    ASSERT_NE(NqSendMsgA3(ready, NqBISTATICRADARM_ISREADY, NULL, NULL, NULL), nullptr);
    NqOBJ *unready = (NqOBJ *)NqObjectCreate(NqCLID_BISTATICRADAR, NqTAG_END);
    NqOBJ *g = bar(NqCLID_BISTATICRADARCONTROLGADGET, prims, current);
    ASSERT_NE(g, nullptr);
    NqOBJ *status = widget(g, "Status");
    ASSERT_NE(status, nullptr);
    struct Case {
        std::vector<NqOBJ *> selection;
        // The mixed selection appears in both orders, so a bar that looked at just the first or
        // the last selected pair would fail one of them.
        NqINT disabled;
    } cases[] = {{{ready}, 0}, {{ready, unready}, 1}, {{unready, ready}, 1}, {{}, 0}};
    NqSendMsgA3(prims, NqPLAYM_INSERTTO, NULL, NULL, ready);
    NqSendMsgA3(prims, NqPLAYM_INSERTTO, NULL, NULL, unready);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selection.size());
        NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        for (NqOBJ *o : c.selection) NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        // The selection changes above are followed by an explicit refresh, so the state read next
        // belongs to this case and not to the one before.
        NqSendMsgA(g, NqRM_UPDATE, NULL);
        EXPECT_EQ(get_int_of(status, NqGA_Disabled), c.disabled);
    }
    // No primitive layer disables the button, although an empty selection in an existing layer
    // enables it.
    NqOBJ *loose = bar(NqCLID_BISTATICRADARCONTROLGADGET, nullptr, current);
    NqSendMsgA(loose, NqRM_UPDATE, NULL);
    EXPECT_EQ(get_int_of(widget(loose, "Status"), NqGA_Disabled), 1) << "no primitive layer";
    NqObjectDelete(loose);
    NqObjectDelete(g);
}

TEST_F(RadarBars, TheStatusButtonRunsItsOperationAndThePairsGetNewSitesInOneStep)
{
    NqOBJ *pair = selected((NqOBJ *)NqObjectCreate(NqCLID_BISTATICRADAR, NqTAG_END), true);
    NqOBJ *g = bar(NqCLID_BISTATICRADARCONTROLGADGET, prims, current);
    ASSERT_NE(g, nullptr);
    NqMacroRecorderClear(recorder());
    NqSendMsgA3(g, NqBISTATICRADARCGM_STATUS, nqw(NqOGM_GADGETUP), NULL, NULL);
    const std::vector<RecordedEvent> got = sent();
    ASSERT_EQ(got.size(), 3u);
    // The operation is identified by its extension string, so `ext` is compared here and not the
    // method number.
    EXPECT_EQ(got[1].ext, NqBISTATICRADAR_STATUS);
    EXPECT_EQ(got[1].values, std::vector<double>{0});
    const int before = steps(prims);
    // The two operations are sent straight to the layer, inside a lock taken by the test as a
    // bar's edit would take it.
    NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    EXPECT_EQ(NqSendEMsgA3(prims, (char *)NqBISTATICRADAR_NEWRECEIVER, NULL, NULL, NULL), (void *)1);
    EXPECT_EQ(NqSendEMsgA3(prims, (char *)NqBISTATICRADAR_NEWTRANSMITTER, NULL, NULL, NULL), (void *)1);
    NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
    EXPECT_EQ(of_class(pair, NqCLID_RECEIVER).size(), 1u);
    EXPECT_EQ(of_class(pair, NqCLID_TRANSMITTER).size(), 1u);
    // Two operations under one lock raise the step count by two: sharing the lock does not merge
    // them.
    EXPECT_EQ(steps(prims), before + 2);
    NqObjectDelete(g);
}

// Asks NqPTGM_NEEDSUPDATE with the tag that changed; any non-null answer means refresh. The target
// bar says yes even to 424242, while the other bars refuse at least one tag given here. The
// receiver bar also accepts tag 0.
TEST_F(RadarBars, EachBarRefreshesForWhatItShows)
{
    struct Case {
        NqCLID bar;
        NqINT tag;
        bool shown;
    } cases[] = {
        {NqCLID_RECEIVERCONTROLGADGET, 0, true},
        {NqCLID_RECEIVERCONTROLGADGET, NqRECEIVERA_Noise, true},
        {NqCLID_RECEIVERCONTROLGADGET, NqRECEIVERA_Type, false},
        {NqCLID_TARGETCONTROLGADGET, NqTARGETA_Type, true},
        {NqCLID_TARGETCONTROLGADGET, 424242, true},
        {NqCLID_SOLUTIONCONTROLGADGET, NqSOLUTIONA_ShowBases, true},
        {NqCLID_SOLUTIONCONTROLGADGET, NqBISTATICRADARA_Profile, false},
        {NqCLID_BISTATICRADARCONTROLGADGET, NqBISTATICRADARA_Profile, true},
        {NqCLID_BISTATICRADARCONTROLGADGET, NqBISTATICRADARA_Freshnel, true},
        {NqCLID_BISTATICRADARCONTROLGADGET, NqBISTATICRADARA_Enable, false},
        {NqCLID_TRANSMITTERCONTROLGADGET, NqTRANSMITTERA_WaveLength, true},
        {NqCLID_TRANSMITTERCONTROLGADGET, NqTRANSMITTERA_Power, true},
        {NqCLID_TRANSMITTERCONTROLGADGET, NqBIBASEA_Altitude, true},
        {NqCLID_TRANSMITTERCONTROLGADGET, NqTRANSMITTERA_Type, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        NqOBJ *g = bar(c.bar, prims, current);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(NqSendMsgA3(g, NqPTGM_NEEDSUPDATE, NULL, NULL, nqw(c.tag)) != NULL, c.shown);
        EXPECT_EQ(get_int_of(g, NqPTGA_ShowEdit), 0);
        NqObjectDelete(g);
    }
}

TEST_F(RadarBars, TheTransmitterBarShowsAltitudeFrequencyAndPowerOfTheSelection)
{
    NqOBJ *t = (NqOBJ *)NqObjectCreate(NqCLID_TRANSMITTER, NqTAG_END);
    selected(t, true);
    // Three different values, so a field that showed a neighbour's attribute would be noticed.
    // They are set before the bar is made and reach its fields by the refresh.
    const NqFLOAT altitude = 300, frequency = 100, power = 2.5;
    NqSetAttrs(t, NqBIBASEA_Altitude, &altitude, NqTRANSMITTERA_Frequency, &frequency, NqTRANSMITTERA_Power, &power,
               NqTAG_END);
    NqOBJ *g = bar(NqCLID_TRANSMITTERCONTROLGADGET, prims, current);
    ASSERT_NE(g, nullptr);
    NqSendMsgA(g, NqRM_UPDATE, NULL);
    struct Case {
        const char *label;
        double value;
    } cases[] = {{"Altitude", 300}, {"Frequency (MHz)", 100}, {"Power (kW)", 2.5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        NqOBJ *w = widget(g, c.label);
        ASSERT_NE(w, nullptr);
        NqFLOAT shown = -1;
        NqGetAttrs(w, NqFLGA_Float, &shown, NqTAG_END);
        EXPECT_NEAR(shown, c.value, 1e-6);
    }
    NqObjectDelete(g);
}

// A deleted bar leaves its widgets to the window with nothing mapped: its buttons and fields
// (the site base's altitude field too) then start and write nothing.
TEST_F(RadarBars, ADeletedBarsWidgetsWriteNothing)
{
    NqOBJ *t = selected((NqOBJ *)NqObjectCreate(NqCLID_TRANSMITTER, NqTAG_END), true);
    NqOBJ *g = bar(NqCLID_TRANSMITTERCONTROLGADGET, prims, current);
    ASSERT_NE(g, nullptr);
    struct Case {
        const char *label;
        bool field;
        NqINT attr;
        NqOBJ *w;
    } cases[] = {{"Transmitter", false, 0, nullptr},
                 {"Receiver", false, 0, nullptr},
                 {"Frequency (MHz)", true, NqTRANSMITTERA_Frequency, nullptr},
                 {"Power (kW)", true, NqTRANSMITTERA_Power, nullptr},
                 {"Altitude", true, NqBIBASEA_Altitude, nullptr}};
    for (Case &c : cases) {
        // Looked up while the bar exists, because the search starts from the bar's packer; after
        // the deletion the saved pointers are the way to the widgets.
        c.w = widget(g, c.label);
        ASSERT_NE(c.w, nullptr) << c.label;
    }
    // Mapped, the altitude field writes (the test's own check that typing reaches the bar).
    ASSERT_TRUE(NqHostGadType(cases[4].w, "120"));
    // Uses row 4, which must remain the altitude row. A field is tried and not a button, since a
    // button would leave an interactor on the layer and break the null check at the end.
    NqHostGadLeave(cases[4].w);
    ASSERT_NEAR(get_float(t, NqBIBASEA_Altitude), 120, 1e-9);
    NqObjectDelete(g);
    // Drops the records of the altitude edit above, so what follows starts from an empty recorder.
    NqMacroRecorderClear(recorder());
    for (Case &c : cases) {
        SCOPED_TRACE(c.label);
        const NqFLOAT before = c.field ? get_float(t, c.attr) : 0;
        if (c.field) {
            NqHostGadType(c.w, "77");
            NqHostGadLeave(c.w);
            // The typed 77 differs from the altitude of 120 set earlier, so a write that still got
            // through would change the value. The comparison is exact because nothing may touch
            // the attribute.
            EXPECT_EQ(get_float(t, c.attr), before);
        } else {
            NqHostGadPress(c.w);
            NqHostGadRelease(c.w);
        }
        EXPECT_TRUE(sent().empty());
        EXPECT_EQ(NqHostLayerInteractor(current), nullptr);
    }
}

} // namespace
