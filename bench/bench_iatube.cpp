// A pointer move of the tube interactor while it draws a path of 10, 100 and 1,000 joints,
// against a plain SET of one sphere's centre and radius: the preview is updated in place, so a
// move costs about one such SET (the pending sphere, the label) whatever the path's length.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <map>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqobjstandin.h"
#include "nqshade/nqmaterial.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqcamera.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/tools/analytictools/nqiatube.h"

#include "bench_ratio.h"
#include "bench_util.h"

namespace {

// One set of objects serves both benchmarks: scene() fills it once, and tube_with() adds a driver
// for each path length asked for. Nothing in it is freed when the program ends, the map included,
// since it is held by a plain pointer.
struct Scene {
    NqAPP *app = nullptr;
    NqOBJ *layer = nullptr, *prims = nullptr;
    // By path length, each with its own tube interactor; kept for the whole run.
    std::map<int, NqIADRIVER *> *drivers = new std::map<int, NqIADRIVER *>;
    NqOBJ *sphere = nullptr;
};

// Builds the shared objects on the first call and returns the same ones afterwards. A set `app`
// marks the scene as built although it is assigned early, which works because each checked failure
// after it aborts instead of returning.
Scene &scene()
{
    static Scene s;
    if (s.app) return s;
    nqbench::use_temp_home("iatube");
    s.app = NqAppCreate(NULL, NULL, NqAA_AppName, "bench_iatube", NqAA_Gui, NqIntToWord(0), NqTAG_END);
    if (!s.app || !NqRegisterSystemClasses(s.app) || !NqRegisterCodeClasses(s.app) || !NqRegisterWinClasses(s.app) ||
        !NqRegisterGadClasses(s.app) || !NqRegisterObjClasses(s.app) || !NqRegisterLayerClasses(s.app) ||
        !NqRegisterShadeClasses(s.app) || !NqRegisterIaClasses(s.app) || !NqRegisterVCamClass(s.app))
        abort();
    NqAppSetMacros(s.app, (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END));
    NqSetPluginDir(s.app, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
    // tube_with() starts its interactor by class id from this plug-in's header, so the library is
    // loaded before a driver exists.
    if (!NqLoadPluginLibrary(s.app, const_cast<char *>("nqanalytictools"))) abort();
    s.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    s.sphere = (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqTAG_END);
    if (!s.prims || !s.sphere) abort();
    NqSendMsgA(s.prims, NqOLAYM_INSERT, s.sphere);
    return s;
}

// A tube interactor that has taken `joints` clicks, radius given first.
NqOBJ *tube_with(int joints)
{
    Scene &s = scene();
    // The map gives a null pointer for a length not seen yet, and `d` refers to that slot, so
    // assigning it below stores the driver. Later calls with the same length skip the clicks, even
    // when the benchmark library runs a function several times to settle its iteration count.
    NqIADRIVER *&d = (*s.drivers)[joints];
    if (!d) {
        NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        if (!layer || !prims) abort();
        NqSetAttrs(layer, NqLAYA_Prims, prims, NqTAG_END);
        d = NqIaDriverCreate(layer, prims, NULL);
        NqOBJ *ia = d ? NqIaDriverStart(d, NqCLID_IATUBE, 0) : NULL;
        if (!ia) abort();
        NqFLOAT r = 0.05;
        NqSetAttrs(ia, NqIATUBEA_Radius, &r, NqTAG_END);
        for (int i = 0; i < joints; i++) {
            // Joints fill rows of 40 at unit spacing, so no two coincide: joint 41 lies at (1, 0,
            // 1) and joint 999 at (39, 0, 24).
            NqVECTOR p = {(NqFLOAT)(i % 40), 0, (NqFLOAT)(i / 40)};
            NqSendMsgA3(ia, NqIAM_MOVE, NULL, NULL, &p);
            NqSendMsgA3(ia, NqIAM_ENTER, NULL, NULL, &p);
        }
    }
    return NqIaDriverInteractor(d);
}

void BM_TubeMove(benchmark::State &state)
{
    NqOBJ *ia = tube_with((int)state.range(0));
    // Both positions lie beyond the last column, x = 39, so neither falls on a joint. Alternating
    // them makes each move differ from the one before.
    NqVECTOR at[2] = {{50, 0, 50}, {51, 0, 50.5}};
    int k = 0;
    // Only moves are sent, never NqIAM_ENTER, so the timed loop adds no clicks to those
    // tube_with() made.
    for (auto _ : state) benchmark::DoNotOptimize(NqSendMsgA3(ia, NqIAM_MOVE, NULL, NULL, &at[k++ & 1]));
}

void BM_SphereSet(benchmark::State &state)
{
    NqOBJ *sphere = scene().sphere;
    NqVECTOR at[2] = {{50, 0, 50}, {51, 0, 50.5}};
    // The radius alternates along with the centre, so each SET brings new values for both
    // attributes.
    NqFLOAT radius[2] = {0.05, 0.06};
    int k = 0;
    for (auto _ : state) {
        const int i = k++ & 1;
        benchmark::DoNotOptimize(NqSetAttrs(sphere, NqSPHA_Center, &at[i], NqSPHA_Radius, &radius[i], NqTAG_END));
    }
}

BENCHMARK(BM_TubeMove)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_SphereSet);

} // namespace

int main(int argc, char **argv)
{
    // All three lengths are divided by the same sphere SET, so ratios that stay level from 10 to
    // 1,000 joints show a move cost that doesn't depend on the path.
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_TubeMove/10", "BM_SphereSet"},
                               {"BM_TubeMove/100", "BM_SphereSet"},
                               {"BM_TubeMove/1000", "BM_SphereSet"}});
    return 0;
}
