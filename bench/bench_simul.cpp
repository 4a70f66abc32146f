// The explosion and the simulation-attribute tools on their hot paths: exploding a cube with
// 10 cells per axis into Boolean parts against creating as many cubes with NqObjectCreate, and
// the gravity tool's gathering over 10^4 selected objects against a plain NqGetAttrs loop.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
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
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/objects/simul/nqexpl.h"
#include "plugins/tools/simtool/nqsimtool.h"
#include "primgad/p3simtgs.h"

#include "bench_ratio.h"
#include "support/host_libraries.h"

namespace {

struct Scene {
    // `gravity` stays null until selection() has filled the layer, and serves there as the mark
    // that the work is done.
    NqOBJ *level = nullptr, *expl = nullptr, *prims = nullptr, *gravity = nullptr;
    std::vector<NqOBJ *> selected;
};

// Four points define the cube: a corner and the ends of its three edges, each of length 1.
// Successive whole values of x set cubes side by side along the first axis.
NqOBJ *unit_cube(NqFLOAT x)
{
    NqVECTOR p0 = {x, 0, 0}, p1 = {x + 1, 0, 0}, p2 = {x, 1, 0}, p3 = {x, 0, 1};
    return (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3, &p3,
                                   NqTAG_END);
}

Scene &scene()
{
    static Scene s = [] {
        Scene s;
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchsimul", NqTAG_END);
        if (!a || !nqtest::register_host_libraries(a)) abort();
        // Both plug-ins are opened before the objects below are created, because the explosion and
        // gravity classes are used only after this point.
        for (const char *file : {"nqsimul", "nqsimtool"}) {
            const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/" + file + NqPLUGIN_SUFFIX;
            if (!NqOpenHook(0, const_cast<char *>(path.c_str()), a)) abort();
        }
        s.level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        // Ten cells per axis make 10 x 10 x 10 = 1000 parts, far below the maximum of 1,000,000
        // set with them.
        s.expl = (NqOBJ *)NqObjectCreate(NqCLID_EXPL, NqEXPLA_PartCount, NqIntToWord(10), NqEXPLA_MaxCount,
                                         NqIntToWord(1000000), NqTAG_END);
        s.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        if (!s.level || !s.expl || !s.prims) abort();
        NqSendMsgA(s.level, NqRM_REF, NULL);
        NqSendMsgA3(s.level, NqLEVM_ADDTAIL, NULL, NULL, s.expl);
        return s;
    }();
    return s;
}

// The parts of one explosion leave the level again.
void clear_parts(NqOBJ *level, NqOBJ *keep)
{
    // The index moves on only past the kept object, because a removal shifts the following objects
    // down by one. With the explosion at 0 and parts behind it, i becomes 1 and each part is taken
    // from position 1 until the lookup returns null.
    for (int i = 0;;) {
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!c) break;
        if (c == keep) {
            i++;
            continue;
        }
        NqSendMsgA3(level, NqLEVM_REMOVE, NqIntToWord(1), NULL, c);
    }
}

void BM_Explode(benchmark::State &state)
{
    Scene &s = scene();
    NqOBJ *target = unit_cube(0);
    NqSendMsgA3(s.level, NqLEVM_ADDTAIL, NULL, NULL, target);
    NqFLOAT t = 1.0;
    for (auto _ : state) {
        NqSendMsgA3(s.expl, NqEXPLM_EXPLODE, target, NULL, &t);
        state.PauseTiming();
        // Everything but the explosion object leaves the level, the old target included, so a new
        // target is needed for the next pass. Both steps are untimed.
        clear_parts(s.level, s.expl);
        NqSendMsgA3(s.level, NqLEVM_ADDTAIL, NULL, NULL, target = unit_cube(0));
        state.ResumeTiming();
    }
    // The last pass has added a target that was never exploded; removing it leaves only the
    // explosion object for the next run.
    clear_parts(s.level, s.expl);
}

void BM_CreateCubes(benchmark::State &state)
{
    // The 1000 cubes match the number of cells in BM_Explode, so the ratio compares like with
    // like. Deleting them is left out of the time.
    std::vector<NqOBJ *> made(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; i++) made[(size_t)i] = unit_cube(i);
        state.PauseTiming();
        for (NqOBJ *c : made) NqObjectDelete(c);
        state.ResumeTiming();
    }
}

// The 10^4 selected objects of the gathering, made on first use.
Scene &selection()
{
    Scene &s = scene();
    // The tool is created after the loop, so a non-null pointer means the 10,000 cubes are in
    // place. Both gathering benchmarks then share them.
    if (!s.gravity) {
        for (int i = 0; i < 10000; i++) {
            NqOBJ *c = unit_cube(i);
            // The masses cycle through 1, 2 and 3, so neighbouring objects differ.
            NqFLOAT mass = 1.0 + (i % 3);
            NqSetAttrs(c, NqPRIMA_Gravity, NqIntToWord(1), NqPRIMA_Mass, &mass, NqTAG_END);
            NqSendMsgA3(s.prims, NqOLAYM_INSERT, NULL, NULL, c);
            NqSendMsgA3(s.prims, NqOLAYM_SELECTOBJ, NULL, NULL, c);
            s.selected.push_back(c);
        }
        s.gravity = (NqOBJ *)NqObjectCreate(NqCLID_GRAVITYIA, NqIAA_Layer, s.prims, NqTAG_END);
        if (!s.gravity) abort();
    }
    return s;
}

void BM_Gather(benchmark::State &state)
{
    Scene &s = selection();
    // Nothing changes the selection between passes, so each update meets the same 10,000 objects.
    for (auto _ : state) NqSendMsgA3(s.gravity, NqRM_UPDATE, NULL, NULL, NULL);
}

void BM_GetAttrsLoop(benchmark::State &state)
{
    Scene &s = selection();
    for (auto _ : state) {
        NqFLOAT sum = 0;
        for (NqOBJ *o : s.selected) {
            NqINT mode = 0;
            NqFLOAT mass = 0;
            NqGetAttrs(o, NqPRIMA_Gravity, &mode, NqPRIMA_Mass, &mass, NqTAG_END);
            // With the values set in selection(), the masses add up to 19,999 and the modes to
            // 10,000, giving 29,999. The sum is there to keep the reads from being optimised away.
            sum += mass + mode;
        }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_Explode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateCubes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gather)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetAttrsLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The names must equal those registered above; each pair has the tool first and the plain loop
    // second.
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_Explode", "BM_CreateCubes"}, {"BM_Gather", "BM_GetAttrsLoop"}});
    return 0;
}
