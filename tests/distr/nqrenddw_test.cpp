// The daemon window over a daemon model on 127.0.0.1, headless: its refresh from the model, its
// fields, the server gadget's events, the timer poll, task-bar events, help, closing and the
// application's error handler it installs.
#include "distr/nqrenddw.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "distr/nqrendd.h"
#include "distr/nqrenddm.h"
#include "nqcode/nqcodestandin.h"
#include "nqfrio/nqcommd.h"
#include "nqfrio/nqcommdstandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqtabbed.h"
#include "nqgad/nqvalgad.h"
#include "nqraytr/nqfrserver.h"
#include "nqraytr/nqfrserverstandin.h"
#include "nqsystem/nqprocessorsstandin.h"
#include "nqwin/nqabout.h"
#include "nqwin/nqhelp.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqrsrvgad.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqerror.h"
#include "oops/nqidle.h"
#include "oops/nqlists.h"
#include "oops/nqmodel.h"
#include "support/host_classes.h"

namespace {

const char *kWindowSecret = "window test secret";

// Each test gets a new model and a window attached to it. The fixture owns both through raw
// pointers, and TearDown deletes whichever is still non-null, so a test that deletes one itself
// must also set its pointer to null. Apart from get(), the reading helpers go through the window's
// attributes and need the window alive.
struct RendDWindow : HostClassesFixture {
    NqOBJ *model = nullptr;
    NqOBJ *window = nullptr;
    // Set in the constructor because the test framework calls SetUp only afterwards, so the flag
    // is in place before the base class's SetUp runs.
    RendDWindow() { load_plugins = false; }
    void SetUp() override
    {
        HostClassesFixture::SetUp();
        // Fixes the count before the model is created, so results do not depend on the machine
        // running the tests. The 4 turns up again in the first test as the expected box count and
        // concurrency.
        NqHostSetProcessorCount(4);
        ASSERT_TRUE(NqRegisterRendDWindowClass(app));
        // Registering the class a second time must succeed as well.
        ASSERT_TRUE(NqRegisterRendDWindowClass(app));
        NqStandInFrameServerReset();
        model = (NqOBJ *)NqObjectCreate(NqCLID_RENDDMODEL, NqRENDDMODA_Port, nqw(0), NqCOMMDA_Secret, kWindowSecret,
                                        NqTAG_END);
        ASSERT_NE(model, nullptr);
        window = (NqOBJ *)NqObjectCreate(NqCLID_RENDDWIN, NqWGA_Model, model, NqTAG_END);
        ASSERT_NE(window, nullptr);
        // Done last, so that requests sent while the model and window were being created do not
        // enter a test's counts.
        NqStandInCommReset();
    }
    void TearDown() override
    {
        // The F1 test leaves a gadget of this window registered here, and that gadget is about to
        // go.
        NqHostSetObjectUnderMouse(nullptr);
        // The window goes before the model it shows. The opposite order is a case of its own,
        // covered by the last test.
        if (window) NqObjectDelete(window);
        if (model) NqObjectDelete(model);
        // Deleting may leave work in the idle queue, so it is run while the application still
        // exists.
        NqAppFlushIdle(app);
        // These values belong to the class and outlive the window. The closing test leaves 11, 22,
        // 333 and 244 here, and without this reset the next window's geometry would depend on the
        // order of the tests.
        NqSetClassAttrs(NqCLID_RENDDWIN, NqRENDDWINCA_Left, nqw(200), NqRENDDWINCA_Top, nqw(100), NqRENDDWINCA_Width,
                        nqw(320), NqRENDDWINCA_Height, nqw(200), NqTAG_END);
        NqHostSetProcessorCount(-1);
        HostClassesFixture::TearDown();
    }
    // The index is one of the NqRENDDWG_ constants and is not range-checked. The result is null if
    // the window gives no array, and the caller must not delete the gadget.
    NqOBJ *gadget(int index)
    {
        NqOBJ *const *all = nullptr;
        NqGetAttrs(window, NqRENDDWINA_Gadgets, &all, NqTAG_END);
        return all ? all[index] : nullptr;
    }
    // Indexed by the NqRENDDWI_ constants. Tests compare the returned pointer with shown_icon(),
    // so it is the identity of the icon object that counts, not its picture.
    NqOBJ *icon(int index)
    {
        NqOBJ *const *all = nullptr;
        NqGetAttrs(window, NqRENDDWINA_Icons, &all, NqTAG_END);
        return all ? all[index] : nullptr;
    }
    NqOBJ *shown_icon()
    {
        NqOBJ *i = nullptr;
        NqGetAttrs(window, NqWA_TaskBarIcon, &i, NqTAG_END);
        return i;
    }
    NqOBJ *object(NqINT tag)
    {
        // Starts as null, so an attribute that is not answered reads as no object.
        NqOBJ *o = nullptr;
        NqGetAttrs(window, tag, &o, NqTAG_END);
        return o;
    }
    // Whether the pop-up item of that locale index is ghosted.
    bool ghosted(NqINT id)
    {
        const NqNewMenu *items = nullptr;
        NqGetAttrs(object(NqRENDDWINA_Popup), NqMENUA_Items, &items, NqTAG_END);
        // The item array has no length and ends at the NqNM_END entry. A null array skips the loop
        // and falls through to the failure below.
        for (const NqNewMenu *i = items; i && i->type != NqNM_END; i++)
            if (i->id == id) return (i->flags & NqMENUF_GHOSTED) != 0;
        // The added failure matters because the false returned next would otherwise satisfy an
        // EXPECT_FALSE for an item that does not exist.
        ADD_FAILURE() << "no item " << id;
        return false;
    }
    NqINT get(NqINT tag)
    {
        // An unlikely start value, so an attribute the model leaves unanswered cannot pass for a
        // real 0 or 1.
        NqINT v = -12345;
        NqGetAttrs(model, tag, &v, NqTAG_END);
        return v;
    }
    NqINT gadget_int(int index, NqINT tag)
    {
        NqINT v = -12345;
        NqGetAttrs(gadget(index), tag, &v, NqTAG_END);
        return v;
    }
    // The model's changes reach the window through the idle queue.
    void settle() { NqAppFlushIdle(app); }
    std::string last_log()
    {
        NqOBJ *info = object(NqRENDDWINA_Info);
        const int n = NqInfoMessageCount(info);
        // Messages are indexed from 0, so the newest is n - 1. An empty log gives an empty string
        // rather than a null pointer.
        const char *t = n ? NqInfoMessageText(info, n - 1, nullptr) : nullptr;
        return t ? t : "";
    }
    static void *ticks(NqOBJ *w, int n)
    {
        // Sends the timer message directly, so polling is tested by counting ticks and no real
        // time has to pass.
        for (int i = 0; i < n; i++) NqSendMsgA(w, NqWM_TIMER, NULL);
        return nullptr;
    }
    void taskbar(NqINT type)
    {
        NqWINDOWEVENT ev = {};
        // The message sent is NqWM_TASKBAR whatever the mouse did; the mouse action itself travels
        // in the event's type.
        ev.type = type;
        ev.object = window;
        NqSendMsgA3(window, NqWM_TASKBAR, NULL, NULL, &ev);
    }
};

TEST_F(RendDWindow, TheFirstRefreshShowsTheOffLineModel)
{
    EXPECT_EQ(shown_icon(), icon(NqRENDDWI_OFF)) << "the break icon gave way to the model's state";
    EXPECT_EQ(gadget_int(NqRENDDWG_STATUS, NqGCBA_Checked), 0);
    // The pop-up ghosts the command for the state already in force: item 11 while off-line, item 9
    // while on-line.
    EXPECT_TRUE(ghosted(11)) << "Off-line, while off-line";
    EXPECT_FALSE(ghosted(9)) << "On-line";
    EXPECT_EQ(gadget_int(NqRENDDWG_SERVERS, NqRSGA_BoxCountX), 4);
    EXPECT_EQ(gadget_int(NqRENDDWG_SERVERS, NqRSGA_Concurrency), 4);
    EXPECT_EQ(gadget_int(NqRENDDWG_PROXY, NqGCBA_Checked), 1) << "the proxy is on unless disabled";
    char *title = nullptr;
    NqGetAttrs(window, NqWA_Title, &title, NqTAG_END);
    EXPECT_STREQ(title, "Network Rendering Daemon");
    for (NqOBJ *i : {icon(0), icon(1), icon(2), icon(3)}) EXPECT_NE(i, nullptr);
    char **labels = nullptr;
    NqGetAttrs(gadget(NqRENDDWG_TABBED), NqTABA_Labels, &labels, NqTAG_END);
    ASSERT_NE(labels, nullptr);
    EXPECT_STREQ(labels[0], "Distribution");
    EXPECT_STREQ(labels[3], "Server log");
    const NqNewMenu *items = nullptr;
    NqGetAttrs(object(NqRENDDWINA_Popup), NqMENUA_Items, &items, NqTAG_END);
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(items[0].text, "Open");
    EXPECT_EQ(items[0].mth, NqRENDDWINM_TOGGLEVISIBLE);
    EXPECT_STREQ(items[5].text, "Close") << "Shutdown's text";
}

TEST_F(RendDWindow, TheTaskBarIconFollowsStatusAndLoad)
{
    struct {
        NqINT status, load;
        // The third row keeps load 3 but sets status 0, which shows that status outranks load. The
        // last row repeats the first to show that the icon also comes back from off-line.
        int icon;
    } cases[] = {{1, 0, NqRENDDWI_ON}, {1, 3, NqRENDDWI_RUN}, {0, 3, NqRENDDWI_OFF}, {1, 0, NqRENDDWI_ON}};
    for (const auto &c : cases) {
        NqSetAttrs(model, NqRENDDMODA_Status, nqw(c.status), NqRENDDMODA_Load, nqw(c.load), NqTAG_END);
        settle();
        EXPECT_EQ(shown_icon(), icon(c.icon)) << c.status << "/" << c.load;
        EXPECT_EQ(gadget_int(NqRENDDWG_STATUS, NqGCBA_Checked), c.status);
        EXPECT_EQ(ghosted(9), c.status != 0);
        EXPECT_EQ(ghosted(11), c.status == 0);
    }
    EXPECT_EQ(NqStandInCommRequests(NqRENDDREQ_SETLOAD), 0) << "no daemon to push to";
}

TEST_F(RendDWindow, TheWindowStartsStopsAndShutsDownItsDaemon)
{
    NqOBJ *status = gadget(NqRENDDWG_STATUS);
    NqHostGadChooseInt(status, 1);
    // Read before settle(): the gadget changes the model at once, while the window's own icon and
    // menu are checked only after the idle queue has run.
    EXPECT_EQ(get(NqRENDDMODA_Status), 1);
    settle();
    EXPECT_EQ(shown_icon(), icon(NqRENDDWI_ON));
    EXPECT_TRUE(ghosted(9));

    // On-line, every twentieth tick reads the load.
    NqStandInCommReset();
    // 40 ticks at one poll in twenty make 2 requests.
    ticks(window, 40);
    EXPECT_EQ(NqStandInCommRequests(NqRENDDREQ_GETLOAD), 2);

    NqHostGadChooseInt(status, 0);
    EXPECT_EQ(get(NqRENDDMODA_Status), 0);
    settle();
    NqStandInCommReset();
    // On-line, 60 ticks would have made 3 requests.
    ticks(window, 60);
    EXPECT_EQ(NqStandInCommRequests(NqRENDDREQ_GETLOAD), 0) << "off-line, the timer never polls";

    // Closing keeps the geometry for the next window and shuts the service down when idle.
    NqSetAttrs(window, NqWGA_Left, nqw(11), NqWGA_Top, nqw(22), NqWGA_Width, nqw(333), NqWGA_Height, nqw(244),
               NqTAG_END);
    // Set to 1 here so that the 0 expected below can only come from handling the close.
    app->stay = 1;
    NqSendMsgA3(window, NqWM_CLOSEWINDOW, NULL, NULL, NULL);
    EXPECT_EQ(NqStandInCommRequests(NqRENDDREQ_QUIT), 0) << "queued, not run in the event";
    settle();
    EXPECT_EQ(NqStandInCommRequests(NqRENDDREQ_QUIT), 1);
    EXPECT_EQ(app->stay, 0);
    NqINT left = 0, top = 0, width = 0, height = 0;
    NqGetClassAttrs(NqCLID_RENDDWIN, NqRENDDWINCA_Left, &left, NqRENDDWINCA_Top, &top, NqRENDDWINCA_Width, &width,
                    NqRENDDWINCA_Height, &height, NqTAG_END);
    EXPECT_EQ(left, 11);
    EXPECT_EQ(top, 22);
    EXPECT_EQ(width, 333);
    EXPECT_EQ(height, 244);
}

TEST_F(RendDWindow, EveryServerGadgetEventReachesTheModel)
{
    NqOBJ *servers = gadget(NqRENDDWG_SERVERS);
    // The event's argument is a server name for these events and a number for those in the table
    // below, hence the casts.
    NqHostRServerGadgetEvent(servers, NqRSGE_ADD, (void *)"render-b");
    NqHostRServerGadgetEvent(servers, NqRSGE_ADD, (void *)"render-c");
    NqHostRServerGadgetEvent(servers, NqRSGE_DISABLE, (void *)"render-b");
    NqLIST *list = nullptr;
    NqGetAttrs(model, NqRENDDMODA_RenderServers, &list, NqTAG_END);
    ASSERT_NE(list, nullptr);
    // Guards the reads below, which treat list->head as a server object. render-b was added first
    // and is expected at the head.
    ASSERT_NE(list->head->next, nullptr);
    NqINT disabled = 0;
    NqGetAttrs((NqOBJ *)list->head, NqRSA_Disabled, &disabled, NqTAG_END);
    EXPECT_EQ(disabled, 1);
    NqHostRServerGadgetEvent(servers, NqRSGE_ENABLE, (void *)"render-b");
    NqGetAttrs((NqOBJ *)list->head, NqRSA_Disabled, &disabled, NqTAG_END);
    EXPECT_EQ(disabled, 0);
    NqHostRServerGadgetEvent(servers, NqRSGE_REMOVE, (void *)"render-b");
    char *name = nullptr;
    // The head is fetched from the list again after the removal, since render-b's object may be
    // gone. render-c has moved up to first place.
    NqGetAttrs((NqOBJ *)list->head, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "render-c");
    settle();
    NqLIST *shown = nullptr;
    NqGetAttrs(servers, NqRSGA_Servers, &shown, NqTAG_END);
    EXPECT_EQ(shown, list) << "the gadget shows the model's list";

    struct {
        NqINT event, value, tag;
    } cases[] = {{NqRSGE_AUTODETECT, 1, NqRENDDMODA_AutoDetectServers},
                 {NqRSGE_MEMORY, 700, NqRENDDMODA_TotalMemory},
                 {NqRSGE_BOXX, 6, NqRENDDMODA_BoxCountX},
                 {NqRSGE_BOXY, 7, NqRENDDMODA_BoxCountY},
                 {NqRSGE_AUTOBOX, 1, NqRENDDMODA_AutoBox},
                 {NqRSGE_AUTOTHREAD, 1, NqRENDDMODA_AutoThread},
                 {NqRSGE_CONCURRENCY, 3, NqRENDDMODA_Threads}};
    for (const auto &c : cases) {
        NqHostRServerGadgetEvent(servers, c.event, nqw(c.value));
        EXPECT_EQ(get(c.tag), c.value) << c.event;
    }
    settle();
    // The way back: each event wrote to the model, and the refresh then carried the values to the
    // gadget. The 7 also survives the AUTOBOX event that came after it.
    EXPECT_EQ(gadget_int(NqRENDDWG_SERVERS, NqRSGA_Memory), 700);
    EXPECT_EQ(gadget_int(NqRENDDWG_SERVERS, NqRSGA_BoxCountY), 7);

    NqHostRServerGadgetEvent(servers, NqRSGE_SELECT, nqw(0));
    EXPECT_EQ(last_log().find("Unknown event"), std::string::npos) << "a selection changes nothing";
    for (NqINT event : {NqRSGE_MEMORYCHECK, NqRSGE_DISTRIBUTE, NqRSGE_DOUBLECLICK, 2790099}) {
        NqHostRServerGadgetEvent(servers, event, nqw(1));
        // A result of 0 from rfind at position 0 means the text starts with this prefix. The
        // comparison stops at the colon, so the source line that follows may change freely.
        EXPECT_EQ(last_log().rfind("Unknown event\n(Code:nqrenddw:", 0), 0u) << event << ": " << last_log();
    }
}

TEST_F(RendDWindow, APressOrAFocusLossInAFieldWritesNothing)
{
    // Starting values that differ from what is typed later, such as 5 against 9, so that a write
    // cannot go unnoticed. The flush brings the gadgets into line before they are pressed.
    NqSetAttrs(model, NqRENDDMODA_Port, nqw(0), NqRENDDMODA_Host, "before", NqRENDDMODA_ProxyCleanup, nqw(5),
               NqTAG_END);
    settle();
    struct {
        int field;
        NqINT tag;
        const char *typed;
    } fields[] = {{NqRENDDWG_PORT, NqRENDDMODA_Port, "4242"},
                  {NqRENDDWG_PROXYCLEANUP, NqRENDDMODA_ProxyCleanup, "9"},
                  {NqRENDDWG_HOST, NqRENDDMODA_Host, "render.example"},
                  {NqRENDDWG_PATHS, NqRENDDMODA_Paths, "/textures;/more"}};
    for (const auto &f : fields) {
        NqOBJ *g = gadget(f.field);
        // A watcher would see any write: the model's values stay what they were.
        const bool text = f.tag == NqRENDDMODA_Host || f.tag == NqRENDDMODA_Paths;
        char *before_s = nullptr;
        NqINT before_i = 0;
        if (text)
            NqGetAttrs(model, f.tag, &before_s, NqTAG_END);
        else
            before_i = get(f.tag);
        // Copied, so the comparison does not rely on the old pointer still holding the old text. A
        // null string counts as empty.
        const std::string before = before_s ? before_s : "";
        NqHostGadPress(g);
        NqHostGadLeave(g);
        if (text) {
            char *now = nullptr;
            NqGetAttrs(model, f.tag, &now, NqTAG_END);
            EXPECT_EQ(std::string(now ? now : ""), before) << f.typed;
        } else {
            EXPECT_EQ(get(f.tag), before_i) << f.typed;
        }
        ASSERT_TRUE(NqHostGadType(g, f.typed)) << f.typed;
        // Releasing the field after typing is what commits the text. The model is read straight
        // afterwards, with no settle().
        NqHostGadRelease(g);
        if (text) {
            char *now = nullptr;
            NqGetAttrs(model, f.tag, &now, NqTAG_END);
            EXPECT_STREQ(now, f.typed);
        } else {
            EXPECT_EQ(get(f.tag), atoi(f.typed));
        }
    }
    // The gadget says enabled and the model says disabled, so the value is inverted on the way: 0
    // in the gadget becomes 1 in the model.
    NqHostGadChooseInt(gadget(NqRENDDWG_PROXY), 0);
    EXPECT_EQ(get(NqRENDDMODA_ProxyDisabled), 1);
    NqHostGadChooseInt(gadget(NqRENDDWG_DEBUG), 1);
    EXPECT_EQ(get(NqRENDDMODA_Debug), 1);
    NqHostGadDragInt(gadget(NqRENDDWG_CLIENTS), 6);
    EXPECT_EQ(get(NqRENDDMODA_Clients), 6);
}

TEST_F(RendDWindow, ClearingTheStatisticsIsOneLoadRequest)
{
    // The daemon has to be started first. In the status and load test, where none is started,
    // setting the load sends no SETLOAD at all.
    ASSERT_NE(NqSendMsgA(window, NqRENDDWINM_START, NULL), nullptr);
    NqSetAttrs(model, NqRENDDMODA_RenderReqs, nqw(3), NqRENDDMODA_IdleSecs, nqw(50), NqTAG_END);
    settle();
    EXPECT_EQ(gadget_int(NqRENDDWG_RENDERREQS, NqSGA_Level), 3);
    EXPECT_EQ(gadget_int(NqRENDDWG_RENDERREQS, NqSGA_Total), 3);
    // Forgets the requests made by starting and by setting the counters, so the 1 below belongs to
    // the click alone, although it clears more than one counter.
    NqStandInCommReset();
    NqHostClickGadget(gadget(NqRENDDWG_CLEAR), 0);
    EXPECT_EQ(NqStandInCommRequests(NqRENDDREQ_SETLOAD), 1);
    EXPECT_EQ(get(NqRENDDMODA_RenderReqs), 0);
    EXPECT_EQ(get(NqRENDDMODA_IdleSecs), 0);
    settle();
    EXPECT_EQ(gadget_int(NqRENDDWG_IDLESECS, NqSGA_Level), 0);
}

TEST_F(RendDWindow, F1OverThePortFieldAsksTheHelpForTheWindowsTopic)
{
    NqHostSetObjectUnderMouse(gadget(NqRENDDWG_PORT));
    NqWINDOWEVENT ev = {};
    ev.type = NqWM_RAWKEY;
    ev.object = window;
    // 19 is the key code the window answers with help; 20, sent further down, must leave the topic
    // count at 1.
    ev.u.key.code = 19;
    NqSendMsgA3(window, NqWM_RAWKEY, NULL, NULL, &ev);
    NqOBJ *help = object(NqRENDDWINA_Help);
    ASSERT_NE(help, nullptr);
    NqINT count = 0;
    const char *topic = nullptr;
    NqGetAttrs(help, NqHELPA_TopicCount, &count, NqHELPA_Topic, &topic, NqTAG_END);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(topic, "rendw");
    ev.u.key.code = 20;
    NqSendMsgA3(window, NqWM_RAWKEY, NULL, NULL, &ev);
    NqGetAttrs(help, NqHELPA_TopicCount, &count, NqTAG_END);
    EXPECT_EQ(count, 1) << "another key asks nothing";
}

TEST_F(RendDWindow, TheMenusShowTheAboutBoxAndTheManual)
{
    // The method returns the about box it opened, which lets the test check that it is the same
    // object the host saw last.
    NqOBJ *about = (NqOBJ *)NqSendMsgA(window, NqRENDDWINM_ABOUT, NULL);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(NqHostLastAbout(), about);
    const char *picture = nullptr;
    NqINT realized = 0;
    NqGetAttrs(about, NqREQUESTA_FileName, &picture, NqABOUTA_RealizeCount, &realized, NqTAG_END);
    EXPECT_STREQ(picture, "icons/rendd.bmp");
    EXPECT_EQ(realized, 1);
    NqOBJ *help = object(NqRENDDWINA_Help);
    NqSendMsgA(window, NqRENDDWINM_MANUAL, NULL);
    NqINT count = 0;
    const char *topic = nullptr, *root = nullptr;
    NqGetAttrs(help, NqHELPA_TopicCount, &count, NqHELPA_Topic, &topic, NqHELPA_Root, &root, NqTAG_END);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(topic, "");
    EXPECT_STREQ(root, "reference/rendw");
}

TEST_F(RendDWindow, TheTaskBarIconTogglesTheWindowAndTheTabsSelectPages)
{
    // Makes the starting state certain, so the first click hides the window and the second shows
    // it.
    NqSetAttrs(window, NqWGA_Visible, nqw(1), NqTAG_END);
    taskbar(NqWM_LMBUP);
    NqINT visible = -1;
    NqGetAttrs(window, NqWGA_Visible, &visible, NqTAG_END);
    EXPECT_EQ(visible, 0);
    EXPECT_FALSE(ghosted(35)) << "Open, while hidden";
    taskbar(NqWM_LMBUP);
    NqGetAttrs(window, NqWGA_Visible, &visible, NqTAG_END);
    EXPECT_EQ(visible, 1);
    EXPECT_TRUE(ghosted(35));
    NqINT activations = 0;
    NqGetAttrs(window, NqWA_Activations, &activations, NqTAG_END);
    // Only the click that showed the window activated it; neither setting it visible directly nor
    // hiding it adds to the count.
    EXPECT_EQ(activations, 1);
    taskbar(NqWM_LMBDOWN); // ignored
    NqSendMsgA(window, NqRENDDWINM_HIDE, NULL);
    NqGetAttrs(window, NqWGA_Visible, &visible, NqTAG_END);
    EXPECT_EQ(visible, 0);

    // Tabs count from 0, so this is the third page.
    NqHostClickGadget(gadget(NqRENDDWG_TABBED), 2);
    NqINT active = -1;
    NqGetAttrs(gadget(NqRENDDWG_TABBED), NqTABA_Active, &active, NqTAG_END);
    EXPECT_EQ(active, 2);
}

TEST_F(RendDWindow, ErrorsGoToTheLogCutToFitAndTheHandlerGoesWithTheWindow)
{
    const std::string long_text(2000, 'x');
    // Records the position that the next Nq_Error reports, so it is called again before each
    // error.
    NqErrPos((char *)"distr/somewhere.cpp", 42);
    Nq_Error("%s", long_text.c_str());
    const std::string logged = last_log();
    // One byte of the buffer is kept for the terminating zero. The 2000 characters use up the
    // rest, which leaves no room for the code position normally added.
    EXPECT_EQ(logged.size(), (size_t)NqRENDDW_TEXTSIZE - 1);
    EXPECT_EQ(logged.find_first_not_of('x'), std::string::npos) << "the text fills what there is";

    NqErrPos((char *)"distr/somewhere.cpp", 42);
    Nq_Error("short");
    // The position is shortened to the bare file name: distr/somewhere.cpp at 42 becomes
    // somewhere:42.
    EXPECT_EQ(last_log(), "short\n(Code:somewhere:42)");
    // This hook takes the file and line as arguments, so no NqErrPos call comes before it.
    app->nqinfo((char *)"distr/other.cpp", 7, (char *)"a note", nullptr);
    EXPECT_EQ(last_log(), "a note\n(Code:other:7)");

    NqObjectDelete(window);
    // Keeps TearDown from deleting the window a second time.
    window = nullptr;
    clearErrors();
    NqErrPos(__FILE__, __LINE__);
    Nq_Error("after the window");
    EXPECT_TRUE(reported("after the window")) << "the application's own handler is back";
    // Deleting the window must also clear the application's pointer to its log, which would
    // otherwise dangle.
    EXPECT_EQ(app->info, nullptr);
}

TEST_F(RendDWindow, AnotherModelIsShownAtOnce)
{
    // Status 1 with load 2 shows the running icon, so the change to the second model, which is
    // off-line, is visible.
    NqSetAttrs(model, NqRENDDMODA_Status, nqw(1), NqRENDDMODA_Load, nqw(2), NqRENDDMODA_Paths, "/old", NqTAG_END);
    settle();
    EXPECT_EQ(shown_icon(), icon(NqRENDDWI_RUN));
    NqOBJ *other =
        (NqOBJ *)NqObjectCreate(NqCLID_RENDDMODEL, NqRENDDMODA_Port, nqw(0), NqRENDDMODA_Paths, "/new", NqTAG_END);
    ASSERT_NE(other, nullptr);
    // There is no settle() before the checks that follow: attaching a model refreshes the window
    // within this call, not through the idle queue.
    NqSetAttrs(window, NqWGA_Model, other, NqTAG_END);
    EXPECT_EQ(object(NqWGA_Model), other);
    EXPECT_EQ(shown_icon(), icon(NqRENDDWI_OFF));
    char *paths = nullptr;
    NqGetAttrs(gadget(NqRENDDWG_PATHS), NqGSA_String, &paths, NqTAG_END);
    EXPECT_STREQ(paths, "/new");
    // The old model's changes no longer reach the window.
    NqSetAttrs(model, NqRENDDMODA_Paths, "/older", NqTAG_END);
    // Gives a change from the old model every chance to arrive before the field is checked.
    settle();
    NqGetAttrs(gadget(NqRENDDWG_PATHS), NqGSA_String, &paths, NqTAG_END);
    EXPECT_STREQ(paths, "/new");
    // The window gets its first model back before the other is deleted, so it never refers to a
    // deleted model.
    NqSetAttrs(window, NqWGA_Model, model, NqTAG_END);
    NqObjectDelete(other);
}

TEST_F(RendDWindow, AModelDeletedFirstLeavesTheWindowWithout)
{
    // The host program keeps its window: the model's dependency was not the only hold on it.
    NqSendMsgA(window, NqRM_REF, NULL);
    NqObjectDelete(model);
    model = nullptr;
    EXPECT_EQ(object(NqWGA_Model), nullptr);
    // START returns null without a model, where the statistics test gets a non-null result from
    // it.
    EXPECT_EQ(NqSendMsgA(window, NqRENDDWINM_START, NULL), nullptr);
    // 25 ticks go past the twentieth, where an on-line window would poll its model. This call and
    // the update below check no value; they pass by returning.
    ticks(window, 25);
    NqSendMsgA3(window, NqRM_UPDATE, NULL, NULL, NULL);
}

} // namespace
