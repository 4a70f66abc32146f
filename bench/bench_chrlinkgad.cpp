// The Link page's refresh (DOUPDATE: its type, constraint and marker fields, the relative
// coordinates and reactions, the motion laws, the limit and force tabs and the kind sections)
// over 1,000 selected Links of two kinds joined between Markers at differing places (the fields
// show conflicts), against one plain pass reading the same attributes of every Link with one
// NqGetAttrs each: the page's cost of showing the selection's common values on top of reading them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "chrono/chlinks.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRlinkGad.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "support/host_libraries.h"

#include "bench_ratio.h"
#include "bench_util.h"

namespace {

constexpr int kLinks = 1000;

struct Scene {
    NqOBJ *prims = nullptr, *scene = nullptr, *window = nullptr, *page = nullptr, *list = nullptr;
    std::vector<NqOBJ *> links;
};

NqOBJ *add(NqOBJ *level, NqCLID clid)
{
    NqOBJ *obj = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
    if (!obj) abort();
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, obj);
    return obj;
}

// The physics plug-in loaded as nqhost loads it, a scene as nqhost makes it, a System of kLinks
// Links (revolute and spherical by turns), each between the Markers of two Bodies of its own,
// all selected, and the properties window showing them.
Scene &scene()
{
    static Scene s = [] {
        Scene s;
        nqbench::use_temp_home("benchchrlinkgad");
        NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchchrlinkgad", NqTAG_END);
        if (!app || !nqtest::register_host_libraries(app)) abort();
        const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/movira" + NqPLUGIN_SUFFIX;
        if (!NqOpenHook(0, const_cast<char *>(path.c_str()), app) || !NqClassFind(ChCLID_LINKGAD)) abort();
        s.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, s.prims, NqTAG_END);
        s.scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        if (!s.prims || !layer || !s.scene || !NqHostSetSceneRoot(s.prims, s.scene)) abort();
        NqOBJ *layerlist = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, layer, NqTAG_END);
        NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_NORD, NqNORDA_LayerList, layerlist, NqTAG_END);
        if (!layerlist || !root) abort();
        NqAppSetRoot(app, root);
        NqOBJ *system = add(s.scene, ChCLID_SYSTEM);
        for (int i = 0; i < kLinks; i++) {
            NqOBJ *b1 = add(system, ChCLID_BODY), *b2 = add(system, ChCLID_BODY);
            NqOBJ *m1 = add(b1, ChCLID_MARKER), *m2 = add(b2, ChCLID_MARKER);
            const double at[3] = {double(i % 7), 0.5 * (i % 3), 0};
            NqSetAttrs(m1, ChMARKERA_AbsPos, at, NqTAG_END);
            NqOBJ *link = add(system, ChCLID_LINK);
            const int type = i % 2 ? chrono::LNK_SPHERICAL : chrono::LNK_REVOLUTE;
            if (!NqSendMsgA3(link, ChLINKM_JOIN, m1, m2, (void *)(intptr_t)type)) abort();
            NqSendMsgA3(s.prims, NqOLAYM_SELECTOBJ, NULL, NULL, link);
            s.links.push_back(link);
        }
        s.window = NqHostPropWinOpen(s.prims, NULL, NULL);
        if (!s.window) abort();
        NqSendMsgA3(s.window, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL);
        for (int i = 0; i < NqHostPropWinGadgetCount(s.window); i++)
            if (NqCL_ID(NqHostPropWinGadget(s.window, i)) == ChCLID_LINKGAD) s.page = NqHostPropWinGadget(s.window, i);
        NqGetAttrs(s.prims, NqOLAYA_SelectList, &s.list, NqTAG_END);
        NqINT count = 0;
        if (s.list) NqGetAttrs(s.list, NqSLIA_Count, &count, NqTAG_END);
        if (!s.page || count != kLinks) abort();
        return s;
    }();
    return s;
}

void BM_LinkPageRefresh(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) benchmark::DoNotOptimize(NqSendMsgA3(s.page, NqPRPGADM_DOUPDATE, NULL, NULL, s.list));
    state.counters["per link"] = nqbench::per_item(state, kLinks);
}

void BM_PlainGetAttrs(benchmark::State &state)
{
    Scene &s = scene();
    NqINT type, disabled, doc, dof, valid, angle_set;
    double dist, dist_speed, time, axis[3], pos[3], rot[4], v[8][3];
    void *laws[6];
    NqOBJ *m1, *m2;
    for (auto _ : state)
        for (NqOBJ *l : s.links)
            benchmark::DoNotOptimize(NqGetAttrs(
                l, ChLINKA_LinkType, &type, ChLINKA_Disabled, &disabled, ChLINKA_Doc, &doc, ChLINKA_Dof, &dof,
                ChLINKA_Valid, &valid, ChLINKA_AngleSet, &angle_set, ChLINKA_Dist, &dist, ChLINKA_DistSpeed,
                &dist_speed, ChLINKA_Time, &time, ChLINKA_MotionAxis, axis, ChLINKA_RelPos, pos, ChLINKA_RelRot, rot,
                ChLINKA_RelSpeed, v[0], ChLINKA_RelAngSpeed, v[1], ChLINKA_RelAcc, v[2], ChLINKA_RelAngAcc, v[3],
                ChLINKA_InnerForce, v[4], ChLINKA_InnerTorque, v[5], ChLINKA_ReactForce, v[6], ChLINKA_ReactTorque,
                v[7], ChLINKA_MotionX, &laws[0], ChLINKA_MotionX + 1, &laws[1], ChLINKA_MotionX + 2, &laws[2],
                ChLINKA_MotionAng, &laws[3], ChLINKA_MotionAng + 1, &laws[4], ChLINKA_MotionAng + 2, &laws[5],
                ChLINKA_Marker1, &m1, ChLINKA_Marker2, &m2, NqTAG_END));
    state.counters["per link"] = nqbench::per_item(state, kLinks);
}

BENCHMARK(BM_LinkPageRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGetAttrs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_LinkPageRefresh", "BM_PlainGetAttrs"}});
    return 0;
}
