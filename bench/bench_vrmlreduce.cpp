// The level-of-detail reducer halving the vertices of a subdivision surface, with the
// partitioning tree and with the shortest-edge removal, against meshoptimizer's simplifier
// halving the same mesh, in the same run. Two sizes show how the clustering (the edge inserts)
// and the weld of the coincident vertices (all groups in one merge of the surface) grow.
#include <benchmark/benchmark.h>
#include <meshoptimizer.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "bench_ratio.h"
#include "bench_util.h"
#include "nqobj/nqsubdiv.h"
#include "plugins/io/vrml/vrmlprim.h"
#include "plugins/io/vrml/vrmlreduce.h"

namespace {

NqAPP *application()
{
    static NqAPP *app = [] {
        NqAPP *a = nqbench::exchange_app("benchvrmlreduce");
        return a;
    }();
    return app;
}

// A wavy grid of about `vertices` points in quads (the reducer's input) and the same in
// triangles (meshoptimizer's).
struct Mesh {
    std::vector<NqVECTOR> points;
    std::vector<NqINT> quads;
    std::vector<unsigned> triangles;
    std::vector<float> xyz;
    explicit Mesh(int vertices)
    {
        const int w = 250, h = vertices / w;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const NqVECTOR p = {x * 0.1, y * 0.1, 0.05 * ((x * 7 + y * 3) % 11)};
                points.push_back(p);
                for (double c : {p.r, p.s, p.t}) xyz.push_back((float)c);
            }
        for (int y = 0; y + 1 < h; y++)
            for (int x = 0; x + 1 < w; x++) {
                const NqINT a = y * w + x, b = a + 1, d = a + w, e = d + 1;
                for (NqINT k : {a, b, e, d}) quads.push_back(k);
                for (NqINT k : {a, b, e, a, e, d}) triangles.push_back((unsigned)k);
            }
    }
    NqOBJ *surface() const
    {
        std::vector<NqSUBDIVFACE> faces;
        for (size_t f = 0; f < quads.size() / 4; f++)
            faces.push_back(NqSUBDIVFACE{4, const_cast<NqINT *>(&quads[f * 4]), NULL, NULL, NULL, 0});
        NqOBJ *sds = (NqOBJ *)NqObjectCreate(
            NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord((NqINT)points.size()), NqSUBDIVA_Points,
            points.data(), NqSUBDIVA_FaceCount, NqIntToWord((NqINT)faces.size()), NqSUBDIVA_Faces, faces.data(),
            NqSUBDIVA_Type, NqIntToWord(NqSUBDIVTYPE_POLYGONAL), NqTAG_END);
        if (!sds) abort();
        return sds;
    }
};

NqINT point_count(NqOBJ *sds)
{
    NqINT n = 0;
    NqGetAttrs(sds, NqSUBDIVA_PointCount, &n, NqTAG_END);
    return n;
}

void reduce(benchmark::State &state, int algorithm)
{
    application();
    const Mesh mesh((int)state.range(0));
    NqINT left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        NqOBJ *sds = mesh.surface();
        double ratio = 0.5;
        NqTAG tags[] = {{NqLODA_Ratio, &ratio}, {NqLODA_Algorithm, NqIntToWord(algorithm)}, {NqTAG_END, NULL}};
        state.ResumeTiming();
        if (!ReduceSubdiv(sds, tags, nullptr, 0)) abort();
        state.PauseTiming();
        left = point_count(sds);
        NqObjectDelete(sds);
        state.ResumeTiming();
    }
    state.counters["vertices_left"] = (double)left;
}

void BM_ReducePartitioningTree(benchmark::State &state) { reduce(state, 0); }
void BM_ReduceShortestEdge(benchmark::State &state) { reduce(state, 1); }

// meshoptimizer halving the triangles' vertices of the same grid.
void BM_MeshoptSimplify(benchmark::State &state)
{
    const Mesh mesh((int)state.range(0));
    std::vector<unsigned> out(mesh.triangles.size());
    size_t kept = 0;
    for (auto _ : state) {
        kept = meshopt_simplify(out.data(), mesh.triangles.data(), mesh.triangles.size(), mesh.xyz.data(),
                                mesh.points.size(), sizeof(float) * 3, mesh.triangles.size() / 2, 1.0f);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["indices_left"] = (double)kept;
}

BENCHMARK(BM_ReducePartitioningTree)->Arg(12500)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceShortestEdge)->Arg(12500)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshoptSimplify)->Arg(12500)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_ReducePartitioningTree/50000", "BM_MeshoptSimplify/50000"},
                               {"BM_ReduceShortestEdge/50000", "BM_MeshoptSimplify/50000"},
                               {"BM_ReducePartitioningTree/50000", "BM_ReducePartitioningTree/12500"},
                               {"BM_ReduceShortestEdge/50000", "BM_ReduceShortestEdge/12500"}});
    return 0;
}
