// The interpreters' global functions on the host's classes: running script files once or again
// along the include path, messages to native objects and what they carry (whole words back,
// tag lists, hooks during one message, the checked-words switch), NqNew/NqSet/NqGet checked
// natively, NqDispose of an object a wrapper holds, and the vector classes against the kernel.
#include <math.h>
#include <stdio.h>
#include <sys/mman.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/nqvector.h"
#include "core/nqvector4.h"
#include "nqobj/nqcurve.h"
#include "nqobj/nqgeosupport.h"
#include "plugins/pl/js/js_fixture.h"

namespace jstest {

namespace {

// A class whose objects note each message they get (method, words, the tags of p3) and answer
// their own address, so a script sees a whole 64-bit word come back.
const NqCLID kProbe = 4321;
const int kProbeMethod = 4321001;
const NqINT kProbeTag = 4321501; // no descriptor types it

struct Seen {
    int method = -1;
    void *p1 = nullptr, *p2 = nullptr, *p3 = nullptr;
    std::vector<NqTAG> tags;
    void *hook_answer = nullptr;
};
Seen &seen()
{
    static Seen s;
    return s;
}

NqCLASSREG probe_reg;

void *probe_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != kProbeMethod) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    Seen &s = seen();
    s.method = method;
    s.p1 = p1, s.p2 = p2, s.p3 = p3;
    s.tags.clear();
    NqTAG *state = (NqTAG *)p3, *t;
    while (p3 && (t = NqTagNext(&state)) != NULL) s.tags.push_back(*t);
    // A hook the tag list names answers during the message.
    void *hook = nullptr, *data = nullptr;
    for (const NqTAG &tag : s.tags) {
        if (tag.ident == NqRA_Hook) hook = tag.value;
        if (tag.ident == NqRA_HookData) data = tag.value;
    }
    if (hook) s.hook_answer = ((void *(*)(NqOBJ *, void *))hook)(obj, data);
    return obj;
}

class JsGlobal : public JsTest {
  protected:
    std::string dir;
    NqOBJ *probe = nullptr;

    void SetUp() override
    {
        JsTest::SetUp();
        seen() = Seen{};
        static const NqCLASSDEF def = {NqCLID_ROOT, kProbe, probe_dispatch, 0, "probe", "test", NULL, 0, NULL, NULL};
        ASSERT_TRUE(NqClassRegister(app, &def, &probe_reg));
        probe = (NqOBJ *)NqObjectCreate(kProbe, NqTAG_END);
        ASSERT_NE(probe, nullptr);
        dir = home.path();
    }
    void TearDown() override
    {
        NqSetClassAttrs(NqCLID_JAVASCRIPT, NqJSCA_Include, (void *)"scripts/js", NqTAG_END);
        if (probe) NqObjectDelete(probe);
        JsTest::TearDown();
    }

    void write(const std::string &name, const std::string &text) { std::ofstream(dir + "/" + name) << text; }
    std::string handle(const void *p) { return std::to_string((uint64_t)(uintptr_t)p); }
    bool run(const std::string &text) { return interp(text.c_str()) != 0; }
};

TEST_F(JsGlobal, IncludeRunsAFileOnceAlongTheIncludePath)
{
    ASSERT_EQ(system(("mkdir -p " + dir + "/first " + dir + "/second").c_str()), 0);
    dir = home.path() + "/first";
    write("both.js", "where = 'first';");
    write("empty.js", "");
    dir = home.path() + "/second";
    write("both.js", "where = 'second';");
    write("empty.js", "where = 'second empty';");
    write("count.js", "count = (typeof count == 'undefined') ? 1 : count + 1;");
    write("broken.js", "broken = (typeof broken == 'undefined') ? 1 : broken + 1; this is no script");
    write("x;y(z).js", "hit = 1;");
    const std::string path = home.path() + "/first;" + home.path() + "/second";
    NqSetClassAttrs(NqCLID_JAVASCRIPT, NqJSCA_Include, (void *)path.c_str(), NqTAG_END);

    EXPECT_TRUE(run("include('both.js')"));
    EXPECT_EQ(eval("where == 'first' ? 1 : 0"), 1); // the first element of the path wins
    EXPECT_TRUE(run("include('empty.js')"));        // an empty file counts as missing
    EXPECT_EQ(eval("where == 'second empty' ? 1 : 0"), 1);
    EXPECT_TRUE(run("include('count.js'); include('count.js'); load('count.js')"));
    EXPECT_EQ(eval("count"), 2); // included once, loaded again
    EXPECT_FALSE(run("include('broken.js')"));
    EXPECT_TRUE(run("include('broken.js')"));           // counted as included: not compiled again
    EXPECT_TRUE(run("load('missing.js', 'count.js')")); // the first that exists
    EXPECT_EQ(eval("count"), 3);
    clearErrors();
    EXPECT_FALSE(run("load('missing.js')"));
    EXPECT_TRUE(reported("Cannot load file 'missing.js': no such file in the home folder or the include path"));

    // The guard made from a file name holding ';' and '(' runs nothing of the name.
    EXPECT_TRUE(run("hit = 0; include('x;y(z).js'); include('x;y(z).js')"));
    EXPECT_EQ(eval("hit"), 1);
    EXPECT_EQ(eval("typeof y == 'undefined' && typeof z == 'undefined' ? 1 : 0"), 1);
}

// A script that cannot be run is reported once, under the name it was given, with the reason;
// a name with brackets runs (its load command's literal does not count for INTERP).
TEST_F(JsGlobal, AScriptThatCannotRunSaysWhy)
{
    write("empty.js", "");
    std::filesystem::create_directories(dir + "/folder.js");
    write("take (2.js", "took = 2;");
    const struct {
        std::string name, reason;
    } cases[] = {
        {dir + "/empty.js", "the file is empty"},
        {dir + "/missing.js", "no such file"},
        {dir + "/folder.js", "not a regular file"},
        {"nowhere.js", "no such file in the home folder or the include path"},
    };
    for (const auto &c : cases) {
        clearErrors();
        EXPECT_FALSE(run("load('" + c.name + "')")) << c.name;
        const std::string text = "Cannot load file '" + c.name + "': " + c.reason;
        std::vector<std::string> got = errors();
        ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
        EXPECT_NE(got[0].find(text), std::string::npos) << got[0];
        EXPECT_EQ(got[0].find(c.name), got[0].rfind(c.name)) << got[0]; // the path once
    }
    clearErrors();
    EXPECT_TRUE(NqSendMsgA3(lang, NqPLM_LOAD, NULL, NULL, (void *)(dir + "/take (2.js").c_str()))
        << ::testing::PrintToString(errors());
    EXPECT_EQ(eval("took"), 2);
}

TEST_F(JsGlobal, MessagesCarryWordsTagsAndWholeResults)
{
    const std::string p = handle(probe);
    // The answer is the object's whole address: it works as a handle again.
    ASSERT_TRUE(run("var got = NqDo(" + p + ", " + std::to_string(kProbeMethod) + ");"));
    EXPECT_EQ((uint64_t)eval("got"), (uint64_t)(uintptr_t)probe);
    EXPECT_GT((uint64_t)(uintptr_t)probe, (uint64_t)1 << 32);
    EXPECT_EQ(seen().tags.size(), 0u); // an empty tag list
    ASSERT_NE(seen().p3, nullptr);

    ASSERT_TRUE(run("NqDoA(" + p + ", " + std::to_string(kProbeMethod) + ")"));
    EXPECT_EQ(seen().p3, nullptr);
    ASSERT_TRUE(run("NqDo3(got, " + std::to_string(kProbeMethod) + ", 7, -2, [" + std::to_string(kProbeTag) + ", 5])"));
    EXPECT_EQ(NqWordToInt(seen().p1), 7);
    EXPECT_EQ(NqWordToInt(seen().p2), -2);
    ASSERT_EQ(seen().tags.size(), 1u);
    EXPECT_EQ(seen().tags[0].ident, kProbeTag);
    EXPECT_EQ(NqWordToInt(seen().tags[0].value), 5);

    // A hook named in the tag list answers during that message.
    ASSERT_TRUE(run("var calls = 0; NqDo(" + p + ", " + std::to_string(kProbeMethod) + ", [" +
                    std::to_string(NqRA_Hook) + ", function (o, d) { calls++; return d + 1; }, " +
                    std::to_string(NqRA_HookData) + ", 41]);"));
    EXPECT_EQ(eval("calls"), 1);
    EXPECT_EQ(NqWordToInt(seen().hook_answer), 42);

    // A tag list longer than the message's room is refused.
    clearErrors();
    EXPECT_FALSE(run("var a = []; for (var i = 0; i < 400; i++) a.push(" + std::to_string(kProbeTag) + ", i); NqDo(" +
                     p + ", " + std::to_string(kProbeMethod) + ", a)"));
    EXPECT_TRUE(reported("Tag list of more than 199 pairs refused"));

    struct Bad {
        const char *call;
        const char *report;
    } bad[] = {
        {"NqDo(12345, 1)", "No object"},
        {"NqDo()", "Wrong number of parameters"},
        {"NqDoE(got, 5)", "String expected"},
        {"NqDo(got, 'x')", "Illegal parameter"},
        {"NqDispose(got, 1)", "Wrong number of parameters"},
        {"NqNew(4444)", "Class not registered"},
        {"NqHome(3)", "Rarameter out of range"},
    };
    for (const Bad &b : bad) {
        clearErrors();
        EXPECT_FALSE(run(b.call)) << b.call;
        EXPECT_TRUE(reported(b.report)) << b.call;
    }
    EXPECT_EQ(eval("MakeID('A', 'B', 'C', 'D')"), (double)0x41424344);
    EXPECT_TRUE(run("var h0 = NqHome(), h1 = NqHome(0);"));
    EXPECT_EQ(eval("h0 == h1 ? 1 : 0"), 1);
}

// A parameter's conversion may run script code (a getter) that disposes of the message's
// target: the message is then not sent to what is left of it.
TEST_F(JsGlobal, AMessageWhoseTargetGoesWhileItsParametersAreReadIsNotSent)
{
    const std::string m = std::to_string(kProbeMethod), tag = std::to_string(kProbeTag);
    const struct {
        const char *name, *before, *after;
    } cases[] = {
        {"a plain parameter", "NqDo3(t, ", ", {get nqobj() { NqDispose(t); return 0; }}, 0, [])"},
        {"a tag's value", "NqDo(t, ", ", [T, {get nqobj() { NqDispose(t); return 0; }}])"},
    };
    for (const auto &c : cases) {
        if (!probe) probe = (NqOBJ *)NqObjectCreate(kProbe, NqTAG_END);
        ASSERT_NE(probe, nullptr);
        seen() = Seen{};
        clearErrors();
        const NqINT probes = NqClassFind(kProbe)->total_instances;
        std::string after = c.after;
        if (after.find('T') != std::string::npos) after.replace(after.find('T'), 1, tag);
        EXPECT_FALSE(run("var t = " + handle(probe) + "; " + c.before + m + after)) << c.name;
        EXPECT_EQ(seen().method, -1) << c.name; // nothing reached the deleted object
        EXPECT_TRUE(reported("No object")) << c.name;
        EXPECT_EQ(NqClassFind(kProbe)->total_instances, probes - 1) << c.name;
        probe = nullptr;
    }
}

// The same for a wrapper's Get and Set, whose name or value is read after the wrapper found
// its object.
TEST_F(JsGlobal, AWrapperWhoseObjectGoesWhileItsArgumentsAreReadReachesNothing)
{
    const std::string make = "var c = NqNew(" + std::to_string(NqCLID_CUBE) + "); var w = new nqGod(); w.nqAttach(c); ";
    const std::string gone = "{toString: function () { NqDispose(c); return 'Name'; }}";
    const char *calls[] = {"w.Get(@)", "w.Set('Name', @)", "w.Set(@, 'renamed')"};
    for (const char *call : calls) {
        std::string text = call;
        text.replace(text.find('@'), 1, gone);
        const NqINT cubes = NqClassFind(NqCLID_CUBE)->total_instances;
        clearErrors();
        EXPECT_FALSE(run(make + text)) << call;
        EXPECT_TRUE(reported("Cannot dispose")) << call;
        EXPECT_EQ(NqClassFind(NqCLID_CUBE)->total_instances, cubes) << call; // made and gone
    }
}

// And for NqSet, whose value (a vector, the elements of an array) is read after the target was
// found.
TEST_F(JsGlobal, AnAttributeWhoseObjectGoesWhileItsValueIsReadIsNotSet)
{
    const std::string getter =
        "var a = [@, @, @]; Object.defineProperty(a, 0, {get: function () { NqDispose(c); return @; }}); ";
    const struct {
        const char *name;
        NqCLID clid;
        std::string make, value, set;
    } cases[] = {
        {"a vector", NqCLID_CUBE, "[]", "0", "NqSet(c, " + std::to_string(NqPRIMA_MatrixTranslate) + ", a, 10, 0)"},
        {"an array", NqCLID_CURVE, "[" + std::to_string(NqCURVA_NumPoints) + ", 3]", "new nqVect(0, 0, 0)",
         "NqSet(c, " + std::to_string(NqCURVA_Points) + ", a, 10, 64)"},
    };
    for (const auto &c : cases) {
        std::string text = getter;
        for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, c.value);
        const NqINT before = NqClassFind(c.clid)->total_instances;
        clearErrors();
        EXPECT_FALSE(run("var c = NqNew(" + std::to_string(c.clid) + ", " + c.make + "); " + text + c.set)) << c.name;
        EXPECT_TRUE(reported("No object")) << c.name;
        EXPECT_EQ(NqClassFind(c.clid)->total_instances, before) << c.name; // made and gone
    }
}

TEST_F(JsGlobal, CheckedWordsKeepScriptIntegersFromAddressingMemory)
{
    // A page where a 32-bit integer can name it.
    void *low = mmap((void *)0x10000000, 4096, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (low == MAP_FAILED || low != (void *)0x10000000) GTEST_SKIP() << "no low page to map";
    const std::string p = handle(probe), m = std::to_string(kProbeMethod), addr = std::to_string((uintptr_t)low);
    const std::string tagged = "NqDo(" + p + ", " + m + ", [" + std::to_string(kProbeTag) + ", " + addr + "])";
    const std::string plain = "NqDo2(" + p + ", " + m + ", " + addr + ")";

    // The user's own interpreter passes the number as it stands.
    EXPECT_TRUE(run(tagged));
    ASSERT_EQ(seen().tags.size(), 1u);
    EXPECT_EQ(seen().tags[0].value, low);
    EXPECT_TRUE(run(plain));
    EXPECT_EQ(seen().p1, low);

    NqOBJ *restricted = (NqOBJ *)NqObjectCreate(NqCLID_JAVASCRIPT, NqJSA_CheckedWords, NqIntToWord(1), NqTAG_END);
    ASSERT_NE(restricted, nullptr);
    NqBOOL on = 0;
    NqGetAttrs(restricted, NqJSA_CheckedWords, &on, NqTAG_END);
    EXPECT_TRUE(on);
    for (const std::string &text : {tagged, plain}) {
        seen() = Seen{};
        clearErrors();
        EXPECT_FALSE(interp(text.c_str(), restricted)) << text;
        EXPECT_EQ(seen().method, -1) << text; // nothing was sent
        EXPECT_TRUE(reported("Illegal parameter type")) << text;
    }
    // Small integers, objects and the conversion's own values still pass.
    EXPECT_TRUE(interp(("NqDo3(" + p + ", " + m + ", 7, " + p + ", [" + std::to_string(kProbeTag) + ", 3])").c_str(),
                       restricted));
    EXPECT_EQ(NqWordToInt(seen().p1), 7);
    EXPECT_EQ(NqWordToInt(seen().tags[0].value), 3);
    NqObjectDelete(restricted);
    munmap(low, 4096);
}

TEST_F(JsGlobal, NewSetGetAndDisposeOnRealObjects)
{
    // NqNew answers the new object whole; NqSet and NqGet reach it natively.
    ASSERT_TRUE(
        run("var c = NqNew(" + std::to_string(NqCLID_CUBE) + ", [" + std::to_string(NqRA_Name) + ", 'made']);"));
    NqOBJ *made = nullptr;
    NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(NqTID_OBJECT), (void *)"c", &made);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(made, NqCLID_CUBE));
    char *name = nullptr;
    NqGetAttrs(made, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "made");
    ASSERT_TRUE(run("NqSet(c, " + std::to_string(NqRA_Name) + ", 'renamed', 12, 0)"));
    NqGetAttrs(made, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "renamed");
    ASSERT_TRUE(run("var n = NqGet(c, " + std::to_string(NqRA_Name) + ", 12, 0);"));
    EXPECT_EQ(eval("n == 'renamed' ? 1 : 0"), 1);

    // A wrapper holds the object while it is bound; NqDispose deletes it once, whatever the
    // wrapper's records held, and nothing reaches it afterwards.
    const NqULONG before = ((NqOBJECT *)made)->ref_count;
    ASSERT_TRUE(run("var w = new nqGod(); w.nqAttach(c);"));
    EXPECT_EQ(((NqOBJECT *)made)->ref_count, before + 1);
    ASSERT_TRUE(run("w.nqDetach(); w.nqDetach();")); // twice: the second changes nothing
    EXPECT_EQ(((NqOBJECT *)made)->ref_count, before);
    ASSERT_TRUE(run("w.nqAttach(c); NqDispose(c);"));
    EXPECT_FALSE(NqObjectIsLive(made));
    // What a wrapper made is its record's: disposing of it is its one release as well.
    const NqINT cubes = NqClassFind(NqCLID_CUBE)->total_instances;
    ASSERT_TRUE(run("var m = new nqGod(" + std::to_string(NqCLID_CUBE) + "); var r = NqDispose(m); m = null;"));
    EXPECT_EQ(NqClassFind(NqCLID_CUBE)->total_instances, cubes);
    NqJsCollect();
    ASSERT_TRUE(run("1"));
    clearErrors();
    EXPECT_FALSE(run("w.Get('Name')")); // the handle names nothing any more
    EXPECT_TRUE(reported("Cannot dispose"));

    // A wrapper made by the constructor owns what it made until the interpreter goes.
    ASSERT_TRUE(run("var g = new nqGod(" + std::to_string(NqCLID_CUBE) + ", [" + std::to_string(NqRA_Name) +
                    ", 'held']); var gn = g.Get('Name');"));
    EXPECT_EQ(eval("gn == 'held' ? 1 : 0"), 1);
    NqOBJ *held = nullptr;
    NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(NqTID_OBJECT), (void *)"g", &held);
    ASSERT_NE(held, nullptr);
    clearErrors();
    EXPECT_FALSE(run("g.Set('NoSuchName', 1)"));
    EXPECT_TRUE(reported("Undefined attribute NoSuchName"));
    EXPECT_FALSE(run("new nqGod().Get('Name')"));
    NqObjectDelete(lang); // releases the record: the cube goes with it
    lang = nullptr;
    EXPECT_FALSE(NqObjectIsLive(held));
}

// The array form of NqSet: the length must be the object's count; the elements arrive whole.
TEST_F(JsGlobal, ArrayAttributesAreWrittenWhole)
{
    NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_CURVE, NqCURVA_NumPoints, NqIntToWord(3), NqTAG_END);
    ASSERT_NE(curve, nullptr);
    const std::string c = handle(curve), tag = std::to_string(NqCURVA_Points);
    ASSERT_TRUE(run("NqSet(" + c + ", " + tag +
                    ", [new nqVect(0, 0.25, 0), new nqVect(0.5, 0.5, 0), new nqVect(1, 0.75, 0)], 10, 64)"));
    const NqVECTOR *points = nullptr;
    NqGetAttrs(curve, NqCURVA_Points, &points, NqTAG_END);
    ASSERT_NE(points, nullptr);
    const double expect[3][2] = {{0, 0.25}, {0.5, 0.5}, {1, 0.75}};
    for (int i = 0; i < 3; i++) {
        EXPECT_DOUBLE_EQ(points[i].r, expect[i][0]) << i;
        EXPECT_DOUBLE_EQ(points[i].s, expect[i][1]) << i;
    }
    const std::pair<std::string, std::string> bad[] = {{"[new nqVect(0, 0, 0)]", "Invalid array length"},
                                                       {"5", "Illegal parameter"}};
    for (const auto &b : bad) {
        clearErrors();
        EXPECT_FALSE(run("NqSet(" + c + ", " + tag + ", " + b.first + ", 10, 64)")) << b.first;
        EXPECT_TRUE(reported(b.second)) << b.first;
    }
    NqGetAttrs(curve, NqCURVA_Points, &points, NqTAG_END);
    EXPECT_DOUBLE_EQ(points[2].s, 0.75); // a refused write changes nothing
    NqObjectDelete(curve);
}

// Vector expressions against the kernel's routines on the same values.
TEST_F(JsGlobal, VectorMethodsAgreeWithTheKernel)
{
    const NqVECTOR a = {1, -2, 0.5}, b = {0.25, 3, -4};
    ASSERT_TRUE(run("var a = new nqVect(1, -2, 0.5), b = new nqVect(); b.set([0.25, 3, -4]);"));
    auto vec = [&](const char *expr) {
        NqVECTOR v = {NAN, NAN, NAN};
        NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(NqTID_VECTOR), (void *)expr, &v);
        return v;
    };
    NqVECTOR d, t;
    struct VCase {
        const char *expr;
        NqVECTOR expect;
    } vcases[] = {
        {"a.add(b)", *VAdd(&d, &a, &b)},
        {"a.sub(b)", *VSub(&d, &a, &b)}, // b - a
        {"a.cross(b)", *VCross(&d, &a, &b)},
        {"a.mul(2)", *VMul(&d, &a, 2)},
        {"a.div(4)", *VDiv(&d, &a, 4)},
        {"a.cmul(b)", *CMul(&d, &a, &b)},
        {"a.proj(b)", *VComp(&d, &b, &a)},
        {"a.orth(b)", *VOrt(&d, &a, &b)},
        {"a.neg()", {-1, 2, -0.5}},
        {"a.orth(new nqVect())", a},
        {"(function(){ var c = new nqVect(a); return c; })()", {NAN, NAN, NAN}},
        {"(function(){ var c = new nqVect(); c.set(a); c.fsub(b); return c; })()", {0.75, -5, 4.5}},
        {"(function(){ var c = new nqVect(); c.norm(); return c; })()", {1, 0, 0}},
        {"(function(){ var c = new nqVect(); c[1] = 5; c.x = '3'; return c; })()", {3, 5, 0}},
    };
    for (const VCase &c : vcases) {
        SCOPED_TRACE(c.expr);
        NqVECTOR got = vec(c.expr);
        for (int i = 0; i < 3; i++) {
            const double e = (&c.expect.r)[i], g = (&got.r)[i];
            if (isnan(e))
                EXPECT_TRUE(isnan(g)) << i;
            else
                EXPECT_DOUBLE_EQ(g, e) << i;
        }
    }
    EXPECT_DOUBLE_EQ(eval("a.dot(b)"), PMul(&a, &b));
    EXPECT_DOUBLE_EQ(eval("a.len()"), VLen(&a));
    EXPECT_DOUBLE_EQ(eval("a.dist(b)"), VDist(&a, &b));
    EXPECT_DOUBLE_EQ(eval("a.angle(b)"), NqAngle2V(VIdentityO(), &a, &b));
    EXPECT_EQ(eval("a.cmp(a, 1e-9) && !a.cmp(a, 0) ? 1 : 0"), 1);
    EXPECT_EQ(eval("a[0] + a.y * 10"), 1 - 20);
    t = vec("a.noise(2, 0)");
    EXPECT_TRUE(isnan(t.r) && isnan(t.s) && isnan(t.t));
    for (const char *bad : {"new nqVect(1, 2)", "a.set(5)", "a.set(null)", "a.add('x')", "a.cmp(b)"}) {
        clearErrors();
        EXPECT_FALSE(run(bad)) << bad;
    }

    // The 4D class: a 3D parameter keeps this vector's w.
    const NqVECTOR4 p = {1, 2, 3, 4}, q = {-1, 0.5, 2, -3};
    ASSERT_TRUE(run("var p = new nqVect4(1, 2, 3, 4), q = new nqVect4(-1, 0.5, 2, -3);"));
    auto vec4 = [&](const char *expr) {
        NqVECTOR4 v = {NAN, NAN, NAN, NAN};
        NqSendMsgA3(lang, NqPLM_GETVAR, NqIntToWord(NqTID_VECTOR4), (void *)expr, &v);
        return v;
    };
    NqVECTOR4 e4;
    struct V4Case {
        const char *expr;
        NqVECTOR4 expect;
    } v4cases[] = {
        {"p.add(q)", *V4Add(&e4, &p, &q)},
        {"p.sub(q)", *V4Sub(&e4, &p, &q)},
        {"p.mul(-2)", *V4Mul(&e4, &p, -2)},
        {"p.add(new nqVect(1, 2, 3))", {2, 4, 6, 8}},
        {"p.sub(new nqVect(1, 2, 3))", {0, 0, 0, 0}},
        {"p.orth(new nqVect4())", {0, 2, 3, 4}},
        {"new nqVect4(1, 2, 3)", {0, 0, 0, 0}},
        {"(function(){ var c = new nqVect4(); c[3] = 9; return c; })()", {0, 0, 0, 9}},
    };
    for (const V4Case &c : v4cases) {
        SCOPED_TRACE(c.expr);
        NqVECTOR4 got = vec4(c.expr);
        for (int i = 0; i < 4; i++) EXPECT_DOUBLE_EQ((&got.x)[i], (&c.expect.x)[i]) << i;
    }
    EXPECT_DOUBLE_EQ(eval("p.dot(q)"), P4Mul(&p, &q));
    EXPECT_DOUBLE_EQ(eval("p.len()"), V4Len(&p));
    EXPECT_EQ(eval("p.cmp(p, 1e-12) && !p.cmp(p, 0) ? 1 : 0"), 1);
    clearErrors();
    EXPECT_FALSE(run("p.orth(5)"));
    EXPECT_FALSE(reported("Illegal parameter")); // fails without the message
    EXPECT_FALSE(run("p.add(5)"));
    EXPECT_TRUE(reported("Illegal parameter"));
}

} // namespace

} // namespace jstest
