// The rotation gadget's refresher over a selection of 10,000 bodies of equal rotation (it walks
// all of them), against a plain loop reading the same attribute of the same objects with
// NqGetAttrs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <vector>

#include "bench_ratio.h"
#include "bench_util.h"
#include "chrono/chmath.h"
#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "plugins/objects/movira/CHGquat.h"
#include "plugins/objects/movira/CHGselect.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHglobalNqD.h"

namespace {

// Times two ways of reading one rotation attribute from the same bodies and reports the two as a
// ratio. Whichever benchmark runs first builds the shared scene through setup(), which puts each
// body both in the layer's selection list and in a plain vector. The refresher walks the list and
// the loop walks the vector. Both count kObjects items per iteration, so their item rates compare
// directly.
constexpr int kObjects = 10000;

struct Setup {
    NqOBJ *layer = nullptr, *list = nullptr, *gadget = nullptr;
    std::vector<NqOBJ *> bodies;
};

Setup &setup()
{
    static Setup s = [] {
        Setup s;
        NqAPP *a = nqbench::host_app("benchchgselect");
        // The classes have to be registered before objects of them can be created below.
        if (!chrono::plugin_CreateGlobals(a) || !ChrRegisterBodyClass(a) || !ChrRegisterQuatGadgetClass(a)) abort();
        s.layer = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        if (!s.layer || !window) abort();
        s.gadget = (NqOBJ *)NqObjectCreate(ChCLID_CHGQUAT, NqWGA_Parent, window, NqTAG_END);
        NqGetAttrs(s.layer, NqOLAYA_SelectList, &s.list, NqTAG_END);
        if (!s.gadget || !s.list) abort();
        // A unit quaternion (4 x 0.25 = 1), so it is a valid rotation: 120 degrees about the axis
        // (1, 1, 1).
        const double rot[4] = {0.5, 0.5, 0.5, 0.5};
        for (int i = 0; i < kObjects; i++) {
            NqOBJ *b = (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END);
            if (!b) abort();
            NqSetAttrs(b, ChBODYA_Rotation, rot, NqTAG_END);
            NqSendMsgA3(s.layer, NqOLAYM_INSERT, NULL, NULL, b);
            NqSendMsgA3(s.layer, NqOLAYM_SELECTOBJ, NULL, NULL, b);
            s.bodies.push_back(b);
        }
        NqINT count = 0;
        NqGetAttrs(s.list, NqSLIA_Count, &count, NqTAG_END);
        // A selection short of a body would give the refresher less work than the loop and skew
        // the ratio.
        if (count != kObjects) abort();
        return s;
    }();
    return s;
}

void BM_QuatGadgetRefresh(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) NqOWuSetCHQuatGad(s.list, s.gadget, ChBODYA_Rotation);
    // Starts at 1, so a gadget that leaves the attribute unanswered aborts as a conflict does.
    NqINT conflict = 1;
    NqGetAttrs(s.gadget, NqGA_Conflict, &conflict, NqTAG_END);
    if (conflict) abort(); // equal rotations: the walk went over all of them
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_GetAttrsLoop(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) {
        // Each read overwrites q; only the last body's value reaches DoNotOptimize.
        chrono::ChQuaternion<double> q;
        for (NqOBJ *b : s.bodies) NqGetAttrs(b, ChBODYA_Rotation, &q, NqTAG_END);
        benchmark::DoNotOptimize(q);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

BENCHMARK(BM_QuatGadgetRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetAttrsLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_QuatGadgetRefresh", "BM_GetAttrsLoop"}});
    return 0;
}
