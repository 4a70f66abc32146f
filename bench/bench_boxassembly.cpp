// The image viewer's assembly of 8 x 8 rendering boxes of 256 x 256 pixels (raw-image files,
// one colour channel of 3 bytes), driven through the window as its menu drives it, against a
// memcpy of the same bytes; both report MB/s of the assembled image.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqdtype/nqrawimage.h"
#include "nqgad/nqgadstandin.h"
#include "nqsystem/nqsystem.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqidle.h"
#include "oops/nqoops.h"
#include "utils/nqshowimg.h"

#include "bench_ratio.h"

namespace {

// Writes 64 small image files into a temporary home once, then times one window loading and
// assembling them repeatedly. Host owns that state and host() builds it on first use, so the timed
// loop holds only assemble(): one load message, then idle processing until the window stops being
// busy. The copy benchmark moves the same number of bytes, which makes the two rates comparable.
// main deletes the directory after the runs.
constexpr int kTiles = 8, kSide = 256;
// 8 x 256 = 2048 pixels a side, so 2048 x 2048 x 3 = 12,582,912 bytes.
constexpr size_t kBytes = size_t(kTiles) * kSide * kTiles * kSide * 3;

struct Host {
    NqAPP *app = nullptr;
    std::string dir;
    NqOBJ *win = nullptr;
    Host()
    {
        // mkdtemp writes the generated name over the X's, so the pattern must be a writable array.
        char pattern[] = "/tmp/nqbench-XXXXXX";
        if (!mkdtemp(pattern)) abort();
        dir = pattern;
        // Set before the application is created, so that later lookups of HOME find the temporary
        // directory.
        setenv("HOME", dir.c_str(), 1);
        app = NqAppCreate(nullptr, nullptr, NqAA_Gui, NqIntToWord(0), NqAA_AppName, "bench_boxassembly", NqTAG_END);
        int (*const libraries[])(NqAPP *) = {NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterDTypeClasses,
                                             NqRegisterWinClasses, NqRegisterGadClasses};
        for (auto reg : libraries)
            if (!app || !reg(app)) abort();
        if (!NqRegisterShowImageWindowClass(app)) abort();
        std::vector<unsigned char> row(size_t(kSide) * 3, 77);
        for (int y = 0; y < kTiles; y++)
            for (int x = 0; x < kTiles; x++) {
                // The column comes before the row in the name: the last file is b_box_7_7.nqi.
                const std::string name = dir + "/b_box_" + std::to_string(x) + "_" + std::to_string(y) + ".nqi";
                NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_RAWFILE, NqDTFA_FileName, name.c_str(), NqDTFA_Mode,
                                                   NqIntToWord(NqDTMODE_WRITE), NqDTYPEA_Width, NqIntToWord(kSide),
                                                   NqDTYPEA_Height, NqIntToWord(kSide), NqTAG_END);
                NqSendMsg3(f, NqRAWM_ADDCHANNEL, NULL, NqIntToWord(NqCLID_COLORCHANNEL), NqRAWA_Name, NqRAW_COLORNAME,
                           NqDTYPEA_SubCount, NqIntToWord(3), NqTAG_END);
                NqSendMsgA(f, NqDTYPEM_BEGIN, NULL);
                for (int j = 0; j < kSide; j++) NqSendMsgA3(f, NqDTYPEM_SETROWRAW, NqIntToWord(j), NULL, row.data());
                if (!NqSendMsgA(f, NqDTYPEM_END, NULL)) abort();
                NqObjectDelete(f);
            }
        win = (NqOBJ *)NqObjectCreate(NqCLID_SHOWIMAGEWINDOW, NqTAG_END);
        if (!win) abort();
        NqSendMsgA(win, NqRM_REF, NULL);
    }
    void assemble()
    {
        // The temporary path string lives only until this statement ends, that is, until the
        // message returns.
        NqSendMsgA(win, NqSHOWIMGWM_LOADBOXES, (void *)(dir + "/b_box_0_0.nqi").c_str());
        // Starts at 1 so that idle work runs at least once before the window is asked.
        NqINT busy = 1;
        while (busy) {
            while (NqAppDoIdle(app)) {}
            NqGetAttrs(win, NqSHOWIMGWA_Busy, &busy, NqTAG_END);
            // Reached when idle processing has nothing left but the window is still busy; sleeping
            // avoids spinning, at the cost of up to about a millisecond in the measured time.
            if (busy) NqSleepMs(1);
        }
    }
};

Host &host()
{
    static Host h;
    return h;
}

void BM_BoxAssembly(benchmark::State &state)
{
    Host &h = host(); // the boxes are written before the clock runs
    for (auto _ : state) h.assemble();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
// Wall time also counts the sleeps in assemble(), which CPU time would leave out. It adds the
// /real_time suffix that the names in main must carry.
BENCHMARK(BM_BoxAssembly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpySameBytes(benchmark::State &state)
{
    std::vector<unsigned char> from(kBytes, 77), to(kBytes);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), kBytes);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_BoxAssembly/real_time", "BM_MemcpySameBytes/real_time"}});
    std::error_code ignored;
    // If a filter skipped the benchmark, host() is first built here and then removed. The
    // error_code overload reports a failed removal without throwing.
    std::filesystem::remove_all(host().dir, ignored);
    return 0;
}
