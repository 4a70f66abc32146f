// A scene of transformed levels saved and loaded as VRML97 through the filer, against the same
// scene saved and loaded as the host's scene file, in the same run; two sizes show the growth.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "bench_ratio.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqshade/nqmaterial.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "plugins/io/vrml/nqvrml.h"

namespace {

std::string folder;

NqAPP *application()
{
    static NqAPP *app = [] {
        char home[] = "/tmp/nqbenchvrml-XXXXXX";
        if (!mkdtemp(home)) abort();
        folder = home;
        setenv("HOME", home, 1);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchvrml", NqTAG_END);
        int (*const libraries[])(NqAPP *) = {
            NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterDTypeClasses, NqRegisterWinClasses,
            NqRegisterGadClasses,    NqRegisterObjClasses,  NqRegisterLayerClasses, NqRegisterRaytrClasses,
            NqRegisterShadeClasses,  NqRegisterIaClasses,   NqRegisterWireClasses,  NqRegisterRequesterClasses,
        };
        for (auto reg : libraries)
            if (!a || !reg(a)) abort();
        NqSetPluginDir(a, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        if (!NqLoadPluginLibrary(a, (char *)"nqvrml") || !NqClassFind(NqCLID_VRML)) abort();
        return a;
    }();
    return app;
}

// A scene of `count` levels in rows of 100, each moved, turned and scaled.
struct Scene {
    NqOBJ *prims, *layer, *level, *list, *root, *filer;
    explicit Scene(int count)
    {
        NqAPP *app = application();
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqTAG_END);
        level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        NqHostSetSceneRoot(prims, level);
        list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, layer, NqTAG_END);
        root = (NqOBJ *)NqObjectCreate(NqCLID_NORD, NqNORDA_LayerList, list, NqTAG_END);
        NqAppSetRoot(app, root);
        filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqFIRA_Prims, prims, NqTAG_END);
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
    ~Scene()
    {
        NqAppSetRoot(application(), NULL);
        NqObjectDelete(filer);
        NqObjectDelete(root);
        NqObjectDelete(list);
        NqObjectDelete(layer);
        NqObjectDelete(prims);
    }
    void save(const std::string &file)
    {
        if (!NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqTAG_END)) abort();
    }
    void load(const std::string &file)
    {
        if (!NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, file.c_str(), NqFIRA_Replace, NqIntToWord(1), NqTAG_END))
            abort();
    }
};

// One save and one load (replacing the scene) of the file, per iteration.
void save_and_load(benchmark::State &state, const char *extension)
{
    const int count = (int)state.range(0);
    Scene s(count);
    const std::string file = folder + "/scene" + std::to_string(count) + extension;
    s.save(file);
    Scene target(0);
    for (auto _ : state) {
        s.save(file);
        target.load(file);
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
