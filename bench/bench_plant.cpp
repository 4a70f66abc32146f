// The plant generator's hot steps: placing 10^6 children with the plant class's orientation
// message against the same vector math called in a plain loop, and 10^6 look-ups of a curve's
// value through its message against a plain linear interpolation loop over the same points;
// and the growth of a seed with the self-repeating default branch at ages 3 to 7, as time per
// section grown, against a plain recursive generator of the same centre lines; and the regrow of
// three-level plants of 11,001 branches against the same plants of 1,101, drawn as tubes and as
// particles (ten times the branches should take about ten times as long).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <math.h>
#include <stdlib.h>

#include <chrono>

#include <string>
#include <vector>

#include "nqobj/nqcurve.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "nqobj/nqparticles.h"
#include "plugins/objects/plant/nqbranch.h"
#include "plugins/objects/plant/nqseed.h"

#include "bench_ratio.h"

namespace {

constexpr int CHILDREN = 1000000;
constexpr int LOOKUPS = 1000000;
constexpr int CURVE_POINTS = 16;

// The fixtures that the orientation and curve benchmarks share. The growth benchmarks use only the
// function pointer, or call bench() just to have the plugin loaded before they create seeds and
// branches.
struct Bench {
    NqOBJ *plant = nullptr, *curve = nullptr;
    decltype(&NqSubOrientation) suborientation = nullptr;
    std::vector<NqVECTOR> points;
    NqTREEDATA td{};
};

Bench &bench()
{
    static Bench *b = [] {
        char home[] = "/tmp/nqbenchplant-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchplant", NqTAG_END);
        if (!a || !NqRegisterSystemClasses(a) || !NqRegisterObjClasses(a)) abort();
        NqSetPluginDir(a, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        if (!NqLoadPluginLibrary(a, const_cast<char *>("nqplant"))) abort();
        Bench *s = new Bench;
        // RTLD_NOLOAD gives a handle only if the library is already resident, so the function
        // called in the plain loops comes from the copy the plugin loader brought in, not from a
        // second one.
        void *lib = dlopen((std::string(NQ_BENCH_PLUGIN_DIR) + "/libnqplant.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!lib) abort();
        s->suborientation = (decltype(&NqSubOrientation))dlsym(lib, "NqSubOrientation");
        // This drops only the reference taken by the dlopen above; the function pointer stays good
        // as long as the plugin loader's own reference keeps the library in memory.
        dlclose(lib);
        s->plant = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqTAG_END);
        s->curve = (NqOBJ *)NqObjectCreate(NqCLID_CURVE, NqCURVA_NumPoints, NqIntToWord(CURVE_POINTS), NqTAG_END);
        if (!s->suborientation || !s->plant || !s->curve) abort();
        for (int i = 0; i < CURVE_POINTS; i++) {
            const NqFLOAT x = (NqFLOAT)i / (CURVE_POINTS - 1);
            s->points.push_back({x, x * x, 0});
        }
        NqSetAttrs(s->curve, NqCURVA_Points, s->points.data(), NqTAG_END);
        s->td.up = {0, 0, 1};
        return s;
    }();
    return *b;
}

const NqCOORDSYS parent = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
// Both orientation loops use these same values: the message takes them by address, the direct call
// by value.
NqFLOAT gravity = 0.3, hrnd = 0.2, spread = 0.5, vangle = 0.8, vrnd = 0.1, radius = 0.05;

void BM_SubOrientationMessage(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        // Restarting the key at 0 gives every iteration, here and in the plain loop, the same
        // random start.
        NqINT key = 0;
        NqCOORDSYS o1 = parent, o2;
        for (int i = 0; i < CHILDREN; i++) {
            NqSendMsg2(b.plant, NqPLANTM_SUBORIENTATION, &b.td, NqPLANTA_Orientation1, &o1, NqPLANTA_Orientation2, &o2,
                       NqPLANTA_HorizontalIndex, NqIntToWord(i & 7), NqPLANTA_HorizontalCount, NqIntToWord(8),
                       NqPLANTA_HorizontalAngleRnd, &hrnd, NqPLANTA_HorizontalSpread, &spread, NqPLANTA_VerticalAngle,
                       &vangle, NqPLANTA_VerticalAngleRnd, &vrnd, NqPLANTA_Radius, &radius, NqPLANTA_Gravity, &gravity,
                       NqPLANTA_RandomKey, &key, NqTAG_END);
            benchmark::DoNotOptimize(o2);
        }
    }
}

void BM_SubOrientationPlainLoop(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        NqINT key = 0;
        NqCOORDSYS o2;
        for (int i = 0; i < CHILDREN; i++) {
            b.suborientation(&b.td.up, &parent, &o2, gravity, i & 7, 8, hrnd, spread, vangle, vrnd, radius, &key);
            benchmark::DoNotOptimize(o2);
        }
    }
}

void BM_CurveValueMessage(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        NqFLOAT sum = 0;
        for (int i = 0; i < LOOKUPS; i++) {
            NqFLOAT x = (NqFLOAT)(i % 1000) / 999;
            // The message works in place: x goes in as the position and comes back as the curve's
            // value, which is why x is set again for each look-up.
            NqSendMsgA3(b.curve, NqCURVM_TRANSFORM_F, NULL, NULL, &x);
            sum += x;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_CurveValuePlainLoop(benchmark::State &state)
{
    Bench &b = bench();
    const std::vector<NqVECTOR> &p = b.points;
    for (auto _ : state) {
        NqFLOAT sum = 0;
        for (int i = 0; i < LOOKUPS; i++) {
            const NqFLOAT x = (NqFLOAT)(i % 1000) / 999;
            // The search stops at the last point at the latest, so p[k - 1] and p[k] both exist
            // even for x = 1. For i = 500, x is 0.5005 and k ends at 8; between 7/15 (value
            // 0.2178) and 8/15 (value 0.2844) that gives about 0.2516.
            size_t k = 1;
            while (k + 1 < p.size() && p[k].r < x) k++;
            const NqVECTOR &a = p[k - 1], &c = p[k];
            sum += a.s + (c.s - a.s) * (x - a.r) / (c.r - a.r);
        }
        benchmark::DoNotOptimize(sum);
    }
}

// ---- growth ----

constexpr NqFLOAT ROOT_LEN = 10, ROOT_R = 0.5;

// The sections of the seed's first branch level.
NqINT grown_sections(NqOBJ *seed)
{
    // A null level gives a null child, so the nested calls below need no checks of their own, and
    // a level missing anywhere on the way down ends in a count of 0.
    auto child = [](NqOBJ *l, int i) {
        return l ? (NqOBJ *)NqSendMsgA3(l, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)) : (NqOBJ *)NULL;
    };
    NqOBJ *plant = NULL;
    for (int i = 0; NqOBJ *c = child(seed, i); i++) plant = c; // the generated level comes last
    NqOBJ *sections = child(child(child(plant, 0), 0), 0);
    NqINT n = 0;
    if (sections) NqGetAttrs(sections, NqPAA_Count, &n, NqTAG_END);
    return n;
}

void BM_GrowPlant(benchmark::State &state)
{
    bench();
    NqFLOAT age = (NqFLOAT)state.range(0);
    NqOBJ *seed = (NqOBJ *)NqObjectCreate(NqCLID_SEED, NqSEEDA_RndSeed, NqIntToWord(7), NqSEEDA_MaxCount,
                                          NqIntToWord(100000000), NqTAG_END);
    NqVECTOR pts[4] = {{0, 0, 0}, {0, 0, ROOT_LEN}, {ROOT_R, 0, 0}, {0, ROOT_R, 0}};
    NqSetAttrs(seed, NqPRIMA_Points, pts, NqTAG_END);
    NqOBJ *branch = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, NqIntToWord(BRANCH_PARTICLE),
                                            NqBRANCHA_Age, &age, NqTAG_END);
    NqSendMsgA3(seed, NqLEVM_ADDTAIL, NULL, NULL, branch);
    NqINT items = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        NqSendMsgA3(seed, NqTTM_EXECUTE, NULL, NULL, NULL);
        const auto t1 = std::chrono::steady_clock::now();
        items = grown_sections(seed);
        // The iteration time is the growth divided by the sections it made, so 2 ms for 1,000
        // sections is reported as 2 microseconds. Counting them lies outside the two clock
        // readings, and a count of 0 divides by 1.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count() / (items > 0 ? items : 1));
    }
    state.counters["items"] = items;
    NqObjectDelete(seed);
}

// The default branch's centre lines (no randomness, no bending), recursively.
struct Plain {
    decltype(&NqSubOrientation) suborientation;
    NqVECTOR up;
    NqFLOAT branch_age;
    long items = 0;
    NqVECTOR last = {0, 0, 0};

    // Grows step s of a branch, then its three children, then step s + 1, which carries on from
    // the frame, radius and a1 reached here. age must exceed s, or the division for a1 fails; the
    // calls made here keep to that. For a whole age n this comes to (4^n - 1) / 3 steps: 21 at age
    // 3 and 5,461 at age 7.
    void grow(const NqCOORDSYS &start, NqFLOAT r0, int s, NqFLOAT length, NqFLOAT age, NqFLOAT a0, NqFLOAT density)
    {
        NqCOORDSYS cs = start;
        // f is the grown part of this step: 1 for a finished step, less for the last one when the
        // age is not whole.
        const NqFLOAT len = length, p0 = s / age, f = age - s < 1 ? age - s : 1;
        (void)p0;
        NqFLOAT rEnd = r0 * 0.7;
        NqFLOAT L = len < 2.5 * rEnd ? 2.5 * rEnd : len;
        L *= f;
        // a1 shares what is left of 1 evenly among the remaining steps. At age 3 it goes 1/3, 2/3,
        // 1, so the last step ends at 1.
        const NqFLOAT a1 = f * (1 - a0) / (age - s) + a0;
        for (NqFLOAT pos = 0; pos < L;) {
            NqFLOAT next = pos + density;
            // The small margin keeps rounding from leaving a sliver as an extra section at the
            // end.
            if (next + 1e-8 > L) next = L;
            const NqFLOAT sp = next / L, rr = rEnd * sp + (1 - sp) * r0;
            // When less than one local radius would remain, this section takes it up. The root's
            // first step has L = 8 and density 2 and gets four sections.
            if (next + rr > L) next = L;
            const NqFLOAT d = next - pos;
            cs.origin = {cs.origin.r + d * cs.norm.r, cs.origin.s + d * cs.norm.s, cs.origin.t + d * cs.norm.t};
            last = cs.origin;
            items++;
            pos = next;
        }
        if (age - s <= 1) return;
        // A child starts where this step ends, so it can be no older than what then remains of the
        // age: at age 3 the first step's children are 2 and the second step's are 1.
        const NqFLOAT maxchild = age - s - 1;
        for (int j = 0; j < 3; j++) {
            NqFLOAT child_age = branch_age < maxchild ? branch_age : maxchild;
            if (child_age < 0.001) continue;
            NqCOORDSYS o2;
            NqINT key = 0;
            // Gravity, spread, radius and the random parts are all 0, so the three children differ
            // only by their index j. The angle falls from 60 degrees at a1 = 0 towards 30 at a1 =
            // 1; a1 = 1/3 gives 50.
            suborientation(&up, &cs, &o2, 0, j, 3, 0, 0, (1 - 0.5 * a1) * M_PI / 3, 0, 0, &key);
            const NqFLOAT r = rEnd * (1 - 0.2 * (1 - a1));
            grow(o2, r, 0, len * 0.8, child_age, a1, 0.2 * ROOT_LEN > r ? 0.2 * ROOT_LEN : r);
        }
        grow(cs, rEnd, s + 1, len, age, a1, density);
    }
};

void BM_GrowPlain(benchmark::State &state)
{
    Bench &b = bench();
    const NqFLOAT age = (NqFLOAT)state.range(0);
    long items = 0;
    for (auto _ : state) {
        // A fresh object per iteration starts items at 0, so the count divides only this run's
        // time.
        Plain plain{b.suborientation, {0, 0, 1}, age};
        const NqCOORDSYS root = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const auto t0 = std::chrono::steady_clock::now();
        plain.grow(root, ROOT_R, 0, 0.8 * ROOT_LEN, age, 0, 0.2 * ROOT_LEN);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plain.last);
        items = plain.items;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count() / (items > 0 ? items : 1));
    }
    state.counters["items"] = (double)items;
}

// A trunk that branches once into `n` branches, each of which branches once into ten twigs:
// 1 + 11 n branches, each a step or two of a few sections.
NqOBJ *three_level_seed(int geometry, int n)
{
    NqOBJ *seed = (NqOBJ *)NqObjectCreate(NqCLID_SEED, NqSEEDA_RndSeed, NqIntToWord(7), NqSEEDA_MaxCount,
                                          NqIntToWord(1000000), NqTAG_END);
    NqVECTOR pts[4] = {{0, 0, 0}, {0, 0, ROOT_LEN}, {ROOT_R, 0, 0}, {0, ROOT_R, 0}};
    NqSetAttrs(seed, NqPRIMA_Points, pts, NqTAG_END);
    NqFLOAT three = 3, two = 2, one = 1;
    auto branch = [&](NqFLOAT *age, int subcnt, int active_to) {
        return (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, NqIntToWord(geometry), NqBRANCHA_Age, age,
                                       NqBRANCHA_SubCnt, NqIntToWord(subcnt), NqBRANCHA_ActiveTo,
                                       NqIntToWord(active_to), NqTAG_END);
    };
    // Trunk, limb and twig have ages 3, 2 and 1. The limb asks for ten children and the twig for
    // none, which closes the count: n = 100 makes 1 + 100 + 1,000 = 1,101 branches.
    NqOBJ *trunk = branch(&three, n, 100), *limb = branch(&two, 10, 1), *twig = branch(&one, 0, 1);
    NqSendMsgA3(limb, NqLEVM_ADDTAIL, NULL, NULL, twig);
    NqSendMsgA3(trunk, NqLEVM_ADDTAIL, NULL, NULL, limb);
    NqSendMsgA3(seed, NqLEVM_ADDTAIL, NULL, NULL, trunk);
    return seed;
}

void grow_three_levels(benchmark::State &state, int geometry)
{
    bench();
    const int n = (int)state.range(0);
    NqOBJ *seed = three_level_seed(geometry, n);
    // Two regrows first: the generated levels are made, and the memory the plant needs has been
    // taken from the system once, so that each measured run regrows the same plant in place.
    for (int i = 0; i < 2; i++) NqSendMsgA3(seed, NqTTM_EXECUTE, NULL, NULL, NULL);
    for (auto _ : state) NqSendMsgA3(seed, NqTTM_EXECUTE, NULL, NULL, NULL);
    // Worked out from n, not counted in the plant, so it must follow any change to
    // three_level_seed.
    state.counters["branches"] = 1 + 11 * n;
    NqObjectDelete(seed);
}

void BM_GrowTubes(benchmark::State &state) { grow_three_levels(state, BRANCH_SDS); }
void BM_GrowParticles(benchmark::State &state) { grow_three_levels(state, BRANCH_PARTICLE); }

// UseManualTime makes the library use the times handed to SetIterationTime instead of its own. The
// fixed iteration counts become part of the run names, so a change here must be repeated in main.
BENCHMARK(BM_GrowPlant)->DenseRange(3, 7)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrowPlain)->DenseRange(3, 7)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_GrowTubes)->Arg(100)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowParticles)->Arg(100)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SubOrientationMessage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubOrientationPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveValueMessage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveValuePlainLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The names must match those the library builds from the registrations above, suffixes
    // included. The pairs of BM_GrowPlant and BM_GrowPlain compare times per section, so differing
    // section counts are already divided out; the last two pairs compare whole regrows.
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_SubOrientationMessage", "BM_SubOrientationPlainLoop"},
                               {"BM_CurveValueMessage", "BM_CurveValuePlainLoop"},
                               {"BM_GrowPlant/3/iterations:3/manual_time", "BM_GrowPlain/3/iterations:20/manual_time"},
                               {"BM_GrowPlant/4/iterations:3/manual_time", "BM_GrowPlain/4/iterations:20/manual_time"},
                               {"BM_GrowPlant/5/iterations:3/manual_time", "BM_GrowPlain/5/iterations:20/manual_time"},
                               {"BM_GrowPlant/6/iterations:3/manual_time", "BM_GrowPlain/6/iterations:20/manual_time"},
                               {"BM_GrowPlant/7/iterations:3/manual_time", "BM_GrowPlain/7/iterations:20/manual_time"},
                               {"BM_GrowTubes/1000/iterations:5", "BM_GrowTubes/100/iterations:5"},
                               {"BM_GrowParticles/1000/iterations:5", "BM_GrowParticles/100/iterations:5"}});
    return 0;
}
