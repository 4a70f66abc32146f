// The host's headless window library: windows, buttons, splitters, menus, fonts, frames, texts.
#include <string.h>

#include "support/widget_fixture.h"
#include "nqwin/nqfont.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqrecdc.h"
#include "nqwin/nqsplitter.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwinstandin.h"

using namespace wtest;

namespace {

// Each test gets a window and a probe object that records the methods it is sent. Gadgets are
// mapped to the probe, then clicked or dragged, and the test reads back what arrived; menus send
// their items' methods to the same probe. The record grows through a test, so one that checks a
// second round has to clear it first.
class NqWin : public WidgetTest {
  protected:
    NqOBJ *win = nullptr, *receiver = nullptr;

    void SetUp() override
    {
        WidgetTest::SetUp();
        win = window();
        receiver = probe();
    }
    void TearDown() override
    {
        // The window goes before the receiver, so whatever its gadgets are mapped to is still
        // there while the window is taken down.
        NqObjectDelete(win);
        NqObjectDelete(receiver);
        WidgetTest::TearDown();
    }

    void map_to_receiver(NqOBJ *w)
    {
        // From here on a change in w is sent to the receiver as PROBE_M1. A test that leaves this
        // out sees an empty list from reports().
        NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, receiver, NqWGA_MapToMethod, W(PROBE_M1), NqTAG_END);
    }

    // The codes and values the receiver was sent.
    std::vector<std::pair<int, int>> reports() const
    {
        std::vector<std::pair<int, int>> out;
        // The first word of a call is the code of what changed, the third its new value; the order
        // is that of arrival.
        for (const Call &c : calls_of(PROBE_M1)) out.push_back({I(c.p1), I(c.p3)});
        return out;
    }
};

// Expected lists are written in an extra pair of parentheses, as the commas within the braces
// would otherwise split the arguments of the test macro.
typedef std::vector<std::pair<int, int>> Reports;

} // namespace

TEST_F(NqWin, PushButtonClickReportsOneGadgetUp)
{
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, win, NqGA_Text, "OK", NqTAG_END);
    map_to_receiver(b);
    NqHostClickGadget(b, 0);
    EXPECT_EQ(reports(), (Reports{{NqOGM_GADGETUP, 0}}));

    // Without this the GADGETUP of the first click would still stand at the head of the list.
    calls().clear();
    NqSetAttrs(b, NqGA_ReportGadgetDown, W(1), NqTAG_END);
    NqHostClickGadget(b, 0);
    EXPECT_EQ(reports(), (Reports{{NqOGM_GADGETDOWN, 0}, {NqOGM_GADGETUP, 0}}));
    // Two letters wide, with the padding counted on both sides.
    EXPECT_EQ(geti(b, NqWGA_MinWidth), 2 * NqFONT_CHARWIDTH + 2 * NqBUTTON_PADX);
    EXPECT_EQ(geti(b, NqWGA_MinHeight), NqFONT_LINEHEIGHT + 2 * NqBUTTON_PADY);
}

TEST_F(NqWin, ToggleButtonFlipsOnClicksOnly)
{
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, win, NqGA_Text, "On", NqGA_Toggle, W(1), NqTAG_END);
    map_to_receiver(b);
    NqSetAttrs(b, NqGA_Selected, W(1), NqTAG_END); // programmatic: not reported
    EXPECT_TRUE(reports().empty());
    NqHostClickGadget(b, 0);
    NqHostClickGadget(b, 0);
    // The button was set to 1 before, so the first click reports 0 and the second 1.
    EXPECT_EQ(reports(), (Reports{{NqOGM_GADGETUP, 0}, {NqOGM_GADGETUP, 1}}));
    NqSetAttrs(b, NqGA_PreventToggle, W(1), NqTAG_END);
    // With toggling prevented the click leaves the state at 1, where the second click put it.
    NqHostClickGadget(b, 0);
    EXPECT_EQ(geti(b, NqGA_Selected), 1);
}

TEST_F(NqWin, SplitterDragIsReportedButAProgrammaticDeltaIsNot)
{
    NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_SPLITTER, NqWGA_Width, W(6), NqWGA_Height, W(100), NqTAG_END);
    map_to_receiver(s);
    // This start value of 3 shows below that a drag adds to the delta and does not begin again
    // from zero.
    NqSetAttrs(s, NqSPLTA_Delta, W(3), NqTAG_END);
    EXPECT_TRUE(reports().empty());
    NqWINDOWEVENT ev = {};
    ev.u.mouse.xy.x = 10;
    // The press fixes the point that the drag is measured from, x = 10.
    NqSendMsgA3(s, NqWM_LMBDOWN, NULL, NULL, &ev);
    ev.u.mouse.xy.x = 15;
    NqSendMsgA3(s, NqWM_MOUSEMOVE, NULL, NULL, &ev);
    ev.u.mouse.xy.y = 40; // across the splitter's movement: nothing
    NqSendMsgA3(s, NqWM_MOUSEMOVE, NULL, NULL, &ev);
    NqSendMsgA3(s, NqWM_LMBUP, NULL, NULL, &ev);
    ev.u.mouse.xy.x = 30;
    NqSendMsgA3(s, NqWM_MOUSEMOVE, NULL, NULL, &ev); // released: nothing
    // The move from 10 to 15 adds 5 to the 3 set before. The report carries the whole delta, 8,
    // not the step, and there is just one: neither the move in y nor the one after the release
    // adds another.
    EXPECT_EQ(reports(), (Reports{{NqSPLTA_Delta, 8}}));
    EXPECT_EQ(geti(s, NqSPLTA_Delta), 8);
    NqObjectDelete(s);
}

TEST_F(NqWin, MenuPickSendsTheItemsMethodToItsWindow)
{
    // The array is made on the heap so that it can be freed while the menu lives. The parentheses
    // zero it, so fields not set below, such as flags and most ids, start at 0.
    NqNewMenu *desc = new NqNewMenu[4]();
    desc[0].type = NqNM_ITEM;
    desc[0].text = (char *)"First";
    desc[0].mth = PROBE_M2;
    desc[0].msg = W(10);
    desc[1].type = NqNM_ITEM;
    desc[1].text = NqNM_BAR;
    desc[2].type = NqNM_ITEM;
    desc[2].text = (char *)"Third";
    desc[2].mth = PROBE_M2;
    desc[2].msg = W(30);
    desc[2].id = 7;
    desc[3].type = NqNM_END;
    NqOBJ *menu = (NqOBJ *)NqObjectCreate(NqCLID_MENU, NqMENUA_Window, receiver, NqMENUA_PopupMenu, W(1),
                                          NqMENUA_NewMenu, desc, NqTAG_END);
    delete[] desc; // the menu keeps its own copy
    ASSERT_NE(menu, nullptr);
    // The separator counts as an item, the end entry does not.
    EXPECT_EQ(geti(menu, NqMENUA_ItemCount), 3);
    // A pick goes by position, separator included, so 2 is "Third" and the receiver gets its
    // message, 30.
    NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, W(2));
    ASSERT_EQ(calls_of(PROBE_M2).size(), 1u);
    EXPECT_EQ(I(calls_of(PROBE_M2)[0].p3), 30);
    // Ghosting goes by id instead: 7 is the id given to "Third", which is then picked by its
    // position 2 and refused.
    NqSendMsgA3(menu, NqMENUM_GHOSTBYID, W(7), NULL, W(1));
    EXPECT_EQ(NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, W(2)), nullptr);
    // A position past the last item is refused as well.
    EXPECT_EQ(NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, W(9)), nullptr);
    const NqNewMenu *items = NULL;
    NqGetAttrs(menu, NqMENUA_Items, &items, NqTAG_END);
    EXPECT_STREQ(items[0].text, "First");
    // Still the one call from the first pick: the two refused picks sent nothing.
    EXPECT_EQ(calls_of(PROBE_M2).size(), 1u);
    NqObjectDelete(menu);
}

TEST_F(NqWin, WindowLaysOutItsManagerAndReportsNewSizes)
{
    // The window starts at 50 by 20, smaller than the 80 by 30 its content asks for, so that
    // laying out and fitting give different sizes.
    NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Left, W(100), NqWGA_Top, W(50), NqWGA_Width, W(50),
                                       NqWGA_Height, W(20), NqWA_Messages, W(NqWAMF_NEWSIZE), NqTAG_END);
    NqOBJ *pk = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqTAG_END);
    NqOBJ *a = widget(80, 30);
    insert(pk, a, NqPAPF_FILLX);
    NqSetAttrs(w, NqWA_Gmanager, pk, NqTAG_END);
    // Realizing gives the manager the size the window has; it does not make the window grow.
    NqSendMsgA(w, NqWGM_REALIZE, NULL);
    EXPECT_TRUE(rect(pk) == (Rect{0, 0, 50, 20}));
    // Fitting works the other way round: the window takes the size its content asks for, and the
    // content is laid out anew in it.
    NqSendMsgA(w, NqWGM_FIT, NULL);
    EXPECT_EQ(geti(w, NqWGA_Width), 80);
    EXPECT_EQ(geti(w, NqWGA_Height), 30);
    EXPECT_EQ(geti(w, NqWA_TotalWidth), 80);
    EXPECT_TRUE(rect(a) == (Rect{0, 0, 80, 30}));

    Nq2DPOINT p = {3, 4};
    NqSendMsgA(a, NqWGM_WINDOWTOSCREEN, &p); // the widget is not a child of the window: its own place only
    NqSendMsgA(w, NqWGM_WINDOWTOSCREEN, &p);
    // The widget lies at 0, 0 and adds nothing; the window adds its own place, 100 + 3 and 50 + 4.
    EXPECT_EQ(p.x, 103);
    EXPECT_EQ(p.y, 54);
    NqObjectDelete(w);
}

TEST_F(NqWin, DrawContextRecordsCallsWithCopies)
{
    NqOBJ *dc = NULL;
    NqGetAttrs(win, NqWA_DrawContext, &dc, NqTAG_END);
    ASSERT_NE(dc, nullptr);
    char text[] = "hello";
    NqWORD box[4] = {1, 2, 3, 4};
    Nq2DPOINT pts[2] = {{5, 6}, {7, 8}};
    NqSendMsgA3(dc, NqDCM_TEXT, W(10), W(20), text);
    NqSendMsgA3(dc, NqDCM_RECTFILL, NULL, NULL, box);
    NqSendMsgA3(dc, NqDCM_POLY, W(2), NULL, pts);
    // The caller's text and points are changed after recording, so the checks below pass only if
    // the recording holds copies.
    text[0] = 'j';
    pts[0].x = 0;
    ASSERT_EQ(NqRecDCCount(dc), 3);
    EXPECT_STREQ(NqRecDCCall(dc, 0)->text, "hello");
    EXPECT_EQ(NqRecDCCall(dc, 1)->rect[3], 4);
    EXPECT_EQ(NqRecDCCall(dc, 2)->points[0].x, 5);
    EXPECT_EQ(NqSendMsgA3(dc, NqDCM_SETCLIPRECTANGLE, NULL, NULL, NULL), W(1));
    // An index past the last call answers NULL, so a reader can tell the end from a call.
    EXPECT_EQ(NqRecDCCall(dc, 9), nullptr);
    // A cleared recording starts again: the calls recorded next carry nothing of the earlier ones
    // in their places.
    NqRecDCClear(dc);
    EXPECT_EQ(NqRecDCCount(dc), 0);
    EXPECT_EQ(NqRecDCCall(dc, 0), nullptr);
    // The line runs from the first argument to the third. pts[0].x was set to 0 above, so the
    // recorded x values are 7 and then 0.
    NqSendMsgA3(dc, NqDCM_LINE, &pts[1], NULL, &pts[0]);
    NqSendMsgA3(dc, NqDCM_TEXT, W(1), W(2), NULL);
    NqSendMsgA3(dc, NqDCM_POLY, W(0), NULL, pts);
    ASSERT_EQ(NqRecDCCount(dc), 3);
    ASSERT_EQ(NqRecDCCall(dc, 0)->count, 2);
    EXPECT_EQ(NqRecDCCall(dc, 0)->points[0].x, 7);
    EXPECT_EQ(NqRecDCCall(dc, 0)->points[1].x, 0);
    EXPECT_EQ(NqRecDCCall(dc, 0)->text, nullptr);
    EXPECT_EQ(NqRecDCCall(dc, 1)->text, nullptr);
    // Place 1 held a rectangle ending in 4 before the clearing; a text recorded there must not
    // show it.
    EXPECT_EQ(NqRecDCCall(dc, 1)->rect[3], 0);
    EXPECT_EQ(NqRecDCCall(dc, 2)->count, 0);
    // Place 2 held two points before. A polygon of no points has a NULL list, so its count has to
    // be looked at first.
    EXPECT_EQ(NqRecDCCall(dc, 2)->points, nullptr);
}

TEST_F(NqWin, FontsFramesAndTextsMeasureTheirContent)
{
    NqOBJ *font = NULL;
    NqGetAttrs(win, NqWGA_Font, &font, NqTAG_END);
    ASSERT_EQ(font, NqDefaultFont());
    // The string is three bytes but two characters, as the last two bytes are one letter in UTF-8.
    // Widths go by characters.
    EXPECT_EQ(I(NqSendMsgA3(font, NqFONTM_TEXTWIDTH, NULL, NULL, (void *)"a\xc3\xa9")), 2 * NqFONT_CHARWIDTH);

    NqOBJ *plain = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, win, NqTAG_END);
    NqOBJ *titled = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, win, NqGA_Text, "Axes", NqTAG_END);
    EXPECT_EQ(geti(plain, NqWGA_FrameWidthTop), NqFRAME_BORDER);
    // A title makes only the top edge as high as a line of text; the left edge keeps the plain
    // border.
    EXPECT_EQ(geti(titled, NqWGA_FrameWidthTop), NqFONT_LINEHEIGHT);
    EXPECT_EQ(geti(titled, NqWGA_FrameWidthLeft), NqFRAME_BORDER);
    EXPECT_EQ(geti(titled, NqWGA_MinWidth), 4 * NqFONT_CHARWIDTH + 2 * NqFRAME_TITLEMARGIN);

    NqOBJ *t = (NqOBJ *)NqObjectCreate(NqCLID_TEXT, NqWGA_Parent, win, NqGTA_Text, "abc", NqTAG_END);
    char *shown = NULL;
    NqGetAttrs(t, NqGTA_Text, &shown, NqTAG_END);
    EXPECT_STREQ(shown, "abc");
    EXPECT_EQ(geti(t, NqWGA_MinWidth), 3 * NqFONT_CHARWIDTH + 2 * NqTEXTGAD_PAD);

    // A label and a value are kept apart and shown side by side; a label alone is its value.
    NqOBJ *count = (NqOBJ *)NqObjectCreate(NqCLID_TEXT, NqWGA_Parent, win, NqGA_Text, "Count", NqTAG_END);
    NqGetAttrs(count, NqGTA_Text, &shown, NqTAG_END);
    EXPECT_STREQ(shown, "Count");
    NqSetAttrs(count, NqGTA_Text, "12", NqTAG_END);
    char *label = NULL;
    NqGetAttrs(count, NqGA_Text, &label, NqGTA_Text, &shown, NqTAG_END);
    EXPECT_STREQ(label, "Count");
    EXPECT_STREQ(shown, "12");
    // "Count" is 5 characters, "12" is 2, and the gap between them takes one more: 8.
    EXPECT_EQ(geti(count, NqWGA_MinWidth), 8 * NqFONT_CHARWIDTH + 2 * NqTEXTGAD_PAD);
}

namespace {

// What the hooks below saw: the object, the event and (gadgets) whether the mapping had run.
struct HookSeen {
    NqOBJ *obj = nullptr;
    std::vector<int> events;
    bool mapped_before = false;
};
// It is shared by both hooks, which are plain functions and cannot reach the fixture. It outlives
// a test, so it is reset before each use.
HookSeen hook_seen;

// Reads an attribute whose value is a whole pointer, such as a hook or its data, which an int
// could not hold.
void *word_of(NqOBJ *o, NqINT tag)
{
    void *v = nullptr;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

void *window_hook(NqOBJ *window, NqINT event)
{
    hook_seen.obj = window;
    hook_seen.events.push_back((int)event);
    return W(1);
}

// Gadgets call their hook with four arguments, windows with two, so the two functions cannot stand
// in for each other though both are stored as plain pointers.
void *gadget_hook(void *, NqOBJ *gadget, NqINT event, void *)
{
    hook_seen.obj = gadget;
    hook_seen.events.push_back((int)event);
    // The receiver's record is empty until the mapping has run, so looking at it from within the
    // hook tells which came first.
    hook_seen.mapped_before = !calls_of(PROBE_M1).empty();
    return W(1);
}

} // namespace

TEST_F(NqWin, WindowsAndGadgetsCallTheirHooksWithTheirEvents)
{
    hook_seen = HookSeen{};
    NqSetAttrs(win, NqRA_Hook, (void *)window_hook, NqRA_HookData, (void *)&hook_seen, NqTAG_END);
    EXPECT_EQ(word_of(win, NqRA_Hook), (void *)window_hook);
    EXPECT_EQ(word_of(win, NqRA_HookData), (void *)&hook_seen);
    NqSendMsgA3(win, NqWM_REFRESHWINDOW, NULL, NULL, NULL);
    NqSendMsgA3(win, NqWM_CLOSEWINDOW, NULL, NULL, NULL);
    EXPECT_EQ(hook_seen.obj, win);
    EXPECT_EQ(hook_seen.events, (std::vector<int>{NqWM_REFRESHWINDOW, NqWM_CLOSEWINDOW}));
    // Taking the hook off keeps the window's own events out of what the button's part records.
    NqSetAttrs(win, NqRA_Hook, NULL, NqTAG_END);

    hook_seen = HookSeen{};
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, win, NqGA_Text, "OK", NqRA_Hook,
                                       (void *)gadget_hook, NqTAG_END);
    map_to_receiver(b);
    NqHostClickGadget(b, 0);
    EXPECT_EQ(hook_seen.obj, b);
    EXPECT_EQ(hook_seen.events, (std::vector<int>{NqOGM_GADGETUP}));
    EXPECT_FALSE(hook_seen.mapped_before); // the hook hears the report before the mapping
    EXPECT_EQ(reports(), (Reports{{NqOGM_GADGETUP, 0}}));
}

// A copy of a button is a button of its own: its texts, its icon and its two pop-up menus stay
// with it after the original went, and each lets go of what it holds when it goes.
TEST_F(NqWin, ACopiedButtonKeepsItsTextsIconAndMenusAfterTheOriginalGoes)
{
    NqNewMenu desc[2] = {};
    desc[0].type = NqNM_ITEM;
    desc[0].text = (char *)"Item";
    desc[1].type = NqNM_END;
    NqOBJ *menu = (NqOBJ *)NqObjectCreate(NqCLID_MENU, NqMENUA_Window, receiver, NqMENUA_PopupMenu, W(1),
                                          NqMENUA_NewMenu, desc, NqTAG_END);
    NqOBJ *left = (NqOBJ *)NqObjectCreate(NqCLID_MENU, NqMENUA_Window, receiver, NqMENUA_PopupMenu, W(1),
                                          NqMENUA_NewMenu, desc, NqTAG_END);
    ASSERT_TRUE(menu && left);
    // The buttons hold the only references to the menus.
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, win, NqGA_Text, "Copy me", NqGA_ToolTip, "A tip",
                                       NqGA_PopupMenu, menu, NqOGA_LeftPopupMenu, left, NqTAG_END);
    ASSERT_NE(b, nullptr);
    // The copy is made while the original is whole; the original then goes before anything is read
    // from the copy, so a text or menu merely borrowed from it would show.
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(b, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    NqObjectDelete(b);
    const char *text = nullptr, *tip = nullptr;
    NqOBJ *copied_menu = nullptr, *copied_left = nullptr;
    NqGetAttrs(copy, NqGA_Text, &text, NqGA_ToolTip, &tip, NqGA_PopupMenu, &copied_menu, NqOGA_LeftPopupMenu,
               &copied_left, NqTAG_END);
    EXPECT_STREQ(text, "Copy me");
    EXPECT_STREQ(tip, "A tip");
    // The copy has the very same menu objects, not copies of them. Each button therefore needs a
    // hold of its own on them, or deleting the first would take the menus away from the second.
    ASSERT_EQ(copied_menu, menu);
    ASSERT_EQ(copied_left, left);
    EXPECT_EQ(geti(menu, NqMENUA_ItemCount), 1) << "the copy's menu is alive";
    EXPECT_EQ(geti(left, NqMENUA_ItemCount), 1) << "the copy's left menu is alive";
    NqObjectDelete(copy);
}
