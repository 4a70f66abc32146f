// The refresh of the branch property page over 1,000 selected branches, against a plain loop
// that reads the same attributes of each branch with NqGetAttrs: the page's own cost (one walk
// of the selection per field, the widgets' conflict marks) on top of reading the values.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqpacker.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/objects/plant/nqbranch.h"
#include "plugins/objects/plant/p3branch.h"

#include "bench_ratio.h"

namespace {

// Times one update message to the branch page against a loop of single attribute reads over the
// same 1,000 branches, and prints the first time as a ratio to the second. Both benchmarks take
// their objects from scene(), which builds the application, layer, branches and page on its first
// call and returns the same scene afterwards. That call comes before the timed loop, so neither
// result includes the set-up. The list of selected branches is fetched once and passed to every
// update.
constexpr int BRANCHES = 1000;

// The attributes the page shows, floats and integers.
const NqINT float_attrs[] = {
    NqBRANCHA_Age,          NqBRANCHA_AgeRnd,      NqBRANCHA_Bumpiness,    NqBRANCHA_CutRnd,
    NqBRANCHA_SubCntRnd,    NqBRANCHA_Thickness,   NqBRANCHA_ThicknessRnd, NqBRANCHA_ThicknessByAge,
    NqBRANCHA_Density,      NqBRANCHA_Tapering,    NqBRANCHA_TaperingRnd,  NqBRANCHA_Growth,
    NqBRANCHA_GrowthRnd,    NqBRANCHA_GrowthByAge, NqBRANCHA_Angle,        NqBRANCHA_AngleRnd,
    NqBRANCHA_AngleByAge,   NqBRANCHA_Twist,       NqBRANCHA_TwistRnd,     NqBRANCHA_Gravity,
    NqBRANCHA_GravityByAge, NqBRANCHA_SideShift,   NqBRANCHA_NoiseScale,   NqBRANCHA_NoiseAmplitude,
    NqBRANCHA_Branchless,   NqBRANCHA_HSpread,     NqBRANCHA_HSpreadByAge, NqBRANCHA_ActiveRnd};
// Kept apart from the floats because each read needs a destination of the matching type. With 28
// float and 9 integer tags, an iteration makes 37 * 1,000 = 37,000 reads.
const NqINT int_attrs[] = {NqBRANCHA_Cut,         NqBRANCHA_SubCnt,       NqBRANCHA_Geometry,
                           NqBRANCHA_ActiveFrom,  NqBRANCHA_ActiveTo,     NqBRANCHA_OwnHierarchy,
                           NqBRANCHA_ActiveByCut, NqBRANCHA_LeafDensityV, NqBRANCHA_LeafDensityU};

struct Scene {
    NqOBJ *layer = nullptr, *page = nullptr, *list = nullptr;
    std::vector<NqOBJ *> branches;
};

// The lambda runs once, and the Scene is never deleted, so its objects outlive both benchmarks. A
// failed check ends the program, so no caller sees a scene that failed one.
Scene &scene()
{
    static Scene *s = [] {
        // mkdtemp overwrites the X characters in place, so the template must be a writable array.
        // HOME is set before the application is created; if mkdtemp fails, it keeps its old value.
        char home[] = "/tmp/nqbenchplantpage-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchplantpage", NqTAG_END);
        if (!a || !NqRegisterSystemClasses(a) || !NqRegisterCodeClasses(a) || !NqRegisterWinClasses(a) ||
            !NqRegisterPackerClass(a) || !NqRegisterGadClasses(a) || !NqRegisterObjClasses(a) ||
            !NqRegisterLayerClasses(a) || !NqRegisterRaytrClasses(a))
            abort();
        NqSetPluginDir(a, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        if (!NqLoadPluginLibrary(a, const_cast<char *>("nqplant"))) abort();
        Scene *sc = new Scene;
        sc->layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        if (!sc->layer) abort();
        for (int i = 0; i < BRANCHES; i++) {
            // Every tenth branch grows otherwise: the selection disagrees, as a real one may.
            const NqFLOAT growth = i % 10 ? 1.0 : 2.0;
            // Growth is passed by address. Branches 0, 10, ... 990 get 2.0, 100 in all; the other
            // 900 get 1.0.
            NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Growth, &growth, NqTAG_END);
            if (!b) abort();
            NqSendMsgA3(sc->layer, NqOLAYM_INSERT, NULL, NULL, b);
            NqSendMsgA3(sc->layer, NqOLAYM_SELECTOBJ, NULL, NULL, b);
            sc->branches.push_back(b);
        }
        NqGetAttrs(sc->layer, NqOLAYA_SelectList, &sc->list, NqTAG_END);
        NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        // A missing window leaves the page null, so the check below catches both failures.
        sc->page = window ? (NqOBJ *)NqObjectCreate(NqCLID_BRANCHGADGET, NqWGA_Parent, window, NqWGA_Model, sc->layer,
                                                    NqTAG_END)
                          : nullptr;
        if (!sc->list || !sc->page) abort();
        return sc;
    }();
    return *s;
}

void BM_BranchPageRefresh(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) benchmark::DoNotOptimize(NqSendMsgA3(s.page, NqPRPGADM_DOUPDATE, NULL, NULL, s.list));
}

void BM_PlainGetAttrs(benchmark::State &state)
{
    Scene &s = scene();
    NqFLOAT f = 0;
    NqINT n = 0;
    for (auto _ : state) {
        NqFLOAT fsum = 0;
        NqINT nsum = 0;
        for (NqOBJ *b : s.branches) {
            for (NqINT tag : float_attrs) {
                NqGetAttrs(b, tag, &f, NqTAG_END);
                fsum += f;
            }
            for (NqINT tag : int_attrs) {
                NqGetAttrs(b, tag, &n, NqTAG_END);
                nsum += n;
            }
        }
        // The sums have no other use; DoNotOptimize keeps the compiler from dropping the additions
        // as dead code.
        benchmark::DoNotOptimize(fsum);
        benchmark::DoNotOptimize(nsum);
    }
}

BENCHMARK(BM_BranchPageRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGetAttrs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The names must match the registered ones exactly. The ratio is printed only if both
    // benchmarks ran, so a filter that skips one drops it.
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_BranchPageRefresh", "BM_PlainGetAttrs"}});
    return 0;
}
