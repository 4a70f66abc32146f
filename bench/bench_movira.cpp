// The physics plug-in's host searches and curve function on their hot paths: ChFindByName over a
// level tree of 100,000 objects (the name searched is the last one depth-first) against a scan
// of a flat vector of the same objects reading each name the same way; and Get_y of a curve
// function over 10^6 values against sending its host curve NqCURVM_TRANSFORM_F directly.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqcurve.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHfunctionNqD.h"

#include "bench_ratio.h"

namespace {

// Times two separate things on one shared Scene: a search by name and the evaluation of a curve.
// scene() registers the libraries, grows the object tree and fills the curve function on its first
// call. The tree and the flat vector hold the same objects in the same order, and the name sought
// is that of the last, so both searches pass over all of them. The curve pair evaluates one host
// curve at the same values, through the function's Get_y and by direct messages.
constexpr int kObjects = 100000;
constexpr int kFanout = 10, kLevelDepth = 4; // levels of 10 above the leaves: 11,111 levels
constexpr int kValues = 1000000;

struct Scene {
    NqOBJ *root = nullptr;
    // An object's index here is also the number in its name: flat[42] is named "o42". The names
    // are therefore unique, and the last is "o99999".
    std::vector<NqOBJ *> flat; // every object of the tree, depth-first
    std::string last;          // the name of the last object depth-first
    chrono::ChFunction_NqCurve *function = nullptr;
};

NqOBJ *named(NqCLID clid, int n)
{
    // Room for the letter, the longest int with its sign (11 characters) and the closing zero.
    char name[16];
    snprintf(name, sizeof name, "o%d", n);
    return (NqOBJ *)NqObjectCreate(clid, NqRA_Name, name, NqTAG_END);
}

// Levels kFanout wide down to kLevelDepth, the remaining objects as cubes spread over the
// lowest levels.
void grow(Scene &s, NqOBJ *level, int depth, int &leaves_left, int &bottoms_left)
{
    // The level is recorded before its children, which gives the depth-first order and keeps the
    // size of flat equal to the next object's number.
    s.flat.push_back(level);
    if (depth == kLevelDepth) {
        // Division rounded up, over what is still to be placed. With 88,889 cubes for 10,000
        // lowest levels the first gets (88889 + 9999) / 10000 = 9; after 8,889 levels 8,888 cubes
        // remain for 1,111, and those get 8 each. The last level takes exactly the rest.
        const int here = (leaves_left + bottoms_left - 1) / bottoms_left;
        for (int i = 0; i < here; i++) {
            NqOBJ *cube = named(NqCLID_CUBE, (int)s.flat.size());
            if (!cube) abort();
            NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, cube);
            s.flat.push_back(cube);
        }
        // Both counters are references shared by the whole recursion, so each lowest level sees
        // what the earlier ones left.
        leaves_left -= here;
        bottoms_left--;
        return;
    }
    for (int i = 0; i < kFanout; i++) {
        NqOBJ *sub = named(NqCLID_LEVEL, (int)s.flat.size());
        if (!sub) abort();
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, sub);
        grow(s, sub, depth + 1, leaves_left, bottoms_left);
    }
}

Scene &scene()
{
    static Scene s = [] {
        Scene s;
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchmovira", NqTAG_END);
        int (*const libraries[])(NqAPP *) = {NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterDTypeClasses,
                                             NqRegisterWinClasses,    NqRegisterGadClasses,  NqRegisterObjClasses,
                                             NqRegisterLayerClasses};
        if (!a) abort();
        for (auto reg : libraries)
            if (!reg(a)) abort();
        int levels = 0, bottoms = 1;
        // The widths run 1, 10, 100, 1,000, 10,000: levels adds up to 11,111 and bottoms ends as
        // 10,000, the width of the deepest row.
        for (int d = 0, width = 1; d <= kLevelDepth; d++, width *= kFanout) levels += width, bottoms = width;
        int leaves = kObjects - levels;
        s.root = named(NqCLID_LEVEL, 0);
        if (!s.root) abort();
        grow(s, s.root, 0, leaves, bottoms);
        // Confirms that levels and cubes together make up the count on which the reported item
        // rates rest.
        if ((int)s.flat.size() != kObjects) abort();
        const char *name = nullptr;
        NqGetAttrs(s.flat.back(), NqRA_Name, &name, NqTAG_END);
        // Copied into a string of the Scene, so the searches do not depend on the pointer the
        // object returned.
        s.last = name ? name : "";
        s.function = new chrono::ChFunction_NqCurve();
        // Seventeen points from 0 to 1 whose values jump up and down: 0, 0.4375, 0.875, 0.3125 and
        // so on, back to 0 at the end. As 7 and 16 share no factor, the first sixteen values all
        // differ.
        for (int i = 0; i <= 16; i++) s.function->InsertPoint(i / 16.0, (i * 7 % 16) / 16.0);
        return s;
    }();
    return s;
}

void BM_FindByNameInTree(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        NqOBJ *found = ChFindByName(s.root, s.last.c_str());
        // A search that returns another object, or none, ends the run instead of yielding a time
        // for the wrong work.
        if (found != s.flat.back()) abort();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_ScanFlatVector(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        NqOBJ *found = nullptr;
        for (NqOBJ *o : s.flat) {
            const char *own = nullptr;
            NqGetAttrs(o, NqRA_Name, &own, NqTAG_END);
            // An object without a name gives null, which strcmp must not receive.
            if (own && strcmp(own, s.last.c_str()) == 0) {
                found = o;
                break;
            }
        }
        if (found != s.flat.back()) abort();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_CurveFunctionGetY(benchmark::State &state)
{
    chrono::ChFunction_NqCurve *f = scene().function;
    for (auto _ : state) {
        double sum = 0;
        // The arguments run from 0 to 0.999999. Summing makes each result count, so no call can be
        // left out.
        for (int i = 0; i < kValues; i++) sum += f->Get_y(i * (1.0 / kValues));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_HostCurveDirect(benchmark::State &state)
{
    NqOBJ *curve = scene().function->Get_xcurve();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kValues; i++) {
            // The message takes its argument from v and leaves its result there, so v must be set
            // afresh for each value.
            NqFLOAT v = i * (1.0 / kValues);
            NqSendMsgA3(curve, NqCURVM_TRANSFORM_F, NULL, NULL, &v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

BENCHMARK(BM_FindByNameInTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanFlatVector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveFunctionGetY)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostCurveDirect)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The first name of each pair is the code under test and the second its baseline.
    NqRunBenchmarksWithRatios(
        argc, argv, {{"BM_FindByNameInTree", "BM_ScanFlatVector"}, {"BM_CurveFunctionGetY", "BM_HostCurveDirect"}});
    return 0;
}
