// The JavaScript language class in the running system: registration by the plug-in's entry,
// INTERP, EVAL, SETVAR and GETVAR, LOAD, the reporter, limits and the class-wide registries.
#include <float.h>
#include <math.h>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacmon.h"
#include "nqcode/nqmacro.h"
#include "nqcode/nqunitconv.h"
#include "nqwin/nqshell.h"
#include "plugins/pl/js/js_fixture.h"

namespace jstest {

TEST_F(JsTest, EntryRegistersTheLanguage)
{
    EXPECT_EQ((NqCLID)(uintptr_t)NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_FINDCLASSBYEXTENSION, NULL, NULL, (void *)"js"),
              NqCLID_JAVASCRIPT);
    NqINT language = 0;
    NqGetClassAttrs(NqCLID_UNITCONVERSION, NqUNITCONVCA_CommandLanguage, &language, NqTAG_END);
    EXPECT_EQ(language, (NqINT)NqCLID_JAVASCRIPT);
    char *include = nullptr;
    NqGetClassAttrs(NqCLID_JAVASCRIPT, NqJSCA_Include, &include, NqTAG_END);
    ASSERT_NE(include, nullptr);
    EXPECT_STREQ(include, "scripts/js");
    EXPECT_NE(NqClassFind(NqCLID_MACROMONITOR), nullptr); // loaded by the entry
}

// The macro monitor the entry loads calls each language's writer with its shell and the event.
void write_event(NqOBJ *shell, void *event) { NqSendMsgA3(shell, NqSHELLM_WRITE, NULL, NULL, event); }

TEST_F(JsTest, MacroMonitorHandsEventsToTheWriters)
{
    ASSERT_TRUE(NqSendClassMsgA3(NqCLID_MACROMONITOR, NqCMMM_REGISTERHANDLER, (void *)write_event,
                                 NqIntToWord(NqCLID_JAVASCRIPT), (void *)"JavaScript"));
    NqOBJ *monitor = (NqOBJ *)NqObjectCreate(NqCLID_MACROMONITOR, NqTAG_END);
    ASSERT_NE(monitor, nullptr);
    NqOBJ *shell = nullptr;
    NqGetAttrs(monitor, NqMMA_Shell, &shell, NqTAG_END);
    ASSERT_NE(shell, nullptr);
    NqSendMsgA3(monitor, NqMMM_EVENT, NULL, NULL, (void *)"NqDo(1);\n");
    const char *text = nullptr;
    NqGetAttrs(shell, NqSHELLA_Text, &text, NqTAG_END);
    EXPECT_STREQ(text, "NqDo(1);\n");
    NqObjectDelete(monitor);
}

// The event a writer received, as text: the send kind, target and method, then each parameter.
std::vector<std::string> &seen_events()
{
    static std::vector<std::string> events;
    return events;
}

void capture_event(NqOBJ *, void *event)
{
    const NqMACEVENT *ev = (const NqMACEVENT *)event;
    char buf[256];
    std::string s = ev->target ? ev->target : "-";
    s += ev->type == NqSEND_EMSG ? std::string(" ") + ev->m.emth : " " + std::to_string(ev->m.mth);
    for (int i = 0; i < ev->num_params; i++) {
        const NqMACEVENTPARAM &p = ev->params[i];
        switch (p.type) {
        case NqMCTP_INT: snprintf(buf, sizeof buf, " %d:i%d", p.tag, p.value.i); break;
        case NqMCTP_FLOAT: snprintf(buf, sizeof buf, " %d:f%g", p.tag, p.value.f); break;
        case NqMCTP_STRING: snprintf(buf, sizeof buf, " %d:s%s", p.tag, p.value.s ? p.value.s : "(null)"); break;
        case NqMCTP_VECTOR:
            snprintf(buf, sizeof buf, " %d:v%g,%g,%g", p.tag, p.value.v.r, p.value.v.s, p.value.v.t);
            break;
        case NqMCTP_OBJECT: snprintf(buf, sizeof buf, " %d:o%s", p.tag, p.value.obj ? "obj" : "null"); break;
        default: snprintf(buf, sizeof buf, " %d:?", p.tag); break;
        }
        s += buf;
    }
    seen_events().push_back(s);
}

// The application's macro recorder hands each action it records to the monitor as one event:
// plain parameters first, in order, then the tag/value pairs, every value copied out.
TEST_F(JsTest, RecordedActionsReachTheMacroMonitor)
{
    ASSERT_TRUE(NqSendClassMsgA3(NqCLID_MACROMONITOR, NqCMMM_REGISTERHANDLER, (void *)capture_event,
                                 NqIntToWord(NqCLID_JAVASCRIPT), (void *)"JavaScript"));
    seen_events().clear();
    NqOBJ *recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
    NqOBJ *monitor = (NqOBJ *)NqObjectCreate(NqCLID_MACROMONITOR, NqTAG_END);
    ASSERT_TRUE(recorder && monitor);
    NqMacroRecorderSetMonitor(recorder, monitor);

    NqVECTOR v = {1, 2.5, -3};
    char text[8] = "abc";
    NqFLOAT f = 0.125;
    NqSendMsg(recorder, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecMth, NqIntToWord(75123),
              NqMCT_ExecTag, NqIntToWord(140981), NqMCT_ExecParam, &f, NqMCT_ExecType, NqIntToWord(NqMCTP_FLOAT),
              NqMCT_ExecParam, &v, NqMCT_ExecType, NqIntToWord(NqMCTP_VECTOR), NqMCT_ExecParam, text, NqMCT_ExecType,
              NqIntToWord(NqMCTP_STRING), NqMCT_ExecParam, NqIntToWord(-7), NqMCT_ExecType, NqIntToWord(NqMCTP_INT),
              NqTAG_END);
    NqSendMsg(recorder, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecEMth, "NqDoThat", NqMCT_ExecParam,
              NULL, NqMCT_ExecType, NqIntToWord(NqMCTP_OBJECT), NqTAG_END);
    NqSendMsg(recorder, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecMth, NqIntToWord(75001),
              NqTAG_END);
    NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(0), NqTAG_END); // not an action: no event
    const std::vector<std::string> expected = {
        "NqCurrentPrims 75123 0:v1,2.5,-3 0:sabc 0:i-7 140981:f0.125",
        "NqCurrentLayer NqDoThat 0:onull",
        "NqCurrentLayer 75001",
    };
    EXPECT_EQ(seen_events(), expected);

    // A monitor deleted meanwhile is shown nothing.
    NqObjectDelete(monitor);
    NqSendMsg(recorder, NqMCM_ADDMACEVENT, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecMth, NqIntToWord(75001),
              NqTAG_END);
    EXPECT_EQ(seen_events().size(), expected.size());
    NqObjectDelete(recorder);
}

// INTERP runs a text only when its brackets pair up, counting those in comments, not those in
// string literals (a file name such as "take (2.js" in a load command).
TEST_F(JsTest, InterpRunsOnlyTextsWhoseBracketsPairUp)
{
    struct Case {
        const char *text;
        long result;
        bool runs;
    } cases[] = {
        {"ran = 1; {", 0, false},
        {"ran = 1; var s = '(';", 1, true},
        {"ran = 1; var s = \"take \\\" (2.js\", t = `[`;", 1, true},
        {"ran = 1; // ]", 0, false},
        {"ran = 1; /* don't ( */", 0, false},
        {"ran = 1; var a = [1, (2)]; function f() { return a; }", 1, true},
        {"", 1, false},
        {"ran = 1; )(", 0, false}, // balanced in count: the engine refuses it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(interp("var ran = 0;"), 1);
        EXPECT_EQ(interp(c.text), c.result);
        EXPECT_EQ(eval("ran"), c.runs ? 1 : 0);
    }
    EXPECT_EQ(reports().size(), 1u); // the syntax error only
}

// The model given by SET becomes the script's _nqmodel; the include path is class-wide.
TEST_F(JsTest, ModelAndIncludePath)
{
    NqOBJ *model = nullptr;
    NqSetAttrs(lang, NqPLA_Model, cube, NqTAG_END);
    NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(NqTID_OBJECT), (void *)"_nqmodel", &model);
    EXPECT_EQ(model, cube);
    NqGetAttrs(lang, NqPLA_Model, &model, NqTAG_END);
    EXPECT_EQ(model, cube); // the superclass keeps it too
    NqSetAttrs(lang, NqPLA_Model, NULL, NqTAG_END);
    EXPECT_EQ(eval("_nqmodel"), 0);
    EXPECT_EQ(eval("_nqgui"), 0);

    // A path that does not fit is refused whole; the one before stays.
    const std::string longest(NqJS_INCLUDEPATHSIZE - 1, 'd'), longer(NqJS_INCLUDEPATHSIZE, 'e');
    for (const std::string &path : {std::string("a;b/c"), longest, longer}) {
        NqSetClassAttrs(NqCLID_JAVASCRIPT, NqJSCA_Include, path.c_str(), NqTAG_END);
        char *include = nullptr;
        NqGetClassAttrs(NqCLID_JAVASCRIPT, NqJSCA_Include, &include, NqTAG_END);
        ASSERT_NE(include, nullptr);
        EXPECT_EQ(std::string(include), path == longer ? longest : path);
    }
    EXPECT_TRUE(reported("Include refuses a text of 1024 characters"));
}

TEST_F(JsTest, TwoInterpretersKeepTheirOwnGlobals)
{
    NqOBJ *other = language();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(interp("var mine = 5;"), 1);
    EXPECT_EQ(eval("mine"), 5);
    EXPECT_EQ(interp("mine", other), 0);
    EXPECT_EQ(eval("typeof mine == 'undefined' ? 1 : 0", other), 1);
    NqObjectDelete(other);
    EXPECT_EQ(eval("mine"), 5);
}

// A copy is an interpreter of its own with the original's settings and model: its globals are
// its own, and the original runs on after the copy is deleted.
TEST_F(JsTest, ACopyIsAnInterpreterOfItsOwn)
{
    const double limit = 7.5;
    NqSetAttrs(lang, NqJSA_TimeLimit, &limit, NqJSA_CheckedWords, NqIntToWord(1), NqPLA_Model, cube, NqTAG_END);
    EXPECT_EQ(interp("var mine = 5;"), 1);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(lang, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    double copied_limit = 0;
    NqINT checked = 0;
    NqOBJ *model = nullptr;
    NqGetAttrs(copy, NqJSA_TimeLimit, &copied_limit, NqJSA_CheckedWords, &checked, NqPLA_Model, &model, NqTAG_END);
    EXPECT_EQ(copied_limit, limit);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(model, cube);
    EXPECT_EQ(eval("typeof mine == 'undefined' ? 1 : 0", copy), 1);
    EXPECT_EQ(interp("var theirs = 2;", copy), 1);
    NqObjectDelete(copy);
    EXPECT_EQ(eval("mine + 1"), 6);
}

// Every report reaches the error output as it stands, '%' included.
TEST_F(JsTest, ReportsKeepTheirTextAsItStands)
{
    struct Case {
        const char *text;
        std::string report;
    } cases[] = {
        {"throw new Error('50% off %s %n')", "Error: 50% off %s %n\n"},
        {"undefinedName + 1", "ReferenceError: undefinedName is not defined\n"},
        {"throw 'plain'", "uncaught exception: plain\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(interp(c.text), 0);
        std::vector<std::string> got = reports();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], c.report);
    }
}

TEST_F(JsTest, EndlessRecursionIsReportedAndTheInterpreterStaysUsable)
{
    EXPECT_EQ(interp("function f() { f(); } f();"), 0);
    std::vector<std::string> got = reports();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find("too much recursion"), std::string::npos) << got[0];
    EXPECT_EQ(eval("6 * 7"), 42);
}

// An evaluation ended at its time limit ends whole: a script that catches the failure of the file
// it loaded runs nothing more (the watchdog fires once), and the report says why.
TEST_F(JsTest, AnEvaluationEndedAtItsTimeLimitRunsNothingMore)
{
    const std::string loop = home.path() + "/loop.js";
    FILE *f = fopen(loop.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("for (;;) {}\n", f);
    fclose(f);
    double limit = 0.2;
    NqSetAttrs(lang, NqJSA_TimeLimit, &limit, NqTAG_END);
    const std::string text = "var after = 0; try { load('" + loop + "'); } catch (e) {} after = 1; for (;;) {}";
    EXPECT_EQ(interp(text.c_str()), 0);
    EXPECT_EQ(eval("after"), 0);
    std::vector<std::string> got = reports();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_NE(got[0].find("Script timeout"), std::string::npos) << got[0];
}

// A job left pending when an evaluation was ended at its time limit is dropped with its
// interpreter; the others go on.
TEST_F(JsTest, APendingJobNeverRunsAfterDelete)
{
    double limit = 0.2;
    NqOBJ *limited = (NqOBJ *)NqObjectCreate(NqCLID_JAVASCRIPT, NqJSA_TimeLimit, &limit, NqTAG_END);
    ASSERT_NE(limited, nullptr);
    EXPECT_EQ(interp("Promise.resolve().then(() => { done = 1; }); for (;;) {}", limited), 0);
    EXPECT_EQ(NqJsRealmPendingJobs(realm_of(limited)), 1u);
    NqObjectDelete(limited);
    EXPECT_EQ(interp("var later = 0; Promise.resolve().then(() => { later = 1; });"), 1);
    EXPECT_EQ(eval("later"), 1);
    EXPECT_EQ(NqJsRealmPendingJobs(realm()), 0u);

    double refused = NAN;
    NqSetAttrs(lang, NqJSA_TimeLimit, &refused, NqTAG_END);
    double kept = -1;
    NqGetAttrs(lang, NqJSA_TimeLimit, &kept, NqTAG_END);
    EXPECT_EQ(kept, 0);
}

// SETVAR writes a variable that GETVAR reads back as it was, for every type id; the value
// classes' constructors are script functions here.
TEST_F(JsTest, SetvarThenGetvarGivesTheSameValue)
{
    ASSERT_EQ(
        interp("function nqVect(x, y, z) { this.x = x; this.y = y; this.z = z; }"
               "function nqVect4(x, y, z, w) { nqVect.call(this, x, y, z); this.w = w; }"
               "function nqAxis(a, b, c, d, e, f) { this.pos = new nqVect(a, b, c); this.dir = new nqVect(d, e, f); }"
               "function nqCoordsys(a, b, c, d, e, f, g, h, i, j, k, l) { this.origin = new nqVect(a, b, c);"
               "  this.hor = new nqVect(d, e, f); this.vert = new nqVect(g, h, i); this.norm = new nqVect(j, k, l); }"
               "function nqBoundingbox(a, b, c, d, e, f) { this.min = new nqVect(a, b, c); this.max = new nqVect(d, e, "
               "f); }"),
        1);
    const double extremes[] = {1e-9, 1e300, -1e300, 5e-324, DBL_MAX, -DBL_MIN, 0.1, -0.0, 123456789.125};
    for (double d : extremes) {
        SCOPED_TRACE(d);
        double back = 7;
        ASSERT_TRUE(NqSendMsgA3(lang, NqPLM_SETVAR, NqIntToWord(NqTID_FLOAT), (void *)"f", &d));
        ASSERT_TRUE(NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(NqTID_FLOAT), (void *)"f", &back));
        EXPECT_EQ(memcmp(&back, &d, sizeof d), 0) << back;
    }
    for (int type : {(int)NqTID_INTEGER, (int)NqTID_INTEGER3, (int)NqTID_INTEGER4, (int)NqTID_BOOLEAN}) {
        SCOPED_TRACE(type);
        int32_t back = 0;
        ASSERT_TRUE(NqSendMsgA3(lang, NqPLM_SETVAR, NqIntToWord(type), (void *)"i", NqIntToWord(-2147483647 - 1)));
        ASSERT_TRUE(NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(type), (void *)"i", &back));
        EXPECT_EQ(back, -2147483647 - 1);
    }
    int16_t word = 0;
    NqSendMsgA3(lang, NqPLM_SETVAR, NqIntToWord(NqTID_WORD), (void *)"w", NqIntToWord(-2));
    NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(NqTID_WORD), (void *)"w", &word);
    EXPECT_EQ(word, -2);
    int8_t byte = 0;
    NqSendMsgA3(lang, NqPLM_SETVAR, NqIntToWord(NqTID_BYTE), (void *)"b", NqIntToWord(-100));
    NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(NqTID_BYTE), (void *)"b", &byte);
    EXPECT_EQ(byte, -100);

    // A string is inserted as source text: an expression defines its value.
    char *str = nullptr;
    NqSendMsgA3(lang, NqPLM_SETVAR, NqIntToWord(NqTID_STRING), (void *)"s", (void *)"'a' + 'b' + 1");
    ASSERT_TRUE(NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(NqTID_STRING), (void *)"s", &str));
    ASSERT_NE(str, nullptr);
    EXPECT_STREQ(str, "ab1");

    NqOBJ *obj = nullptr;
    ASSERT_TRUE(NqSendMsgA3(lang, NqPLM_SETVAR, NqIntToWord(NqTID_OBJECT), (void *)"o", cube));
    ASSERT_TRUE(NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(NqTID_OBJECT), (void *)"o", &obj));
    EXPECT_EQ(obj, cube);
    ASSERT_TRUE(NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(NqTID_OBJECT), (void *)"_nqmodel", &obj));
    EXPECT_EQ(obj, layer);

    struct Floats {
        int type;
        int count;
    } float_types[] = {{NqTID_VECTOR, 3}, {NqTID_COLOR_RGB, 3}, {NqTID_VECTOR4, 4},    {NqTID_COLOR_RGBA, 4},
                       {NqTID_AXIS, 6},   {NqTID_COORDSYS, 12}, {NqTID_BOUNDINGBOX, 6}};
    for (const Floats &t : float_types) {
        SCOPED_TRACE(t.type);
        double in[12], out[12];
        for (int i = 0; i < 12; i++) {
            in[i] = (i + 1) * 1e-7 - (i % 3) * 1e250;
            out[i] = -1;
        }
        if (t.type == NqTID_BOUNDINGBOX) { // stored min x, max x, min y ... ; written min then max
            NqBOUNDINGBOX *b = (NqBOUNDINGBOX *)in;
            *b = {1, 4, 2, 5, 3, 6e-300};
        }
        ASSERT_TRUE(NqSendMsgA3(lang, NqPLM_SETVAR, NqIntToWord(t.type), (void *)"v", in));
        ASSERT_TRUE(NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(t.type), (void *)"v", out));
        for (int i = 0; i < t.count; i++) EXPECT_EQ(out[i], in[i]) << i;
    }
    EXPECT_TRUE(reports().empty());

    // What has no number literal is refused, nothing is written.
    for (double bad : {NAN, INFINITY, -INFINITY}) {
        EXPECT_FALSE(NqSendMsgA3(lang, NqPLM_SETVAR, NqIntToWord(NqTID_FLOAT), (void *)"f", &bad));
        EXPECT_EQ(reports().size(), 1u);
    }
    double f = 0;
    NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(NqTID_FLOAT), (void *)"f", &f);
    EXPECT_EQ(f, 123456789.125);
    // Types without a script form are refused in both directions.
    for (int type : {0, (int)NqTID_ENUM, (int)NqTID_CURVE, 28, 1000}) {
        double buf[16] = {};
        EXPECT_FALSE(NqSendMsgA3(lang, NqPLM_SETVAR, NqIntToWord(type), (void *)"x", buf)) << type;
        EXPECT_FALSE(NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(type), (void *)"x", buf)) << type;
    }
    std::vector<std::string> refused = reports();
    ASSERT_FALSE(refused.empty());
    EXPECT_NE(refused[0].find("Array attribute not supported"), std::string::npos) << refused[0];
}

TEST_F(JsTest, GetvarOfWhatIsNotThere)
{
    int32_t i = 99;
    EXPECT_TRUE(NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(NqTID_INTEGER), (void *)"nothing", &i));
    EXPECT_EQ(i, 99);
    NqVECTOR v = {1, 2, 3};
    EXPECT_FALSE(NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(NqTID_VECTOR), (void *)"nothing", &v));
    EXPECT_EQ(v.r, 1);
    // A name longer than the statement buffer is refused, never cut.
    std::string name(600, 'a');
    EXPECT_FALSE(NqSendMsgA3(lang, NqPLM_SETVAR, NqIntToWord(NqTID_INTEGER), (void *)name.c_str(), NqIntToWord(1)));
}

// LOAD hands the file name to load as a string literal: a quote in it runs no code.
TEST_F(JsTest, LoadPassesTheFileNameAsItStands)
{
    ASSERT_EQ(interp("var loaded = []; var injected = 0; function load(name) { loaded.push(name); }"), 1);
    const char *names[] = {"plain.js", "a\"); injected = 1; (\"", "back\\slash\\\".js", "line\nbreak.js",
                           "tab\tand\x01.js"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ((long)(intptr_t)NqSendMsgA3(lang, NqPLM_LOAD, NULL, NULL, (void *)name), 1);
        char *got = nullptr;
        NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(NqTID_STRING), (void *)"loaded.pop()", &got);
        ASSERT_NE(got, nullptr);
        EXPECT_STREQ(got, name);
    }
    EXPECT_EQ(eval("injected"), 0);
}

TEST_F(JsTest, IncludeStackAndRegistries)
{
    const char *a = "a.js", *b = "b.js";
    EXPECT_EQ(NqSendMsgA3(lang, NqJSM_CURRENTINCLUDE, NULL, NULL, NULL), nullptr);
    EXPECT_NE(NqSendMsgA3(lang, NqJSM_PUSHINCLUDE, NULL, NULL, (void *)a), nullptr);
    EXPECT_NE(NqSendMsgA3(lang, NqJSM_PUSHINCLUDE, NULL, NULL, (void *)b), nullptr);
    EXPECT_EQ(NqSendMsgA3(lang, NqJSM_CURRENTINCLUDE, NULL, NULL, NULL), b);
    NqSendMsgA3(lang, NqJSM_POPINCLUDE, NULL, NULL, (void *)b);
    EXPECT_EQ(NqSendMsgA3(lang, NqJSM_CURRENTINCLUDE, NULL, NULL, NULL), a);
    NqSendMsgA3(lang, NqJSM_POPINCLUDE, NULL, NULL, (void *)b); // not the top's name
    EXPECT_TRUE(reported("INTERNAL ERROR IN INCLUDE HIERARCHY"));
    // An engine error clears the stack.
    NqSendMsgA3(lang, NqJSM_PUSHINCLUDE, NULL, NULL, (void *)a);
    interp("throw 1");
    EXPECT_EQ(NqSendMsgA3(lang, NqJSM_CURRENTINCLUDE, NULL, NULL, NULL), nullptr);

    // A second wrapper of a class is reported and wins.
    clearErrors();
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_JAVASCRIPT, NqJSCM_REGISTERWRAPPER, NqIntToWord(4500), (void *)"First",
                                 (void *)"first.js"));
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_JAVASCRIPT, NqJSCM_REGISTERWRAPPER, NqIntToWord(4500), (void *)"Second",
                                 (void *)"second.js"));
    EXPECT_TRUE(reported("First redefined in 'second.js'.\nFirst defined in 'first.js'"));
    EXPECT_FALSE(
        NqSendClassMsgA3(NqCLID_JAVASCRIPT, NqJSCM_REGISTERWRAPPER, NqIntToWord(-1), (void *)"X", (void *)"x.js"));
}

// Constructor hooks act on the interpreters made after them; the 200th is refused.
int hooked = 0;
int count_hook(NqOBJ *, NqJsRealm *r, NqJsVal global)
{
    hooked++;
    return NqJsSetProperty(r, global, "hooked", NqJsInt(r, hooked));
}

TEST_F(JsTest, ConstructorHooksRunForNewInterpreters)
{
    hooked = 0;
    int added = 0;
    while (NqSendClassMsgA3(NqCLID_JAVASCRIPT, NqJSCM_ADDCONSTRUCTORHOOK, NULL, NULL, (void *)count_hook)) added++;
    EXPECT_LE(added, 199);
    EXPECT_TRUE(reported("Too many JS constructors"));
    NqOBJ *other = language();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(hooked, added);
    EXPECT_EQ(eval("hooked", other), added);
    NqObjectDelete(other);
}

} // namespace jstest
