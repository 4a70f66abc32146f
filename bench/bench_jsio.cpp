// A scene of N cubes saved as a script and rebuilt from it in a fresh scene, against saving it
// as a scene file and loading that back, in the same run, at 1,000 and 10,000 objects.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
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

#include "bench_ratio.h"

namespace {

std::string folder;

NqAPP *application()
{
    // Runs once, on the first Scene built. That also fills folder, which is why round_trip creates
    // its source scene before it puts the file name together.
    static NqAPP *app = [] {
        char home[] = "/tmp/nqbenchjsio-XXXXXX";
        if (!mkdtemp(home)) abort();
        folder = home;
        setenv("HOME", home, 1);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchjsio", NqTAG_END);
        int (*const libraries[])(NqAPP *) = {
            NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterDTypeClasses, NqRegisterWinClasses,
            NqRegisterGadClasses,    NqRegisterObjClasses,  NqRegisterLayerClasses, NqRegisterRaytrClasses,
            NqRegisterShadeClasses,  NqRegisterIaClasses,   NqRegisterWireClasses,
        };
        // The null test comes first in the condition, so no registration function is called
        // without an application; the first one to fail aborts.
        for (auto reg : libraries)
            if (!a || !reg(a)) abort();
        NqAppSetHome(a, const_cast<char *>(NQ_BENCH_BINARY_DIR), NULL); // where scripts/js is
        // Set before the two loads below, which give only a plugin's name and no path.
        NqSetPluginDir(a, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        if (!NqLoadPluginLibrary(a, (char *)"nqjs") || !NqLoadPluginLibrary(a, (char *)"nqjsio")) abort();
        return a;
    }();
    return app;
}

struct Scene {
    // The constructor makes these from the inside out, since the later ones take earlier ones as
    // attributes: layer takes prims, list takes layer, root takes list, and filer takes level and
    // prims.
    NqOBJ *prims, *layer, *level, *list, *root, *filer;
    Scene()
    {
        NqAPP *app = application();
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqTAG_END);
        level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        NqHostSetSceneRoot(prims, level);
        list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, layer, NqTAG_END);
        root = (NqOBJ *)NqObjectCreate(NqCLID_NORD, NqNORDA_LayerList, list, NqTAG_END);
        // The application has one root, so a newly built Scene displaces the previous one. After
        // the first pass of round_trip the root is NULL while source is saved; its filer reaches
        // the scene through its own attributes.
        NqAppSetRoot(app, root);
        filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqFIRA_Prims, prims, NqTAG_END);
    }
    ~Scene()
    {
        // Detached first so that the application doesn't keep a pointer to a deleted root. The
        // deletes then run in reverse order of creation, users before what they use. Level is not
        // deleted separately; the constructor had handed it to prims as scene root.
        NqAppSetRoot(application(), NULL);
        NqObjectDelete(filer);
        NqObjectDelete(root);
        NqObjectDelete(list);
        NqObjectDelete(layer);
        NqObjectDelete(prims);
    }
};

void fill(Scene &s, int n)
{
    for (int i = 0; i < n; i++) {
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, ("Box" + std::to_string(i)).c_str(), NqTAG_END);
        // Distinct positions, for instance Box4 at (2, 1, -0.5), so that the cubes differ in what
        // has to be written.
        NqVECTOR t = {i * 0.5, i * 0.25, -i * 0.125};
        NqSetAttrs(c, NqPRIMA_MatrixTranslate, &t, NqTAG_END);
        NqSendMsgA3(s.level, NqLEVM_ADDTAIL, NULL, NULL, c);
    }
}

// Saving the scene and loading it into a fresh scene: as a script (the format named by its
// extension) or as a scene file.
void round_trip(benchmark::State &state, const char *extension)
{
    const int n = (int)state.range(0);
    Scene source;
    fill(source, n);
    // One name for all iterations, so a later save writes over the file of the earlier one.
    const std::string file = folder + "/scene" + extension;
    for (auto _ : state) {
        if (!NqSendMsg(source.filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqTAG_END)) abort();
        // A new scene per iteration, so loaded cubes don't pile up. Building it is timed, and so
        // is its destruction, which comes at the closing brace after timing has resumed.
        Scene fresh;
        if (!NqSendMsg(fresh.filer, NqFIRM_LOAD, NqFIRA_FileName, file.c_str(), NqTAG_END)) abort();
        // The check is kept off the clock. It asks for number n-1, 999 when n is 1000, so that a
        // load that brought back too few objects aborts instead of passing for a fast one.
        state.PauseTiming();
        if (!NqSendMsgA3(fresh.level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(n - 1))) abort();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ScriptRoundTrip(benchmark::State &state) { round_trip(state, ".js"); }
void BM_SceneFileRoundTrip(benchmark::State &state) { round_trip(state, ".nqd"); }

// Argument and fixed count both enter the name, as in "BM_ScriptRoundTrip/1000/iterations:2", the
// form main uses for its pairs.
BENCHMARK(BM_ScriptRoundTrip)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SceneFileRoundTrip)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    // The last pair sets the script against itself at ten times the cubes, to show growth: time
    // proportional to the count would be ten times as long.
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_ScriptRoundTrip/1000/iterations:2", "BM_SceneFileRoundTrip/1000/iterations:2"},
                               {"BM_ScriptRoundTrip/10000/iterations:2", "BM_SceneFileRoundTrip/10000/iterations:2"},
                               {"BM_ScriptRoundTrip/10000/iterations:2", "BM_ScriptRoundTrip/1000/iterations:2"}});
    return 0;
}
