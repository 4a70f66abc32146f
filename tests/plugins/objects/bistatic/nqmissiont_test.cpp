// The mission tool: its release makes one empty mission in the current primitive layer through
// the recorder, one undo step; its drag records the macro "Varkelon" once, whose play makes one
// more each time.
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqia/nqiastandin.h"
#include "nqia/nqtool.h"
#include "nqwin/nqwindow.h"
#include "plugins/objects/bistatic/nqmission.h"
#include "plugins/objects/bistatic/nqmissiont.h"
#include "bistatic_fixture.h"

namespace {

// Checks that the mission tool creates a mission through the recorder on release, and that
// dragging it gives a macro that does the same when played. Each test makes its tool in a window
// shared through the fixture, sends it the action or drag message, and compares the recorder's
// events, turned into short strings, with one expected bracket of lock, command and release. The
// layer's missions and undo count then show what was really made.
class MissionTool : public BistaticTest {
  protected:
    NqOBJ *win = nullptr;

    void TearDown() override
    {
        if (win) NqObjectDelete(win);
        BistaticTest::TearDown();
    }
    NqOBJ *tool(NqOBJ *layer)
    {
        // The window is made at the first call and reused after that, so two tools in one test
        // share a parent. A null layer is allowed; the caller deletes the tool.
        if (!win) win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        return (NqOBJ *)NqObjectCreate(NqCLID_MISSIONTOOL, NqWGA_Parent, win, NqTOOLA_Layer, layer, NqTAG_END);
    }
    NqOBJ *recorder() const { return NqAppMacros(app); }
    NqINT undo_steps() const
    {
        NqINT n = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &n, NqTAG_END);
        return n;
    }
    // The extension methods and methods of the recorder's events of kind `kind`, in order.
    std::vector<std::string> events(int kind) const
    {
        std::vector<std::string> found;
        for (int i = 0; i < NqMacroRecorderCount(recorder()); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder(), i);
            if (r->method != kind) continue;
            std::string e;
            // Builds "object:method" by appending in tag order, so the object's name has to come
            // before the method. A plain method appears as its number, an extension method as its
            // name.
            for (int k = 0; k < r->tagcount; k++) {
                if (r->tags[k].ident == NqMCT_ObjName) e += std::string((const char *)r->tags[k].value) + ":";
                if (r->tags[k].ident == NqMCT_ExecMth) e += std::to_string(NqWordToInt(r->tags[k].value));
                if (r->tags[k].ident == NqMCT_ExecEMth) e += (const char *)r->tags[k].value;
            }
            found.push_back(e);
        }
        return found;
    }
};

// Serves for both kinds of event, executed and added to a macro, because events() leaves the kind
// out of the string.
const std::vector<std::string> kBracket = {"NqCurrentPrims:" + std::to_string(NqOLAYM_LOCKEXCLUSIVE),
                                           std::string("NqCurrentPrims:") + NqMISSION_NEWMISSION,
                                           "NqCurrentPrims:" + std::to_string(NqOLAYM_RELEASE)};

TEST_F(MissionTool, AReleaseMakesOneMissionInOneUndoStep)
{
    NqOBJ *t = tool(current);
    ASSERT_NE(t, nullptr);
    NqMacroRecorderClear(recorder());
    const NqINT before = undo_steps();
    NqSendMsgA3(t, NqTOOLM_ACTION, nqw(NqOGM_GADGETDOWN), NULL, NULL);
    EXPECT_TRUE(top(NqCLID_MISSION).empty()) << "a press makes nothing";
    NqSendMsgA3(t, NqTOOLM_ACTION, nqw(NqOGM_GADGETUP), NULL, NULL);
    EXPECT_EQ(events(NqMCM_EXECSNDMSG), kBracket);
    ASSERT_EQ(top(NqCLID_MISSION).size(), 1u);
    EXPECT_EQ(child_count(top(NqCLID_MISSION)[0]), 0) << "an empty mission";
    EXPECT_EQ(undo_steps(), before + 1);
    // A single undo has to remove the mission, although three events were recorded for it.
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_TRUE(top(NqCLID_MISSION).empty());
    NqObjectDelete(t);
    // Without a layer the release does nothing.
    NqOBJ *alone = tool(nullptr);
    ASSERT_NE(alone, nullptr);
    NqMacroRecorderClear(recorder());
    NqSendMsgA3(alone, NqTOOLM_ACTION, nqw(NqOGM_GADGETUP), NULL, NULL);
    // Counts records of any kind, so not even the lock may be recorded without a layer.
    EXPECT_EQ(NqMacroRecorderCount(recorder()), 0);
    EXPECT_TRUE(top(NqCLID_MISSION).empty());
    NqObjectDelete(alone);
}

TEST_F(MissionTool, ADragRecordsVarkelonOnce)
{
    NqOBJ *t = tool(current);
    ASSERT_NE(t, nullptr);
    NqMacroRecorderClear(recorder());
    NqOBJ *m = (NqOBJ *)NqSendMsgA3(t, NqTOOLM_DRAG, NULL, NULL, NULL);
    ASSERT_NE(m, nullptr);
    char *name = nullptr;
    NqGetAttrs(m, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "Varkelon");
    EXPECT_EQ(events(NqMCM_ADDMACEVENT), kBracket);
    EXPECT_TRUE(top(NqCLID_MISSION).empty()) << "a drag makes nothing";
    // Clearing the recorder makes the second drag's events countable on their own; the macro
    // itself survives, as both results are still played below.
    NqMacroRecorderClear(recorder());
    NqOBJ *again = (NqOBJ *)NqSendMsgA3(t, NqTOOLM_DRAG, NULL, NULL, NULL);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(events(NqMCM_ADDMACEVENT).empty()) << "recorded once";
    // The answer 3 matches the three events of the bracket.
    EXPECT_EQ(NqMacroPlay(m), 3);
    EXPECT_EQ(NqMacroPlay(again), 3);
    // Two plays, two missions: neither drag made one, and the second result plays the full macro
    // although nothing was recorded for it.
    EXPECT_EQ(top(NqCLID_MISSION).size(), 2u);
    // Each drag hands over an object of its own, so both are deleted.
    NqObjectDelete(again);
    NqObjectDelete(m);
    NqObjectDelete(t);
}

} // namespace
