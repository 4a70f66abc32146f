// The chain tool's accept of a chain of 48 rods (49 points clicked from the ground): the tool
// builds the rods, their Placers and markers and joins each joint with the model rebuilt after
// every join, against the same objects made by hand with the rebuilds gathered into one at the
// end. Both run inside one atomic-undo bracket of the scene's layer, and the layer's undo takes
// each chain away again between the timed runs.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>

#include "chrono/chmath.h"
#include "nqcode/nqanimator.h"
#include "nqcode/nqprogress.h"
#include "nqia/nqiastandin.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRchainInt.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRmlinkInt.h"
#include "plugins/objects/movira/CHRplacer.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHbuildersNqD.h"
#include "plugins/objects/movira/CHglobalNqD.h"
#include "movira_select/chselect.h"

#include "bench_ratio.h"
#include "bench_util.h"

namespace {

// Builds the same chain in two ways in one shared scene and compares the times. scene() sets up
// the application, layers, physics system and a running chain tool once, and both benchmarks reuse
// them. Each timed run must start from a system without links, so take_back() checks the link
// count and undoes the chain with the clock stopped. That works only while a whole chain is a
// single undo step, which is why the handmade version opens and closes its own atomic bracket.
constexpr int kPoints = 49; // 48 rods
constexpr double kSpacing = 0.1;

struct Scene {
    NqAPP *app = nullptr;
    NqOBJ *prims = nullptr, *layer = nullptr, *scene = nullptr, *system = nullptr;
    NqIADRIVER *driver = nullptr;
};

Scene &scene()
{
    // Built on the first call and kept for the whole program; a setup step that reports failure
    // aborts, so the benchmarks use the scene's members without testing them.
    static Scene s = [] {
        nqbench::use_temp_home("benchchchain");
        Scene m;
        m.app = nqbench::host_app("benchchchain");
        // Classes are registered before the first object is created from them; the plugin's
        // globals come before its own classes.
        if (!NqRegisterIaClasses(m.app) || !NqRegisterWireClasses(m.app)) abort();
        if (!chrono::plugin_CreateGlobals(m.app)) abort();
        if (!ChrRegisterSystemClass(m.app) || !ChrRegisterBodyClass(m.app) || !ChrRegisterMarkerClass(m.app) ||
            !ChrRegisterLinkClass(m.app) || !ChrRegisterPlacerClass(m.app) ||
            !ChrRegisterSelectorInteractorClass(m.app) || !ChrRegisterMLinkInteractorClass(m.app) ||
            !ChrRegisterChainInteractorClass(m.app))
            abort();
        m.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqOBJ *progress = (NqOBJ *)NqObjectCreate(NqCLID_PROGRE, NqTAG_END);
        NqOBJ *animator = (NqOBJ *)NqObjectCreate(NqCLID_ANIMATOR, NqTAG_END);
        m.layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, m.prims, NqLAYA_ProgressIndicator, progress,
                                          NqLAYA_Animator, animator, NqTAG_END);
        m.scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        if (!m.prims || !m.layer || !m.scene || !NqHostSetSceneRoot(m.prims, m.scene)) abort();
        NqOBJ *list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, m.layer, NqTAG_END);
        NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_NORD, NqNORDA_LayerList, list, NqTAG_END);
        if (!list || !root) abort();
        // The root leads to the layer list, whose current layer is the one made above, so code
        // that starts from the application can reach this scene.
        NqAppSetRoot(m.app, root);
        m.system = (NqOBJ *)NqObjectCreate(ChCLID_SYSTEM, NqTAG_END);
        if (!m.system) abort();
        NqSendMsgA3(m.scene, NqLEVM_ADDTAIL, NULL, NULL, m.system);
        m.driver = NqIaDriverCreate(m.layer, m.prims, NULL);
        // The chain tool is started once here and stays active; BM_ChainAccept only fetches it
        // from the driver and feeds it points.
        if (!m.driver || !NqIaDriverStart(m.driver, ChCLID_CHAININT, 0)) abort();
        return m;
    }();
    return s;
}

// Points lie on the x axis: point 0 is at 0, point 1 at 0.1 and point 48 at 4.8.
NqVECTOR point(int i) { return NqVECTOR{kSpacing * i, 0, 0}; }

// Walks the direct children by ordinal number until a null marks the end, counting those that are
// links or derived from them. The ordinal travels in the pointer argument, hence intptr_t.
int links_in(NqOBJ *system)
{
    int n = 0;
    for (intptr_t i = 0;; i++) {
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(system, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i);
        if (!c) break;
        n += NqObjectIsOfKind(c, ChCLID_LINK) != 0;
    }
    return n;
}

// Both benchmarks call this with the clock paused and the layer's lock released. 49 points must
// have given 48 links, and one undo must bring the count back to 0; otherwise the run is reported
// as an error, since a leftover chain would falsify the next count.
void take_back(Scene &s, benchmark::State &state)
{
    if (links_in(s.system) != kPoints - 1) state.SkipWithError("the chain was not built");
    if (!NqSendMsgA3(s.prims, NqOLAYM_UNDO, NULL, NULL, NULL) || links_in(s.system) != 0)
        state.SkipWithError("the chain was not taken back");
}

void BM_ChainAccept(benchmark::State &state)
{
    Scene &s = scene();
    NqOBJ *tool = NqIaDriverInteractor(s.driver);
    for (auto _ : state) {
        state.PauseTiming();
        // The clicks are fed in while the clock is paused, so only the accept message is measured.
        // Every iteration enters all 49 points again for the same tool.
        for (int i = 0; i < kPoints; i++) {
            NqVECTOR p = point(i);
            NqSendMsgA3(tool, NqIAM_ENTER, NULL, NULL, &p);
        }
        state.ResumeTiming();
        NqSendMsgA3(tool, NqIAM_ACCEPT, NULL, NULL, NULL);
        state.PauseTiming();
        take_back(s, state);
        state.ResumeTiming();
    }
}

// Puts a new marker into the given level and only then sets its absolute frame, so the parent is
// already known when the position is given. The rotation is the unit quaternion, meaning no turn.
NqOBJ *marker_in(NqOBJ *level, const NqVECTOR &at)
{
    NqOBJ *m = (NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END);
    NqSendMsgA3(level, NqPRIMM_INSERT, level, NULL, m);
    double pos[3] = {at.r, at.s, at.t}, rot[4] = {1, 0, 0, 0};
    NqSetAttrs(m, ChMARKERA_AbsPos, pos, ChMARKERA_AbsRot, rot, NqTAG_END);
    return m;
}

// The accept's objects made by hand: the ground, each rod with its Placer and two markers, and
// the joints, with one rebuild at the end.
void BM_SameObjectsOneRebuild(benchmark::State &state)
{
    Scene &s = scene();
    // Read after scene() has run, because the plugin's globals are created there.
    chrono::ChGlobalsNqD *g = chrono::GLOBAL_VarsNqD;
    for (auto _ : state) {
        NqSendMsgA3(s.prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(s.prims, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
        // From here to HI_EndDeferRebuilds the joins do not rebuild the model one by one; this is
        // the difference from the tool's accept that the benchmark measures.
        g->HI_DeferRebuilds();
        NqOBJ *ground = chrono::ChGroundBodyNqD(nullptr);
        NqOBJ *prev = marker_in(ground, point(0));
        // Runs over points, not rods: turns 0 to 47 make a rod and a joint, while turn 48 finds no
        // further point, leaves both markers null and joins nothing.
        for (int i = 0; i < kPoints; i++) {
            NqOBJ *marker = nullptr, *next = nullptr;
            if (i + 1 < kPoints) {
                NqOBJ *rod = (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END);
                // The rod's centre lies halfway between its two points: 0.05 for rod 0 and 4.75
                // for rod 47.
                double mid[3] = {kSpacing * (i + 0.5), 0, 0}, rot[4] = {1, 0, 0, 0};
                NqSetAttrs(rod, ChBODYA_Position, mid, ChBODYA_Rotation, rot, NqTAG_END);
                NqSendMsgA3(rod, NqPRIMM_NORMALIZESPACE, NULL, NULL, NULL);
                NqSendMsgA3(s.scene, NqPRIMM_INSERT, s.scene, NULL, rod);
                char name[23];
                snprintf(name, sizeof name, "hand%d_rod%d", 0, i);
                double mass = kSpacing, inertia[3] = {0.5 * mass * (kSpacing / 5.0), mass * kSpacing * kSpacing / 3.0,
                                                      mass * kSpacing * kSpacing / 3.0};
                NqSetAttrs(rod, NqRA_Name, name, ChBODYA_Mass, &mass, ChBODYA_InertiaXX, inertia, NqTAG_END);
                NqOBJ *placer = (NqOBJ *)NqObjectCreate(ChCLID_PLACER, NqTAG_END);
                NqSendMsgA3(rod, NqPRIMM_INSERT, rod, NULL, placer);
                double dist = kSpacing;
                NqSetAttrs(placer, ChPLACERA_Dist, &dist, NqTAG_END);
                marker = marker_in(rod, point(i));
                // The far end's marker belongs to the Placer, not directly to the rod. It sits at
                // point i + 1, where the next rod's own marker will be, so the two markers of a
                // joint coincide.
                next = marker_in(placer, point(i + 1));
            }
            // On turn 0 prev is the ground's marker; later it is the far marker of the rod before.
            // 48 turns have both markers, which gives the 48 links take_back() expects.
            if (prev && marker) {
                NqOBJ *link = (NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END);
                NqSendMsgA3(s.system, NqPRIMM_INSERT, s.system, NULL, link);
                NqSendMsgA3(link, ChLINKM_JOIN, prev, marker, NqIntToWord(8));
            }
            prev = next;
        }
        // The gathered rebuild is closed inside the undo bracket and the lock, and before the
        // clock stops, so its cost belongs to the measured time.
        g->HI_EndDeferRebuilds();
        NqSendMsgA3(s.prims, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        NqSendMsgA3(s.prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
        state.PauseTiming();
        take_back(s, state);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ChainAccept)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameObjectsOneRebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_ChainAccept", "BM_SameObjectsOneRebuild"}});
    return 0;
}
