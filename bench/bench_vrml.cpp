// A scene of transformed levels saved and loaded as VRML97 through the filer, against the same
// scene saved and loaded as the host's scene file, in the same run; two sizes show the growth.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "bench_ratio.h"
#include "bench_util.h"
#include "plugins/io/vrml/nqvrml.h"
#include "support/filer_scene.h"

namespace {

std::string folder;

NqAPP *application()
{
    static NqAPP *app = [] {
        NqAPP *a = nqbench::exchange_app("benchvrml", NQ_BENCH_PLUGIN_DIR, "nqvrml");
        folder = getenv("HOME");
        if (!NqClassFind(NqCLID_VRML)) abort();
        return a;
    }();
    return app;
}

// A scene of `count` levels in rows of 100, each moved, turned and scaled.
struct Scene : nqtest::FilerScene {
    explicit Scene(int count) : FilerScene(application())
    {
        NqOBJ *row = nullptr;
        for (int i = 0; i < count; i++) {
            if (i % 100 == 0) {
                row = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Row", NqTAG_END);
                NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, row);
            }
            NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Part", NqTAG_END);
            const NqVECTOR at = {i * 0.5, (i % 7) * 0.25, -1.0}, turn = {0.01 * (i % 300), 0.2, 0},
                           size = {1.0 + (i % 3), 1, 0.5};
            NqSetAttrs(o, NqPRIMA_MatrixTranslate, &at, NqPRIMA_MatrixRotate, &turn, NqPRIMA_MatrixScale, &size,
                       NqTAG_END);
            NqSendMsgA3(row, NqLEVM_ADDTAIL, NULL, NULL, o);
        }
    }
    ~Scene() { release(application()); }
};

// One save and one load (replacing the scene) of the file, per iteration.
void save_and_load(benchmark::State &state, const char *extension)
{
    const int count = (int)state.range(0);
    Scene s(count);
    const std::string file = folder + "/scene" + std::to_string(count) + extension;
    if (!s.save_by_extension(file)) abort();
    Scene target(0);
    for (auto _ : state) {
        if (!s.save_by_extension(file)) abort();
        if (!target.load(file, true)) abort();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_VrmlSaveLoad(benchmark::State &state) { save_and_load(state, ".wrl"); }
void BM_SceneFileSaveLoad(benchmark::State &state) { save_and_load(state, ".nqd"); }

BENCHMARK(BM_VrmlSaveLoad)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneFileSaveLoad)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_VrmlSaveLoad/10000", "BM_SceneFileSaveLoad/10000"},
                               {"BM_VrmlSaveLoad/10000", "BM_VrmlSaveLoad/2500"},
                               {"BM_SceneFileSaveLoad/10000", "BM_SceneFileSaveLoad/2500"}});
    return 0;
}
