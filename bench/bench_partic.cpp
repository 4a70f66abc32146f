// The particle constructors and the interpolator on their hot paths: "fill" and "emit" rebirthing
// 10^4 and 10^5 particles, against the analytic placement of as many points in a sphere; the ray
// engine's inside test against the analytic sphere test (N queries over M triangles); the
// interpolator's render of count copies of a key of many points against a raw array lerp.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqmorphkeys.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqpacons.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqshade/nqmaterial.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/objects/interpolator/nqinterpolator.h"

#include "bench_ratio.h"
#include "support/host_libraries.h"

namespace {

// Opens the particle and interpolator plug-ins on the first call. It has to run before an object
// of their classes is created, so the benchmarks that need them call it first.
NqAPP *app()
{
    static NqAPP *a = [] {
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchpartic", NqTAG_END);
        if (!a || !nqtest::register_host_libraries(a)) abort();
        for (const char *file : {"libnqpartic", "libnqinterpolator"}) {
            const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/" + file + NqPLUGIN_SUFFIX;
            if (!NqOpenHook(0, const_cast<char *>(path.c_str()), a)) abort();
        }
        return a;
    }();
    return a;
}

// A new unit sphere at the origin for each call, the same shape the analytic baselines test for
// with a squared distance of 1.
NqOBJ *sphere()
{
    NqVECTOR c = {0, 0, 0};
    NqFLOAT r = 1;
    return (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqSPHA_Center, &c, NqSPHA_Radius, &r, NqTAG_END);
}

// Builds a particle system whose count equals its maximum, with the named constructor, and adds
// the source object to it as a child. run_constructor() later deletes only the system, not the
// source.
NqOBJ *system_of(const char *constructor, NqINT count, NqOBJ *source)
{
    NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, NqIntToWord(count), NqPAA_MaxCount,
                                       NqIntToWord(count), NqPAA_Constructor, constructor, NqTAG_END);
    NqSendMsgA3(s, NqLEVM_ADDTAIL, NULL, NULL, source);
    return s;
}

// Every particle reborn in each iteration (time 0).
void run_constructor(benchmark::State &state, const char *constructor, NqOBJ *source)
{
    app();
    // The count comes from the benchmark's Arg(). The system is made once, outside the timed loop.
    NqOBJ *s = system_of(constructor, (NqINT)state.range(0), source);
    for (auto _ : state) benchmark::DoNotOptimize(NqHostParticlesAdvance(s, 0, 0));
    NqObjectDelete(s);
}

void BM_Fill(benchmark::State &state)
{
    // Needed although run_constructor() calls app() too: the argument sphere() is evaluated before
    // that function's body runs, and the classes must be registered by then.
    app();
    run_constructor(state, "fill", sphere());
}
void BM_Emit(benchmark::State &state)
{
    // A corner at the origin and its three neighbours along the axes, which gives the unit cube.
    NqVECTOR p0 = {0, 0, 0}, p1 = {1, 0, 0}, p2 = {0, 1, 0}, p3 = {0, 0, 1};
    app();
    run_constructor(state, "emit",
                    (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3,
                                            &p3, NqTAG_END));
}

// The baseline: as many random points kept to the sphere analytically.
void BM_AnalyticPlacement(benchmark::State &state)
{
    std::vector<NqVECTOR> p((size_t)state.range(0));
    // A fixed seed makes runs repeatable. The sequence carries on from one iteration to the next,
    // so each places other points.
    unsigned seed = 1;
    for (auto _ : state) {
        for (NqVECTOR &v : p) {
            do {
                // Draws a point in the cube from -1 to 1 and draws again if it is not inside the
                // sphere. The sphere fills pi / 6, about 52 %, of the cube, so a point takes about
                // 1.9 tries on average.
                v = {rand_r(&seed) / (double)RAND_MAX * 2 - 1, rand_r(&seed) / (double)RAND_MAX * 2 - 1,
                     rand_r(&seed) / (double)RAND_MAX * 2 - 1};
            } while (v.r * v.r + v.s * v.s + v.t * v.t >= 1);
        }
        benchmark::DoNotOptimize(p.data());
    }
}

// N inside queries of the ray engine holding a tessellated sphere.
void BM_FindInside(benchmark::State &state)
{
    app();
    NqOBJ *engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    NqOBJ *s = sphere();
    // The sphere must be rendered between BEGINWORLD and ENDWORLD, and the queries come after,
    // when the engine holds the finished world.
    NqSendMsgA3(engine, NqFRM_BEGINWORLD, NULL, NULL, NULL);
    NqSendMsg(s, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine, NqTAG_END);
    NqSendMsgA3(engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
    std::vector<NqVECTOR> q((size_t)state.range(0));
    // The same seed and formula as in BM_AnalyticInside, so both tests are asked about the same
    // points. They are drawn before the loop and not timed.
    unsigned seed = 2;
    for (NqVECTOR &v : q)
        v = {rand_r(&seed) / (double)RAND_MAX * 2 - 1, rand_r(&seed) / (double)RAND_MAX * 2 - 1,
             rand_r(&seed) / (double)RAND_MAX * 2 - 1};
    for (auto _ : state) {
        int inside = 0;
        // A result other than NULL counts as inside. The comparison gives 0 or 1, which is added
        // up.
        for (NqVECTOR &v : q) inside += NqSendMsgA3(engine, NqFRM_FINDINSIDE, NULL, NULL, &v) != NULL;
        benchmark::DoNotOptimize(inside);
    }
    NqObjectDelete(s);
    NqObjectDelete(engine);
}

void BM_AnalyticInside(benchmark::State &state)
{
    std::vector<NqVECTOR> q((size_t)state.range(0));
    unsigned seed = 2;
    for (NqVECTOR &v : q)
        v = {rand_r(&seed) / (double)RAND_MAX * 2 - 1, rand_r(&seed) / (double)RAND_MAX * 2 - 1,
             rand_r(&seed) / (double)RAND_MAX * 2 - 1};
    for (auto _ : state) {
        int inside = 0;
        // Compares the squared distance and so needs no root. A point exactly on the surface
        // counts as outside.
        for (const NqVECTOR &v : q) inside += v.r * v.r + v.s * v.s + v.t * v.t < 1;
        benchmark::DoNotOptimize(inside);
    }
}

// The interpolator's copies: `count` samples between two keys of P points each, rendered into a
// recording engine; the baseline lerps the same points in raw arrays.
const int KEY_POINTS = 2000;

// One key of KEY_POINTS points in a row starting at x, 0.001 apart, with a second coordinate
// cycling from 0 to 6. Point 9 lies at (x + 0.009, 2, 0).
NqOBJ *cloud(NqFLOAT x)
{
    std::vector<NqVECTOR> p((size_t)KEY_POINTS);
    for (int i = 0; i < KEY_POINTS; i++) p[(size_t)i] = {x + i * 1e-3, (NqFLOAT)(i % 7), 0};
    return (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, NqIntToWord(KEY_POINTS), NqPA1DA_Points, p.data(),
                                   NqTAG_END);
}

void BM_InterpolatorRender(benchmark::State &state)
{
    app();
    NqOBJ *interp =
        (NqOBJ *)NqObjectCreate(NqCLID_INTERPOLATOR, NqINTERPA_Count, NqIntToWord(state.range(0)), NqTAG_END);
    // The two keys are the same cloud, 4 apart along the first axis. Both must be in place before
    // the first render.
    NqSendMsgA3(interp, NqLEVM_ADDTAIL, NULL, NULL, cloud(0));
    NqSendMsgA3(interp, NqLEVM_ADDTAIL, NULL, NULL, cloud(4));
    NqOBJ *engine = (NqOBJ *)NqObjectCreate(NqCLID_FRBASE, NqTAG_END);
    // Tells the interpolator which engine to render into. The list is built once and reused, so
    // the loop times the message alone.
    NqTAG tags[] = {{NqPRIMA_RenderEngine, engine}, {NqTAG_END, NULL}};
    for (auto _ : state) benchmark::DoNotOptimize(NqSendMsgA3(interp, NqPRIMM_BEGINRENDER, tags, NULL, NULL));
    // Deletes the interpolator but not the keys separately, since they were added to it as
    // children.
    NqObjectDelete(interp);
    NqObjectDelete(engine);
}

void BM_RawLerp(benchmark::State &state)
{
    // All three arrays are allocated before the loop, so the baseline is arithmetic and memory
    // traffic only.
    std::vector<NqVECTOR> a((size_t)KEY_POINTS), b((size_t)KEY_POINTS), out((size_t)KEY_POINTS);
    for (int i = 0; i < KEY_POINTS; i++)
        a[(size_t)i] = {i * 1e-3, (NqFLOAT)(i % 7), 0}, b[(size_t)i] = {4 + i * 1e-3, 0, 0};
    const int count = (int)state.range(0);
    for (auto _ : state) {
        for (int k = 1; k <= count; k++) {
            // The copies lie strictly between the keys. For a count of 10, t runs from 1/11 to
            // 10/11, and neither key itself is produced.
            const NqFLOAT t = (NqFLOAT)k / (count + 1);
            for (size_t m = 0; m < out.size(); m++)
                out[m] = {(1 - t) * a[m].r + t * b[m].r, (1 - t) * a[m].s + t * b[m].s, (1 - t) * a[m].t + t * b[m].t};
            // Stands inside the loop over the copies because each one overwrites out. Otherwise
            // the compiler might keep only the last.
            benchmark::DoNotOptimize(out.data());
        }
    }
}

// Each Arg() gives a run of its own named after its value, such as BM_Fill/10000, which is the
// form main() needs.
BENCHMARK(BM_Fill)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Emit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyticPlacement)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindInside)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyticInside)->Arg(10000)->Unit(benchmark::kMillisecond);
// The argument is the number of copies. With 100 copies of 2,000 points, the baseline computes
// 200,000 points per iteration.
BENCHMARK(BM_InterpolatorRender)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLerp)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Each pair uses the same argument on both sides, so the two do the same amount of work. The
    // analytic placement is the baseline for both fill and emit.
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_Fill/10000", "BM_AnalyticPlacement/10000"},
                               {"BM_Fill/100000", "BM_AnalyticPlacement/100000"},
                               {"BM_Emit/10000", "BM_AnalyticPlacement/10000"},
                               {"BM_Emit/100000", "BM_AnalyticPlacement/100000"},
                               {"BM_FindInside/10000", "BM_AnalyticInside/10000"},
                               {"BM_InterpolatorRender/10", "BM_RawLerp/10"},
                               {"BM_InterpolatorRender/100", "BM_RawLerp/100"}});
    return 0;
}
