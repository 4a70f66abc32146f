// One step of the mover's drag against one dynamics frame of the same mechanism: a chain of
// N = 10, 50 and 100 rods (Bodies joined end to end by revolute Links, the first to the ground),
// its last rod pulled at its tip as the mover pulls it, by a fixed Body's Marker joined to a
// Marker at the tip by a spherical Link. The step moves that Marker and assembles the positions
// (the class message 2003012, as each move of the drag sends it); the frame advances the
// working system by one frame of 1/25 s of dynamics.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "chrono/chobjects.h"
#include "nqcode/nqanimator.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqapp.h"
#include "oops/nqidle.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "support/host_libraries.h"

#include "bench_ratio.h"
#include "bench_util.h"

namespace {

constexpr int kSpherical = 1, kRevolute = 8; // the link-type table's joints
constexpr double kFrame = 1.0 / 25;

struct Host {
    NqAPP *app = nullptr;
    NqOBJ *scene = nullptr;
};

Host &host()
{
    static Host h = [] {
        Host h;
        nqbench::use_temp_home("benchchrmover");
        h.app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchchrmover", NqTAG_END);
        if (!h.app || !nqtest::register_host_libraries(h.app)) abort();
        const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/movira" + NqPLUGIN_SUFFIX;
        if (!NqOpenHook(0, const_cast<char *>(path.c_str()), h.app) || !NqClassFind(ChCLID_SYSTEM)) abort();
        NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqOBJ *animator = (NqOBJ *)NqObjectCreate(NqCLID_ANIMATOR, NqTAG_END);
        NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqLAYA_Animator, animator, NqTAG_END);
        h.scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        if (!prims || !animator || !layer || !h.scene || !NqHostSetSceneRoot(prims, h.scene)) abort();
        NqOBJ *layerlist = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, layer, NqTAG_END);
        NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_NORD, NqNORDA_LayerList, layerlist, NqTAG_END);
        if (!layerlist || !root) abort();
        NqAppSetRoot(h.app, root);
        return h;
    }();
    return h;
}

NqOBJ *add(NqOBJ *level, NqOBJ *obj)
{
    if (!obj) abort();
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, obj);
    return obj;
}

NqOBJ *marker_at(NqOBJ *body, int id, double x)
{
    NqOBJ *marker = add(body, (NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END));
    double at[3] = {x, 0, 0};
    NqSetAttrs(marker, ChMARKERA_MarkerID, NqIntToWord(id), ChMARKERA_AbsPos, at, NqTAG_END);
    return marker;
}

void link(NqOBJ *system, int id1, int id2, int type)
{
    NqOBJ *l = add(system, (NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END));
    NqSetAttrs(l, ChLINKA_MarkID1, NqIntToWord(id1), ChLINKA_MarkID2, NqIntToWord(id2), ChLINKA_LinkType,
               NqIntToWord(type), NqTAG_END);
}

// The chain of n rods alone in the scene, pulled at its tip by `puller` (built afresh for a new
// n, the previous chain deleted).
struct Chain {
    int n = 0;
    NqOBJ *system = nullptr, *puller = nullptr;
};

Chain &chain(int n)
{
    static Chain c;
    if (c.n == n) return c;
    NqOBJ *scene = host().scene;
    if (c.system) NqSendMsgA3(scene, NqLEVM_REMOVE, (void *)1, NULL, c.system);
    c.n = n;
    c.system = add(scene, (NqOBJ *)NqObjectCreate(ChCLID_SYSTEM, NqTAG_END));
    marker_at(c.system, 1, 0); // the ground's
    for (int i = 0; i < n; i++) {
        NqOBJ *rod = add(c.system, (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
        double centre[3] = {i + 0.5, 0, 0};
        NqSetAttrs(rod, ChBODYA_Position, centre, NqTAG_END);
        marker_at(rod, i + 2, i);
        link(c.system, i + 2, i + 1, kRevolute);
        if (i == n - 1) marker_at(rod, n + 2, n); // the tip
    }
    NqOBJ *ground = add(c.system, (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
    NqSetAttrs(ground, ChBODYA_Fixed, NqIntToWord(1), NqTAG_END);
    c.puller = marker_at(ground, n + 3, n);
    link(c.system, n + 2, n + 3, kSpherical);
    NqAppFlushIdle(host().app); // the rebuild of the model the insertions queued
    return c;
}

void BM_MoverStep(benchmark::State &state)
{
    const int n = (int)state.range(0);
    Chain &c = chain(n);
    double y = 0;
    for (auto _ : state) {
        y = y > 0 ? 0 : 0.01; // to and fro, a small pointer step
        double at[3] = {(double)n, y, 0};
        NqSetAttrs(c.puller, ChMARKERA_AbsPos, at, NqTAG_END);
        NqSendClassMsgA3(ChCLID_SYSTEM, ChSYSM_ASSEMBLEQUIET, NULL, NULL, NULL);
    }
}

void BM_DynamicsFrame(benchmark::State &state)
{
    const int n = (int)state.range(0);
    Chain &c = chain(n);
    chrono::ChSystem *system = nullptr;
    NqGetAttrs(c.system, ChSYSA_System, &system, NqTAG_END);
    if (!system) abort();
    for (auto _ : state) benchmark::DoNotOptimize(system->DoFrameDynamics(system->GetChTime() + kFrame));
}

BENCHMARK(BM_MoverStep)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DynamicsFrame)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_MoverStep/10", "BM_DynamicsFrame/10"},
                               {"BM_MoverStep/50", "BM_DynamicsFrame/50"},
                               {"BM_MoverStep/100", "BM_DynamicsFrame/100"}});
    return 0;
}
