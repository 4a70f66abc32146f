// 10^6 doubles written through the physics plug-in's library stream on a host file, against the
// library's own binary stream into memory followed by one fwrite of its bytes.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "chrono/chstream.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqapp.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHstreamNqD.h"

#include "bench_ratio.h"

namespace {

constexpr int kValues = 1000000;

struct Kernel {
    // The kernel classes registered in the constructor are tied to this object, so it has to
    // outlive each file object the benchmarks create.
    NqAPP app{};
    std::string dir;
    Kernel()
    {
        char pattern[] = "/tmp/nqbench-XXXXXX";
        if (!mkdtemp(pattern)) abort();
        dir = pattern;
        // HOME must point at the new directory before NqAppFormUserFolder runs, so that a user
        // folder formed from HOME lands there.
        setenv("HOME", dir.c_str(), 1);
        NqAppFormUserFolder(nullptr);
        app.appname = const_cast<char *>("bench_chstream");
        if (!NqOopsInit(&app) || !NqRegisterRootClass(&app) || !NqRegisterIFFClass(&app)) abort();
    }
    std::string path(const char *name) const { return dir + "/" + name; }
};

// Built on the first call and shared by both benchmarks, which make that call before their timed
// loops, so the set-up is not measured.
Kernel &kernel()
{
    static Kernel k;
    return k;
}

void BM_MemoryThenFwrite(benchmark::State &state)
{
    const std::string name = kernel().path("memory.bin");
    for (auto _ : state) {
        chrono::ChStreamOutBinaryMemory out;
        for (int i = 0; i < kValues; i++) out << (double)i * 0.5;
        FILE *fp = fopen(name.c_str(), "wb");
        if (!fp) abort();
        fwrite(out.GetBytes().data(), 1, out.GetBytes().size(), fp);
        fclose(fp);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_HostFileStream(benchmark::State &state)
{
    const std::string name = kernel().path("host.bin");
    for (auto _ : state) {
        NqOBJ *file = NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name.c_str(), NqFIA_Mode, "wb", NqTAG_END);
        if (!file) abort();
        {
            // The inner block ends the stream's life before the file object it writes to is
            // deleted; without it the stream would outlive its file.
            chrono::ChStreamOutNqDBinaryFile out(file);
            for (int i = 0; i < kValues; i++) out << (double)i * 0.5;
        }
        NqObjectDelete(file);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

BENCHMARK(BM_MemoryThenFwrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostFileStream)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_HostFileStream", "BM_MemoryThenFwrite"}});
    std::error_code ignored;
    // The error_code overload reports a failed removal instead of throwing, so a leftover
    // directory does not change the exit status.
    std::filesystem::remove_all(kernel().dir, ignored);
    return 0;
}
