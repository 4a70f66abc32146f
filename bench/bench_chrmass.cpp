// The physics plug-in's mass computation on a Body holding a closed mesh of 100,000 triangles
// (a sphere): ChRecomputeMass, whose rays go through the host's ray engine 213 as messages,
// against the same rays (recorded from one computation) cast as direct queries of the engine's
// hit code: once with the hierarchy built in the run as the computation builds it, once over a
// hierarchy built beforehand.
#include <benchmark/benchmark.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqtriset.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqapp.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRmass.h"
#include "plugins/objects/movira/CHglobalNqD.h"

#include "bench_ratio.h"

namespace {

constexpr int kSlices = 250, kStacks = 201; // 2 x 250 x 200 = 100,000 triangles

struct Setup {
    NqAPP *app = nullptr;
    NqOBJ *body = nullptr;
    std::vector<NqVECTOR> corners;   // the sphere's triangles, three corners each
    std::vector<NqHostRay> rays;     // the rays of one mass computation, in order
    NqHostHitWorld *built = nullptr; // the hierarchy over the corners, built once
};

// A unit sphere of kSlices x kStacks: fans at the poles, two triangles per quad between.
void sphere(std::vector<NqVECTOR> &points, std::vector<NqTRISETFACE> &faces)
{
    points.push_back({0, 0, 1});
    for (int i = 1; i < kStacks; i++) {
        const double theta = M_PI * i / kStacks;
        for (int j = 0; j < kSlices; j++) {
            const double phi = 2 * M_PI * j / kSlices;
            points.push_back({sin(theta) * cos(phi), sin(theta) * sin(phi), cos(theta)});
        }
    }
    points.push_back({0, 0, -1});
    const int32_t south = (int32_t)points.size() - 1;
    auto at = [](int ring, int j) { return (int32_t)(1 + (ring - 1) * kSlices + (j % kSlices)); };
    auto face = [&](int32_t a, int32_t b, int32_t c) {
        faces.push_back({{a, b, c}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}});
    };
    for (int j = 0; j < kSlices; j++) face(0, at(1, j), at(1, j + 1));
    for (int i = 1; i + 1 < kStacks; i++)
        for (int j = 0; j < kSlices; j++) {
            face(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            face(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    for (int j = 0; j < kSlices; j++) face(at(kStacks - 1, j), south, at(kStacks - 1, j + 1));
}

bool made = false;

Setup &setup()
{
    static Setup s = [] {
        made = true;
        Setup s;
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchchrmass", NqTAG_END);
        int (*const libraries[])(NqAPP *) = {
            NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterDTypeClasses, NqRegisterWinClasses,
            NqRegisterGadClasses,    NqRegisterObjClasses,  NqRegisterLayerClasses, NqRegisterRaytrClasses,
            NqRegisterIaClasses,     NqRegisterWireClasses,
        };
        if (!a) abort();
        s.app = a;
        for (auto reg : libraries)
            if (!reg(a)) abort();
        if (!chrono::plugin_CreateGlobals(a) || !ChrRegisterBodyClass(a)) abort();
        std::vector<NqVECTOR> points;
        std::vector<NqTRISETFACE> faces;
        sphere(points, faces);
        if (faces.size() != 100000) abort();
        for (const NqTRISETFACE &f : faces)
            for (int32_t v : f.vertexind) s.corners.push_back(points[(size_t)v]);
        s.body = (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END);
        NqOBJ *mesh = (NqOBJ *)NqObjectCreate(
            NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord((intptr_t)points.size()), NqTRISA_Points, points.data(),
            NqTRISA_FaceCount, NqIntToWord((intptr_t)faces.size()), NqTRISA_Faces, faces.data(), NqTAG_END);
        if (!s.body || !mesh) abort();
        NqSendMsgA3(s.body, NqLEVM_ADDTAIL, NULL, NULL, mesh);
        // One computation first: the Body's origin moves to the centre of mass, then the rays of
        // the next one are recorded.
        if (!ChRecomputeMass(NULL, s.body, 1.0)) abort();
        NqHostRayLogStart();
        if (!ChRecomputeMass(NULL, s.body, 1.0)) abort();
        s.rays = NqHostRayLog();
        NqHostRayLogStop();
        if (s.rays.size() < 60000) {
            fprintf(stderr, "rays %zu\n", s.rays.size());
            abort();
        }
        s.built = NqHostHitWorldNew(s.corners.data(), (int)faces.size());
        return s;
    }();
    return s;
}

// The rays as ChRecomputeMass casts them: each followed from hit to hit.
long replay(NqHostHitWorld *world, const std::vector<NqHostRay> &rays)
{
    long hits = 0;
    for (const NqHostRay &r : rays) {
        NqVECTOR hit;
        hits += NqHostHitWorldNearest(world, &r.origin, &r.dir, &hit);
    }
    return hits;
}

void BM_RecomputeMass(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state)
        if (!ChRecomputeMass(NULL, s.body, 1.0)) abort();
    state.SetItemsProcessed(state.iterations() * (int64_t)s.rays.size());
}

void BM_DirectQueriesWithBuild(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) {
        NqHostHitWorld *world = NqHostHitWorldNew(s.corners.data(), (int)(s.corners.size() / 3));
        benchmark::DoNotOptimize(replay(world, s.rays));
        NqHostHitWorldDelete(world);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)s.rays.size());
}

void BM_DirectQueries(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) benchmark::DoNotOptimize(replay(s.built, s.rays));
    state.SetItemsProcessed(state.iterations() * (int64_t)s.rays.size());
}

BENCHMARK(BM_RecomputeMass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectQueriesWithBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectQueries)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(
        argc, argv, {{"BM_RecomputeMass", "BM_DirectQueriesWithBuild"}, {"BM_RecomputeMass", "BM_DirectQueries"}});
    // The plug-in's globals (and the script engine they started) go before the process ends.
    if (made) {
        NqHostHitWorldDelete(setup().built);
        NqObjectDelete(setup().body);
        chrono::plugin_DeleteGlobals();
        NqAppDelete(setup().app);
    }
    return 0;
}
