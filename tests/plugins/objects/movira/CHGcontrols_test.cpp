// The script controls and their drop tools: identifiers and their script objects, what
// operating a control runs, its settings window, names that would steer a script, and the
// settings saved with a layout and loaded back.
#include <stdlib.h>
#include <string.h>

#include <functional>

#include <string>
#include <vector>

#include "chg_fixture.h"
#include "chrono/chglobals.h"
#include "chrono/chjs.h"
#include "nqwin/nqbutton.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "plugins/objects/movira/CHGcontrols.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHstreamNqD.h"
#include "plugins/objects/movira/CHjsNqD.h"
#include "widget/nqdroptool.h"

namespace {

using namespace chrono;

// Drives the slider, check box and button controls the way a user, a script or a saved layout
// would, and reads the outcome back from attributes, from script globals and from the reports sent
// out. A test makes its controls in the inherited `window`, finds their inner widgets by class,
// operates them and asks the scripting engine what changed. Script globals are the state shared
// between a control and the engine, so `js()` serves both to prepare variables and to check them.
// The separate `main` window must be set on the application before settings are opened, because
// settings windows are looked up beneath it.
class ChgControls : public ChgTest {
  protected:
    // The base set-up runs first because `app` and the engine are used straight after it. The main
    // window is handed to the application only once it is known to exist.
    void SetUp() override
    {
        ChgTest::SetUp();
        ASSERT_NE(engine(), nullptr);
        ASSERT_TRUE(ChrRegisterConSlideDropToolClass(app));
        ASSERT_TRUE(ChrRegisterConCheckDropToolClass(app));
        ASSERT_TRUE(ChrRegisterConButtonDropToolClass(app));
        main = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(main, nullptr);
        NqAppSetMainWindow(app, main);
    }
    // This also runs when SetUp stopped at a failed assertion, hence the test for a null `main`.
    // The application lets go of the window before it is deleted, so it is not left with a pointer
    // to a dead object, and the base fixture ends last.
    void TearDown() override
    {
        if (main) {
            NqAppSetMainWindow(app, NULL);
            NqObjectDelete(main);
        }
        ChgTest::TearDown();
    }
    NqOBJ *main = nullptr;
    ChJavascriptEngine *engine() { return GLOBAL_Vars ? GLOBAL_Vars->scripting_engine : nullptr; }
    // The value of a script as text, "FAILED" when it failed.
    std::string js(const char *text)
    {
        // The buffer has the size the engine itself sets for results. The returned string is a
        // copy, so it outlives the buffer.
        char out[ChJavascriptEngine::RESULT_SIZE];
        return engine()->chjs_Eval(text, out) ? out : "FAILED";
    }
    NqOBJ *make(NqCLID clid) { return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, window, NqTAG_END); }
    static std::string text(NqOBJ *o, NqINT tag)
    {
        // Starting from null and answering "(null)" keeps a missing text from being turned into a
        // std::string, which must not be built from a null pointer; the comparison simply fails
        // and prints it.
        const char *t = nullptr;
        NqGetAttrs(o, tag, &t, NqTAG_END);
        return t ? t : "(null)";
    }
    // The widget of class `clid` made last in the window.
    NqOBJ *last_widget(NqCLID clid)
    {
        // Null entries are dropped before the last one is taken. With several controls in the
        // window the newest wins, so a test has to ask before it makes another control with the
        // same kind of widget.
        std::vector<NqOBJ *> found;
        for (NqOBJ *w : widgets(clid))
            if (w) found.push_back(w);
        return found.empty() ? nullptr : found.back();
    }
    // The settings window of a control, opened from its edit button (a window of the
    // application's main window), NULL when none is open.
    NqOBJ *settings_of(NqOBJ *control)
    {
        for (NqOBJ *w : widgets(NqCLID_WINDOW, main)) {
            // Reset for each window, so that one without user data cannot pass for a match through
            // the value of the window before it. The user data of a settings window is the control
            // it belongs to.
            NqOBJ *u = nullptr;
            NqGetAttrs(w, NqWGA_UserData, &u, NqTAG_END);
            if (u == control) return w;
        }
        return nullptr;
    }
    // Each kind of control has its own edit message, so the caller passes it in. The window is
    // then found by its link to the control, not through the message's answer.
    NqOBJ *open_settings(NqOBJ *control, int edit_method)
    {
        NqSendMsgA3(control, edit_method, NULL, NULL, NULL);
        return settings_of(control);
    }
    // The settings field captioned `caption`.
    NqOBJ *field(NqOBJ *settings, const char *caption)
    {
        // String fields are searched before number fields, and the caption must match exactly:
        // "Identifier:" has its colon, "Max" has none. Null means that no field has the caption.
        for (NqCLID clid : {NqCLID_STRING, NqCLID_FLOATGADGET})
            for (NqOBJ *f : widgets(clid, settings))
                if (text(f, NqGA_Text) == caption) return f;
        return nullptr;
    }
    // Text is typed and the field is then left, as a user would do it. A failed assertion in here
    // ends only this helper, and the calling test goes on.
    void type_text(NqOBJ *f, const std::string &t)
    {
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(NqHostGadType(f, t.c_str()));
        NqHostGadLeave(f);
    }
    int wire_refreshes(const std::vector<NqINT> &tags)
    {
        // Each comparison adds 0 or 1, so a list that holds the tag twice among others gives 2.
        int n = 0;
        for (NqINT t : tags) n += t == 2003004;
        return n;
    }
};

TEST_F(ChgControls, TheFirstControlsAreNamedInOrderAndReachableFromScripts)
{
    // Declarators are initialised from left to right, so the slider is made first and the button
    // last. The numbers 0, 1 and 2 expected below follow from that order and run across the three
    // kinds.
    NqOBJ *slide = make(ChCLID_CHGCONSLIDE), *check = make(ChCLID_CHGCONCHECK), *button = make(ChCLID_CHGCONBUTTON);
    ASSERT_TRUE(slide && check && button);
    EXPECT_EQ(text(slide, CHGCONTROLSA_Identifier), "GUIID0");
    EXPECT_EQ(text(check, CHGCONTROLSA_Identifier), "GUIID1");
    EXPECT_EQ(text(button, CHGCONTROLSA_Identifier), "GUIID2");
    EXPECT_EQ(js("GUIID1.variable"), "my_var");
    EXPECT_EQ(js("GUIID0.id"), "GUIID0");
    // A script sets the control's names through its object.
    EXPECT_EQ(js("GUIID2.label = 'Go'; GUIID2.callback = 'go'; GUIID2.label"), "Go");
    EXPECT_EQ(text(button, CHGCONTROLSA_Label), "Go");
    EXPECT_EQ(text(button, CHGCONTROLSA_Callback), "go");
    // Renaming deletes the old global and defines the new one; an empty identifier defines none.
    NqSetAttrs(slide, CHGCONTROLSA_Identifier, "speed", NqTAG_END);
    // typeof answers "undefined" for a name that does not exist, where reading the name itself
    // would raise an error and give "FAILED".
    EXPECT_EQ(js("typeof GUIID0"), "undefined");
    EXPECT_EQ(js("speed.id"), "speed");
    NqSetAttrs(slide, CHGCONTROLSA_Identifier, "", NqTAG_END);
    EXPECT_EQ(js("typeof speed"), "undefined");
    NqObjectDelete(check);
    EXPECT_EQ(js("typeof GUIID1"), "undefined") << "a deleted control takes its global with it";
    NqObjectDelete(slide);
    NqObjectDelete(button);
}

TEST_F(ChgControls, ACheckBoxTakesItsVariableCutToAnInteger)
{
    // The assignment yields its value, so this line both creates the variable and proves it. It
    // has to exist before the check box is bound to it, otherwise there would be no 2.7 to take
    // over.
    ASSERT_EQ(js("flag = 2.7"), "2.7");
    NqOBJ *check = make(ChCLID_CHGCONCHECK);
    ASSERT_NE(check, nullptr);
    NqSetAttrs(check, CHGCONTROLSA_Variable, "flag", NqTAG_END);
    // Reading cuts 2.7 to 2; writing back puts 2 into the variable.
    NqINT value = -1, checked = -1;
    // Both results start at -1, a value the test never expects, so an attribute left unanswered
    // shows up as a failure.
    NqGetAttrs(check, CHGCONCHECKA_Value, &value, NqTAG_END);
    NqGetAttrs(last_widget(NqCLID_CHECKBOX), NqGCBA_Checked, &checked, NqTAG_END);
    EXPECT_EQ(value, 2);
    // The gadget holds the cut number itself, 2, and not a plain 1 for checked.
    EXPECT_EQ(checked, 2);
    EXPECT_EQ(js("flag"), "2");
    NqObjectDelete(check);
}

// Operating a slider: the variable and callback always; the rebuild and the wireframes only
// while the animation is stopped.
TEST_F(ChgControls, ASliderMovedDuringPlaybackRunsTheCallbackButRebuildsNothing)
{
    // `calls` counts the runs of the callback and `last` keeps its argument. The closing `calls`
    // makes the script's value "0", which shows that the whole line was run.
    ASSERT_EQ(js("calls = 0; function moved(v) { calls++; last = v; }; calls"), "0");
    NqOBJ *slide = make(ChCLID_CHGCONSLIDE);
    ASSERT_NE(slide, nullptr);
    // The range must include both targets below, 2.5 and -4. Doubles are passed to the attributes
    // by address, so these variables have to exist during the call.
    const double lo = -10, hi = 10;
    NqSetAttrs(slide, CHGCONTROLSA_Variable, "speed", CHGCONTROLSA_Callback, "moved", CHGCONSLIDEA_Min, &lo,
               CHGCONSLIDEA_Max, &hi, NqTAG_END);
    NqOBJ *slider = last_widget(NqCLID_FLOATGADGET);
    ASSERT_NE(slider, nullptr);
    // One number is checked with each slider report, as `value[0]`; the push button's test sets 0
    // here.
    doubles_per_report = 1;
    listen(slide);
    std::vector<NqINT> tags;
    NqOBJ *listener = listen_to(prims, &tags);
    ASSERT_NE(listener, nullptr);
    struct Case {
        bool playing;
        double to;
        int rebuilds;
    } cases[] = {{true, 2.5, 0}, {false, -4, 1}};
    // The same move is made in both states. Playing and moved to 2.5, the variable, the callback
    // and the report follow but no refresh is counted; stopped and moved to -4, exactly one
    // refresh is.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.playing);
        NqSendMsgA3(animator, c.playing ? NqARM_PLAY : NqARM_STOP, NULL, NULL, NULL);
        ASSERT_EQ(ChAnimatorIsPlaying(), c.playing ? 1 : 0);
        // The recorded tags and reports are emptied after the play or stop message, so that only
        // the effects of the move are counted.
        tags.clear();
        reports_seen.clear();
        // The counter is not reset between the cases, so the test compares with the value before
        // the move: 0 becomes 1 in the first case, 1 becomes 2 in the second.
        const std::string before = js("calls");
        // The drag and the release together are one move, so the pair must give one callback and
        // one report.
        NqHostGadDragFloat(slider, c.to, FALSE);
        NqHostGadRelease(slider);
        EXPECT_EQ(atof(js("speed").c_str()), c.to);
        EXPECT_EQ(atof(js("last").c_str()), c.to);
        EXPECT_EQ(atoi(js("calls").c_str()), atoi(before.c_str()) + 1) << "the callback runs once per move";
        EXPECT_EQ(wire_refreshes(tags), c.rebuilds);
        ASSERT_EQ(reports_seen.size(), 1u);
        EXPECT_EQ(reports_seen[0].code, CHGCONSLIDEM_CHANGED);
        EXPECT_EQ(reports_seen[0].value[0], c.to);
    }
    NqSendMsgA3(animator, NqARM_STOP, NULL, NULL, NULL);
    NqObjectDelete(slide);
}

TEST_F(ChgControls, APushButtonWithoutCallbackStillReports)
{
    NqOBJ *button = make(ChCLID_CHGCONBUTTON);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(text(last_widget(NqCLID_BUTTON), NqGA_Text), "Press") << "the button shows its text";
    doubles_per_report = 0;
    listen(button);
    NqHostClickGadget(last_widget(NqCLID_BUTTON), 0);
    ASSERT_EQ(reports_seen.size(), 1u);
    EXPECT_EQ(reports_seen[0].code, CHGCONBUTTONM_CHANGED);
    // The callback is named before its function exists. That is enough, because the function is
    // needed only when the button is clicked.
    NqSetAttrs(button, CHGCONTROLSA_Callback, "pressed", NqTAG_END);
    ASSERT_EQ(js("got = 0; function pressed(v) { got = v; }; got"), "0");
    NqHostClickGadget(last_widget(NqCLID_BUTTON), 0);
    // A press hands 1 to the callback, which is why `got` starts from a different value.
    EXPECT_EQ(js("got"), "1");
    // The list was not cleared after the first click, so two means one report for each click, with
    // and without a callback.
    EXPECT_EQ(reports_seen.size(), 2u);
    NqObjectDelete(button);
}

// The settings window shows the control's settings and sets what is typed into it; closed, it
// goes.
TEST_F(ChgControls, TheSettingsWindowShowsAndSetsTheSettings)
{
    NqOBJ *slide = make(ChCLID_CHGCONSLIDE);
    ASSERT_NE(slide, nullptr);
    NqOBJ *s = open_settings(slide, CHGCONSLIDEM_EDITSETTINGS);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text(s, NqWA_Title), "Controller: Control");
    EXPECT_EQ(text(field(s, "Identifier:"), NqGSA_String), "GUIID0");
    EXPECT_EQ(text(field(s, "Variable name:"), NqGSA_String), "my_var");
    NqSendMsgA3(slide, CHGCONSLIDEM_EDITSETTINGS, NULL, NULL, NULL);
    EXPECT_EQ(widgets(NqCLID_WINDOW, main).size(), 1u) << "one window while it is open";
    // What is typed into the fields is checked on the control itself, since a field would show its
    // own text even if nothing had been passed on.
    type_text(field(s, "Variable name:"), "throttle");
    type_text(field(s, "Label:"), "Throttle");
    type(field(s, "Max"), 5);
    EXPECT_EQ(text(slide, CHGCONTROLSA_Variable), "throttle");
    EXPECT_EQ(text(slide, CHGCONTROLSA_Label), "Throttle");
    double hi = 0;
    NqGetAttrs(slide, CHGCONSLIDEA_Max, &hi, NqTAG_END);
    EXPECT_EQ(hi, 5);
    std::vector<NqOBJ *> frames = widgets(NqCLID_FRAME);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(text(frames[0], NqGA_Text), "Throttle") << "the frame shows the label";
    // From here on the test no longer touches `s`; it asks for the control's window anew instead.
    NqSendMsgA3(s, NqWM_CLOSEWINDOW, NULL, NULL, NULL);
    EXPECT_EQ(settings_of(slide), nullptr) << "closed, the window is detached";
    NqObjectDelete(slide);
}

// Names that would steer the scripts they are pasted into, given every way a name comes in:
// refused with an error, the old name kept, and no script runs.
TEST_F(ChgControls, NamesThatAreNoScriptNamesAreRefusedEveryWay)
{
    // 150 valid characters, one above the limit of 149, so only the length can be the reason for
    // refusing it.
    const std::string too_long(150, 'g');
    // The first three would set a global `guard` if they were pasted into a script and run: by
    // ending a statement early, or by turning the rest of the line into a comment. A missing
    // `guard` is therefore the proof that nothing ran. The empty name stays last because the
    // callback and identifier loop leaves out the last entry.
    const std::vector<std::string> hostile = {"a;guard=1", "guard=1//", "delete y;guard=1", too_long, ""};
    NqOBJ *slide = make(ChCLID_CHGCONSLIDE);
    ASSERT_NE(slide, nullptr);
    ASSERT_EQ(js("typeof guard"), "undefined");
    struct Way {
        const char *what;
        // The functions below hold `slide` by reference, so the slider has to live until every way
        // has been tried.
        std::function<void(const std::string &)> give;
    };
    const Way ways[] = {
        {"settings window",
         [&](const std::string &n) {
             NqOBJ *s = open_settings(slide, CHGCONSLIDEM_EDITSETTINGS);
             ASSERT_NE(s, nullptr);
             NqOBJ *f = field(s, "Variable name:");
             ASSERT_NE(f, nullptr);
             // The text is put straight into the field, and the message that reports an edited
             // field is then sent by hand with the field as its argument. The control has to
             // refuse the name and also put the old one back into the field.
             NqSetAttrs(f, NqGSA_String, n.c_str(), NqTAG_END);
             NqSendMsgA3(slide, CHGCONSLIDEM_SETTINGSEDITED, NULL, f, NULL);
             EXPECT_EQ(text(f, NqGSA_String), "my_var") << "the field shows the name kept";
         }},
        {"attribute", [&](const std::string &n) { NqSetAttrs(slide, CHGCONTROLSA_Variable, n.c_str(), NqTAG_END); }},
        {"script",
         [&](const std::string &n) {
             NqJsRealm *cx = engine()->GetContext();
             NqJsFrame frame(cx);
             // The name is stored as a string value in a global and is not written into the script
             // text. Otherwise its semicolons and slashes would be parsed as part of this test's
             // own script.
             NqJsSetProperty(cx, engine()->GetGlobal(), "hostile_name", NqJsString(cx, n.c_str()));
             js("GUIID0.variable = hostile_name");
         }},
        {"layout",
         [&](const std::string &n) {
             const std::string path = home.path() + "/hostile.rec";
             NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqTAG_END);
             ASSERT_NE(f, nullptr);
             {
                 // The inner block ends the stream before the file object it writes to is deleted.
                 ChStreamOutNqDBinaryFile out(f);
                 // The variable's name is the second item, followed by the value, the label, both
                 // ends of the range, the callback and the identifier. The rest is acceptable, the
                 // empty callback included, so a refusal can only be due to the name.
                 out << 1 << n << 0.5 << std::string("L") << 0.0 << 1.0 << std::string("") << std::string("GUIID0");
             }
             NqObjectDelete(f);
             f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(NqSendClassMsg3(ChCLID_CHGCONSLIDEDR, NqDROPTOOLCM_READATTRIBUTES, slide, f, NqTAG_END),
                       nullptr);
             NqObjectDelete(f);
         }},
    };
    for (const Way &w : ways)
        for (const std::string &n : hostile) {
            // The trace shows at most 20 characters of a name, which keeps the 150 character one
            // readable.
            SCOPED_TRACE(std::string(w.what) + ": " + n.substr(0, 20));
            // Cleared for each name, so an error found afterwards belongs to this attempt and not
            // to one before it.
            reports().clear();
            w.give(n);
            EXPECT_EQ(text(slide, CHGCONTROLSA_Variable), "my_var");
            EXPECT_FALSE(reports().empty()) << "refused with an error";
            EXPECT_EQ(js("typeof guard"), "undefined");
        }
    // Callbacks and identifiers alike (both may be empty).
    for (NqINT tag : {CHGCONTROLSA_Callback, CHGCONTROLSA_Identifier})
        for (size_t i = 0; i + 1 < hostile.size(); i++) {
            // With five names the index runs from 0 to 3 and skips the empty one, which is a valid
            // callback or identifier. The text in force is read anew each time and has to survive
            // the attempt.
            const std::string before = text(slide, tag);
            NqSetAttrs(slide, tag, hostile[i].c_str(), NqTAG_END);
            EXPECT_EQ(text(slide, tag), before);
            NqOBJ *slider = last_widget(NqCLID_FLOATGADGET);
            // Moving the slider runs its scripts, so a bad name that had been accepted would
            // create `guard` here.
            NqHostGadDragFloat(slider, 0.25, FALSE);
            NqHostGadRelease(slider);
            EXPECT_EQ(js("typeof guard"), "undefined");
        }
    // A label may hold any text of up to 149 characters.
    NqSetAttrs(slide, CHGCONTROLSA_Label, "a;b=1//", NqTAG_END);
    EXPECT_EQ(text(slide, CHGCONTROLSA_Label), "a;b=1//");
    // Only the length counts for a label. The 150 characters are refused as a whole, not
    // shortened, and the label set before remains.
    NqSetAttrs(slide, CHGCONTROLSA_Label, too_long.c_str(), NqTAG_END);
    EXPECT_EQ(text(slide, CHGCONTROLSA_Label), "a;b=1//");
    NqObjectDelete(slide);
}

// A layout of the three controls saved to a file and loaded back gives every setting back.
TEST_F(ChgControls, ALayoutOfTheThreeControlsIsLoadedBackWhole)
{
    ASSERT_TRUE(NqRegisterIFFClass(app));
    NqOBJ *slide = make(ChCLID_CHGCONSLIDE), *check = make(ChCLID_CHGCONCHECK), *button = make(ChCLID_CHGCONBUTTON);
    ASSERT_TRUE(slide && check && button);
    // These numbers have an exact binary form, so they can be compared for equality after the trip
    // through the file.
    const double value = 0.75, lo = -2, hi = 3;
    NqSetAttrs(slide, CHGCONSLIDEA_Value, &value, CHGCONSLIDEA_Min, &lo, CHGCONSLIDEA_Max, &hi, CHGCONTROLSA_Variable,
               "gain", CHGCONTROLSA_Label, "Gain", CHGCONTROLSA_Callback, "on_gain", CHGCONTROLSA_Identifier,
               "gain_ctl", NqTAG_END);
    // The check box takes its value as an integer in the tag itself, unlike the slider's doubles,
    // which go by address.
    NqSetAttrs(check, CHGCONCHECKA_Value, NqIntToWord(1), CHGCONTROLSA_Variable, "brake", CHGCONTROLSA_Label, "Brake",
               CHGCONTROLSA_Callback, "on_brake", CHGCONTROLSA_Identifier, "brake_ctl", NqTAG_END);
    NqSetAttrs(button, CHGCONBUTTONA_Text, "Reset", CHGCONTROLSA_Label, "Reset all", CHGCONTROLSA_Callback, "reset",
               CHGCONTROLSA_Identifier, "reset_ctl", NqTAG_END);
    // The three arrays belong together by index: `tools[i]` loads a control of class `clids[i]`,
    // which `controls[i]` saved at the same place in the file.
    NqOBJ *controls[] = {slide, check, button};
    const NqCLID tools[] = {ChCLID_CHGCONSLIDEDR, ChCLID_CHGCONCHECKDR, ChCLID_CHGCONBUTTONDR};
    const NqCLID clids[] = {ChCLID_CHGCONSLIDE, ChCLID_CHGCONCHECK, ChCLID_CHGCONBUTTON};
    const std::string file = home.path() + "/layout.iff";
    NqINT outer = NqIFF_FORM, type = MakeID('N', 'q', 'G', 'L');
    NqOBJ *out = (NqOBJ *)NqObjectCreate(NqCLID_IFF, NqFIA_FileName, file.c_str(), NqFIA_Mode, "wb", NqIFFA_ChunkID,
                                         &outer, NqIFFA_SubID, &type, NqTAG_END);
    ASSERT_NE(out, nullptr);
    // Saving is asked of the general drop tool class, which is given only the control; loading
    // below names each tool. The order of saving fixes the order of loading.
    for (NqOBJ *c : controls) EXPECT_TRUE(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_SAVE, c, NULL, out));
    // The writer is deleted before the file is opened again, so that the reader finds a finished
    // file.
    NqObjectDelete(out);
    // The originals go; the loaded controls take their identifiers.
    for (NqOBJ *c : controls) NqObjectDelete(c);
    // Both variables are used again for reading and are zeroed first, so the identifiers given to
    // the writer are not passed on to the reader.
    outer = type = 0;
    NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_IFF, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqIFFA_ChunkID,
                                        &outer, NqIFFA_SubID, &type, NqTAG_END);
    ASSERT_NE(in, nullptr);
    NqOBJ *back[3];
    for (int i = 0; i < 3; i++) {
        back[i] = (NqOBJ *)NqSendClassMsg3(tools[i], NqDROPTOOLCM_LOAD, NqIntToWord(clids[i]), in, NqDROPTOOLA_Parent,
                                           window, NqTAG_END);
        ASSERT_NE(back[i], nullptr) << i;
    }
    NqObjectDelete(in);
    double v = 0, l = 0, h = 0;
    NqGetAttrs(back[0], CHGCONSLIDEA_Value, &v, CHGCONSLIDEA_Min, &l, CHGCONSLIDEA_Max, &h, NqTAG_END);
    EXPECT_EQ(v, value) << "the variable was unknown: the saved value stays";
    EXPECT_EQ(l, lo);
    EXPECT_EQ(h, hi);
    EXPECT_EQ(js("gain"), "0.75") << "and is written into the variable";
    // Four texts for each control. The button has its own text in the place where the others have
    // a variable.
    const struct {
        NqOBJ *o;
        NqINT tag;
        const char *want;
    } texts[] = {
        {back[0], CHGCONTROLSA_Variable, "gain"},     {back[0], CHGCONTROLSA_Label, "Gain"},
        {back[0], CHGCONTROLSA_Callback, "on_gain"},  {back[0], CHGCONTROLSA_Identifier, "gain_ctl"},
        {back[1], CHGCONTROLSA_Variable, "brake"},    {back[1], CHGCONTROLSA_Label, "Brake"},
        {back[1], CHGCONTROLSA_Callback, "on_brake"}, {back[1], CHGCONTROLSA_Identifier, "brake_ctl"},
        {back[2], CHGCONBUTTONA_Text, "Reset"},       {back[2], CHGCONTROLSA_Label, "Reset all"},
        {back[2], CHGCONTROLSA_Callback, "reset"},    {back[2], CHGCONTROLSA_Identifier, "reset_ctl"},
    };
    for (const auto &t : texts) EXPECT_EQ(text(t.o, t.tag), t.want) << t.want;
    NqINT checked = 0;
    NqGetAttrs(back[1], CHGCONCHECKA_Value, &checked, NqTAG_END);
    EXPECT_EQ(checked, 1) << "saved checked, loaded checked";
    EXPECT_EQ(js("gain_ctl.variable"), "gain");
    for (NqOBJ *b : back) NqObjectDelete(b);
}

// A record that ends early is refused whole: the log names the error, nothing is applied.
TEST_F(ChgControls, ARecordCutInTheMiddleAppliesNothing)
{
    NqOBJ *slide = make(ChCLID_CHGCONSLIDE);
    ASSERT_NE(slide, nullptr);
    const double value = 0.5;
    NqSetAttrs(slide, CHGCONSLIDEA_Value, &value, CHGCONTROLSA_Variable, "gain", CHGCONTROLSA_Label, "Gain", NqTAG_END);
    const std::string path = home.path() + "/slide.rec";
    NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqTAG_END);
    ASSERT_NE(f, nullptr);
    // The tool writes a bare record into a plain file here, without the layout around it, so the
    // file can be cut at any byte.
    ASSERT_TRUE(NqSendClassMsgA3(ChCLID_CHGCONSLIDEDR, NqDROPTOOLCM_WRITEATTRIBUTES, slide, NULL, f));
    NqObjectDelete(f);
    FILE *raw = fopen(path.c_str(), "rb");
    ASSERT_NE(raw, nullptr);
    std::vector<char> bytes(4096);
    // fread returns how many bytes it read, at most 4096, and the vector shrinks to that. The
    // count is worked out before the resize, so the buffer is still full size while it is read
    // into.
    bytes.resize(fread(bytes.data(), 1, bytes.size(), raw));
    fclose(raw);
    // The record must be long enough for half of it to hold something: 21 bytes would still leave
    // 10.
    ASSERT_GT(bytes.size(), 20u);
    // Cut after the label: the range, the callback and the identifier are missing.
    raw = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size() / 2, raw);
    fclose(raw);
    // The control gets texts that differ from those in the record. If the readable first half were
    // applied, "Gain" or "gain" would replace them.
    NqSetAttrs(slide, CHGCONTROLSA_Label, "Other", CHGCONTROLSA_Variable, "other", NqTAG_END);
    reports().clear();
    f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(NqSendClassMsg3(ChCLID_CHGCONSLIDEDR, NqDROPTOOLCM_READATTRIBUTES, slide, f, NqTAG_END), nullptr);
    NqObjectDelete(f);
    EXPECT_EQ(text(slide, CHGCONTROLSA_Label), "Other");
    EXPECT_EQ(text(slide, CHGCONTROLSA_Variable), "other");
    bool logged = false;
    // rfind with position 0 tries only the start of the text, so this asks whether the report
    // begins with the phrase. One such report among several is enough.
    for (const ::Report &r : reports()) logged |= r.text.rfind("Error loading NqD file: ", 0) == 0;
    EXPECT_TRUE(logged);
    // Registered again, each tool answers at once and stays the handler of its control.
    EXPECT_TRUE(ChrRegisterConSlideDropToolClass(app));
    EXPECT_EQ(NqWordToInt(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_FINDIOHANDLER, NULL, NULL,
                                           NqIntToWord(ChCLID_CHGCONSLIDE))),
              (NqINT)ChCLID_CHGCONSLIDEDR);
    NqObjectDelete(slide);
}

} // namespace
