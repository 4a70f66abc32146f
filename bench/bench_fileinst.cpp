// The file instance's sequence search over 10,000 numbered files (one probe per step of ten and
// at most nine single steps at each end) against opening every file of the sequence in turn;
// and the wire's batched hit test on a miss (a box test per batch) against projecting and
// testing every point of the cloud.
#include <benchmark/benchmark.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqcamera.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "plugins/objects/fileinst/nqfileinst.h"
#include "primgad/p3priwir.h"

#include "bench_ratio.h"
#include "bench_util.h"

namespace {

// The indices run from 0 to 9999, so the names on disk are s00000.nqd to s09999.nqd.
// BM_FindIndexRange checks the number of frames it gets against this value.
const int FILES = 10000;

// One set of objects and files shared by the four benchmarks and never released. BM_FindIndexRange
// changes the file name of finst, the same object that wire was created on.
struct Setup {
    NqAPP *app;
    std::string dir;
    NqOBJ *finst, *wire, *cam;
};

// The function-local static is built by whichever benchmark runs first, and later calls return the
// same one. Each benchmark calls this before its timed loop, so the file creation is not measured.
Setup &setup()
{
    static Setup s = [] {
        // Comes first because the directory of the sequence is built from HOME further down.
        nqbench::use_temp_home("benchfileinst");
        Setup r{};
        r.app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchfileinst", NqTAG_END);
        if (!r.app || !NqRegisterSystemClasses(r.app) || !NqRegisterCodeClasses(r.app) ||
            !NqRegisterWinClasses(r.app) || !NqRegisterObjClasses(r.app) || !NqRegisterLayerClasses(r.app) ||
            !NqRegisterWireClasses(r.app) || !NqRegisterWiFileInstanceClass(r.app))
            abort();
        NqSetClassAttrs(NqCLID_FILEINSTANCE, NqFINSTCA_LoaderFunction, (void *)nqloadlayers, NqTAG_END);
        r.dir = std::string(getenv("HOME")) + "/seq";
        mkdir(r.dir.c_str(), 0700);
        for (int i = 0; i < FILES; i++) {
            char name[64];
            // Zero padding keeps each name the same length: i = 42 gives /s00042.nqd.
            snprintf(name, sizeof name, "/s%05d.nqd", i);
            // The files stay empty, since the benchmarks over the sequence need them only to exist
            // and open.
            FILE *f = fopen((r.dir + name).c_str(), "w");
            if (f) fclose(f);
        }
        // The cloud's contents: a real scene file of one cube.
        const NqVECTOR p0 = {0, 0, 0}, p1 = {1, 0, 0}, p2 = {0, 1, 0}, p3 = {0, 0, 1};
        NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqSendMsgA3(
            level, NqLEVM_ADDTAIL, NULL, NULL,
            NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3, &p3, NqTAG_END));
        NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqTAG_END);
        // Lies beside the numbered files, but its name has no index and so adds nothing to the
        // sequence.
        const std::string cube = r.dir + "/cube.nqd";
        NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, cube.c_str(), NqTAG_END);
        // The filer goes before the level it was given as its scene; from here on only the saved
        // file is used.
        NqObjectDelete(filer);
        NqObjectDelete(level);
        r.finst = (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqFINSTA_FileName, cube.c_str(), NqTAG_END);
        NqSetAttrs(r.finst, NqPRIMA_WireQuality, NqIntToWord(4), NqPRIMA_WireQuality2, NqIntToWord(4), NqTAG_END);
        r.wire = (NqOBJ *)NqObjectCreate(NqCLID_WIFILEINSTANCE, NqWIREA_Object, r.finst, NqTAG_END);
        // The wire has to be updated before its points are counted below. A cloud without points
        // would leave both hit benchmarks nothing to test, hence the abort.
        NqSendMsgA(r.wire, NqWIREM_DOUPDATE, NULL);
        r.cam = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqTAG_END);
        if (!r.cam || NqWifinstPointCount(r.wire) <= 0) abort();
        return r;
    }();
    return s;
}

void BM_FindIndexRange(benchmark::State &state)
{
    Setup &s = setup();
    // Starting in the middle makes the search work both ways: from 5000 there are 5000 files below
    // and 4999 above.
    const std::string first = s.dir + "/s05000.nqd", other = s.dir + "/s05001.nqd";
    bool flip = false;
    for (auto _ : state) {
        // The two names alternate, so an iteration never sets the name that the one before it set.
        NqSetAttrs(s.finst, NqFINSTA_FileName, (flip ? first : other).c_str(), NqTAG_END);
        flip = !flip;
    }
    // Checked once, outside the timing: whichever name was set last, the range found must cover
    // all the files.
    NqINT n = 0;
    NqGetAttrs(s.finst, NqFINSTA_NumFrames, &n, NqTAG_END);
    if (n != FILES) state.SkipWithError("the sequence was not found whole");
}

// What a user would write without the search: open every file from the first until one fails.
void BM_ProbeEveryIndex(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) {
        int found = 0;
        // The loop has no bound of its own. It ends when s10000.nqd fails to open, so a pass makes
        // 10,000 successful opens and one failed one.
        for (int i = 0;; i++) {
            char name[64];
            snprintf(name, sizeof name, "/s%05d.nqd", i);
            FILE *f = fopen((s.dir + name).c_str(), "rb");
            if (!f) break;
            fclose(f);
            found++;
        }
        benchmark::DoNotOptimize(found);
    }
}

void BM_CloudHitBatched(benchmark::State &state)
{
    Setup &s = setup();
    NqVECTOR away = {-5000, -5000, 0}; // a pixel far from every point: a miss
    for (auto _ : state)
        benchmark::DoNotOptimize(
            NqSendMsg3(s.wire, NqWIREM_HITCURVEU, NULL, s.cam, NqWIREA_ProjectedPosition, &away, NqTAG_END));
}

void BM_CloudProjectEveryPoint(benchmark::State &state)
{
    Setup &s = setup();
    const int n = NqWifinstPointCount(s.wire);
    // Allocated once, ahead of the loop, so that only projecting and testing are timed.
    std::vector<NqVECTOR> out((size_t)n);
    for (auto _ : state) {
        NqVCAMMSG m = {};
        m.p3d = (NqVECTOR *)NqWifinstPoints(s.wire);
        m.to3d = out.data();
        m.count = n;
        NqSendMsgA3(s.cam, NqVCM_DO3DTO2DANDSIGNARRAY, NULL, NULL, &m);
        int hits = 0;
        // The same target as the batched test, pixel (-5000, -5000): adding 5000 gives the offset
        // from it, so a point projected to r = 320 is 5320 away. Both axes must lie within the hit
        // distance, and each comparison adds 0 or 1.
        for (const NqVECTOR &p : out)
            hits += fabs(p.r + 5000) <= NqWIRE_HITDISTANCE && fabs(p.s + 5000) <= NqWIRE_HITDISTANCE;
        benchmark::DoNotOptimize(hits);
    }
}

BENCHMARK(BM_FindIndexRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProbeEveryIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloudHitBatched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloudProjectEveryPoint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The strings must equal the registered function names; they carry no size suffix because
    // these benchmarks take no argument.
    NqRunBenchmarksWithRatios(
        argc, argv, {{"BM_FindIndexRange", "BM_ProbeEveryIndex"}, {"BM_CloudHitBatched", "BM_CloudProjectEveryPoint"}});
    return 0;
}
