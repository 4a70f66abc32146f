// The joint editor: the joint it shows is its own copy, and what the user does is reported with
// the edited record.
#include <cstring>

#include "support/layer_fixture.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqjointed.h"
#include "nqwin/nqosgadget.h"

using namespace ltest;

namespace {

// Each test starts with a fresh joint editor inside win, its changes mapped to PROBE_M1 on the
// probe. Tests drive it with NqSetAttrs or NqHostGadEditJoint, then check the record from shown()
// and the logged calls.
class JointEditorTest : public LayerTest {
  protected:
    NqOBJ *win = nullptr, *receiver = nullptr, *editor = nullptr;
    void SetUp() override
    {
        LayerTest::SetUp();
        win = window();
        receiver = probe();
        editor = (NqOBJ *)NqObjectCreate(NqCLID_JOINTGADGET, NqWGA_Parent, win, NqTAG_END);
        ASSERT_NE(editor, nullptr);
        NqSendMsg(editor, NqWGM_MAPCHANGES, NqWGA_MapToObj, receiver, NqWGA_MapToMethod, W(PROBE_M1), NqTAG_END);
        // Drops whatever setup logged, so that the tests count only their own reports.
        calls().clear();
    }
    void TearDown() override
    {
        // The editor gets no delete of its own; it was created as a child of win.
        NqObjectDelete(win);
        NqObjectDelete(receiver);
        LayerTest::TearDown();
    }
    NqJOINT *shown() const
    {
        // Starts non-null, so a null result proves that the editor answered the get.
        NqJOINT *j = (NqJOINT *)1;
        NqGetAttrs(editor, NqJOIGA_Joint, &j, NqTAG_END);
        return j;
    }
};

TEST_F(JointEditorTest, KeepsItsOwnCopyOfTheJoint)
{
    EXPECT_EQ(shown(), nullptr);
    NqJOINT j = {"", {1, 2, 3}, 0, NqJOINTF_RIGID};
    memcpy(j.name, "sixteen-letters!", sizeof j.name); // a full name has no end mark
    NqSetAttrs(editor, NqJOIGA_Joint, &j, NqTAG_END);
    memset(&j, 0x55, sizeof j); // the caller's record changes or goes
    ASSERT_NE(shown(), nullptr);
    // The explicit length keeps std::string from reading past the unterminated name.
    EXPECT_EQ(std::string(shown()->name, sizeof j.name), "sixteen-letters!") << "a full name is kept whole";
    EXPECT_EQ(shown()->position.s, 2);
    EXPECT_EQ(shown()->flags, NqJOINTF_RIGID);
    NqSetAttrs(editor, NqJOIGA_Joint, NULL, NqTAG_END);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(JointEditorTest, ReportsEveryEventWithTheEditedRecord)
{
    NqJOINT j = {"arm", {1, 0, 0}, 0, 0};
    NqSetAttrs(editor, NqJOIGA_Joint, &j, NqTAG_END);
    NqJOINT moved = j;
    moved.position.r = 4;
    ASSERT_TRUE(NqHostGadEditJoint(editor, NqOGM_GADGETDOWN, nullptr));
    ASSERT_TRUE(NqHostGadEditJoint(editor, NqVALGAD_DRAG, &moved));
    ASSERT_TRUE(NqHostGadEditJoint(editor, NqOGM_GADGETUP, nullptr));
    ASSERT_TRUE(NqHostGadEditJoint(editor, NqOGM_INACTIVE, nullptr));
    std::vector<Call> mapped;
    for (const Call &c : calls())
        if (c.method == PROBE_M1) mapped.push_back(c);
    ASSERT_EQ(mapped.size(), 4u);
    const int events[] = {NqOGM_GADGETDOWN, NqVALGAD_DRAG, NqOGM_GADGETUP, NqOGM_INACTIVE};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(NqWordToInt(mapped[i].p1), events[i]);
        // Compares addresses: every report points to the editor's own record, never to moved.
        EXPECT_EQ(mapped[i].p3, shown());
    }
    // The drag took r from 1 to 4; the later events passed no record and must leave it.
    EXPECT_EQ(shown()->position.r, 4);
    EXPECT_FALSE(NqHostGadEditJoint(win, NqOGM_GADGETUP, nullptr)) << "not a joint editor";
}

} // namespace
