// The link tool's control-bar gadget and those of the motor, spring and actuator tools, shown
// by the host's control bar for a running interactor: what the user's choices record on
// "NqCurrentInteractor", what a press or a loss of focus records (nothing), and what a refresh
// shows.
#include <string>
#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "plugins/objects/movira/CHGfunctions.h"
#include "plugins/objects/movira/CHRchainInt.h"
#include "plugins/objects/movira/CHRchainToolGad.h"
#include "plugins/objects/movira/CHRmlinkToolGad.h"
#include "plugins/objects/movira/CHRmlinkTools.h"
#include "mlink_fixture.h"

namespace {

// One attribute set taken from the macro recorder. param holds the raw word of the record: for an
// integer the tests decode it with NqWordToInt, for a float they check the type and read the value
// back from the tool. A type of -1 means that the record carried none.
struct RecordedSet {
    NqINT tag = 0;
    NqINT type = -1;
    const void *param = nullptr;
};

// Reduces the recorder's list to the attribute sets aimed at "NqCurrentInteractor", in the order
// they were recorded. Messages of other kinds and sets on other objects are left out, so the tests
// can count exactly what one user action produced.
std::vector<RecordedSet> recorded_sets(NqOBJ *recorder)
{
    std::vector<RecordedSet> out;
    for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
        if (r->method != NqMCM_EXECSNDMSG) continue;
        RecordedSet s;
        // The two conditions come from different tags of the record. They are gathered over the
        // whole tag list and judged after the loop, so the order of the tags doesn't matter.
        bool on_interactor = false, is_set = false;
        for (int t = 0; t < r->tagcount; t++) {
            const NqTAG &tag = r->tags[t];
            if (tag.ident == NqMCT_ObjName)
                on_interactor = std::string((const char *)tag.value) == "NqCurrentInteractor";
            if (tag.ident == NqMCT_ExecMth) is_set = NqWordToInt(tag.value) == NqRM_SET;
            if (tag.ident == NqMCT_ExecTag) s.tag = (NqINT)NqWordToInt(tag.value);
            if (tag.ident == NqMCT_ExecParam) s.param = tag.value;
            if (tag.ident == NqMCT_ExecType) s.type = (NqINT)NqWordToInt(tag.value);
        }
        if (on_interactor && is_set) out.push_back(s);
    }
    return out;
}

// Puts a tool and its gadget into a real control bar. SetUp registers the classes, ties each
// interactor to its gadget and opens the window; show() then starts a tool, finds its gadget and
// empties the recorder, so that sets() returns just what the test does afterwards.
class MLinkGad : public MLinkTest {
  protected:
    NqOBJ *win = nullptr, *bar = nullptr, *gadget = nullptr;
    void SetUp() override
    {
        MLinkTest::SetUp();
        ASSERT_TRUE(ChrRegisterFunctionsGadgetClass(app)); // the actuator's extension field
        ASSERT_TRUE(ChrRegisterMLinkToolGadgetClass(app));
        ASSERT_TRUE(ChrRegisterMotorInteractorClass(app) && ChrRegisterSpringInteractorClass(app) &&
                    ChrRegisterLinactInteractorClass(app));
        ASSERT_TRUE(ChrRegisterMotorToolGadgetClass(app) && ChrRegisterSpringToolGadgetClass(app) &&
                    ChrRegisterLinactToolGadgetClass(app));
        // Tells the control bar which gadget belongs to which interactor, so it has to come after
        // both classes of a pair are registered. The first element spells out its type and the
        // braces after it are converted to the same pair.
        for (auto pair : {std::pair<NqCLID, NqCLID>{ChCLID_MLINKINT, ChCLID_MLINKTOOLGAD},
                          {ChCLID_MOTORINT, ChCLID_MOTORTOOLGAD},
                          {ChCLID_SPRINGINT, ChCLID_SPRINGTOOLGAD},
                          {ChCLID_LINACTINT, ChCLID_LINACTTOOLGAD}})
            NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, nqw(pair.first), NULL, nqw(pair.second));
        win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, nqw(800), NqWGA_Height, nqw(60), NqTAG_END);
        bar = (NqOBJ *)NqObjectCreate(NqCLID_CONTROLBAR, NqWGA_Parent, win, NqTAG_END);
        ASSERT_TRUE(win && bar);
    }
    void TearDown() override
    {
        // The bar goes before the window that is its parent, and the base fixture comes last. The
        // null checks matter because gtest calls TearDown even when an assertion ended SetUp
        // early.
        if (bar) NqObjectDelete(bar);
        if (win) NqObjectDelete(win);
        MLinkTest::TearDown();
    }
    // The tool's interactor started and its gadget of class `gad` shown in the bar.
    NqOBJ *show(NqCLID clid, NqCLID gad)
    {
        NqOBJ *tool = start(clid);
        // Fewer than one gadget started counts as a failure. The caller also has to check
        // `gadget`, which stays as it was when the bar shows none of the wanted class.
        if (!tool || NqIaBarStart(bar, tool, layer, prims, NULL) < 1) return nullptr;
        for (int i = 0; i < NqIaBarGadgetCount(bar); i++)
            if (NqObjectIsOfKind(NqIaBarGadget(bar, i), gad)) gadget = NqIaBarGadget(bar, i);
        // Starting the tool may leave records of its own. Clearing them here lets the tests expect
        // exactly one set after one choice.
        NqMacroRecorderClear(NqAppMacros(app));
        return tool;
    }
    std::vector<RecordedSet> sets() { return recorded_sets(NqAppMacros(app)); }
};

TEST_F(MLinkGad, ChoosingRevoluteRecordsOneSetOfTheTypeOnRelease)
{
    NqOBJ *tool = show(ChCLID_MLINKINT, ChCLID_MLINKTOOLGAD);
    ASSERT_TRUE(tool && gadget);
    NqOBJ *chooser = ChMLinkGadWidget(gadget, 1);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(NqIaGadInt(chooser, NqMXGA_Active), 2) << "spherical is entry 2";
    NqHostGadPress(chooser);
    NqHostGadLeave(chooser);
    EXPECT_TRUE(sets().empty()) << "a press or a loss of focus records nothing";
    // The chooser works with entry numbers and the tool with link types, and the two differ: entry
    // 2 is spherical, type 1, and entry 4 is revolute, type 8. The record must hold 8, not 4.
    ASSERT_TRUE(NqHostGadChooseInt(chooser, 4));
    const auto s = sets();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].tag, ChMLINKA_LinkType);
    EXPECT_EQ(NqWordToInt(s[0].param), 8);
    EXPECT_EQ(s[0].type, NqMCTP_INT);
    // The choice is both recorded and carried out: the tool already has the new type without a
    // replay of the macro.
    EXPECT_EQ(integer(tool, ChMLINKA_LinkType), 8);
}

TEST_F(MLinkGad, TheFirstStepIconInStepThreeGoesBackToStepZero)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *b1 = body_at(-2, sys), *b2 = body_at(2, sys);
    select(b1);
    select(b2);
    NqOBJ *tool = show(ChCLID_MLINKINT, ChCLID_MLINKTOOLGAD);
    ASSERT_TRUE(tool && gadget);
    // The two selected bodies bring the tool to step 2 and this click to step 3, the last step,
    // from which the jump back to 0 has the furthest to go.
    click(-1, 0);
    ASSERT_EQ(integer(tool, ChMLINKA_Step), 3);
    EXPECT_EQ(NqIaGadInt(ChMLinkGadWidget(gadget, 0), NqMXGA_Active), 3) << "the step indicator follows";
    NqSendMsgA3(gadget, ChMLINKGM_STEP, NULL, NULL, nqw(0));
    EXPECT_EQ(integer(tool, ChMLINKA_Step), 0);
    EXPECT_FALSE(selected(b1) || selected(b2)) << "both bodies given up";
}

TEST_F(MLinkGad, TheCheckBoxEnablesTheScaleAndTheScaleRecordsAFloat)
{
    NqOBJ *tool = show(ChCLID_MLINKINT, ChCLID_MLINKTOOLGAD);
    ASSERT_TRUE(tool && gadget);
    NqOBJ *check = ChMLinkGadWidget(gadget, 2), *scale = ChMLinkGadWidget(gadget, 3);
    EXPECT_EQ(NqIaGadInt(scale, NqGA_Disabled), 1);
    ASSERT_TRUE(NqHostGadChooseInt(check, 1));
    EXPECT_EQ(integer(tool, ChMLINKA_LeaveSymbols), 1);
    EXPECT_EQ(NqIaGadInt(scale, NqGA_Disabled), 0);
    // NULL means that the gadget needs no refresh for this attribute. The check box differs, since
    // it also enables or disables the scale field, and so it answers with something other than
    // NULL.
    EXPECT_EQ(NqSendMsgA3(gadget, NqIAGADM_NEEDSUPDATE, NULL, NULL, nqw(ChMLINKA_SymbolScale)), nullptr)
        << "a scale change alone is passed on";
    EXPECT_NE(NqSendMsgA3(gadget, NqIAGADM_NEEDSUPDATE, NULL, NULL, nqw(ChMLINKA_LeaveSymbols)), nullptr);
    // Choosing the check box has recorded a set of its own, which would make the count below 2
    // instead of 1.
    NqMacroRecorderClear(NqAppMacros(app));
    NqHostGadType(scale, "2.5");
    ASSERT_TRUE(NqHostGadRelease(scale));
    const auto s = sets();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].tag, ChMLINKA_SymbolScale);
    EXPECT_EQ(s[0].type, NqMCTP_FLOAT);
    double now = 0;
    NqGetAttrs(tool, ChMLINKA_SymbolScale, &now, NqTAG_END);
    EXPECT_EQ(now, 2.5);
    // Typed 2.5 went into the class-wide scale, so 1.0 is restored for the following tests.
    double one = 1.0;
    NqSetAttrs(tool, ChMLINKA_SymbolScale, &one, NqTAG_END);
}

TEST_F(MLinkGad, HidingTheTypeRowAndTheToolsWithoutIt)
{
    NqOBJ *tool = show(ChCLID_MLINKINT, ChCLID_MLINKTOOLGAD);
    ASSERT_TRUE(tool && gadget);
    NqOBJ *row = ChMLinkGadWidget(gadget, 4);
    EXPECT_EQ(NqIaGadInt(row, NqGMA_Stealth), 0);
    // Hiding works on the row as a whole, widget 4, through its stealth flag. It starts at 0 for
    // the general link tool, whereas the motor, spring and actuator tools below come up with it
    // already set.
    NqSetAttrs(gadget, ChMLINKGA_HideType, nqw(1), NqTAG_END);
    EXPECT_EQ(NqIaGadInt(row, NqGMA_Stealth), 1);
    NqIaBarStop(bar);
    for (auto pair : {std::pair<NqCLID, NqCLID>{ChCLID_MOTORINT, ChCLID_MOTORTOOLGAD},
                      {ChCLID_SPRINGINT, ChCLID_SPRINGTOOLGAD},
                      {ChCLID_LINACTINT, ChCLID_LINACTTOOLGAD}}) {
        SCOPED_TRACE(pair.first);
        // Cleared so that a gadget left from the tool before can't satisfy the check when show()
        // finds none for this one.
        gadget = nullptr;
        ASSERT_NE(show(pair.first, pair.second), nullptr);
        ASSERT_NE(gadget, nullptr);
        EXPECT_EQ(NqIaGadInt(ChMLinkGadWidget(gadget, 4), NqGMA_Stealth), 1) << "no type chooser";
        NqIaBarStop(bar);
    }
}

TEST_F(MLinkGad, TheSpringsStiffnessIsOneFloatEvent)
{
    NqOBJ *tool = show(ChCLID_SPRINGINT, ChCLID_SPRINGTOOLGAD);
    ASSERT_TRUE(tool && gadget);
    NqOBJ *k = ChLinkToolGadField(gadget, 0);
    ASSERT_NE(k, nullptr);
    NqFLOAT shown = 0;
    NqGetAttrs(k, NqFLGA_Float, &shown, NqTAG_END);
    // 100 is the stiffness the tool starts with, read from the field to show that the gadget was
    // filled from the tool. The 250 typed below differs from it, so the final check can't pass by
    // the default.
    EXPECT_EQ(shown, 100.0);
    NqHostGadPress(k);
    NqHostGadLeave(k);
    EXPECT_TRUE(sets().empty());
    NqHostGadType(k, "250");
    // The typed text takes effect on release. This yields a single float event, however many
    // characters were typed.
    ASSERT_TRUE(NqHostGadRelease(k));
    const auto s = sets();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].tag, ChSPRINGA_K);
    EXPECT_EQ(s[0].type, NqMCTP_FLOAT);
    NqFLOAT v = 0;
    NqGetAttrs(tool, ChSPRINGA_K, &v, NqTAG_END);
    EXPECT_EQ(v, 250.0);
}

// Extends the setup of MLinkGad by the chain tool and its gadget. The base SetUp must run first,
// because it creates the bar and registers the classes that show() works with; installing the pair
// comes last, when both chain classes exist.
class ChainGad : public MLinkGad {
  protected:
    void SetUp() override
    {
        MLinkGad::SetUp();
        ASSERT_TRUE(ChrRegisterChainInteractorClass(app) && ChrRegisterChainToolGadgetClass(app));
        NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, nqw(ChCLID_CHAININT), NULL, nqw(ChCLID_CHAINTOOLGAD));
    }
};

TEST_F(ChainGad, ChoosingLockRecordsTheKindsIndex)
{
    NqOBJ *tool = show(ChCLID_CHAININT, ChCLID_CHAINTOOLGAD);
    ASSERT_TRUE(tool && gadget);
    NqOBJ *chooser = ChChainGadWidget(gadget, 0);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(NqIaGadInt(chooser, NqMXGA_Active), 0) << "revolute first";
    // Unlike the link-type chooser, where entry 4 stands for type 8, the entry number here is
    // itself the joint kind, so 2 is recorded and set as 2.
    NqSendMsgA3(chooser, NqMXBUTTONM_SELECT, NULL, NULL, nqw(2)); // as its popup menu's item does
    const auto s = sets();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].tag, ChCHAINA_JointKind);
    EXPECT_EQ(NqWordToInt(s[0].param), 2);
    EXPECT_EQ(s[0].type, NqMCTP_INT);
    EXPECT_EQ(integer(tool, ChCHAINA_JointKind), 2);
    // The other direction: the attribute is set on the tool, as a script would do, and the chooser
    // follows without a refresh being asked for.
    NqSetAttrs(tool, ChCHAINA_JointKind, NqIntToWord(5), NqTAG_END);
    EXPECT_EQ(NqIaGadInt(chooser, NqMXGA_Active), 5) << "the chooser follows the tool";
}

TEST_F(ChainGad, TheGroundButtonsShowAndSetTheEnds)
{
    NqOBJ *tool = show(ChCLID_CHAININT, ChCLID_CHAINTOOLGAD);
    ASSERT_TRUE(tool && gadget);
    // The local name start hides the fixture's start() from here on, so the tool has to be shown
    // before this line.
    NqOBJ *start = ChChainGadWidget(gadget, 4), *end = ChChainGadWidget(gadget, 5);
    ASSERT_TRUE(start && end);
    // A new chain is tied to the ground at its start and free at its end. Clicking the end button
    // therefore turns a 0 into a 1, which shows that the click had an effect.
    EXPECT_EQ(NqIaGadInt(start, NqGA_Selected), 1);
    EXPECT_EQ(NqIaGadInt(end, NqGA_Selected), 0);
    NqHostClickGadget(end, 0);
    EXPECT_EQ(integer(tool, ChCHAINA_GroundEnd), 1);
    const auto s = sets();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].tag, ChCHAINA_GroundEnd);
    EXPECT_EQ(NqSendMsgA3(gadget, NqIAGADM_NEEDSUPDATE, NULL, NULL, nqw(ChCHAINA_GroundStart)), nullptr)
        << "a ground flag alone is passed on";
    // A change in the number of points, in contrast to a ground flag, does call for a refresh of
    // the gadget.
    EXPECT_NE(NqSendMsgA3(gadget, NqIAGADM_NEEDSUPDATE, NULL, NULL, nqw(ChCHAINA_PointCount)), nullptr);
    NqSetAttrs(tool, ChCHAINA_GroundStart, NqIntToWord(0), NqTAG_END);
    // Setting the flag on the tool is followed here by an explicit update with 0, which names no
    // single attribute. The button is read after that and must have gone from 1 to 0.
    NqSendMsgA3(gadget, NqIAGADM_DOUPDATE, NULL, NULL, nqw(0));
    EXPECT_EQ(NqIaGadInt(start, NqGA_Selected), 0) << "a full refresh shows it";
}

TEST_F(ChainGad, TheLinearMassIsOneFloatEvent)
{
    NqOBJ *tool = show(ChCLID_CHAININT, ChCLID_CHAINTOOLGAD);
    ASSERT_TRUE(tool && gadget);
    NqOBJ *mass = ChChainGadWidget(gadget, 3);
    ASSERT_NE(mass, nullptr);
    // Pressing the field and leaving it again without typing must record nothing. The single event
    // expected below then belongs to the release after typing.
    NqHostGadPress(mass);
    NqHostGadLeave(mass);
    EXPECT_TRUE(sets().empty());
    NqHostGadType(mass, "2.5"); // the field goes up to 3
    ASSERT_TRUE(NqHostGadRelease(mass));
    const auto s = sets();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].tag, ChCHAINA_LinearMass);
    EXPECT_EQ(s[0].type, NqMCTP_FLOAT);
    double v = 0;
    NqGetAttrs(tool, ChCHAINA_LinearMass, &v, NqTAG_END);
    // The exact comparison is sound because 2.5 has an exact binary form, in a float as well as in
    // a double.
    EXPECT_EQ(v, 2.5);
    double one = 1.0;
    NqSetAttrs(tool, ChCHAINA_LinearMass, &one, NqTAG_END);
}

} // namespace
