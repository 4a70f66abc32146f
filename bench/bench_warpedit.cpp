// One recorded weight edit of the deformer gadgets (lock, NqOLAYM_SETONSELECTEDA typed FLOAT,
// release through the macro recorder) over 100 and 1,000 selected warps, against a direct
// NqSetAttrs loop over the same warps: the recorder's and the layer's cost on top of the writes,
// and whether it stays linear in the selection.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqshade/nqmaterial.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/objects/warp/nqwarp.h"
#include "selgad/s3cgad.h"

#include "bench_ratio.h"
#include "support/host_libraries.h"

namespace {

// Times the same weight change by three routes: through the macro recorder, through the layer's
// message to its selection, and by writing to each warp directly. The benchmarks share one
// application and recorder, and scene() keeps one Scene per selection size, so for a given count
// all three write to the same warps. Scenes are built on first request, before the timed loops.
struct Scene {
    NqAPP *app = nullptr;
    NqOBJ *layer = nullptr, *prims = nullptr;
    std::vector<NqOBJ *> warps;
};

// Builds the application once, on the first call: host libraries, then the warp plug-in opened by
// its path, then the recorder that BM_RecordedWeightEdit later fetches with NqAppMacros.
NqAPP *application()
{
    static NqAPP *a = [] {
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchwarpedit", NqTAG_END);
        if (!a || !nqtest::register_host_libraries(a)) abort();
        const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/libnqwarp" NqPLUGIN_SUFFIX;
        if (!NqOpenHook(0, const_cast<char *>(path.c_str()), a)) abort();
        NqOBJ *recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        if (!recorder) abort();
        NqAppSetMacros(a, recorder);
        return a;
    }();
    return a;
}

// A scene of `count` selected warps, made once per count.
Scene &scene(int count)
{
    static std::map<int, Scene> scenes;
    Scene &s = scenes[count];
    // A new map entry starts with a null prims, so a set one means the scene is already built.
    // References into a std::map stay valid when other counts are added.
    if (s.prims) return s;
    s.app = application();
    s.layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
    s.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    if (!s.layer || !s.prims) abort();
    NqHostLayerKeepNoUndo(s.prims);
    for (int i = 0; i < count; i++) {
        NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_WARP, NqTAG_END);
        if (!w) abort();
        NqSendMsgA3(s.prims, NqOLAYM_INSERT, NULL, NULL, w);
        NqSendMsgA3(s.prims, NqOLAYM_SELECTOBJ, NULL, NULL, w);
        s.warps.push_back(w);
    }
    return s;
}

void BM_RecordedWeightEdit(benchmark::State &state)
{
    Scene &s = scene((int)state.range(0));
    NqOBJ *recorder = NqAppMacros(s.app);
    // One recorder serves both sizes, so it has to be pointed at this size's layers before the
    // loop.
    NqMacroRecorderSetScene(recorder, s.layer, s.prims);
    NqFLOAT w = 0.5;
    for (auto _ : state) {
        // The weight climbs from 0.5 in steps of 0.01 until it passes 0.9, then drops to 0.1, so
        // two successive edits never write the same value.
        w = w > 0.9 ? 0.1 : w + 0.01;
        s3cgad::record_set_on_selected(s.app, s.prims, NqWARPA_Weight, &w, NqMCTP_FLOAT);
        // Clearing is part of the measured time; it keeps recorded edits from piling up over the
        // iterations.
        NqMacroRecorderClear(recorder);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The layer's share without the recorder; its time is reported but enters none of main's ratios.
void BM_LayerSetOnSelected(benchmark::State &state)
{
    Scene &s = scene((int)state.range(0));
    NqFLOAT w = 0.5;
    for (auto _ : state) {
        w = w > 0.9 ? 0.1 : w + 0.01;
        NqSendMsgA3(s.prims, NqOLAYM_SETONSELECTEDA, NqIntToWord(NqWARPA_Weight), NULL, &w);
    }
}

void BM_DirectSetLoop(benchmark::State &state)
{
    Scene &s = scene((int)state.range(0));
    NqFLOAT w = 0.5;
    for (auto _ : state) {
        w = w > 0.9 ? 0.1 : w + 0.01;
        for (NqOBJ *o : s.warps) NqSetAttrs(o, NqWARPA_Weight, &w, NqTAG_END);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_RecordedWeightEdit)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayerSetOnSelected)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectSetLoop)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // The third pair has ten times the warps, so a ratio near 10 means linear growth.
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_RecordedWeightEdit/1000", "BM_DirectSetLoop/1000"},
                               {"BM_RecordedWeightEdit/100", "BM_DirectSetLoop/100"},
                               {"BM_RecordedWeightEdit/1000", "BM_RecordedWeightEdit/100"}});
    return 0;
}
