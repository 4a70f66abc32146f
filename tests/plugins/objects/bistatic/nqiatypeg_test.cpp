// The site interactors' gadgets: a cycle of the running interactor's type in the control bar,
// a choice recorded as one NqRM_SET on "NqCurrentInteractor", a refresh showing the type; and
// the tools that start the interactors and, dragged out, make a macro named by the type.
#include <string.h>

#include "nqgad/nqgadstandin.h"
#include "nqia/nqiagad.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqwin/nqwindow.h"
#include "oops/nqmx.h"
#include "plugins/objects/bistatic/nqiareceiver.h"
#include "plugins/objects/bistatic/nqiareceiverg.h"
#include "plugins/objects/bistatic/nqiatarget.h"
#include "plugins/objects/bistatic/nqiatargetg.h"
#include "plugins/objects/bistatic/nqiatransmitter.h"
#include "plugins/objects/bistatic/nqiatransmitterg.h"
#include "plugins/objects/bistatic/nqreceivert.h"
#include "plugins/objects/bistatic/nqtargett.h"
#include "plugins/objects/bistatic/nqtransmittert.h"
#include "selgad/s3cgad.h"
#include "radar_ui_fixture.h"

namespace {

// One row for each kind of site, so the same test body can run over all three. The position of a
// label is the type value it stands for.
struct Kind {
    NqCLID interactor, gadget, tool;
    NqINT type_tag;
    const char *text, *tip, *labels[3], *macro;
    int clicks; // to place one object
};
// The receiver must stay first: several tests take kinds[0] and expect receiver classes, names and
// types from it.
const Kind kinds[] = {
    {NqCLID_IARECEIVER,
     NqCLID_IARECEIVERGADGET,
     NqCLID_RECEIVERTOOL,
     NqIARECEIVERA_Type,
     "Foo",
     "Receiver Foo",
     {"Unknown", "Fixed", "Mobile"},
     "Receiver",
     1},
    {NqCLID_IATARGET,
     NqCLID_IATARGETGADGET,
     NqCLID_TARGETTOOL,
     NqIATARGETA_Type,
     "Type",
     "Target Type",
     {"Unknown", "Fixed", "Rotary"},
     "Target",
     1},
    {NqCLID_IATRANSMITTER,
     NqCLID_IATRANSMITTERGADGET,
     NqCLID_TRANSMITTERTOOL,
     NqIATRANSMITTERA_Type,
     "Type",
     "Transmitter Type",
     {"Generic", "FM", "TV"},
     "Transmitter",
     2},
};

// Adds to the radar fixture the gadget and tool classes, a window to parent them, and a filter on
// the macro recorder, through which the tests see what a choice, press or drag did.
class SiteUi : public RadarUiTest {
  protected:
    NqOBJ *window = nullptr;
    void SetUp() override
    {
        RadarUiTest::SetUp();
        // Each class is registered twice in a row; the second call must find the class and still
        // answer 1.
        for (const char *r :
             {"NqRegisterIaReceiverGadgetClass", "NqRegisterIaTargetGadgetClass", "NqRegisterIaTransmitterGadgetClass",
              "NqRegisterReceiverToolClass", "NqRegisterTargetToolClass", "NqRegisterTransmitterToolClass"}) {
            ASSERT_EQ(register_by_name(r), 1) << r;
            ASSERT_EQ(register_by_name(r), 1) << r << " again";
        }
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        NqObjectDelete(window);
        RadarUiTest::TearDown();
    }
    NqOBJ *recorder() const { return NqAppMacros(app); }
    // Binds the kind's gadget to the given interactor under the shared window; the caller deletes
    // it.
    NqOBJ *gadget(const Kind &k, NqOBJ *ia)
    {
        return (NqOBJ *)NqObjectCreate(k.gadget, NqWGA_Parent, window, NqIAGADA_Interactor, ia, NqIAGADA_Prims, prims,
                                       NqTAG_END);
    }
    // Looks up the block of the kind's own class. This matters for the receiver, whose gadget also
    // has a block of the site gadget's class: there widgets[0] is the altitude field, here it is
    // the type cycle.
    static NqOBJ *cycle_of(const Kind &k, NqOBJ *g)
    {
        return ((s3cgad::ControlData *)NqCL_IADDR(NqClassFind(k.gadget), g))->widgets[0];
    }
    static NqINT active(NqOBJ *cycle) { return get_int(cycle, NqMXGA_Active); }
    // The layer may be null, which gives a tool that has nowhere to start its interactor.
    NqOBJ *tool(const Kind &k, NqOBJ *layer)
    {
        return (NqOBJ *)NqObjectCreate(k.tool, NqWGA_Parent, window, NqTOOLA_Layer, layer, NqTAG_END);
    }
    // The recorder logs several sorts of message. This keeps the records of one sort in the order
    // they were logged, so tests can count sends (NqMCM_EXECSNDMSG) apart from events added to a
    // macro (NqMCM_ADDMACEVENT).
    std::vector<RecordedEvent> events(int message) const
    {
        std::vector<RecordedEvent> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder()); i++)
            if (NqMacroRecorderAt(recorder(), i)->method == message)
                out.push_back(recorded_event(NqMacroRecorderAt(recorder(), i)));
        return out;
    }
};

TEST_F(SiteUi, TheCycleShowsTheTypesTextsAndAChoiceIsOneRecordedSet)
{
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.macro);
        NqOBJ *ia = NqIaDriverStart(driver, k.interactor, 0);
        ASSERT_NE(ia, nullptr);
        NqOBJ *g = gadget(k, ia);
        ASSERT_NE(g, nullptr);
        NqOBJ *cycle = cycle_of(k, g);
        ASSERT_NE(cycle, nullptr);
        const char *text = nullptr, *tip = nullptr;
        char **labels = nullptr;
        NqGetAttrs(cycle, NqGA_Text, &text, NqGA_ToolTip, &tip, NqMXILTGA_Labels, &labels, NqTAG_END);
        EXPECT_STREQ(text, k.text);
        EXPECT_STREQ(tip, k.tip);
        ASSERT_NE(labels, nullptr);
        for (int i = 0; i < 3; i++) EXPECT_STREQ(labels[i], k.labels[i]);
        // The label array ends with a null pointer, so a fourth type would show up here.
        EXPECT_EQ(labels[3], nullptr);
        // Tag 0 and the type's own tag must both be accepted as reasons to refresh.
        for (NqINT tag : {(NqINT)0, k.type_tag})
            EXPECT_EQ(NqSendMsgA3(g, NqIAGADM_NEEDSUPDATE, NULL, NULL, nqw(tag)), nqw(1));

        NqMacroRecorderClear(recorder());
        // Picks entry 1, different from the type at the start, so that the choice has something to
        // send.
        ASSERT_TRUE(NqHostGadChooseInt(cycle, 1));
        const std::vector<RecordedEvent> sent = events(NqMCM_EXECSNDMSG);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].name, "NqCurrentInteractor");
        EXPECT_EQ(sent[0].method, NqRM_SET);
        EXPECT_EQ(sent[0].tag, k.type_tag);
        ASSERT_EQ(sent[0].types.size(), 1u);
        EXPECT_EQ(sent[0].types[0], NqMCTP_INT);
        EXPECT_EQ(sent[0].values[0], 1);
        // The recorded set has also been carried out on the interactor.
        EXPECT_EQ(get_int(ia, k.type_tag), 1);
        // Puts the cycle out of step with the interactor, which still has type 1. The refresh has
        // to bring it back to 1; without this line the check would pass even if the refresh did
        // nothing.
        NqSetAttrs(cycle, NqMXGA_Active, nqw(0), NqTAG_END);
        NqSendMsgA3(g, NqIAGADM_DOUPDATE, NULL, NULL, nqw(k.type_tag));
        EXPECT_EQ(active(cycle), 1) << "the refresh shows " << k.labels[1];

        NqMacroRecorderClear(recorder());
        // The interactor already has type 1, so this choice changes nothing and must leave no send
        // in the log.
        ASSERT_TRUE(NqHostGadChooseInt(cycle, 1));
        NqSendMsgA3(g, NqIAGADM_DOUPDATE, NULL, NULL, nqw(0));
        EXPECT_TRUE(events(NqMCM_EXECSNDMSG).empty()) << "choosing the type it has, or a refresh, records nothing";
        NqObjectDelete(g);
    }
}

TEST_F(SiteUi, ATypeBeyondTheCycleShowsItsFirstEntry)
{
    const Kind &k = kinds[0];
    NqOBJ *ia = NqIaDriverStart(driver, k.interactor, 0);
    ASSERT_NE(ia, nullptr);
    NqOBJ *g = gadget(k, ia);
    ASSERT_NE(g, nullptr);
    NqOBJ *cycle = cycle_of(k, g);
    // Shows entry 2 first, so that the 0 expected later is a real change and not the cycle's
    // starting state.
    NqSetAttrs(ia, k.type_tag, nqw(2), NqTAG_END);
    NqSendMsgA3(g, NqIAGADM_DOUPDATE, NULL, NULL, nqw(0));
    ASSERT_EQ(active(cycle), 2);
    // The cycle has entries 0 to 2, and 5 lies beyond them. The interactor accepts the value, and
    // the gadget has to choose an entry it can show.
    NqSetAttrs(ia, k.type_tag, nqw(5), NqTAG_END);
    NqSendMsgA3(g, NqIAGADM_DOUPDATE, NULL, NULL, nqw(k.type_tag));
    EXPECT_EQ(active(cycle), 0);
    NqObjectDelete(g);
}

// The receiver's gadget builds on the site gadget: it answers for the altitude tag as well as the
// type, and one refresh with tag 0 fills the altitude field.
TEST_F(SiteUi, TheReceiversGadgetKeepsTheSiteAltitudeBeforeItsCycle)
{
    NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IARECEIVER, 0);
    NqOBJ *g = gadget(kinds[0], ia);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(NqSendMsgA3(g, NqIAGADM_NEEDSUPDATE, NULL, NULL, nqw(NqIABIBASEA_Altitude)), nqw(1));
    // The same object as in cycle_of, but read through the site gadget's class, which leads to the
    // altitude field.
    NqOBJ *altitude = ((s3cgad::ControlData *)NqCL_IADDR(NqClassFind(NqCLID_IABIBASEGADGET), g))->widgets[0];
    ASSERT_NE(altitude, nullptr);
    NqSendMsgA3(g, NqIAGADM_DOUPDATE, NULL, NULL, nqw(0));
    NqFLOAT shown = -1;
    NqGetAttrs(altitude, NqFLGA_Float, &shown, NqTAG_END);
    // The interactor's default altitude; the -1 above would remain if the field gave no answer.
    EXPECT_EQ(shown, 100.0);
    NqObjectDelete(g);
}

TEST_F(SiteUi, APressStartsTheInteractorOnTheLayerAndWithoutALayerNothing)
{
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.macro);
        NqOBJ *t = tool(k, current);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(get_int(t, NqTOOLA_Interactor), (NqINT)k.interactor);
        NqOBJ *icon = nullptr;
        NqGetAttrs(t, NqRA_Icon, &icon, NqTAG_END);
        EXPECT_NE(icon, nullptr);
        NqMacroRecorderClear(recorder());
        // Acts as the release of the tool's button, the moment at which the interactor is started.
        NqSendMsgA3(t, NqTOOLM_ACTION, nqw(NqOGM_GADGETUP), NULL, NULL);
        NqOBJ *ia = NqHostLayerInteractor(current);
        ASSERT_NE(ia, nullptr);
        EXPECT_EQ(((NqOBJECT *)ia)->clid, k.interactor);
        const std::vector<RecordedEvent> sent = events(NqMCM_EXECSNDMSG);
        // The order counts: the layer must first make the interactor, since the second send goes
        // to "NqCurrentInteractor" and would otherwise reach the one that ran before.
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].name, "NqCurrentLayer");
        EXPECT_EQ(sent[0].method, NqLAYM_NEWINTERACTOR);
        EXPECT_EQ(sent[1].name, "NqCurrentInteractor");
        EXPECT_EQ(sent[1].tag, NqIAA_Identifier);
        NqObjectDelete(t);

        NqOBJ *loose = tool(k, nullptr);
        ASSERT_NE(loose, nullptr);
        NqMacroRecorderClear(recorder());
        // Without a layer the action still answers with the tool itself, so the return value does
        // not tell whether anything was started; the empty log does.
        EXPECT_EQ(NqSendMsgA3(loose, NqTOOLM_ACTION, nqw(NqOGM_GADGETUP), NULL, NULL), loose);
        EXPECT_EQ(NqMacroRecorderCount(recorder()), 0) << "no layer, nothing started";
        NqObjectDelete(loose);
    }
}

// Follows a drag from the running interactor's type to a macro that can be played. The type is
// Mobile, value 2, so the name is "Receiver_2" and the macro holds two events: start the
// interactor, then set its type to 2.
TEST_F(SiteUi, ADragWhileItsInteractorRunsNamesTheMacroByTheTypeAndRecordsItOnce)
{
    const Kind &k = kinds[0];
    NqOBJ *t = tool(k, current);
    ASSERT_NE(t, nullptr);
    NqSendMsgA3(t, NqTOOLM_ACTION, nqw(NqOGM_GADGETUP), NULL, NULL);
    NqOBJ *ia = NqHostLayerInteractor(current);
    ASSERT_NE(ia, nullptr);
    NqSetAttrs(ia, NqIARECEIVERA_Type, nqw(NqRECEIVERTYPE_MOBILE), NqTAG_END);
    NqINT type = -1;
    // Writes the type through the last argument and answers 1, because the interactor running on
    // the layer is of the tool's own class.
    EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_GETDEFAULTS, NULL, NULL, &type), nqw(1));
    EXPECT_EQ(type, NqRECEIVERTYPE_MOBILE);
    NqMacroRecorderClear(recorder());
    NqOBJ *m = (NqOBJ *)NqSendMsgA3(t, NqTOOLM_DRAG, NULL, NULL, NULL);
    ASSERT_NE(m, nullptr);
    char *name = nullptr, *label = nullptr, *description = nullptr;
    NqGetAttrs(m, NqRA_Name, &name, NqMACROA_Label, &label, NqMACROA_Description, &description, NqTAG_END);
    EXPECT_STREQ(name, "Receiver_2");
    EXPECT_STREQ(label, "Receiver");
    EXPECT_STREQ(description, "Create a receiver");
    const std::vector<RecordedEvent> added = events(NqMCM_ADDMACEVENT);
    // Playing follows this order too: the type can be set on "NqCurrentInteractor" once the layer
    // has started the receiver.
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].name, "NqCurrentLayer");
    EXPECT_EQ(added[0].method, NqLAYM_NEWINTERACTOR);
    EXPECT_EQ(added[0].values, std::vector<double>{(double)NqCLID_IARECEIVER});
    EXPECT_EQ(added[1].name, "NqCurrentInteractor");
    EXPECT_EQ(added[1].tag, NqIARECEIVERA_Type);
    EXPECT_EQ(added[1].values, std::vector<double>{2});
    // The macro can be found by its name in the recorder, which lets a later drag see that it
    // exists.
    EXPECT_NE(NqSendMsgA3(recorder(), NqMCM_FINDNAMEDMACRO, NULL, NULL, (void *)"Receiver_2"), nullptr);
    NqMacroRecorderClear(recorder());
    // The log is empty but the named macro is still known, so the events are not added again; a
    // repeat would make each play start the interactor twice.
    NqOBJ *again = (NqOBJ *)NqSendMsgA3(t, NqTOOLM_DRAG, NULL, NULL, NULL);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(events(NqMCM_ADDMACEVENT).empty()) << "the second drag records nothing";

    // Played in a layer running another interactor, the macro starts a receiver of type 2.
    NqIaDriverStart(driver, NqCLID_IATARGET, 0);
    // Plays the macro from the second drag, which must work though that drag added no events.
    EXPECT_GT(NqMacroPlay(again), 0);
    NqOBJ *played = NqHostLayerInteractor(current);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(((NqOBJECT *)played)->clid, NqCLID_IARECEIVER);
    EXPECT_EQ(get_int(played, NqIARECEIVERA_Type), 2);
    // Each drag returned an object of its own, and the caller deletes both.
    NqObjectDelete(again);
    NqObjectDelete(m);
    NqObjectDelete(t);
}

// With a target's interactor running there is no receiver type to take over. The macro is then
// plain "Receiver", without a number, and its one event starts the interactor and leaves the type
// at its default.
TEST_F(SiteUi, ADragWhileAnotherInteractorRunsOnlyStartsTheInteractor)
{
    NqIaDriverStart(driver, NqCLID_IATARGET, 0);
    NqOBJ *t = tool(kinds[0], current);
    ASSERT_NE(t, nullptr);
    NqINT type = -1;
    // An answer of 0 leaves the caller's variable alone, so -1 must survive.
    EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_GETDEFAULTS, NULL, NULL, &type), nqw(0));
    EXPECT_EQ(type, -1);
    NqMacroRecorderClear(recorder());
    NqOBJ *m = (NqOBJ *)NqSendMsgA3(t, NqTOOLM_DRAG, NULL, NULL, NULL);
    ASSERT_NE(m, nullptr);
    char *name = nullptr;
    NqGetAttrs(m, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "Receiver");
    const std::vector<RecordedEvent> added = events(NqMCM_ADDMACEVENT);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].method, NqLAYM_NEWINTERACTOR);
    NqObjectDelete(m);
    NqObjectDelete(t);
    NqOBJ *loose = tool(kinds[0], nullptr);
    // A drag needs a layer to aim the macro at; the null result means that there is nothing to
    // delete but the tool.
    EXPECT_EQ(NqSendMsgA3(loose, NqTOOLM_DRAG, NULL, NULL, NULL), nullptr) << "no layer, no macro";
    NqObjectDelete(loose);
}

// The texts come from class messages, so no tool has to be made. The comparison is exact,
// including the space at the end of the receiver's short text and of the transmitter's long one.
TEST_F(SiteUi, TheToolsDescribeThemselves)
{
    struct Case {
        NqCLID tool;
        const char *long_description, *description;
    } cases[] = {{NqCLID_RECEIVERTOOL, "Create a receiver", "Create a receiver "},
                 {NqCLID_TARGETTOOL, "Create a target object to be tracked", "Create Target"},
                 {NqCLID_TRANSMITTERTOOL, "Create a transmitter on the map ", "Create Transmitter"}};
    for (const Case &c : cases) {
        EXPECT_STREQ((const char *)NqSendClassMsgA3(c.tool, NqTOOLCM_GETLONGDESCRIPTION, NULL, NULL, NULL),
                     c.long_description);
        EXPECT_STREQ((const char *)NqSendClassMsgA3(c.tool, NqTOOLCM_GETDESCRIPTION, NULL, NULL, NULL), c.description);
    }
}

} // namespace
