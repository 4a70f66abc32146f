// The thumbnailer program, run as a user runs it: in a fresh folder, on scene and image files
// written with the host's classes, its PNG output decoded with libpng.
#include <gtest/gtest.h>
#include <png.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqdtype/nqrawimage.h"
#include "nqdtype/nqthumbnail.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwire/nqscenepicture.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqapp.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"
#include "oops/nqvaltype.h"
#include "support/image_claims.h"
#include "support/nqtestdirs.h"
#include "support/write_path_cases.h"

namespace {

namespace fs = std::filesystem;

// The channels are int so that streaming one prints a number, where an unsigned char would print a
// character. Pixel bytes widen into them without loss.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

// GoogleTest finds this operator through the namespace of Rgb and uses it when an EXPECT_EQ on two
// colours fails. Without it the report would show the raw bytes of the struct.
std::ostream &operator<<(std::ostream &out, const Rgb &c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

using Picture = std::function<Rgb(int x, int y)>;

// Four quadrants: red, green / blue, white.
Picture quadrants(int width, int height)
{
    // The size is captured by value because the returned function outlives this call. The halves
    // come from integer division: a width of 256 makes columns 0 to 127 left and 128 to 255 right,
    // and a width of 5 would give the left two columns and the right three.
    return [=](int x, int y) {
        bool right = x >= width / 2, bottom = y >= height / 2;
        return bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
    };
}

Picture solid(Rgb c)
{
    return [=](int, int) { return c; };
}

// Holds a decoded picture as packed RGB, three bytes to a pixel and no padding between rows. A Png
// that was never decoded has an empty pixel vector, and At does no bounds check, so a caller has
// to know that decoding worked and that x and y lie inside the picture.
struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    Rgb At(int x, int y) const
    {
        // The cast comes first so that the whole index is computed in size_t. In a picture 128
        // wide, At(1, 2) starts at byte (2 * 128 + 1) * 3 = 771.
        const unsigned char *p = &pixels[(size_t(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// Uses libpng's simplified interface in its two steps: the first reads the header and gives the
// size, the second fills the buffer made for that size. If the header cannot be read, png stays as
// it was; if the second step fails, png already has its size but the pixels are not to be relied
// on.
bool decode_png(const std::string &path, Png &png)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format has to be set between the two steps. It makes libpng convert whatever the file
    // holds to 8-bit RGB, and PNG_IMAGE_SIZE depends on it: 128 x 128 gives 49152 bytes, the
    // layout that At expects.
    image.format = PNG_FORMAT_RGB;
    png.width = static_cast<int>(image.width);
    png.height = static_cast<int>(image.height);
    png.pixels.resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, png.pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Gives each test a folder and a host application of its own. The application lives in the test
// process and serves to write the input files; the thumbnailer itself runs as a child process, so
// the tests judge it by its exit status, its log and the files it leaves. WriteImage and
// WriteChunkFile make inputs, Run starts the program, and RunToPng and ExpectFailureWithoutOutput
// wrap Run with the checks for the two usual outcomes.
class ThumbnailerTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A writable array, since mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/nqthumbtest-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Set before the application is formed, and inherited by the thumbnailer through execv, so
        // that both processes see the test's folder as the home and not that of the person who
        // runs the tests.
        setenv("HOME", dir_.c_str(), 1);
        NqAppFormUserFolder(nullptr);
        app_ =
            NqAppCreate(nullptr, nullptr, NqAA_AppIdentifier, "Nordquil 3D", NqAA_NoThread, NqIntToWord(1), NqTAG_END);
        ASSERT_NE(app_, nullptr);
        // These classes are enough to write the image and scene files built by the helpers below.
        // The test that saves a scene through the filer registers the larger sets itself.
        ASSERT_TRUE(NqRegisterIFFClass(app_) && NqRegisterRawFileClass(app_) && NqRegisterThumbNailClass(app_));
    }

    void TearDown() override
    {
        // The application goes before the folder that served as its home. The error_code overload
        // keeps remove_all from throwing, so a folder that cannot be removed does not fail the
        // test.
        NqAppDelete(app_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string Path(const std::string &name) const { return dir_ + "/" + name; }

    // Runs the thumbnailer in the test's folder; its output goes to a log shown on failure.
    // A run that hangs is ended by an alarm after kRunLimit seconds (status -1): long enough for
    // the largest picture (4096 x 4096) in the sanitized, instrumented build on a loaded machine,
    // where it takes about 15 s of processor time. `uid`, when not -1, is the user the program
    // runs as.
    static constexpr unsigned kRunLimit = 120;
    // Forks, prepares the child and replaces it with the program, then waits and loads the log
    // into last_log_. A child that cannot be prepared or started ends with 127, and one ended by a
    // signal gives -1. Both differ from the 255 that the tests expect of a refusal, so a crash, a
    // hang or a program that is not there does not pass for one.
    int Run(const std::vector<std::string> &args, uid_t uid = static_cast<uid_t>(-1))
    {
        const std::string program = std::string(nqtest::binary_dir()) + "/bin/thumbnailer";
        const std::string log = Path("thumbnailer.log");
        pid_t pid = fork();
        if (pid == 0) {
            // Changing the folder first lets tests pass relative names such as "t.nqd". Opening
            // with "w" empties the log of the previous run, while "a" for the second stream keeps
            // the file from being emptied again. Both streams are opened before the change of
            // user, so that user needs no right to write the log.
            if (chdir(dir_.c_str()) != 0 || !freopen(log.c_str(), "w", stdout) || !freopen(log.c_str(), "a", stderr))
                _exit(127);
            // The group has to change first: once setuid has given up root, the process may no
            // longer change its group.
            if (uid != static_cast<uid_t>(-1) && (setgid(uid) != 0 || setuid(uid) != 0)) _exit(127);
            // A pending alarm survives execv, so it goes on counting in the thumbnailer. Its
            // signal ends the program, WIFEXITED is then false and Run returns -1.
            alarm(kRunLimit);
            std::vector<char *> argv{const_cast<char *>(program.c_str())};
            for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and the buffered output
            // that the child copied from the test process, which would otherwise run or be written
            // twice.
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

    // Whether `uid` can reach and run the thumbnailer (a checkout in a private folder is closed
    // to other users).
    static bool UserMayRun(uid_t uid)
    {
        // The question is asked in a child because a process that gives up root cannot take it
        // back. access checks with the real user id, which setuid called by root changes too, so
        // the answer is the one for `uid`. A failed switch counts as no.
        const std::string program = std::string(nqtest::binary_dir()) + "/bin/thumbnailer";
        pid_t pid = fork();
        if (pid == 0) {
            if (setgid(uid) != 0 || setuid(uid) != 0) _exit(1);
            _exit(access(program.c_str(), X_OK) == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // A raw image (558) or a raw-image file (580) of the picture, written and ended.
    bool Draw(NqOBJ *image, int width, int height, const Picture &picture, const char *channel = NqRAW_COLORNAME,
              NqCLID clid = NqCLID_COLORCHANNEL)
    {
        // The messages go in a fixed order: add the channel, begin, the rows from 0 upwards, end.
        // The first one that returns null stops the drawing with false, and the end message is
        // then not sent. The channel has three parts to match the three bytes stored for each
        // pixel below. The image stays with the caller, who deletes it in either case.
        NqTAG tags[] = {{NqRAWA_Name, const_cast<char *>(channel)},
                        {NqDTYPEA_SubCount, NqIntToWord(3)},
                        {NqDTYPEA_ChannelType, NqIntToWord(NqTID_BYTE)},
                        {NqTAG_END, nullptr}};
        if (!NqSendMsgA3(image, NqRAWM_ADDCHANNEL, NqIntToWord(0), NqIntToWord(clid), tags) ||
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
            if (!NqSendMsgA3(image, NqDTYPEM_SETROWBYTE, NqIntToWord(y), NqIntToWord(3), row.data())) return false;
        }
        return NqSendMsgA(image, NqDTYPEM_END, nullptr) != nullptr;
    }

    // Returns the path even when writing went wrong. The checks are EXPECT and not ASSERT because
    // a fatal assertion can only be used in a function that returns void; a failure is recorded
    // here and the test goes on.
    std::string WriteImage(const std::string &name, int width, int height, const Picture &picture,
                           const char *channel = NqRAW_COLORNAME, NqCLID clid = NqCLID_COLORCHANNEL)
    {
        const std::string path = Path(name);
        NqOBJ *file =
            NqObjectCreate(NqCLID_RAWFILE, NqDTFA_FileName, path.c_str(), NqDTFA_Mode, NqIntToWord(NqDTMODE_WRITE),
                           NqDTYPEA_Width, NqIntToWord(width), NqDTYPEA_Height, NqIntToWord(height), NqTAG_END);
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
        // Nothing is created until WriteChunkFile calls the returned function. The size and the
        // picture are copied into it, so one chunk can be written to several files, with a new
        // image and thumbnail made each time.
        return [=](NqOBJ *iff) {
            NqOBJ *image = NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, NqIntToWord(width), NqDTYPEA_Height,
                                          NqIntToWord(height), NqTAG_END);
            if (!image || !Draw(image, width, height, picture)) return false;
            NqOBJ *thumbnail = NqObjectCreate(NqCLID_THUMBNAIL, NqTHNA_Image, image, NqTAG_END);
            // The body of the chunk is the LONG 1 followed by the saved object. The chain stops at
            // the first message that fails, and the thumbnail is deleted whether or not the chunk
            // was completed.
            bool ok = thumbnail && NqSendMsgA(iff, NqIFFM_BEGINWRITE, NqIntToWord(NqIFF_THUMBNAIL)) &&
                      NqSendMsgA(iff, NqFM_WRITELONG, NqIntToWord(1)) &&
                      NqObjectSave(thumbnail, NqRA_FileObject, iff, NqTAG_END) &&
                      NqSendMsgA(iff, NqIFFM_ENDWRITE, nullptr);
            NqObjectDelete(thumbnail);
            return ok;
        };
    }

    // A chunk of `id` holding a LONG and then `tail` (raw bytes).
    static Chunk LongChunk(NqINT id, NqLONG value, const std::string &tail = "")
    {
        // Captures by value: `tail` is often a temporary made from a literal, gone by the time the
        // chunk is written.
        return [=](NqOBJ *iff) {
            // An empty tail becomes a write of size 0, so the same message chain serves chunks
            // with and without extra bytes. The size is passed on its own, which lets the tail
            // contain zero bytes.
            NqTAG tags[] = {{NqFIA_Buffer, const_cast<char *>(tail.data())},
                            {NqFIA_Size, NqIntToWord(static_cast<intptr_t>(tail.size()))},
                            {NqTAG_END, nullptr}};
            return NqSendMsgA(iff, NqIFFM_BEGINWRITE, NqIntToWord(id)) &&
                   NqSendMsgA(iff, NqFM_WRITELONG, NqIntToWord(value)) && NqSendMsgA(iff, NqFM_WRITE, tags) &&
                   NqSendMsgA(iff, NqIFFM_ENDWRITE, nullptr);
        };
    }

    // Writes the chunks in the order of the vector, which matters to tests where one thumbnail
    // follows another. `outer` and `form` are handed over by address, so they have to live until
    // the object has been created; as parameters they last for the whole call.
    std::string WriteChunkFile(const std::string &name, NqINT outer, NqINT form, const std::vector<Chunk> &chunks)
    {
        const std::string path = Path(name);
        NqOBJ *iff = NqObjectCreate(NqCLID_IFF, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqIFFA_ChunkID, &outer,
                                    NqIFFA_SubID, &form, NqTAG_END);
        EXPECT_NE(iff, nullptr);
        if (!iff) return path;
        for (const Chunk &chunk : chunks) EXPECT_TRUE(chunk(iff));
        // Closes the outer chunk. It has no BEGINWRITE of its own here, since its ids were given
        // when the object was created; each chunk in the loop ends only the one it began.
        EXPECT_TRUE(NqSendMsgA(iff, NqIFFM_ENDWRITE, nullptr));
        NqObjectDelete(iff);
        return path;
    }

    // The temporary stream empties an existing file and is closed at the end of the statement, so
    // the text is in the file before the thumbnailer is started.
    void WriteText(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

    // A file that cannot be opened reads as an empty string, so comparing the result with the
    // expected contents catches a file that was removed as well as one that was changed. Zero
    // bytes are kept, which makes it usable for PNG and scene files too.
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
        // The output path is taken from the last argument, so callers have to put it there and
        // options before it.
        const std::string output = args.back();
        Png png;
        EXPECT_EQ(Run(args), 0) << last_log_;
        EXPECT_TRUE(decode_png(output, png)) << output;
        EXPECT_EQ(png.width, size);
        EXPECT_EQ(png.height, size);
        return png;
    }

    // Runs and expects failure with no file at `output`.
    void ExpectFailureWithoutOutput(const std::vector<std::string> &args, const std::string &output)
    {
        // The exact status is checked and not just a nonzero one: 127 would mean that the program
        // was never started and -1 that a signal ended it, and neither is a refusal.
        EXPECT_EQ(Run(args), 255) << last_log_;
        EXPECT_FALSE(fs::exists(output)) << output << " was left behind";
        // Looks only in the test's folder. A test whose output lies in another directory has to
        // check that directory itself, because the temporary files are made beside their target.
        ExpectNoTemporaryFiles();
    }

    // The files in `dir` (default: the test's folder) that the write path makes before it puts
    // them in place: hidden files beside their target.
    void ExpectNoTemporaryFiles(const std::string &dir = "")
    {
        // Does not descend into subfolders. Only regular files count, so a hidden folder in the
        // test's folder, which is also the home, is no failure. rfind with position 0 tests for a
        // leading dot.
        for (const auto &entry : fs::directory_iterator(dir.empty() ? dir_ : dir))
            EXPECT_FALSE(entry.is_regular_file() && entry.path().filename().string().rfind(".", 0) == 0)
                << entry.path() << " was left behind";
    }

    void ExpectQuadrants(const Png &png)
    {
        // Samples the middle of each quadrant, well away from the edges where scaling could mix
        // colours. At 128 pixels q is 32, so the points are (32, 32), (96, 32), (32, 96) and (96,
        // 96).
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
    const std::string image = WriteImage("in.nqi", 16, 16, solid(kRed));
    EXPECT_EQ(Run({}), 255);
    EXPECT_EQ(Run({image}), 255);
    EXPECT_EQ(Run({"-s", "64", image}), 255) << "the option's value is no output name";
    // These runs name no output, so there is no single path to check; instead no PNG may have
    // appeared anywhere in the folder.
    for (const auto &entry : fs::directory_iterator(dir_)) EXPECT_NE(entry.path().extension(), ".png") << entry.path();
}

TEST_F(ThumbnailerTest, ImageIsScaledToTheResolution)
{
    // Both sizes divide 256 evenly, so no output pixel straddles two quadrants: at 128 each covers
    // 2 x 2 source pixels and at 64 it covers 4 x 4. The first run gives no size and so checks the
    // default of 128.
    const std::string image = WriteImage("in.nqi", 256, 256, quadrants(256, 256));
    Png standard = RunToPng({image, Path("standard.png")}, 128);
    ExpectQuadrants(standard);
    Png small = RunToPng({"-s", "64", image, Path("small.png")}, 64);
    ExpectQuadrants(small);
}

TEST_F(ThumbnailerTest, ResolutionOutsideItsRangeFails)
{
    const std::string image = WriteImage("in.nqi", 16, 16, solid(kRed));
    // Zero, a negative number, the first value above the limit of 4096, a far larger one and a
    // word that is no number.
    for (const char *resolution : {"0", "-3", "4097", "100000000", "many"}) {
        SCOPED_TRACE(resolution);
        ExpectFailureWithoutOutput({"-s", resolution, image, Path("out.png")}, Path("out.png"));
    }
    // The limit itself has to be accepted. This run uses the same input and output path as the
    // refused ones, so their failure was due to the resolution alone.
    RunToPng({"-s", "4096", image, Path("out.png")}, 4096);
}

TEST_F(ThumbnailerTest, PixelsAreTheMeanOfTheAreaTheyCover)
{
    // A checkerboard of single pixels halved: every pixel covers two black and two white.
    const std::string board =
        WriteImage("board.nqi", 256, 256, [](int x, int y) { return (x + y) % 2 ? kWhite : kBlack; });
    Png png = RunToPng({board, Path("board.png")}, 128);
    // The mean of two black and two white pixels is (0 + 0 + 255 + 255) / 4 = 127.5, which has to
    // round up to 128. The points include the corners, where reading past the edge of the source
    // would show.
    for (int y : {0, 77, 127})
        for (int x : {0, 50, 127}) EXPECT_EQ(png.At(x, y), (Rgb{128, 128, 128})) << x << "," << y;
}

TEST_F(ThumbnailerTest, WideImageIsCentredWithItsAspect)
{
    const std::string wide = WriteImage("wide.nqi", 200, 100, solid(kWhite));
    // 200 x 100 fits into 128 x 128 as 128 x 64, which leaves (128 - 64) / 2 = 32 black rows on
    // each side. The picture therefore fills rows 32 to 95, and the checks stand on both sides of
    // each border.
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
    // The thumbnail stands between two chunks of unknown ids, so the reader has to skip one to
    // reach it. The three extra bytes "abc" give that first chunk an odd length, which IFF pads to
    // an even one; a reader that forgot the padding would look for the next chunk one byte too
    // early.
    for (NqINT outer : {NqIFF_FORM32, NqIFF_FORM64}) {
        SCOPED_TRACE(outer == NqIFF_FORM32 ? "FORM" : "NqD8");
        const std::string scene =
            WriteChunkFile("scene.nqd", outer, NqIFF_SCENE,
                           {LongChunk(MakeID('A', 'B', 'C', 'D'), 7, "abc"), ThumbnailChunk(64, 64, quadrants(64, 64)),
                            LongChunk(MakeID('E', 'F', 'G', 'H'), 9)});
        ExpectQuadrants(RunToPng({scene, Path("scene.png")}, 128));
    }
}

TEST_F(ThumbnailerTest, LaterThumbnailReplacesTheEarlierOne)
{
    const std::string scene =
        WriteChunkFile("scene.nqd", NqIFF_FORM, NqIFF_SCENE,
                       {ThumbnailChunk(32, 32, solid(kRed)), LongChunk(MakeID('A', 'B', 'C', 'D'), 1),
                        ThumbnailChunk(32, 32, solid(kBlue)), LongChunk(NqIFF_THUMBNAIL, 0)});
    // Blue shows two things: the second picture wins over the red one, and the chunk with the
    // value 0 at the end does not discard a thumbnail already found.
    Png png = RunToPng({"-s", "16", scene, Path("scene.png")}, 16);
    EXPECT_EQ(png.At(8, 8), kBlue);
}

TEST_F(ThumbnailerTest, ScenesWithoutAUsableThumbnailFail)
{
    // The chunk function below holds only this pointer, so the object has to live until the loop
    // over the cases is done.
    NqOBJ *raw = NqObjectCreate(NqCLID_RAWIMAGE, NqTAG_END);
    const Chunk other_object = [raw](NqOBJ *iff) {
        return NqSendMsgA(iff, NqIFFM_BEGINWRITE, NqIntToWord(NqIFF_THUMBNAIL)) &&
               NqSendMsgA(iff, NqFM_WRITELONG, NqIntToWord(1)) && NqObjectSave(raw, NqRA_FileObject, iff, NqTAG_END) &&
               NqSendMsgA(iff, NqIFFM_ENDWRITE, nullptr);
    };
    // Each case breaks one condition: the value in front of the object, the presence of the chunk,
    // the completeness of the object's record, and its class. The truncated record is built with
    // an explicit length of 4, because a string made from the literal alone would end at its first
    // zero byte.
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

TEST_F(ThumbnailerTest, SceneSavedByTheHostShowsWhatIsInIt)
{
    ASSERT_TRUE(NqRegisterSystemClasses(app_) && NqRegisterObjClasses(app_) && NqRegisterCodeClasses(app_) &&
                NqRegisterDTypeClasses(app_) && NqRegisterWireClasses(app_));
    NqOBJ *scene = NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *filer = NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqTAG_END);
    ASSERT_TRUE(scene && filer);
    const Rgb ground = {nqwire::PICTURE_GROUND[0], nqwire::PICTURE_GROUND[1], nqwire::PICTURE_GROUND[2]};
    const int size = NqHOST_THUMBNAIL_SIZE;
    // The empty scene has to come first: the cube is added to the same scene object and stays in
    // it. Both rounds save to the same path, so the second also replaces an existing scene file.
    for (bool with_cube : {false, true}) {
        SCOPED_TRACE(with_cube ? "a cube" : "an empty scene");
        if (with_cube) NqSendMsgA3(scene, NqLEVM_ADDTAIL, nullptr, nullptr, NqObjectCreate(NqCLID_CUBE, NqTAG_END));
        const std::string path = Path("saved.nqd");
        ASSERT_TRUE(NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, path.c_str(), NqTAG_END));
        Png png = RunToPng({"-s", std::to_string(size), path, Path("saved.png")}, size);
        // RunToPng only records a failure and returns, so a picture that was not decoded has to be
        // left out before At is used on it.
        if (png.pixels.empty()) continue;
        // Counts the pixels whose three channels add up to less than 384, a mean below 128. A
        // pixel of (100, 100, 100) adds up to 300 and counts, one of (200, 200, 200) does not. The
        // empty scene must have none and the cube at least one, while the two corners must show
        // the plain ground in both rounds.
        int dark = 0;
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) dark += png.At(x, y).r + png.At(x, y).g + png.At(x, y).b < 3 * 128;
        EXPECT_EQ(dark > 0, with_cube);
        EXPECT_EQ(png.At(0, 0), ground);
        EXPECT_EQ(png.At(size - 1, size - 1), ground);
    }
    // The filer was created with a reference to the scene, so it is deleted first.
    NqObjectDelete(filer);
    NqObjectDelete(scene);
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
    // The table above only names this path; the file has to be written before the loop runs.
    // missing.nqd is never created.
    WriteText(Path("text.txt"), "just some text, not a chunk file\n");
    const std::string output = Path("keep.png");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The old output is written anew for each case, so damage done in one case cannot be taken
        // for damage in the next.
        WriteText(output, "an older picture");
        EXPECT_EQ(Run({c.input, output}), 255) << last_log_;
        EXPECT_EQ(ReadText(output), "an older picture");
    }
}

TEST_F(ThumbnailerTest, ImagesWithoutAColourChannelOrWithDamagedRowsFail)
{
    const std::string alpha = WriteImage("alpha.nqi", 16, 16, solid(kWhite), "Alpha", NqCLID_ALPHACHANNEL);
    ExpectFailureWithoutOutput({alpha, Path("alpha.png")}, Path("alpha.png"));

    const std::string cut = WriteImage("cut.nqi", 64, 64, solid(kRed));
    // Takes off the last 100 bytes and leaves the start of the file as it was written, so the
    // program cannot tell from the beginning of the file that something is lost.
    fs::resize_file(cut, fs::file_size(cut) - 100);
    ExpectFailureWithoutOutput({cut, Path("cut.png")}, Path("cut.png"));
}

// A file may describe any number of channels: finding the colour channel among 50,000 must
// not take time that grows with the square of their number. Measured against the same file with
// a tenth of the channels in the same run, so that the load of the machine cancels out: reading
// in linear time costs at most ten times as much (less, with the program's start in both), a
// square-time search a hundred times.
TEST_F(ThumbnailerTest, ImageOfVeryManyChannelsIsReadPromptly)
{
    // Builds the file without Draw, which adds just one channel. The loop runs to `channels`
    // inclusive, so the colour channel gets the last index and a search from the front has to pass
    // all the others.
    auto write_image = [&](const std::string &name, int channels) {
        const std::string image = Path(name);
        NqOBJ *file =
            NqObjectCreate(NqCLID_RAWFILE, NqDTFA_FileName, image.c_str(), NqDTFA_Mode, NqIntToWord(NqDTMODE_WRITE),
                           NqDTYPEA_Width, NqIntToWord(2), NqDTYPEA_Height, NqIntToWord(1), NqTAG_END);
        EXPECT_NE(file, nullptr);
        if (!file) return image;
        for (int i = 0; i <= channels; ++i) {
            const std::string cname = i < channels ? "c" + std::to_string(i) : NqRAW_COLORNAME; // colour comes last
            NqTAG tags[] = {{NqRAWA_Name, const_cast<char *>(cname.c_str())},
                            {NqDTYPEA_SubCount, NqIntToWord(i < channels ? 1 : 3)},
                            {NqTAG_END, nullptr}};
            EXPECT_TRUE(NqSendMsgA3(file, NqRAWM_ADDCHANNEL, NqIntToWord(i), NqIntToWord(NqCLID_COLORCHANNEL), tags))
                << i;
        }
        const unsigned char green[] = {0, 255, 0, 0, 255, 0};
        // The colour channel has to be selected before the image is begun, so that the one row
        // goes to it and not to another of the many channels. The row holds two green pixels, six
        // bytes.
        EXPECT_TRUE(NqSendMsgA(file, NqRAWM_SELECTCHANNELBYNAME, (void *)NqRAW_COLORNAME) &&
                    NqSendMsgA(file, NqDTYPEM_BEGIN, nullptr) &&
                    NqSendMsgA3(file, NqDTYPEM_SETROWBYTE, NqIntToWord(0), NqIntToWord(3), (void *)green) &&
                    NqSendMsgA(file, NqDTYPEM_END, nullptr));
        NqObjectDelete(file);
        return image;
    };
    constexpr int kChannels = 50000;
    const std::string few = write_image("few.nqi", kChannels / 10), many = write_image("many.nqi", kChannels);
    auto timed = [&](const std::string &image, const std::string &png, Png *out) {
        const auto start = std::chrono::steady_clock::now();
        *out = RunToPng({"-s", "4", image, Path(png)}, 4);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    Png few_png, many_png;
    const double baseline = timed(few, "few.png", &few_png), t = timed(many, "many.png", &many_png);
    // The limit of 30 lies between the factor of 10 for linear time and the 100 for square time,
    // about threefold from each, which leaves room for an uneven load.
    EXPECT_LT(t, 30 * baseline) << t << " s for " << kChannels << " channels, " << baseline << " s for a tenth";
    ASSERT_FALSE(many_png.pixels.empty());
    // The 2 x 1 image becomes 4 x 2 in the 4 x 4 output, with one black row above and one below,
    // so row 1 is the first of the picture.
    EXPECT_EQ(many_png.At(0, 1), kGreen);
}

// ---- the writer ----

TEST_F(ThumbnailerTest, RefusedRowRemovesThePartialOutput)
{
    const std::string image = WriteImage("in.nqi", 32, 32, solid(kGreen));
    const std::string plugins = std::string(nqtest::binary_dir()) + "/testplugins/refusingpng";
    // Without this check a plug-in that was not built would go unnoticed: the run would fail with
    // the same status for want of a writer, and no row would ever have been refused.
    ASSERT_TRUE(fs::exists(plugins + "/libnqpng.so"));
    ExpectFailureWithoutOutput({"-plugins", plugins, image, Path("out.png")}, Path("out.png"));
}

TEST_F(ThumbnailerTest, RefusedRowKeepsTheExistingOutput)
{
    const std::string image = WriteImage("in.nqi", 32, 32, solid(kGreen));
    const std::string plugins = std::string(nqtest::binary_dir()) + "/testplugins/refusingpng";
    const std::string output = Path("keep.png");
    // The first run uses the normal writer to make a real thumbnail; the second fails halfway
    // through its rows with that thumbnail in place.
    RunToPng({image, output}, 128);
    const std::string good = ReadText(output);
    EXPECT_EQ(Run({"-plugins", plugins, image, output}), 255) << last_log_;
    // Compared inside EXPECT_TRUE so that a failure does not print two binary files.
    EXPECT_TRUE(ReadText(output) == good) << "the earlier thumbnail was lost";
    ExpectNoTemporaryFiles();
}

TEST_F(ThumbnailerTest, ImageFileThatCannotBeWrittenLeavesWhatWasInItsPlace)
{
    // A channel name too long for the file fails the write after its header.
    const std::string image = WriteImage("kept.nqi", 8, 8, solid(kGreen));
    const std::string good = ReadText(image);
    const std::string longname(300, 'c');
    NqOBJ *file =
        NqObjectCreate(NqCLID_RAWFILE, NqDTFA_FileName, image.c_str(), NqDTFA_Mode, NqIntToWord(NqDTMODE_WRITE),
                       NqDTYPEA_Width, NqIntToWord(8), NqDTYPEA_Height, NqIntToWord(8), NqTAG_END);
    ASSERT_NE(file, nullptr);
    // Draws in red over a green image, so that any part of the new picture reaching the file would
    // change its contents. The file is compared only after the object is deleted, which covers
    // whatever happens when it closes.
    EXPECT_FALSE(Draw(file, 8, 8, solid(kRed), longname.c_str()));
    NqObjectDelete(file);
    EXPECT_TRUE(ReadText(image) == good) << "the earlier image was lost";
    for (const auto &entry : fs::directory_iterator(dir_))
        EXPECT_NE(entry.path().filename().string().rfind(".kept.nqi.", 0), 0u) << entry.path() << " was left behind";
}

TEST_F(ThumbnailerTest, MissingPngWriterFails)
{
    const std::string image = WriteImage("in.nqi", 32, 32, solid(kGreen));
    fs::create_directory(Path("empty"));
    ExpectFailureWithoutOutput({"-plugins", Path("empty"), image, Path("out.png")}, Path("out.png"));
}

// ---- what the output and input name ----

// What stands at the output path and is not a regular file is refused and stays as it was.
TEST_F(ThumbnailerTest, OutputThatIsNoRegularFileIsRefusedAndKept)
{
    const std::string image = WriteImage("in.nqi", 16, 16, solid(kRed));
    fs::create_directory(Path("empty"));
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    // Character device 1, 3 is the null device on Linux. Making one needs privileges, so a failure
    // here is no error; it only leaves out the two cases that depend on the device.
    const bool device = mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    fs::create_symlink(Path("null"), Path("to-null"));
    fs::create_symlink(Path("empty"), Path("to-empty"));
    fs::create_symlink(Path("nothing-here"), Path("dangling"));
    struct Case {
        const char *name;
        bool needs_device;
    } cases[] = {{"empty", false},  {"fifo", false},     {"null", true},
                 {"to-null", true}, {"to-empty", false}, {"dangling", false}};
    for (const Case &c : cases) {
        if (c.needs_device && !device) continue; // only root makes device files
        SCOPED_TRACE(c.name);
        const std::string output = Path(c.name);
        // symlink_status looks at the link and not at what it names, so a link that was replaced
        // by a regular file shows up as a changed type.
        const fs::file_type before = fs::symlink_status(output).type();
        EXPECT_EQ(Run({image, output}), 255) << last_log_;
        EXPECT_EQ(fs::symlink_status(output).type(), before) << "the output was replaced or removed";
    }
    // The dangling link must not have been used to create the file it names, nor may a picture
    // have been put inside the directory.
    EXPECT_FALSE(fs::exists(Path("nothing-here")));
    EXPECT_TRUE(fs::is_empty(Path("empty")));
    ExpectNoTemporaryFiles();
}

// Output and input are one file under several names: the scene must not be overwritten.
TEST_F(ThumbnailerTest, OutputThatIsTheInputIsRefused)
{
    const std::string scene = WriteChunkFile("t.nqd", NqIFF_FORM, NqIFF_SCENE, {ThumbnailChunk(8, 8, solid(kBlue))});
    const std::string contents = ReadText(scene);
    fs::create_hard_link(scene, Path("hard.nqd"));
    fs::create_symlink(scene, Path("soft.nqd"));
    // Has to exist for "sub/../t.nqd" to resolve.
    fs::create_directory(Path("sub"));
    // The second and third names differ from the input only in spelling, the hard link shares the
    // file under another name, and the last is a symbolic link. Comparing the names as text would
    // catch only the first, so the program has to compare the files themselves.
    for (const char *output : {"t.nqd", "./t.nqd", "sub/../t.nqd", "hard.nqd", "soft.nqd"}) {
        SCOPED_TRACE(output);
        EXPECT_EQ(Run({"t.nqd", output}), 255) << last_log_;
        EXPECT_TRUE(ReadText(scene) == contents) << "the scene was overwritten";
    }
    EXPECT_TRUE(fs::is_symlink(Path("soft.nqd")));
    ExpectNoTemporaryFiles();
}

// A link to a regular file is followed: the picture replaces the file it names.
TEST_F(ThumbnailerTest, LinkToAnExistingOutputIsFollowed)
{
    const std::string image = WriteImage("in.nqi", 16, 16, solid(kRed));
    fs::create_directory(Path("pictures"));
    WriteText(Path("pictures/real.png"), "an older picture");
    fs::create_symlink(Path("pictures/real.png"), Path("link.png"));
    EXPECT_EQ(Run({image, Path("link.png")}), 0) << last_log_;
    EXPECT_TRUE(fs::is_symlink(Path("link.png")));
    Png png;
    // Decodes the file behind the link and not the link, to show that the picture arrived there.
    // The search for leftovers also goes to that folder, since temporary files are made beside the
    // real target.
    EXPECT_TRUE(decode_png(Path("pictures/real.png"), png));
    ExpectNoTemporaryFiles(Path("pictures"));
}

// A write-protected output is left alone, as a user without the right to write it expects.
TEST_F(ThumbnailerTest, WriteProtectedOutputIsKeptForAnUnprivilegedUser)
{
    // Permission bits do not hold back root, so under root the test would prove nothing without a
    // change of user. Otherwise the value stays -1 and Run keeps the current user.
    const uid_t user = geteuid() == 0 ? 65534 : static_cast<uid_t>(-1); // root runs it as nobody
    if (user != static_cast<uid_t>(-1) && !UserMayRun(user))
        GTEST_SKIP() << "the build folder is closed to other users, so nobody cannot run the program";
    const std::string image = WriteImage("in.nqi", 16, 16, solid(kRed));
    // mkdtemp makes a folder that only its owner can enter. It is opened so that the other user
    // can create files in it, and the image is made readable for the same reason.
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(image, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    WriteText(Path("keep.png"), "an older picture");
    fs::permissions(Path("keep.png"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    // The control run: it shows that the user can read the input and write in this folder, so the
    // refusal that follows is due to the protected file alone. The folder's rights would even
    // allow a rename over that file, so the program has to look at the file's own mode.
    EXPECT_EQ(Run({image, Path("fresh.png")}, user), 0) << "the user can write here at all: " << last_log_;
    EXPECT_EQ(Run({image, Path("keep.png")}, user), 255) << last_log_;
    EXPECT_EQ(ReadText(Path("keep.png")), "an older picture");
    ExpectNoTemporaryFiles();
}

// The thumbnail is written as every file is, through the kernel's write path: the user's mode
// for a new one, an existing one's mode kept, and a closed folder or a full disk leave the old
// thumbnail whole and nothing behind.
TEST_F(ThumbnailerTest, TheOutputGoesThroughTheWritePath)
{
    if (geteuid() == 0 && !UserMayRun(65534))
        GTEST_SKIP() << "the build folder is closed to other users, so nobody cannot run the program";
    const std::string image = WriteImage("in.nqi", 16, 16, solid(kRed));
    const nqtest::WriterCase thumbnailer = {"the thumbnailer",
                                            [this] {
                                                // Does not fail when the folder is already there, so
                                                // the function can be called more than once.
                                                fs::create_directories(Path("out"));
                                                return Path("out/thumb.png");
                                            },
                                            [this, image](const std::string &target, uid_t user) {
                                                return Run({image, target}, user) == 0;
                                            },
                                            true};
    nqtest::check_writer(thumbnailer, {[] {}, [] { return true; }});
}

// Inputs whose headers claim more than the file holds are refused before anything is made for
// them: with the sanitizer's allocations limited to 64 MB, a larger one would end the program
// with another status.
TEST_F(ThumbnailerTest, HeadersClaimingHugeSizesAreRefusedAtOnce)
{
    const char *old = getenv("ASAN_OPTIONS");
    // Copied at once, since the setenv below may invalidate the pointer. Afterwards `old` serves
    // only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    // Appended after a colon, so that options already given stay in force: "detect_leaks=0"
    // becomes "detect_leaks=0:max_allocation_size_mb=64". The thumbnailer inherits the variable,
    // while the test process read its own options when it started.
    setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "max_allocation_size_mb=64").c_str(), 1);
    std::vector<nqtest::SizeClaim> claims(std::begin(nqtest::kHostileClaims), std::end(nqtest::kHostileClaims));
    claims.push_back({NqTHN_MAXSIZE, NqTHN_MAXSIZE});
    for (const nqtest::SizeClaim &c : claims) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // The same claim is written once as an image file and once as the thumbnail in a scene,
        // because the program reads the two by different paths.
        nqtest::write_nqi_claim(Path("claim.nqi"), c);
        nqtest::write_scene_thumbnail_claim(Path("claim.nqd"), c);
        for (const char *input : {"claim.nqi", "claim.nqd"}) {
            SCOPED_TRACE(input);
            const auto start = std::chrono::steady_clock::now();
            ExpectFailureWithoutOutput({Path(input), Path("out.png")}, Path("out.png"));
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        }
    }
    // The tests of one run share the process, so the variable goes back to what it was, including
    // not being set at all.
    if (old)
        setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
}

// Inputs that are no regular files are refused without waiting (a FIFO has no writer).
TEST_F(ThumbnailerTest, InputThatIsNoRegularFileIsRefusedAtOnce)
{
    // Opening a FIFO for reading normally blocks until a writer comes. A program that did so would
    // hang until the alarm and give -1, not the expected 255.
    ASSERT_EQ(mkfifo(Path("fifo.nqd").c_str(), 0600), 0);
    fs::create_directory(Path("dir.nqd"));
    for (const char *input : {"fifo.nqd", "dir.nqd"}) {
        SCOPED_TRACE(input);
        ExpectFailureWithoutOutput({Path(input), Path("out.png")}, Path("out.png"));
    }
}

// A path longer than the kernel's file names is refused, never cut: the file at its first
// 255 characters, which a cut name would reach, is neither read nor written.
TEST_F(ThumbnailerTest, PathsTooLongAreRefusedNotCut)
{
    // A directory of its own for each path, more than 400 characters deep.
    const auto deep = [this](char c) {
        // Each component is 200 characters, within the 255 that Linux file systems usually allow
        // for one name, so only the path as a whole is too long. The last component differs for
        // each use, which keeps the names cut from the paths apart as well.
        const std::string dir = Path(std::string(200, 'd') + "/" + std::string(200, c));
        fs::create_directories(dir);
        return dir;
    };
    // The test's folder takes 23 characters, and the slash, the 200 of 'd' and another slash bring
    // that to 225. The cut therefore falls 30 characters into the second long name, which is a
    // valid name inside an existing folder.
    const auto cut = [](const std::string &path) { return path.substr(0, 255); };
    const std::string image = WriteImage("in.nqi", 16, 16, solid(kRed));
    const std::string png_plugin = std::string(nqtest::binary_dir()) + "/plugins/libnqpng.so";

    const std::string long_input = deep('i') + "/in.nqi";
    fs::copy_file(image, long_input);
    // A good image stands at the cut name, so a program that shortened its input would succeed and
    // be noticed here.
    fs::copy_file(image, cut(long_input)); // what a cut name would read
    ExpectFailureWithoutOutput({long_input, Path("out.png")}, Path("out.png"));

    const std::string output_dir = deep('o');
    const std::string long_output = output_dir + "/out.png";
    ExpectFailureWithoutOutput({image, long_output}, long_output);
    // ExpectFailureWithoutOutput looks only at the full path and the test's own folder, so the cut
    // name and the deep directory need checks of their own.
    EXPECT_FALSE(fs::exists(cut(long_output))) << "written at the cut name";
    ExpectNoTemporaryFiles(output_dir);

    const std::string long_plugins = deep('p') + "/plugins";
    // The cut name leads to a working writer, so shortening the plug-in path would make the run
    // succeed.
    fs::create_directories(cut(long_plugins));
    fs::create_symlink(png_plugin, cut(long_plugins) + "/libnqpng.so"); // what a cut name would load
    ExpectFailureWithoutOutput({"-plugins", long_plugins, image, Path("out.png")}, Path("out.png"));
}

// A long name in a short directory fits beside the output: the picture gets the whole name.
TEST_F(ThumbnailerTest, LongOutputNameInAShortDirectoryIsWrittenWhole)
{
    const std::string image = WriteImage("in.nqi", 16, 16, solid(kRed));
    // The name has 244 characters, which a file system that allows 255 accepts, while the whole
    // path is longer than 255. It differs from the refused paths above in that its directory is
    // short.
    const std::string output = Path(std::string(240, 'n') + ".png");
    ASSERT_GT(output.size(), 255u);
    RunToPng({image, output}, 128);
    ExpectNoTemporaryFiles();
}

// A relative plug-in directory lies under the network home, else under the home.
TEST_F(ThumbnailerTest, HomesGivenOnTheCommandLineChooseThePluginDirectory)
{
    const std::string image = WriteImage("in.nqi", 32, 32, solid(kGreen));
    const std::string png_plugin = std::string(nqtest::binary_dir()) + "/plugins/libnqpng.so";
    fs::create_directories(Path("home/plugins"));
    fs::create_directories(Path("nethome/plugins"));
    fs::create_symlink(png_plugin, Path("home/plugins/libnqpng.so"));

    // No -plugins is given, so the writer has to come from the "plugins" folder under the home.
    RunToPng({"-home", Path("home"), image, Path("home.png")}, 128);
    // The network home's folder exists but is empty. The run has to fail although the home holds a
    // writer: the network home takes precedence, and there is no falling back.
    ExpectFailureWithoutOutput({"-home", Path("home"), "-nethome", Path("nethome"), image, Path("net.png")},
                               Path("net.png"));
    // "elsewhere" is not found under the home, and the writer in the default folder must not be
    // used in its place.
    ExpectFailureWithoutOutput({"-home", Path("home"), "-plugins", "elsewhere", image, Path("else.png")},
                               Path("else.png"));
}

} // namespace
