// Load and save of a VRML97 file with one IndexedFaceSet of 100,000 triangles with our VRML97
// library, against Coin reading the same file (SoDB::readAllVRML) and reading and writing it
// back (SoWriteAction), in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "support/vrml_coin.h"
#include "vrml97/vrml97.h"

#include "bench_ratio.h"

namespace {

// 224 x 224 grid points, two triangles per cell: 223 x 223 x 2 = 99,458, then 542 more over the
// first row of cells to make 100,000.
constexpr int kSide = 224;
constexpr int kTriangles = 100000;

// The constructor writes the mesh that all four benchmarks read. The two rewriting ones save to
// files of their own, so the mesh stays the same for every run.
struct Files {
    std::string dir, mesh, out, coinOut;
    Files()
    {
        // mkdtemp writes the folder's name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/nqbenchvrml-XXXXXX";
        if (!mkdtemp(pattern)) abort();
        dir = pattern;
        mesh = dir + "/mesh.wrl", out = dir + "/ours.wrl", coinOut = dir + "/coin.wrl";
        vrml97::SceneGraph g;
        auto *shape = new vrml97::ShapeNode;
        auto *ifs = new vrml97::IndexedFaceSetNode;
        auto *coord = new vrml97::CoordinateNode;
        // Point (x, y) gets index y * kSide + x. Heights go from 0 to 1.0 in steps of 0.1: x = 1,
        // y = 1 gives 10 % 11 = 10, so 1.0.
        for (int y = 0; y < kSide; y++)
            for (int x = 0; x < kSide; x++) coord->addPoint(x * 0.01f, y * 0.01f, (float)((x * 7 + y * 3) % 11) * 0.1f);
        int n = 0;
        // After the last row, y = 222, the modulo leads back to row 0. The 542 triangles still due
        // then cover 271 cells: the 223 of row 0 and 48 of row 1.
        for (int y = 0; n < kTriangles; y = (y + 1) % (kSide - 1))
            for (int x = 0; x < kSide - 1 && n < kTriangles; x++)
                for (int t = 0; t < 2 && n < kTriangles; t++, n++) {
                    const int a = y * kSide + x;
                    // Both triangles share the diagonal from a to a + kSide + 1. For a = 0 they
                    // are 0, 1, 225 and 0, 225, 224.
                    const int tri[2][3] = {{a, a + 1, a + kSide + 1}, {a, a + kSide + 1, a + kSide}};
                    for (int i : tri[t]) ifs->addCoordIndex(i);
                    // In VRML97, -1 ends a face, so each triangle takes four entries, 400,000 in
                    // all.
                    ifs->addCoordIndex(-1);
                }
        ifs->addChildNode(coord);
        shape->addChildNode(ifs);
        g.addNode(shape);
        if (!g.save(mesh.c_str())) abort();
    }
    // Runs at program end, because files() holds the object as a static.
    ~Files() { (void)system(("rm -rf '" + dir + "'").c_str()); }
};

Files &files()
{
    static Files f;
    return f;
}

void BM_OursLoad(benchmark::State &state)
{
    for (auto _ : state) {
        // A new graph in each iteration, so every load starts empty; freeing the graph counts in
        // the time.
        vrml97::SceneGraph g;
        if (!g.load(files().mesh.c_str())) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(g.getNodes());
    }
}
BENCHMARK(BM_OursLoad)->Unit(benchmark::kMillisecond);

void BM_CoinLoad(benchmark::State &state)
{
    for (auto _ : state) {
        const nqtest::CoinVrml c = nqtest::coinReadVrml(files().mesh);
        if (!c.ok) state.SkipWithError("Coin's read failed");
        benchmark::DoNotOptimize(c.coordIndex.data());
    }
}
BENCHMARK(BM_CoinLoad)->Unit(benchmark::kMillisecond);

void BM_OursLoadSave(benchmark::State &state)
{
    for (auto _ : state) {
        vrml97::SceneGraph g;
        // The save is tried only after a successful load.
        if (!g.load(files().mesh.c_str()) || !g.save(files().out.c_str())) state.SkipWithError("load or save failed");
    }
}
BENCHMARK(BM_OursLoadSave)->Unit(benchmark::kMillisecond);

void BM_CoinLoadSave(benchmark::State &state)
{
    for (auto _ : state)
        if (!nqtest::coinRewriteVrml(files().mesh, files().coinOut)) state.SkipWithError("Coin's rewrite failed");
}
BENCHMARK(BM_CoinLoadSave)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Each pair sets our library against Coin on the same task.
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_OursLoad", "BM_CoinLoad"}, {"BM_OursLoadSave", "BM_CoinLoadSave"}});
    return 0;
}
