// The engine adapter on its own: realms, evaluation, reports, limits, jobs and classes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "jsapi/nqjsapi.h"
#include "support/fresh_process.h"

namespace {

struct Reports {
    std::vector<std::string> texts;
};

void collect(void *priv, const NqJsReport *report)
{
    ((Reports *)priv)->texts.push_back(report->message ? report->message : "");
}

struct Realm {
    Reports reports;
    NqJsRealm *r = nullptr;
    explicit Realm(const char *const *keep = nullptr)
    {
        r = keep ? NqJsRealmNewBounded(&reports, keep, nullptr) : NqJsRealmNew(&reports, nullptr);
        NqJsRealmSetReporter(r, collect);
    }
    ~Realm() { NqJsRealmFree(r); }
    // The number a text evaluates to, NaN when it fails.
    double number(const char *text)
    {
        NqJsFrame frame(r);
        NqJsVal v;
        double d = NAN;
        if (!NqJsEvaluate(r, text, strlen(text), "", 0, &v) || !NqJsToNumber(r, v, &d)) return NAN;
        return d;
    }
};

TEST(NqJsApi, EvaluatesInARealmOfItsOwn)
{
    Realm a, b;
    ASSERT_NE(a.r, nullptr);
    ASSERT_NE(b.r, nullptr);
    EXPECT_EQ(a.number("var x = 6; x * 7"), 42);
    EXPECT_TRUE(std::isnan(b.number("x")));
    ASSERT_EQ(b.reports.texts.size(), 1u);
    EXPECT_NE(b.reports.texts[0].find("x is not defined"), std::string::npos);
    EXPECT_EQ(a.number("x"), 6);
}

TEST(NqJsApi, EndlessRecursionIsReportedAndTheRealmStaysUsable)
{
    Realm a;
    EXPECT_TRUE(std::isnan(a.number("function f(){f()} f()")));
    ASSERT_EQ(a.reports.texts.size(), 1u);
    EXPECT_NE(a.reports.texts[0].find("too much recursion"), std::string::npos);
    EXPECT_EQ(a.number("1 + 1"), 2);
}

int marks = 0;
int mark(NqJsRealm *, NqJsCall *)
{
    marks++;
    return 1;
}

TEST(NqJsApi, TimeLimitEndsAnEndlessLoopAndLeavesItsJobs)
{
    Realm a;
    NqJsRealmSetTimeLimit(a.r, 0.2);
    EXPECT_TRUE(std::isnan(a.number("Promise.resolve().then(() => { globalThis.ran = 1; }); for (;;) {}")));
    for (const std::string &t : a.reports.texts) EXPECT_NE(t.find("timeout"), std::string::npos) << t;
    EXPECT_EQ(NqJsRealmPendingJobs(a.r), 1u);
    a.number("0"); // runs the job after it
    EXPECT_EQ(a.number("ran"), 1);
    EXPECT_EQ(NqJsRealmPendingJobs(a.r), 0u);
}

TEST(NqJsApi, JobsOfAFreedRealmNeverRun)
{
    marks = 0;
    Realm b;
    {
        Realm a;
        NqJsRealmSetTimeLimit(a.r, 0.2);
        {
            NqJsFrame frame(a.r);
            ASSERT_TRUE(NqJsDefineFunction(a.r, NqJsGlobal(a.r), "mark", mark, 0));
        }
        a.number("Promise.resolve().then(() => mark()); for (;;) {}");
        EXPECT_EQ(NqJsRealmPendingJobs(a.r), 1u);
    }
    EXPECT_EQ(b.number("Promise.resolve().then(() => 1); 5"), 5);
    NqJsCollect();
    EXPECT_EQ(marks, 0);
}

// A native taking a number, an integer and a text.
int describe(NqJsRealm *r, NqJsCall *call)
{
    double d = 0;
    int32_t i = 0;
    const char *s = nullptr;
    if (!NqJsConvertArguments(r, call, "dis", &d, &i, &s)) return 0;
    std::string out = std::to_string(d + i) + ":" + s;
    NqJsSetResult(call, NqJsString(r, out.c_str()));
    return 1;
}

TEST(NqJsApi, NativesConvertTheirArgumentsOrFail)
{
    Realm a;
    {
        NqJsFrame frame(a.r);
        ASSERT_TRUE(NqJsDefineFunction(a.r, NqJsGlobal(a.r), "describe", describe, 3));
    }
    EXPECT_EQ(a.number("describe(1.5, 2.9, '%s%n').length"), std::string("3.500000:%s%n").size());
    EXPECT_TRUE(a.reports.texts.empty());
    EXPECT_TRUE(std::isnan(a.number("describe(1)")));
    ASSERT_EQ(a.reports.texts.size(), 1u);
    EXPECT_NE(a.reports.texts[0].find("Wrong number of parameters"), std::string::npos);
    EXPECT_EQ(a.number("try { describe(); 0 } catch (e) { 7 }"), 7); // a script may catch it
}

int finalized = 0;
struct Pair {
    double a, b;
};
int pair_construct(NqJsRealm *r, NqJsCall *call);
int pair_sum(NqJsRealm *r, NqJsCall *call);
const NqJsMethod pair_methods[] = {{"sum", pair_sum, 0}, {nullptr, nullptr, 0}};
const NqJsClassDef pair_class = {"Pair",
                                 pair_construct,
                                 2,
                                 pair_methods,
                                 nullptr,
                                 [](void *p) {
                                     finalized++;
                                     delete (Pair *)p;
                                 },
                                 nullptr};

int pair_construct(NqJsRealm *r, NqJsCall *call)
{
    Pair p{};
    if (!NqJsConvertArguments(r, call, "dd", &p.a, &p.b)) return 0;
    return NqJsSetPrivate(r, NqJsThis(call), &pair_class, new Pair(p));
}

int pair_sum(NqJsRealm *r, NqJsCall *call)
{
    Pair *p = (Pair *)NqJsGetPrivate(r, NqJsThis(call), &pair_class);
    if (!p) {
        NqJsReportError(r, "Pair expected");
        return 0;
    }
    NqJsSetResult(call, NqJsNumber(r, p->a + p->b));
    return 1;
}

TEST(NqJsApi, ClassObjectsOwnTheirPrivateValue)
{
    finalized = 0;
    {
        Realm a;
        ASSERT_TRUE(NqJsInitClass(a.r, &pair_class));
        EXPECT_EQ(a.number("new Pair(2, 3.5).sum()"), 5.5) << (a.reports.texts.empty() ? "" : a.reports.texts[0]);
        EXPECT_TRUE(std::isnan(a.number("Pair.prototype.sum.call({})")));
        EXPECT_NE(a.reports.texts.at(0).find("Pair expected"), std::string::npos);
        {
            NqJsFrame frame(a.r);
            NqJsVal made = NqJsNewInstance(a.r, &pair_class, new Pair{1, 2});
            EXPECT_TRUE(NqJsInstanceOf(a.r, made, &pair_class));
            EXPECT_EQ(((Pair *)NqJsGetPrivate(a.r, made, &pair_class))->b, 2);
            EXPECT_EQ(NqJsGetPrivate(a.r, NqJsNewObject(a.r), &pair_class), nullptr);
        }
        a.number("for (var i = 0; i < 100; i++) new Pair(i, i)");
    }
    NqJsCollect();
    NqJsCollect();
    EXPECT_GE(finalized, 100);
}

// A rooted value outlives its frame and the collections that free everything else; once
// removed, or for an id never given, it reads as undefined.
TEST(NqJsApi, RootsKeepValuesBeyondTheirFrame)
{
    finalized = 0;
    Realm a;
    ASSERT_TRUE(NqJsInitClass(a.r, &pair_class));
    uint32_t pair = 0, fn = 0;
    {
        NqJsFrame frame(a.r);
        pair = NqJsRootAdd(a.r, NqJsNewInstance(a.r, &pair_class, new Pair{4, 5}));
        NqJsVal f;
        ASSERT_TRUE(NqJsEvaluate(a.r, "(function (x) { return x * 3; })", 32, "", 0, &f));
        fn = NqJsRootAdd(a.r, f);
    }
    ASSERT_TRUE(pair && fn && pair != fn);
    NqJsCollect();
    NqJsCollect();
    EXPECT_EQ(finalized, 0);
    {
        NqJsFrame frame(a.r);
        NqJsVal p = NqJsRootGet(a.r, pair);
        EXPECT_EQ(((Pair *)NqJsGetPrivate(a.r, p, &pair_class))->b, 5);
        NqJsVal f = NqJsRootGet(a.r, fn), arg = NqJsInt(a.r, 7), result;
        NqJsVal args[2] = {f, arg};
        ASSERT_TRUE(NqJsCallFunctionName(a.r, f, "call", 2, args, &result));
        EXPECT_EQ(NqJsIntOf(a.r, result), 21);
        NqJsRootRemove(a.r, pair);
        EXPECT_EQ(NqJsTypeOf(a.r, NqJsRootGet(a.r, pair)), NqJS_UNDEFINED);
        EXPECT_EQ(NqJsTypeOf(a.r, NqJsRootGet(a.r, 9999)), NqJS_UNDEFINED);
    }
    NqJsCollect();
    NqJsCollect();
    EXPECT_EQ(finalized, 1);
}

// A strong hold keeps its object through collections, compacting ones included, and follows it;
// a weak one forgets it when it is collected; the realm's end empties both.
TEST(NqJsApi, HeldObjectsFollowTheirObjectsAndGoWithTheRealm)
{
    Realm a;
    NqJsHeld *strong = nullptr, *weak = nullptr;
    {
        NqJsFrame frame(a.r);
        NqJsVal o, w;
        const char *text = "({ n: 41, UPDATE: function (x) { this.n += x; } })";
        ASSERT_TRUE(NqJsEvaluate(a.r, text, strlen(text), "", 0, &o));
        ASSERT_TRUE(NqJsEvaluate(a.r, "({})", 4, "", 0, &w));
        strong = NqJsHeldNew(a.r, o, 1);
        weak = NqJsHeldNew(a.r, w, 0);
        EXPECT_EQ(NqJsHeldNew(a.r, NqJsInt(a.r, 3), 1), nullptr) << "only objects are held";
    }
    ASSERT_TRUE(strong && weak);
    NqJsCollect();
    NqJsCollectCompacting();
    EXPECT_EQ(NqJsHeldAddress(weak), nullptr);
    ASSERT_NE(NqJsHeldAddress(strong), nullptr);
    EXPECT_EQ(NqJsHeldFind(NqJsHeldAddress(strong)), strong);
    {
        NqJsFrame frame(a.r);
        NqJsVal arg = NqJsInt(a.r, 1);
        EXPECT_TRUE(NqJsHeldCall(strong, "UPDATE", 1, &arg));
        NqJsVal n;
        ASSERT_TRUE(NqJsGetProperty(a.r, NqJsHeldValue(a.r, strong), "n", &n));
        EXPECT_EQ(NqJsIntOf(a.r, n), 42);
        EXPECT_FALSE(NqJsHeldCall(strong, "missing", 0, nullptr));
        EXPECT_EQ(a.reports.texts.size(), 1u);
    }
    NqJsRealmFree(a.r);
    a.r = nullptr;
    EXPECT_EQ(NqJsHeldRealm(strong), nullptr);
    EXPECT_EQ(NqJsHeldAddress(strong), nullptr);
    EXPECT_FALSE(NqJsHeldCall(strong, "UPDATE", 0, nullptr));
    NqJsHeldFree(strong);
    NqJsHeldFree(weak);
}

int answer_pi(NqJsRealm *r, const char *name, NqJsVal *out)
{
    if (strcmp(name, "PI") != 0) return 0;
    *out = NqJsDouble(r, 3.5);
    return 1;
}

// Reads of a read-hook object are the hook's; assignments are stored.
TEST(NqJsApi, ReadHookObjectsAnswerReadsAndKeepAssignments)
{
    Realm a;
    {
        NqJsFrame frame(a.r);
        NqJsVal o = NqJsNewReadHookObject(a.r, answer_pi);
        ASSERT_EQ(NqJsTypeOf(a.r, o), NqJS_OBJECT);
        ASSERT_TRUE(NqJsSetProperty(a.r, NqJsGlobal(a.r), "app", o));
    }
    EXPECT_EQ(a.number("app.PI"), 3.5);
    EXPECT_EQ(a.number("app.PI = 1; app.x = 2; Object.keys(app).length"), 2);
    EXPECT_EQ(a.number("app.PI"), 3.5);
    EXPECT_TRUE(std::isnan(a.number("app.x")));
    EXPECT_TRUE(a.reports.texts.empty()) << "a refused read reports nothing";
}

} // namespace

namespace {

// A file runs in the global scope; a file that is not there fails with a report.
TEST(NqJsApi, FilesRunInTheGlobalScope)
{
    Realm a;
    char path[] = "/tmp/nqjsapi-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const char text[] = "var fromFile = 'é' + 41;\nfromFile.length";
    ASSERT_EQ(write(fd, text, sizeof text - 1), (ssize_t)(sizeof text - 1));
    close(fd);
    {
        NqJsFrame frame(a.r);
        NqJsVal v;
        ASSERT_TRUE(NqJsEvaluateFile(a.r, path, &v));
        EXPECT_EQ(NqJsIntOf(a.r, v), 3);
    }
    unlink(path);
    EXPECT_EQ(a.number("fromFile == '\\u00e941' ? 1 : 0"), 1);
    {
        NqJsFrame frame(a.r);
        EXPECT_FALSE(NqJsEvaluateFile(a.r, path, nullptr));
    }
    EXPECT_EQ(a.reports.texts.size(), 1u);
}

// A process that used the engine ends with status 0: a worker thread's context goes with its
// thread, the main thread's with the main thread, and what runs after that while the process ends
// (an atexit handler, a static destructor) may still free a realm its owner kept, collect, or ask
// for a realm, which it is refused rather than given a context on a thread whose context ended.
NqJsRealm *kept_until_exit = nullptr;

// A bounded realm keeps of the engine's names only those it is told to keep: no typed array,
// ArrayBuffer, Atomics, SharedArrayBuffer or WebAssembly, not even by a name looked up later.
TEST(NqJsApi, ABoundedRealmKeepsOnlyTheNamesItIsGiven)
{
    const char *const keep[] = {"Array", "String", nullptr};
    Realm a(keep), open;
    ASSERT_NE(a.r, nullptr);
    EXPECT_EQ(a.number("Array.isArray([1]) && String(5) == '5' ? 1 : 0"), 1);
    for (const char *name : {"Uint8Array", "Float64Array", "BigInt64Array", "ArrayBuffer", "SharedArrayBuffer",
                             "Atomics", "DataView", "WebAssembly", "Object", "Function", "Proxy", "Reflect", "eval"}) {
        const std::string probe = std::string("typeof ") + name + " == 'undefined' ? 1 : 0";
        SCOPED_TRACE(name);
        EXPECT_EQ(a.number(probe.c_str()), 1);
        a.reports.texts.clear();
        EXPECT_TRUE(std::isnan(a.number((std::string(name) + "; 1").c_str())));
        ASSERT_EQ(a.reports.texts.size(), 1u);
        EXPECT_NE(a.reports.texts[0].find("is not defined"), std::string::npos) << a.reports.texts[0];
    }
    EXPECT_EQ(open.number("typeof Uint8Array == 'function' && typeof Object == 'function' ? 1 : 0"), 1);
    EXPECT_EQ(open.number("typeof WebAssembly == 'undefined' ? 1 : 0"), 1); // off in every realm
    // Script values keep working without the names: classes, spreads, strings.
    EXPECT_EQ(a.number("class A { f() { return [...[1, 2]].length; } } new A().f()"), 2);
}

// A realm's evaluation ends when the process grows past the realm's memory bound, with a report
// no script catches; the realm is usable afterwards.
TEST(NqJsApi, AMemoryBoundEndsTheEvaluation)
{
    Realm a;
    const size_t bound = 64u << 20;
    NqJsRealmSetMemoryLimit(a.r, bound);
    const size_t before = NqJsResidentMemory();
    ASSERT_GT(before, 0u);
    EXPECT_TRUE(std::isnan(a.number("var keep = []; try { for (var i = 0; ; i++) keep.push('x'.repeat(1 << 20) + i); }"
                                    " catch (e) {} 1")));
    ASSERT_EQ(a.reports.texts.size(), 1u) << ::testing::PrintToString(a.reports.texts);
    EXPECT_NE(a.reports.texts[0].find("memory bound of 64 MiB"), std::string::npos) << a.reports.texts[0];
    EXPECT_LT(NqJsResidentMemory(), before + 4 * bound); // stopped soon after the bound
    EXPECT_EQ(a.number("keep = null; 1 + 1"), 2);
}

int ended_calls = 0;
int end_here(NqJsRealm *r, NqJsCall *)
{
    ended_calls++;
    NqJsEndEvaluation(r, "ended by the host");
    return 0;
}

// An evaluation a native ends stops there: no catch or finally block, no later native and no
// job of the realm runs, the report names the script's line, and the realm goes on afterwards.
TEST(NqJsApi, AnEndedEvaluationRunsNothingMore)
{
    Realm a;
    {
        NqJsFrame frame(a.r);
        ASSERT_TRUE(NqJsDefineFunction(a.r, NqJsGlobal(a.r), "end", end_here, 0));
        ASSERT_TRUE(NqJsDefineFunction(a.r, NqJsGlobal(a.r), "mark", mark, 0));
    }
    marks = 0;
    ended_calls = 0;
    const char *text = "var after = 0; Promise.resolve().then(() => mark());\n"
                       "try { [1].forEach(function () { try { end(); } catch (e) { mark(); } finally { mark(); } }); }"
                       " catch (e) { after = 1; } after = 2; mark(); 3";
    EXPECT_TRUE(std::isnan(a.number(text)));
    EXPECT_EQ(ended_calls, 1);
    EXPECT_EQ(marks, 0);
    ASSERT_EQ(a.reports.texts.size(), 1u);
    EXPECT_EQ(a.reports.texts[0], "ended by the host");
    EXPECT_EQ(NqJsRealmPendingJobs(a.r), 0u);
    EXPECT_EQ(a.number("after"), 0);
    EXPECT_EQ(a.number("mark(); 4"), 4);
    EXPECT_EQ(marks, 1);
}

// Texts longer than the adapter's bound are neither made nor converted.
TEST(NqJsApi, LongTextsAreRefused)
{
    Realm a;
    NqJsFrame frame(a.r);
    const std::string longer(NqJS_MAXSTRING + 1, 'x');
    EXPECT_EQ(NqJsTypeOf(a.r, NqJsString(a.r, longer.c_str())), NqJS_UNDEFINED);
    NqJsVal v;
    const char *make = "'y'.repeat(16 * 1024 * 1024 + 1)";
    ASSERT_TRUE(NqJsEvaluate(a.r, make, strlen(make), "", 0, &v));
    EXPECT_EQ(NqJsToUTF8(a.r, v), nullptr);
    EXPECT_TRUE(NqJsReportPending(a.r));
    ASSERT_EQ(a.reports.texts.size(), 1u);
    EXPECT_NE(a.reports.texts[0].find("is refused"), std::string::npos);
    EXPECT_NE(NqJsToUTF8(a.r, NqJsString(a.r, std::string(1000, 'z').c_str())), nullptr);
}

TEST(NqJsApi, TheProcessEndsCleanlyAfterUsingTheEngine)
{
    nqtest::in_fresh_process([] {
        std::thread worker([] {
            Realm w;
            EXPECT_EQ(w.number("[1, 2, 3].length"), 3);
        });
        worker.join();
        {
            Realm freed;
            EXPECT_EQ(freed.number("Promise.resolve().then(() => 0); 2 + 2"), 4);
        }
        kept_until_exit = NqJsRealmNew(nullptr, nullptr);
        ASSERT_NE(kept_until_exit, nullptr);
        {
            NqJsFrame frame(kept_until_exit);
            NqJsVal v;
            ASSERT_TRUE(NqJsEvaluate(kept_until_exit, "var o = {a: [1]}; 1", 18, "", 0, &v));
        }
        // Registered after the engine's own handler, so it runs before it and after the main
        // thread's destructors; it answers by _exit when what it finds is wrong.
        atexit([] {
            NqJsRealmFree(kept_until_exit);
            NqJsCollect();
            int why = NqJSE_NONE;
            NqJsRealm *late = NqJsRealmNew(nullptr, &why);
            if (late || why != NqJSE_RUNTIME) _exit(3);
        });
    });
}

} // namespace
