// Restricted interpreters on the host's classes: an allow-list decides every call, whatever object
// it reached through, a refusal ends the script where no script catches it and names the class
// and the method or attribute; the global holds only the names scene scripts use; and in every
// interpreter a script's type for an attribute must agree with the attribute's descriptor.
#include <math.h>

#include <fstream>

#include <string>
#include <vector>

#include "nqobj/nqlevel.h"
#include "plugins/pl/js/js_fixture.h"

namespace jstest {

namespace {

std::string handle(const void *p) { return std::to_string((uint64_t)(uintptr_t)p); }
std::string str(long v) { return std::to_string(v); }

NqJSGRANT grant(int kind, NqUBYTE target, NqCLID clid, NqINT id, NqTYPEID type = (NqTYPEID)0, NqUWORD flags = 0,
                NqUBYTE p3 = NqJSO_NONE)
{
    NqJSGRANT g = NqJSGrantRow(kind, target, clid, id, type, flags);
    g.param[2] = p3;
    return g;
}

class JsRestricted : public JsTest {
  protected:
    NqOBJ *restricted = nullptr;
    std::vector<NqJSGRANT> allow;

    void SetUp() override
    {
        JsTest::SetUp();
        // Cubes may be made and their corners set (made ones only); the layer may be asked how
        // many objects it has and given a made object.
        allow = {grant(NqJSG_CREATE, NqJSO_MADE, NqCLID_CUBE, NqCLID_CUBE),
                 grant(NqJSG_SET, NqJSO_MADE, NqCLID_CUBE, NqCUBEA_P0, NqTID_VECTOR),
                 grant(NqJSG_SET, NqJSO_MADE, NqCLID_CUBE, NqPRIMA_Uncovered1, NqTID_BOOLEAN),
                 grant(NqJSG_GET, NqJSO_LIVE, NqCLID_OBJECTLAYER, NqOLAYA_NumObjects, NqTID_INTEGER),
                 grant(NqJSG_METHOD, NqJSO_LIVE, NqCLID_OBJECTLAYER, NqOLAYM_INSERT, (NqTYPEID)0, 0, NqJSO_MADE),
                 grant(NqJSG_END, 0, 0, 0)};
        restricted = (NqOBJ *)NqObjectCreate(NqCLID_JAVASCRIPT, NqPLA_Model, layer, NqJSA_SandboxFolder,
                                             home.path().c_str(), NqJSA_AllowList, allow.data(), NqTAG_END);
        ASSERT_NE(restricted, nullptr);
        clearErrors();
    }
    void TearDown() override
    {
        if (restricted) NqObjectDelete(restricted);
        JsTest::TearDown();
    }
    long run(const std::string &text) { return interp(text.c_str(), restricted); }
};

// What the list grants runs; everything else ends the script at the refused call with a report
// naming the class and the method or attribute, even inside try blocks, and changes nothing.
TEST_F(JsRestricted, TheAllowListDecidesEveryCall)
{
    const std::string l = handle(layer), c = handle(cube);
    const std::string made = "var m = new nqGod(" + str(NqCLID_CUBE) + "); ";
    ASSERT_EQ(run(made + "NqSet(m, " + str(NqCUBEA_P0) + ", [1, 2, 3], 10, 0); NqSet(m, " + str(NqPRIMA_Uncovered1) +
                  ", 1, 1, 0); var n = NqGet(" + l + ", " + str(NqOLAYA_NumObjects) + ", 1, 0); NqDoA(" + l + ", " +
                  str(NqOLAYM_INSERT) + ", m);"),
              1)
        << ::testing::PrintToString(reports());
    EXPECT_EQ(NqObjectLayerCount(layer), 2);
    EXPECT_EQ(eval("n", restricted), 1);

    struct Case {
        std::string call, report;
    } cases[] = {
        {"new nqGod(98)", "may not create objects of class 98"},
        {"new nqGod(" + str(NqCLID_CUBE) + ", [513, 'x'])", "may not give creation attributes to class 152"},
        {"NqSet(m, " + str(NqCUBEA_P1) + ", [1, 2, 3], 10, 0)", "may not set attribute 152502 of class 152"},
        {"NqSet(m, " + str(NqCUBEA_P0) + ", 2, 2, 0)", "may not set attribute 152501 of class 152 (nqcube) as type 2"},
        {"NqSet(m, " + str(NqCUBEA_P0) + ", [[1, 2, 3]], 10, 64)", "as type 10 (an array)"},
        {"NqSet(" + c + ", " + str(NqCUBEA_P0) + ", [1, 2, 3], 10, 0)",
         "may set attribute 152501 of class 152 (nqcube) only of objects it made"},
        {"NqGet(m, 513, 12, 0)", "may not read attribute 513 of class 152"},
        {"NqDoA(" + l + ", " + str(NqOLAYM_DELETESELECTION) + ")", "may not call method 75009 of class 75"},
        {"NqDoA(" + l + ", " + str(NqOLAYM_INSERT) + ", " + c + ")", "may not pass that parameter p3 to method 75004"},
        {"NqDo(" + l + ", " + str(NqOLAYM_INSERT) + ", [])", "may not pass that parameter p3 to method 75004"},
        {"NqDispose(m)", "may not call method 1 of class 152"},
        {"m.Get('Name')", "may not read attribute 513 of class 152"},
        {"m.Set('Name', 'x')", "may not set attribute 513 of class 152"},
        {"m.Get('Parent.Name')", "may not name attributes of other objects"},
        {"NqToJS(" + handle(restricted) + ")", "may not reach objects of class 1902"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.call);
        clearErrors();
        const std::string text = "var after = 0; " + made + "try { " + k.call +
                                 "; } catch (e) { after = 1; } finally { after = 2; } after = 3;";
        EXPECT_EQ(run(text), 0);
        EXPECT_TRUE(reported(k.report)) << ::testing::PrintToString(errors());
        EXPECT_EQ(eval("after", restricted), 0); // nothing after the refusal ran
        EXPECT_EQ(NqObjectLayerCount(layer), 2);
    }
    // A refusal in a file the script loads, or in a job it leaves, fails the whole run: the
    // loading script cannot catch it either.
    std::ofstream(home.path() + "/inner.js") << "NqDoA(" << l << ", " << NqOLAYM_DELETESELECTION << ");\n";
    clearErrors();
    EXPECT_EQ(run("var outer = 0; try { load('" + home.path() + "/inner.js'); } catch (e) {} outer = 1;"), 0);
    EXPECT_EQ(eval("outer", restricted), 0);
    EXPECT_TRUE(reported("inner.js:1"));
    clearErrors();
    EXPECT_EQ(run("(async function () { await 0; NqDoA(" + l + ", " + str(NqOLAYM_DELETESELECTION) + "); })();"), 0);
    EXPECT_TRUE(reported("may not call method 75009 of class 75"));
    // The interpreter goes on with the next script.
    EXPECT_EQ(run("var next = 1;"), 1);
    // What it made goes with it, but for the cube the layer took.
    NqObjectDelete(restricted);
    restricted = nullptr;
    EXPECT_EQ(NqClassFind(NqCLID_CUBE)->instances, 2);
}

// The global of a restricted interpreter holds the names scene scripts and the wrapper scripts
// use, and no other: no typed arrays or buffers, no class lookup, creation by id or ending the
// application, no attribute paths, no print.
TEST_F(JsRestricted, TheGlobalHoldsOnlyTheNamesScenesUse)
{
    for (const char *name : {"include", "load",       "error", "NqSet",  "NqGet",     "NqSetFaces", "NqToJS", "NqDo",
                             "NqDoA",   "NqDoA2",     "DoA",   "DoA2",   "NqDispose", "nqGod",      "nqVect", "nqVect4",
                             "nqAxis",  "nqCoordsys", "Array", "String", "TRUE",      "NqBOOL_OR"}) {
        const std::string probe = std::string("typeof ") + name + " == 'undefined' ? 0 : 1";
        EXPECT_EQ(eval(probe.c_str(), restricted), 1) << name;
    }
    for (const char *name : {"Uint8Array",  "Float64Array",
                             "ArrayBuffer", "SharedArrayBuffer",
                             "Atomics",     "DataView",
                             "WebAssembly", "Object",
                             "Function",    "eval",
                             "NqNew",       "NqExit",
                             "NqClassFind", "NqProcessEvents",
                             "GetJS",       "Get",
                             "Set",         "Co",
                             "nqapp",       "nqMatrix",
                             "nqList",      "print",
                             "NqHome",      "Do3",
                             "NqDoE"}) {
        const std::string probe = std::string("typeof ") + name + " == 'undefined' ? 1 : 0";
        EXPECT_EQ(eval(probe.c_str(), restricted), 1) << name;
    }
    EXPECT_EQ(eval("typeof Uint8Array == 'function' && typeof NqNew == 'function' ? 1 : 0"), 1); // not elsewhere
    clearErrors();
    EXPECT_EQ(run("var big = new Uint8Array(1 << 30);"), 0);
    EXPECT_TRUE(reported("Uint8Array is not defined"));
}

// A restricted interpreter always runs under a time limit: one given at creation that is no
// limit (0, or a negative one refused) leaves it the restricted default; a positive one is kept.
TEST_F(JsRestricted, ARestrictedInterpreterIsAlwaysLimitedInTime)
{
    struct Case {
        double given, limit;
    } cases[] = {{0.0, NqJS_RESTRICTEDTIME}, {-1.0, NqJS_RESTRICTEDTIME}, {5.0, 5.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_JAVASCRIPT, NqJSA_SandboxFolder, home.path().c_str(), NqJSA_AllowList,
                                           allow.data(), NqJSA_TimeLimit, &c.given, NqTAG_END);
        ASSERT_NE(o, nullptr);
        double limit = -2;
        NqGetAttrs(o, NqJSA_TimeLimit, &limit, NqTAG_END);
        EXPECT_EQ(limit, c.limit);
        NqObjectDelete(o);
    }
    clearErrors();
}

// In every interpreter a script's type and flags for an attribute must agree with the
// attribute's descriptor: reading a string as an array, or writing a number into an object
// attribute, is refused; a boolean given as an integer agrees; an attribute no descriptor types
// keeps the script's type.
TEST_F(JsTest, ScriptTypesAgreeWithTheDescriptors)
{
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "L", NqTAG_END);
    ASSERT_NE(level, nullptr);
    const std::string c = handle(cube), lv = handle(level);
    struct Case {
        std::string call;
        bool runs;
        const char *report;
    } cases[] = {
        {"NqGet(" + c + ", 513, 12, 64)", false,
         "Attribute 513 of class 152 (nqcube) is of type 12, not of type 12 (an array)"},
        {"NqGet(" + c + ", 513, 12, 16)", false, "is of type 12, not of type 12"}, // copied, not a pointer
        {"NqSet(" + c + ", 513, 305419896, 3, 0)", false, "is of type 12, not of type 3"},
        {"NqSet(" + lv + ", " + str(NqPRIMA_Parent) + ", 305419896, 3, 0)", false, "is of type 22, not of type 3"},
        {"NqGet(" + c + ", " + str(NqPRIMA_Matrix) + ", 23, 64)", false, "is of type 23, not of type 23 (an array)"},
        {"NqSet(" + c + ", " + str(NqPRIMA_Uncovered1) + ", 1, 1, 0)", true, nullptr},
        {"NqGet(" + c + ", 513, 12, 0)", true, nullptr},
        {"NqSet(" + c + ", " + str(NqPRIMA_MatrixTranslate) + ", [1, 2, 3], 10, 0)", true, nullptr}, // no descriptor
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.call);
        clearErrors();
        EXPECT_EQ(interp((k.call + ";").c_str()), k.runs ? 1 : 0);
        if (k.report) {
            EXPECT_TRUE(reported(k.report)) << ::testing::PrintToString(errors());
        }
    }
    NqObjectDelete(level);
}

} // namespace

} // namespace jstest
