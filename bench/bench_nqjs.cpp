// The JavaScript plug-in's hot paths against their baselines in the same run: creating and
// deleting objects with the set of live objects kept and without it, and turning a handle into
// its object (a property read, a number conversion and the live-set look-up) against a plain
// script property read.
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

enum : NqCLID { CLID_PLAIN = 3950 };

struct Setup {
    NqAPP *app = nullptr;
    NqOBJ *lang = nullptr;
    NqJsRealm *realm = nullptr;
    decltype(&jsval_to_nqobj) to_nqobj = nullptr;
};

Setup &setup()
{
    static Setup *s = [] {
        char home[] = "/tmp/nqbenchjs-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        Setup *st = new Setup;
        st->app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchjs", NqTAG_END);
        if (!st->app || !NqRegisterSystemClasses(st->app)) abort();
        if (!NqClassCreate(NqCLID_ROOT, CLID_PLAIN, NULL, 32, NqRCA_Name, "plain", NqTAG_END)) abort();
        NqSetPluginDir(st->app, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        if (!NqLoadPluginLibrary(st->app, const_cast<char *>("nqjs"))) abort();
        st->lang = (NqOBJ *)NqObjectCreate(NqCLID_JAVASCRIPT, NqTAG_END);
        if (!st->lang) abort();
        st->realm = ((NqJSIDATA *)NqCL_IADDR(NqClassFind(NqCLID_JAVASCRIPT), st->lang))->realm;
        std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/libnqjs.so";
        void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!h) abort();
        st->to_nqobj = (decltype(st->to_nqobj))dlsym(h, "jsval_to_nqobj");
        if (!st->to_nqobj) abort();
        return st;
    }();
    return *s;
}

void create_delete(benchmark::State &state, bool live_set)
{
    setup();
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
    NqJsVal handle = NqJsNumber(s.realm, (double)(uintptr_t)s.lang);
    for (auto _ : state) benchmark::DoNotOptimize(s.to_nqobj(s.realm, handle));
}

void BM_PropertyRead(benchmark::State &state)
{
    Setup &s = setup();
    NqJsFrame frame(s.realm);
    NqJsVal obj;
    const char *text = "({x: 1})";
    if (!NqJsEvaluate(s.realm, text, strlen(text), "", 0, &obj)) abort();
    for (auto _ : state) {
        NqJsFrame inner(s.realm);
        NqJsVal v;
        NqJsGetProperty(s.realm, obj, "x", &v);
        benchmark::DoNotOptimize(v);
    }
}

BENCHMARK(BM_CreateDeleteNoLiveSet)->Iterations(1000000);
BENCHMARK(BM_CreateDeleteLiveSet)->Iterations(1000000);
BENCHMARK(BM_PropertyRead);
BENCHMARK(BM_HandleToObject);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(
        argc, argv,
        {{"BM_CreateDeleteLiveSet/iterations:1000000", "BM_CreateDeleteNoLiveSet/iterations:1000000"},
         {"BM_HandleToObject", "BM_PropertyRead"}},
        true);
    return 0;
}
