// A pointer move of the wall interactor while it draws a 200-point polyline (the view mapping
// onto the fixed plane, the alignment dots against every earlier click, the outline and mark of
// the preview), against the driver's bare mapping of the same pixel onto the same plane: what
// the interactor adds to each move. Half of the pointer's positions lie exactly above or beside
// an earlier click, so dots are made there.
#include <benchmark/benchmark.h>
#include <math.h>
#include <stdlib.h>

#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqparticles.h"
#include "nqshade/nqmaterial.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqcamera.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/objects/wall/nqiawall.h"

#include "bench_ratio.h"
#include "bench_util.h"

namespace {

constexpr int POINTS = 200;
constexpr int PIXELS_PER_UNIT = 64;

struct Scene {
    NqAPP *app = nullptr;
    NqOBJ *layer = nullptr, *prims = nullptr;
    NqIADRIVER *driver = nullptr;
    std::vector<std::pair<int, int>> pointer; // the pixels the pointer visits, in turn
};

// The top view's pixel of the ground point (x, 0, z): (320, 240) is the origin.
std::pair<int, int> pixel(double x, double z)
{
    return {(int)lround(320 + PIXELS_PER_UNIT * x), (int)lround(240 + PIXELS_PER_UNIT * z)};
}

// An interaction host with the building plug-in, and a wall interactor that has taken the
// clicks of a 200-point polyline (a zigzag: no click lies above or beside another).
Scene &scene()
{
    static Scene s;
    if (s.driver) return s;
    nqbench::use_temp_home("iawall");
    s.app = NqAppCreate(NULL, NULL, NqAA_AppName, "bench_iawall", NqAA_Gui, NqIntToWord(0), NqTAG_END);
    if (!s.app || !NqRegisterSystemClasses(s.app) || !NqRegisterCodeClasses(s.app) || !NqRegisterWinClasses(s.app) ||
        !NqRegisterGadClasses(s.app) || !NqRegisterObjClasses(s.app) || !NqRegisterLayerClasses(s.app) ||
        !NqRegisterShadeClasses(s.app) || !NqRegisterIaClasses(s.app) || !NqRegisterVCamClass(s.app))
        abort();
    NqAppSetMacros(s.app, (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END));
    NqSetPluginDir(s.app, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
    if (!NqLoadPluginLibrary(s.app, const_cast<char *>("nqwall"))) abort();
    s.layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
    s.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    if (!s.layer || !s.prims) abort();
    NqSetAttrs(s.layer, NqLAYA_Prims, s.prims, NqTAG_END);
    s.driver = NqIaDriverCreate(s.layer, s.prims, NULL);
    NqOBJ *ia = s.driver ? NqIaDriverStart(s.driver, NqCLID_IAWALL, 0) : NULL;
    if (!ia) abort();
    NqSetAttrs(ia, NqIAWALLA_Type, NqIntToWord(NqIAWALLTYPE_POLYLINE), NqTAG_END);
    std::vector<std::pair<int, int>> clicks;
    for (int i = 0; i < POINTS; i++) clicks.push_back(pixel(i * 0.25, (i % 2) * 0.5 + i * 0.125));
    for (const auto &c : clicks) NqIaDriverClick(s.driver, c.first, c.second);
    // The pointer: above an early click, off every line, beside a late click, off again.
    for (int k = 0; k < 16; k++) {
        const auto &early = clicks[k * 5], &late = clicks[POINTS - 10 - k * 5];
        s.pointer.push_back({early.first, 40});
        s.pointer.push_back({early.first + 3, 41});
        s.pointer.push_back({1500, late.second});
        s.pointer.push_back({1501, late.second + 3});
    }
    // The first position must show dots, or the run would not measure them.
    NqIaDriverMove(s.driver, s.pointer[0].first, s.pointer[0].second);
    NqOBJ *preview = NULL;
    NqGetAttrs(ia, NqIAA_InteractiveLayer, &preview, NqTAG_END);
    bool dots = false;
    for (int i = 0; preview && i < NqObjectLayerCount(preview); i++)
        dots |= NqObjectIsOfKind(NqObjectLayerGet(preview, i), NqCLID_PARTICLE1D) != 0;
    if (!dots) abort();
    return s;
}

void BM_InteractorMove(benchmark::State &state)
{
    Scene &s = scene();
    size_t i = 0;
    for (auto _ : state) {
        const auto &p = s.pointer[i++ % s.pointer.size()];
        benchmark::DoNotOptimize(NqIaDriverMove(s.driver, p.first, p.second));
    }
    state.counters["moves_per_s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

void BM_BareMapping(benchmark::State &state)
{
    Scene &s = scene();
    size_t i = 0;
    NqVECTOR out;
    for (auto _ : state) {
        const auto &p = s.pointer[i++ % s.pointer.size()];
        benchmark::DoNotOptimize(NqIaDriverMapPoint(s.driver, p.first, p.second, &out));
    }
    state.counters["moves_per_s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_InteractorMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareMapping)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_InteractorMove", "BM_BareMapping"}});
    return 0;
}
