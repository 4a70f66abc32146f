// The script value classes and the mapper against C++ doing the same in the same run:
// transforming points in a script loop with nqMatrix against the same NqMxTransform loop in
// C++, and a model change delivered to a script UPDATE through the mapper against the same
// change delivered to a C++ dependent.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/nqmatrix.h"
#include "jsapi/nqjsapi.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqapp.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "oops/nqprglng.h"
#include "plugins/pl/js/nqjs.h"

#include "bench_ratio.h"

namespace {

enum : NqCLID { CLID_COUNTER = 3951 };
constexpr int kPoints = 10000; // points per iteration of the transform loops

// Sum of the values delivered to the C++ dependent. It gives the native handler a visible effect,
// like the script handler's sum.
long counted = 0;

// Handles UPDATE itself by adding the first parameter, just as the script's UPDATE function does
// with v. All other methods go to the superclass, which keeps creation and the rest of the
// object's life working.
void *counter_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_UPDATE) {
        counted += (long)(intptr_t)p1;
        return NqIntToWord(1);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Two separate models, each with its own dependent, so a change sent to one does not reach the
// receiver of the other.
struct Setup {
    NqAPP *app = nullptr;
    NqOBJ *lang = nullptr;
    NqOBJ *script_model = nullptr;
    NqOBJ *native_model = nullptr;
};

// Runs a script text in the language object and aborts if it fails, so a broken script cannot be
// timed as a fast one.
void interp(NqOBJ *lang, const std::string &text)
{
    if (!NqSendMsgA3(lang, NqPLM_INTERP, NULL, NULL, (void *)text.c_str())) abort();
}

Setup &setup()
{
    static Setup *s = [] {
        char home[] = "/tmp/nqbenchjsc-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        Setup *st = new Setup;
        st->app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchjsc", NqTAG_END);
        // The model class is registered by a call of its own, and it has to exist before the two
        // models are created below.
        if (!st->app || !NqRegisterSystemClasses(st->app) || !NqRegisterModelClass(st->app)) abort();
        if (!NqClassCreate(NqCLID_ROOT, CLID_COUNTER, counter_dispatch, 0, NqRCA_Name, "counter", NqTAG_END)) abort();
        NqSetPluginDir(st->app, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        if (!NqLoadPluginLibrary(st->app, const_cast<char *>("nqjs"))) abort();
        st->lang = (NqOBJ *)NqObjectCreate(NqCLID_JAVASCRIPT, NqTAG_END);
        st->script_model = (NqOBJ *)NqObjectCreate(NqCLID_MODEL, NqTAG_END);
        st->native_model = (NqOBJ *)NqObjectCreate(NqCLID_MODEL, NqTAG_END);
        NqOBJ *counter = (NqOBJ *)NqObjectCreate(CLID_COUNTER, NqTAG_END);
        if (!st->lang || !st->script_model || !st->native_model || !counter) abort();
        // Connects the C++ receiver to the native model. The script model gets its receiver from
        // the NqDo3 call at the end of the script below.
        NqSendMsgA3(st->native_model, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC), NULL, counter);
        // The matrix gets the same angle, axis and translation as in BM_NativeMatrixTransform.
        // run(n) reuses p and q, so no vector is created per point in the script, and adds q.x to
        // sum once at the end. For n = 10000, p.x runs from 0 to 9999. The model's address is
        // pasted in as a decimal number.
        interp(st->lang, "var m = new nqMatrix(); m.rotate(0.3, new nqVect(1, 2, 3)); m.translate(1, 2, 3);"
                         "var p = new nqVect(), q = new nqVect(), sum = 0;"
                         "function run(n) { for (var i = 0; i < n; i++) { p.x = i; m.transform(q, p); } sum += q.x; }"
                         "NqDo3(" +
                             std::to_string((uintptr_t)st->script_model) +
                             ", 6000, 1, 0, { UPDATE: function(v) { sum += v; } });");
        return st;
    }();
    return *s;
}

void BM_ScriptMatrixTransform(benchmark::State &state)
{
    Setup &s = setup();
    const std::string text = "run(" + std::to_string(kPoints) + ")";
    // One short text, "run(10000)", is evaluated per iteration, so the cost of parsing it is
    // spread over 10,000 points.
    for (auto _ : state) interp(s.lang, text);
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_NativeMatrixTransform(benchmark::State &state)
{
    setup();
    NqMATRIX m;
    // Starts from the identity, then rotates, then translates. The order must match the script's,
    // since swapping the two would give another matrix.
    NqMxIdentity(m);
    const NqVECTOR axis = {1, 2, 3}, origin = {0, 0, 0};
    NqMxConcatRotate(m, &origin, &axis, 0.3);
    NqMxConcatTranslate(m, 1, 2, 3);
    NqVECTOR p = {0, 0, 0}, q;
    for (auto _ : state) {
        for (int i = 0; i < kPoints; i++) {
            // Only the first coordinate changes, as in the script loop.
            p.r = i;
            NqMxTransform(&q, m, &p);
            // Each result is overwritten by the next point's. Without this the compiler could drop
            // all transforms but the last.
            benchmark::DoNotOptimize(q);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// Sends one change notice with a single attribute of value 1. Both update benchmarks go through
// here, so they differ only in the model and the dependent behind it.
void change(NqOBJ *model)
{
    NqTAG tags[] = {{140503, NqIntToWord(1)}, {NqTAG_END, NULL}};
    NqSendMsgA3(model, NqMM_CHANGED, NULL, NULL, tags);
}

void BM_ScriptUpdate(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) change(s.script_model);
}

void BM_NativeUpdate(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) change(s.native_model);
    // Keeps the handler's sum in use after the loop.
    benchmark::DoNotOptimize(counted);
}

} // namespace

BENCHMARK(BM_ScriptMatrixTransform);
BENCHMARK(BM_NativeMatrixTransform);
// Both sides deliver the same number of changes. The count is part of the name used in main(), so
// the two places change together.
BENCHMARK(BM_ScriptUpdate)->Iterations(100000);
BENCHMARK(BM_NativeUpdate)->Iterations(100000);

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_ScriptMatrixTransform", "BM_NativeMatrixTransform"},
                               {"BM_ScriptUpdate/iterations:100000", "BM_NativeUpdate/iterations:100000"}});
    return 0;
}
