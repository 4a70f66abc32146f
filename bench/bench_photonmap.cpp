// The host's photon search structure against nanoflann's kd-tree on the same random photons:
// building (the copy of the photons and the balancing against nanoflann's index build) and
// queries of the 50 nearest photons (the map through its message against nanoflann's knnSearch),
// on 10^5 and 10^6 photons.
#include <nanoflann.hpp>

#include <random>
#include <vector>

#include "bench_ratio.h"
#include "bench_util.h"
#include "nqobj/nqphotonmap.h"

namespace {

constexpr int kNearest = 50;
constexpr int kQueries = 1000;

NqAPP *bench_app()
{
    // The lambda runs on the first call only, and later calls return the same app. A failed
    // registration aborts, because the maps made later need their classes.
    static NqAPP *app = [] {
        nqbench::use_temp_home("photonmap");
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "photonmap", NqTAG_END);
        if (!a || !NqRegisterSystemClasses(a) || !NqRegisterObjClasses(a)) abort();
        return a;
    }();
    return app;
}

const std::vector<NqPHOTON> &photons(size_t n)
{
    // One cloud is kept at a time: asking for another n overwrites it, so pointers into it from an
    // earlier size must not be used afterwards. Each benchmark asks for a single size and finishes
    // before the next one starts. The fixed seed gives both contestants the same photons whatever
    // the order of the runs.
    static std::vector<NqPHOTON> cache;
    if (cache.size() != n) {
        std::mt19937 rng(17);
        std::uniform_real_distribution<float> pos(-100, 100);
        cache.assign(n, NqPHOTON{});
        for (NqPHOTON &p : cache)
            for (float &c : p.pos) c = pos(rng);
    }
    return cache;
}

std::vector<NqVECTOR> queries()
{
    // Seeded afresh on each call, so the map and nanoflann answer the same 1000 questions, drawn
    // from the same cube of -100 to 100 as the photons.
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> pos(-100, 100);
    std::vector<NqVECTOR> q(kQueries);
    for (NqVECTOR &v : q) v = {pos(rng), pos(rng), pos(rng)};
    return q;
}

// The caller owns the map and deletes it. Balancing is part of making it, so the build benchmark
// times it and the query benchmark gets a map that is ready to search.
NqOBJ *make_map(const std::vector<NqPHOTON> &p)
{
    NqOBJ *map = (NqOBJ *)NqObjectCreate(NqCLID_PHOTONMAP, NqPHMA_Count, NqIntToWord((intptr_t)p.size()),
                                         NqPHMA_Photons, (void *)p.data(), NqTAG_END);
    if (!map || !NqSendMsg(map, NqPHMM_BALANCE, NqTAG_END)) abort();
    return map;
}

// nanoflann reads the same photon array.
struct Cloud {
    // Only a pointer is held, so the photon cache must keep its size while a tree built on this is
    // in use.
    const std::vector<NqPHOTON> *p;
    size_t kdtree_get_point_count() const { return p->size(); }
    float kdtree_get_pt(size_t i, size_t dim) const { return (*p)[i].pos[dim]; }
    template <class Box>
    bool kdtree_get_bbox(Box &) const
    {
        // False tells nanoflann to work out the bounding box from the points itself.
        return false;
    }
};
using Tree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, Cloud>, Cloud, 3, uint32_t>;

void BM_PhotonMapBuild(benchmark::State &state)
{
    bench_app();
    const std::vector<NqPHOTON> &p = photons((size_t)state.range(0));
    // The deletion falls inside the timed loop, as does the tree's destruction in the nanoflann
    // loop.
    for (auto _ : state) NqObjectDelete(make_map(p));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_NanoflannBuild(benchmark::State &state)
{
    Cloud cloud{&photons((size_t)state.range(0))};
    for (auto _ : state) {
        Tree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
        tree.buildIndex();
        benchmark::DoNotOptimize(&tree);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PhotonMapNearest(benchmark::State &state)
{
    bench_app();
    NqOBJ *map = make_map(photons((size_t)state.range(0)));
    std::vector<NqVECTOR> q = queries();
    std::vector<NqPHOTON *> found(kNearest);
    NqFLOAT unlimited = 0;
    for (auto _ : state)
        for (NqVECTOR &v : q)
            benchmark::DoNotOptimize(NqSendMsg2(map, NqPHMM_FINDNEARESTPHOTONS, &v, NqPHMA_Sampling,
                                                NqIntToWord(kNearest), NqPHMA_MaxDist, &unlimited, NqPHMA_Photons,
                                                found.data(), NqTAG_END));
    // Items are queries here, not photons, so the reported rate is queries per second at both map
    // sizes.
    state.SetItemsProcessed(state.iterations() * kQueries);
    NqObjectDelete(map);
}

void BM_NanoflannNearest(benchmark::State &state)
{
    Cloud cloud{&photons((size_t)state.range(0))};
    Tree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    tree.buildIndex();
    std::vector<NqVECTOR> q = queries();
    std::vector<uint32_t> index(kNearest);
    std::vector<float> dist(kNearest);
    for (auto _ : state)
        for (NqVECTOR &v : q) {
            // The queries are kept in double for the map's message, while the tree measures in
            // float, so each one is narrowed here, inside the timed part.
            float at[3] = {(float)v.r, (float)v.s, (float)v.t};
            benchmark::DoNotOptimize(tree.knnSearch(at, kNearest, index.data(), dist.data()));
        }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

// The argument becomes part of the run's name, as in BM_PhotonMapBuild/100000, which main uses to
// pair the runs.
BENCHMARK(BM_PhotonMapBuild)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NanoflannBuild)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotonMapNearest)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NanoflannNearest)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Ours against nanoflann (goal: at most 1.5).
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_PhotonMapBuild/100000", "BM_NanoflannBuild/100000"},
                               {"BM_PhotonMapBuild/1000000", "BM_NanoflannBuild/1000000"},
                               {"BM_PhotonMapNearest/100000", "BM_NanoflannNearest/100000"},
                               {"BM_PhotonMapNearest/1000000", "BM_NanoflannNearest/1000000"}});
    return 0;
}
