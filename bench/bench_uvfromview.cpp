// From View of the subdivision-surface bar over one selected surface of 10^4, 10^5 and 10^6
// points in an orthographic front view, against a plain loop that transforms the same points by the same
// matrix, projects them as the camera does and divides by the view's size. Both write one UV per
// point; From View also keeps the undo copy of the surface's arrays it writes in place.
// (Wall times on a shared machine vary; the ratio is taken from CPU time.)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <map>
#include <vector>

#include "core/nqmatrix.h"
#include "nqcode/nqcodestandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqsdsuvset.h"
#include "nqwin/nqcamera.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqtags.h"
#include "s3sdsuv.h"

#include "bench_ratio.h"

namespace {

constexpr int WIDTH = 1920, HEIGHT = 1080;
constexpr double SCALE = 100; // units across the view

struct Scene {
    NqOBJ *layer, *prims, *views, *view, *camera, *surface;
    std::vector<NqVECTOR> points;
};

NqAPP *application()
{
    static NqAPP *app = [] {
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchuvfromview", NqTAG_END);
        if (!a || !NqRegisterWinClasses(a) || !NqRegisterObjClasses(a) || !NqRegisterLayerClasses(a) ||
            !NqRegisterCodeClasses(a))
            abort();
        return a;
    }();
    return app;
}

// A scene of its own for each size: its points lie on rows of 1000 (0.1 apart) at z = 1.
Scene &scene(int points)
{
    static std::map<int, Scene> scenes;
    auto found = scenes.find(points);
    if (found != scenes.end()) return found->second;
    application();
    Scene &s = scenes[points];
    for (int i = 0; i < points; i++) s.points.push_back(NqVECTOR{(i % 1000) * 0.1 - 50, (i / 1000) * 0.1 - 50, 1});
    std::vector<NqVECTOR> uvs((size_t)points, NqVECTOR{0, 0, 0});
    s.surface = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(points), NqSUBDIVA_Points,
                                        s.points.data(), NqSUBDIVA_PointwiseUVCoords, uvs.data(), NqTAG_END);
    NqCOORDSYS front = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    NqFLOAT scale = SCALE;
    s.camera = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqVCA_Width, NqIntToWord(WIDTH), NqVCA_Height, NqIntToWord(HEIGHT),
                                       NqVCA_CoordSys, &front, NqVCA_Scale, &scale, NqTAG_END);
    s.view = (NqOBJ *)NqObjectCreate(NqCLID_VMODEL, NqVMODA_VCam, s.camera, NqTAG_END);
    s.views = (NqOBJ *)NqObjectCreate(NqCLID_VMODLAYER, NqVMODLAYERA_Active3DViewModel, s.view, NqTAG_END);
    s.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    s.layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, s.prims, NqLAYA_ViewModels, s.views, NqTAG_END);
    if (!s.surface || !s.camera || !s.view || !s.views || !s.prims || !s.layer) abort();
    NqHostLayerKeepNoUndo(s.prims); // the runs are not undone: their copies are dropped
    NqSendMsgA(s.prims, NqOLAYM_INSERT, s.surface);
    NqSendMsgA(s.prims, NqOLAYM_SELECTOBJ, s.surface);
    return s;
}

void BM_UVFromView(benchmark::State &state)
{
    const int points = (int)state.range(0);
    Scene &s = scene(points);
    for (auto _ : state) NqSDSUVFromView(s.layer, NULL, NULL, NULL);
    NqVECTOR *uvs = NULL;
    NqGetAttrs(s.surface, NqSUBDIVA_PointwiseUVCoords, &uvs, NqTAG_END);
    if (!uvs || uvs[points - 1].r <= 0) state.SkipWithError("no UVs were written");
    state.SetItemsProcessed(state.iterations() * points);
}

// The same points by the same identity matrix, projected as the orthographic camera does.
void BM_TransformAndDivide(benchmark::State &state)
{
    const int points = (int)state.range(0);
    Scene &s = scene(points);
    NqMATRIX m;
    NqMxIdentity(m);
    std::vector<NqVECTOR> uvs((size_t)points);
    const double pixels_per_unit = WIDTH / SCALE;
    for (auto _ : state) {
        for (int i = 0; i < points; i++) {
            NqVECTOR a;
            NqMxTransform(&a, m, &s.points[(size_t)i]);
            const double x = WIDTH * 0.5 + a.r * pixels_per_unit, y = HEIGHT * 0.5 - a.s * pixels_per_unit;
            uvs[(size_t)i] = NqVECTOR{x / WIDTH, y / HEIGHT, 0};
        }
        benchmark::DoNotOptimize(uvs.data());
    }
    state.SetItemsProcessed(state.iterations() * points);
}

BENCHMARK(BM_UVFromView)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformAndDivide)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_UVFromView/10000", "BM_TransformAndDivide/10000"},
                               {"BM_UVFromView/100000", "BM_TransformAndDivide/100000"},
                               {"BM_UVFromView/1000000", "BM_TransformAndDivide/1000000"}},
                              true);
    return 0;
}
