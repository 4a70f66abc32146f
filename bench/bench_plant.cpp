// The plant generator's hot steps: placing 10^6 children with the plant class's orientation
// message against the same vector math called in a plain loop, and 10^6 look-ups of a curve's
// value through its message against a plain linear interpolation loop over the same points.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "nqobj/nqcurve.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/objects/plant/nqbranch.h"

#include "bench_ratio.h"

namespace {

constexpr int CHILDREN = 1000000;
constexpr int LOOKUPS = 1000000;
constexpr int CURVE_POINTS = 16;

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
        void *lib = dlopen((std::string(NQ_BENCH_PLUGIN_DIR) + "/libnqplant.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!lib) abort();
        s->suborientation = (decltype(&NqSubOrientation))dlsym(lib, "NqSubOrientation");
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
NqFLOAT gravity = 0.3, hrnd = 0.2, spread = 0.5, vangle = 0.8, vrnd = 0.1, radius = 0.05;

void BM_SubOrientationMessage(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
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
            size_t k = 1;
            while (k + 1 < p.size() && p[k].r < x) k++;
            const NqVECTOR &a = p[k - 1], &c = p[k];
            sum += a.s + (c.s - a.s) * (x - a.r) / (c.r - a.r);
        }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_SubOrientationMessage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubOrientationPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveValueMessage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveValuePlainLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_SubOrientationMessage", "BM_SubOrientationPlainLoop"},
                               {"BM_CurveValueMessage", "BM_CurveValuePlainLoop"}});
    return 0;
}
