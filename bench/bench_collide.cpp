// The collision mesh of a subdivision surface of n x n quads, built by the physics plug-in's
// walk through the host's triangle-set conversion (class 678), against copying the same
// triangles straight from a triangle set, each corner carried into the body's frame as the walk
// carries it; and the nearest point of a curved NURBS patch found by the plug-in's optimiser
// search against sampling the patch on a grid of equal accuracy.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <vector>

#include "chrono/chcollision.h"
#include "chrono/chmath.h"
#include "nqia/nqiatrimake.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "nqsystem/nqremember.h"
#include "oops/nqapp.h"
#include "plugins/objects/movira/CHRmove.h"
#include "plugins/objects/movira/CHcollideNqD.h"

#include "bench_ratio.h"

namespace {

NqAPP *app()
{
    // The lambda runs once, on the first call, and later calls return the same application. Each
    // benchmark calls app() before it creates any object, because the classes have to be
    // registered by then.
    static NqAPP *the_app = [] {
        char home[] = "/tmp/nqbenchcollide-XXXXXX";
        // HOME is changed before the application is created. If the directory cannot be made, HOME
        // keeps its value and the run goes on.
        if (mkdtemp(home)) setenv("HOME", home, 1);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchcollide", NqTAG_END);
        if (!a || !NqRegisterRememberClass(a) || !NqRegisterObjClasses(a) || !NqRegisterLayerClasses(a) ||
            !NqRegisterIntactClass(a) || !NqRegisterIaTriMakeClass(a))
            abort();
        return a;
    }();
    return the_app;
}

struct Grid {
    std::vector<NqVECTOR> points;
    std::vector<NqINT> quads; // four indices each
};

// Lays out (n + 1) x (n + 1) points row by row and joins them into n x n quads; n = 30 gives 961
// points and 900 quads. The sine gives the sheet a slight ripple, at most 0.1 high.
Grid grid(int n)
{
    Grid g;
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++) g.points.push_back({(double)i, (double)j, 0.1 * std::sin(i + j)});
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            // a is the quad's first corner, and one row further on is n + 1 indices later. For n =
            // 30, i = 2, j = 1 it is 33, and the quad goes round as 33, 34, 65, 64.
            const NqINT a = j * (n + 1) + i;
            g.quads.insert(g.quads.end(), {a, a + 1, a + n + 2, a + n + 1});
        }
    return g;
}

void BM_CollideThrough678(benchmark::State &state)
{
    app();
    const Grid g = grid((int)state.range(0));
    std::vector<NqSUBDIVFACE> faces(g.quads.size() / 4);
    for (size_t f = 0; f < faces.size(); f++) {
        faces[f] = NqSUBDIVFACE{};
        faces[f].vcount = 4;
        // Each face points into g.quads instead of holding its own indices, so g must stay alive
        // and unchanged while the faces are in use. The cast is there because g is const and the
        // field is not.
        faces[f].vertexindices = const_cast<NqINT *>(&g.quads[4 * f]);
    }
    NqOBJ *sds = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(g.points.size()),
                                         NqSUBDIVA_Points, g.points.data(), NqSUBDIVA_FaceCount,
                                         NqIntToWord(faces.size()), NqSUBDIVA_Faces, faces.data(), NqTAG_END);
    chrono::ChVector<double> p;
    chrono::ChMatrix33<double> R;
    // With ones on the diagonal the body's frame has the same axes as the surface's; the carrying
    // of each corner is still computed, so its cost stays in the measurement.
    R.FillDiag(1);
    for (auto _ : state) {
        // A new model and a zero counter in each pass keep shapes from piling up from one pass to
        // the next.
        chrono::collision::ChCollisionModel model;
        int counter = 0;
        chrono::recurse_coll_model_from_nqd(&model, sds, 0, &p, &R, &counter, nullptr);
        benchmark::DoNotOptimize(model.GetNshapes());
    }
    NqObjectDelete(sds);
}

void BM_CopyFromTriangleSet(benchmark::State &state)
{
    app();
    const Grid g = grid((int)state.range(0));
    std::vector<NqTRISETFACE> faces;
    for (size_t f = 0; f < g.quads.size(); f += 4)
        for (int k : {1, 2}) {
            NqTRISETFACE t{};
            t.vertexind[0] = g.quads[f], t.vertexind[1] = g.quads[f + k], t.vertexind[2] = g.quads[f + k + 1];
            faces.push_back(t);
        }
    NqOBJ *set = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord(g.points.size()),
                                         NqTRISA_Points, g.points.data(), NqTRISA_FaceCount, NqIntToWord(faces.size()),
                                         NqTRISA_Faces, faces.data(), NqTAG_END);
    // Each corner carried into the body's frame, as the walk carries it.
    const chrono::ChVector<double> p;
    chrono::ChMatrix33<double> R;
    R.FillDiag(1);
    for (auto _ : state) {
        NqINT np = 0, nf = 0;
        NqVECTOR *pts = nullptr;
        NqTRISETFACE *fs = nullptr;
        // The set is asked for its arrays inside the timed loop, so the baseline also pays for
        // reaching the data.
        NqGetAttrs(set, NqTRISA_PointCount, &np, NqTRISA_Points, &pts, NqTRISA_FaceCount, &nf, NqTRISA_Faces, &fs,
                   NqTAG_END);
        chrono::geometry::ChTriangleMesh mesh;
        for (NqINT i = 0; i < nf; i++) {
            const int32_t *v = fs[i].vertexind;
            auto at = [&](int k) {
                return chrono::ChTrasform<double>::TrasformParentToLocal(
                    chrono::ChVector<double>(pts[v[k]].r, pts[v[k]].s, pts[v[k]].t), p, R);
            };
            mesh.addTriangle(at(0), at(1), at(2));
        }
        chrono::collision::ChCollisionModel model;
        model.AddTriangleMesh(mesh, false, false);
        benchmark::DoNotOptimize(model.GetNshapes());
    }
    NqObjectDelete(set);
}

NqOBJ *patch()
{
    static NqOBJ *p = [] {
        // The mesh class must be registered before the patch is created, and this may be the first
        // use of the application.
        app();
        std::vector<NqVECTOR4> pts;
        // The heights are 0 along the edges i = 0 and j = 0 and never exceed 0.5. All weights are
        // 1.
        for (int j = 0; j < 4; j++)
            for (int i = 0; i < 4; i++) pts.push_back({(double)i, (double)j, 0.5 * std::sin(i * j), 1});
        return (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(4), NqNUMA_CountV, NqIntToWord(4),
                                       NqNUMA_OrderU, NqIntToWord(3), NqNUMA_OrderV, NqIntToWord(3), NqNUMA_Points,
                                       pts.data(), NqTAG_END);
    }();
    return p;
}

void BM_NearestSurfPoint(benchmark::State &state)
{
    NqOBJ *s = patch();
    // At height 2 the point stands clear of the patch, whose control points reach no higher than
    // 0.5, so the nearest distance is not zero.
    NqVECTOR P = {1.3, 1.7, 2.0};
    for (auto _ : state) {
        // Both parameters are reset in each pass, so no search sees the answer of the one before.
        double u = 0, v = 0;
        FindNearestSurfPoint(s, &P, &u, &v, 0, 0, 1e-6, 0);
        benchmark::DoNotOptimize(u + v);
    }
}

// A 300 x 300 grid: parameter steps of 1/300, about the accuracy the search reaches.
void BM_GridSampling(benchmark::State &state)
{
    NqOBJ *s = patch();
    NqVECTOR P = {1.3, 1.7, 2.0};
    const int n = 300;
    for (auto _ : state) {
        double best = 1e30;
        // Both ends are included, so u and v reach exactly 1 and one pass makes 301 x 301 = 90,601
        // evaluations.
        for (int j = 0; j <= n; j++)
            for (int i = 0; i <= n; i++) {
                NqVECTOR uvw = {(double)i / n, (double)j / n, 0}, q = {0, 0, 0};
                NqSendMsgA3(s, NqPRIMM_EVALUATE, NULL, &uvw, &q);
                // Squared distances order the samples as the distances would, without a square
                // root for each.
                const double d = (q.r - P.r) * (q.r - P.r) + (q.s - P.s) * (q.s - P.s) + (q.t - P.t) * (q.t - P.t);
                if (d < best) best = d;
            }
        benchmark::DoNotOptimize(best);
    }
}

BENCHMARK(BM_CollideThrough678)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFromTriangleSet)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestSurfPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridSampling)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_CollideThrough678/30", "BM_CopyFromTriangleSet/30"},
                               {"BM_CollideThrough678/100", "BM_CopyFromTriangleSet/100"},
                               {"BM_NearestSurfPoint", "BM_GridSampling"}});
    return 0;
}
