// The thumbnailer program, run as a user runs it: in a fresh folder, on scene and image files
// written with the host's classes, its PNG output decoded with libpng.
#include <gtest/gtest.h>
#include <png.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "nqdtype/nqrawimage.h"
#include "nqdtype/nqthumbnail.h"
#include "oops/nqapp.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"
#include "oops/nqvaltype.h"

namespace {

namespace fs = std::filesystem;

void *Word(long long v) { return reinterpret_cast<void *>(static_cast<intptr_t>(v)); }

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream &operator<<(std::ostream &out, const Rgb &c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

using Picture = std::function<Rgb(int x, int y)>;

// Four quadrants: red, green / blue, white.
Picture Quadrants(int width, int height)
{
    return [=](int x, int y) {
        bool right = x >= width / 2, bottom = y >= height / 2;
        return bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
    };
}

Picture Solid(Rgb c)
{
    return [=](int, int) { return c; };
}

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    Rgb At(int x, int y) const
    {
        const unsigned char *p = &pixels[(size_t(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

bool DecodePng(const std::string &path, Png &png)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    png.width = static_cast<int>(image.width);
    png.height = static_cast<int>(image.height);
    png.pixels.resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, png.pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

class ThumbnailerTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/nqthumbtest-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        setenv("HOME", dir_.c_str(), 1);
        NqAppFormUserFolder(nullptr);
        app_ = NqAppCreate(nullptr, nullptr, NqAA_AppIdentifier, "Nordquil 3D", NqAA_NoThread, Word(1), NqTAG_END);
        ASSERT_NE(app_, nullptr);
        ASSERT_TRUE(NqRegisterIFFClass(app_) && NqRegisterRawFileClass(app_) && NqRegisterThumbNailClass(app_));
    }

    void TearDown() override
    {
        NqAppDelete(app_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string Path(const std::string &name) const { return dir_ + "/" + name; }

    // Runs the thumbnailer in the test's folder; its output goes to a log shown on failure.
    int Run(const std::vector<std::string> &args)
    {
        const std::string program = std::string(NQ_TEST_BINARY_DIR) + "/bin/thumbnailer";
        const std::string log = Path("thumbnailer.log");
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir_.c_str()) != 0 || !freopen(log.c_str(), "w", stdout) || !freopen(log.c_str(), "a", stderr))
                _exit(127);
            std::vector<char *> argv{const_cast<char *>(program.c_str())};
            for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        last_log_ = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A raw image (558) or a raw-image file (580) of the picture, written and ended.
    bool Draw(NqOBJ *image, int width, int height, const Picture &picture, const char *channel = NqRAW_COLORNAME,
              NqCLID clid = NqCLID_COLORCHANNEL)
    {
        NqTAG tags[] = {{NqRAWA_Name, const_cast<char *>(channel)},
                        {NqDTYPEA_SubCount, Word(3)},
                        {NqDTYPEA_ChannelType, Word(NqTID_BYTE)},
                        {NqTAG_END, nullptr}};
        if (!NqSendMsgA3(image, NqRAWM_ADDCHANNEL, Word(0), Word(clid), tags) ||
            !NqSendMsgA(image, NqDTYPEM_BEGIN, nullptr))
            return false;
        std::vector<unsigned char> row(size_t(width) * 3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                Rgb c = picture(x, y);
                row[size_t(x) * 3] = static_cast<unsigned char>(c.r);
                row[size_t(x) * 3 + 1] = static_cast<unsigned char>(c.g);
                row[size_t(x) * 3 + 2] = static_cast<unsigned char>(c.b);
            }
            if (!NqSendMsgA3(image, NqDTYPEM_SETROWBYTE, Word(y), Word(3), row.data())) return false;
        }
        return NqSendMsgA(image, NqDTYPEM_END, nullptr) != nullptr;
    }

    std::string WriteImage(const std::string &name, int width, int height, const Picture &picture,
                           const char *channel = NqRAW_COLORNAME, NqCLID clid = NqCLID_COLORCHANNEL)
    {
        const std::string path = Path(name);
        NqOBJ *file = NqObjectCreate(NqCLID_RAWFILE, NqDTFA_FileName, path.c_str(), NqDTFA_Mode, Word(NqDTMODE_WRITE),
                                     NqDTYPEA_Width, Word(width), NqDTYPEA_Height, Word(height), NqTAG_END);
        EXPECT_NE(file, nullptr);
        if (file) {
            EXPECT_TRUE(Draw(file, width, height, picture, channel, clid));
            NqObjectDelete(file);
        }
        return path;
    }

    // Chunks of a scene file: each writes one top-level chunk.
    using Chunk = std::function<bool(NqOBJ *iff)>;

    Chunk ThumbnailChunk(int width, int height, const Picture &picture)
    {
        return [=](NqOBJ *iff) {
            NqOBJ *image =
                NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, Word(width), NqDTYPEA_Height, Word(height), NqTAG_END);
            if (!image || !Draw(image, width, height, picture)) return false;
            NqOBJ *thumbnail = NqObjectCreate(NqCLID_THUMBNAIL, NqTHNA_Image, image, NqTAG_END);
            bool ok = thumbnail && NqSendMsgA(iff, NqIFFM_BEGINWRITE, Word(NqIFF_THUMBNAIL)) &&
                      NqSendMsgA(iff, NqFM_WRITELONG, Word(1)) &&
                      NqObjectSave(thumbnail, NqRA_FileObject, iff, NqTAG_END) &&
                      NqSendMsgA(iff, NqIFFM_ENDWRITE, nullptr);
            NqObjectDelete(thumbnail);
            return ok;
        };
    }

    // A chunk of `id` holding a LONG and then `tail` (raw bytes).
    static Chunk LongChunk(NqINT id, NqLONG value, const std::string &tail = "")
    {
        return [=](NqOBJ *iff) {
            NqTAG tags[] = {{NqFIA_Buffer, const_cast<char *>(tail.data())},
                            {NqFIA_Size, Word(static_cast<long long>(tail.size()))},
                            {NqTAG_END, nullptr}};
            return NqSendMsgA(iff, NqIFFM_BEGINWRITE, Word(id)) && NqSendMsgA(iff, NqFM_WRITELONG, Word(value)) &&
                   NqSendMsgA(iff, NqFM_WRITE, tags) && NqSendMsgA(iff, NqIFFM_ENDWRITE, nullptr);
        };
    }

    std::string WriteChunkFile(const std::string &name, NqINT outer, NqINT form, const std::vector<Chunk> &chunks)
    {
        const std::string path = Path(name);
        NqOBJ *iff = NqObjectCreate(NqCLID_IFF, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqIFFA_ChunkID, &outer,
                                    NqIFFA_SubID, &form, NqTAG_END);
        EXPECT_NE(iff, nullptr);
        if (!iff) return path;
        for (const Chunk &chunk : chunks) EXPECT_TRUE(chunk(iff));
        EXPECT_TRUE(NqSendMsgA(iff, NqIFFM_ENDWRITE, nullptr));
        NqObjectDelete(iff);
        return path;
    }

    void WriteText(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

    static std::string ReadText(const std::string &path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Runs and expects a PNG of size x size at `output`.
    Png RunToPng(std::vector<std::string> args, int size)
    {
        const std::string output = args.back();
        Png png;
        EXPECT_EQ(Run(args), 0) << last_log_;
        EXPECT_TRUE(DecodePng(output, png)) << output;
        EXPECT_EQ(png.width, size);
        EXPECT_EQ(png.height, size);
        return png;
    }

    // Runs and expects failure with no file at `output`.
    void ExpectFailureWithoutOutput(const std::vector<std::string> &args, const std::string &output)
    {
        EXPECT_EQ(Run(args), 255) << last_log_;
        EXPECT_FALSE(fs::exists(output)) << output << " was left behind";
    }

    void ExpectQuadrants(const Png &png)
    {
        const int q = png.width / 4;
        EXPECT_EQ(png.At(q, q), kRed);
        EXPECT_EQ(png.At(3 * q, q), kGreen);
        EXPECT_EQ(png.At(q, 3 * q), kBlue);
        EXPECT_EQ(png.At(3 * q, 3 * q), kWhite);
    }

    std::string dir_;
    NqAPP *app_ = nullptr;
    std::string last_log_;
};

// ---- arguments and options ----

TEST_F(ThumbnailerTest, TooFewArgumentsFailWithoutOutput)
{
    const std::string image = WriteImage("in.nqi", 16, 16, Solid(kRed));
    EXPECT_EQ(Run({}), 255);
    EXPECT_EQ(Run({image}), 255);
    EXPECT_EQ(Run({"-s", "64", image}), 255) << "the option's value is no output name";
    for (const auto &entry : fs::directory_iterator(dir_)) EXPECT_NE(entry.path().extension(), ".png") << entry.path();
}

TEST_F(ThumbnailerTest, ImageIsScaledToTheResolution)
{
    const std::string image = WriteImage("in.nqi", 256, 256, Quadrants(256, 256));
    Png standard = RunToPng({image, Path("standard.png")}, 128);
    ExpectQuadrants(standard);
    Png small = RunToPng({"-s", "64", image, Path("small.png")}, 64);
    ExpectQuadrants(small);
}

TEST_F(ThumbnailerTest, ResolutionOutsideItsRangeFails)
{
    const std::string image = WriteImage("in.nqi", 16, 16, Solid(kRed));
    for (const char *resolution : {"0", "-3", "4097", "100000000", "many"}) {
        SCOPED_TRACE(resolution);
        ExpectFailureWithoutOutput({"-s", resolution, image, Path("out.png")}, Path("out.png"));
    }
    RunToPng({"-s", "4096", image, Path("out.png")}, 4096);
}

TEST_F(ThumbnailerTest, PixelsAreTheMeanOfTheAreaTheyCover)
{
    // A checkerboard of single pixels halved: every pixel covers two black and two white.
    const std::string board =
        WriteImage("board.nqi", 256, 256, [](int x, int y) { return (x + y) % 2 ? kWhite : kBlack; });
    Png png = RunToPng({board, Path("board.png")}, 128);
    for (int y : {0, 77, 127})
        for (int x : {0, 50, 127}) EXPECT_EQ(png.At(x, y), (Rgb{128, 128, 128})) << x << "," << y;
}

TEST_F(ThumbnailerTest, WideImageIsCentredWithItsAspect)
{
    const std::string wide = WriteImage("wide.nqi", 200, 100, Solid(kWhite));
    Png png = RunToPng({wide, Path("wide.png")}, 128);
    EXPECT_EQ(png.At(64, 10), kBlack) << "border above";
    EXPECT_EQ(png.At(0, 32), kWhite) << "first row of the picture";
    EXPECT_EQ(png.At(127, 95), kWhite) << "last row of the picture";
    EXPECT_EQ(png.At(64, 31), kBlack);
    EXPECT_EQ(png.At(64, 96), kBlack) << "border below";
}

// ---- scenes ----

TEST_F(ThumbnailerTest, SceneGivesItsThumbnailWithEitherOuterChunk)
{
    for (NqINT outer : {NqIFF_FORM32, NqIFF_FORM64}) {
        SCOPED_TRACE(outer == NqIFF_FORM32 ? "FORM" : "NqD8");
        const std::string scene =
            WriteChunkFile("scene.nqd", outer, NqIFF_SCENE,
                           {LongChunk(MakeID('A', 'B', 'C', 'D'), 7, "abc"), ThumbnailChunk(64, 64, Quadrants(64, 64)),
                            LongChunk(MakeID('E', 'F', 'G', 'H'), 9)});
        ExpectQuadrants(RunToPng({scene, Path("scene.png")}, 128));
    }
}

TEST_F(ThumbnailerTest, LaterThumbnailReplacesTheEarlierOne)
{
    const std::string scene =
        WriteChunkFile("scene.nqd", NqIFF_FORM, NqIFF_SCENE,
                       {ThumbnailChunk(32, 32, Solid(kRed)), LongChunk(MakeID('A', 'B', 'C', 'D'), 1),
                        ThumbnailChunk(32, 32, Solid(kBlue)), LongChunk(NqIFF_THUMBNAIL, 0)});
    Png png = RunToPng({"-s", "16", scene, Path("scene.png")}, 16);
    EXPECT_EQ(png.At(8, 8), kBlue);
}

TEST_F(ThumbnailerTest, ScenesWithoutAUsableThumbnailFail)
{
    NqOBJ *raw = NqObjectCreate(NqCLID_RAWIMAGE, NqTAG_END);
    const Chunk other_object = [raw](NqOBJ *iff) {
        return NqSendMsgA(iff, NqIFFM_BEGINWRITE, Word(NqIFF_THUMBNAIL)) && NqSendMsgA(iff, NqFM_WRITELONG, Word(1)) &&
               NqObjectSave(raw, NqRA_FileObject, iff, NqTAG_END) && NqSendMsgA(iff, NqIFFM_ENDWRITE, nullptr);
    };
    struct Case {
        const char *what;
        std::vector<Chunk> chunks;
    } cases[] = {
        {"thumbnail value 0", {LongChunk(NqIFF_THUMBNAIL, 0)}},
        {"no thumbnail chunk", {LongChunk(MakeID('A', 'B', 'C', 'D'), 1)}},
        {"truncated thumbnail record", {LongChunk(NqIFF_THUMBNAIL, 1, std::string("\xc3\x06\0\0", 4))}},
        {"an object of another class", {other_object}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string scene = WriteChunkFile("scene.nqd", NqIFF_FORM, NqIFF_SCENE, c.chunks);
        ExpectFailureWithoutOutput({scene, Path("out.png")}, Path("out.png"));
    }
    NqObjectDelete(raw);
}

// ---- inputs that are not ours ----

TEST_F(ThumbnailerTest, ForeignInputFailsAndLeavesAnExistingOutputAlone)
{
    struct Case {
        const char *what;
        std::string input;
    } cases[] = {
        {"chunk file of another form", WriteChunkFile("ilbm.iff", NqIFF_FORM32, MakeID('I', 'L', 'B', 'M'),
                                                      {LongChunk(MakeID('B', 'M', 'H', 'D'), 1)})},
        {"not a chunk file", Path("text.txt")},
        {"missing file", Path("missing.nqd")},
    };
    WriteText(Path("text.txt"), "just some text, not a chunk file\n");
    const std::string output = Path("keep.png");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(output, "an older picture");
        EXPECT_EQ(Run({c.input, output}), 255) << last_log_;
        EXPECT_EQ(ReadText(output), "an older picture");
    }
}

TEST_F(ThumbnailerTest, ImagesWithoutAColourChannelOrWithDamagedRowsFail)
{
    const std::string alpha = WriteImage("alpha.nqi", 16, 16, Solid(kWhite), "Alpha", NqCLID_ALPHACHANNEL);
    ExpectFailureWithoutOutput({alpha, Path("alpha.png")}, Path("alpha.png"));

    const std::string cut = WriteImage("cut.nqi", 64, 64, Solid(kRed));
    fs::resize_file(cut, fs::file_size(cut) - 100);
    ExpectFailureWithoutOutput({cut, Path("cut.png")}, Path("cut.png"));
}

// ---- the writer ----

TEST_F(ThumbnailerTest, RefusedRowRemovesThePartialOutput)
{
    const std::string image = WriteImage("in.nqi", 32, 32, Solid(kGreen));
    const std::string plugins = std::string(NQ_TEST_BINARY_DIR) + "/testplugins/refusingpng";
    ASSERT_TRUE(fs::exists(plugins + "/libnqpng.so"));
    ExpectFailureWithoutOutput({"-plugins", plugins, image, Path("out.png")}, Path("out.png"));
}

TEST_F(ThumbnailerTest, MissingPngWriterFails)
{
    const std::string image = WriteImage("in.nqi", 32, 32, Solid(kGreen));
    fs::create_directory(Path("empty"));
    ExpectFailureWithoutOutput({"-plugins", Path("empty"), image, Path("out.png")}, Path("out.png"));
}

// A relative plug-in directory lies under the network home, else under the home.
TEST_F(ThumbnailerTest, HomesGivenOnTheCommandLineChooseThePluginDirectory)
{
    const std::string image = WriteImage("in.nqi", 32, 32, Solid(kGreen));
    const std::string png_plugin = std::string(NQ_TEST_BINARY_DIR) + "/plugins/libnqpng.so";
    fs::create_directories(Path("home/plugins"));
    fs::create_directories(Path("nethome/plugins"));
    fs::create_symlink(png_plugin, Path("home/plugins/libnqpng.so"));

    RunToPng({"-home", Path("home"), image, Path("home.png")}, 128);
    ExpectFailureWithoutOutput({"-home", Path("home"), "-nethome", Path("nethome"), image, Path("net.png")},
                               Path("net.png"));
    ExpectFailureWithoutOutput({"-home", Path("home"), "-plugins", "elsewhere", image, Path("else.png")},
                               Path("else.png"));
}

} // namespace
