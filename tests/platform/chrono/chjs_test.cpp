// The library's script engine: evaluation to text and numbers, where errors go, the classes
// and conversions, ownership of wrapped data, and property lists.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <string>

#include "chrono/chglobals.h"
#include "chrono/chjs.h"
#include "chrono/chlog.h"
#include "chrono/chmath.h"
#include "chrono/chobjects.h"

namespace {

using namespace chrono;

// Drives the script engine and reads back what scripts return, what they log and which native
// objects they keep alive. The fixture takes the library's globals, registers the native classes
// on the engine's context and redirects the log into a string; teardown undoes this. Most checks
// evaluate text through run(), while others wrap native values, attach them to script globals and
// convert them back. Lifetimes are observed through a counter and a flag changed by destructors,
// with a collection forced before a deletion is expected.
class CaptureLog : public ChLog {
  public:
    std::string text;
    void Output(const char *data, int n) override { text.append(data, (size_t)n); }
};

class ChScript : public ::testing::Test {
  protected:
    CaptureLog log;
    ChJavascriptEngine *engine = nullptr;
    void SetUp() override
    {
        ASSERT_NE(DLL_CreateGlobals(), nullptr);
        engine = GLOBAL_Vars->scripting_engine;
        ASSERT_NE(engine, nullptr);
        ASSERT_TRUE(InitChronoJavaClasses(engine->GetContext(), NqJsUndefined()));
        SetLog(log);
    }
    void TearDown() override
    {
        // The default log comes back first because the capturing one is a member of the fixture
        // and is destroyed with it.
        SetLogDefault();
        DLL_DeleteGlobals();
    }
    // Folds the success flag into the text, so a test can compare one string. A script whose own
    // result is FAILED would look the same as an error.
    std::string run(const char *text)
    {
        char out[ChJavascriptEngine::RESULT_SIZE];
        return engine->chjs_Eval(text, out) ? std::string(out) : std::string("FAILED");
    }
};

// A native value whose deletion the test sees.
int alive = 0;
struct Counted {
    Counted() { alive++; }
    ~Counted() { alive--; }
};
// The owner keeps only a void pointer, so the cast back to the real type is needed for the
// destructor to run and lower the count.
void delete_counted(void *p) { delete static_cast<Counted *>(p); }
const NqJsClassDef counted_class = {"Counted", nullptr, 0, nullptr, nullptr, chjs_finalize_box, nullptr};

TEST_F(ChScript, EvaluatesToTextAndNumbers)
{
    EXPECT_EQ(run("1 + 2"), "3");
    EXPECT_EQ(run("'abc'.toUpperCase()"), "ABC");
    // 199 characters remain of 500, as the terminating zero needs a place in the buffer too.
    EXPECT_EQ(run(("'" + std::string(500, 'q') + "'").c_str()), std::string(199, 'q')) << "cut to the buffer";
    double d = -1;
    EXPECT_TRUE(engine->chjs_Eval("Math.sqrt(2.25)", &d));
    EXPECT_EQ(d, 1.5);
    // Reset to a value that neither script would produce, so that a write made by a failing
    // evaluation can be noticed.
    d = -1;
    EXPECT_FALSE(engine->chjs_Eval("'text'", &d)) << "no number";
    EXPECT_FALSE(engine->chjs_Eval("1 +", &d));
    EXPECT_EQ(d, -1) << "untouched on failure";
    char out[ChJavascriptEngine::RESULT_SIZE] = "old";
    EXPECT_FALSE(engine->chjs_Eval("throw 1", out));
    // Unlike the numeric form, which leaves its target alone on failure, the text form empties the
    // buffer, so no earlier result can be mistaken for a new one.
    EXPECT_STREQ(out, "");
}

TEST_F(ChScript, ErrorsGoToTheLogUnlessSilenced)
{
    EXPECT_EQ(run("nosuchname"), "FAILED");
    EXPECT_NE(log.text.find("nosuchname"), std::string::npos) << log.text;
    log.text.clear();
    engine->chjs_SetReporterMode(CHJS_REPORT_NONE);
    // Silencing changes only what is logged; the caller is still told that the evaluation failed.
    EXPECT_EQ(run("nosuchname"), "FAILED");
    EXPECT_EQ(log.text, "");
    EXPECT_EQ(engine->chjs_GetReporterMode(), CHJS_REPORT_NONE);
}

TEST_F(ChScript, ScriptsGetNoFileOrProcessFunctions)
{
    // typeof on an undeclared name gives 'undefined' instead of raising an error, so names that do
    // not exist can be probed this way.
    for (const char *name : {"load", "read", "readline", "snarf", "os", "system", "quit", "print", "putstr"})
        EXPECT_EQ(run((std::string("typeof ") + name).c_str()), "undefined") << name;
}

TEST_F(ChScript, AnEndlessScriptIsEnded)
{
    engine->chjs_SetReporterMode(CHJS_REPORT_NONE);
    // The loop has no exit of its own, so a return at all means the engine interrupted it. The
    // next evaluation shows that the interruption does not carry over.
    EXPECT_EQ(run("for (;;) {}"), "FAILED");
    EXPECT_EQ(run("2"), "2") << "the engine works on";
}

TEST_F(ChScript, ValueKindsAndClasses)
{
    NqJsRealm *cx = engine->GetContext();
    NqJsFrame frame(cx);
    ChVector<double> v(1, 2, 3);
    NqJsVal vec = chjs_from_data(cx, &v, achjs_Vector());
    // Kinds go by value and not by how the number was made: 4.0 is an int as well as a double, 4.5
    // only a double and NaN neither. 1e12 is whole but does not fit 32 bits, so it is not an int.
    struct Case {
        NqJsVal value;
        bool is_int, is_double, is_string, is_vector;
    } cases[] = {
        {NqJsInt(cx, 4), true, true, false, false},        {NqJsNumber(cx, 4.0), true, true, false, false},
        {NqJsNumber(cx, 4.5), false, true, false, false},  {NqJsNumber(cx, NAN), false, false, false, false},
        {NqJsNumber(cx, 1e12), false, true, false, false}, {NqJsString(cx, "4"), false, false, true, false},
        {NqJsNull(cx), false, false, false, false},        {vec, false, false, false, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(chjs_ValueIsObjectType(cx, c.value, achjs_int()), c.is_int);
        EXPECT_EQ(chjs_ValueIsObjectType(cx, c.value, achjs_double()), c.is_double);
        EXPECT_EQ(chjs_ValueIsObjectType(cx, c.value, achjs_string()), c.is_string);
        EXPECT_EQ(chjs_ValueIsObjectType(cx, c.value, achjs_Vector()), c.is_vector);
        EXPECT_FALSE(chjs_ValueIsObjectType(cx, c.value, achjs_Matrix()));
    }
    // The same address comes back, so the script object refers to v itself and v has to outlive
    // its use by scripts.
    EXPECT_EQ(chjs_to_data(cx, vec, achjs_Vector()), &v);
    EXPECT_EQ(chjs_to_data(cx, vec, achjs_Matrix()), nullptr);
    // Too large a number is held at the greatest 32-bit int instead of wrapping, and a number that
    // is not finite becomes 0.
    EXPECT_EQ(chjs_to_int(cx, NqJsNumber(cx, 1e20)), 2147483647);
    EXPECT_EQ(chjs_to_double(cx, NqJsNumber(cx, INFINITY)), 0);
    EXPECT_STREQ(chjs_to_string(cx, chjs_from_string(cx, "hello")), "hello");
    // A script changes the native vector it was given.
    ASSERT_TRUE(NqJsSetProperty(cx, engine->GetGlobal(), "v", vec));
    EXPECT_EQ(run("v.x = 10; v.x + v.y + v.z"), "15");
    EXPECT_EQ(v.x, 10);
    chjs_RepParErr(cx, 2, achjs_Matrix());
    NqJsReportPending(cx);
    EXPECT_NE(log.text.find("Parameter 2 must be of class Matrix"), std::string::npos) << log.text;
}

TEST_F(ChScript, OwnedDataGoesWithItsObjectAndUnownedDataStays)
{
    NqJsRealm *cx = engine->GetContext();
    ASSERT_TRUE(NqJsInitClass(cx, &counted_class));
    // This one lives on the stack, so its wrapper must be made without a delete function.
    Counted kept;
    {
        NqJsFrame frame(cx);
        chjs_from_dataNEW(cx, new Counted, &counted_class, delete_counted);
        chjs_from_data(cx, &kept, &counted_class);
        EXPECT_EQ(alive, 2);
    }
    // The collection runs after the block has closed the frame in which both wrappers were made,
    // so nothing there still holds them.
    NqJsCollect();
    EXPECT_EQ(alive, 1) << "the owned one went with its object, the other stayed";
    EXPECT_EQ(run("new Matrix(2, 3).columns"), "3");
    EXPECT_EQ(run("try { new Geometry(); 'made' } catch (e) { 'refused' }"), "refused");
}

// A body that tells when it goes.
struct WatchedBody : ChBody {
    // Points to a flag outside the body, which can still be read once the body is gone.
    bool *gone;
    explicit WatchedBody(bool *g) : gone(g) {}
    ~WatchedBody() override { *gone = true; }
};

// A script that keeps a physics object keeps it alive: its owner may let go first.
TEST_F(ChScript, PhysicsObjectsAnswerCopiesAndAreHeldWhileAScriptKeepsThem)
{
    NqJsRealm *cx = engine->GetContext();
    bool gone = false;
    ChBody *body = new WatchedBody(&gone);
    body->SetName("arm");
    body->SetMass(2.5);
    body->SetPos(ChVector<double>(1, 2, 3));
    body->SetRot(ChQuaternion<double>(0, 1, 0, 0));
    {
        NqJsFrame frame(cx);
        // The global b keeps the wrapper reachable after the frame closes.
        ASSERT_TRUE(NqJsSetProperty(cx, NqJsGlobal(cx), "b", chjs_from_object(cx, body, achjs_RBody())));
    }
    // One reference belongs to the creator and one to the wrapper.
    EXPECT_EQ(body->ReferenceCount(), 2);
    // The assignment to mass has to be ignored without an error: had it thrown, the result would
    // be 'refused' and not 2.5. Reading b.p builds a fresh copy each time, which is why a changed
    // pos.x reads 1 again.
    const struct {
        const char *script, *result;
    } cases[] = {
        {"b.name", "arm"},
        {"b.mass", "2.5"},
        {"b.p.pos.x + ',' + b.p.pos.y + ',' + b.p.pos.z", "1,2,3"},
        {"b.p.rot.e0 + ',' + b.p.rot.e1", "0,1"},
        {"b.fixed", "false"},
        {"b.p.pos.x = 7; b.p.pos.x", "1"}, // a copy was changed
        {"try { b.mass = 1; b.mass } catch (e) { 'refused' }", "2.5"},
        {"try { new RBody(); 'made' } catch (e) { 'refused' }", "refused"},
        {"new Quaternion(1, 0, 0, 0).e0", "1"},
    };
    for (const auto &c : cases) EXPECT_EQ(run(c.script), c.result) << c.script;
    body->RemoveRef(); // the owner lets go
    EXPECT_FALSE(gone);
    EXPECT_EQ(run("b.name"), "arm") << "the script's reference keeps it";
    // With the global cleared nothing reaches the wrapper, and collecting it drops the last
    // reference. The body pointer must not be used after that.
    run("b = undefined");
    NqJsCollect();
    EXPECT_TRUE(gone) << "the reference went with the script object";
}

TEST_F(ChScript, PropertyListsFollowDepthAndCycles)
{
    // The closing 1 gives the evaluation a plain result to compare. The property self makes the
    // object contain itself, which would never end without a depth limit.
    ASSERT_EQ(run("var o = {n: 1, s: 'x', inner: {deep: {deeper: 2}}, v: new Vector(1, 2, 3)}; o.self = o; 1"), "1");
    NqJsRealm *cx = engine->GetContext();
    NqJsFrame frame(cx);
    NqJsVal o;
    ASSERT_TRUE(NqJsGetProperty(cx, engine->GetGlobal(), "o", &o));
    ChList<chjs_propdata> one, many;
    // Depth 1 lists the direct properties in the order they were defined; nested objects get a
    // label with their class but no children.
    ASSERT_TRUE(chjs_obj_to_objtree(cx, o, &one, 1, 0));
    ASSERT_EQ(one.Count(), 5);
    const char *names[] = {"n", "s", "inner", "v", "self"};
    const char *labels[] = {"1", "x", "[Object]", "[Vector]", "[Object]"};
    for (int i = 0; i < 5; i++) {
        EXPECT_STREQ(one[i]->propname, names[i]);
        EXPECT_STREQ(one[i]->label, labels[i]);
        EXPECT_EQ(one[i]->children.Count(), 0);
    }
    ASSERT_TRUE(chjs_obj_to_objtree(cx, o, &many, 1000, 0)); // the cycle ends at the deepest level
    EXPECT_EQ(many[3]->children.Count(), 3) << "x, y and z of the Vector";
    int depth = 0;
    // Entry 4 is self, so each step down lands on the same object again until a list is empty. The
    // levels counted match the engine's own limit and not the 1000 asked for.
    for (const ChList<chjs_propdata> *l = &many; l->Count(); l = &(*l)[4]->children) depth++;
    EXPECT_EQ(depth, CHJS_MAX_TREE_DEPTH);
    ChList<chjs_propdata> none;
    // A plain number has no properties to list, so the call reports failure and leaves the list
    // empty.
    EXPECT_FALSE(chjs_obj_to_objtree(cx, NqJsInt(cx, 3), &none, 1, 0));
    EXPECT_EQ(none.Count(), 0);
}

} // namespace
