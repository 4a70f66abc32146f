// The room's wall step on a round room: a 40-segment closed outline of radius 5 with a window in
// every other wall (20 openings), under a gable roof of two sloped slabs with its ridge line
// crossing the outline, with roof samples every 0.1; against the same room under a flat ceiling
// (no ray tests, no roof samples). Rebuilds per second are the inverse of the times.
#include <benchmark/benchmark.h>
#include <math.h>
#include <stdlib.h>

#include <array>
#include <deque>
#include <vector>

#include "nqobj/nqcube.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqroomwalls.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "plugins/objects/wall/nqwall.h"

#include "bench_ratio.h"

using namespace nqwall;

namespace {

const int SEGMENTS = 40;
const NqFLOAT RADIUS = 5, HEIGHT = 2.5;

NqAPP *application()
{
    static NqAPP *a = [] {
        char home[] = "/tmp/nqbenchroom-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchroom", NqTAG_END);
        if (!app || !NqRegisterSystemClasses(app) || !NqRegisterObjClasses(app) || !NqRegisterRaytrClasses(app))
            abort();
        NqSetPluginDir(app, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        if (!NqLoadPluginLibrary(app, const_cast<char *>("nqwall"))) abort();
        return app;
    }();
    return a;
}

NqOBJ *level() { return (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END); }

struct Room {
    RoomWallSettings s{};
    RoomWallContext c{};
    NqLIST holes;
    std::deque<NqHOLE> records;
    NqOBJ *wall = NULL, *roof = NULL;
    std::vector<std::array<NqVECTOR, 3>> lines;

    explicit Room(bool with_roof)
    {
        application();
        c.boundary = level();
        c.walls = level();
        c.up = {0, 0, 1};
        c.height = c.toplimit = HEIGHT;
        NqMxIdentity(c.wallmatrix);
        s.Wall = 1;
        s.End = 1;
        s.CutDist = 0.1;
        NqNewList(&holes);
        std::vector<NqVECTOR> points;
        for (int i = 0; i < SEGMENTS; i++) {
            const double a = 2 * M_PI * (i + 0.5) / SEGMENTS; // the ridge crosses two walls
            points.push_back({RADIUS * cos(a), RADIUS * sin(a), 0});
        }
        NqSendMsgA3(c.boundary, NqLEVM_ADDTAIL, NULL, NULL,
                    NqObjectCreate(NqCLID_NURBS, NqNUA_Order, NqIntToWord(2), NqNUA_Count, NqIntToWord(SEGMENTS),
                                   NqNUA_Points3, points.data(), NqNUA_Closed, NqIntToWord(1), NqTAG_END));
        for (int i = 0; i < SEGMENTS; i += 2) {
            const NqVECTOR &p = points[i], &q = points[(i + 1) % SEGMENTS];
            NqVECTOR dir = {q.r - p.r, q.s - p.s, 0};
            const NqFLOAT len = VNorm(&dir);
            NqHOLE h{};
            h.bbox = {len / 2 - 0.2, len / 2 + 0.2, 0.9, 2.1, -0.1, 0.1};
            NqVECTOR norm;
            NormCross(&norm, &dir, &c.up);
            NqCsSet(&h.cs, &p, &dir, &c.up, &norm);
            records.push_back(h);
            NqAddTail(&holes, &records.back().n);
        }
        if (!with_roof) return;
        // Two slabs rising from 2.2 at y = -6 and y = 6 to 3.4 at the ridge y = 0.
        wall = (NqOBJ *)NqObjectCreate(NqCLID_WALL, NqTAG_END);
        roof = level();
        for (NqFLOAT side : {-1.0, 1.0}) {
            const NqVECTOR p0 = {-6, 6 * side, 2.2}, p1 = {6, 6 * side, 2.2}, p2 = {-6, 0, 3.4},
                           p3 = {-6, 6 * side, 2.3};
            NqSendMsgA3(roof, NqLEVM_ADDTAIL, NULL, NULL,
                        NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3, &p3,
                                       NqTAG_END));
        }
        WallData *wd = (WallData *)NqCL_IADDR(NqClassFind(NqCLID_WALL), wall);
        if (!wall || !(c.engine = prepare_freng(wd, roof))) abort();
        lines.push_back({NqVECTOR{-6, 0, 0}, NqVECTOR{6, 0, 0}, NqVECTOR{1, 0, 0}});
        c.hasroof = 1;
        c.toplimit = 3.6;
        c.rooflines = (const NqVECTOR(*)[3])lines.data();
        c.rooflinecnt = (int)lines.size();
        s.FitDensity = 0.1;
    }

    ~Room()
    {
        FreeWallSDS(&c.wallpart);
        NqObjectDelete(c.boundary);
        NqObjectDelete(c.walls);
        if (roof) NqObjectDelete(roof);
        if (wall) NqObjectDelete(wall);
    }

    // One wall step; what it made is removed again. The faces of the mesh.
    int rebuild()
    {
        if (!CreateWalls(&s, &c, &holes)) abort();
        const int faces = c.wallpart.fcnt;
        FreeWallSDS(&c.wallpart);
        c.wallpart = NqWALLSDS{};
        NqOBJ *o;
        while ((o = (NqOBJ *)NqSendMsgA3(c.walls, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0))))
            NqSendMsgA3(c.walls, NqLEVM_REMOVE, NqIntToWord(1), NULL, o);
        return faces;
    }
};

void BM_RoomWalls(benchmark::State &state)
{
    Room room(state.range(0) != 0);
    int faces = 0;
    for (auto _ : state) benchmark::DoNotOptimize(faces = room.rebuild());
    state.counters["faces"] = faces;
    state.counters["rebuilds_per_s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_RoomWalls)->ArgName("roof")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_RoomWalls/roof:1", "BM_RoomWalls/roof:0"}});
    return 0;
}
