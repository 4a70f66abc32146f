// The drag-source window with drop-tool classes of the test: handler-only classes, tools of
// unknown groups, a tab holding one tool, tab switching, the place and tab of a closed window
// reaching the next one, a hostile saved tab, the group limit and a drop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nqwin/nqbutton.h"
#include "nqwin/nqdropmsg.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqwinprivate.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqgadget.h"
#include "support/host_classes.h"
#include "widget/nqdroptool.h"
#include "widget/nqdsrwin.h"

namespace dsrwin_test {

// The four ids share one dispatcher, which treats two of them differently: HANDLER_ONLY answers
// the handler-only class attribute and TOOL_UNKNOWN reports a group of its own. TOOL_WINDOW and
// TOOL_WINDOW2 behave alike and are told apart by the id in the log, as in "+4921" and "+4922".
const NqCLID TOOL_WINDOW = 4921, TOOL_WINDOW2 = 4922, TOOL_UNKNOWN = 4923, HANDLER_ONLY = 4924;

// A tool: a toggle button in the window it is given, a frame as its controls, its group by class.
struct ToolData {
    // The two windows come from the creation tags and are not deleted by the tool. The button and
    // the controls are made by NqDROPTOOLM_CREATECONTROLS and deleted with the tool; they stay
    // null in a tool that never got that message.
    NqOBJ *window, *ctrlwindow, *button, *controls;
};

// One log for the tools of a test, so the order of events across several tools can be compared:
// "+id" on activation, "-id" on inactivation and "made name" for a dropped element. It outlives a
// test, so SetUp must clear it.
std::vector<std::string> &log()
{
    static std::vector<std::string> l;
    return l;
}

// 12345 is a group that no test here registers; a tool reporting it has to turn up in the Misc
// tab.
NqINT group_of(NqCLID clid) { return clid == TOOL_UNKNOWN ? 12345 : NqAVAILGROUP_WINDOW; }

// Class messages arrive with obj equal to cl and go up to the superclass, apart from creation and
// the handler-only question. In the switch, a case that returns has answered the message itself,
// while one that breaks hands it on to the superclass.
void *tool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Creation is also sent to the class. Without the exclusion it would go straight up, and the
    // windows in the creation tags would never be stored.
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRM_GETCLATTR && cl->object.clid == HANDLER_ONLY) {
            // In a request to read attributes the tag's value is the address for the answer, so
            // the 1 is written through it.
            NqTAG *t = NqTagFind(NqDROPTOOLCA_HandlerOnly, (NqTAG *)p3);
            if (t) {
                *(NqINT *)t->value = 1;
                return NULL;
            }
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // During creation obj is not yet the new tool, so that case leaves d alone and takes its data
    // again from the object the superclass returns.
    ToolData *d = (ToolData *)NqCL_IADDR(cl, obj);
    const std::string me = std::to_string(NqCL_ID(obj));
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        ToolData *od = (ToolData *)NqCL_IADDR(cl, o);
        // Both windows default to null, which lets the drop message test create a tool without
        // tags and drag from it without controls.
        od->window = (NqOBJ *)NqTagVal((NqTAG *)p3, NqDROPTOOLA_Window, NULL);
        od->ctrlwindow = (NqOBJ *)NqTagVal((NqTAG *)p3, NqDROPTOOLA_CtrlWindow, NULL);
        return o;
    }
    case NqRM_DELETE:
        // Either pointer is null if no controls were made. The break afterwards matters: the
        // superclass still has to delete the tool itself.
        if (d->button) NqObjectDelete(d->button);
        if (d->controls) NqObjectDelete(d->controls);
        break;
    case NqDROPTOOLM_CREATECONTROLS:
        d->button = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, d->window, NqGA_Toggle, NqIntToWord(1),
                                            NqGA_Text, "tool", NqTAG_END);
        d->controls = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, d->ctrlwindow, NqTAG_END);
        return obj;
    case NqDROPTOOLM_DRAG: {
        // As the widget tools answer a drag: a message naming the button class and this tool.
        NqTAG tags[] = {{NqDRPMSGA_DropObject, NULL},
                        {NqDRPMSGA_DropClid, NqIntToWord(NqCLID_BUTTON)},
                        {NqDRPMSGA_CreatorObject, obj},
                        {NqDRPMSGA_CreateMethod, NqIntToWord(NqDROPTOOLM_CREATEDROPOBJECT)},
                        {NqDRPMSGA_Freedom, NqIntToWord(NqDRPMSGFREEDOM_WIDTH)},
                        {NqTAG_END, NULL}};
        // The creator and the method in the tags are the way back: when the message is asked for
        // its element, it sends NqDROPTOOLM_CREATEDROPOBJECT to this tool.
        return NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_CREATEDROPMESSAGEOBJECT, NULL, NULL, tags);
    }
    case NqDROPTOOLM_CREATEDROPOBJECT: {
        char name[NqDROPTOOL_UNIQUENAMELEN];
        // p1 is the class id of the element to make and p2 its parent window. Without a unique
        // name nothing is made and nothing is logged.
        if (!NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_CREATEUNIQUENAME, p1, NULL, name)) return NULL;
        log().push_back("made " + std::string(name));
        return NqObjectCreate((NqCLID)NqWordToInt(p1), NqWGA_Parent, p2, NqRA_Name, name, NqTAG_END);
    }
    case NqDROPTOOLM_ACTIVATE: log().push_back("+" + me); return obj;
    case NqDROPTOOLM_INACTIVATE: log().push_back("-" + me); return obj;
    case NqRM_GET: {
        NqTAG *st = (NqTAG *)p3, *t;
        while ((t = NqTagNext(&st)) != NULL) {
            if (t->ident == NqDROPTOOLA_Button) *(NqOBJ **)t->value = d->button;
            if (t->ident == NqDROPTOOLA_Controls) *(NqOBJ **)t->value = d->controls;
            if (t->ident == NqDROPTOOLA_Group) *(NqINT *)t->value = group_of(NqCL_ID(obj));
        }
        // The request ends here, so a caller asking for something other than these three
        // attributes finds its variable unchanged.
        return NULL;
    }
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Each test starts with the four classes registered but none installed as a tool. A test installs
// the ones it wants before it opens the window, and the log then shows what the window did with
// them.
class DragSourceTest : public HostClassesFixture {
  protected:
    // The palette shows the tools of the test alone: plug-ins that install drop tools of their
    // own are left out.
    DragSourceTest() { load_plugins = false; }
    void SetUp() override
    {
        HostClassesFixture::SetUp();
        ASSERT_TRUE(NqRegisterDragSourceWindowClass(app));
        for (NqCLID id : {TOOL_WINDOW, TOOL_WINDOW2, TOOL_UNKNOWN, HANDLER_ONLY})
            ASSERT_TRUE(NqClassCreate(NqCLID_WIDGETDROPTOOL, id, tool_dispatch, sizeof(ToolData), NqRCA_Name,
                                      ("testtool" + std::to_string(id)).c_str(), NqTAG_END));
        // install() puts its tools into group 0, so that group has to exist first.
        NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLTOOLGROUP, NqIntToWord(0), NULL, (void *)"Generic");
        log().clear();
    }

    static void install(NqCLID tool)
    {
        NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLTOOLCLASS, NqIntToWord(0), NULL, NqIntToWord(tool));
    }
    // No tags are given, so place and tab are left to what the class remembers. The caller deletes
    // the window.
    static NqOBJ *open_window() { return (NqOBJ *)NqObjectCreate(NqCLID_DRAGSOURCEWINDOW, NqTAG_END); }
    static std::vector<NqOBJ *> buttons(NqOBJ *win)
    {
        // The buttons lie two levels down, in the children of the window's children. They are
        // collected in list order, so with two tools b[0] belongs to the one installed first.
        std::vector<NqOBJ *> out;
        NqWIDGET *w = nqwin::widget_of(win);
        // The list ends in a node whose next is null and which is no widget; the loop must stop
        // before it, and an empty list has that node at its head.
        for (NqNODE *n = w->children.head; n && n->next; n = n->next)
            for (NqNODE *m = nqwin::widget_of((NqOBJ *)n)->children.head; m && m->next; m = m->next)
                if (NqObjectIsOfKind(m, NqCLID_BUTTON)) out.push_back((NqOBJ *)m);
        return out;
    }
};

TEST_F(DragSourceTest, HandlerOnlyClassesGetNoToolAndAOneToolTabActivatesIt)
{
    install(HANDLER_ONLY);
    install(TOOL_WINDOW);
    NqOBJ *win = open_window();
    ASSERT_NE(win, nullptr);
    // Two classes are installed but one button appears: the handler-only class got none.
    EXPECT_EQ(buttons(win).size(), 1u);
    // The Window tab (the first, shown at once) holds one tool: it is active.
    EXPECT_EQ(log(), std::vector<std::string>{"+4921"});
    // Tab 3 holds no tool, so leaving the Window tab logs an inactivation with no activation after
    // it.
    NqSendMsgA3(win, NqDSRWM_SETTAB, NULL, NULL, NqIntToWord(3));
    EXPECT_EQ(log(), (std::vector<std::string>{"+4921", "-4921"}));
    NqObjectDelete(win);
}

TEST_F(DragSourceTest, ATabOfTwoToolsActivatesTheChosenOne)
{
    install(TOOL_WINDOW);
    install(TOOL_WINDOW2);
    NqOBJ *win = open_window();
    // With two tools in the tab neither is chosen for the user; the first activation comes with a
    // click.
    EXPECT_TRUE(log().empty());
    const std::vector<NqOBJ *> b = buttons(win);
    ASSERT_EQ(b.size(), 2u);
    NqHostClickGadget(b[1], 1);
    EXPECT_EQ(log(), std::vector<std::string>{"+4922"});
    NqHostClickGadget(b[0], 1);
    // The old tool is inactivated before the new one is activated, so two tools are not active
    // together.
    EXPECT_EQ(log(), (std::vector<std::string>{"+4922", "-4922", "+4921"}));
    NqObjectDelete(win);
}

TEST_F(DragSourceTest, AToolOfAnUnknownGroupIsShownInTheMiscTab)
{
    install(TOOL_UNKNOWN);
    NqOBJ *win = open_window();
    // The window opens on its first tab, which does not hold the tool of group 12345, so nothing
    // is active yet.
    EXPECT_TRUE(log().empty());
    NqSendMsgA3(win, NqDSRWM_SETTAB, NULL, NULL, NqIntToWord(5)); // Misc
    EXPECT_EQ(log(), std::vector<std::string>{"+4923"});
    NqObjectDelete(win);
}

TEST_F(DragSourceTest, AClosedWindowsPlaceAndTabReachTheNextAndAHostileSavedTabShowsTheFirst)
{
    install(TOOL_UNKNOWN);
    NqOBJ *win = open_window();
    NqSendMsgA3(win, NqDSRWM_SETTAB, NULL, NULL, NqIntToWord(5));
    NqSetAttrs(win, NqWGA_Left, NqIntToWord(123), NqWGA_Top, NqIntToWord(45), NqTAG_END);
    EXPECT_TRUE(NqSendMsgA(win, NqWM_CLOSEWINDOW, NULL));
    NqObjectDelete(win);
    // Drops the entries of the first window, so that the check below sees what the second one did
    // on opening.
    log().clear();
    NqOBJ *next = open_window();
    // The starting values differ from the expected 123, 45 and 5, so an attribute left unanswered
    // makes the test fail.
    NqINT left = 0, top = 0, tab = -1;
    NqGetAttrs(next, NqWGA_Left, &left, NqWGA_Top, &top, NqTAG_END);
    NqGetClassAttrs(NqCLID_DRAGSOURCEWINDOW, NqDSRWCA_CurrentTab, &tab, NqTAG_END);
    EXPECT_EQ(left, 123);
    EXPECT_EQ(top, 45);
    EXPECT_EQ(tab, 5);
    EXPECT_EQ(log(), std::vector<std::string>{"+4923"}); // opened on the Misc tab
    NqObjectDelete(next);
    for (NqINT hostile : {50, -3, 10, 1 << 30}) {
        // The bad value takes both routes: saved in the class before the window opens, and sent to
        // the open window as a message. Either way the current tab has to end as 0.
        NqSetClassAttrs(NqCLID_DRAGSOURCEWINDOW, NqDSRWCA_CurrentTab, NqIntToWord(hostile), NqTAG_END);
        NqOBJ *w = open_window();
        ASSERT_NE(w, nullptr);
        NqSendMsgA3(w, NqDSRWM_SETTAB, NULL, NULL, NqIntToWord(hostile));
        NqGetClassAttrs(NqCLID_DRAGSOURCEWINDOW, NqDSRWCA_CurrentTab, &tab, NqTAG_END);
        EXPECT_EQ(tab, 0);
        NqObjectDelete(w);
    }
}

TEST_F(DragSourceTest, GroupsAreBoundedAndADroppedElementLeavesItsParent)
{
    // Static, so the text stays valid however long the class holds on to the pointer.
    static const char label[] = "extra";
    for (NqINT id = 1000; id < 1004; id++)
        EXPECT_TRUE(
            NqSendClassMsgA3(NqCLID_DRAGSOURCEWINDOW, NqDSRWCM_REGISTERGROUP, (void *)label, NULL, NqIntToWord(id)));
    EXPECT_FALSE(reported("Too many groups"));
    // The four groups before this one filled the table, so a fifth new id gets null and an error
    // report.
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_DRAGSOURCEWINDOW, NqDSRWCM_REGISTERGROUP, (void *)label, NULL, NqIntToWord(2000)),
              nullptr);
    EXPECT_TRUE(reported("Too many groups"));
    // An id that already has its group is accepted even with the table full, as it needs no new
    // entry.
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_DRAGSOURCEWINDOW, NqDSRWCM_REGISTERGROUP, (void *)label, NULL,
                                 NqIntToWord(NqAVAILGROUP_MISC)));

    NqOBJ *win = open_window();
    NqOBJ *parent = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *child = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, parent, NqTAG_END);
    // A non-null next at the head means that the list holds at least one child; after the drop the
    // same expression has to be null.
    ASSERT_NE(nqwin::widget_of(parent)->children.head->next, nullptr);
    EXPECT_EQ(NqSendMsgA3(win, NqDSRWM_CANDROP, NULL, NULL, NULL), NqIntToWord(1));
    EXPECT_EQ(NqSendMsgA3(win, NqDSRWM_DROP, child, NULL, NULL), NqIntToWord(1));
    EXPECT_EQ(nqwin::widget_of(parent)->children.head->next, nullptr); // no child left behind
    NqObjectDelete(parent);
    NqObjectDelete(win);
}

// A drag from a widget tool carries a drop message; the drop makes the element through the tool,
// a message holding its element answers it, and one naming no creator or a deleted one makes
// nothing.
TEST_F(DragSourceTest, ADropMessageMakesTheElementThroughItsTool)
{
    NqOBJ *tool = (NqOBJ *)NqObjectCreate(TOOL_WINDOW, NqTAG_END);
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(tool, NqCLID_WIDGETDROPTOOL));
    NqOBJ *msg = (NqOBJ *)NqSendMsgA(tool, NqDROPTOOLM_DRAG, NULL);
    ASSERT_NE(msg, nullptr);
    ASSERT_EQ(NqCL_ID(msg), NqCLID_DROPMESSAGE);
    NqINT clid = 0, freedom = 0;
    NqOBJ *creator = NULL;
    NqGetAttrs(msg, NqDRPMSGA_DropClid, &clid, NqDRPMSGA_CreatorObject, &creator, NqDRPMSGA_Freedom, &freedom,
               NqTAG_END);
    EXPECT_EQ(clid, (NqINT)NqCLID_BUTTON);
    EXPECT_EQ(creator, tool);
    EXPECT_EQ(freedom, NqDRPMSGFREEDOM_WIDTH);
    NqSetAttrs(msg, NqDRPMSGA_Freedom, NqIntToWord(8), NqTAG_END); // no such direction: refused
    NqGetAttrs(msg, NqDRPMSGA_Freedom, &freedom, NqTAG_END);
    EXPECT_EQ(freedom, NqDRPMSGFREEDOM_WIDTH);

    NqOBJ *parent = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *made = (NqOBJ *)NqSendMsgA3(msg, NqDRPMSGM_CREATEOBJECT, NULL, parent, NULL);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(NqCL_ID(made), NqCLID_BUTTON);
    ASSERT_EQ(log().size(), 1u);
    // rfind from position 0 can match only at the very start, so this checks the prefix and leaves
    // the rest of the unique name open.
    EXPECT_EQ(log()[0].rfind("made nqbutton_", 0), 0u) << log()[0];
    const char *name = NULL;
    NqGetAttrs(made, NqRA_Name, &name, NqTAG_END);
    // Skips the five characters of "made ", leaving the name the tool logged.
    EXPECT_STREQ(name, log()[0].c_str() + 5);
    NqObjectDelete(msg);
    // A tool deleted during the drag: its message reads no creator and makes nothing.
    msg = (NqOBJ *)NqSendMsgA(tool, NqDROPTOOLM_DRAG, NULL);
    ASSERT_NE(msg, nullptr);
    NqObjectDelete(tool);
    EXPECT_EQ(NqSendMsgA3(msg, NqDRPMSGM_CREATEOBJECT, NULL, parent, NULL), nullptr);
    // creator still holds the old tool's address from the first query, so a null here must have
    // been written by the message.
    NqGetAttrs(msg, NqDRPMSGA_CreatorObject, &creator, NqTAG_END);
    EXPECT_EQ(creator, nullptr);
    NqObjectDelete(msg);

    // A message holding its element answers it; one naming neither makes nothing.
    NqOBJ *held = (NqOBJ *)NqObjectCreate(NqCLID_DROPMESSAGE, NqDRPMSGA_DropObject, made, NqTAG_END);
    // The element already exists, so the message hands back that same object and no second one is
    // made.
    EXPECT_EQ(NqSendMsgA3(held, NqDRPMSGM_CREATEOBJECT, NULL, parent, NULL), made);
    NqObjectDelete(held);
    NqOBJ *empty =
        (NqOBJ *)NqObjectCreate(NqCLID_DROPMESSAGE, NqDRPMSGA_DropClid, NqIntToWord(NqCLID_BUTTON), NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(empty, NqDRPMSGM_CREATEOBJECT, NULL, parent, NULL), nullptr);
    NqObjectDelete(empty);
    // At creation a bad freedom fails the whole object, whereas setting one on an existing
    // message, as above with 8, keeps the old value.
    EXPECT_EQ(NqObjectCreate(NqCLID_DROPMESSAGE, NqDRPMSGA_Freedom, NqIntToWord(-1), NqTAG_END), nullptr);
    NqObjectDelete(parent);
}

} // namespace dsrwin_test
