// One typed confidence of the bistatic tool bar applied to 250, 1,000 and 4,000 selected
// bistatic objects (one recorded lock, NqOLAYM_SETONSELECTEDA and release through the macro
// recorder, inside the layer's undo journal), against the same NqSetAttrs sent to each object
// directly; the ratio at each size, and each one's time per object, show that the edit stays
// linear in the selection. The layer's edit without the bar and the recorder parts the undo
// journal's cost from the recording's.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqgadstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "selgad/s3cgad.h"
#include "selgad/s3primgd.h"
#include "plugins/objects/bistatic/nqbistatic.h"
#include "plugins/objects/bistatic/nqbistaticg.h"

#include "bench_ratio.h"
#include "support/host_libraries.h"

namespace {

NqAPP *application()
{
    static NqAPP *app = [] {
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchbistaticbar", NqTAG_END);
        if (!a || !nqtest::register_host_libraries(a)) abort();
        NqSetPluginDir(a, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/libnqbistatic" + NqPLUGIN_SUFFIX;
        if (!NqOpenHook(0, const_cast<char *>(path.c_str()), a)) abort();
        void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        int (*registration)(NqAPP *) =
            lib ? (int (*)(NqAPP *))dlsym(lib, "NqRegisterBistaticControlGadgetClass") : nullptr;
        if (lib) dlclose(lib);
        if (!registration || !registration(a)) abort();
        NqAppSetMacros(a, (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END));
        if (!NqAppMacros(a)) abort();
        return a;
    }();
    return app;
}

// A primitive layer of `count` selected bistatic objects and the tool bar shown for them.
struct Scene {
    NqOBJ *prims = nullptr, *layer = nullptr, *bar = nullptr, *field = nullptr;
    std::vector<NqOBJ *> objects;
};

Scene &scene(int count)
{
    static std::map<int, std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> &s = scenes[count];
    if (s) return *s;
    NqAPP *app = application();
    s.reset(new Scene);
    s->layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
    s->prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    if (!s->layer || !s->prims) abort();
    const NqVECTOR r = {0, 0, 0}, x = {4, 0, 0};
    for (int i = 0; i < count; i++) {
        const NqVECTOR t = {2, 0, 2.0 + (i % 7) * 0.1};
        NqOBJ *o =
            (NqOBJ *)NqObjectCreate(NqCLID_BISTATIC, NqBISTATICA_ReceiverPosition, &r, NqBISTATICA_TransmitterPosition,
                                    &x, NqBISTATICA_TargetPosition, &t, NqTAG_END);
        if (!o) abort();
        NqSendMsgA3(s->prims, NqPLAYM_INSERTTO, NULL, NULL, o);
        NqSendMsgA3(s->prims, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        s->objects.push_back(o);
    }
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    s->bar = (NqOBJ *)NqObjectCreate(NqCLID_BISTATICCONTROLGADGET, NqWGA_Parent, window, NqPTGA_PrimLayer, s->prims,
                                     NqPTGA_Layer, s->layer, NqTAG_END);
    if (!s->bar) abort();
    s->field = s3cgad::widget_for(s3cgad::panel_of(s->bar), NqBISTATICGA_Width);
    if (!s->field) abort();
    (void)app;
    return *s;
}

// Two confidences in turn, so that every edit changes every object.
const char *next_text(int &i) { return (i++ & 1) ? "150" : "120"; }
NqFLOAT next_value(int &i) { return (i++ & 1) ? 150.0 : 120.0; }

void BM_BarConfidenceEdit(benchmark::State &state)
{
    const int count = (int)state.range(0);
    Scene &s = scene(count);
    NqAPP *app = application();
    NqMacroRecorderSetScene(NqAppMacros(app), s.layer, s.prims);
    int i = 0;
    for (auto _ : state) {
        // Typed into the field and committed by its release: one edit of the bar.
        NqHostGadType(s.field, next_text(i));
        NqHostGadRelease(s.field);
        state.PauseTiming();
        NqMacroRecorderClear(NqAppMacros(app)); // the recorder keeps every action it ran
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The same edit sent to the layer without the recorder or the bar (lock, NqOLAYM_SETONSELECTEDA,
// release): what the layer's undo journal costs by itself, apart from the recording.
void BM_LayerSetOnSelected(benchmark::State &state)
{
    const int count = (int)state.range(0);
    Scene &s = scene(count);
    int i = 0;
    for (auto _ : state) {
        NqFLOAT f = next_value(i);
        NqSendMsgA3(s.prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(s.prims, NqOLAYM_SETONSELECTEDA, NqIntToWord(NqBISTATICA_BistaticWidth), NULL, &f);
        NqSendMsgA3(s.prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The baseline: the same NqSetAttrs sent to each object directly.
void BM_DirectSetAttrs(benchmark::State &state)
{
    const int count = (int)state.range(0);
    Scene &s = scene(count);
    int i = 0;
    for (auto _ : state) {
        const NqFLOAT f = next_value(i);
        for (NqOBJ *o : s.objects) NqSetAttrs(o, NqBISTATICA_BistaticWidth, &f, NqTAG_END);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_BarConfidenceEdit)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerSetOnSelected)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectSetAttrs)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_BarConfidenceEdit/250", "BM_DirectSetAttrs/250"},
                               {"BM_BarConfidenceEdit/1000", "BM_DirectSetAttrs/1000"},
                               {"BM_BarConfidenceEdit/4000", "BM_DirectSetAttrs/4000"},
                               {"BM_LayerSetOnSelected/1000", "BM_DirectSetAttrs/1000"},
                               {"BM_BarConfidenceEdit/1000", "BM_LayerSetOnSelected/1000"},
                               {"BM_BarConfidenceEdit/4000", "BM_BarConfidenceEdit/1000"},
                               {"BM_BarConfidenceEdit/1000", "BM_BarConfidenceEdit/250"}});
    return 0;
}
