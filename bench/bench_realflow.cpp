// A RealFlow particle file of 1,000,000 particles (version 9) imported by the particle format
// into a particle system of the host's scene, against one fread of the whole file and a loop
// that widens each position to doubles, in the same run.
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_ratio.h"
#include "core/nqvector.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqimpexp.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "plugins/io/realflow/nqrealflow.h"

namespace {

// Times two ways of getting the positions of the same million particles out of one file in /tmp.
// scene() and file() build their results on first call and keep them in function statics, so both
// must be called ahead of a timing loop to keep setup out of the figures. The import loop creates
// a reader object, lets it fill the shared primitive layer and empties that layer again, while the
// baseline reads the raw bytes and converts them itself. Any failure aborts the process instead of
// reporting a time.
constexpr int kParticles = 1000000;
// Record i starts at 356 + 110 * i, so record 2 is at 576 and the whole file is 110,000,356 bytes.
constexpr size_t kHeader = 356, kRecord = 110;

struct Scene {
    NqOBJ *prims = nullptr, *root = nullptr;
};

const Scene &scene()
{
    static const Scene s = [] {
        NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchrealflow", NqTAG_END);
        // Registration comes before the creations below, which look classes up by ID; the chain
        // stops at the first failure.
        if (!app || !NqRegisterCodeClasses(app) || !NqRegisterObjClasses(app) || !NqRegisterLayerClasses(app) ||
            !RegisterRealFlowParticleClass(app))
            abort();
        Scene made;
        made.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        made.root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        if (!made.prims || !made.root || !NqHostSetSceneRoot(made.prims, made.root)) abort();
        return made;
    }();
    return s;
}

void put32(std::vector<unsigned char> &b, size_t at, uint32_t v)
{
    // Shifting writes the low byte first whatever the host's byte order: 0x01020304 becomes 04 03
    // 02 01. The caller must leave four bytes after `at`, as nothing checks the size.
    for (int i = 0; i < 4; i++) b[at + (size_t)i] = (unsigned char)(v >> (8 * i));
}
void putf(std::vector<unsigned char> &b, size_t at, float f)
{
    uint32_t u;
    memcpy(&u, &f, 4);
    put32(b, at, u);
}

// The file, written once: header of version 9, then the records with positions (i, -i, 0.5 i).
const std::string &file()
{
    static const std::string path = [] {
        const std::string p = "/tmp/bench_realflow_" + std::to_string(getpid()) + ".bin";
        std::vector<unsigned char> b(kHeader + kRecord * (size_t)kParticles, 0);
        put32(b, 0, NqRF_PARTICLE_MAGIC);
        // Five bytes without a terminator; the zero-filled buffer supplies it.
        memcpy(&b[4], "fluid", 5);
        b[254] = 9;
        put32(b, 276, (uint32_t)kParticles);
        putf(b, 280, 0.1f);
        for (int i = 0; i < kParticles; i++) {
            const size_t at = kHeader + kRecord * (size_t)i;
            // Particle 3 gets (3, -3, 1.5). The values stay exact in a float, and the record's
            // other 98 bytes stay zero.
            putf(b, at, (float)i), putf(b, at + 4, (float)-i), putf(b, at + 8, 0.5f * i);
        }
        FILE *f = fopen(p.c_str(), "wb");
        // fclose is checked too, since buffered bytes may only reach the disk there.
        if (!f || fwrite(b.data(), 1, b.size(), f) != b.size() || fclose(f) != 0) abort();
        atexit([] { unlink(file().c_str()); });
        return p;
    }();
    return path;
}

void BM_RealFlowImport(benchmark::State &state)
{
    const Scene &s = scene();
    const std::string &name = file();
    for (auto _ : state) {
        NqOBJ *io = (NqOBJ *)NqObjectCreate(NqCLID_REALFLOWPARTICLE, NqIEA_FileName, name.c_str(), NqIEA_Mode,
                                            NqIntToWord(1), NqIEA_PrimLayer, s.prims, NqTAG_END);
        if (!io || !NqSendMsgA3(io, NqIEM_READOBJECTS, NULL, NULL, NULL)) abort();
        NqObjectDelete(io);
        state.PauseTiming();
        // Emptied with the clock stopped, so that particles don't pile up from one iteration to
        // the next.
        NqSendMsgA3(s.prims, NqOLAYM_DELETEALL, NULL, NULL, NULL);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

// The baseline: the whole file in one fread, each position widened to doubles.
void BM_FreadWiden(benchmark::State &state)
{
    const std::string &name = file();
    // Both buffers are allocated once, outside the timing; opening and closing the file is timed.
    std::vector<unsigned char> b(kHeader + kRecord * (size_t)kParticles);
    std::vector<NqVECTOR> points((size_t)kParticles);
    for (auto _ : state) {
        FILE *f = fopen(name.c_str(), "rb");
        if (!f || fread(b.data(), 1, b.size(), f) != b.size()) abort();
        fclose(f);
        for (int i = 0; i < kParticles; i++) {
            float v[3];
            // Copied with memcpy because records aren't aligned for floats: record 1 starts at
            // 466, not a multiple of 4.
            memcpy(v, &b[kHeader + kRecord * (size_t)i], sizeof v);
            points[(size_t)i] = NqVECTOR{v[0], v[1], v[2]};
        }
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

BENCHMARK(BM_RealFlowImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadWiden)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_RealFlowImport", "BM_FreadWiden"}});
    return 0;
}
