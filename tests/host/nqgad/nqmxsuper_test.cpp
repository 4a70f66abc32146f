// The host's mx super gadget: picks in its member are reported once with their position; what a
// program sets is shown and never reported.
#include "nqgad/nqmxsuper.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

typedef LayerTest MxSuper;

char *labels[] = {(char *)"Point", (char *)"Face", (char *)"Curve", (char *)"Object", NULL};

TEST_F(MxSuper, APickIsReportedOnceAndASetIsShownSilently)
{
    struct Case {
        NqCLID member_class;
    } cases[] = {{NqCLID_MXBUTTON}, {0}}; // 0: the default, an mx button
    NqOBJ *win = window(200, 40);
    for (const Case &c : cases) {
        NqOBJ *group = (NqOBJ *)NqObjectCreate(NqCLID_MXSUPERGADGET, NqWGA_Parent, win, NqGA_Text, "Edit",
                                               c.member_class ? NqMXSPA_GadgetClass : NqTAG_IGNORE, W(c.member_class),
                                               NqMXILTGA_Labels, labels, NqMXILTGA_ToolTips, labels, NqTAG_END);
        ASSERT_NE(group, nullptr);
        NqOBJ *member = NqHostMxSuperMember(group);
        ASSERT_NE(member, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(member, NqCLID_MXBUTTON));
        NqOBJ *probe = (NqOBJ *)NqObjectCreate(CLID_PROBE, NqTAG_END);
        NqSendMsg(group, NqWGM_MAPCHANGES, NqWGA_MapToObj, probe, NqWGA_MapToMethod, W(PROBE_M1), NqTAG_END);
        calls().clear();

        NqSetAttrs(group, NqMXGA_Active, W(3), NqGA_Conflict, W(1), NqTAG_END);
        EXPECT_TRUE(calls_of(PROBE_M1).empty());
        EXPECT_EQ(geti(member, NqMXGA_Active), 3);
        EXPECT_EQ(geti(group, NqGA_Conflict), 1);

        NqSendMsgA3(member, NqMXBUTTONM_SELECT, NULL, NULL, W(2));
        ASSERT_EQ(calls_of(PROBE_M1).size(), 1u);
        EXPECT_EQ(calls_of(PROBE_M1)[0].p1, W(NqOGM_GADGETUP));
        EXPECT_EQ(calls_of(PROBE_M1)[0].p3, W(2));
        EXPECT_EQ(geti(group, NqMXGA_Active), 2);
        NqObjectDelete(group); // its member goes with it
        NqObjectDelete(probe);
    }
    NqObjectDelete(win);
}

TEST_F(MxSuper, WithoutItsMemberThereIsNoGroup)
{
    const NqINT groups = NqClassFind(NqCLID_MXSUPERGADGET)->instances;
    // An mx button needs labels or icons.
    EXPECT_EQ(NqObjectCreate(NqCLID_MXSUPERGADGET, NqMXSPA_GadgetClass, W(NqCLID_MXBUTTON), NqTAG_END), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_MXSUPERGADGET)->instances, groups);
}

// A copy of a group has a member of its own: it shows the copy's choice, follows the copy into a
// window and outlives the original and its member.
TEST_F(MxSuper, ACopyHasAMemberOfItsOwn)
{
    NqOBJ *win = window(200, 40), *other = window(200, 40);
    NqOBJ *group = (NqOBJ *)NqObjectCreate(NqCLID_MXSUPERGADGET, NqWGA_Parent, win, NqGA_Text, "Edit", NqMXILTGA_Labels,
                                           labels, NqMXGA_Active, W(1), NqTAG_END);
    ASSERT_NE(group, nullptr);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(group, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    NqOBJ *member = NqHostMxSuperMember(copy);
    ASSERT_NE(member, nullptr);
    EXPECT_NE(member, NqHostMxSuperMember(group));
    EXPECT_TRUE(NqObjectIsOfKind(member, NqCLID_MXBUTTON));
    EXPECT_EQ(geti(member, NqMXGA_Active), 1);
    EXPECT_EQ(geti(copy, NqMXSPA_GadgetClass), (NqINT)NqCLID_MXBUTTON);

    NqSetAttrs(copy, NqMXGA_Active, W(3), NqWGA_Parent, other, NqTAG_END);
    EXPECT_EQ(geti(member, NqMXGA_Active), 3);
    EXPECT_EQ(geti(NqHostMxSuperMember(group), NqMXGA_Active), 1);
    NqOBJ *parent = nullptr;
    NqGetAttrs(member, NqWGA_Parent, &parent, NqTAG_END);
    EXPECT_EQ(parent, other);

    NqObjectDelete(group); // the original's member goes, the copy's stays
    NqObjectDelete(win);
    EXPECT_FALSE(NqObjectIsDeleted(member));
    NqOBJ *probe = (NqOBJ *)NqObjectCreate(CLID_PROBE, NqTAG_END);
    NqSendMsg(copy, NqWGM_MAPCHANGES, NqWGA_MapToObj, probe, NqWGA_MapToMethod, W(PROBE_M1), NqTAG_END);
    calls().clear();
    NqSendMsgA3(member, NqMXBUTTONM_SELECT, NULL, NULL, W(2));
    ASSERT_EQ(calls_of(PROBE_M1).size(), 1u);
    EXPECT_EQ(geti(copy, NqMXGA_Active), 2);
    NqObjectDelete(copy);
    NqObjectDelete(probe);
    NqObjectDelete(other);
}

} // namespace
