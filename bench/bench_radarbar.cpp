// The transmitter tool bar's frequency edit of 1,000 selected transmitters (one recorded lock,
// NqOLAYM_SETONSELECTEDA and release through the macro recorder, inside the layer's undo
// journal), against a plain loop setting the frequency on each transmitter; and the layer's
// edit without the recorder, which parts the journal's cost from the recording's.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "selgad/s3primgd.h"
#include "plugins/objects/bistatic/nqtransmitter.h"
#include "plugins/objects/bistatic/nqtransmittercg.h"

#include "bench_ratio.h"
#include "support/host_libraries.h"

namespace {

const int TRANSMITTERS = 1000;

struct Scene {
    NqAPP *app = nullptr;
    NqOBJ *prims = nullptr, *layer = nullptr, *bar = nullptr;
    std::vector<NqOBJ *> transmitters;
};

Scene &scene()
{
    static Scene s = [] {
        Scene s;
        s.app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchradarbar", NqTAG_END);
        if (!s.app || !nqtest::register_host_libraries(s.app)) abort();
        NqSetPluginDir(s.app, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/libnqbistatic" + NqPLUGIN_SUFFIX;
        if (!NqOpenHook(0, const_cast<char *>(path.c_str()), s.app)) abort();
        void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        int (*registration)(NqAPP *) =
            lib ? (int (*)(NqAPP *))dlsym(lib, "NqRegisterTransmitterControlGadgetClass") : nullptr;
        if (lib) dlclose(lib);
        if (!registration || !registration(s.app)) abort();
        NqAppSetMacros(s.app, (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END));
        s.layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        s.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        if (!NqAppMacros(s.app) || !s.layer || !s.prims) abort();
        NqMacroRecorderSetScene(NqAppMacros(s.app), s.layer, s.prims);
        for (int i = 0; i < TRANSMITTERS; i++) {
            NqOBJ *t = (NqOBJ *)NqObjectCreate(NqCLID_TRANSMITTER, NqTAG_END);
            if (!t) abort();
            NqSendMsgA3(s.prims, NqPLAYM_INSERTTO, NULL, NULL, t);
            NqSendMsgA3(s.prims, NqOLAYM_SELECTOBJ, NULL, NULL, t);
            s.transmitters.push_back(t);
        }
        NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        s.bar = (NqOBJ *)NqObjectCreate(NqCLID_TRANSMITTERCONTROLGADGET, NqWGA_Parent, window, NqPTGA_PrimLayer,
                                        s.prims, NqPTGA_Layer, s.layer, NqTAG_END);
        if (!s.bar) abort();
        return s;
    }();
    return s;
}

// Two frequencies in turn, so that every edit changes every transmitter.
NqFLOAT next_frequency(int &i) { return (i++ & 1) ? 150.0 : 120.0; }

void BM_BarFrequencyEdit(benchmark::State &state)
{
    Scene &s = scene();
    int i = 0;
    for (auto _ : state) {
        NqFLOATGVAL v = {next_frequency(i), FALSE};
        NqSendMsgA3(s.bar, NqTRANSMITTERCGM_FREQUENCY, NqIntToWord(NqOGM_GADGETUP), NULL, &v);
        state.PauseTiming();
        NqMacroRecorderClear(NqAppMacros(s.app)); // the recorder keeps every action it ran
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * TRANSMITTERS);
}

// The same edit sent to the layer without the recorder (lock, NqOLAYM_SETONSELECTEDA, release):
// what the journal costs by itself, apart from the recording.
void BM_LayerSetOnSelected(benchmark::State &state)
{
    Scene &s = scene();
    int i = 0;
    for (auto _ : state) {
        NqFLOAT f = next_frequency(i);
        NqSendMsgA3(s.prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(s.prims, NqOLAYM_SETONSELECTEDA, NqIntToWord(NqTRANSMITTERA_Frequency), NULL, &f);
        NqSendMsgA3(s.prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    state.SetItemsProcessed(state.iterations() * TRANSMITTERS);
}

// The baseline: the same frequency set on each transmitter in a plain loop.
void BM_PlainLoop(benchmark::State &state)
{
    Scene &s = scene();
    int i = 0;
    for (auto _ : state) {
        const NqFLOAT f = next_frequency(i);
        for (NqOBJ *t : s.transmitters) NqSetAttrs(t, NqTRANSMITTERA_Frequency, &f, NqTAG_END);
    }
    state.SetItemsProcessed(state.iterations() * TRANSMITTERS);
}

BENCHMARK(BM_BarFrequencyEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerSetOnSelected)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_BarFrequencyEdit", "BM_PlainLoop"},
                               {"BM_LayerSetOnSelected", "BM_PlainLoop"},
                               {"BM_BarFrequencyEdit", "BM_LayerSetOnSelected"}});
    return 0;
}
