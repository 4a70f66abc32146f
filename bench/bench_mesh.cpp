// The conversion of a NURBS mesh to curves (the mesh tool bar's "U and V Curves") on a mesh of
// N x N points (N = 50, 100, 200) inside a transformed level: 2 N curves of N points each, every point
// brought to absolute space, each curve a new object inserted into the layer. The baseline is
// what a C++ programmer would write without the object system: the rows and columns copied
// into vectors and transformed by the same matrix.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <vector>

#include "core/nqmatrix.h"
#include "nqcode/nqcodestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqobjstandin.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "selgad/s3numesh.h"

#include "bench_ratio.h"

namespace {

NqAPP *app()
{
    static NqAPP *the_app = [] {
        char home[] = "/tmp/nqbenchmesh-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchmesh", NqTAG_END);
        if (!a || !NqRegisterWinClasses(a) || !NqRegisterPackerClass(a) || !NqRegisterGadClasses(a) ||
            !NqRegisterObjClasses(a) || !NqRegisterLayerClasses(a) || !NqRegisterCodeClasses(a) ||
            !NqRegisterIaClasses(a) || !NqRegisterNurbsMeshToolGadgetClass(a))
            abort();
        return a;
    }();
    return the_app;
}

// The level's matrix: a move and a scale.
void level_matrix(NqMATRIX m)
{
    NqMxTranslate(m, 10, -5, 2);
    NqMxConcatScale(m, 2, 3, 0.5);
}

std::vector<NqVECTOR4> grid_points(int side)
{
    std::vector<NqVECTOR4> points;
    points.reserve((size_t)side * side);
    for (int v = 0; v < side; v++)
        for (int u = 0; u < side; u++) points.push_back(NqVECTOR4{(double)u, (double)v, (double)(u ^ v) * 0.01, 1});
    return points;
}

void BM_MeshToCurves(benchmark::State &state)
{
    const int side = (int)state.range(0);
    app();
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA(prims, NqOLAYM_INSERT, level);
    const std::vector<NqVECTOR4> points = grid_points(side);
    NqOBJ *mesh = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(side), NqNUMA_CountV,
                                          NqIntToWord(side), NqNUMA_OrderU, NqIntToWord(4), NqNUMA_OrderV,
                                          NqIntToWord(4), NqNUMA_Points, points.data(), NqTAG_END);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, mesh);
    NqMATRIX m;
    level_matrix(m);
    NqSetAttrs(level, NqPRIMA_Matrix, m, NqTAG_END);
    NqSendMsgA(prims, NqOLAYM_SELECTOBJ, mesh);
    for (auto _ : state) {
        NqSendEMsgA3(prims, (char *)"NqNuMeshToCurvesUV", NULL, NULL, NULL);
        state.PauseTiming();
        if (NqObjectLayerCount(prims) != 1 + 2 * side) {
            state.SkipWithError("the conversion made the wrong number of curves");
            break;
        }
        while (NqObjectLayerCount(prims) > 1) NqSendMsgA(prims, NqOLAYM_REMOVE, NqObjectLayerGet(prims, 1));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2 * side * side);
    NqObjectDelete(prims);
}

// Rows and columns copied into one vector each and transformed point by point.
void BM_PlainCopyAndTransform(benchmark::State &state)
{
    const int side = (int)state.range(0);
    const std::vector<NqVECTOR4> points = grid_points(side);
    NqMATRIX m;
    level_matrix(m);
    for (auto _ : state) {
        std::vector<std::vector<NqVECTOR4>> curves;
        curves.reserve(2 * side);
        for (int dir = 0; dir < 2; dir++)
            for (int c = 0; c < side; c++) {
                std::vector<NqVECTOR4> curve(side);
                for (int i = 0; i < side; i++) {
                    curve[(size_t)i] = points[(size_t)(dir == 0 ? i + side * c : c + side * i)];
                    NqMxFTransform((NqVECTOR *)&curve[(size_t)i], m);
                }
                curves.push_back(std::move(curve));
            }
        benchmark::DoNotOptimize(curves.data());
    }
    state.SetItemsProcessed(state.iterations() * 2 * side * side);
}

BENCHMARK(BM_MeshToCurves)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopyAndTransform)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_MeshToCurves/50", "BM_PlainCopyAndTransform/50"},
                               {"BM_MeshToCurves/100", "BM_PlainCopyAndTransform/100"},
                               {"BM_MeshToCurves/200", "BM_PlainCopyAndTransform/200"}});
    return 0;
}
