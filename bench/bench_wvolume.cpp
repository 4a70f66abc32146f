// The physics plug-in's working-volume tool on an arm of three limited revolute joints (edges,
// Samples 12: 12 curves of 13 points, each point an assembly of the system with its joints
// forced), against the same 156 points of the arm's closed-form forward kinematics stored into
// a vector.
#include <benchmark/benchmark.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "chrono/chlinks.h"
#include "nqcode/nqprogress.h"
#include "nqia/nqconstool.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqwin/nqwindow.h"
#include "oops/nqmx.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRwvolumeTool.h"
#include "plugins/objects/movira/CHglobalNqD.h"
#include "support/host_libraries.h"

#include "bench_ratio.h"

namespace {

// Compares applying the tool to a jointed arm with computing the same tip positions by plain
// trigonometry. setup() builds the application, arm, window and tool once and leaves the tip
// selected, so an iteration of the tool benchmark only has to send the apply message. The closed
// form shares nothing with it but these constants. main runs both and then tears down whatever
// setup() built.
constexpr int kJoints = 3, kSamples = 12;
// Sets both the joints' limits and the range of the closed form's sweep, so the two cover the same
// angles.
constexpr double kLimit = 1.0;

struct Setup {
    NqAPP *app = nullptr;
    NqOBJ *prims = nullptr, *layer = nullptr, *progress = nullptr, *scene = nullptr, *root = nullptr;
    NqOBJ *window = nullptr, *tool = nullptr, *tip = nullptr;
};

// Tells main whether setup() ever ran; without it, a run filtered to the closed form would build
// the whole scene just to delete it.
bool made = false;

NqOBJ *add(NqOBJ *level, NqCLID clid)
{
    NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
    if (!o) abort();
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, o);
    return o;
}

// x is measured along the whole arm, not from the body's centre: setup() passes the same j for the
// markers on both sides of a joint, so they coincide.
NqOBJ *marker(NqOBJ *body, double x)
{
    NqOBJ *m = add(body, ChCLID_MARKER);
    double at[3] = {x, 0, 0};
    NqSetAttrs(m, ChMARKERA_AbsPos, at, NqTAG_END);
    return m;
}

// Searches the direct children for an exact label and aborts if there is none, so callers need no
// null check. The list ends at a node without a successor, which is not itself a child.
NqOBJ *widget(NqOBJ *window, const char *text)
{
    NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), window);
    for (NqNODE *c = rec->children.head; c && c->next; c = c->next) {
        const char *shown = nullptr;
        NqGetAttrs((NqOBJ *)c, NqGA_Text, &shown, NqTAG_END);
        if (shown && strcmp(shown, text) == 0) return (NqOBJ *)c;
    }
    abort();
}

Setup &setup()
{
    static Setup s = [] {
        made = true;
        Setup s;
        s.app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchwvolume", NqTAG_END);
        if (!s.app || !nqtest::register_host_libraries(s.app)) abort();
        s.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        s.progress = (NqOBJ *)NqObjectCreate(NqCLID_PROGRE, NqTAG_END);
        s.layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, s.prims, NqLAYA_ProgressIndicator, s.progress,
                                          NqTAG_END);
        s.scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        if (!s.prims || !s.progress || !s.layer || !s.scene || !NqHostSetSceneRoot(s.prims, s.scene)) abort();
        NqOBJ *list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, s.layer, NqTAG_END);
        s.root = (NqOBJ *)NqObjectCreate(NqCLID_NORD, NqNORDA_LayerList, list, NqTAG_END);
        if (!list || !s.root) abort();
        NqAppSetRoot(s.app, s.root);
        // The chain runs left to right and stops at the first failure, so the globals exist before
        // the classes are registered.
        if (!chrono::plugin_CreateGlobals(s.app) || !ChrRegisterSystemClass(s.app) || !ChrRegisterBodyClass(s.app) ||
            !ChrRegisterMarkerClass(s.app) || !ChrRegisterLinkClass(s.app) || !ChrRegisterWvolumeToolClass(s.app))
            abort();
        NqSetAttrs(s.prims, NqOLAYA_ProgressIndicator, s.progress, NqTAG_END);
        // The arm: bars of length 1 along x, each turning about z at its start within [-1, 1].
        NqOBJ *system = add(s.scene, ChCLID_SYSTEM), *base = add(system, ChCLID_BODY);
        NqSetAttrs(base, ChBODYA_Fixed, 1, NqTAG_END);
        for (int j = 0; j < kJoints; j++) {
            NqOBJ *bar = add(system, ChCLID_BODY);
            // Bar j spans x = j to j + 1, so its centre is at j + 0.5; bar 1 lies between the
            // joints at 1 and 2.
            double at[3] = {j + 0.5, 0, 0};
            NqSetAttrs(bar, ChBODYA_Position, at, NqTAG_END);
            NqOBJ *m1 = marker(bar, j), *m2 = marker(base, j), *link = add(system, ChCLID_LINK);
            NqSendMsgA3(link, ChLINKM_JOIN, m1, m2, (void *)(intptr_t)8);
            chrono::ChLink *l = nullptr;
            NqGetAttrs(link, ChLINKA_Link, &l, NqTAG_END);
            // The limits set below belong to ChLinkLock, so a link of another kind aborts here.
            auto *lock = dynamic_cast<chrono::ChLinkLock *>(l);
            if (!lock) abort();
            lock->GetLimit_Rz()->Set_active(true);
            lock->GetLimit_Rz()->Set_min(-kLimit);
            lock->GetLimit_Rz()->Set_max(kLimit);
            // The next bar hinges on this one: bar 0 joins the fixed body, bar 1 joins bar 0.
            // After the loop base is the last bar, whose far end at x = 3 gets the tip marker.
            base = bar;
        }
        s.tip = marker(base, kJoints);
        chrono::GLOBAL_VarsNqD->HI_Rebuild();
        s.window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        s.tool = (NqOBJ *)NqObjectCreate(ChCLID_WVOLUMETOOL, NqTBA_Layer, s.prims, NqTAG_END);
        // The tool puts its controls into the window here, so this must come before the lookups by
        // label below.
        if (!s.window || !s.tool ||
            NqSendMsg(s.tool, NqTBM_CONTROLS, NqTBA_ParentWindow, s.window, NqTAG_END) != (void *)s.tool)
            abort();
        if (!NqHostGadChooseInt(widget(s.window, "Type of volume"), 1)) abort();
        NqSetAttrs(widget(s.window, "Samples"), NqGSLA_Level, NqIntToWord(kSamples), NqTAG_END);
        NqSetAttrs(widget(s.window, "Interpolate"), NqGCBA_Checked, NqIntToWord(0), NqTAG_END);
        NqSetAttrs(widget(s.window, "Show motion"), NqGCBA_Checked, NqIntToWord(0), NqTAG_END);
        NqSendMsgA3(s.prims, NqOLAYM_SELECTOBJ, NULL, NULL, s.tip);
        NqOBJ *selected = nullptr;
        NqGetAttrs(s.prims, NqOLAYA_SelectList, &selected, NqTAG_END);
        // The tool has to accept the selected tip before the benchmark may apply it.
        if (NqSendMsgA3(s.tool, NqTBM_CHECKSELECTION, NULL, NULL, selected) != NqIntToWord(1)) abort();
        return s;
    }();
    return s;
}

// Apply, then the undo of what it made (paused).
void BM_WorkingVolumeTool(benchmark::State &state)
{
    Setup &s = setup();
    // Each iteration must bring the layer back to this count, or the check after the next apply
    // would abort.
    const int before = NqObjectLayerCount(s.prims);
    for (auto _ : state) {
        if (NqSendMsg(s.tool, NqTBM_APPLY, NqTBA_Layer, s.prims, NqTAG_END) != NqIntToWord(1)) abort();
        state.PauseTiming();
        if (NqObjectLayerCount(s.prims) != before + kJoints * 4) abort();
        // The curves taken out again.
        std::vector<NqOBJ *> curves;
        // The curves are collected first and removed afterwards, because removing during the walk
        // would change the count and indices it relies on. setup() puts no curve of its own in the
        // layer, so only the tool's are taken.
        for (int i = 0; i < NqObjectLayerCount(s.prims); i++)
            if (NqObjectIsOfKind(NqObjectLayerGet(s.prims, i), NqCLID_NURBS))
                curves.push_back(NqObjectLayerGet(s.prims, i));
        for (NqOBJ *c : curves) NqSendMsgA3(s.prims, NqOLAYM_REMOVE, NULL, NULL, c);
        state.ResumeTiming();
    }
    // 3 joints * 4 corners * 13 points = 156 items per apply. The 4 is 2^(kJoints - 1), so it
    // holds only for three joints.
    state.SetItemsProcessed(state.iterations() * kJoints * 4 * (kSamples + 1));
}

// The tip of the arm at the joint angles: the sum of the bars turned by the angles up to each.
void BM_ClosedFormKinematics(benchmark::State &state)
{
    struct Point {
        double x, y, z;
    };
    for (auto _ : state) {
        std::vector<std::vector<Point>> curves;
        // The edges of the joint box: one joint swept, the others at either limit.
        for (int k = 0; k < kJoints; k++)
            for (int corner = 0; corner < 1 << (kJoints - 1); corner++) {
                std::vector<Point> curve;
                // Both ends are included, so 12 steps give 13 points.
                for (int i = 0; i <= kSamples; i++) {
                    double q[kJoints];
                    // bit advances only at joints that are not swept. With k = 1 and corner = 2,
                    // joint 0 reads bit 0 and sits at -1, joint 2 reads bit 1 and sits at +1, and
                    // joint 1 runs from -1 at i = 0 through 0 at i = 6 to 1 at i = 12.
                    for (int j = 0, bit = 0; j < kJoints; j++)
                        q[j] =
                            j == k ? -kLimit + 2 * kLimit * i / kSamples : ((corner >> bit++) & 1 ? kLimit : -kLimit);
                    double x = 0, y = 0, a = 0;
                    // The angle is added before the bar, since a bar turns with its own joint as
                    // well as those before it. Angles 1, -1, 1 give headings 1, 0, 1 and a tip
                    // near (2.08, 1.68).
                    for (int j = 0; j < kJoints; j++) a += q[j], x += cos(a), y += sin(a);
                    curve.push_back({x, y, 0});
                }
                curves.push_back(std::move(curve));
            }
        // Keeps the compiler from dropping the computation as unused.
        benchmark::DoNotOptimize(curves.data());
    }
    state.SetItemsProcessed(state.iterations() * kJoints * 4 * (kSamples + 1));
}

BENCHMARK(BM_WorkingVolumeTool)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClosedFormKinematics)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_WorkingVolumeTool", "BM_ClosedFormKinematics"}});
    if (made) {
        // Returns the existing setup and builds nothing. The tool and window go before the
        // plug-in's globals, and the application lets go of the root before the root is deleted.
        Setup &s = setup();
        NqObjectDelete(s.tool);
        NqObjectDelete(s.window);
        chrono::plugin_DeleteGlobals();
        NqAppSetRoot(s.app, NULL);
        NqObjectDelete(s.root);
        NqAppDelete(s.app);
    }
    return 0;
}
