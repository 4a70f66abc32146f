// Movies of 250 frames of 640 x 480: written through the movie settings (2616) and the movie
// data type (2618) as the renderer hands rows (and, for information, by the headless animation
// render with its channel mapping), against `ffmpeg -f rawvideo -pix_fmt rgb24
// -s 640x480 -r 25 -i - -c:v mpeg1video` fed the same frames through a pipe; read back through
// the data type (a frame at a time, row by row, in one animation bracket) against `ffmpeg -i
// <movie> -f rawvideo -pix_fmt rgb24 -` read from a pipe. Both sides encode with one thread, at
// 1500 kb/s, a group of 12 pictures. Goal: within 1.5x each way.
#include <benchmark/benchmark.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqanimoutput.h"
#include "nqdtype/nqchannel.h"
#include "nqdtype/nqdtanim.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqdtype/nqoutput.h"
#include "nqdtype/nqrawimage.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/dtype/ffmpeg/nqffmpeg.h"

#include "bench_ratio.h"
#include "support/host_libraries.h"

namespace {

void *nqw(long long v) { return reinterpret_cast<void *>(static_cast<intptr_t>(v)); }

constexpr int kW = 640, kH = 480, kFrames = 250, kDistinct = 25;

// Frame `f` of the sequence, packed RGB: a moving gradient with a moving block.
std::vector<unsigned char> picture(int f)
{
    std::vector<unsigned char> out(size_t(kW) * kH * 3);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            unsigned char *p = &out[(size_t(y) * kW + x) * 3];
            const bool block = x >= 20 * f && x < 20 * f + 80 && y >= 100 && y < 200;
            p[0] = (unsigned char)(x + 5 * f);
            p[1] = (unsigned char)(y + 3 * f);
            p[2] = block ? 250 : (unsigned char)((x + y) / 5);
        }
    return out;
}

struct Setup {
    std::string dir, ours, theirs;
    std::vector<std::vector<unsigned char>> pictures;
    std::vector<NqOBJ *> images; // kDistinct rendered images
    std::vector<NqOBJ *> frames; // kFrames, the images in turn
    NqOBJ *settings = nullptr;
};

NqOBJ *rendered(const std::vector<unsigned char> &pic)
{
    NqOBJ *raw = (NqOBJ *)NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, nqw(kW), NqDTYPEA_Height, nqw(kH), NqTAG_END);
    if (!raw) abort();
    NqSendMsg3(raw, NqRAWM_ADDCHANNEL, nqw(0), nqw(NqCLID_COLORCHANNEL), NqRAWA_Name, NqRAW_COLORNAME,
               NqDTYPEA_SubCount, nqw(3), NqTAG_END);
    NqSendMsgA3(raw, NqRAWM_SELECTCHANNEL, nqw(0), nullptr, nqw(NqCLID_COLORCHANNEL));
    NqSendMsgA3(raw, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr);
    for (int y = 0; y < kH; ++y)
        NqSendMsgA3(raw, NqDTYPEM_SETROWRAW, nqw(y), nullptr, (void *)&pic[size_t(y) * kW * 3]);
    NqSendMsgA3(raw, NqDTYPEM_END, nullptr, nullptr, nullptr);
    return raw;
}

Setup &setup()
{
    static Setup s = [] {
        Setup s;
        char pattern[] = "/tmp/nqbench-ffmpeg-XXXXXX";
        if (!mkdtemp(pattern)) abort();
        s.dir = pattern;
        setenv("HOME", s.dir.c_str(), 1);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchffmpeg", NqTAG_END);
        if (!a || !nqtest::register_host_libraries(a)) abort();
        const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/libnqffmpeg" + NqPLUGIN_SUFFIX;
        if (!NqOpenHook(0, const_cast<char *>(path.c_str()), a)) abort();
        s.ours = s.dir + "/ours.mpg";
        s.theirs = s.dir + "/theirs.mpg";
        for (int f = 0; f < kDistinct; ++f) {
            s.pictures.push_back(picture(f));
            s.images.push_back(rendered(s.pictures.back()));
        }
        for (int f = 0; f < kFrames; ++f) s.frames.push_back(s.images[size_t(f % kDistinct)]);
        s.settings = (NqOBJ *)NqObjectCreate(NqCLID_FFMPEGSETTINGS, NqTAG_END);
        if (!s.settings) abort();
        NqSetAttrs(s.settings, NqOUTPA_Path, s.ours.c_str(), NqFFMPEGOSETA_Format, "mpeg", NqFFMPEGOSETA_VideoSystem,
                   nqw(NqFFMPEGFPS_PAL), NqFFMPEGOSETA_Quality, nqw(NqFFMPEGQUALITY_MEDIUM), NqTAG_END);
        return s;
    }();
    return s;
}

// The renderer's rows handed to the settings as they are: the animation bracket around each
// frame's BEGIN, its colour channel's rows, END.
void write_ours(Setup &s)
{
    if (!NqSendMsgA3(s.settings, NqANIMOSETM_BEGINANIMATION, nqw(kW), nqw(kH), nullptr)) abort();
    for (int f = 0; f < kFrames; ++f) {
        const std::vector<unsigned char> &pic = s.pictures[size_t(f % kDistinct)];
        if (!NqSendMsgA3(s.settings, NqOUTPM_BEGIN, nqw(kW), nqw(kH), nullptr) ||
            !NqSendMsgA3(s.settings, NqOUTPM_SELECTCHANNELBYNAME, nullptr, nullptr, (void *)"Color"))
            abort();
        for (int y = 0; y < kH; ++y)
            if (!NqSendMsgA3(s.settings, NqOUTPM_SETROW, nqw(y), nullptr, (void *)&pic[size_t(y) * kW * 3])) abort();
        if (!NqSendMsgA3(s.settings, NqOUTPM_END, nullptr, nullptr, nullptr)) abort();
    }
    if (!NqSendMsgA3(s.settings, NqANIMOSETM_ENDANIMATION, nullptr, nullptr, nullptr)) abort();
}

void write_theirs(Setup &s)
{
    const std::string command = "ffmpeg -loglevel error -y -threads 1 -f rawvideo -pix_fmt rgb24 -s 640x480 -r 25 -i - "
                                "-c:v mpeg1video -threads 1 -b:v 1500k -g 12 -f mpeg '" +
                                s.theirs + "'";
    FILE *p = popen(command.c_str(), "w");
    if (!p) abort();
    for (int f = 0; f < kFrames; ++f) {
        const std::vector<unsigned char> &pic = s.pictures[size_t(f % kDistinct)];
        if (fwrite(pic.data(), 1, pic.size(), p) != pic.size()) abort();
    }
    if (pclose(p) != 0) abort();
}

void BM_WriteThroughSettings(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) write_ours(s);
}

// The same frames through the headless animation render, which maps each rendered image's
// channels to the output's through the bindings, sample by sample (for information).
void BM_RenderAnimation(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state)
        if (!NqHostRenderAnimation(s.settings, s.frames.data(), kFrames)) abort();
}

void BM_WriteFfmpegCli(benchmark::State &state)
{
    Setup &s = setup();
    for (auto _ : state) write_theirs(s);
}

void BM_ReadThroughDataType(benchmark::State &state)
{
    Setup &s = setup();
    write_ours(s);
    std::vector<unsigned char> row(size_t(kW) * 3);
    unsigned long sum = 0;
    for (auto _ : state) {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_FFMPEG, NqDTFA_FileName, s.ours.c_str(), NqDTFA_Mode,
                                           nqw(NqDTMODE_READ), NqTAG_END);
        if (!o) abort();
        NqINT total = 0;
        NqGetAttrs(o, NqDTANIMA_TotalFrames, &total, NqTAG_END);
        if (total != kFrames) abort();
        NqSendMsgA3(o, NqDTANIMM_BEGINANIMATION, nullptr, nullptr, nullptr);
        for (int f = 0; f < kFrames; ++f) {
            NqSetAttrs(o, NqDTANIMA_CurrentFrame, nqw(f), NqTAG_END);
            if (!NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr)) abort();
            for (int y = 0; y < kH; ++y) NqSendMsgA3(o, NqDTYPEM_GETROWRAW, nqw(y), nullptr, row.data());
            NqSendMsgA3(o, NqDTYPEM_END, nullptr, nullptr, nullptr);
            sum += row[0];
        }
        NqSendMsgA3(o, NqDTANIMM_ENDANIMATION, nullptr, nullptr, nullptr);
        NqObjectDelete(o);
    }
    benchmark::DoNotOptimize(sum);
}

void BM_ReadFfmpegCli(benchmark::State &state)
{
    Setup &s = setup();
    write_ours(s);
    std::vector<unsigned char> frame(size_t(kW) * kH * 3);
    const std::string command = "ffmpeg -loglevel error -threads 1 -i '" + s.ours + "' -f rawvideo -pix_fmt rgb24 -";
    for (auto _ : state) {
        FILE *p = popen(command.c_str(), "r");
        if (!p) abort();
        int frames = 0;
        while (fread(frame.data(), 1, frame.size(), p) == frame.size()) ++frames;
        pclose(p);
        if (frames != kFrames) abort();
    }
}

BENCHMARK(BM_WriteThroughSettings)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderAnimation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteFfmpegCli)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadThroughDataType)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadFfmpegCli)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_WriteThroughSettings/real_time", "BM_WriteFfmpegCli/real_time"},
                               {"BM_RenderAnimation/real_time", "BM_WriteFfmpegCli/real_time"},
                               {"BM_ReadThroughDataType/real_time", "BM_ReadFfmpegCli/real_time"}});
    return 0;
}
