// Mutually exclusive groups: the group controller (181), the easy group (304) and the mx button (827).
#include <string.h>

#include "nqwin/nqwinstandin.h"
#include "support/widget_fixture.h"
#include "nqwin/nqfont.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"

using namespace wtest;

namespace {

class MxGroup : public WidgetTest {
  protected:
    NqOBJ *win = nullptr, *model = nullptr;

    void SetUp() override
    {
        WidgetTest::SetUp();
        win = window();
        model = probe();
    }

    void TearDown() override
    {
        NqObjectDelete(win);
        NqObjectDelete(model);
        WidgetTest::TearDown();
    }

    NqOBJ *toggle(const char *text)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, win, NqGA_Text, text, NqGA_Toggle, NqIntToWord(1),
                                       NqTAG_END);
    }

    // A packer holding `n` toggle buttons.
    NqOBJ *members(int n, std::vector<NqOBJ *> &out)
    {
        NqOBJ *pk = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqTAG_END);
        for (int i = 0; i < n; i++) {
            out.push_back(toggle("choice"));
            insert(pk, out.back());
        }
        return pk;
    }

    NqOBJ *group(NqOBJ *manager, int radio)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_MX, NqWGA_Parent, win, NqMXA_GManager, manager, NqMXA_RadioStyle,
                                       NqIntToWord(radio), NqWGA_Model, model, NqWGA_ModelTag,
                                       NqIntToWord(PROBE_A_Value), NqTAG_END);
    }

    std::vector<int> model_writes() const
    {
        std::vector<int> out;
        for (const Call &c : calls())
            if (c.to == model && c.method == NqRM_SET && NqWordToInt(c.p1) == PROBE_A_Value)
                out.push_back(NqWordToInt(c.p3));
        return out;
    }

    static int mappings(NqOBJ *w) { return NqNodeCount(&widget_record(w)->mappings); }
    int children_of_window() const { return NqNodeCount(&widget_record(win)->children); }
    static NqEASYMX *easy(NqOBJ *g) { return (NqEASYMX *)NqCL_IADDR(NqClassFind(NqCLID_EASYMX), g); }
};

} // namespace

TEST_F(MxGroup, RadioGroupKeepsThePressedMemberSelected)
{
    std::vector<NqOBJ *> b;
    NqOBJ *pk = members(3, b);
    NqOBJ *g = group(pk, 1);
    NqHostClickGadget(b[1], 0);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(geti(b[i], NqGA_Selected), i == 1);
        EXPECT_EQ(geti(b[i], NqGA_PreventToggle), i == 1);
    }
    EXPECT_EQ(model_writes(), std::vector<int>{1});
    EXPECT_EQ(geti(g, NqMXGA_Active), 1);

    // An ordinal beyond the members deselects all and writes nothing.
    NqSetAttrs(g, NqMXGA_Active, NqIntToWord(5), NqTAG_END);
    for (NqOBJ *m : b) EXPECT_EQ(geti(m, NqGA_Selected), 0);
    EXPECT_EQ(geti(g, NqMXGA_Active), -1);
    EXPECT_EQ(model_writes().size(), 1u);
    NqSetAttrs(g, NqMXGA_Active, NqIntToWord(2), NqTAG_END);
    EXPECT_EQ(geti(b[2], NqGA_Selected), 1);
    EXPECT_EQ(model_writes().size(), 1u); // changed by attribute: silent
    NqObjectDelete(g);
}

TEST_F(MxGroup, NonRadioGroupReportsTheMemberSwitchedOff)
{
    std::vector<NqOBJ *> b;
    NqOBJ *pk = members(3, b);
    NqOBJ *g = group(pk, 0);
    NqHostClickGadget(b[2], 0);
    NqHostClickGadget(b[2], 0); // the user switches it off again
    EXPECT_EQ(geti(b[2], NqGA_Selected), 0);
    EXPECT_EQ(model_writes(), (std::vector<int>{2, 2}));
    NqObjectDelete(g);
}

// A new manager: the old members stop reporting, the new ones report once per change.
TEST_F(MxGroup, ChangingTheManagerMapsEachMemberOnce)
{
    std::vector<NqOBJ *> b, c;
    NqOBJ *pk1 = members(3, b), *pk2 = members(2, c);
    NqOBJ *g = group(pk1, 1);
    EXPECT_EQ(mappings(b[0]), 1);
    NqSetAttrs(g, NqMXA_GManager, pk2, NqTAG_END);
    NqSetAttrs(g, NqMXA_GManager, pk2, NqTAG_END);
    for (NqOBJ *m : b) EXPECT_EQ(mappings(m), 0);
    for (NqOBJ *m : c) EXPECT_EQ(mappings(m), 1);
    NqHostClickGadget(b[0], 0);
    EXPECT_TRUE(model_writes().empty());
    NqHostClickGadget(c[1], 0);
    EXPECT_EQ(model_writes(), std::vector<int>{1});

    // Deleting the group leaves no mapping and no child behind; the members stay with their manager.
    const int children = children_of_window();
    NqObjectDelete(g);
    for (NqOBJ *m : c) EXPECT_EQ(mappings(m), 0);
    EXPECT_EQ(children_of_window(), children - 1);
    NqHostClickGadget(c[0], 0);
    EXPECT_EQ(model_writes().size(), 1u);
}

TEST_F(MxGroup, EasyGroupTitleShiftsOrdinalsOfAttributesButNotOfActivation)
{
    const char *labels[] = {"A", "BB", NULL};
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_EASYMX, NqWGA_Parent, win, NqGA_Text, "Mode", NqMXILTGA_Labels, labels,
                                       NqMXGA_Active, NqIntToWord(1), NqTAG_END);
    ASSERT_NE(g, nullptr);
    NqEASYMX *e = easy(g);
    ASSERT_EQ(e->button_count, 2);
    ASSERT_NE(e->textobj, nullptr);
    char *text = NULL;
    NqGetAttrs(e->buttons[1], NqGA_Text, &text, NqTAG_END);
    EXPECT_STREQ(text, "BB");
    EXPECT_EQ(geti(e->buttons[1], NqGA_Selected), 1);

    NqSendMsg2(g, NqMXM_SETGADGETATTRBYORDNUM, NqIntToWord(0), NqGA_Disabled, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(geti(e->textobj, NqGA_Disabled), 1);
    EXPECT_EQ(geti(e->buttons[0], NqGA_Disabled), 0);
    NqSetAttrs(g, NqMXGA_Active, NqIntToWord(0), NqTAG_END);
    EXPECT_EQ(geti(e->buttons[0], NqGA_Selected), 1);
    EXPECT_EQ(geti(e->buttons[1], NqGA_Selected), 0);

    // Deleting it leaves no title or button in the window.
    NqObjectDelete(g);
    EXPECT_EQ(children_of_window(), 0);
}

TEST_F(MxGroup, EasyGroupWithIconsOrWithAnOuterManager)
{
    const char *icons[] = {"icon-a", "icon-b", NULL};
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_EASYMX, NqWGA_Parent, win, NqMXILTGA_Icons, icons, NqMXILTGA_IconWidth,
                                       NqIntToWord(16), NqMXILTGA_IconHeight, NqIntToWord(16), NqTAG_END);
    ASSERT_NE(g, nullptr);
    for (int i = 0; i < 2; i++) {
        NqOBJ *icon = NULL;
        char *text = (char *)"x";
        NqGetAttrs(easy(g)->buttons[i], NqGA_Icon, &icon, NqGA_Text, &text, NqTAG_END);
        EXPECT_NE(icon, nullptr);
        EXPECT_EQ(text, nullptr);
    }
    NqObjectDelete(g);

    // Members in a manager of the caller's are taken out of it with the group.
    NqOBJ *outer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqTAG_END);
    NqSendMsgA(outer, NqRM_REF, NULL); // the caller's: it outlives the group
    const char *labels[] = {"A", "BB", NULL};
    g = (NqOBJ *)NqObjectCreate(NqCLID_EASYMX, NqWGA_Parent, win, NqGA_Text, "Title", NqMXA_GManager, outer,
                                NqMXILTGA_Labels, labels, NqTAG_END);
    ASSERT_NE(g, nullptr);
    NqPACKER *pk = (NqPACKER *)NqCL_IADDR(NqClassFind(NqCLID_PACKER), outer);
    EXPECT_EQ(pk->num_slaves, 3);
    NqObjectDelete(g);
    EXPECT_EQ(pk->num_slaves, 0);
    EXPECT_EQ(children_of_window(), 0);
    NqSendMsgA(outer, NqRM_UNREF, NULL);
}

TEST_F(MxGroup, MxButtonShowsTheActiveChoiceAtTheWidestSize)
{
    const char *labels[] = {"A", "BBBBBB", "CC", NULL};
    NqOBJ *mb = (NqOBJ *)NqObjectCreate(NqCLID_MXBUTTON, NqWGA_Parent, win, NqMXILTGA_Labels, labels, NqMXGA_Active,
                                        NqIntToWord(2), NqTAG_END);
    ASSERT_NE(mb, nullptr);
    char *text = NULL;
    NqGetAttrs(mb, NqGA_Text, &text, NqTAG_END);
    EXPECT_STREQ(text, "CC");
    EXPECT_EQ(geti(mb, NqWGA_MinWidth), 6 * NqFONT_CHARWIDTH + 2 * NqBUTTON_PADX);

    NqOBJ *r = probe();
    NqSendMsg(mb, NqWGM_MAPCHANGES, NqWGA_MapToObj, r, NqWGA_MapToMethod, NqIntToWord(PROBE_M1), NqTAG_END);
    NqSendMsgA3(mb, NqMXBUTTONM_SELECT, NULL, NULL, NqIntToWord(2)); // the shown one: not reported
    EXPECT_TRUE(calls_of(PROBE_M1).empty());
    NqSetAttrs(mb, NqGA_Conflict, NqIntToWord(1), NqTAG_END);
    NqSendMsgA3(mb, NqMXBUTTONM_SELECT, NULL, NULL, NqIntToWord(2)); // ... unless the button shows a conflict
    ASSERT_EQ(calls_of(PROBE_M1).size(), 1u);
    EXPECT_EQ(NqWordToInt(calls_of(PROBE_M1)[0].p1), NqOGM_GADGETUP);
    EXPECT_EQ(NqWordToInt(calls_of(PROBE_M1)[0].p3), 2);

    // Picking an item of its menu selects it.
    NqOBJ *menu = NULL;
    NqGetAttrs(mb, NqOGA_LeftPopupMenu, &menu, NqTAG_END);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(geti(menu, NqMENUA_ItemCount), 3);
    NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, NqIntToWord(0));
    NqGetAttrs(mb, NqGA_Text, &text, NqTAG_END);
    EXPECT_STREQ(text, "A");
    EXPECT_EQ(geti(mb, NqMXGA_Active), 0);
    ASSERT_EQ(calls_of(PROBE_M1).size(), 2u);
    EXPECT_EQ(NqWordToInt(calls_of(PROBE_M1)[1].p3), 0);
    NqObjectDelete(r);

    EXPECT_EQ(NqObjectCreate(NqCLID_MXBUTTON, NqWGA_Parent, win, NqTAG_END), nullptr); // no choices
}

// A member taken out of the manager is no longer the group's: clicking it changes
// nothing while the group lives, and reaches nothing once the group is gone.
TEST_F(MxGroup, MemberTakenOutOfTheManagerLeavesTheGroup)
{
    std::vector<NqOBJ *> b;
    NqOBJ *pk = members(3, b);
    NqOBJ *g = group(pk, 1);
    NqHostClickGadget(b[0], 0);
    ASSERT_EQ(model_writes(), std::vector<int>{0});
    EXPECT_NE(remove(pk, b[1]), nullptr); // the window still holds it

    NqHostClickGadget(b[1], 0);
    EXPECT_EQ(model_writes(), std::vector<int>{0});
    EXPECT_EQ(geti(g, NqMXGA_Active), 0);
    EXPECT_EQ(geti(b[0], NqGA_Selected), 1);

    NqObjectDelete(g);
    for (NqOBJ *m : b) EXPECT_EQ(mappings(m), 0);
    NqHostClickGadget(b[1], 0);
    NqHostClickGadget(b[2], 0);
    EXPECT_EQ(model_writes().size(), 1u);
}

// A member deleted outright, while the group and the manager hold it, leaves
// both: the others still report by their new ordinals, and deleting the group
// unmaps only them.
TEST_F(MxGroup, MemberDeletedOutrightLeavesTheGroupAndTheManager)
{
    std::vector<NqOBJ *> b;
    NqOBJ *pk = members(3, b);
    NqOBJ *g = group(pk, 1);
    NqObjectDelete(b[1]);
    EXPECT_EQ(((NqPACKER *)NqCL_IADDR(NqClassFind(NqCLID_PACKER), pk))->num_slaves, 2);
    NqHostClickGadget(b[2], 0);
    EXPECT_EQ(model_writes(), std::vector<int>{1});
    EXPECT_EQ(geti(b[2], NqGA_Selected), 1);
    NqObjectDelete(g);
    for (NqOBJ *m : {b[0], b[2]}) EXPECT_EQ(mappings(m), 0);
}

// The group never names a deleted member as its active one.
TEST_F(MxGroup, ActiveMemberDeletedOutrightIsNoLongerNamed)
{
    struct Case {
        int deleted;
        int active_left; // -1: none
    } cases[] = {{1, -1}, {0, 1}};
    for (const Case &c : cases) {
        std::vector<NqOBJ *> b;
        NqOBJ *pk = members(3, b);
        NqOBJ *g = group(pk, 1);
        NqHostClickGadget(b[1], 0);
        NqObjectDelete(b[c.deleted]);
        NqOBJ *active = b[1];
        NqGetAttrs(g, NqMXA_ActiveByObject, &active, NqTAG_END);
        EXPECT_EQ(active, c.active_left < 0 ? nullptr : b[c.active_left]) << "deleted " << c.deleted;
        NqObjectDelete(g);
    }
}

// Arrays of different lengths: each is read only up to its own end. A choice
// without an icon shows its label; a choice without a tool tip has none.
TEST_F(MxGroup, ShortIconAndToolTipArraysAreReadOnlyToTheirEnd)
{
    const char *icons[] = {"icon-a", NULL};
    const char *labels[] = {"A", "B", "C", NULL};
    const char *tips[] = {"tip-a", NULL};
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_EASYMX, NqWGA_Parent, win, NqMXILTGA_Icons, icons, NqMXILTGA_Labels,
                                       labels, NqMXILTGA_ToolTips, tips, NqTAG_END);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(easy(g)->button_count, 3);
    struct Expect {
        bool icon;
        const char *text, *tip;
    } expect[] = {{true, NULL, "tip-a"}, {false, "B", NULL}, {false, "C", NULL}};
    for (int i = 0; i < 3; i++) {
        NqOBJ *icon = NULL;
        char *text = NULL, *tip = NULL;
        NqGetAttrs(easy(g)->buttons[i], NqGA_Icon, &icon, NqGA_Text, &text, NqGA_ToolTip, &tip, NqTAG_END);
        EXPECT_EQ(icon != NULL, expect[i].icon) << i;
        EXPECT_STREQ(text, expect[i].text) << i;
        EXPECT_STREQ(tip, expect[i].tip) << i;
    }
    NqObjectDelete(g);

    // The mx button: a choice beyond the tool tips shows none.
    NqOBJ *mb = (NqOBJ *)NqObjectCreate(NqCLID_MXBUTTON, NqWGA_Parent, win, NqMXILTGA_Labels, labels,
                                        NqMXILTGA_ToolTips, tips, NqMXGA_Active, NqIntToWord(2), NqTAG_END);
    ASSERT_NE(mb, nullptr);
    char *tip = (char *)"unset";
    NqGetAttrs(mb, NqGA_ToolTip, &tip, NqTAG_END);
    EXPECT_EQ(tip, nullptr);
    NqSetAttrs(mb, NqMXGA_Active, NqIntToWord(0), NqTAG_END);
    NqGetAttrs(mb, NqGA_ToolTip, &tip, NqTAG_END);
    EXPECT_STREQ(tip, "tip-a");
    NqSendMsgA3(mb, NqMXBUTTONM_SELECT, NULL, NULL, NqIntToWord(1));
    NqGetAttrs(mb, NqGA_ToolTip, &tip, NqTAG_END);
    EXPECT_EQ(tip, nullptr);
    NqObjectDelete(mb);

    // More icons than labels: the menu offers every icon, the labels as far as they go.
    const char *three_icons[] = {"icon-a", "icon-b", "icon-c", NULL};
    const char *one_label[] = {"A", NULL};
    mb = (NqOBJ *)NqObjectCreate(NqCLID_MXBUTTON, NqWGA_Parent, win, NqMXILTGA_Icons, three_icons, NqMXILTGA_Labels,
                                 one_label, NqTAG_END);
    ASSERT_NE(mb, nullptr);
    NqOBJ *menu = NULL;
    NqGetAttrs(mb, NqOGA_LeftPopupMenu, &menu, NqTAG_END);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(geti(menu, NqMENUA_ItemCount), 3);
    NqObjectDelete(mb);
}

// A copy of a group watches the same members and holds the manager for itself; a copy of an easy
// group or an mx button owns none of the original's parts (the button has a menu of its own).
// Each copy goes before its original, and the original goes on working.
TEST_F(MxGroup, ACopyOwnsNoneOfTheOriginalsPartsAndGoesWithoutThem)
{
    std::vector<NqOBJ *> b;
    NqOBJ *pk = members(3, b);
    NqOBJ *g = group(pk, 1);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(g, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    NqOBJ *manager = NULL;
    NqGetAttrs(copy, NqMXA_GManager, &manager, NqTAG_END);
    EXPECT_EQ(manager, pk);
    NqHostClickGadget(b[2], 0);
    EXPECT_EQ(geti(copy, NqMXGA_Active), 2) << "the copy follows the members";
    NqObjectDelete(copy);
    NqHostClickGadget(b[1], 0);
    EXPECT_EQ(geti(g, NqMXGA_Active), 1);
    EXPECT_EQ(geti(b[1], NqGA_Selected), 1);
    NqObjectDelete(g);

    const int children = children_of_window();
    const char *labels[] = {"A", "BB", NULL};
    NqOBJ *easy_group = (NqOBJ *)NqObjectCreate(NqCLID_EASYMX, NqWGA_Parent, win, NqGA_Text, "Mode", NqMXILTGA_Labels,
                                                labels, NqTAG_END);
    ASSERT_NE(easy_group, nullptr);
    NqOBJ *easy_copy = (NqOBJ *)NqSendMsgA(easy_group, NqRM_COPY, NULL);
    ASSERT_NE(easy_copy, nullptr);
    EXPECT_EQ(easy(easy_copy)->button_count, 0);
    EXPECT_EQ(easy(easy_copy)->textobj, nullptr);
    NqObjectDelete(easy_copy);
    ASSERT_EQ(easy(easy_group)->button_count, 2);
    NqHostClickGadget(easy(easy_group)->buttons[1], 0);
    EXPECT_EQ(geti(easy_group, NqMXGA_Active), 1);
    NqObjectDelete(easy_group);
    EXPECT_EQ(children_of_window(), children) << "the title and buttons went with the original";

    const char *icons[] = {"icon-a", "icon-b", NULL};
    NqOBJ *mb = (NqOBJ *)NqObjectCreate(NqCLID_MXBUTTON, NqWGA_Parent, win, NqMXILTGA_Icons, icons, NqMXILTGA_Labels,
                                        labels, NqTAG_END);
    ASSERT_NE(mb, nullptr);
    NqOBJ *mb_copy = (NqOBJ *)NqSendMsgA(mb, NqRM_COPY, NULL);
    ASSERT_NE(mb_copy, nullptr);
    NqOBJ *menu = NULL, *copy_menu = NULL;
    NqGetAttrs(mb, NqOGA_LeftPopupMenu, &menu, NqTAG_END);
    NqGetAttrs(mb_copy, NqOGA_LeftPopupMenu, &copy_menu, NqTAG_END);
    ASSERT_TRUE(menu && copy_menu);
    EXPECT_NE(copy_menu, menu);
    NqSendMsgA3(copy_menu, NqMENUM_PICK, NULL, NULL, NqIntToWord(1));
    EXPECT_EQ(geti(mb_copy, NqMXGA_Active), 1);
    EXPECT_EQ(geti(mb, NqMXGA_Active), 0) << "a pick in the copy's menu is the copy's";
    NqObjectDelete(mb_copy);
    NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, NqIntToWord(1));
    EXPECT_EQ(geti(mb, NqMXGA_Active), 1);
    NqOBJ *icon = NULL;
    NqGetAttrs(mb, NqGA_Icon, &icon, NqTAG_END);
    EXPECT_NE(icon, nullptr);
    NqObjectDelete(mb);
}
