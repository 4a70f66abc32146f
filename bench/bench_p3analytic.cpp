// The cube page's refresh (DOUPDATE) over 1,000 selected cubes, against a plain loop that reads
// the same eleven attributes of every cube with one NqGetAttrs each: the page's cost of showing
// the selection's common values and conflict marks on top of reading them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqobjstandin.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "primgad/p3cube.h"

#include "bench_ratio.h"

namespace {

constexpr int CUBES = 1000;

// Shared by both benchmarks: the page and the selection list for the refresh, and the same cubes
// as a plain vector for the baseline.
struct Scene {
    NqOBJ *layer = nullptr;
    NqOBJ *window = nullptr;
    NqOBJ *page = nullptr;
    NqOBJ *list = nullptr;
    std::vector<NqOBJ *> cubes;
};

Scene &scene()
{
    static Scene *s = [] {
        NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchp3analytic", NqTAG_END);
        // The classes must be registered before the first object is created. The chain stops at
        // the first one that fails and ends the run.
        if (!app || !NqRegisterWinClasses(app) || !NqRegisterPackerClass(app) || !NqRegisterGadClasses(app) ||
            !NqRegisterObjClasses(app) || !NqRegisterLayerClasses(app) || !NqRegisterCubepropgadgetClass(app))
            abort();
        auto *sc = new Scene;
        sc->layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        if (!sc->layer) abort();
        // Takes a reference of its own on the layer, which is used by the window and both
        // benchmarks for the whole run.
        NqSendMsgA(sc->layer, NqRM_REF, NULL);
        for (int i = 0; i < CUBES; i++) {
            NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
            if (!c) abort();
            // Widths go 1, 2, 3, 1 and so on, so cube 4 gets 1 + 4 % 3 = 2. The infinite flag
            // alternates between 0 and 1, which makes that attribute differ across the selection
            // too.
            NqFLOAT width = 1 + i % 3; // a mixed selection: the width field shows a conflict
            NqSetAttrs(c, NqCUBEA_Width, &width, NqCUBEA_Infinite, NqIntToWord(i % 2), NqTAG_END);
            NqSendMsgA3(sc->layer, NqOLAYM_INSERT, NULL, NULL, c);
            // Each cube is inserted first and selected after, so the selection ends up with all
            // 1,000 cubes.
            NqSendMsgA3(sc->layer, NqOLAYM_SELECTOBJ, NULL, NULL, c);
            sc->cubes.push_back(c);
        }
        sc->window = NqHostPropWinOpen(sc->layer, NULL, NULL);
        if (!sc->window) abort();
        // Comes after the selecting and before the search below, which looks for the cube page
        // among the gadgets the window then has.
        NqSendMsgA3(sc->window, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL);
        // Finds the page by its class ID. If none matches, page stays null and the check below
        // aborts.
        for (int i = 0; i < NqHostPropWinGadgetCount(sc->window); i++)
            if (NqCL_ID(NqHostPropWinGadget(sc->window, i)) == NqCLID_CUBEPROPGADGET)
                sc->page = NqHostPropWinGadget(sc->window, i);
        // The list is fetched once, after the last cube was selected, and passed to each refresh.
        NqGetAttrs(sc->layer, NqOLAYA_SelectList, &sc->list, NqTAG_END);
        if (!sc->page || !sc->list) abort();
        return sc;
    }();
    return *s;
}

void BM_CubePageRefresh(benchmark::State &state)
{
    Scene &s = scene();
    // Times the bare message to the page, without the window or a change of the selection in
    // between.
    for (auto _ : state) benchmark::DoNotOptimize(NqSendMsgA3(s.page, NqPRPGADM_DOUPDATE, NULL, NULL, s.list));
}

void BM_PlainGetAttrs(benchmark::State &state)
{
    Scene &s = scene();
    // Four points, four floats and three integers make the eleven values. They need no start value
    // because each read fills them, and each cube overwrites those of the one before.
    NqVECTOR p0, p1, p2, p3;
    NqFLOAT width, height, depth, rounding;
    NqINT infinite, uncovered1, uncovered2;
    // One iteration reads all 1,000 cubes, as one refresh covers the whole selection, so the two
    // times compare directly.
    for (auto _ : state)
        for (NqOBJ *c : s.cubes)
            benchmark::DoNotOptimize(NqGetAttrs(
                c, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3, &p3, NqCUBEA_Width, &width,
                NqCUBEA_Height, &height, NqCUBEA_Depth, &depth, NqCUBEA_Rounding, &rounding, NqCUBEA_Infinite,
                &infinite, NqCUBEA_Uncovered1, &uncovered1, NqCUBEA_Uncovered2, &uncovered2, NqTAG_END));
}

// No fixed iteration count is set, so the names in main() carry no suffix. The time unit does not
// change a name.
BENCHMARK(BM_CubePageRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGetAttrs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_CubePageRefresh", "BM_PlainGetAttrs"}});
    return 0;
}
