// Snapping in scenes of 120 to about 100,000 triangles (rows of cubes under a floor): the rays a
// snap casts (the fan of sampling 10, 546 rays from a point above the scene) through the ray
// engine's hierarchy, against a brute-force loop over every triangle in the same run. The
// world's rebuild for one snapped object (render into a fresh engine, build the hierarchy) and
// a whole snap of one object by "NqSnap" are reported apart.
#include <benchmark/benchmark.h>
#include <math.h>
#include <stdlib.h>

#include <map>
#include <vector>

#include "core/nqmatrix.h"
#include "nqcode/nqcodestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "plugins/objects/gmanag/nqgm.h"
#include "plugins/objects/gmanag/nqiasnap.h"

#include "bench_ratio.h"

namespace {

// The counts give 120, 1,200, 12,000 and 100,008 triangles. Both the registration in sizes() and
// the pairs in main() read this list, so a new size is added here alone.
const int CUBES[] = {10, 100, 1000, 8334}; // 12 triangles each

NqAPP *app()
{
    static NqAPP *a = [] {
        // mkdtemp writes the final name into this buffer, which therefore has to be a writable
        // array. HOME is changed before the application is created, so what it looks up there
        // comes from an empty directory; if mkdtemp fails, HOME stays as it was.
        char home[] = "/tmp/nqbenchsnap-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        NqAPP *made = NqAppCreate(NULL, NULL, NqAA_AppName, "benchsnap", NqTAG_END);
        if (!made || !NqRegisterSystemClasses(made) || !NqRegisterWinClasses(made) || !NqRegisterObjClasses(made) ||
            !NqRegisterLayerClasses(made) || !NqRegisterGadClasses(made) || !NqRegisterCodeClasses(made) ||
            !NqRegisterIaClasses(made) || !NqRegisterRaytrClasses(made))
            abort();
        // The directory is set first because the library is then loaded by its bare name.
        NqSetPluginDir(made, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        if (!NqLoadPluginLibrary(made, const_cast<char *>("nqgmanag"))) abort();
        return made;
    }();
    return a;
}

struct Scene {
    NqOBJ *prims = nullptr, *object = nullptr;
    std::vector<NqVECTOR> triangles; // three corners each, in absolute space
};

// A primitive layer of n small cubes on a grid (the floor of the scene) and one cube above.
Scene &scene(int n)
{
    // The scenes are cached by cube count. A std::map keeps references to its elements valid when
    // others are added, so a returned Scene stays usable; a new entry has a null `prims` and gets
    // built.
    static std::map<int, Scene> made;
    Scene &s = made[n];
    if (s.prims) return s;
    app();
    s.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    // The side is rounded up so that n cubes fit: n = 10 gives 4, with rows of 4, 4 and 2 cubes.
    const int side = (int)ceil(sqrt((double)n));
    for (int i = 0; i < n; i++) {
        const NqVECTOR p0 = {(double)(i % side), 0, (double)(i / side)};
        // Each cube is 0.9 wide and 0.5 high on a grid of spacing 1, which leaves a gap of 0.1
        // between neighbours.
        const NqVECTOR p1 = {p0.r + 0.9, 0, p0.t}, p2 = {p0.r, 0.5, p0.t}, p3 = {p0.r, 0, p0.t + 0.9};
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3,
                                           &p3, NqTAG_END);
        NqSendMsgA3(s.prims, NqOLAYM_INSERT, NULL, NULL, c);
    }
    s.object = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    NqSendMsgA3(s.prims, NqOLAYM_INSERT, NULL, NULL, s.object);
    // The triangles the engine holds, for the brute-force baseline.
    for (int i = 0; i < NqObjectLayerCount(s.prims); i++) {
        NqOBJ *c = NqObjectLayerGet(s.prims, i);
        // The cube to be snapped is left out, so the list holds exactly 12 triangles for each
        // floor cube.
        if (c == s.object) continue;
        NqVECTOR corner[8];
        NqVECTOR p[4];
        NqGetAttrs(c, NqCUBEA_P0, &p[0], NqCUBEA_P1, &p[1], NqCUBEA_P2, &p[2], NqCUBEA_P3, &p[3], NqTAG_END);
        // The bits of k choose the edges added to the first corner. For the cube at the origin, k
        // = 5 adds the first and third edges and gives (0.9, 0, 0.9); k = 7 adds all three.
        for (int k = 0; k < 8; k++) {
            corner[k] = p[0];
            for (int a = 0; a < 3; a++)
                if (k & (1 << a)) {
                    corner[k].r += p[a + 1].r - p[0].r;
                    corner[k].s += p[a + 1].s - p[0].s;
                    corner[k].t += p[a + 1].t - p[0].t;
                }
        }
        // Each row goes round one face, so its first and third corners are opposite. The loop
        // below splits the face along that diagonal: 0, 1, 3, 2 becomes the triangles 0, 1, 3 and
        // 0, 3, 2.
        static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                        {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const int *f : faces)
            for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) s.triangles.push_back(corner[k]);
    }
    return s;
}

// The fan of sampling 10 from above the scene's middle.
const std::vector<NqVECTOR> &fan()
{
    static std::vector<NqVECTOR> dirs = [] {
        std::vector<NqVECTOR> d;
        const int pitchres = 20, s = 10;
        // The poles, steps 0 and 20, are skipped because their rings shrink to a point; they are
        // added below as one ray each.
        for (int i = 1; i < pitchres; i++) {
            const double a = i * M_PI / pitchres, sa = sin(a);
            // The number of rays in a ring follows its circumference, which keeps the spacing
            // roughly even: 8 rays at step 1, 40 at step 10. The 19 rings hold 544 rays, and the
            // two poles make it 546.
            const int headres = (int)ceil(s * fabs(sa)) * 4;
            for (int j = 0; j < headres; j++) {
                const double b = 2 * j * M_PI / headres;
                // Each direction has length 1, so the distances found along the rays are true
                // lengths.
                d.push_back({sin(b) * sa, cos(a), cos(b) * sa});
            }
        }
        d.push_back({0, 1, 0});
        d.push_back({0, -1, 0});
        return d;
    }();
    return dirs;
}

NqVECTOR origin_of(int n)
{
    // This is the middle of the grid at height 3, above the cube tops at 0.5; n = 10 gives (2, 3,
    // 2). The engine and the brute-force loop both start their rays here.
    const double side = ceil(sqrt((double)n));
    return {side / 2, 3, side / 2};
}

NqOBJ *world(Scene &s)
{
    // The caller owns the returned engine and must delete it. The scene is rendered between the
    // begin and end calls, and the hit structure is prepared last, when the geometry is complete.
    NqOBJ *fr = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    NqSendMsgA3(fr, NqFRM_BEGINWORLD, NULL, NULL, NULL);
    // This list is the message for the render method that the layer passes on to its objects; it
    // names the engine that receives them.
    NqTAG tags[] = {{NqPRIMA_RenderEngine, fr}, {NqTAG_END, NULL}};
    NqSendMsg(s.prims, NqPLAYM_PERFORMONROOT, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_RENDER), NqOLAYA_PMsg, tags,
              NqTAG_END);
    NqSendMsgA3(fr, NqFRM_ENDWORLD, NULL, NULL, NULL);
    NqSendMsgA3(fr, NqFRM_OPTIMIZEHIT, NULL, NULL, NULL);
    return fr;
}

void BM_SnapRays(benchmark::State &state)
{
    Scene &s = scene((int)state.range(0));
    // The engine is built before the loop and deleted after it, so only the ray queries are timed.
    NqOBJ *fr = world(s);
    NqVECTOR o = origin_of((int)state.range(0)), hp;
    for (auto _ : state)
        for (const NqVECTOR &d : fan()) benchmark::DoNotOptimize(NqSendMsgA3(fr, NqFRM_FINDHIT, &o, (void *)&d, &hp));
    // An item is one ray, so the reported rate is rays per second and can be compared with that of
    // BM_BruteRays.
    state.SetItemsProcessed(state.iterations() * (int64_t)fan().size());
    NqObjectDelete(fr);
}

// The nearest hit of each ray over every triangle (Moeller-Trumbore).
void BM_BruteRays(benchmark::State &state)
{
    Scene &s = scene((int)state.range(0));
    const std::vector<NqVECTOR> &tri = s.triangles;
    const NqVECTOR o = origin_of((int)state.range(0));
    for (auto _ : state) {
        for (const NqVECTOR &d : fan()) {
            // Infinity stands for a miss, and any real hit is nearer. A ray straight down onto a
            // cube top ends with 3 - 0.5 = 2.5.
            double best = INFINITY;
            for (size_t i = 0; i < tri.size(); i += 3) {
                const NqVECTOR e1 = {tri[i + 1].r - tri[i].r, tri[i + 1].s - tri[i].s, tri[i + 1].t - tri[i].t};
                const NqVECTOR e2 = {tri[i + 2].r - tri[i].r, tri[i + 2].s - tri[i].s, tri[i + 2].t - tri[i].t};
                const NqVECTOR p = {d.s * e2.t - d.t * e2.s, d.t * e2.r - d.r * e2.t, d.r * e2.s - d.s * e2.r};
                const double det = e1.r * p.r + e1.s * p.s + e1.t * p.t;
                // Only a vanishing determinant is skipped, to avoid the division; its sign does
                // not matter, so both sides of a triangle can be hit.
                if (fabs(det) < 1e-300) continue;
                const NqVECTOR sv = {o.r - tri[i].r, o.s - tri[i].s, o.t - tri[i].t};
                const double u = (sv.r * p.r + sv.s * p.s + sv.t * p.t) / det;
                if (u < 0 || u > 1) continue;
                const NqVECTOR q = {sv.s * e1.t - sv.t * e1.s, sv.t * e1.r - sv.r * e1.t, sv.r * e1.s - sv.s * e1.r};
                const double v = (d.r * q.r + d.s * q.s + d.t * q.t) / det;
                const double t = (e2.r * q.r + e2.s * q.s + e2.t * q.t) / det;
                // The lower limit on t drops hits behind the origin or practically at it, and the
                // comparison with `best` keeps the nearest of the rest.
                if (v >= 0 && u + v <= 1 && t > 1e-9 && t < best) best = t;
            }
            benchmark::DoNotOptimize(best);
        }
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)fan().size());
}

// The rebuild each snapped object costs: the scene rendered into a fresh engine.
void BM_WorldRebuild(benchmark::State &state)
{
    Scene &s = scene((int)state.range(0));
    // Deleting the engine is part of the measured time, along with rendering and preparing it.
    for (auto _ : state) NqObjectDelete(world(s));
}

// One object snapped by "NqSnap" (rebuild and rays, pivot contact, sampling 10).
void BM_SnapOne(benchmark::State &state)
{
    Scene &s = scene((int)state.range(0));
    const NqVECTOR o = origin_of((int)state.range(0));
    for (auto _ : state) {
        NqMATRIX m;
        NqCOORDSYS cs = {};
        // The object is first carried back to the starting point, since the previous snap may have
        // moved it. From an origin at (2, 0.5, 2) to (2, 3, 2), the translation is (0, 2.5, 0).
        // This reset is timed together with the snap.
        NqGetAttrs(s.object, NqPRIMA_ObjectSpace, &cs, NqTAG_END);
        NqMxTranslate(m, o.r - cs.origin.r, o.s - cs.origin.s, o.t - cs.origin.t);
        NqSendMsgA3(s.object, NqPRIMM_PRECONCATMATRIX, NULL, NULL, m);
        NqSendEMsg(s.prims, (char *)"NqSnap", NqIASNAPA_Target, s.object, NqIASNAPA_Sampling, NqIntToWord(10),
                   NqIASNAPA_RotateType, NqIntToWord(NqSNAPROT_NONE), NqTAG_END);
    }
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int n : CUBES) b->Arg(n);
}

BENCHMARK(BM_SnapRays)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BruteRays)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldRebuild)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapOne)->Apply(sizes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    NqRatioReporter::Pairs pairs;
    // The names are put together in the registered form, such as "BM_SnapRays/10". The rebuild and
    // the single snap have no plain counterpart and so do not appear in a pair.
    for (int n : CUBES) pairs.push_back({"BM_SnapRays/" + std::to_string(n), "BM_BruteRays/" + std::to_string(n)});
    NqRunBenchmarksWithRatios(argc, argv, pairs);
    return 0;
}
