// The radar objects' property pages: their fields stand behind the site's Id and Altitude, each
// edit (check boxes and the cycle included) commits on its release and on a loss of focus as
// the lock, NqOLAYM_SETONSELECTEDA and release on "NqCurrentPrims", one undo step; what each
// page refreshes for; the mission's colorization cycle shows ColorBy n at position n.
#include <string.h>

#include <string>
#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "oops/nqgadget.h"
#include "oops/nqpacker.h"
#include "primgad/p3page.h"
#include "plugins/objects/bistatic/nqbibasepg.h"
#include "plugins/objects/bistatic/nqbistaticradarpg.h"
#include "plugins/objects/bistatic/nqmission.h"
#include "plugins/objects/bistatic/nqmissionpg.h"
#include "plugins/objects/bistatic/nqreceiverpg.h"
#include "plugins/objects/bistatic/nqsolutionpg.h"
#include "plugins/objects/bistatic/nqtargetpg.h"
#include "plugins/objects/bistatic/nqtransmitterpg.h"
#include "radar_ui_fixture.h"

namespace {

// Fixture that registers the property page classes and keeps at most one properties window open. A
// page returned by open is a gadget of propwin, and the next open deletes that window first, so a
// page pointer must be fetched again after each call.
class RadarPages : public RadarUiTest {
  protected:
    NqOBJ *propwin = nullptr;
    void SetUp() override
    {
        RadarUiTest::SetUp();
        // Each class is registered twice, and the second call must answer 1 like the first:
        // registering again is no error.
        for (const char *r : {"NqRegisterMissionPropGadgetClass", "NqRegisterSolutionPropGadgetClass",
                              "NqRegisterTargetPropGadgetClass", "NqRegisterReceiverPropGadgetClass",
                              "NqRegisterTransmitterPropGadgetClass", "NqRegisterBistaticRadarPropGadgetClass"}) {
            ASSERT_EQ(register_by_name(r), 1) << r;
            ASSERT_EQ(register_by_name(r), 1) << r << " again";
        }
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down, because it was opened on prims,
        // which this class does not own.
        if (propwin) NqObjectDelete(propwin);
        RadarUiTest::TearDown();
    }
    NqOBJ *recorder() const { return NqAppMacros(app); }
    // The page of class `clid` the properties window shows for the selection.
    NqOBJ *open(NqCLID clid)
    {
        if (propwin) NqObjectDelete(propwin);
        // The window is built for what is selected in prims at this moment, so a test selects its
        // object before it calls open.
        propwin = NqHostPropWinOpen(prims, nullptr, nullptr);
        // The test of propwin in the loop condition turns a failed open into a null page, which
        // the callers assert on. The first gadget of the class or of a class below it is taken.
        for (int i = 0; propwin && i < NqHostPropWinGadgetCount(propwin); i++)
            if (NqObjectIsOfKind(NqHostPropWinGadget(propwin, i), clid)) return NqHostPropWinGadget(propwin, i);
        return nullptr;
    }
    // Reads the widget straight out of the page's instance data, so clid must be the class that
    // holds those data. n counts from 0: on the mission page 0 is "Render bases" and 1 is
    // "Colorization".
    static NqOBJ *field(NqCLID clid, NqOBJ *page, int n)
    {
        return p3page::data_of(NqClassFind(clid), page)->widgets[n];
    }
    // Null, an object that is not a gadget and a gadget without text all give the empty string,
    // which labels leaves out.
    static std::string text_of(NqOBJ *w)
    {
        const char *t = nullptr;
        if (w && NqObjectIsOfKind(w, NqCLID_GADGET)) NqGetAttrs(w, NqGA_Text, &t, NqTAG_END);
        return t ? t : "";
    }
    // The labels of the widgets the page's geometry manager holds, in order.
    static std::vector<std::string> labels(NqCLID clid, NqOBJ *page)
    {
        NqOBJ *manager = p3page::data_of(NqClassFind(clid), page)->manager;
        NqLIST *list = nullptr;
        if (manager) NqGetAttrs(manager, NqPA_SlaveList, &list, NqTAG_END);
        std::vector<std::string> out;
        // The list ends in a node whose next is null and which carries no slave, so the walk stops
        // in front of it. A missing list gives no labels.
        for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next) {
            // The cast relies on the list node standing at the start of the packer's slave record.
            const std::string t = text_of(((NqPACKERSLAVE *)n)->obj);
            if (!t.empty()) out.push_back(t);
        }
        return out;
    }
    // Keeps only the recorded messages that were sent to an object, in the order they were
    // recorded. Entries of other kinds do not disturb the tests that count them.
    std::vector<RecordedEvent> sent() const
    {
        std::vector<RecordedEvent> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder()); i++)
            if (NqMacroRecorderAt(recorder(), i)->method == NqMCM_EXECSNDMSG)
                out.push_back(recorded_event(NqMacroRecorderAt(recorder(), i)));
        return out;
    }
};

// A page's fields: the page, the object class, each field's method, attribute, kind and the
// value an edit gives.
struct PageField {
    int method;
    NqINT attr;
    // Decides both how an edit hands over its value (a pointer to an NqFLOATGVAL or the integer
    // itself) and into which type value_of reads the attribute.
    bool is_float;
    // Must differ from what a newly created object holds, or the edit test stops at its assertion.
    // Integers are kept as doubles and cast back when sent.
    double value;
};
struct PageCase {
    const char *what;
    NqCLID page, object;
    // The last labels on the page, in the order shown; "Id" and "Altitude" must come directly
    // before them.
    std::vector<std::string> own_labels;
    std::vector<PageField> fields;
};

const std::vector<PageCase> &page_cases()
{
    // Two tests run over this table, so a row added here is checked both for its page's labels and
    // refresh and for its commit and undo.
    static const std::vector<PageCase> cases = {
        {"mission",
         NqCLID_MISSIONPROPGADGET,
         NqCLID_MISSION,
         {"Render bases", "Colorization"},
         {{NqMISSIONPGM_SHOWBASES, NqMISSIONA_ShowBases, false, 0},
          {NqMISSIONPGM_COLORBY, NqMISSIONA_ColorBy, false, 1}}},
        {"transmitter",
         NqCLID_TRANSMITTERPROPGADGET,
         NqCLID_TRANSMITTER,
         {"Frequency (MHz)", "Power (W)", "Render bases"},
         {{NqTRANSMITTERPGM_FREQUENCY, NqTRANSMITTERA_Frequency, true, 150},
          {NqTRANSMITTERPGM_POWER, NqTRANSMITTERA_Power, true, 7.5},
          {NqTRANSMITTERPGM_SHOWBASES, NqTRANSMITTERA_ShowBases, false, 0}}},
        {"target",
         NqCLID_TARGETPROPGADGET,
         NqCLID_TARGET,
         {"Tracking"},
         {{NqTARGETPGM_TRACKING, NqTARGETA_Tracking, false, 0}}},
        {"radar pair",
         NqCLID_BISTATICRADARPROPGADGET,
         NqCLID_BISTATICRADAR,
         {"Render bases", "Freshnel", "Amplitude", "Plane"},
         {{NqBISTATICRADARPGM_ENABLE, NqBISTATICRADARA_Enable, false, 0},
          {NqBISTATICRADARPGM_FRESHNEL, NqBISTATICRADARA_Freshnel, false, 1},
          {NqBISTATICRADARPGM_AMPLITUDE, NqBISTATICRADARA_FreshnelAmplitude, true, 0.25},
          {NqBISTATICRADARPGM_BASEPLANE, NqBISTATICRADARA_BasePlane, false, 0}}},
        {"solution",
         NqCLID_SOLUTIONPROPGADGET,
         NqCLID_SOLUTION,
         {"Render bases"},
         {{NqSOLUTIONPGM_SHOWBASES, NqSOLUTIONA_ShowBases, false, 0}}},
        {"receiver",
         NqCLID_RECEIVERPROPGADGET,
         NqCLID_RECEIVER,
         {"Render bases"},
         {{NqRECEIVERPGM_SHOWBASES, NqRECEIVERA_ShowBases, false, 0}}},
    };
    return cases;
}

// Both variables start at -1, a value no case uses as its edit. An attribute the object does not
// answer therefore stays -1 and fails the comparison after the edit.
double value_of(NqOBJ *o, const PageField &f)
{
    if (f.is_float) {
        // The attribute is written through a pointer, so the variable's type has to match the
        // attribute's.
        NqFLOAT v = -1;
        NqGetAttrs(o, f.attr, &v, NqTAG_END);
        return v;
    }
    NqINT v = -1;
    NqGetAttrs(o, f.attr, &v, NqTAG_END);
    return v;
}

TEST_F(RadarPages, TheFieldsStandBehindTheSitesIdAndAltitude)
{
    for (const PageCase &c : page_cases()) {
        SCOPED_TRACE(c.what);
        NqSendMsgA(prims, NqPLAYM_DELETEROOT, NULL);
        selected((NqOBJ *)NqObjectCreate(c.object, NqTAG_END), true);
        NqOBJ *page = open(c.page);
        ASSERT_NE(page, nullptr);
        const std::vector<std::string> shown = labels(c.page, page);
        // Makes the indexes own - 2 and own - 1 below valid. With the mission's two labels and
        // four shown, own is 2, "Id" is at 0 and "Altitude" at 1.
        ASSERT_GE(shown.size(), c.own_labels.size() + 2);
        const size_t own = shown.size() - c.own_labels.size();
        EXPECT_EQ(std::vector<std::string>(shown.begin() + (long)own, shown.end()), c.own_labels);
        EXPECT_EQ(shown[own - 2], "Id");
        EXPECT_EQ(shown[own - 1], "Altitude");
        // The page must answer TRUE for attribute 0 as well, not only for the attributes of its
        // own fields.
        EXPECT_EQ(NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, nqw(0)), nqw(TRUE));
        for (const PageField &f : c.fields)
            EXPECT_EQ(NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, nqw(f.attr)), nqw(TRUE)) << f.attr;
    }
}

TEST_F(RadarPages, EachEditCommitsOnReleaseAndAFloatOnInactiveAsThreeRecordedMessagesOneStep)
{
    for (const PageCase &c : page_cases()) {
        for (const PageField &f : c.fields) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(f.method));
            for (NqINT event : {(NqINT)NqOGM_GADGETUP, (NqINT)NqOGM_INACTIVE}) {
                SCOPED_TRACE(event);
                NqSendMsgA(prims, NqPLAYM_DELETEROOT, NULL);
                // Each event gets a new object and a new page, so the value read into was is the
                // one the object is created with and nothing carries over from the event before.
                NqOBJ *o = selected((NqOBJ *)NqObjectCreate(c.object, NqTAG_END), true);
                NqOBJ *page = open(c.page);
                ASSERT_NE(page, nullptr);
                const double was = value_of(o, f);
                // If the object already held the value, an edit that did nothing would pass the
                // checks below.
                ASSERT_NE(was, f.value) << "the case must change the object";
                // Cleared after the page is open, so that only messages caused by the edit are
                // counted.
                NqMacroRecorderClear(recorder());
                // The float case passes the address of this local, which has to live through both
                // the press and the commit.
                NqFLOATGVAL fv = {f.value, FALSE};
                void *p3 = f.is_float ? (void *)&fv : nqw((NqINT)f.value);
                EXPECT_EQ(NqSendMsgA3(page, f.method, nqw(NqOGM_GADGETDOWN), NULL, p3), page);
                EXPECT_TRUE(sent().empty()) << "a press records nothing";
                // Counted after the press, so the one step expected later belongs to the commit
                // alone.
                const int before = steps(prims);
                EXPECT_EQ(NqSendMsgA3(page, f.method, nqw(event), NULL, p3), page);
                const std::vector<RecordedEvent> got = sent();
                if (event == NqOGM_INACTIVE && !f.is_float) {
                    // A choice is written by its release alone: a loss of focus carries no click.
                    EXPECT_TRUE(got.empty());
                    EXPECT_NEAR(value_of(o, f), was, 1e-9);
                    continue;
                }
                ASSERT_EQ(got.size(), 3u);
                EXPECT_EQ(got[0].method, NqOLAYM_LOCKEXCLUSIVE);
                EXPECT_EQ(got[1].method, NqOLAYM_SETONSELECTEDA);
                EXPECT_EQ(got[2].method, NqOLAYM_RELEASE);
                for (const RecordedEvent &r : got) EXPECT_EQ(r.name, "NqCurrentPrims");
                // The set message carries the attribute and then its value. For the transmitter's
                // power that is an integer naming NqTRANSMITTERA_Power and a float; the value
                // itself is checked on the object.
                ASSERT_EQ(got[1].types.size(), 2u);
                EXPECT_EQ(got[1].types[0], NqMCTP_INT);
                EXPECT_EQ(got[1].values[0], f.attr);
                EXPECT_EQ(got[1].types[1], f.is_float ? NqMCTP_FLOAT : NqMCTP_INT);
                EXPECT_NEAR(value_of(o, f), f.value, 1e-9);
                EXPECT_EQ(steps(prims), before + 1);
                ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
                EXPECT_NEAR(value_of(o, f), was, 1e-9) << "one undo restores it";
            }
        }
    }
}

TEST_F(RadarPages, WithoutAModelAnEditAnswersZeroAndRecordsNothing)
{
    selected((NqOBJ *)NqObjectCreate(NqCLID_RECEIVER, NqTAG_END), true);
    NqOBJ *page = open(NqCLID_RECEIVERPROPGADGET);
    ASSERT_NE(page, nullptr);
    // The receiver stays selected, so the zero answer below comes from the missing model and not
    // from an empty selection.
    NqSetAttrs(page, NqWGA_Model, NULL, NqTAG_END);
    NqMacroRecorderClear(recorder());
    EXPECT_EQ(NqSendMsgA3(page, NqRECEIVERPGM_SHOWBASES, nqw(NqOGM_GADGETUP), NULL, nqw(0)), nqw(0));
    EXPECT_TRUE(sent().empty());
}

TEST_F(RadarPages, TheColorizationCycleShowsColorByAtItsPosition)
{
    NqOBJ *mission = selected((NqOBJ *)NqObjectCreate(NqCLID_MISSION, NqTAG_END), true);
    NqOBJ *page = open(NqCLID_MISSIONPROPGADGET);
    ASSERT_NE(page, nullptr);
    NqOBJ *cycle = field(NqCLID_MISSIONPROPGADGET, page, 1);
    ASSERT_NE(cycle, nullptr);
    char **names = nullptr;
    NqGetAttrs(cycle, NqMXILTGA_Labels, &names, NqTAG_END);
    ASSERT_NE(names, nullptr);
    const char *expected[] = {"None", "Transmitter", "Receiver", "Target"};
    // The order of the names is the numbering of ColorBy: 0 is "None", 1 "Transmitter", 2
    // "Receiver" and 3 "Target".
    for (int i = 0; i < 4; i++) EXPECT_STREQ(names[i], expected[i]);
    NqOBJ *list = nullptr;
    NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    for (NqINT n = 0; n < 4; n++) {
        SCOPED_TRACE(n);
        NqSetAttrs(mission, NqMISSIONA_ColorBy, nqw(n), NqTAG_END);
        // The attribute is set on the object directly, so the test itself asks the page to
        // refresh, handing it the layer's selection list.
        NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, list);
        // No n equals -1, so a cycle that does not answer fails the comparison.
        NqINT at = -1;
        NqGetAttrs(cycle, NqMXGA_Active, &at, NqTAG_END);
        EXPECT_EQ(at, n);
    }
}

TEST_F(RadarPages, TheTransmittersPageLeavesTheWaveLengthToItsSuperclasses)
{
    selected((NqOBJ *)NqObjectCreate(NqCLID_TRANSMITTER, NqTAG_END), true);
    NqOBJ *page = open(NqCLID_TRANSMITTERPROPGADGET);
    ASSERT_NE(page, nullptr);
    // Two answers are compared instead of expecting a fixed one: for the wave length the page must
    // say what the window's first gadget says for 424242, a number that is none of the page's
    // fields.
    EXPECT_EQ(NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, nqw(NqTRANSMITTERA_WaveLength)),
              NqSendMsgA3(NqHostPropWinGadget(propwin, 0), NqPRPGADM_NEEDSUPDATE, NULL, NULL, nqw(424242)));
}

} // namespace
