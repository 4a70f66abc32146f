// The JavaScript plug-in's hot paths against their baselines in the same run: creating and
// deleting objects with the set of live objects kept and without it; turning a handle into its
// object (a property read, a number conversion and the live-set look-up) against a plain script
// property read; a script loop of NqGet and NqDo calls against the same loop of property reads
// and the same NqGetAttrs in C++; a script tag list of 20 pairs converted against NqSetAttrs of
// them; and v.fadd(w) against plain {x, y, z} arithmetic in script.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "jsapi/nqjsapi.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "plugins/pl/js/nqjs.h"
#include "plugins/pl/js/nqjsconv.h"

#include "bench_ratio.h"

namespace {

// Class ID of the bare class that setup() registers without a dispatch function, so creating and
// deleting its objects runs no code of this benchmark.
enum : NqCLID { CLID_PLAIN = 3950 };

struct Setup {
    NqAPP *app = nullptr;
    NqOBJ *lang = nullptr;
    NqJsRealm *realm = nullptr;
    // The pointer types are taken from the header's declarations with decltype, so they follow a
    // changed signature without an edit here.
    decltype(&jsval_to_nqobj) to_nqobj = nullptr;
    decltype(&jsargs_to_taglist) to_taglist = nullptr;
    decltype(&jsval_free_mem) free_mem = nullptr;
};

Setup &setup()
{
    static Setup *s = [] {
        char home[] = "/tmp/nqbenchjs-XXXXXX";
        // mkdtemp fills in the X's in place, which is why the name is a writable array. HOME is
        // redirected before the application is created, so whatever is kept under HOME goes to a
        // fresh folder. If mkdtemp fails, HOME stays as it was.
        if (mkdtemp(home)) setenv("HOME", home, 1);
        Setup *st = new Setup;
        st->app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchjs", NqTAG_END);
        if (!st->app || !NqRegisterSystemClasses(st->app)) abort();
        if (!NqClassCreate(NqCLID_ROOT, CLID_PLAIN, NULL, 32, NqRCA_Name, "plain", NqTAG_END)) abort();
        // The folder has to be set before the load below, which names the plug-in without a path.
        NqSetPluginDir(st->app, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        if (!NqLoadPluginLibrary(st->app, const_cast<char *>("nqjs"))) abort();
        st->lang = (NqOBJ *)NqObjectCreate(NqCLID_JAVASCRIPT, NqTAG_END);
        if (!st->lang) abort();
        // Reaches into the language object's instance data for its realm, so the benchmarks
        // evaluate scripts in the very realm the plug-in uses.
        st->realm = ((NqJSIDATA *)NqCL_IADDR(NqClassFind(NqCLID_JAVASCRIPT), st->lang))->realm;
        std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/libnqjs.so";
        // RTLD_NOLOAD yields a handle only if the library is already in the process. The functions
        // looked up below therefore belong to the copy the application loaded, with its state, and
        // not to a second one.
        void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!h) abort();
        st->to_nqobj = (decltype(st->to_nqobj))dlsym(h, "jsval_to_nqobj");
        st->to_taglist = (decltype(st->to_taglist))dlsym(h, "jsargs_to_taglist");
        st->free_mem = (decltype(st->free_mem))dlsym(h, "jsval_free_mem");
        if (!st->to_nqobj || !st->to_taglist || !st->free_mem) abort();
        return st;
    }();
    return *s;
}

void create_delete(benchmark::State &state, bool live_set)
{
    setup();
    // The switch hands back the earlier setting, which is restored after the loop so that later
    // benchmarks run under the same conditions as before.
    int before = NqObjectLiveSetSwitch(live_set);
    for (auto _ : state) {
        NqOBJ *o = NqObjectCreate(CLID_PLAIN, NqTAG_END);
        benchmark::DoNotOptimize(o);
        NqObjectDelete(o);
    }
    NqObjectLiveSetSwitch(before);
}

void BM_CreateDeleteLiveSet(benchmark::State &state) { create_delete(state, true); }
void BM_CreateDeleteNoLiveSet(benchmark::State &state) { create_delete(state, false); }

void BM_HandleToObject(benchmark::State &state)
{
    Setup &s = setup();
    NqJsFrame frame(s.realm);
    // Scripts hold an object as its address in a number. A double is exact for integers up to
    // 2^53, which is enough for the usual 47-bit user addresses of 64-bit systems.
    NqJsVal handle = NqJsNumber(s.realm, (double)(uintptr_t)s.lang);
    for (auto _ : state) benchmark::DoNotOptimize(s.to_nqobj(s.realm, handle));
}

void BM_PropertyRead(benchmark::State &state)
{
    Setup &s = setup();
    NqJsFrame frame(s.realm);
    NqJsVal obj;
    // The parentheses make the braces an object literal. Without them the text would parse as a
    // block with a label x and give the number 1.
    const char *text = "({x: 1})";
    if (!NqJsEvaluate(s.realm, text, strlen(text), "", 0, &obj)) abort();
    for (auto _ : state) {
        // Opened and closed in each iteration, so the cost of a frame is part of the measured
        // time, unlike in BM_HandleToObject, whose one frame spans the loop.
        NqJsFrame inner(s.realm);
        NqJsVal v;
        NqJsGetProperty(s.realm, obj, "x", &v);
        benchmark::DoNotOptimize(v);
    }
}

// One script evaluation per iteration: a loop of kCalls steps (set up once as a function).
const int kCalls = 1000;

// Pastes the body into a script function bench() and times calls of it. With the body "p.x;" the
// loop reads "for (var i = 0; i < 1000; i++) { p.x; }". Each call defines h, v, w, p, q and
// bench() afresh, so one benchmark's changes to them do not reach the next.
void script_loop(benchmark::State &state, const std::string &body)
{
    Setup &s = setup();
    // The address is written out as a decimal integer, which the script reads back as a plain
    // number.
    const std::string h = std::to_string((uint64_t)(uintptr_t)s.lang);
    const std::string define = "var h = " + h + "; var v = new nqVect(1, 2, 3), w = new nqVect(0.5, 0.25, 2);" +
                               " var p = {x: 1, y: 2, z: 3}, q = {x: 0.5, y: 0.25, z: 2};" +
                               " function bench() { for (var i = 0; i < " + std::to_string(kCalls) + "; i++) { " +
                               body + " } }";
    if (!NqJsEvaluate(s.realm, define.c_str(), define.size(), "", 0, NULL)) abort();
    for (auto _ : state) {
        NqJsFrame frame(s.realm);
        // 7 is the length of "bench()". Evaluating this short text is paid once per 1,000 steps,
        // so it hardly shows in the time per step.
        if (!NqJsEvaluate(s.realm, "bench()", 7, "", 0, NULL)) abort();
    }
    // Counts loop steps and not evaluations, so the rate compares directly with BM_NativeGetAttrs.
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_ScriptPropertyLoop(benchmark::State &state) { script_loop(state, "p.x;"); }
void BM_ScriptNqGet(benchmark::State &state) { script_loop(state, "NqGet(h, 514, 1, 0);"); }
void BM_ScriptNqDo(benchmark::State &state) { script_loop(state, "NqDo(h, 5, [514, 0]);"); }
void BM_ScriptVectFadd(benchmark::State &state) { script_loop(state, "v.fadd(w);"); }
// p keeps growing while q stays: one bench() takes p.x from 1 to 1 + 1000 * 0.5 = 501. The next
// definition sets it back to 1.
void BM_ScriptPlainAdd(benchmark::State &state) { script_loop(state, "p.x += q.x; p.y += q.y; p.z += q.z;"); }

void BM_NativeGetAttrs(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state)
        for (int i = 0; i < kCalls; i++) {
            // Does kCalls reads per iteration, like the script loops, so the times per iteration
            // can be set against each other.
            NqINT clid = 0;
            NqGetAttrs(s.lang, NqRA_ClassID, &clid, NqTAG_END);
            benchmark::DoNotOptimize(clid);
        }
    state.SetItemsProcessed(state.iterations() * kCalls);
}

// A flat list in which tag and value alternate: 40 elements for 20 pairs.
const char kTwentyNames[] = "[513,'a',513,'b',513,'c',513,'d',513,'e',513,'f',513,'g',513,'h',513,'i',513,'j',"
                            "513,'k',513,'l',513,'m',513,'n',513,'o',513,'p',513,'q',513,'r',513,'s',513,'t']";

void BM_TagList20(benchmark::State &state)
{
    Setup &s = setup();
    NqJsFrame frame(s.realm);
    NqJsVal array;
    if (!NqJsEvaluate(s.realm, kTwentyNames, strlen(kTwentyNames), "", 0, &array)) abort();
    // Room for 21 slots, one for each entry of the tag array below. Being static, it is off the
    // stack and reused by all iterations.
    static unsigned char scratch[21 * NqJS_SCRATCHSIZE];
    for (auto _ : state) {
        NqJsFrame inner(s.realm);
        NqTAG tags[21];
        // Holds the capacity of tags, 20 pairs and the end tag. The converter gets its address, so
        // it is set anew for each call.
        int count = 21;
        NqLIST mem;
        NqNewList(&mem);
        if (!s.to_taglist(s.realm, s.lang, array, tags, scratch, &count, NULL, NULL, &mem)) abort();
        benchmark::DoNotOptimize(tags);
        // Frees what the conversion put on the list. This is inside the timed loop, so the
        // measured cost covers the clean-up as well.
        s.free_mem(&mem);
    }
}

void BM_SetAttrs20(benchmark::State &state)
{
    // Called for its side effect: CLID_PLAIN must be registered before an object of it can be
    // created.
    setup();
    NqOBJ *o = NqObjectCreate(CLID_PLAIN, NqTAG_END);
    static const char *names[20] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                                    "k", "l", "m", "n", "o", "p", "q", "r", "s", "t"};
    NqTAG tags[21];
    // The same shape as the script list: one attribute twenty times with the values a to t, then
    // the end tag in entry 20. The array is built before the loop, so only the setting is timed.
    for (int i = 0; i < 20; i++) tags[i] = NqTAG{NqRA_Name, (void *)names[i]};
    tags[20] = NqTAG{NqTAG_END, NULL};
    for (auto _ : state) benchmark::DoNotOptimize(NqSetAttrsA(o, tags));
    NqObjectDelete(o);
}

BENCHMARK(BM_ScriptPropertyLoop);
BENCHMARK(BM_ScriptNqGet);
BENCHMARK(BM_ScriptNqDo);
BENCHMARK(BM_NativeGetAttrs);
BENCHMARK(BM_ScriptVectFadd);
BENCHMARK(BM_ScriptPlainAdd);
BENCHMARK(BM_TagList20);
BENCHMARK(BM_SetAttrs20);
// A fixed count makes both variants do equal work. It also becomes part of the benchmark's name,
// so changing it means changing the names in main() as well.
BENCHMARK(BM_CreateDeleteNoLiveSet)->Iterations(1000000);
BENCHMARK(BM_CreateDeleteLiveSet)->Iterations(1000000);
BENCHMARK(BM_PropertyRead);
BENCHMARK(BM_HandleToObject);

} // namespace

int main(int argc, char **argv)
{
    // NqGet is paired twice: against the C++ call for the whole cost of going through script, and
    // against the property loop for what the call adds to a bare script step.
    NqRunBenchmarksWithRatios(
        argc, argv,
        {{"BM_CreateDeleteLiveSet/iterations:1000000", "BM_CreateDeleteNoLiveSet/iterations:1000000"},
         {"BM_HandleToObject", "BM_PropertyRead"},
         {"BM_ScriptNqGet", "BM_NativeGetAttrs"},
         {"BM_ScriptNqDo", "BM_NativeGetAttrs"},
         {"BM_ScriptNqGet", "BM_ScriptPropertyLoop"},
         {"BM_ScriptVectFadd", "BM_ScriptPlainAdd"},
         {"BM_TagList20", "BM_SetAttrs20"}},
        true);
    return 0;
}
