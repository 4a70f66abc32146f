// The object utility tools' toggle refresh: 1,000 selection changes over 10^4 selected objects,
// delivered to a wireframe-invisible tool through the idle queue (a burst costs one refresh of
// the common value), against the same burst with no tool watching (the host's own cost of the
// changes) and one plain NqOWuGetIntVal pass over the same selection. The tool's share is the
// difference of the first two, to be read against the plain pass.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "nqcode/nqcodestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqidle.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/tools/primplus2/nqprimplus2.h"

#include "bench_ratio.h"

namespace {

// Times bursts of 1,000 selection changes with and without a tool attached to the layer, and a
// single pass that reads one attribute over the selection. All three share a scene of 10,000
// selected primitives and a spare, and the bursts select and unselect only the spare. Each burst
// drains the idle queue inside the timed loop, so deferred work counts towards it. kChanges must
// stay even: a burst starts with a select and ends with an unselect, which leaves the spare
// unselected for whatever runs next.
constexpr int kObjects = 10000, kChanges = 1000;

struct Scene {
    NqAPP *app = nullptr;
    NqOBJ *layer = nullptr, *prims = nullptr, *tool = nullptr, *spare = nullptr;
};

Scene &scene()
{
    static Scene s = [] {
        Scene s;
        s.app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchprimplus2", NqTAG_END);
        if (!s.app) abort();
        for (auto reg : {NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterWinClasses, NqRegisterGadClasses,
                         NqRegisterObjClasses, NqRegisterLayerClasses, NqRegisterIaClasses})
            if (!reg(s.app)) abort();
        NqSetPluginDir(s.app, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/nqprimplus2" + NqPLUGIN_SUFFIX;
        // Opened before the tool is created below, since the plugin supplies its class.
        if (!NqOpenHook(0, const_cast<char *>(path.c_str()), s.app)) abort();
        s.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        s.layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, s.prims, NqTAG_END);
        for (int i = 0; i < kObjects; i++) {
            // Values alternate 0, 1, 0, 1, which gives 5,000 objects of each, so the selection has
            // no common value.
            NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqPRIMA_WfInvisible, NqIntToWord(i % 2), NqTAG_END);
            NqSendMsgA3(s.prims, NqOLAYM_INSERT, NULL, NULL, o);
            NqSendMsgA3(s.prims, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        }
        // Inserted but left unselected, the state in which every burst expects to find it.
        s.spare = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
        NqSendMsgA3(s.prims, NqOLAYM_INSERT, NULL, NULL, s.spare);
        NqOBJ *win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        s.tool = (NqOBJ *)NqObjectCreate(NqCLID_WFINVTOOL, NqWGA_Parent, win, NqTOOLA_Layer, s.layer, NqTAG_END);
        if (!s.layer || !s.prims || !s.tool) abort();
        return s;
    }();
    return s;
}

void BM_ToggleRefreshAfterABurst(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        // Even i selects the spare and odd i unselects it, so every message is a real change, 500
        // each way.
        for (int i = 0; i < kChanges; i++)
            NqSendMsgA3(s.prims, (i % 2) ? NqOLAYM_UNSELECTOBJ : NqOLAYM_SELECTOBJ, NULL, NULL, s.spare);
        while (NqAppDoIdle(s.app)) {}
    }
}

void BM_BurstWithoutTool(benchmark::State &state)
{
    Scene &s = scene();
    // The tool is shared, so the layer is set again after the loop; otherwise a later
    // BM_ToggleRefreshAfterABurst run would measure a burst with no tool watching.
    NqSetAttrs(s.tool, NqTOOLA_Layer, NULL, NqTAG_END);
    for (auto _ : state) {
        for (int i = 0; i < kChanges; i++)
            NqSendMsgA3(s.prims, (i % 2) ? NqOLAYM_UNSELECTOBJ : NqOLAYM_SELECTOBJ, NULL, NULL, s.spare);
        while (NqAppDoIdle(s.app)) {}
    }
    NqSetAttrs(s.tool, NqTOOLA_Layer, s.layer, NqTAG_END);
}

void BM_OnePlainPass(benchmark::State &state)
{
    Scene &s = scene();
    NqOBJ *list = NULL;
    NqGetAttrs(s.prims, NqOLAYA_SelectList, &list, NqTAG_END);
    for (auto _ : state) {
        NqINT conflict = 0;
        benchmark::DoNotOptimize(NqOWuGetIntVal(list, NqPRIMA_WfInvisible, &conflict, 0));
    }
}

BENCHMARK(BM_ToggleRefreshAfterABurst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BurstWithoutTool)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnePlainPass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Subtracting the third ratio from the second gives the tool's share in plain passes: 5.0 and
    // 4.0 would mean one pass per burst.
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_ToggleRefreshAfterABurst", "BM_BurstWithoutTool"},
                               {"BM_ToggleRefreshAfterABurst", "BM_OnePlainPass"},
                               {"BM_BurstWithoutTool", "BM_OnePlainPass"}});
    return 0;
}
