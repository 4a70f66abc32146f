// The function selector's refresh in object-bound mode (it reads the function from its object,
// evaluates it at the current abscissa and shows the value and the kind's name), 10,000 times,
// against evaluating the same function and looking its kind's name up as many times.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "bench_ratio.h"
#include "bench_util.h"
#include "chrono/chfunction.h"
#include "nqwin/nqwindow.h"
#include "oops/nqapp.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHGfunctions.h"
#include "plugins/objects/movira/CHglobalNqD.h"

namespace {

constexpr int kRefreshes = 10000;
constexpr NqCLID kHolder = 3399;
constexpr NqINT kFunctionTag = 3399500;

chrono::ChFunction_Sine law(0.2, 1.5, 2);

// An object that holds the law under kFunctionTag, as a physics object holds its motion law.
void *holder_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl != obj && method == NqRM_GET) {
        // The selector asks for the law alone: a request that names it is answered here.
        bool answered = false;
        NqTAG *state = (NqTAG *)p3, *t;
        while (state && (t = NqTagNext(&state)) != NULL)
            if (t->ident == kFunctionTag) {
                *(chrono::ChFunction **)t->value = &law;
                answered = true;
            }
        if (answered) return NqIntToWord(1);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

struct Setup {
    NqOBJ *selector = nullptr;
};

Setup &setup()
{
    static Setup s = [] {
        Setup s;
        NqAPP *a = nqbench::host_app("benchchgfunctions");
        if (!chrono::plugin_CreateGlobals(a) || !ChrRegisterFunctionsGadgetClass(a)) abort();
        if (!NqClassCreate(NqCLID_MODEL, kHolder, holder_dispatch, 0, NqRCA_Name, "benchholder", NqTAG_END)) abort();
        NqOBJ *object = (NqOBJ *)NqObjectCreate(kHolder, NqTAG_END);
        NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        if (!object || !window) abort();
        const double x = 0.3;
        s.selector = (NqOBJ *)NqObjectCreate(ChCLID_CHGFUNCTIONS, NqWGA_Parent, window, CHGFUNCTA_Object, object,
                                             CHGFUNCTA_FunctionTag, NqIntToWord(kFunctionTag), CHGFUNCTA_CurrentX, &x,
                                             NqTAG_END);
        if (!s.selector) abort();
        chrono::ChFunction *shown = nullptr;
        NqGetAttrs(s.selector, CHGFUNCTA_Function, &shown, NqTAG_END);
        if (shown != &law) abort();
        return s;
    }();
    return s;
}

void BM_SelectorRefresh(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state)
        for (int i = 0; i < kRefreshes; i++) NqSendMsgA3(s.selector, NqRM_UPDATE, NULL, NULL, NULL);
    state.SetItemsProcessed(state.iterations() * kRefreshes);
}

void BM_ValueAndKindName(benchmark::State &state)
{
    setup();
    chrono::ChFunction *f = &law;
    benchmark::DoNotOptimize(f);
    for (auto _ : state)
        for (int i = 0; i < kRefreshes; i++) {
            double y = f->Get_y(0.3);
            const char *name = ChrFunctionKindName(f->Get_Type());
            benchmark::DoNotOptimize(y);
            benchmark::DoNotOptimize(name);
        }
    state.SetItemsProcessed(state.iterations() * kRefreshes);
}

BENCHMARK(BM_SelectorRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueAndKindName)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_SelectorRefresh", "BM_ValueAndKindName"}});
    return 0;
}
