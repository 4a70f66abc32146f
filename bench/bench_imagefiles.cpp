// TIFF and ImageMagick images of 4096 x 4096 pixels, each against what a user would otherwise
// run, in the same run:
//   - an RGBA 16-bit image written through the TIFF output (rows of the colour and the alpha
//     channel, LZW, one row per strip) against tiffcp making the same file from the raw pixels;
//   - that file read through the TIFF data type (BEGIN and every row) against one direct
//     TIFFReadRGBAImage of it;
//   - the rows of a decoded image through the ImageMagick data type against one export of all
//     its pixels by MagickCore.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_ratio.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqoutput.h"
#include "nqdtype/nqrawimage.h"
#include "nqmagick/nqmagick.h"
#include "nqtiff/nqtiff.h"
#include "oops/nqfile.h"
#include "oops/nqplugins.h"
#include "plugins/dtype/imagemagick/nqimagemagick.h"
#include "plugins/dtype/tiff/nqtifffmt.h"
#include "support/host_libraries.h"

namespace {

// A side of 4096 gives 16,777,216 pixels, the number of items each benchmark here reports per
// iteration.
constexpr int kSide = 4096;
// Empty until application() has run, so a benchmark calls application(), or read_file() which does
// so, before it builds a path from it.
std::string folder;

NqAPP *application()
{
    // The static initialiser runs once, on the first call; later calls return the same
    // application. Any failure during setup aborts, so callers never test for null.
    static NqAPP *app = [] {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char home[] = "/tmp/nqbenchimages-XXXXXX";
        if (!mkdtemp(home)) abort();
        folder = home;
        // HOME changes before NqAppCreate runs, so that the application looks for its home in the
        // temporary folder and not in the user's own.
        setenv("HOME", home, 1);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchimages", NqTAG_END);
        if (!a || !nqtest::register_host_libraries(a)) abort();
        NqSetPluginDir(a, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        if (!RegisterTiffFileClass(a) || !RegisterTiffOutputClass(a) || !NqRegisterImageMagickClass(a)) abort();
        return a;
    }();
    return app;
}

// A repeatable gradient with a different offset per channel, cut to 16 bits: x=1, y=2, c=3 gives
// 16+14+27000 = 27030, while x=y=4095, c=3 gives 121185, which wraps to 55649.
uint16_t sample(int x, int y, int c) { return (uint16_t)((x * 16 + y * 7 + c * 9000) & 0xFFFF); }

// The pixels as rows of the output's two channels (16-bit colour, 16-bit alpha).
struct Pixels {
    // Colour is interleaved, three samples per pixel, and alpha is a plane of its own. Green at
    // x=2, y=1 is colour[(4096+2)*3+1], element 12295. The colour table takes 96 MiB and the alpha
    // table 32 MiB.
    std::vector<uint16_t> colour, alpha;
    Pixels() : colour((size_t)kSide * kSide * 3), alpha((size_t)kSide * kSide)
    {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                for (int c = 0; c < 3; ++c) colour[((size_t)y * kSide + x) * 3 + c] = sample(x, y, c);
                alpha[(size_t)y * kSide + x] = sample(x, y, 3);
            }
    }
};
const Pixels &pixels()
{
    // Built on the first call and kept for the process, so later writes reuse the same samples.
    static Pixels p;
    return p;
}

void write_through_output(const std::string &file)
{
    // Path and mode are set before BEGIN starts the file. A SETROW message names only a row, so
    // the SELECTCHANNEL sent before it decides which channel the row belongs to; the two loops
    // can't be merged without selecting again at each row.
    const Pixels &p = pixels();
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_TIFFOUTPUT, NqTAG_END);
    NqSetAttrs(o, NqOUTPA_Path, file.c_str(), TIFFOUTPUT_Mode, NqIntToWord(1), NqTAG_END);
    if (!NqSendMsgA3(o, NqOUTPM_BEGIN, NqIntToWord(kSide), NqIntToWord(kSide), nullptr)) abort();
    NqSendMsgA3(o, NqOUTPM_SELECTCHANNEL, nullptr, nullptr, NqIntToWord(NqCLID_COLORCHANNEL));
    // Three samples per pixel, so row 1 starts at element 12288. The cast drops const because the
    // message takes a plain void pointer.
    for (int y = 0; y < kSide; ++y)
        NqSendMsgA3(o, NqOUTPM_SETROW, NqIntToWord(y), nullptr, (void *)&p.colour[(size_t)y * kSide * 3]);
    NqSendMsgA3(o, NqOUTPM_SELECTCHANNEL, nullptr, nullptr, NqIntToWord(NqCLID_ALPHACHANNEL));
    // One sample per pixel here, so row 1 starts at element 4096.
    for (int y = 0; y < kSide; ++y)
        NqSendMsgA3(o, NqOUTPM_SETROW, NqIntToWord(y), nullptr, (void *)&p.alpha[(size_t)y * kSide]);
    // The result of END is tested so that a file that could not be finished stops the run instead
    // of yielding a time.
    if (!NqSendMsgA3(o, NqOUTPM_END, nullptr, nullptr, nullptr)) abort();
    NqObjectDelete(o);
}

void BM_TiffOutputWrite(benchmark::State &state)
{
    application();
    const std::string file = folder + "/output.tif";
    for (auto _ : state) write_through_output(file);
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// The baseline's input: the same pixels as an uncompressed TIFF (made once, not measured).
void BM_TiffcpWrite(benchmark::State &state)
{
    application();
    const std::string plain = folder + "/plain.tif", out = folder + "/tiffcp.tif";
    // The benchmark function can be entered more than once in a process; the existence test makes
    // the preparation happen just the first time.
    if (access(plain.c_str(), F_OK) != 0) {
        // The TIFF output writes the seed, and tiffcp then unpacks it with "-c none", so the timed
        // command has no LZW input to decode.
        write_through_output(folder + "/seed.tif");
        if (system(("tiffcp -c none '" + folder + "/seed.tif' '" + plain + "'").c_str()) != 0) abort();
    }
    // "-c lzw -r 1" asks for LZW with one row per strip, the layout described for the TIFF output.
    // The measured time includes starting the shell and the tool, since system() runs inside the
    // loop.
    const std::string command = "tiffcp -c lzw -r 1 '" + plain + "' '" + out + "'";
    for (auto _ : state)
        if (system(command.c_str()) != 0) abort();
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

const std::string &read_file()
{
    // Written once, on the first call, and shared by the TIFF and ImageMagick readers. Callers
    // fetch it before their timed loop, which keeps the write out of the measurement.
    static const std::string file = [] {
        application();
        const std::string f = folder + "/read.tif";
        write_through_output(f);
        return f;
    }();
    return file;
}

void BM_TiffRead(benchmark::State &state)
{
    const std::string &file = read_file();
    // Four bytes for each pixel of a row, 16,384 in all; the same buffer receives the rows of both
    // channels.
    std::vector<unsigned char> row((size_t)kSide * 4);
    for (auto _ : state) {
        // The object is created and deleted inside the loop, so an iteration pays for opening and
        // BEGIN again and can't profit from what an earlier object had read.
        NqOBJ *d = (NqOBJ *)NqObjectCreate(NqCLID_TIFFFILE, NqDTFA_FileName, file.c_str(), NqTAG_END);
        if (!d || !NqSendMsgA3(d, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr)) abort();
        for (int channel = 0; channel < 2; ++channel) {
            // GETROWRAW carries no channel number, so the channel is selected before its rows are
            // asked for.
            NqSendMsgA3(d, TIFFFILE_SELECTCHANNEL, nullptr, nullptr, NqIntToWord(channel));
            for (int y = 0; y < kSide; ++y) NqSendMsgA3(d, NqDTYPEM_GETROWRAW, NqIntToWord(y), nullptr, row.data());
        }
        NqSendMsgA3(d, NqDTYPEM_END, nullptr, nullptr, nullptr);
        NqObjectDelete(d);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_TIFFReadRGBAImage(benchmark::State &state)
{
    const std::string &file = read_file();
    // One 32-bit word per pixel, 64 MiB, allocated outside the loop so that only reading is timed.
    std::vector<uint32_t> raster((size_t)kSide * kSide);
    for (auto _ : state) {
        // The handle works on this stdio stream, so it is closed first and the stream after it. A
        // failed fopen leaves t null and ends in the same abort as a failed open.
        FILE *f = fopen(file.c_str(), "rb");
        NqTIFF *t = f ? NqTiffOpen(f, file.c_str(), "r") : nullptr;
        if (!t || !NqTiffReadRGBA(t, kSide, kSide, raster.data())) abort();
        NqTiffClose(t);
        fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// The decoded image both ImageMagick measurements read.
NqOBJ *magick_object()
{
    // Created on the first call and kept for the rest of the process, so BM_MagickRows works on
    // one object throughout.
    static NqOBJ *o = [] {
        NqOBJ *d = (NqOBJ *)NqObjectCreate(NqCLID_IMAGEMAGICK, NqDTFA_FileName, read_file().c_str(), NqTAG_END);
        if (!d) abort();
        return d;
    }();
    return o;
}

void BM_MagickRows(benchmark::State &state)
{
    NqOBJ *d = magick_object();
    std::vector<double> row((size_t)kSide * 4);
    for (auto _ : state) {
        // BEGIN and END are repeated on the same object, so their cost is part of an iteration but
        // the object's creation is not.
        if (!NqSendMsgA3(d, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr)) abort();
        for (int y = 0; y < kSide; ++y) NqSendMsgA3(d, NqDTYPEM_GETROWRAW, NqIntToWord(y), nullptr, row.data());
        NqSendMsgA3(d, NqDTYPEM_END, nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_MagickExportImagePixels(benchmark::State &state)
{
    // The returned object is not used: the export below works on an image of its own, read through
    // NqMagickRead.
    magick_object();
    const std::string &file = read_file();
    NqMAGICKREAD request = {file.c_str(), nullptr, nullptr, 0, 0};
    NqMAGICKIMAGE *image = NqMagickRead(&request);
    if (!image) abort();
    // Four doubles per pixel for the whole image, 512 MiB, against the single row that
    // BM_MagickRows needs.
    std::vector<double> all((size_t)kSide * kSide * 4);
    // Only the export is timed; reading the file happened before the loop.
    for (auto _ : state)
        if (!NqMagickExportRGBA(image, all.data())) abort();
    NqMagickFree(image);
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// Iterations(3) also appends "/iterations:3" to the reported name. The pairs in main spell that
// suffix out, so a changed count has to be changed there too.
BENCHMARK(BM_TiffOutputWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TiffcpWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TiffRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TIFFReadRGBAImage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MagickRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MagickExportImagePixels)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_TiffOutputWrite/iterations:3", "BM_TiffcpWrite/iterations:3"},
                               {"BM_TiffRead/iterations:3", "BM_TIFFReadRGBAImage/iterations:3"},
                               {"BM_MagickRows/iterations:3", "BM_MagickExportImagePixels/iterations:3"}});
    return 0;
}
