// The time blur of a 1920 x 1080 colour frame over 11 TIFF frames (the current one and five on
// each side), read through the image loader and the TIFF plug-in and written into a post image
// of doubles, against ImageMagick's `convert <the 11 files> -evaluate-sequence mean` of the same
// files. Goal: within 2x, each frame file read once.
#include <benchmark/benchmark.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "nqdtype/nqchannel.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqdtype/nqoutput.h"
#include "nqdtype/nqrawimage.h"
#include "nqraytr/nqpostproc.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "plugins/dtype/tiff/nqtifffmt.h"
#include "plugins/postproc/timeblur/nqtblur.h"

#include "bench_ratio.h"
#include "support/host_libraries.h"

namespace {

// Tag values and message arguments travel as pointer-sized words, so integers are widened to that
// size before the cast.
void *nqw(long long v) { return reinterpret_cast<void *>(static_cast<intptr_t>(v)); }

// The 11 frames are the current one, index 5, plus five before and five after, which is the window
// BM_TimeBlur asks for: files 0 to 10.
constexpr int kW = 1920, kH = 1080, kFrames = 11;

// Read from the registered class, so it can be called only after setup has registered the host
// libraries.
const char *colour_name() { return NqClassFind(NqCLID_COLORCHANNEL)->object.name; }

// Frame f as an 8-bit RGB TIFF file, written by the TIFF output.
void write_frame(const std::string &file, int f)
{
    NqOBJ *raw = (NqOBJ *)NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, nqw(kW), NqDTYPEA_Height, nqw(kH), NqTAG_END);
    if (!raw) abort();
    NqSendMsg3(raw, NqRAWM_ADDCHANNEL, nqw(0), nqw(NqCLID_COLORCHANNEL), NqRAWA_Name, NqRAW_COLORNAME,
               NqDTYPEA_SubCount, nqw(3), NqTAG_END);
    std::vector<unsigned char> row(size_t(kW) * 3);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // The casts wrap at 256, so each frame is a shifted pattern: x = 250 in frame 1 gives
            // 257, stored as 1. The shift by f makes the frames differ, so the mean has real work
            // to do.
            row[size_t(x) * 3] = (unsigned char)(x + 7 * f);
            row[size_t(x) * 3 + 1] = (unsigned char)(y + 3 * f);
            row[size_t(x) * 3 + 2] = (unsigned char)((x ^ y) + f);
        }
        NqSendMsgA3(raw, NqDTYPEM_SETROWRAW, nqw(y), nullptr, row.data());
    }
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_TIFFOUTPUT, NqTAG_END);
    if (!o) abort();
    NqSetAttrs(o, NqOUTPA_Path, file.c_str(), TIFFOUTPUT_HasAlpha, nqw(0), NqTAG_END);
    char **subs = nullptr;
    NqGetClassAttrs(NqCLID_COLORCHANNEL, NqCHCA_SubNames, &subs, NqTAG_END);
    // Binds each of the three sub-channels to the one of the same name in the file.
    for (int s = 0; s < 3; ++s)
        NqSendMsg3(o, NqOUTPM_ADDBINDING, (void *)colour_name(), (void *)colour_name(), NqOUTPA_RaySubChannelName,
                   subs[s], NqOUTPA_ImgSubChannelName, subs[s], NqOUTPA_RayChannelClass, nqw(NqCLID_COLORCHANNEL),
                   NqTAG_END);
    // Anything but 1 counts as failure. Stopping here avoids timing a sequence with a missing
    // frame.
    if (NqHostRenderToOutput(o, raw) != 1) abort();
    NqObjectDelete(o);
    NqObjectDelete(raw);
}

struct Setup {
    std::string dir, files;
    NqOBJ *post = nullptr, *port = nullptr;
};

// Runs once, on the first call from either benchmark, so both work on the same files and none of
// this preparation is repeated.
Setup &setup()
{
    static Setup s = [] {
        Setup s;
        char pattern[] = "/tmp/nqbench-tblur-XXXXXX";
        if (!mkdtemp(pattern)) abort();
        s.dir = pattern;
        // Set before the application is created, so that it sees the scratch folder as its home.
        setenv("HOME", s.dir.c_str(), 1);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchtblur", NqTAG_END);
        if (!a || !nqtest::register_host_libraries(a)) abort();
        // Opened before the frames are written, because write_frame creates a TIFF output object
        // and BM_TimeBlur later a time blur object.
        for (const char *plugin : {"/libnqtifffmt", "/nqtblur"}) {
            const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + plugin + NqPLUGIN_SUFFIX;
            if (!NqOpenHook(0, const_cast<char *>(path.c_str()), a)) abort();
        }
        for (int f = 0; f < kFrames; ++f) {
            char name[32];
            snprintf(name, sizeof name, "/f%02d.tif", f);
            write_frame(s.dir + name, f);
            // Each name gets a leading space and single quotes, so the list can be appended
            // straight after "convert" in a shell command.
            s.files += " '" + s.dir + name + "'";
        }
        s.post = (NqOBJ *)NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, nqw(kW), NqDTYPEA_Height, nqw(kH), NqTAG_END);
        if (!s.post) abort();
        NqSendMsg3(s.post, NqRAWM_ADDCHANNEL, nqw(0), nqw(NqCLID_COLORCHANNEL), NqRAWA_Name, colour_name(),
                   NqDTYPEA_SubCount, nqw(3), NqDTYPEA_ChannelType, nqw(NqTID_FLOAT), NqDTYPEA_NormValue, nqw(1),
                   NqTAG_END);
        // The port draws into the post image, so the image has to stay alive as long as the port
        // is used.
        s.port = (NqOBJ *)NqObjectCreate(NqCLID_DRAWPORT, NqDRAWPA_Image, s.post, NqTAG_END);
        if (!s.port) abort();
        return s;
    }();
    return s;
}

void BM_TimeBlur(benchmark::State &state)
{
    Setup &s = setup();
    // Has to match the names setup writes, from f00.tif to f10.tif.
    const std::string format = s.dir + "/f%02d.tif";
    for (auto _ : state) {
        // A new object per iteration, so nothing kept inside it carries over to the next; its
        // creation and deletion are part of the measured time.
        NqOBJ *r = (NqOBJ *)NqObjectCreate(
            NqCLID_TIMEBLURRENDER, NqTBLURA_FileName, format.c_str(), NqTBLURA_Index, nqw(5), NqTBLURA_Before, nqw(5),
            NqTBLURA_After, nqw(5), NqTBLURA_Destination, colour_name(), NqTBLURA_Channel, colour_name(), NqTAG_END);
        if (!r || NqSendMsgA3(r, NqPOSTPRM_PROCESS, s.port, nullptr, nullptr) != nqw(1)) abort();
        NqObjectDelete(r);
    }
}

void BM_ConvertMean(benchmark::State &state)
{
    // Called even though only paths are needed, because it writes the input files when this
    // benchmark runs alone.
    Setup &s = setup();
    const std::string command = "convert" + s.files + " -evaluate-sequence mean '" + s.dir + "/mean.tif'";
    for (auto _ : state)
        if (system(command.c_str()) != 0) abort();
}

BENCHMARK(BM_TimeBlur)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time matters here, since the work is done in a child process that this process's own CPU
// time does not include.
BENCHMARK(BM_ConvertMean)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The names have to match the registered ones exactly, with the "/real_time" suffix that
    // UseRealTime adds.
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_TimeBlur/real_time", "BM_ConvertMean/real_time"}});
    return 0;
}
