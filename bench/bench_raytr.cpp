// The ray casts of the volume sampling: rays on a grid along z, each followed through every
// surface it crosses (a hit query, then the next one just past the hit), against a closed
// sphere mesh of a given number of triangles. The host's ray engine answers the queries from
// its bounding-volume hierarchy; the baseline is the loop a user would write without one,
// every triangle tested for every query.
#include <benchmark/benchmark.h>
#include <math.h>
#include <stdlib.h>

#include <vector>

#include "nqraytr/nqraytrstandin.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"

#include "bench_ratio.h"

namespace {

NqAPP *app()
{
    static NqAPP *the_app = [] {
        char home[] = "/tmp/nqbenchraytr-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchraytr", NqTAG_END);
        if (!a || !NqRegisterRaytrClasses(a)) abort();
        return a;
    }();
    return the_app;
}

// A unit sphere of rings x (2 rings) quads, two triangles each: 4 rings^2 triangles.
std::vector<NqVECTOR> sphere(int rings)
{
    const int segments = 2 * rings;
    auto at = [&](int i, int j) {
        const double theta = M_PI * i / rings, phi = 2 * M_PI * j / segments;
        return NqVECTOR{sin(theta) * cos(phi), sin(theta) * sin(phi), cos(theta)};
    };
    std::vector<NqVECTOR> tri;
    for (int i = 0; i < rings; i++)
        for (int j = 0; j < segments; j++) {
            const NqVECTOR a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            tri.insert(tri.end(), {a, b, c, a, c, d});
        }
    return tri;
}

// The nearest hit beyond the origin, every triangle tested.
bool brute_hit(const std::vector<NqVECTOR> &tri, const NqVECTOR &o, const NqVECTOR &d, NqVECTOR *hp)
{
    double best = INFINITY;
    for (size_t i = 0; i < tri.size(); i += 3) {
        const NqVECTOR e1 = {tri[i + 1].r - tri[i].r, tri[i + 1].s - tri[i].s, tri[i + 1].t - tri[i].t};
        const NqVECTOR e2 = {tri[i + 2].r - tri[i].r, tri[i + 2].s - tri[i].s, tri[i + 2].t - tri[i].t};
        const NqVECTOR p = {d.s * e2.t - d.t * e2.s, d.t * e2.r - d.r * e2.t, d.r * e2.s - d.s * e2.r};
        const double det = e1.r * p.r + e1.s * p.s + e1.t * p.t;
        if (fabs(det) < 1e-300) continue;
        const double inv = 1 / det;
        const NqVECTOR s = {o.r - tri[i].r, o.s - tri[i].s, o.t - tri[i].t};
        const double u = (s.r * p.r + s.s * p.s + s.t * p.t) * inv;
        if (u < 0 || u > 1) continue;
        const NqVECTOR q = {s.s * e1.t - s.t * e1.s, s.t * e1.r - s.r * e1.t, s.r * e1.s - s.s * e1.r};
        const double v = (d.r * q.r + d.s * q.s + d.t * q.t) * inv;
        if (v < 0 || u + v > 1) continue;
        const double t = (e2.r * q.r + e2.s * q.s + e2.t * q.t) * inv;
        if (t > 1e-9 && t < best) best = t;
    }
    if (best == INFINITY) return false;
    *hp = NqVECTOR{o.r + best * d.r, o.s + best * d.s, o.t + best * d.t};
    return true;
}

// Follows every grid ray through the mesh; answers the number of hits.
template <typename Hit>
long cast_grid(int grid, Hit hit)
{
    const NqVECTOR d = {0, 0, 1};
    long hits = 0;
    for (int i = 0; i < grid; i++)
        for (int j = 0; j < grid; j++) {
            // Off the mesh's symmetry planes, so that no ray runs along an edge.
            NqVECTOR o = {-1 + (i + 0.5) * 2 / grid, -1 + (j + 0.3719) * 2 / grid, -2}, hp;
            while (hit(o, d, &hp)) {
                hits++;
                o = NqVECTOR{hp.r, hp.s, hp.t + 1e-7};
            }
        }
    return hits;
}

// Arguments: sphere rings (4 rings^2 triangles), rays per grid side.
void BM_EngineCasts(benchmark::State &state)
{
    app();
    const std::vector<NqVECTOR> tri = sphere((int)state.range(0));
    NqOBJ *engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    NqSendMsgA3(engine, NqFRM_BEGINWORLD, NULL, NULL, NULL);
    NqSendMsg2(engine, NqFRM_BEGINSURFACE, NqIntToWord(NqCLID_STRIANGLE), NqSTRIA_Points, tri.data(), NqSTRIA_Count,
               NqIntToWord((intptr_t)tri.size() / 3), NqTAG_END);
    NqSendMsgA2(engine, NqFRM_ENDSURFACE, NULL, NULL);
    NqSendMsgA3(engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
    NqSendMsgA3(engine, NqFRM_OPTIMIZEHIT, NULL, NULL, NULL);
    NqHostRenderClear(engine);
    long hits = 0;
    for (auto _ : state)
        hits = cast_grid((int)state.range(1), [&](NqVECTOR &o, const NqVECTOR &d, NqVECTOR *hp) {
            return NqSendMsgA3(engine, NqFRM_FINDHIT, &o, (void *)&d, hp) != NULL;
        });
    state.counters["triangles"] = (double)tri.size() / 3;
    state.counters["hits"] = (double)hits;
    NqObjectDelete(engine);
}

void BM_BruteForceCasts(benchmark::State &state)
{
    const std::vector<NqVECTOR> tri = sphere((int)state.range(0));
    long hits = 0;
    for (auto _ : state)
        hits = cast_grid((int)state.range(1),
                         [&](NqVECTOR &o, const NqVECTOR &d, NqVECTOR *hp) { return brute_hit(tri, o, d, hp); });
    state.counters["triangles"] = (double)tri.size() / 3;
    state.counters["hits"] = (double)hits;
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int rings : {2, 4, 8, 16, 32}) b->Args({rings, 32}); // 16 to 4096 triangles
}
BENCHMARK(BM_EngineCasts)->Apply(sizes)->Args({16, 64})->Args({16, 128})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BruteForceCasts)->Apply(sizes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Per mesh size, the engine against the loop over every triangle; then the engine with
    // 4 and 16 times the rays against 32 x 32 rays on the same mesh (4 and 16 when the time
    // is proportional to the rays).
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_EngineCasts/2/32", "BM_BruteForceCasts/2/32"},
                               {"BM_EngineCasts/4/32", "BM_BruteForceCasts/4/32"},
                               {"BM_EngineCasts/8/32", "BM_BruteForceCasts/8/32"},
                               {"BM_EngineCasts/16/32", "BM_BruteForceCasts/16/32"},
                               {"BM_EngineCasts/32/32", "BM_BruteForceCasts/32/32"},
                               {"BM_EngineCasts/16/64", "BM_EngineCasts/16/32"},
                               {"BM_EngineCasts/16/128", "BM_EngineCasts/16/32"}});
    return 0;
}
