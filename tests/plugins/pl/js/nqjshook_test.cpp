// Hook records on the host's windows and gadgets: a gadget's report reaches the script function
// with its value, a window's closing releases the window and its records, a window event on a
// worker thread runs on the main thread, removing a hook puts back what it replaced, and an
// object a script disposes of or an interpreter that goes leaves no hook behind.
#include <dlfcn.h>
#include <stdint.h>

#include <string>
#include <thread>

#include "nqgad/nqvalgad.h"
#include "nqwin/nqwinhook.h"
#include "oops/nqgadget.h"
#include "oops/nqhold.h"
#include "oops/nqidle.h"
#include "oops/nqwidget.h"
#include "plugins/pl/js/js_fixture.h"

namespace jstest {
namespace {

std::string word(const void *p) { return std::to_string((unsigned long long)(uintptr_t)p); }

void *hook_of(NqOBJ *obj)
{
    void *h = nullptr;
    NqGetAttrs(obj, NqRA_Hook, &h, NqTAG_END);
    return h;
}

void *hook_data_of(NqOBJ *obj)
{
    void *h = nullptr;
    NqGetAttrs(obj, NqRA_HookData, &h, NqTAG_END);
    return h;
}

size_t count(const NqLIST &list)
{
    size_t n = 0;
    for (NqNODE *node = list.head; node && node->next; node = node->next) n++;
    return n;
}

void *native_hook(void *, NqOBJ *, NqINT, void *) { return NqIntToWord(7); }

// A function of the loaded plug-in by name.
void *plugin_symbol(const char *name)
{
    std::string path = std::string(nqtest::plugin_dir()) + "/libnqjs.so";
    void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    void *f = h ? dlsym(h, name) : nullptr;
    if (h) dlclose(h); // the host keeps it open
    return f;
}

class JsHook : public JsTest {
  protected:
    NqOBJ *window = nullptr;
    void *window_c_to_js = nullptr, *gadget_c_to_js = nullptr;
    decltype(&::nqjs_god_key) god_key = nullptr;

    void SetUp() override
    {
        JsTest::SetUp();
        window_c_to_js = plugin_symbol("window_c_to_js");
        gadget_c_to_js = plugin_symbol("gadget_c_to_js");
        god_key = (decltype(god_key))plugin_symbol("nqjs_god_key");
        ASSERT_TRUE(window_c_to_js && gadget_c_to_js && god_key);
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(window, nullptr);
        NqSendMsgA(window, NqRM_REF, NULL); // the test owns it by a reference, as a host's screen would
    }

    void TearDown() override
    {
        if (lang) NqObjectDelete(lang); // its records go before the window
        lang = nullptr;
        NqAppFlushIdle(app);
        if (window) NqSendMsgA(window, NqRM_UNREF, NULL);
        JsTest::TearDown();
    }

    NqJSIDATA *data() { return (NqJSIDATA *)NqCL_IADDR(NqClassFind(NqCLID_JAVASCRIPT), lang); }

    // A float gadget in the window (a wrapper win, with the window's record) made by a script
    // wrapper with a hook function that notes the key, the event and the value it gets.
    NqOBJ *hooked_gadget()
    {
        const std::string text = "var got = null; var win = new nqGod(); win.nqAttach(" + word(window) +
                                 "); var g = new nqGod(" + std::to_string(NqCLID_FLOATGADGET) + ", [" +
                                 std::to_string(NqWGA_Parent) + ", win, " + std::to_string(NqRA_Hook) +
                                 ", function (k, e, v) { got = {key: k === g, e: e, v: v}; }]);";
        if (!interp(text.c_str())) return nullptr;
        return (NqOBJ *)(uintptr_t)eval("g.nqobj");
    }
};

TEST_F(JsHook, GadgetReportsReachTheScriptWithTheirValue)
{
    NqOBJ *gadget = hooked_gadget();
    ASSERT_NE(gadget, nullptr) << ::testing::PrintToString(reports());
    EXPECT_EQ(hook_of(gadget), (void *)gadget_c_to_js);
    EXPECT_EQ(count(data()->hooks), 2u);
    NqFLOATGVAL v = {2.5, FALSE};
    NqSendMsgA3(gadget, NqWGM_DOMAP, NqIntToWord(NqOGM_GADGETUP), NqIntToWord(NqWGMAPTYPE_VALUE), &v);
    EXPECT_EQ(eval("got.key ? 1 : 0"), 1);
    EXPECT_EQ(eval("got.e"), NqOGM_GADGETUP);
    EXPECT_EQ(eval("got.v"), 2.5);
    EXPECT_TRUE(reports().empty());
    // nqDetach puts the gadget's own hook back and lets it go.
    EXPECT_TRUE(interp("g.nqDetach();"));
    EXPECT_EQ(hook_of(gadget), nullptr);
    EXPECT_EQ(count(data()->hooks), 1u);
}

TEST_F(JsHook, DisposingAHookedObjectDropsItsRecordsFirst)
{
    NqOBJ *gadget = hooked_gadget();
    ASSERT_NE(gadget, nullptr) << ::testing::PrintToString(reports());
    EXPECT_TRUE(interp("NqDispose(g.nqobj);"));
    EXPECT_EQ(count(data()->hooks), 1u); // the window's
    EXPECT_EQ(count(data()->attached), 1u);
    EXPECT_TRUE(reports().empty());
}

TEST_F(JsHook, AnInterpreterThatGoesClearsTheHooksItInstalled)
{
    NqOBJ *gadget = hooked_gadget();
    ASSERT_NE(gadget, nullptr) << ::testing::PrintToString(reports());
    NqHeld held(gadget); // stays for the checks below
    NqObjectDelete(lang);
    lang = nullptr;
    EXPECT_EQ(hook_of(gadget), nullptr);
    EXPECT_EQ(hook_data_of(gadget), nullptr);
    NqFLOATGVAL v = {1, FALSE};
    NqSendMsgA3(gadget, NqWGM_DOMAP, NqIntToWord(NqOGM_GADGETUP), NqIntToWord(NqWGMAPTYPE_VALUE), &v);
}

TEST_F(JsHook, ClosingAWindowReleasesItsRecordsUnlessTheScriptKeepsIt)
{
    struct Case {
        const char *function; // the hook function given, or nothing
        bool released;
    } cases[] = {
        {nullptr, true},
        {"function (k, e) { closes++; return 1; }", true},
        {"function (k, e) { closes++; return 0; }", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function ? c.function : "attached");
        std::string text = "var closes = 0; var w = new nqGod(); w.nqAttach(" + word(window) + ");";
        ASSERT_TRUE(interp(text.c_str())) << ::testing::PrintToString(reports());
        if (c.function) { // a function of the script's own instead of the attach record's
            NqJsRealm *r = realm();
            NqJsFrame frame(r);
            NqJsVal fn, key;
            std::string f = std::string("(") + c.function + ")";
            ASSERT_TRUE(NqJsEvaluate(r, f.c_str(), f.size(), "", 0, &fn));
            ASSERT_TRUE(NqJsEvaluate(r, "w", 1, "", 0, &key));
            EXPECT_EQ(NqSendMsgA3(lang, NqJSM_REMOVEHOOK, NULL, NULL, god_key(r, key)), NqIntToWord(1));
            NqTAG tags[] = {{NqRA_Hook, &fn}, {NqRA_HookData, NULL}, {NqTAG_END, NULL}};
            ASSERT_NE(NqSendMsgA3(lang, NqJSM_INSTALLHOOK, window, &key, tags), nullptr);
        }
        EXPECT_EQ(hook_of(window), (void *)window_c_to_js);
        EXPECT_EQ(count(data()->attached), 1u);
        NqSendMsgA3(window, NqWM_CLOSEWINDOW, NULL, NULL, NULL);
        EXPECT_EQ(eval("closes"), c.function ? 1 : 0);
        EXPECT_EQ(hook_of(window) == nullptr, c.released);
        EXPECT_EQ(count(data()->hooks), c.released ? 0u : 1u);
        EXPECT_EQ(count(data()->attached), c.released ? 0u : 1u);
        EXPECT_TRUE(NqObjectIsLive(window)); // its owner keeps it
        EXPECT_TRUE(interp("w.nqDetach();"));
        EXPECT_EQ(hook_of(window), nullptr);
        EXPECT_TRUE(reports().empty());
    }
}

TEST_F(JsHook, RemovingAHookPutsBackTheOneItReplaced)
{
    NqOBJ *gadget = (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, window, NqRA_Hook, (void *)native_hook,
                                            NqRA_HookData, (void *)&native_hook, NqTAG_END);
    ASSERT_NE(gadget, nullptr);
    NqJsRealm *r = realm();
    {
        NqJsFrame frame(r);
        NqJsVal fn;
        ASSERT_TRUE(NqJsEvaluate(r, "(function () {})", 16, "", 0, &fn));
        NqTAG tags[] = {{NqRA_Hook, &fn}, {NqTAG_END, NULL}};
        NqJSHOOKREC *rec = (NqJSHOOKREC *)NqSendMsgA3(lang, NqJSM_INSTALLHOOK, gadget, NULL, tags);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(hook_of(gadget), (void *)gadget_c_to_js);
        EXPECT_EQ(hook_data_of(gadget), rec);
        rec->usecount = 2; // a second use: the first removal only counts down
    }
    EXPECT_EQ(NqSendMsgA3(lang, NqJSM_REMOVEHOOK, NULL, NULL, NULL), nullptr);
    EXPECT_EQ(hook_of(gadget), (void *)gadget_c_to_js);
    EXPECT_EQ(NqSendMsgA3(lang, NqJSM_REMOVEHOOK, NULL, NULL, NULL), NqIntToWord(1));
    EXPECT_EQ(hook_of(gadget), (void *)native_hook);
    EXPECT_EQ(hook_data_of(gadget), (void *)&native_hook);
    EXPECT_EQ(NqSendMsgA3(lang, NqJSM_REMOVEHOOK, NULL, NULL, NULL), nullptr);
    // An object no mapper serves gets no record.
    NqTAG none[] = {{NqTAG_END, NULL}};
    EXPECT_EQ(NqSendMsgA3(lang, NqJSM_INSTALLHOOK, cube, NULL, none), nullptr);
    NqObjectDelete(gadget);
}

TEST_F(JsHook, AWindowEventOnAWorkerThreadRunsOnTheMainThread)
{
    const std::string text = "var seen = 0; var w = new nqGod(); w.nqAttach(" + word(window) + ");";
    ASSERT_TRUE(interp(text.c_str()));
    {
        NqJsRealm *r = realm();
        NqJsFrame frame(r);
        NqJsVal fn, key;
        ASSERT_TRUE(NqJsEvaluate(r, "(function (k, e) { seen = e; return 0; })", 41, "", 0, &fn));
        ASSERT_TRUE(NqJsEvaluate(r, "w", 1, "", 0, &key));
        NqTAG tags[] = {{NqRA_Hook, &fn}, {NqTAG_END, NULL}};
        ASSERT_NE(NqSendMsgA3(lang, NqJSM_INSTALLHOOK, window, &key, tags), nullptr);
    }
    std::thread worker([&] { NqSendMsgA3(window, NqWM_REFRESHWINDOW, NULL, NULL, NULL); });
    worker.join();
    EXPECT_EQ(eval("seen"), 0);
    NqAppFlushIdle(app);
    EXPECT_EQ(eval("seen"), NqWM_REFRESHWINDOW);
    EXPECT_TRUE(reports().empty());
}

// A window class that notes the mouse events it receives on the main thread, with their record.
constexpr NqCLID kNotingWindow = 3392;
std::thread::id main_thread;
struct Noted {
    int events = 0;
    bool with_record = false;
    NqWINDOWEVENT record{};
} noted;

void *noting_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl != obj && method == NqWM_MOUSEMOVE && std::this_thread::get_id() == main_thread) {
        noted.events++;
        noted.with_record = p3 != nullptr;
        if (p3) noted.record = *(const NqWINDOWEVENT *)p3;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The event sent again on the main thread carries a copy of the worker's record, which lived
// only for the worker's call (LeakSanitizer sees the copy freed after the delivery).
TEST_F(JsHook, AWindowEventSentAgainOnTheMainThreadKeepsItsRecord)
{
    main_thread = std::this_thread::get_id();
    noted = Noted();
    NqCLASS *cl = NqClassFind(kNotingWindow);
    if (!cl)
        cl = NqClassCreate(NqCLID_WINDOW, kNotingWindow, noting_dispatch, 0, NqRCA_Name, "notingwindow", NqTAG_END);
    ASSERT_NE(cl, nullptr);
    NqOBJ *win = (NqOBJ *)NqObjectCreate(kNotingWindow, NqTAG_END);
    ASSERT_NE(win, nullptr);
    NqSendMsgA(win, NqRM_REF, NULL);
    const std::string text = "var seen = 0; var nw = new nqGod(); nw.nqAttach(" + word(win) + ");";
    ASSERT_TRUE(interp(text.c_str()));
    {
        NqJsRealm *r = realm();
        NqJsFrame frame(r);
        NqJsVal fn, key;
        ASSERT_TRUE(NqJsEvaluate(r, "(function (k, e) { seen = e; return 0; })", 41, "", 0, &fn));
        ASSERT_TRUE(NqJsEvaluate(r, "nw", 2, "", 0, &key));
        NqTAG tags[] = {{NqRA_Hook, &fn}, {NqTAG_END, NULL}};
        ASSERT_NE(NqSendMsgA3(lang, NqJSM_INSTALLHOOK, win, &key, tags), nullptr);
    }
    std::thread worker([&] {
        NqWINDOWEVENT event{};
        event.type = NqWM_MOUSEMOVE;
        event.object = win;
        event.u.mouse.xy = {3, 4};
        event.u.mouse.buttons = NqWEB_LEFT;
        NqSendMsgA3(win, NqWM_MOUSEMOVE, NULL, NULL, &event);
    });
    worker.join();
    EXPECT_EQ(noted.events, 0);
    NqAppFlushIdle(app);
    EXPECT_EQ(eval("seen"), NqWM_MOUSEMOVE);
    ASSERT_EQ(noted.events, 1);
    EXPECT_TRUE(noted.with_record);
    EXPECT_EQ(noted.record.type, NqWM_MOUSEMOVE);
    EXPECT_EQ(noted.record.object, win);
    EXPECT_EQ(noted.record.u.mouse.xy.x, 3);
    EXPECT_EQ(noted.record.u.mouse.xy.y, 4);
    EXPECT_EQ(noted.record.u.mouse.buttons, NqWEB_LEFT);
    NqGetAttrs(win, NqWA_HookEvent, &noted.record.object, NqTAG_END);
    EXPECT_EQ(noted.record.object, nullptr) << "no record outside a hook call";
    EXPECT_TRUE(reports().empty());
    NqObjectDelete(lang); // its records go before the window
    lang = nullptr;
    NqSendMsgA(win, NqRM_UNREF, NULL);
}

} // namespace
} // namespace jstest
