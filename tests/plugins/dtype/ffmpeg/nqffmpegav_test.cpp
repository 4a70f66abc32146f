// The movie wrapper: our own movies as ffprobe and ffmpeg see them, frames read back in any
// order, output names, the format, codec and pixel format lists, every listed muxer writing a
// movie, and names that are no local files.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "plugins/dtype/ffmpeg/movie_frames.h"
#include "plugins/dtype/ffmpeg/nqffmpegav.h"
#include "support/app_fixture.h"
#include "support/nqtestdirs.h"

extern "C" void av_free(void *);
// The HEVC encoder library keeps one block of its own to the end of the process.
extern "C" const char *__lsan_default_suppressions() { return "leak:libx265.so\n"; }

namespace {

struct MovieWrapper : AppFixture {
    std::string path(const std::string &name) const { return home.path() + "/" + name; }

    std::vector<std::string> formats()
    {
        int n = 0;
        char **list = NqFFMPEGGetAvailFormats(&n);
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back(list[i]);
        NqFFMPEGFreeFormats(list, n);
        return out;
    }
    std::vector<std::string> codecs(const char *format)
    {
        int n = 0;
        char **list = NqFFMPEGGetAvailCodecs(format, &n);
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back(list[i]);
        NqFFMPEGFreeCodecs(list, n);
        return out;
    }
};

// A movie shorter than a second with the defaults: ffprobe sees what we wrote, we count what
// it counts, and every frame comes back close to what went in.
TEST_F(MovieWrapper, AShortMovieReadsBackAsFfprobeSeesIt)
{
    const std::string file = path("short.mpg");
    ASSERT_TRUE(movie::write(file, 64, 48, "mpeg", nullptr, 0, 25, 200, 10));
    EXPECT_EQ(movie::probe(file, "codec_name"), "mpeg1video");
    EXPECT_EQ(movie::probe(file, "r_frame_rate"), "25/1");
    EXPECT_EQ(movie::probe(file, "pix_fmt"), "yuv420p");
    EXPECT_EQ(movie::probe(file, "width"), "64");
    EXPECT_EQ(movie::probe(file, "nb_read_frames"), "10");

    int w = 0, h = 0;
    NqINT count = 0;
    NqFFMPEG *r = NqFFMPEGReadBegin(file.c_str(), &w, &h, &count);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(std::to_string(count), movie::probe(file, "nb_read_frames"));
    movie::Frame got(size_t(w) * h * 3);
    for (int f = 0; f < 10; ++f) {
        ASSERT_TRUE(NqFFMPEGReadFrame(r, f, got.data())) << "frame " << f;
        EXPECT_GT(movie::psnr(got, movie::picture(64, 48, f)), 30.0) << "frame " << f;
    }
    EXPECT_FALSE(NqFFMPEGReadFrame(r, 10, got.data()));
    EXPECT_EQ(NqFFMPEGReadEnd(r), 1);
}

// Frame n is the picture ffmpeg decodes as frame n, in whatever order the frames are asked
// for: after a frame further on, the decoder starts again from the first with nothing held.
TEST_F(MovieWrapper, FramesComeBackInAnyOrder)
{
    const std::string file = path("order.mpg");
    ASSERT_TRUE(movie::write(file, 64, 48, "mpeg", nullptr, 0, 25, 200, 8));
    const std::vector<movie::Frame> reference = movie::decoded(file, 64, 48);
    ASSERT_EQ(reference.size(), 8u);
    int w = 0, h = 0;
    NqINT count = 0;
    NqFFMPEG *r = NqFFMPEGReadBegin(file.c_str(), &w, &h, &count);
    ASSERT_NE(r, nullptr);
    movie::Frame got(size_t(w) * h * 3);
    for (int f : {0, 1, 2, 1, 5, 2, 7, 0, 3, 3}) {
        ASSERT_TRUE(NqFFMPEGReadFrame(r, f, got.data())) << "frame " << f;
        int closest = -1;
        double best = -1;
        for (size_t i = 0; i < reference.size(); ++i) {
            const double p = movie::psnr(got, reference[i]);
            if (p > best) best = p, closest = int(i);
        }
        EXPECT_EQ(closest, f);
        EXPECT_GT(best, 40.0) << "frame " << f;
    }
    NqFFMPEGReadEnd(r);
}

// The muxer's first extension replaces the name's own (never a folder's dot); a long name is
// cut to 254 characters first.
TEST_F(MovieWrapper, OutputNamesTakeTheMuxersExtension)
{
    ASSERT_EQ(mkdir(path("take.2").c_str(), 0755), 0);
    const std::string longer = path(std::string(300 - path("").size(), 'a'));
    ASSERT_EQ(longer.size(), 300u);
    const struct {
        std::string given, written;
    } cases[] = {
        {path("render.avi"), path("render.mpg")},           {path("render"), path("render.mpg")},
        {path("take.2/render"), path("take.2/render.mpg")}, {"file:" + path("plain.mpeg"), path("plain.mpg")},
        {longer, longer.substr(0, 254) + ".mpg"},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(movie::write(c.given, 32, 32, "mpeg", nullptr, 0, 25, 200, 2)) << c.given;
        EXPECT_TRUE(movie::exists(c.written)) << c.given;
        EXPECT_EQ(movie::probe(c.written, "nb_read_frames"), "2") << c.given;
    }
    EXPECT_FALSE(movie::exists(path("take")));
}

TEST_F(MovieWrapper, AnUnknownFormatWritesAsMpegAfterAReport)
{
    const std::string file = path("guess.mpg");
    ASSERT_TRUE(movie::write(file, 32, 32, "nosuchformat", nullptr, 0, 25, 200, 3));
    EXPECT_TRUE(reported("Could not detect format nosuchformat, trying to guess one"));
    EXPECT_EQ(movie::run("ffprobe -v error -show_entries format=format_name -of csv=p=0 " + movie::quoted(file)),
              "mpeg\n");
    // A muxer that is no movie file of its own (no file, numbered names) is not taken either.
    clearErrors();
    ASSERT_TRUE(movie::write(path("pictures"), 32, 32, "image2", nullptr, 0, 25, 200, 2));
    EXPECT_TRUE(reported("Could not detect format image2, trying to guess one"));
    EXPECT_TRUE(movie::exists(path("pictures.mpg")));
}

TEST_F(MovieWrapper, ANullCodecIsTheFormatsDefault)
{
    char *def = NqFFMPEGGetDefaultCodec("avi");
    ASSERT_NE(def, nullptr);
    EXPECT_STREQ(def, "mpeg4 (12)");
    av_free(def);
    ASSERT_TRUE(movie::write(path("default.avi"), 64, 48, "avi", nullptr, 0, 25, 400, 3));
    EXPECT_EQ(movie::probe(path("default.avi"), "codec_name"), "mpeg4");
    char *mpeg = NqFFMPEGGetDefaultCodec("mpeg");
    ASSERT_NE(mpeg, nullptr);
    EXPECT_STREQ(mpeg, "mpeg1video (1)");
    av_free(mpeg);
    EXPECT_EQ(NqFFMPEGGetDefaultCodec("nosuchformat"), nullptr);
    EXPECT_TRUE(reported("ERROR: format nosuchformat  not found"));
}

// Frames are timed by their count, whatever numbers the caller gives them.
TEST_F(MovieWrapper, PresentationNumbersCountTheFrames)
{
    const std::string file = path("times.avi");
    NqFFMPEG *m = NqFFMPEGWriteBegin(file.c_str(), 32, 32, "avi", nullptr, 0, 25, 400);
    ASSERT_NE(m, nullptr);
    for (int n : {7, 3, 100}) ASSERT_TRUE(NqFFMPEGWriteFrame(m, n, movie::picture(32, 32, n).data()));
    ASSERT_TRUE(NqFFMPEGWriteEnd(m));
    EXPECT_EQ(
        movie::run("ffprobe -v error -select_streams v:0 -show_entries packet=pts -of csv=p=0 " + movie::quoted(file)),
        "0\n1\n2\n");
    EXPECT_EQ(movie::probe(file, "time_base"), "1/25");
}

// The writer codes with an encoder: a codec FFmpeg only decodes is no codec for writing.
TEST_F(MovieWrapper, TheWriterTakesOnlyEncoders)
{
    EXPECT_EQ(NqFFMPEGWriteBegin(path("rv40.mkv").c_str(), 32, 32, "matroska", "rv40 (69)", 0, 25, 200), nullptr);
    EXPECT_TRUE(reported("No codec for format matroska"));
    EXPECT_FALSE(reported("Cannot find encoder for codec"));
    EXPECT_FALSE(movie::exists(path("rv40.mkv")));
    // The lists name every implementation, the decoders too.
    const std::vector<std::string> mkv = codecs("matroska");
    EXPECT_NE(std::find(mkv.begin(), mkv.end(), "rv40 (69)"), mkv.end());
}

TEST_F(MovieWrapper, FailuresLeaveNoFileBehind)
{
    // mpeg1video codes no rate of 15 frames per second: the encoder refuses to open.
    EXPECT_EQ(NqFFMPEGWriteBegin(path("slow.mpg").c_str(), 32, 32, "mpeg", "mpeg1video (1)", 0, 15, 200), nullptr);
    EXPECT_TRUE(reported("Opening codec mpeg:mpeg1video (1) failed"));
    const struct {
        int w, h, pix, fps, kbps;
    } refused[] = {{0, 32, 0, 25, 200}, {32, -1, 0, 25, 200},    {40000, 32, 0, 25, 200},
                   {32, 32, 0, 0, 200}, {32, 32, 9999, 25, 200}, {32, 32, -5, 25, 200}};
    for (const auto &c : refused)
        EXPECT_EQ(NqFFMPEGWriteBegin(path("bad.mpg").c_str(), c.w, c.h, "mpeg", nullptr, c.pix, c.fps, c.kbps),
                  nullptr);
    EXPECT_EQ(movie::run("ls -A " + movie::quoted(home.path()) + " | grep -c mpg"), "0\n");
    EXPECT_EQ(NqFFMPEGWriteEnd(nullptr), 0);
}

TEST_F(MovieWrapper, OrdinalsAndNamesOfTheListedMuxersAreInverse)
{
    const std::vector<std::string> longs = formats();
    ASSERT_GT(longs.size(), 20u);
    for (int i = 0; i < int(longs.size()); ++i) {
        const char *shortname = NqFFMPEGGetFormatByOrdnum(i);
        ASSERT_NE(shortname, nullptr);
        EXPECT_EQ(NqFFMPEGGetFormatOrdnum(shortname), i) << shortname;
        EXPECT_EQ(NqFFMPEGGetNameForType(shortname), longs[size_t(i)]) << shortname;
        const char *back = NqFFMPEGGetTypeForName(longs[size_t(i)].c_str());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(longs[size_t(NqFFMPEGGetFormatOrdnum(back))], longs[size_t(i)]);
    }
    EXPECT_EQ(NqFFMPEGGetFormatByOrdnum(int(longs.size())), nullptr);
    EXPECT_TRUE(reported("ERROR: Codec " + std::to_string(longs.size()) + " not found"));
    EXPECT_EQ(NqFFMPEGGetFormatByOrdnum(-1), nullptr);
    EXPECT_EQ(NqFFMPEGGetFormatOrdnum("nosuchformat"), -1);
    EXPECT_TRUE(reported("Ffmpeg: ordnum for format nosuchformat not found"));
    EXPECT_EQ(NqFFMPEGGetTypeForName("No Such Format"), nullptr);
    EXPECT_TRUE(reported("ERROR: short name for format No Such Format not found"));
    EXPECT_EQ(NqFFMPEGGetNameForType("nosuchformat"), nullptr);
    EXPECT_TRUE(reported("ERROR: NameForType nosuchformat not found"));
}

// No output device, and no muxer without a file of its own or a video codec, is offered.
TEST_F(MovieWrapper, NoDeviceOrFilelessMuxerIsListed)
{
    std::istringstream devices(movie::run("ffmpeg -hide_banner -devices"));
    std::string line;
    std::vector<std::string> outputs;
    bool table = false;
    while (std::getline(devices, line)) {
        // After " --", " DE alsa  ALSA audio output": the second column marks muxing.
        if (line == " --") table = true;
        if (table && line.size() > 4 && line[0] == ' ' && line[2] == 'E' && line[3] == ' ') {
            std::istringstream words(line.substr(4));
            std::string names;
            words >> names;
            std::istringstream each(names);
            std::string name;
            while (std::getline(each, name, ',')) outputs.push_back(name);
        }
    }
    for (const std::string &name : outputs) EXPECT_EQ(NqFFMPEGGetFormatOrdnum(name.c_str()), -1) << name;
    for (const char *name : {"null", "image2", "tee", "segment", "hls", "fifo", "wav", "mp2"})
        EXPECT_EQ(NqFFMPEGGetFormatOrdnum(name), -1) << name;
    for (const char *name : {"mpeg", "avi", "matroska", "mp4", "mov", "ogg"})
        EXPECT_GE(NqFFMPEGGetFormatOrdnum(name), 0) << name;
    EXPECT_TRUE(codecs("nosuchformat").empty());
}

TEST_F(MovieWrapper, PixelFormatsOfACodec)
{
    int *codes = nullptr, n = 0;
    char **list = NqFFMPEGGetAvailPixelFormats("mpeg1video (1)", &codes, &n);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(n, 1);
    EXPECT_EQ(list[n], nullptr);
    EXPECT_EQ(codes[0], 0);
    EXPECT_NE(strstr(list[0], "yuv420p"), nullptr) << list[0];
    NqFFMPEGFreePixelFormats(list, codes, n);
    EXPECT_EQ(NqFFMPEGGetDefaultPixelFormat("mpeg1video (1)"), 0);

    // A codec that lists none (FFmpeg's decoders mostly do not).
    std::string none;
    for (const std::string &c : codecs("matroska")) {
        codes = nullptr;
        n = -1;
        list = NqFFMPEGGetAvailPixelFormats(c.c_str(), &codes, &n);
        if (!list) {
            none = c;
            EXPECT_EQ(n, 0);
            EXPECT_EQ(codes, nullptr);
            break;
        }
        NqFFMPEGFreePixelFormats(list, codes, n);
    }
    ASSERT_FALSE(none.empty());
    EXPECT_EQ(NqFFMPEGGetDefaultPixelFormat(none.c_str()), -1);
    EXPECT_EQ(NqFFMPEGGetDefaultPixelFormat("nosuch (0)"), -1);
    EXPECT_EQ(NqFFMPEGGetAvailPixelFormats(nullptr, &codes, &n), nullptr);
}

// Every listed muxer with its default codec and pixel format writes a movie ffprobe decodes,
// or refuses it with a report and leaves no file. A raw stream keeps its headers in band.
TEST_F(MovieWrapper, EveryListedMuxerWritesAMovie)
{
    // FFmpeg writes these but does not read them back: no decoder of the C64 codec, the ASF
    // streaming form is framed for a network server, and animated WebP has no demuxer in 5.1.
    const std::set<std::string> unreadable = {"a64", "asf_stream", "webp"};
    std::string refused, undecoded, unread;
    int written = 0;
    for (int i = 0;; ++i) {
        const char *name = NqFFMPEGGetFormatByOrdnum(i);
        if (!name) break;
        const std::string folder = path("m" + std::to_string(i));
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        char *codec = NqFFMPEGGetDefaultCodec(name);
        const int pix = NqFFMPEGGetDefaultPixelFormat(codec);
        clearErrors();
        NqFFMPEG *m = NqFFMPEGWriteBegin((folder + "/movie").c_str(), 352, 288, name, codec, pix, 25, 800);
        av_free(codec);
        const std::string files = movie::run("ls " + movie::quoted(folder));
        if (!m) {
            refused += std::string(name) + " ";
            EXPECT_FALSE(errors().empty()) << name;
            EXPECT_EQ(files, "") << name;
            continue;
        }
        bool ok = true;
        for (int f = 0; f < 5; ++f) ok = NqFFMPEGWriteFrame(m, f, movie::picture(352, 288, f).data()) && ok;
        ok = NqFFMPEGWriteEnd(m) && ok;
        EXPECT_TRUE(ok) << name;
        ++written;
        std::string file = movie::run("ls " + movie::quoted(folder));
        ASSERT_FALSE(file.empty()) << name;
        file.pop_back();
        const std::string n = movie::probe(folder + "/" + file, "nb_read_frames");
        if (!unreadable.count(name) && n != "5") undecoded += std::string(name) + "=" + n + " ";
        // Our reader takes every movie it can write.
        int w = 0, h = 0;
        NqINT count = 0;
        NqFFMPEG *r =
            unreadable.count(name) ? nullptr : NqFFMPEGReadBegin((folder + "/" + file).c_str(), &w, &h, &count);
        // A raw Dirac stream's end of sequence is one packet more than its frames.
        const int expected = strcmp(name, "dirac") == 0 ? 6 : 5;
        if (!unreadable.count(name) && (!r || count != expected || w != 352))
            unread += std::string(name) + "=" + std::to_string(r ? count : -1) + " ";
        if (r) NqFFMPEGReadEnd(r);
    }
    EXPECT_EQ(undecoded, "") << "refused: " << refused;
    EXPECT_EQ(unread, "");
    EXPECT_GE(written, 40) << "refused: " << refused;
}

// A name is a local file: other protocols are refused before anything is opened.
TEST_F(MovieWrapper, NamesThatAreNoLocalFilesAreRefused)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, (sockaddr *)&addr, sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(getsockname(listener, (sockaddr *)&addr, &len), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x.mpg";
    ASSERT_TRUE(movie::write(path("a.mpg"), 32, 32, "mpeg", nullptr, 0, 25, 200, 2));
    const std::string names[] = {"concat:" + path("a.mpg") + "|" + path("a.mpg"),
                                 url,
                                 "pipe:0",
                                 "subfile,,start,0,end,0,,:" + path("a.mpg"),
                                 "tcp://127.0.0.1:1/x",
                                 ""};
    for (const std::string &name : names) {
        int w = 0, h = 0;
        NqINT n = 0;
        EXPECT_EQ(NqFFMPEGReadBegin(name.c_str(), &w, &h, &n), nullptr) << name;
        EXPECT_EQ(NqFFMPEGWriteBegin(name.c_str(), 32, 32, "mpeg", nullptr, 0, 25, 200), nullptr) << name;
    }
    fcntl(listener, F_SETFL, O_NONBLOCK);
    EXPECT_LT(accept(listener, nullptr, nullptr), 0) << "a connection was made";
    close(listener);
    // A folder or a device is no movie either.
    int w = 0, h = 0;
    NqINT n = 0;
    EXPECT_EQ(NqFFMPEGReadBegin(home.path().c_str(), &w, &h, &n), nullptr);
    EXPECT_EQ(NqFFMPEGReadBegin("/dev/zero", &w, &h, &n), nullptr);
}

// Lists of other files are no movies: a concat list is refused, whatever it names (a FIFO that
// would wait for a writer that never comes, another protocol, a movie of ours).
TEST_F(MovieWrapper, FilesAMovieNamesAreRegularFilesOnly)
{
    ASSERT_TRUE(movie::write(path("part.mpg"), 32, 32, "mpeg", nullptr, 0, 25, 200, 3));
    ASSERT_EQ(mkfifo(path("fifo.mpg").c_str(), 0600), 0);
    const struct {
        const char *name, *list;
        bool opens;
    } lists[] = {
        {"good.ffconcat", "ffconcat version 1.0\nfile part.mpg\n", false},
        {"fifo.ffconcat", "ffconcat version 1.0\nfile fifo.mpg\n", false},
        {"remote.ffconcat", "ffconcat version 1.0\nfile http://127.0.0.1:1/x.mpg\n", false},
    };
    for (const auto &l : lists) {
        FILE *f = fopen(path(l.name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(l.list, f);
        fclose(f);
        int w = 0, h = 0;
        NqINT n = 0;
        NqFFMPEG *r = NqFFMPEGReadBegin(path(l.name).c_str(), &w, &h, &n);
        EXPECT_EQ(r != nullptr, l.opens) << l.name;
        if (r) {
            EXPECT_EQ(n, 3);
            std::vector<unsigned char> frame(size_t(w) * h * 3);
            EXPECT_TRUE(NqFFMPEGReadFrame(r, 2, frame.data()));
            NqFFMPEGReadEnd(r);
        }
    }
}

// libnqav exports the wrapper under the same names.
TEST(MovieLibrary, ExportsTheWrapper)
{
    const std::string lib = std::string(nqtest::binary_dir()) + "/lib/libnqav.so";
    void *h = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    for (const char *name : {"NqFFMPEGInit",
                             "NqFFMPEGFree",
                             "NqFFMPEGWriteBegin",
                             "NqFFMPEGWriteFrame",
                             "NqFFMPEGWriteEnd",
                             "NqFFMPEGReadBegin",
                             "NqFFMPEGReadFrame",
                             "NqFFMPEGReadEnd",
                             "NqFFMPEGGetAvailFormats",
                             "NqFFMPEGFreeFormats",
                             "NqFFMPEGGetAvailCodecs",
                             "NqFFMPEGFreeCodecs",
                             "NqFFMPEGGetAvailPixelFormats",
                             "NqFFMPEGFreePixelFormats",
                             "NqFFMPEGGetTypeForName",
                             "NqFFMPEGGetNameForType",
                             "NqFFMPEGGetFormatOrdnum",
                             "NqFFMPEGGetFormatByOrdnum",
                             "NqFFMPEGGetDefaultCodec",
                             "NqFFMPEGGetDefaultPixelFormat",
                             "add_video_stream",
                             "write_video_frame",
                             "flush_encoder_and_free",
                             "resolveformat",
                             "resolvecodec",
                             "make_codec_name"})
        EXPECT_NE(dlsym(h, name), nullptr) << name;
    using Ordnum = int (*)(const char *);
    Ordnum ordnum = (Ordnum)dlsym(h, "NqFFMPEGGetFormatOrdnum");
    ASSERT_NE(ordnum, nullptr);
    EXPECT_EQ(ordnum("mpeg"), NqFFMPEGGetFormatOrdnum("mpeg"));
    dlclose(h);
}

} // namespace
