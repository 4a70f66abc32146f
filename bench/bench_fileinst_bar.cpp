// The file-instance tool bar's refresh (UPDATE) over 10,000 selected file instances, against a
// plain loop that reads what the bar shows of every instance (its file name, the two flags and
// the edit mode) with one NqGetAttrs each; and the same refresh and loop over a tenth of them, so
// that the ratio of the two sizes shows whether the refresh stays linear in the selection (the
// plain loop's own ratio shows what the larger working set costs by itself).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqgad/nqeditmode.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqobjstandin.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/fileinst/nqfileinst.h"
#include "selgad/s3primgd.h"

#include "bench_ratio.h"

namespace {

constexpr int INSTANCES = 10000;

struct Scene {
    NqOBJ *prims = nullptr, *bar = nullptr;
    std::vector<NqOBJ *> instances;
};

// A primitive layer holding `count` selected file instances (mixed names and flags, so that
// the bar shows conflicts) and a bar on it.
Scene *make_scene(NqOBJ *window, int count)
{
    auto *sc = new Scene;
    sc->prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    if (!sc->prims) abort();
    for (int i = 0; i < count; i++) {
        NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqFINSTA_FileName, i % 2 ? "a.nqd" : "b.nqd",
                                           NqFINSTA_RenderInstance, NqIntToWord(i % 3 == 0), NqTAG_END);
        if (!f) abort();
        NqSendMsgA(sc->prims, NqOLAYM_INSERT, f);
        NqSendMsgA(sc->prims, NqOLAYM_SELECTOBJ, f);
        sc->instances.push_back(f);
    }
    sc->bar = (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCETOOLGADGET, NqWGA_Parent, window, NqPTGA_PrimLayer, sc->prims,
                                      NqTAG_END);
    if (!sc->bar) abort();
    return sc;
}

struct Scenes {
    Scene *full, *tenth;
};

Scenes &scenes()
{
    static Scenes *s = [] {
        NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchfileinstbar", NqTAG_END);
        if (!app || !NqRegisterWinClasses(app) || !NqRegisterGadClasses(app) || !NqRegisterObjClasses(app) ||
            !NqRegisterLayerClasses(app) || !NqRegisterCodeClasses(app) || !NqRegisterIaClasses(app) ||
            !NqRegisterFileInstanceClass(app) || !NqRegisterFileInstanceToolGadgetClass(app))
            abort();
        NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, NqIntToWord(400), NqWGA_Height,
                                                NqIntToWord(40), NqTAG_END);
        if (!window) abort();
        return new Scenes{make_scene(window, INSTANCES), make_scene(window, INSTANCES / 10)};
    }();
    return *s;
}

void BM_FileInstanceBarUpdate(benchmark::State &state)
{
    Scene &s = *scenes().full;
    for (auto _ : state) benchmark::DoNotOptimize(NqSendMsgA3(s.bar, NqRM_UPDATE, NULL, NULL, NULL));
}

void BM_FileInstanceBarUpdateTenth(benchmark::State &state)
{
    Scene &s = *scenes().tenth;
    for (auto _ : state) benchmark::DoNotOptimize(NqSendMsgA3(s.bar, NqRM_UPDATE, NULL, NULL, NULL));
}

// Argument 1: over the 10,000 instances, 0: over the tenth.
void BM_PlainGetAttrs(benchmark::State &state)
{
    Scene &s = state.range(0) ? *scenes().full : *scenes().tenth;
    char *name = NULL;
    NqINT full = 0, render = 0, mode = 0;
    for (auto _ : state)
        for (NqOBJ *f : s.instances)
            benchmark::DoNotOptimize(NqGetAttrs(f, NqFINSTA_FileName, &name, NqFINSTA_FullGeometry, &full,
                                                NqFINSTA_RenderInstance, &render, NqPRIMA_EditResolution, &mode,
                                                NqTAG_END));
}

BENCHMARK(BM_FileInstanceBarUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileInstanceBarUpdateTenth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGetAttrs)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_FileInstanceBarUpdate", "BM_PlainGetAttrs/1"},
                               {"BM_FileInstanceBarUpdateTenth", "BM_PlainGetAttrs/0"},
                               {"BM_FileInstanceBarUpdate", "BM_FileInstanceBarUpdateTenth"},
                               {"BM_PlainGetAttrs/1", "BM_PlainGetAttrs/0"}});
    return 0;
}
