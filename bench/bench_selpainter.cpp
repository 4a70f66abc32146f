// The selection painter and the soften tool on their hot paths: one selecting paint step over a
// 100,000-point triangle set against a plain loop that projects every point and tests its
// distance to the stroke (the same hits); the 3D painter's ray hits (its ray engine's bounding
// volumes) against brute-force ray-triangle tests over the same triangles; softening an n x n
// grid against a plain neighbour average over a compressed adjacency.
#include <benchmark/benchmark.h>
#include <math.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "core/nqvector.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqgeomfuncs.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqprimhandles.h"
#include "nqobj/nqtriset.h"
#include "nqraytr/nq3dpaint.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqshade/nqmaterial.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqcamera.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/tools/selpainter/nqselpainter.h"

#include "bench_grid.h"
#include "bench_ratio.h"
#include "support/host_libraries.h"

namespace {

// The application is built once, inside the initialiser of a local static, and each later call
// returns the same pointer. A failed creation, class registration or plug-in load aborts the run,
// since the benchmarks would have nothing to measure.
NqAPP *app()
{
    static NqAPP *a = [] {
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchselpainter", NqTAG_END);
        if (!a || !nqtest::register_host_libraries(a)) abort();
        const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/libnqselpainter" + NqPLUGIN_SUFFIX;
        if (!NqOpenHook(0, const_cast<char *>(path.c_str()), a)) abort();
        NqAppSetMacros(a, (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END));
        return a;
    }();
    return a;
}

// A grid of n x n points in the ground plane, spacing `step`, centred at the origin.
NqOBJ *grid(int n, NqFLOAT step) { return nq_bench_grid(n, step); }

// One scene serves both paint benchmarks, so the painter and the plain loop work on the same mesh
// through the same camera.
struct PaintScene {
    NqOBJ *layer, *prims, *mesh;
    NqIADRIVER *driver;
};

PaintScene &paint_scene()
{
    static PaintScene s = [] {
        app();
        PaintScene s;
        s.layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        s.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqSetAttrs(s.layer, NqLAYA_Prims, s.prims, NqTAG_END);
        // 316 x 316 gives 99,856 points, and the step of 10/316 makes the grid nearly 10 units
        // wide.
        s.mesh = grid(316, 10.0 / 316); // about 100,000 points across the view
        NqSendMsgA(s.prims, NqOLAYM_INSERT, s.mesh);
        NqSendMsgA(s.prims, NqOLAYM_SELECTOBJ, s.mesh);
        // The mesh is inserted and selected in the layer before its edit state is set, and all of
        // this precedes the start of the tool.
        NqSendMsgA3(s.mesh, NqPRIMM_SETEDIT, NULL, NULL, NqIntToWord(1));
        s.driver = NqIaDriverCreate(s.layer, s.prims, NULL);
        NqOBJ *ia = NqIaDriverStart(s.driver, NqCLID_IASELPAINTER, 0);
        if (!ia) abort();
        // The tool's attributes are set before the press, so the stroke begins with them in force.
        NqSetAttrs(ia, NqIASELPAINTA_FrontSide, NqIntToWord(0), NqIAA_MultiFlag, NqIntToWord(1), NqTAG_END);
        // The press opens the stroke and no release follows here; the moves sent by BM_PaintStep
        // continue this one stroke.
        NqIaDriverPress(s.driver, 320, 240);
        return s;
    }();
    return s;
}

// One selecting paint step of the stroke (the selection taken away before, untimed).
void BM_PaintStep(benchmark::State &state)
{
    PaintScene &s = paint_scene();
    int x = 300;
    for (auto _ : state) {
        // The selection is cleared while the clock is stopped, so each step has the same points to
        // select again instead of meeting those the step before took.
        state.PauseTiming();
        NqSendMsgA3(s.mesh, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
        state.ResumeTiming();
        // The pointer swings between 300 and 340 at height 240, so from a run's second step on
        // each move covers the 40-unit segment that BM_PlainProjectLoop tests. A run's first move
        // starts wherever the press or the previous run left the pointer.
        x = x == 300 ? 340 : 300;
        NqIaDriverMove(s.driver, x, 240);
    }
}

// Every point projected through the same camera and tested against the same segment.
void BM_PlainProjectLoop(benchmark::State &state)
{
    PaintScene &s = paint_scene();
    NqVECTOR *points = nullptr;
    NqINT count = 0;
    NqGetAttrs(s.mesh, NqTRISA_Points, &points, NqTRISA_PointCount, &count, NqTAG_END);
    NqOBJ *cam = NqIaDriverCamera(s.driver);
    // These are the two end positions of the moves in BM_PaintStep; change them together, or the
    // two benchmarks no longer look for the same hits.
    const NqVECTOR a = {300, 240, 0}, b = {340, 240, 0};
    for (auto _ : state) {
        int hits = 0;
        for (NqINT i = 0; i < count; i++) {
            NqVECTOR p;
            // The message is cleared for each point, so fields not set here are zero. Each point
            // travels in a message of its own, with a count of 1.
            NqVCAMMSG m = {};
            m.p3d = &points[i];
            m.to3d = &p;
            m.count = 1;
            NqSendMsgA3(cam, NqVCM_DO3DTO2DANDSIGN, NULL, NULL, &m);
            // The distance is compared squared, which avoids a root: 400 stands for a radius of
            // 20. A point 19 away gives 361 and counts, one exactly 20 away gives 400 and does
            // not.
            if (400 > NqDistSquareToLineSimple2D(&p, &a, &b)) hits++;
        }
        benchmark::DoNotOptimize(hits);
    }
}

// ---- ray hits ----

struct RayScene {
    NqOBJ *prims, *painter, *cam;
    // Triangle i takes the entries 3i to 3i + 2, so the triangle count is the size divided by 3.
    std::vector<NqVECTOR> tris; // three corners each
};

// Scenes are built on first request and cached under n, which indexes a vector of 128 slots, so n
// must stay below 128. The largest size registered below is 64.
RayScene *ray_scene(int n)
{
    static std::vector<RayScene *> &scenes = *new std::vector<RayScene *>(128, nullptr); // kept to the end
    if (scenes[n]) return scenes[n];
    app();
    RayScene *s = new RayScene;
    s->prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    // The spacing shrinks as n grows, so the mesh keeps a width of 7 to 8 units and only the
    // number of triangles changes between sizes.
    NqOBJ *mesh = grid(n, 8.0 / n);
    NqSendMsgA(s->prims, NqOLAYM_INSERT, mesh);
    s->cam = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqTAG_END);
    s->painter =
        (NqOBJ *)NqObjectCreate(NqCLID_3DPAINTING, Nq3DPAINTA_Layer, s->prims, Nq3DPAINTA_Camera, s->cam, NqTAG_END);
    // The hit preparation is done here, once per scene, so BM_PainterHit times the queries without
    // it.
    NqSendMsg(s->painter, Nq3DPAINTM_PREPAREHIT, NqTAG_END);
    NqVECTOR *points = nullptr;
    NqTRISETFACE *faces = nullptr;
    NqINT fc = 0;
    NqGetAttrs(mesh, NqTRISA_Points, &points, NqTRISA_Faces, &faces, NqTRISA_FaceCount, &fc, NqTAG_END);
    // The corners are copied out through the face indices, so the brute-force loop reads one flat
    // array and needs neither the mesh nor its index lists.
    for (NqINT f = 0; f < fc; f++)
        for (int32_t v : faces[f].vertexind) s->tris.push_back(points[v]);
    scenes[n] = s;
    return s;
}

// Both factors share no divisor with 100, so the sequence runs through 100 different points before
// it repeats. For k = 1 it gives 37 / 25 - 2 = -0.52 and 61 / 25 - 2 = 0.44; both coordinates stay
// between -2 and 1.96, well inside the grid.
NqVECTOR target(int k) { return {((k * 37) % 100) / 25.0 - 2, 0, ((k * 61) % 100) / 25.0 - 2}; }

void BM_PainterHit(benchmark::State &state)
{
    // The scene is fetched before the timed loop, so building it on first use costs the
    // measurement nothing.
    RayScene *s = ray_scene((int)state.range(0));
    int k = 0, hits = 0;
    for (auto _ : state) {
        NqVECTOR p = target(k++), hit;
        hits += NqSendMsg3(s->painter, Nq3DPAINTM_FINDHIT, &p, &hit, NqTAG_END) != NULL;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["triangles"] = (double)s->tris.size() / 3;
}

// Moeller-Trumbore over every triangle, both sides, the nearest kept.
bool brute_hit(const std::vector<NqVECTOR> &tris, const NqVECTOR &o, const NqVECTOR &d, NqFLOAT *best)
{
    // The flag tells whether *best holds a distance yet; on a miss, or with an empty list, *best
    // is left untouched.
    bool any = false;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        NqVECTOR e1, e2, pv, tv, qv;
        // The three differences in this function all pass the triangle's first corner as the
        // second argument. Swapping the arguments of just one would flip the sign of u, v or t and
        // change which hits are accepted.
        VSub(&e1, &tris[i], &tris[i + 1]);
        VSub(&e2, &tris[i], &tris[i + 2]);
        VCross(&pv, &d, &e2);
        const NqFLOAT det = PMul(&e1, &pv);
        // A determinant near zero means a ray parallel to the triangle's plane, or a triangle
        // without area, and dividing by it would give useless values. Taking the absolute value
        // lets both facings through.
        if (fabs(det) < 1e-12) continue;
        VSub(&tv, &tris[i], &o);
        const NqFLOAT u = PMul(&tv, &pv) / det;
        if (u < 0 || u > 1) continue;
        VCross(&qv, &tv, &e1);
        const NqFLOAT v = PMul(&d, &qv) / det;
        // The sum is tested as well because u and v can each be in range outside the triangle: 0.6
        // and 0.5 add up to 1.1 and miss.
        if (v < 0 || u + v > 1) continue;
        const NqFLOAT t = PMul(&e2, &qv) / det;
        if (t > 0 && (!any || t < *best)) *best = t, any = true;
    }
    return any;
}

void BM_BruteForceHit(benchmark::State &state)
{
    RayScene *s = ray_scene((int)state.range(0));
    int k = 0, hits = 0;
    const NqVECTOR dir = {0, -1, 0};
    for (auto _ : state) {
        NqVECTOR o = target(k++);
        // The ray starts above the target by the reach and goes straight down. The direction has
        // length 1 and the grid lies at height 0, so a hit has t equal to the reach.
        o.s += Nq3DPAINT_REACH;
        NqFLOAT t = 0;
        hits += brute_hit(s->tris, o, dir, &t);
    }
    benchmark::DoNotOptimize(hits);
    state.counters["triangles"] = (double)s->tris.size() / 3;
}

// ---- softening ----

struct SoftScene {
    NqOBJ *prims, *mesh;
    // The neighbours of point i are the entries of `neighbours` from offsets[i] up to, but not
    // including, offsets[i + 1].
    std::vector<int> offsets, neighbours;
    std::vector<int> weights, out;
};

SoftScene *soft_scene(int n)
{
    // The vector has 1024 slots indexed by n, so n must stay below 1024.
    static std::vector<SoftScene *> &scenes = *new std::vector<SoftScene *>(1024, nullptr); // kept to the end
    if (scenes[n]) return scenes[n];
    app();
    SoftScene *s = new SoftScene;
    s->prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    s->mesh = grid(n, 1.0);
    NqSendMsgA(s->prims, NqOLAYM_INSERT, s->mesh);
    NqSendMsgA(s->prims, NqOLAYM_SELECTOBJ, s->mesh);
    NqSendMsgA3(s->mesh, NqPRIMM_SETEDIT, NULL, NULL, NqIntToWord(1));
    NqHostLayerKeepNoUndo(s->prims); // the runs' undo steps are not kept
    // The plain adjacency of the same grid (4 neighbours and the diagonal of the faces).
    const int count = n * n;
    // The leading zero gives point 0 a start; with one end pushed per point, the list has count +
    // 1 entries.
    s->offsets.push_back(0);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            // For n = 64 the point in row 1, column 2 has index 66 and gets 2, 130, 65, 67, 1 and
            // 131. The bounds test below trims the edges: corner 0 keeps only three neighbours.
            const int di[] = {-1, 1, 0, 0, -1, 1}, dj[] = {0, 0, -1, 1, -1, 1};
            for (int k = 0; k < 6; k++) {
                const int a = i + di[k], b = j + dj[k];
                if (a >= 0 && a < n && b >= 0 && b < n) s->neighbours.push_back(a * n + b);
            }
            s->offsets.push_back((int)s->neighbours.size());
        }
    s->weights.assign(count, 0);
    s->out.assign(count, 0);
    // The weights stay within 0 to 255, so select_all can narrow them to bytes without loss.
    for (int i = 0; i < count; i++) s->weights[i] = (i * 7) % 256;
    scenes[n] = s;
    return s;
}

void select_all(SoftScene *s)
{
    std::vector<unsigned char> w(s->weights.begin(), s->weights.end());
    // Zero weights are raised to 1, so no point is handed over with a weight of zero.
    for (unsigned char &b : w)
        if (!b) b = 1;
    NqSetAttrs(s->mesh, NqTRISA_SelectedVertices, w.data(), NqTAG_END);
}

void BM_Soften(benchmark::State &state)
{
    SoftScene *s = soft_scene((int)state.range(0));
    for (auto _ : state) {
        // The weights are set again before each pass, untimed, so a pass does not start from the
        // result of the one before.
        state.PauseTiming();
        select_all(s);
        state.ResumeTiming();
        NqSendEMsgA3(s->prims, (char *)NqPRIMEM_SOFTENSELECTION, NULL, NULL, NULL);
    }
    state.counters["points"] = (double)s->weights.size();
}

void BM_PlainNeighbourAverage(benchmark::State &state)
{
    SoftScene *s = soft_scene((int)state.range(0));
    for (auto _ : state) {
        for (size_t i = 0; i < s->weights.size(); i++) {
            // The point's own weight counts too, and the division drops the fraction. For n = 64,
            // point 0 sums 0 + 192 + 7 + 199 = 398 over 4 and yields 99. Results go to `out`, so
            // the weights read are the same in each pass.
            int sum = s->weights[i], c = 1;
            for (int k = s->offsets[i]; k < s->offsets[i + 1]; k++) sum += s->weights[s->neighbours[k]], c++;
            s->out[i] = sum / c;
        }
        benchmark::DoNotOptimize(s->out.data());
    }
    state.counters["points"] = (double)s->weights.size();
}

} // namespace

BENCHMARK(BM_PaintStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainProjectLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PainterHit)->Arg(8)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(BM_BruteForceHit)->Arg(8)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(BM_Soften)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainNeighbourAverage)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Each pair puts the engine's benchmark first and its plain counterpart second. The strings
    // must match the registered names, with the size after the slash, so a changed Arg list needs
    // a change here.
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_PaintStep", "BM_PlainProjectLoop"},
                               {"BM_PainterHit/8", "BM_BruteForceHit/8"},
                               {"BM_PainterHit/16", "BM_BruteForceHit/16"},
                               {"BM_PainterHit/32", "BM_BruteForceHit/32"},
                               {"BM_PainterHit/64", "BM_BruteForceHit/64"},
                               {"BM_Soften/64", "BM_PlainNeighbourAverage/64"},
                               {"BM_Soften/128", "BM_PlainNeighbourAverage/128"},
                               {"BM_Soften/256", "BM_PlainNeighbourAverage/256"}});
    return 0;
}
