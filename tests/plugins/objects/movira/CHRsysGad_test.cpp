// The System page of the loaded plug-in in the host's properties window over two selected
// Systems: its choices and fields write both, its dependent fields grey out, its buttons run
// their command on each selected System, the tabs show one page, presses and refreshes write
// nothing, the ".chr" save writes both files or none, and the event monitor draws what the
// working system recorded into the recording draw context.
#include <math.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chrono/chobjects.h"
#include "page_fixture.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqtabbed.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqrecdc.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqdc.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRsysGad.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "support/read_3ds.h"

namespace {

// Drives a property page through simulated user input and then reads the attributes of the
// selected objects, so a check covers the way from gadget to model. A test makes and selects its
// Systems first, opens the page, and looks its gadgets up by label. Changes made straight on a
// System reach the gadgets through a refresh, which the tests ask for themselves. The monitor
// tests build on the same fixture: they clear a recording draw context, send the canvas a message
// and compare the recorded calls with pixel positions worked out from the window size.
class SysGad : public PageTest {
  protected:
    // Null until two() has run; the tests that select a single System of their own leave both
    // null.
    NqOBJ *a = nullptr, *b = nullptr;
    // Fills the members rather than returning the pair, because ASSERT_TRUE can stand only in a
    // function that returns void.
    void two()
    {
        a = selected(make(ChCLID_SYSTEM));
        b = selected(make(ChCLID_SYSTEM));
        ASSERT_TRUE(a && b);
    }
    NqOBJ *open() { return open_page(ChCLID_SYSGAD); }
};

TEST_F(SysGad, ChoicesWriteEverySelectedSystemAndTheSchemeShowsItsEntry)
{
    two();
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    NqOBJ *integration = widget("Integration", NqCLID_CYCLE);
    ASSERT_NE(integration, nullptr);
    // Taken after the Systems are made and the page is open, so the later comparison counts the
    // choice alone.
    const NqINT steps = undo_steps();
    // The gadget works with entry positions, not scheme numbers: entry 1 is written as scheme 6.
    ASSERT_TRUE(NqHostGadChooseInt(integration, 1));
    EXPECT_EQ(geti(a, ChSYSA_Integration), 6);
    EXPECT_EQ(geti(b, ChSYSA_Integration), 6);
    EXPECT_EQ(undo_steps(), steps + 1) << "one choice, one step";
    refresh(page);
    // The way back: after the refresh the 6 held by both Systems has to be turned into entry 1
    // again.
    EXPECT_EQ(geti(integration, NqMXGA_Active), 1);
    // A scheme neither 0 nor 6 shows the first entry.
    NqSetAttrs(a, ChSYSA_Integration, NqIntToWord(3), NqTAG_END);
    refresh(page);
    EXPECT_EQ(geti(integration, NqMXGA_Active), 0);
    // The cycle already shows entry 0 while a holds 3 and b holds 6, so choosing the entry on
    // display must still write 0 to both.
    ASSERT_TRUE(NqHostGadChooseInt(integration, 0));
    EXPECT_EQ(geti(a, ChSYSA_Integration), 0);
    EXPECT_EQ(geti(b, ChSYSA_Integration), 0);

    // A table field: the error norm cycle, the tolerance field and the Keep switch reach both.
    ASSERT_TRUE(NqHostGadChooseInt(widget("Error control", NqCLID_CYCLE), 1));
    NqOBJ *tolerance = widget("Tolerance", NqCLID_FLOATGADGET);
    // Typing is followed by leaving the field, and the Systems are looked at only after both, as a
    // user would finish an entry.
    ASSERT_TRUE(NqHostGadType(tolerance, "0.0005"));
    NqHostGadLeave(tolerance);
    for (NqOBJ *s : {a, b}) {
        EXPECT_EQ(geti(s, ChSYSA_ErrorNorm), 1);
        EXPECT_DOUBLE_EQ(getf(s, ChSYSA_Tolerance), 0.0005);
    }
}

// The two Systems start with different values, 30 and 50. The slider can show only one number, so
// an unwanted write of it to the selection would change at least one of them and be seen.
TEST_F(SysGad, PressesFocusLossAndRefreshesWriteNothingAndADragIsOneStep)
{
    two();
    NqSetAttrs(a, ChSYSA_LcpIterations, NqIntToWord(30), NqTAG_END);
    NqSetAttrs(b, ChSYSA_LcpIterations, NqIntToWord(50), NqTAG_END);
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    NqOBJ *iterations = widget("Iterations", NqCLID_SLIDER);
    NqOBJ *step = widget("Time step 'dt':", NqCLID_FLOATGADGET);
    ASSERT_TRUE(iterations && step);
    EXPECT_EQ(geti(iterations, NqGA_Conflict), 1) << "a mixed selection is marked";
    // Counted after the two settings above and after opening the page, so neither can hide or fake
    // a step.
    const NqINT steps = undo_steps();
    // A press and release without a drag, then a press and leave without typing: the gadgets are
    // touched but given no new value.
    NqHostGadPress(iterations);
    NqHostGadRelease(iterations);
    NqHostGadPress(step);
    NqHostGadLeave(step);
    // A refresh sets the gadgets from the model; this must not come back as a write to the
    // Systems.
    refresh(page);
    EXPECT_EQ(undo_steps(), steps);
    EXPECT_EQ(geti(a, ChSYSA_LcpIterations), 30);
    EXPECT_EQ(geti(b, ChSYSA_LcpIterations), 50);
    NqHostGadPress(iterations);
    // Three values arrive within one press and release. Only the last, 80, has to remain, and the
    // undo count may grow by one, not by three.
    for (NqINT v : {60, 70, 80}) NqHostGadDragInt(iterations, v);
    NqHostGadRelease(iterations);
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_EQ(geti(a, ChSYSA_LcpIterations), 80);
    EXPECT_EQ(geti(b, ChSYSA_LcpIterations), 80);
}

// The switches are set before the page opens and no refresh is sent before the first checks, so
// these see the state the page gives its gadgets while opening. The second half changes the
// switches and needs a refresh before it looks.
TEST_F(SysGad, DependentFieldsGreyOutWithTheirSwitches)
{
    two();
    // Both Systems get the same values, so no dependent field has to decide between two different
    // switches.
    for (NqOBJ *s : {a, b})
        NqSetAttrs(s, ChSYSA_StepAdaption, NqIntToWord(0), ChSYSA_StiffPredictor, NqIntToWord(0), ChSYSA_NRClosure,
                   NqIntToWord(1), ChSYSA_Integration, NqIntToWord(0), NqTAG_END);
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(geti(widget("Step adaption", NqCLID_CYCLE), NqGA_Disabled), 1) << "disabled from creation on";
    EXPECT_EQ(geti(widget("Min dt step:"), NqGA_Disabled), 1);
    EXPECT_EQ(geti(widget("Max dt step:"), NqGA_Disabled), 1);
    EXPECT_EQ(geti(widget("predictor order"), NqGA_Disabled), 1);
    // The Newton-Raphson closing was switched on above, so its cycle field is the enabled
    // counterpart to the greyed fields before it.
    EXPECT_EQ(geti(widget("Pos.closure cycle"), NqGA_Disabled), 0);
    EXPECT_EQ(geti(widget("Iterations"), NqGA_Disabled), 0) << "scheme 0 uses the iterations";
    EXPECT_EQ(geti(widget("Stabilizing iters."), NqGA_Disabled), 1) << "... not the stabilizing ones";
    for (NqOBJ *s : {a, b}) NqSetAttrs(s, ChSYSA_StepAdaption, NqIntToWord(1), ChSYSA_Integration, 6, NqTAG_END);
    refresh(page);
    // Step adaption 1 frees the two step limits, and scheme 6 frees the stabilizing iterations
    // that scheme 0 had greyed out.
    EXPECT_EQ(geti(widget("Min dt step:"), NqGA_Disabled), 0);
    EXPECT_EQ(geti(widget("Max dt step:"), NqGA_Disabled), 0);
    EXPECT_EQ(geti(widget("Stabilizing iters."), NqGA_Disabled), 0);
}

TEST_F(SysGad, ButtonsRunTheirCommandOnEachSelectedSystem)
{
    two();
    // Every tag a System announces is collected in its own list, so a command that reached only
    // one of the two would be noticed.
    listen_to(a, &heard_a);
    listen_to(b, &heard_b);
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char *label;
        NqINT notice; // what each System tells of the command, 0: nothing
        bool stores;  // the click's value goes into 2003530 first
    } cases[] = {{"Assembly", ChSYSM_ASSEMBLEALL, false},
                 {" Statics ", ChSYSM_STATICS, false},
                 {"Reset timers", ChSYSM_RESETTIMERS, false},
                 {"Del.keys", 0, true},
                 {"Reset probes", 0, true}};
    // Raised before each click, so the five buttons send 11 to 15. Del.keys stores 14 and Reset
    // probes 15, hence the second check cannot pass on the value left by the first.
    NqINT value = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Drops what the previous button caused; without this an old notice could satisfy the
        // search below.
        heard_a.clear();
        heard_b.clear();
        NqOBJ *button = widget(c.label, NqCLID_BUTTON);
        ASSERT_NE(button, nullptr);
        NqHostClickGadget(button, ++value);
        for (auto *heard : {&heard_a, &heard_b}) {
            // The notice is searched for and not compared with the whole list, since a command may
            // announce more than one: statics also tells of the assembly.
            if (c.notice) {
                EXPECT_NE(std::find(heard->begin(), heard->end(), c.notice), heard->end());
            }
            if (c.stores) {
                // Has to stop the test here, because front() on an empty vector is undefined.
                ASSERT_FALSE(heard->empty());
                EXPECT_EQ(heard->front(), ChSYSA_Stored) << "the value is stored before the command runs";
            }
        }
        if (c.stores) {
            for (NqOBJ *s : {a, b}) EXPECT_EQ(geti(s, ChSYSA_Stored), value);
        }
    }
    // Without a model a command does nothing.
    heard_a.clear();
    // The page stays open and its button can still be clicked; it just has no model to send the
    // command to.
    NqSetAttrs(page, NqWGA_Model, NULL, NqTAG_END);
    NqHostClickGadget(widget("Assembly", NqCLID_BUTTON), 1);
    EXPECT_TRUE(heard_a.empty());
}

TEST_F(SysGad, ATabShowsItsPageAlone)
{
    two();
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    std::vector<NqOBJ *> tabs = of_class(NqCLID_TABBED);
    // Guards the tabs[0] accesses below and makes sure that there is no second tab group to
    // confuse with this one.
    ASSERT_EQ(tabs.size(), 1u);
    // widget() finds gadgets on hidden pages too, so both can be fetched before a tab is clicked.
    // Whether they show is asked separately with NqWGM_ISVISIBLE.
    NqOBJ *script = widget("When sim. starts:", NqCLID_BROWSEGADGET);
    NqOBJ *tolerance = widget("Tolerance", NqCLID_FLOATGADGET);
    ASSERT_TRUE(script && tolerance);
    // No tab has been clicked yet: the page holding the tolerance is the one shown on opening.
    EXPECT_TRUE(NqSendMsgA3(tolerance, NqWGM_ISVISIBLE, NULL, NULL, NULL));
    EXPECT_FALSE(NqSendMsgA3(script, NqWGM_ISVISIBLE, NULL, NULL, NULL));
    ASSERT_TRUE(NqHostClickGadget(tabs[0], 3));
    EXPECT_FALSE(NqSendMsgA3(tolerance, NqWGM_ISVISIBLE, NULL, NULL, NULL));
    EXPECT_TRUE(NqSendMsgA3(script, NqWGM_ISVISIBLE, NULL, NULL, NULL));
    // "Step control" and "Other options" are never shown.
    ASSERT_TRUE(NqHostClickGadget(tabs[0], 0));
    // Tab 0 is chosen at this point, so these gadgets stay hidden for a reason other than an
    // unselected tab.
    EXPECT_FALSE(NqSendMsgA3(widget("Use Baumgarte stabilizers"), NqWGM_ISVISIBLE, NULL, NULL, NULL));
    EXPECT_FALSE(NqSendMsgA3(widget("Integration tolerance factor"), NqWGM_ISVISIBLE, NULL, NULL, NULL));
    // A script chosen in a browse field reaches both Systems.
    ASSERT_TRUE(NqHostClickGadget(tabs[0], 3));
    // The browse field takes its text on release, where the number field in the first test is left
    // instead.
    ASSERT_TRUE(NqHostGadType(script, "start.js"));
    NqHostGadRelease(script);
    for (NqOBJ *s : {a, b}) {
        // Starts as null so that an attribute which is not answered fails the string comparison;
        // EXPECT_STREQ accepts a null pointer.
        char *name = nullptr;
        NqGetAttrs(s, ChSYSA_JsStart, &name, NqTAG_END);
        EXPECT_STREQ(name, "start.js");
    }
}

TEST_F(SysGad, ItRefreshesOnTheSystemsChangesAndNotWhileHidden)
{
    two();
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    // The tag of the change travels in the last message argument. Tag 0 counts as a change the
    // page must follow.
    for (NqINT tag : {0, (NqINT)ChSYSA_System, (NqINT)ChSYSM_ASSEMBLEALL, (NqINT)ChSYSA_Step, 2003539, 2003548,
                      (NqINT)NqPRIMM_TRANSFORM})
        EXPECT_TRUE(NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) << tag;
    // The counterpart: a tag outside the page's set is answered with no, so the yes answers above
    // are not given blindly.
    EXPECT_FALSE(NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(2003550)));
    NqOBJ *step = widget("Time step 'dt':", NqCLID_FLOATGADGET);
    const double shown = getf(step, NqFLGA_Float);
    // Hidden, a refresh changes nothing it shows.
    NqSetAttrs(page, NqWGA_Visible, NqIntToWord(0), NqTAG_END);
    // Doubling gives a value that differs from the shown one and that a System accepts, since a
    // step must be above 0.
    double dt = shown * 2;
    for (NqOBJ *s : {a, b}) NqSetAttrs(s, ChSYSA_Step, &dt, NqTAG_END);
    refresh(page);
    EXPECT_DOUBLE_EQ(getf(step, NqFLGA_Float), shown);
    NqSetAttrs(page, NqWGA_Visible, NqIntToWord(1), NqTAG_END);
    // Once visible again, a refresh catches up with the change missed while hidden; the Systems
    // are not set a second time.
    refresh(page);
    EXPECT_DOUBLE_EQ(getf(step, NqFLGA_Float), dt);
}

// ---- the ".chr" save ----

bool exists(const std::string &path)
{
    // stat() succeeds for folders as well as files, and it also fails when a parent folder is
    // missing, so false means that nothing can be reached under that path.
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST_F(SysGad, TheChrSaveWritesTheTextAndTheSceneBesideIt)
{
    NqOBJ *system = selected(make(ChCLID_SYSTEM));
    // Two bodies under the System give the counts in the text a known value.
    make(ChCLID_BODY, system);
    make(ChCLID_BODY, system);
    // Brings the two bodies into the working system, whose contents the save describes; it has to
    // come before the command.
    ASSERT_TRUE(NqSendClassMsgA3(ChCLID_SYSTEM, ChSYSCM_REBUILD, NULL, NULL, NULL));
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    const std::string chr = home.path() + "/mechanism.chr";
    // The save asks for its file name while it runs, so the answer must be laid ready before the
    // message is sent.
    NqHostAnswerRequester(chr.c_str());
    NqSendMsgA3(page, CHRSYSGADM_SAVEAS, NULL, NULL, NULL);
    // The report is printed only if there is one, because back() on an empty list is undefined.
    ASSERT_TRUE(exists(chr)) << (reports().empty() ? "" : reports().back().text);
    // The text read on its own: the system's line and its counts.
    std::ifstream in(chr);
    std::string first, line;
    std::getline(in, first);
    // rfind with position 0 can match only at the start of the string, which makes it a prefix
    // test without a search through the line.
    EXPECT_EQ(first.rfind("CHRONO SYSTEM", 0), 0u) << first;
    // The count starts at -1, so a missing "bodies" line is told apart from one that says 0.
    int bodies = -1, body_lines = 0;
    while (std::getline(in, line)) {
        // The two prefixes differ in case: "bodies " carries the total and "BODY " opens the entry
        // of one body. Comparing both with 2 checks the total against the entries.
        if (line.rfind("bodies ", 0) == 0) sscanf(line.c_str(), "bodies %d", &bodies);
        if (line.rfind("BODY ", 0) == 0) body_lines++;
    }
    EXPECT_EQ(bodies, 2);
    EXPECT_EQ(body_lines, 2);
    // The scene takes the base name of the text file with the extension changed. It is read back
    // to show that it is a well-formed file and not merely present.
    const read3ds::File scene = read3ds::read_file(home.path() + "/mechanism.3ds");
    EXPECT_TRUE(scene.ok) << scene.error;

    // A name of 250 characters is refused: neither file is written.
    const std::string long_name = home.path() + "/" + std::string(250, 'm') + ".chr";
    // Cleared so that the last report examined below belongs to this save.
    reports().clear();
    NqHostAnswerRequester(long_name.c_str());
    NqSendMsgA3(page, CHRSYSGADM_SAVEAS, NULL, NULL, NULL);
    EXPECT_FALSE(exists(long_name));
    // The scene is checked as well, since a refusal that came after one of the two files was
    // written would leave half a save.
    EXPECT_FALSE(exists(home.path() + "/" + std::string(250, 'm') + ".3ds"));
    ASSERT_FALSE(reports().empty());
    EXPECT_NE(reports().back().text.find("longer than"), std::string::npos) << reports().back().text;

    // A ".chr" that cannot be written is reported and no scene is exported.
    const std::string nowhere = home.path() + "/missing/folder.chr";
    reports().clear();
    NqHostAnswerRequester(nowhere.c_str());
    NqSendMsgA3(page, CHRSYSGADM_SAVEAS, NULL, NULL, NULL);
    EXPECT_FALSE(exists(home.path() + "/missing/folder.3ds"));
    // Only the presence of a report is required here; its wording is left open.
    EXPECT_FALSE(reports().empty());
}

// ---- the event monitor ----

class SysEvents : public SysGad {
  protected:
    // Set by open_monitor(); draw() and filled() need canvas and dc and must not be called before
    // it.
    NqOBJ *canvas = nullptr, *dc = nullptr, *page = nullptr;
    void open_monitor(int w, int h)
    {
        page = open();
        ASSERT_NE(page, nullptr);
        // Windows are told apart by their exact class and by a Messages value of 78; gadgets
        // derived from the window class are passed over.
        for (NqOBJ *o : of_class(NqCLID_WINDOW))
            if (NqCL_ID(o) == NqCLID_WINDOW && geti(o, NqWA_Messages) == 78) canvas = o;
        ASSERT_NE(canvas, nullptr);
        // The size is fixed because the expected positions follow from it: 160 by 120 ends at
        // column 159 and row 119.
        NqSetAttrs(canvas, NqWGA_Width, NqIntToWord(w), NqWGA_Height, NqIntToWord(h), NqTAG_END);
        NqGetAttrs(canvas, NqWA_DrawContext, &dc, NqTAG_END);
        ASSERT_NE(dc, nullptr);
    }
    // Both corners belong to the rectangle, so a fill from 156 to 159 is four columns wide.
    struct Rect {
        int l, t, r, b;
        double rgb[3];
    };
    // The rectangles filled, each with the colour set before it, and the texts written.
    std::vector<Rect> filled(std::vector<std::string> *texts = nullptr) const
    {
        std::vector<Rect> out;
        // No real colour has negative parts, so -1 marks a rectangle filled before a colour was
        // set.
        double rgb[3] = {-1, -1, -1};
        // The calls are walked in the order they were recorded, because a fill takes the colour
        // last set before it.
        for (int i = 0; i < NqRecDCCount(dc); i++) {
            const NqDRAWCALL *c = NqRecDCCall(dc, i);
            if (c->method == NqDCM_SETCOLORRGBA && c->p3)
                for (int k = 0; k < 3; k++) rgb[k] = ((const double *)c->p3)[k];
            if (c->method == NqDCM_RECTFILL)
                out.push_back({c->rect[0], c->rect[1], c->rect[2], c->rect[3], {rgb[0], rgb[1], rgb[2]}});
            // Texts are appended and the list is not emptied, so a caller passes a fresh one. A
            // null text is kept as an empty string and still counts.
            if (c->method == NqDCM_TEXT && texts) texts->push_back(c->text ? c->text : "");
        }
        return out;
    }
    // A negative column asks for a plain redraw; column 0 is a real mouse position and sends a
    // mouse move. No refresh follows the move, so the monitor has to redraw on the move itself.
    void draw(int mouse_x = -1)
    {
        // Without this the rectangles of an earlier draw would be counted again.
        NqRecDCClear(dc);
        if (mouse_x < 0) {
            NqSendMsgA3(canvas, NqWM_REFRESHWINDOW, NULL, NULL, NULL);
            return;
        }
        NqWINDOWEVENT ev = {};
        ev.type = NqWM_MOUSEMOVE;
        ev.object = canvas;
        ev.u.mouse.xy.x = (Nq1DPOINT)mouse_x;
        ev.u.mouse.xy.y = 50;
        NqSendMsgA3(canvas, NqWM_MOUSEMOVE, NULL, NULL, &ev);
    }
    chrono::ChEvents *events_of(NqOBJ *system)
    {
        // Stays null if the System does not answer the attribute, and the caller then gets null
        // instead of a recorder.
        chrono::ChSystem *s = nullptr;
        NqGetAttrs(system, ChSYSA_System, &s, NqTAG_END);
        return s ? s->GetEvents() : nullptr;
    }
};

TEST_F(SysEvents, WithoutASystemOnlyTheBackgroundIsFilled)
{
    // A refresh over a selection without objects leaves the monitor nothing to read.
    selected(make(ChCLID_SYSTEM));
    open_monitor(160, 120);
    // An empty selection list stands in for a selection without objects; the page was opened over
    // a real System, so this also checks that the old one is let go.
    NqOBJ *none = (NqOBJ *)NqObjectCreate(NqCLID_SELECTLIST, NqTAG_END);
    ASSERT_NE(none, nullptr);
    NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, none);
    // The list is deleted before the redraw, so the monitor cannot rely on it afterwards.
    NqObjectDelete(none);
    draw();
    const std::vector<Rect> r = filled();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].l, 0);
    EXPECT_EQ(r[0].t, 0);
    EXPECT_EQ(r[0].r, 159);
    EXPECT_EQ(r[0].b, 119);
    EXPECT_DOUBLE_EQ(r[0].rgb[0], 0.32);
}

TEST_F(SysEvents, BarsFillBandsNewestAtTheRightAsFarAsTheyFit)
{
    NqOBJ *s = selected(make(ChCLID_SYSTEM));
    open_monitor(160, 120);
    chrono::ChEvents *events = events_of(s);
    ASSERT_NE(events, nullptr);
    // Removes the events recorded while the System was set up, so that index 0 and the count are
    // known.
    events->Reset();
    for (int i = 0; i < 60; i++) events->Record(i % 2 ? 7 : 3); // index 0, the newest, is 7
    draw();
    const std::vector<Rect> r = filled();
    // The background and 39 bars (the last from column 4).
    ASSERT_EQ(r.size(), 1u + 39u);
    // The height is split into 12 bands, 10 rows each here. A band does not follow the event
    // number: event 7 lies in band 1 and event 3 in band 8.
    const int u = 120 / 12;
    // Bar i covers columns 159 - 4i - 3 to 159 - 4i: bar 0 is 156 to 159, bar 1 is 152 to 155.
    EXPECT_EQ(r[1].l, 156);
    EXPECT_EQ(r[1].r, 159) << "the last column, as the background's";
    EXPECT_EQ(r[1].t, u) << "event 7: rows u to 2u";
    EXPECT_EQ(r[1].b, 2 * u);
    EXPECT_EQ(r[2].l, 152);
    EXPECT_EQ(r[2].t, 8 * u) << "event 3: rows 8u to 9u";
    EXPECT_DOUBLE_EQ(r[2].rgb[0], 1);
    // Bar 38 starts at 159 - 152 - 3 = 4. The next would start at column 0 and is left out,
    // although 21 more events are waiting.
    EXPECT_EQ(r.back().l, 159 - 4 * 38 - 3);

    // A window 4 pixels wide has no room for bars.
    NqSetAttrs(canvas, NqWGA_Width, NqIntToWord(4), NqTAG_END);
    draw();
    // A single bar would again start at column 0, so only the background remains.
    EXPECT_EQ(filled().size(), 1u);
}

TEST_F(SysEvents, TheMouseOverTheThirdBarHighlightsAndNamesIt)
{
    NqOBJ *s = selected(make(ChCLID_SYSTEM));
    open_monitor(160, 120);
    chrono::ChEvents *events = events_of(s);
    ASSERT_NE(events, nullptr);
    events->Reset();
    // Bar 2 is the third from the right and shows event 0. It covers columns 148 to 151, which are
    // the two positions tried.
    for (int code : {9, 0, 5, 2}) events->Record(code); // newest first: 2, 5, 0, 9
    for (int x : {159 - 11, 159 - 8}) {                 // the two edge columns of bar 2
        SCOPED_TRACE(x);
        std::vector<std::string> texts;
        draw(x);
        const std::vector<Rect> r = filled(&texts);
        // background, bar 0, bar 1, the highlight of bar 2, bar 2, bar 3
        ASSERT_EQ(r.size(), 6u);
        // The highlight spans its bar's four columns and nearly the full height, rows 1 to 118 of
        // 0 to 119. It comes before its bar in the list, so the bar is painted over it.
        EXPECT_EQ(r[3].l, 159 - 11);
        EXPECT_EQ(r[3].r, 159 - 8);
        EXPECT_EQ(r[3].t, 1);
        EXPECT_EQ(r[3].b, 118);
        EXPECT_DOUBLE_EQ(r[3].rgb[0], 0.24);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], "[No event..]") << "event 0 is named too";
    }
    std::vector<std::string> texts;
    // Four bars reach from column 159 down to 144, so column 0 lies over none of them.
    draw(0);
    filled(&texts);
    EXPECT_TRUE(texts.empty());
}

TEST_F(SysEvents, EachMonitorKeepsItsOwnMousePosition)
{
    NqOBJ *s = selected(make(ChCLID_SYSTEM));
    open_monitor(160, 120);
    chrono::ChEvents *events = events_of(s);
    ASSERT_NE(events, nullptr);
    events->Reset();
    for (int code : {9, 0, 5, 2}) events->Record(code);
    // Leaves the mouse over bar 2 of the first monitor before the second one exists.
    draw(159 - 11);
    // A second page over the same selection, with a monitor of its own.
    NqOBJ *other = (NqOBJ *)NqObjectCreate(ChCLID_SYSGAD, NqWGA_Parent, window(), NqWGA_Model, prims, NqTAG_END);
    ASSERT_NE(other, nullptr);
    NqOBJ *list = nullptr;
    NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    // This page is created directly and not through open(), so the test has to hand it the
    // selection itself.
    NqSendMsgA3(other, NqPRPGADM_DOUPDATE, NULL, NULL, list);
    NqOBJ *second = nullptr;
    for (NqOBJ *o : all()) {
        NqOBJ *owner = nullptr;
        if (NqCL_ID(o) == NqCLID_WINDOW && geti(o, NqWA_Messages) == 78)
            NqGetAttrs(o, NqWGA_UserData, &owner, NqTAG_END);
        // Both pages have a window that passes the class and Messages test; the page stored in the
        // window's user data tells whose it is. For other objects owner stays null and cannot
        // match.
        if (owner == other) second = o;
    }
    ASSERT_NE(second, nullptr);
    NqOBJ *second_dc = nullptr;
    NqSetAttrs(second, NqWGA_Width, NqIntToWord(160), NqWGA_Height, NqIntToWord(120), NqTAG_END);
    NqGetAttrs(second, NqWA_DrawContext, &second_dc, NqTAG_END);
    ASSERT_NE(second_dc, nullptr);
    // The second monitor draws into a context of its own, so clearing and reading it leaves the
    // first one's calls alone.
    NqRecDCClear(second_dc);
    NqSendMsgA3(second, NqWM_REFRESHWINDOW, NULL, NULL, NULL);
    for (int i = 0; i < NqRecDCCount(second_dc); i++)
        EXPECT_NE(NqRecDCCall(second_dc, i)->method, NqDCM_TEXT) << "no mouse over the second monitor";
    // The first still highlights its bar on a redraw without a mouse event.
    std::vector<std::string> texts;
    // A refresh without a mouse position: the name can appear only if the first monitor remembered
    // the column from before.
    draw();
    filled(&texts);
    EXPECT_EQ(texts.size(), 1u);
    // Made by this test outside the fixture's open(), so it is deleted here.
    NqObjectDelete(other);
}

} // namespace
