// A Wavefront OBJ file of 1,000,000 quads imported into a scene through the filer, against
// tinyobjloader's LoadObj and assimp's ReadFile of the same file, in the same run.
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <tiny_obj_loader.h>
#include <unistd.h>

#include <assimp/Importer.hpp>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "bench_util.h"
#include "plugins/io/obj/nqobjfmt.h"
#include "support/filer_scene.h"

namespace {

constexpr int kSide = 1000; // quads along each side: 1,000,000 quads
// Empty until application() has run. sheet() writes its file there and main() removes it at the
// end.
std::string folder;

NqAPP *application()
{
    static NqAPP *app = [] {
        NqAPP *a = nqbench::exchange_app("benchobjread", NQ_BENCH_PLUGIN_DIR, "nqobjfmt");
        folder = getenv("HOME");
        return a;
    }();
    return app;
}

// The file: a gently curved sheet of (kSide + 1)^2 points with texture vertices, one group.
const std::string &sheet()
{
    // The file is written once, by whichever benchmark asks first, and before that benchmark's
    // timed loop. It calls application() because the path needs folder.
    static const std::string file = [] {
        application();
        const std::string name = folder + "/sheet.obj";
        FILE *f = fopen(name.c_str(), "w");
        if (!f) abort();
        const int n = kSide + 1;
        fprintf(f, "# sheet\ng Sheet\n");
        // Points and texture vertices are written in the same row order, so one number serves for
        // both in the face lines.
        for (int j = 0; j < n; j++)
            for (int i = 0; i < n; i++) fprintf(f, "v %g %g %g\n", i * 0.001, j * 0.001, 0.05 * ((i * j) % 17) / 17.0);
        // The coordinates run from 0 to 1. The cast matters: an integer division would give 0 for
        // all i below 1000.
        for (int j = 0; j < n; j++)
            for (int i = 0; i < n; i++) fprintf(f, "vt %g %g\n", i / (double)kSide, j / (double)kSide);
        for (int j = 0; j < kSide; j++)
            for (int i = 0; i < kSide; i++) {
                // OBJ counts from 1, hence the + 1. The first quad has a = 1, b = 2, c = 1003 and
                // d = 1002, going round its corners.
                const int a = j * n + i + 1, b = a + 1, c = a + n + 1, d = a + n;
                fprintf(f, "f %d/%d %d/%d %d/%d %d/%d\n", a, a, b, b, c, c, d, d);
            }
        // Buffered text may reach the disk only now, so a full disk can show up here first.
        if (fclose(f) != 0) abort();
        return name;
    }();
    return file;
}

struct Scene : nqtest::FilerScene {
    Scene() : FilerScene(application()) {}
    ~Scene() { release(application()); }
};

// Each import replaces the one before (point-wise texture coordinates, no level).
void BM_FilerObjImport(benchmark::State &state)
{
    // Fetched before the scene is made, so the file and the application with its plug-in exist by
    // the time the class attributes are set.
    const std::string &file = sheet();
    Scene s;
    // Set on the format's class and not on one object, so a single call before the loop covers all
    // the loads in it.
    NqSetClassAttrs(NqCLID_NQOBJFMT, NQOBJFMTCLA_Level, NqIntToWord(0), NQOBJFMTCLA_UVMethod,
                    NqIntToWord(OBJ_UV_POINTWISE), NqTAG_END);
    for (auto _ : state)
        if (!s.load(file, true)) abort();
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_TinyobjLoadObj(benchmark::State &state)
{
    const std::string &file = sheet();
    for (auto _ : state) {
        // The containers are new in each iteration, so their growth and release are measured along
        // with the parsing.
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warn, err;
        // The last argument turns triangulation off, so the quads stay quads.
        if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, file.c_str(), nullptr, false)) abort();
        benchmark::DoNotOptimize(shapes.data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_AssimpReadFile(benchmark::State &state)
{
    const std::string &file = sheet();
    for (auto _ : state) {
        // The importer owns the scene it reads and frees it when it goes out of scope, so the
        // release is timed here too.
        Assimp::Importer importer;
        // The 0 asks for no post-processing steps, so only reading and building the scene is
        // measured.
        if (!importer.ReadFile(file, 0)) abort();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

BENCHMARK(BM_FilerObjImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TinyobjLoadObj)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AssimpReadFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // The one filer import is set against both libraries, so its name stands in two pairs.
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_FilerObjImport/iterations:3", "BM_TinyobjLoadObj/iterations:3"},
                               {"BM_FilerObjImport/iterations:3", "BM_AssimpReadFile/iterations:3"}});
    std::error_code ignored;
    // Does nothing if no benchmark set folder. Errors go into the ignored code instead of being
    // thrown.
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    return 0;
}
