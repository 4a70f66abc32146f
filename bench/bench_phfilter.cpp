// Pre-filtering of a photon map of 50,000 photons split over 2, 4 and 8 workers, against the
// same work on one worker in the same run: how the filtering time falls with the worker count.
// Each run starts the filtering on the prim layer as the photon-map tool bar does and pumps the
// idle queue until the map is filtered and the operation has let go of what it held.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <random>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqphotonmap.h"
#include "nqsystem/nqprocessorsstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqasync.h"
#include "oops/nqidle.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqtags.h"
#include "selgad/s3phmap.h"

#include "bench_ratio.h"

namespace {

constexpr int PHOTONS = 50000;

struct Scene {
    NqAPP *app = nullptr;
    NqOBJ *prims = nullptr;
    NqOBJ *map = nullptr;
    std::vector<NqPHOTON> photons;
};

Scene &scene()
{
    static Scene *s = [] {
        auto *sc = new Scene;
        sc->app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchphfilter", NqTAG_END);
        if (!sc->app || !NqRegisterWinClasses(sc->app) || !NqRegisterPackerClass(sc->app) ||
            !NqRegisterSeparatorGadgetClass(sc->app) || !NqRegisterGadClasses(sc->app) ||
            !NqRegisterObjClasses(sc->app) || !NqRegisterLayerClasses(sc->app) || !NqRegisterCodeClasses(sc->app) ||
            !NqRegisterIaClasses(sc->app) || !NqRegisterAsyncExecutorClass(sc->app) ||
            !NqRegisterSystemClasses(sc->app) || !NqRegisterPhotonMapToolGadgetClass(sc->app))
            abort();
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> at(-1, 1), power(0, 1);
        sc->photons.resize(PHOTONS);
        for (NqPHOTON &p : sc->photons) {
            p = NqPHOTON{};
            for (float &c : p.pos) c = at(rng);
            p.dr = 0.01f;
            p.w = 1;
            p.r = power(rng);
            p.g = power(rng);
            p.b = power(rng);
        }
        sc->prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        sc->map = (NqOBJ *)NqObjectCreate(NqCLID_PHOTONMAPMODEL, NqTAG_END);
        if (!sc->prims || !sc->map) abort();
        NqSendMsgA(sc->prims, NqOLAYM_INSERT, sc->map);
        NqSendMsgA(sc->prims, NqOLAYM_SELECTOBJ, sc->map);
        return sc;
    }();
    return *s;
}

// One pre-filtering of the map's original photons on `workers` workers, to its release.
void prefilter(Scene &s, int workers)
{
    NqHostSetProcessorCount(workers);
    NqSetAttrs(s.map, NqPRIMA_PointCount, NqIntToWord(PHOTONS), NqPHOA_Photons, s.photons.data(), NqPHOA_PreFiltered,
               NqIntToWord(0), NqPHOA_Balanced, NqIntToWord(0), NqPHOA_Sampling, NqIntToWord(50), NqPHOA_LocalSampling,
               NqIntToWord(50), NqTAG_END);
    NqSendMsgA(s.prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
    void *started = NqSendEMsgA3(s.prims, (char *)"NqPreFilterPhotonMap", NULL, NULL, NULL);
    NqSendMsgA(s.prims, NqOLAYM_RELEASE, NULL);
    if (!started) abort();
    for (;;) {
        while (NqAppDoIdle(s.app)) {}
        NqINT done = 0;
        NqGetAttrs(s.map, NqPHOA_PreFiltered, &done, NqTAG_END);
        if (done && !NqAppIdleMessagesPending(s.app)) break;
        benchmark::ClobberMemory();
    }
}

void BM_PreFilter(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) prefilter(s, (int)state.range(0));
}

BENCHMARK(BM_PreFilter)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_PreFilter/2/real_time", "BM_PreFilter/1/real_time"},
                               {"BM_PreFilter/4/real_time", "BM_PreFilter/1/real_time"},
                               {"BM_PreFilter/8/real_time", "BM_PreFilter/1/real_time"}});
    return 0;
}
