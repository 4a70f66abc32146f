// The physics System's rebuild of the model from the scene (class message 2003010) over a
// System holding N = 100, 1,000 and 10,000 Bodies, each with a Marker and a revolute Link that
// joins it to the Marker before it (the first to a Marker of the ground), against a depth-first
// walk of the same scene that reads what the scan reads: each Body's library body and parent,
// each Marker's library marker and absolute matrix, each Link's library link. Beside them, the
// same scene built insert by insert in the scene (the insertions queue one rebuild of the model,
// made once the host is idle), at 100 and 1,000 Bodies.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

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

constexpr int kRevolute = 8; // the link-type table's revolute joint

// The application with the physics plug-in loaded as nqhost loads it, and a scene as nqhost
// makes it: the current layer's primitive layer, whose scene root the rebuild scans.
struct Host {
    NqAPP *app = nullptr;
    NqOBJ *scene = nullptr;
};

Host &host()
{
    static Host h = [] {
        Host h;
        nqbench::use_temp_home("benchchrsystem");
        h.app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchchrsystem", NqTAG_END);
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

// A System with n Bodies on a line, each with a Marker at its left end and a revolute Link from
// it to the Marker before it. Built under `at`: the scene (the insertions queue a rebuild for
// when the host is idle) or a level outside it.
NqOBJ *mechanism(NqOBJ *at, int n)
{
    NqOBJ *system = add(at, (NqOBJ *)NqObjectCreate(ChCLID_SYSTEM, NqTAG_END));
    NqOBJ *anchor = add(system, (NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END));
    NqSetAttrs(anchor, ChMARKERA_MarkerID, NqIntToWord(1), NqTAG_END);
    for (int i = 0; i < n; i++) {
        NqOBJ *body = add(system, (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
        double at_x[3] = {i + 0.5, 0, 0}, left[3] = {(double)i, 0, 0};
        NqSetAttrs(body, ChBODYA_Position, at_x, NqTAG_END);
        NqOBJ *marker = add(body, (NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END));
        NqSetAttrs(marker, ChMARKERA_MarkerID, NqIntToWord(i + 2), ChMARKERA_AbsPos, left, NqTAG_END);
        NqOBJ *link = add(system, (NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END));
        NqSetAttrs(link, ChLINKA_MarkID1, NqIntToWord(i + 2), ChLINKA_MarkID2, NqIntToWord(i + 1), ChLINKA_LinkType,
                   NqIntToWord(kRevolute), NqTAG_END);
    }
    return system;
}

// The scene of n Bodies, built once outside the scene and then put into it.
NqOBJ *scene_of(int n)
{
    static std::map<int, NqOBJ *> made;
    NqOBJ *&system = made[n];
    if (!system) {
        NqOBJ *aside = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        system = mechanism(aside, n);
        NqSendMsgA3(system, NqRM_REF, NULL, NULL, NULL); // held while out of the scene
        NqSendMsgA3(aside, NqLEVM_REMOVE, NULL, NULL, system);
        NqObjectDelete(aside);
    }
    return system;
}

// Only the System of n Bodies in the scene (the others kept aside, each for its own N, before
// a new one is built).
void show(int n)
{
    NqOBJ *scene = host().scene;
    for (NqOBJ *c; (c = (NqOBJ *)NqSendMsgA3(scene, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL));) {
        NqSendMsgA3(c, NqRM_REF, NULL, NULL, NULL);
        NqSendMsgA3(scene, NqLEVM_REMOVE, NULL, NULL, c);
    }
    NqOBJ *system = scene_of(n);
    add(scene, system);
    NqSendMsgA3(system, NqRM_UNREF, NULL, NULL, NULL); // the scene's reference holds it
}

int bodies_in_model()
{
    NqOBJ *system = scene_of(100); // any System reads the one working system
    NqINT n = -1;
    NqGetAttrs(system, ChSYSA_Bodies, &n, NqTAG_END);
    return n;
}

void BM_Rebuild(benchmark::State &state)
{
    const int n = (int)state.range(0);
    show(n);
    for (auto _ : state) benchmark::DoNotOptimize(NqSendClassMsgA3(ChCLID_SYSTEM, ChSYSCM_REBUILD, NULL, NULL, NULL));
    if (bodies_in_model() < n) abort(); // every Body is in the model (with the ground's)
    state.counters["per body"] = nqbench::per_item(state, n);
}

// What the scan reads, read by a walk of the same tree.
long walk(NqOBJ *level)
{
    long read = 0;
    for (intptr_t i = 0;; i++) {
        NqOBJ *k = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i);
        if (!k) break;
        void *item = nullptr, *parent = nullptr;
        switch (((NqOBJECT *)k)->clid) {
        case ChCLID_BODY: NqGetAttrs(k, ChBODYA_Body, &item, NqPRIMA_Parent, &parent, NqTAG_END); break;
        case ChCLID_MARKER: {
            NqMATRIX m;
            NqGetAttrs(k, ChMARKERA_Marker, &item, NqTAG_END);
            NqSendMsgA3(k, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
            read += m[0][3] > -1;
            break;
        }
        case ChCLID_LINK: NqGetAttrs(k, ChLINKA_Link, &item, NqTAG_END); break;
        default: break;
        }
        read += item != nullptr;
        if (NqObjectIsOfKind(k, NqCLID_LEVEL)) read += walk(k);
    }
    return read;
}

void BM_Walk(benchmark::State &state)
{
    const int n = (int)state.range(0);
    show(n);
    for (auto _ : state)
        if (walk(host().scene) < 4L * n) abort();
    state.counters["per body"] = nqbench::per_item(state, n);
}

// The same mechanism made in the scene one insertion at a time, then taken out and deleted
// (untimed).
void BM_InsertByInsert(benchmark::State &state)
{
    const int n = (int)state.range(0);
    show(n);
    NqOBJ *scene = host().scene, *kept = scene_of(n);
    NqSendMsgA3(kept, NqRM_REF, NULL, NULL, NULL); // held while out of the scene
    NqSendMsgA3(scene, NqLEVM_REMOVE, NULL, NULL, kept);
    for (auto _ : state) {
        NqOBJ *system = mechanism(scene, n);
        NqAppFlushIdle(host().app); // the one rebuild the insertions queued
        state.PauseTiming();
        if (bodies_in_model() < n) abort();
        NqSendMsgA3(scene, NqLEVM_REMOVE, (void *)1, NULL, system);
        state.ResumeTiming();
    }
    state.counters["per body"] = nqbench::per_item(state, n);
}

BENCHMARK(BM_Rebuild)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertByInsert)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_Rebuild/100", "BM_Walk/100"},
                               {"BM_Rebuild/1000", "BM_Walk/1000"},
                               {"BM_Rebuild/10000", "BM_Walk/10000"},
                               {"BM_InsertByInsert/100/iterations:1", "BM_Rebuild/100"},
                               {"BM_InsertByInsert/1000/iterations:1", "BM_Rebuild/1000"}});
    return 0;
}
