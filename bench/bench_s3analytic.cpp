// The cut-cone tool bar's refresh (UPDATE) over 1,000 selected cut cones, against a plain loop
// that reads what the bar shows of every cone (its five dimensions and the two invisibility
// flags the base's buttons show) with one NqGetAttrs each: the bar's cost of showing the
// selection's common values and conflict marks on top of reading them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "selgad/s3analytic.h"

#include "bench_ratio.h"

namespace {

constexpr int CONES = 1000;

struct Scene {
    NqOBJ *prims = nullptr;
    NqOBJ *window = nullptr;
    NqOBJ *bar = nullptr;
    std::vector<NqOBJ *> cones;
};

Scene &scene()
{
    static Scene *s = [] {
        NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchs3analytic", NqTAG_END);
        if (!app || !NqRegisterWinClasses(app) || !NqRegisterPackerClass(app) || !NqRegisterSeparatorGadgetClass(app) ||
            !NqRegisterGadClasses(app) || !NqRegisterObjClasses(app) || !NqRegisterLayerClasses(app) ||
            !NqRegisterCodeClasses(app) || !NqRegisterIaClasses(app) || !NqRegisterCutConeToolGadgetClass(app))
            abort();
        auto *sc = new Scene;
        sc->prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        if (!sc->prims) abort();
        for (int i = 0; i < CONES; i++) {
            NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUTCONE, NqTAG_END);
            if (!c) abort();
            NqFLOAT radius = 1 + i % 3; // a mixed selection: the R1 field shows a conflict
            NqSetAttrs(c, NqCUTCONEA_Radius, &radius, NqTAG_END);
            NqSendMsgA(sc->prims, NqOLAYM_INSERT, c);
            NqSendMsgA(sc->prims, NqOLAYM_SELECTOBJ, c);
            sc->cones.push_back(c);
        }
        sc->window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, NqIntToWord(400), NqWGA_Height,
                                             NqIntToWord(40), NqTAG_END);
        if (!sc->window) abort();
        sc->bar = (NqOBJ *)NqObjectCreate(NqCLID_CUTCONETOOLGADGET, NqWGA_Parent, sc->window, NqPTGA_PrimLayer,
                                          sc->prims, NqTAG_END);
        if (!sc->bar) abort();
        return sc;
    }();
    return *s;
}

void BM_CutConeBarUpdate(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) benchmark::DoNotOptimize(NqSendMsgA3(s.bar, NqRM_UPDATE, NULL, NULL, NULL));
}

void BM_PlainGetAttrs(benchmark::State &state)
{
    Scene &s = scene();
    NqFLOAT r1, r2, r3, r4, len;
    NqINT rt_invisible, wf_invisible;
    for (auto _ : state)
        for (NqOBJ *c : s.cones)
            benchmark::DoNotOptimize(NqGetAttrs(c, NqCUTCONEA_Radius, &r1, NqCUTCONEA_Radius2, &r2, NqCUTCONEA_Radius3,
                                                &r3, NqCUTCONEA_Radius4, &r4, NqCUTCONEA_Len, &len, NqPRIMA_RtInvisible,
                                                &rt_invisible, NqPRIMA_WfInvisible, &wf_invisible, NqTAG_END));
}

BENCHMARK(BM_CutConeBarUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGetAttrs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_CutConeBarUpdate", "BM_PlainGetAttrs"}});
    return 0;
}
