// Chunk-file write and read of 10^6 typed values in nested chunks (100 LIST chunks of 10 DATA
// chunks of 1000 values, LONG and FLOAT alternating), in native and in big-endian order,
// against fwrite/fread of the same values one at a time on a plain stdio stream.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "nqsystem/nqsystem.h"
#include "oops/nqapp.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

#include "bench_ratio.h"

namespace {

// The product is 1,000,000 values. kValuesPerChunk has to be even: the loops handle a LONG and a
// FLOAT per step of two, so 1001 would write 1002 values while the item count said 1001.
constexpr int kLists = 100, kChunksPerList = 10, kValuesPerChunk = 1000;
const NqINT kLIST = MakeID('L', 'I', 'S', 'T'), kDATA = MakeID('D', 'A', 'T', 'A');

// Sets up just the root and IFF classes on an NqAPP of its own, without NqAppCreate(), and owns
// the temporary directory that holds the benchmark files.
struct Kernel {
    NqAPP app{};
    std::string dir;
    Kernel()
    {
        char pattern[] = "/tmp/nqbench-XXXXXX";
        if (!mkdtemp(pattern)) abort();
        dir = pattern;
        setenv("HOME", dir.c_str(), 1);
        NqAppFormUserFolder(nullptr);
        app.appname = const_cast<char *>("bench_iff");
        // The checks run left to right and stop at the first failure, so the classes are
        // registered only after NqOopsInit() has succeeded, the root class before the IFF class.
        if (!NqOopsInit(&app) || !NqRegisterRootClass(&app) || !NqRegisterIFFClass(&app)) abort();
    }
    std::string path(const char *name) const
    {
        char system[256];
        // The result is copied into the returned string before the local buffer goes out of scope.
        return NqToSystemPath(system, (dir + "/" + name).c_str(), sizeof system);
    }
};

Kernel &kernel()
{
    static Kernel k;
    return k;
}

NqOBJ *openIff(const char *name, const char *mode, int native)
{
    NqINT outer = NqIFF_FORM64, type = NqIFF_SCENE;
    // The temporary path string lives until this whole statement ends, so its characters stay
    // valid throughout NqObjectCreate().
    return NqObjectCreate(NqCLID_IFF, NqFIA_FileName, kernel().path(name).c_str(), NqFIA_Mode, mode, NqIFFA_ChunkID,
                          &outer, NqIFFA_SubID, &type, NqIFFA_Native, native, NqTAG_END);
}

// Each BEGINWRITE is matched by an ENDWRITE in reverse order: a LIST is opened, its ten DATA
// chunks are opened and closed inside it, and then the LIST is closed.
void writeIffFile(const char *name, int native)
{
    NqOBJ *w = openIff(name, "wb", native);
    NqFLOAT f = 0.5;
    for (int l = 0; l < kLists; ++l) {
        NqSendMsgA(w, NqIFFM_BEGINWRITE, NqIntToWord(kLIST));
        for (int c = 0; c < kChunksPerList; ++c) {
            NqSendMsgA(w, NqIFFM_BEGINWRITE, NqIntToWord(kDATA));
            for (int v = 0; v < kValuesPerChunk; v += 2) {
                NqSendMsgA(w, NqFM_WRITELONG, NqIntToWord(v));
                NqSendMsgA(w, NqFM_WRITEFLOAT, &f);
            }
            NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr);
        }
        NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr);
    }
    // Deleting the object here makes its tear-down part of the timed write, as fclose() is in
    // writeStdioFile().
    NqObjectDelete(w);
}

void BM_IffWrite(benchmark::State &state)
{
    const int native = static_cast<int>(state.range(0));
    for (auto _ : state) writeIffFile("write.iff", native);
    state.SetItemsProcessed(state.iterations() * kLists * kChunksPerList * kValuesPerChunk);
}

void BM_IffRead(benchmark::State &state)
{
    const int native = static_cast<int>(state.range(0));
    // Written once outside the timed loop, in the same byte order as it will be read, and under
    // another name than BM_IffWrite's file.
    writeIffFile("read.iff", native);
    long long sum = 0;
    for (auto _ : state) {
        NqOBJ *r = openIff("read.iff", "rb", native);
        NqINT id;
        NqLONG l;
        NqFLOAT f;
        // The outer call enters a LIST and the inner one a DATA chunk. A zero result ends each
        // loop: the inner after the tenth DATA chunk, so that the LIST can be closed, and the
        // outer after the hundredth LIST. The ids are not compared, so the reader relies on the
        // exact nesting of writeIffFile().
        while (NqSendMsgA(r, NqIFFM_BEGINREAD, &id)) {
            while (NqSendMsgA(r, NqIFFM_BEGINREAD, &id)) {
                for (int v = 0; v < kValuesPerChunk; v += 2) {
                    NqSendMsgA(r, NqFM_READLONG, &l);
                    NqSendMsgA(r, NqFM_READFLOAT, &f);
                    // A chunk adds 0 + 2 + ... + 998 = 249,500, so a pass adds 249,500,000. A
                    // 32-bit sum would overflow in the ninth pass, hence the long long.
                    sum += l;
                }
                NqSendMsgA(r, NqIFFM_ENDREAD, nullptr);
            }
            NqSendMsgA(r, NqIFFM_ENDREAD, nullptr);
        }
        NqObjectDelete(r);
    }
    // Using the sum keeps the compiler from dropping the additions as dead code.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kLists * kChunksPerList * kValuesPerChunk);
}

// Writes the same sequence of values with no chunk headers: 500 pairs of 4 + 8 bytes make 6000
// bytes per chunk's worth and 6,000,000 for the file.
void writeStdioFile(const char *name)
{
    FILE *fp = fopen(kernel().path(name).c_str(), "wb");
    double f = 0.5;
    for (int c = 0; c < kLists * kChunksPerList; ++c)
        for (int v = 0; v < kValuesPerChunk; v += 2) {
            int32_t l = v;
            fwrite(&l, 4, 1, fp);
            fwrite(&f, 8, 1, fp);
        }
    fclose(fp);
}

void BM_StdioWrite(benchmark::State &state)
{
    for (auto _ : state) writeStdioFile("write.raw");
    state.SetItemsProcessed(state.iterations() * kLists * kChunksPerList * kValuesPerChunk);
}

void BM_StdioRead(benchmark::State &state)
{
    writeStdioFile("read.raw");
    long long sum = 0;
    for (auto _ : state) {
        FILE *fp = fopen(kernel().path("read.raw").c_str(), "rb");
        int32_t l;
        double f;
        for (int c = 0; c < kLists * kChunksPerList; ++c)
            for (int v = 0; v < kValuesPerChunk; v += 2) {
                // A short read aborts, so a truncated file can't pass for a fast one.
                if (fread(&l, 4, 1, fp) != 1 || fread(&f, 8, 1, fp) != 1) abort();
                sum += l;
            }
        fclose(fp);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kLists * kChunksPerList * kValuesPerChunk);
}

BENCHMARK(BM_StdioWrite)->Unit(benchmark::kMillisecond);
// The argument is passed on as `native`, 1 or 0, and becomes the "/1" or "/0" in the names that
// main() pairs up.
BENCHMARK(BM_IffWrite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdioRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IffRead)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_IffWrite/1", "BM_StdioWrite"},
                               {"BM_IffWrite/0", "BM_StdioWrite"},
                               {"BM_IffRead/1", "BM_StdioRead"},
                               {"BM_IffRead/0", "BM_StdioRead"}});
    std::error_code ignored;
    // Runs after the last benchmark, since all the files lie in this directory. The error_code
    // overload reports a failed removal there instead of throwing, and the result is ignored.
    std::filesystem::remove_all(kernel().dir, ignored);
    return 0;
}
