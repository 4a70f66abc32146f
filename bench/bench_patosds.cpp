// The particle-to-surface conversion ("NqParticleToSDS") on a jittered grid of n and 10n
// particles on a tilted plane: gathering, the twelve nearest neighbours of every particle, the
// normals, one Voronoi cell per particle and the new surface inserted into the layer (the
// neighbours found through the host's photon map). The
// baseline is the neighbour search alone as nanoflann does it (its kd-tree built over the same
// points and twelve neighbours asked for each), so the ratio is what the whole conversion costs
// per neighbour search; equal ratios at n and 10n show the conversion grows as the search does.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <random>
#include <vector>

#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqparticles.h"
#include "nqsystem/nqremember.h"
#include "oops/nqapp.h"
#include "oops/nqtags.h"
#include "selgad/s3paconvert.h"

#include "bench_ratio.h"

// The baseline needs nanoflann (Debian libnanoflann-dev); without it only the conversion runs.
#if __has_include(<nanoflann.hpp>)
#include <nanoflann.hpp>
#define NQ_BENCH_NANOFLANN 1
#endif

namespace {

constexpr int SMALL = 2000, LARGE = 20000;

NqAPP *app()
{
    static NqAPP *the_app = [] {
        char home[] = "/tmp/nqbenchpatosds-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchpatosds", NqTAG_END);
        if (!a || !NqRegisterRememberClass(a) || !NqRegisterObjClasses(a) || !NqRegisterLayerClasses(a) ||
            !NqRegisterParticleConversions(a))
            abort();
        return a;
    }();
    return the_app;
}

std::vector<NqVECTOR> cloud(int n)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> jitter(-0.2, 0.2);
    const int side = (int)std::sqrt((double)n);
    std::vector<NqVECTOR> points;
    points.reserve((size_t)n);
    for (int i = 0; i < n; i++) {
        const double x = i % side + jitter(rng), y = i / side + jitter(rng);
        points.push_back(NqVECTOR{x, y, 0.3 * x - 0.2 * y});
    }
    return points;
}

void BM_ParticleToSDS(benchmark::State &state)
{
    app();
    const std::vector<NqVECTOR> points = cloud((int)state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, NqIntToWord((intptr_t)points.size()),
                                           NqPA1DA_Points, points.data(), NqTAG_END);
        if (!prims || !p) abort();
        NqSendMsgA(prims, NqOLAYM_INSERT, p);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, p);
        state.ResumeTiming();
        benchmark::DoNotOptimize(NqPaToSDS(prims, NULL, NULL, NULL));
        state.PauseTiming();
        NqObjectDelete(prims);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

#ifdef NQ_BENCH_NANOFLANN
struct Cloud {
    const std::vector<NqVECTOR> &pts;
    size_t kdtree_get_point_count() const { return pts.size(); }
    double kdtree_get_pt(size_t i, size_t dim) const { return dim == 0 ? pts[i].r : dim == 1 ? pts[i].s : pts[i].t; }
    template <class B>
    bool kdtree_get_bbox(B &) const
    {
        return false;
    }
};

void BM_NanoflannNeighbours(benchmark::State &state)
{
    const std::vector<NqVECTOR> points = cloud((int)state.range(0));
    using Tree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, Cloud>, Cloud, 3>;
    const Cloud c{points};
    for (auto _ : state) {
        Tree tree(3, c, nanoflann::KDTreeSingleIndexAdaptorParams(10));
        std::vector<unsigned> rows(points.size() * 13);
        double dist[13];
        for (size_t i = 0; i < points.size(); i++) {
            const double q[3] = {points[i].r, points[i].s, points[i].t};
            tree.knnSearch(q, 13, &rows[i * 13], dist); // the point itself and twelve neighbours
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_NanoflannNeighbours)->Arg(SMALL)->Arg(LARGE)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_ParticleToSDS)->Arg(SMALL)->Arg(LARGE)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_ParticleToSDS/2000", "BM_NanoflannNeighbours/2000"},
                               {"BM_ParticleToSDS/20000", "BM_NanoflannNeighbours/20000"},
                               {"BM_ParticleToSDS/20000", "BM_ParticleToSDS/2000"},
                               {"BM_NanoflannNeighbours/20000", "BM_NanoflannNeighbours/2000"}});
    return 0;
}
