// A triangulated subdivision surface saved as VRML97 through the filer (the face-set builder)
// and its file loaded back as a surface, against our VRML97 library alone loading and saving
// the same file, in the same run; two sizes show the growth.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_ratio.h"
#include "bench_util.h"
#include "nqobj/nqsubdiv.h"
#include "plugins/io/vrml/nqvrml.h"
#include "vrml97/vrml97.h"
#include "support/filer_scene.h"

namespace {

std::string folder;

NqAPP *application()
{
    static NqAPP *app = [] {
        NqAPP *a = nqbench::exchange_app("benchvrmlgeom", NQ_BENCH_PLUGIN_DIR, "nqvrml");
        folder = getenv("HOME");
        if (!NqClassFind(NqCLID_VRML)) abort();
        return a;
    }();
    return app;
}

// A scene holding one polygonal surface of `triangles` triangles over a grid of points.
struct Scene : nqtest::FilerScene {
    explicit Scene(int triangles) : FilerScene(application())
    {
        if (triangles <= 0) return;
        const int row = 250, cells = triangles / 2, rows = (cells + row - 1) / row;
        std::vector<NqVECTOR> points;
        for (int j = 0; j <= rows; j++)
            for (int i = 0; i <= row; i++) points.push_back({i * 0.1, j * 0.1, 0.01 * ((i * 7 + j * 3) % 11)});
        std::vector<NqINT> corners;
        for (int c = 0; c < cells; c++) {
            const NqINT i = c % row, j = c / row, a = j * (row + 1) + i, b = a + 1, d = a + row + 1, e = d + 1;
            for (NqINT k : {a, b, e, a, e, d}) corners.push_back(k);
        }
        std::vector<NqSUBDIVFACE> faces;
        for (size_t f = 0; f < corners.size() / 3; f++)
            faces.push_back(NqSUBDIVFACE{3, &corners[f * 3], NULL, NULL, NULL, 0});
        NqOBJ *sds = (NqOBJ *)NqObjectCreate(
            NqCLID_SUBDIVISION, NqRA_Name, "Surface", NqSUBDIVA_PointCount, NqIntToWord((NqINT)points.size()),
            NqSUBDIVA_Points, points.data(), NqSUBDIVA_FaceCount, NqIntToWord((NqINT)faces.size()), NqSUBDIVA_Faces,
            faces.data(), NqSUBDIVA_Type, NqIntToWord(NqSUBDIVTYPE_POLYGONAL), NqTAG_END);
        if (!sds) abort();
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, sds);
    }
    ~Scene() { release(application()); }
};

std::string file_of(int triangles) { return folder + "/surface" + std::to_string(triangles) + ".wrl"; }

// One save of the surface and one load of its file (replacing the scene), per iteration.
void BM_VrmlSurfaceSaveLoad(benchmark::State &state)
{
    const int triangles = (int)state.range(0);
    Scene s(triangles);
    const std::string file = file_of(triangles);
    Scene target(0);
    for (auto _ : state) {
        if (!s.save_by_extension(file)) abort();
        if (!target.load(file, true)) abort();
    }
    state.SetItemsProcessed(state.iterations() * triangles);
}

// The same file loaded and saved by our VRML97 library alone.
void BM_LibraryLoadSave(benchmark::State &state)
{
    const int triangles = (int)state.range(0);
    const std::string file = file_of(triangles), copy = folder + "/copy" + std::to_string(triangles) + ".wrl";
    {
        Scene s(triangles);
        if (!s.save_by_extension(file)) abort();
    }
    for (auto _ : state) {
        vrml97::SceneGraph g;
        if (!g.load(file.c_str()) || !g.save(copy.c_str())) abort();
    }
    state.SetItemsProcessed(state.iterations() * triangles);
}

BENCHMARK(BM_VrmlSurfaceSaveLoad)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryLoadSave)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_VrmlSurfaceSaveLoad/100000", "BM_LibraryLoadSave/100000"},
                               {"BM_VrmlSurfaceSaveLoad/100000", "BM_VrmlSurfaceSaveLoad/25000"},
                               {"BM_LibraryLoadSave/100000", "BM_LibraryLoadSave/25000"}});
    return 0;
}
