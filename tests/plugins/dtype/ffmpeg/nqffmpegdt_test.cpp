// The movie data type: frames read as packed rows, in and out of an animation bracket, movies
// written with its defaults, the image loader's movies, files that are no movies, copies.
#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "nqdtype/nqdtanim.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqimageloader.h"
#include "plugins/dtype/ffmpeg/movie_frames.h"
#include "plugins/dtype/ffmpeg/nqffmpeg.h"
#include "support/host_classes.h"
#include "support/nqhost_classes.h"
#include "support/nqtestdirs.h"

namespace {

// How many of the process's open files are `path`.
int open_count(const std::string &path)
{
    // The links under /proc/self/fd carry resolved absolute names, so the path is resolved the
    // same way before comparing. A file that does not exist gives -1 rather than 0, so a test that
    // expects a closed movie cannot pass because the movie is missing.
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real)) return -1;
    int n = 0;
    DIR *d = opendir("/proc/self/fd");
    if (!d) return -1;
    while (dirent *e = readdir(d)) {
        char link[PATH_MAX];
        const std::string fd = std::string("/proc/self/fd/") + e->d_name;
        // readlink writes no terminating zero, so one byte of the buffer is held back for the one
        // set below.
        const ssize_t len = readlink(fd.c_str(), link, sizeof link - 1);
        // The entries "." and ".." are no links: readlink answers -1 for them and they drop out
        // here.
        if (len <= 0) continue;
        link[len] = 0;
        if (strcmp(link, real) == 0) ++n;
    }
    closedir(d);
    return n;
}

// Registers the movie class by hand and gives the tests ways to open a movie, read one frame as
// packed rows and tell which reference frame it is. Files go to the fixture's home directory.
struct MovieType : HostClassesFixture {
    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(NqRegisterFfmpegClass(app));
    }
    std::string path(const std::string &name) const { return home.path() + "/" + name; }
    // Opens a movie for reading. The answer is null when the class refuses the file, with the
    // reason in `error` if the caller gave one; otherwise the caller deletes the object.
    NqOBJ *reader(const std::string &file, int *error = nullptr)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_FFMPEG, NqDTFA_FileName, file.c_str(), NqDTFA_Mode, nqw(NqDTMODE_READ),
                                       NqRA_Error, error, NqTAG_END);
    }
    static NqINT get(NqOBJ *o, NqINT tag)
    {
        // A value no test expects: if the get writes nothing, the comparison fails instead of
        // matching a chance 0.
        NqINT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    // Frame `f` of the object as rows, each read into a row with guard bytes after it.
    static movie::Frame frame(NqOBJ *o, int f, int w, int h, bool *rows_exact = nullptr)
    {
        // The frame is chosen before BEGIN, as BEGIN takes no frame number of its own.
        NqSetAttrs(o, NqDTANIMA_CurrentFrame, nqw(f), NqTAG_END);
        movie::Frame out;
        // An empty frame tells the caller that BEGIN answered 0. `rows_exact` is left as it was,
        // so callers start it at false.
        if (!NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr)) return out;
        bool exact = true;
        for (int y = 0; y < h; ++y) {
            // For a width of 321 this is 963 bytes of pixels and 16 guard bytes, 979 in all. A
            // reader that pads its rows or writes past them changes a guard byte.
            std::vector<unsigned char> row(size_t(w) * 3 + 16, 0xA5);
            if (!NqSendMsgA3(o, NqDTYPEM_GETROWRAW, nqw(y), nullptr, row.data())) exact = false;
            for (size_t i = size_t(w) * 3; i < row.size(); ++i) exact = exact && row[i] == 0xA5;
            // The row is appended even if its read failed, so the frame keeps w * h * 3 bytes and
            // can still be compared; only `exact` records the failure.
            out.insert(out.end(), row.begin(), row.begin() + long(w) * 3);
        }
        NqSendMsgA3(o, NqDTYPEM_END, nullptr, nullptr, nullptr);
        if (rows_exact) *rows_exact = exact;
        return out;
    }
    // Finds the reference frame most like `got`, by signal-to-noise ratio because coded pictures
    // do not match byte for byte. The best one must also exceed 30, or the answer is -1, so a
    // damaged picture does not count as its nearest neighbour. On a tie the lower index wins.
    static int closest(const movie::Frame &got, const std::vector<movie::Frame> &reference)
    {
        int best = -1;
        double top = -1;
        for (size_t i = 0; i < reference.size(); ++i) {
            const double p = movie::psnr(got, reference[i]);
            if (p > top) top = p, best = int(i);
        }
        return top > 30 ? best : -1;
    }
};

// A movie 321 pixels wide reads rows of exactly 963 bytes, one after the other without gaps.
TEST_F(MovieType, RowsArePackedRgb)
{
    const std::string file = path("wide.mpg");
    // The odd width is deliberate for the check: 321 * 3 = 963 is no multiple of 4, so rows
    // aligned to 4 bytes would show up as gaps.
    ASSERT_TRUE(movie::write(file, 321, 40, "mpeg", nullptr, 0, 25, 800, 3));
    const std::vector<movie::Frame> reference = movie::decoded(file, 321, 40);
    ASSERT_EQ(reference.size(), 3u);
    NqOBJ *o = reader(file);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(get(o, NqDTYPEA_Width), 321);
    EXPECT_EQ(get(o, NqDTYPEA_Height), 40);
    EXPECT_EQ(get(o, NqDTYPEA_SubCount), 3);
    EXPECT_EQ(get(o, NqDTANIMA_TotalFrames), 3);
    bool exact = false;
    const movie::Frame got = frame(o, 1, 321, 40, &exact);
    EXPECT_TRUE(exact);
    EXPECT_EQ(closest(got, reference), 1);
    // Rows beyond the picture are passed over.
    unsigned char guard[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // frame() has ended its own BEGIN, so the rows outside the picture need a new one.
    NqSetAttrs(o, NqDTANIMA_CurrentFrame, nqw(0), NqTAG_END);
    ASSERT_NE(NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr), nullptr);
    // The rows run from 0 to 39, which makes 40 and -1 the nearest ones outside on either side.
    // Both calls answer non-null, and the first guard byte keeps its 1.
    EXPECT_NE(NqSendMsgA3(o, NqDTYPEM_GETROWRAW, nqw(40), nullptr, guard), nullptr);
    EXPECT_NE(NqSendMsgA3(o, NqDTYPEM_GETROWRAW, nqw(-1), nullptr, guard), nullptr);
    EXPECT_EQ(guard[0], 1);
    NqSendMsgA3(o, NqDTYPEM_END, nullptr, nullptr, nullptr);
    NqObjectDelete(o);
}

// Within one bracket the reader stays open; frame 2 after frame 5 is frame 2's picture; a frame
// read without a bracket opens the movie and closes it again.
TEST_F(MovieType, FramesInAndOutOfABracket)
{
    const std::string file = path("bracket.mpg");
    ASSERT_TRUE(movie::write(file, 64, 48, "mpeg", nullptr, 0, 25, 200, 10));
    const std::vector<movie::Frame> reference = movie::decoded(file, 64, 48);
    ASSERT_EQ(reference.size(), 10u);
    NqOBJ *o = reader(file);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(get(o, NqDTANIMA_TotalFrames), 10);
    ASSERT_NE(NqSendMsgA3(o, NqDTANIMM_BEGINANIMATION, nullptr, nullptr, nullptr), nullptr);
    for (int f = 0; f < 10; ++f) {
        // frame() sends BEGIN and END for every picture, yet the count below stays at 1: inside
        // the animation bracket END does not close the file, and the next BEGIN does not open a
        // second one.
        EXPECT_EQ(closest(frame(o, f, 64, 48), reference), f);
        EXPECT_EQ(open_count(file), 1);
    }
    // The loop ended at frame 9, so both 5 and then 2 lie behind the reader's position and cannot
    // be reached by decoding onwards.
    EXPECT_EQ(closest(frame(o, 5, 64, 48), reference), 5);
    EXPECT_EQ(closest(frame(o, 2, 64, 48), reference), 2);
    ASSERT_NE(NqSendMsgA3(o, NqDTANIMM_ENDANIMATION, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(open_count(file), 0);

    // With no animation bracket, the count of 0 after the read shows that frame()'s own BEGIN and
    // END opened and closed the movie.
    EXPECT_EQ(closest(frame(o, 7, 64, 48), reference), 7);
    EXPECT_EQ(open_count(file), 0);
    EXPECT_EQ(closest(frame(o, 3, 64, 48), reference), 3);
    // A frame past the end leaves the last picture and is reported.
    clearErrors();
    // The movie has frames 0 to 9. The full size of 64 * 48 * 3 = 9216 bytes shows that BEGIN
    // still answered non-null, since frame() would otherwise have returned nothing.
    const movie::Frame past = frame(o, 10, 64, 48);
    EXPECT_TRUE(reported("Cannot read frame 10"));
    EXPECT_EQ(past.size(), size_t(64 * 48 * 3));
    NqObjectDelete(o);
}

// A movie written with the data type's defaults: "mpeg", 25 frames per second, 200 kb/s, pixel
// format 0; with the bracket, and without it (finished at deletion).
TEST_F(MovieType, WritesMoviesWithItsDefaults)
{
    for (bool bracket : {true, false}) {
        SCOPED_TRACE(bracket ? "bracket" : "no bracket");
        const std::string file = path(bracket ? "bracketed.mpg" : "plain.mpg");
        // The writer is created without a size. Width and height are set further down, before the
        // first BEGIN, which needs them to start the encoder.
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_FFMPEG, NqDTFA_FileName, file.c_str(), NqDTFA_Mode,
                                           nqw(NqDTMODE_WRITE), NqTAG_END);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(get(o, NqFFMPEGA_Fps), 25);
        EXPECT_EQ(get(o, NqFFMPEGA_Quality), 200);
        EXPECT_EQ(get(o, NqFFMPEGA_PixelFormat), 0);
        EXPECT_EQ(get(o, NqDTYPEA_SubCount), 3);
        EXPECT_EQ(get(o, NqDTANIMA_TotalFrames), 0);
        char *format = nullptr, *codec = nullptr;
        NqGetAttrs(o, NqFFMPEGA_Format, &format, NqFFMPEGA_Codec, &codec, NqTAG_END);
        EXPECT_STREQ(format, "mpeg");
        EXPECT_STREQ(codec, "mpeg1video (1)");
        NqSetAttrs(o, NqDTYPEA_Width, nqw(64), NqDTYPEA_Height, nqw(48), NqTAG_END);
        if (bracket) {
            ASSERT_NE(NqSendMsgA3(o, NqDTANIMM_BEGINANIMATION, nullptr, nullptr, nullptr), nullptr);
        }
        for (int f = 0; f < 6; ++f) {
            // One picture is the current frame's number, BEGIN, its 48 rows from the top, then
            // END. The same steps serve with and without the animation bracket.
            NqSetAttrs(o, NqDTANIMA_CurrentFrame, nqw(f), NqTAG_END);
            ASSERT_NE(NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr), nullptr);
            const movie::Frame pic = movie::picture(64, 48, f);
            for (int y = 0; y < 48; ++y)
                ASSERT_NE(NqSendMsgA3(o, NqDTYPEM_SETROWRAW, nqw(y), nullptr, (void *)&pic[size_t(y) * 64 * 3]),
                          nullptr);
            ASSERT_NE(NqSendMsgA3(o, NqDTYPEM_END, nullptr, nullptr, nullptr), nullptr);
        }
        if (bracket) {
            ASSERT_NE(NqSendMsgA3(o, NqDTANIMM_ENDANIMATION, nullptr, nullptr, nullptr), nullptr);
            EXPECT_TRUE(movie::exists(file));
        } else {
            EXPECT_FALSE(movie::exists(file)) << "the movie is in place once it is finished";
        }
        // Without a bracket, deletion is what finishes the movie, so the file may be probed only
        // after this line.
        NqObjectDelete(o);
        EXPECT_EQ(movie::probe(file, "codec_name"), "mpeg1video");
        EXPECT_EQ(movie::probe(file, "r_frame_rate"), "25/1");
        EXPECT_EQ(movie::probe(file, "pix_fmt"), "yuv420p");
        EXPECT_EQ(movie::probe(file, "nb_read_frames"), "6");
        const std::vector<movie::Frame> back = movie::decoded(file, 64, 48);
        ASSERT_EQ(back.size(), 6u);
        // Compared with the pictures that were put in, not with another decoding, so swapped
        // colours or rows out of order would fail here too.
        for (int f = 0; f < 6; ++f) EXPECT_GT(movie::psnr(back[size_t(f)], movie::picture(64, 48, f)), 30.0);
    }
}

// A writer that cannot start makes BEGIN and BEGINANIMATION answer 0.
TEST_F(MovieType, AWriterThatCannotStartAnswersZero)
{
    // The size is valid and only the rate of 15 is not one mpeg1video can code, so the two
    // refusals below come from the rate.
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_FFMPEG, NqDTFA_FileName, path("slow.mpg").c_str(), NqDTFA_Mode,
                                       nqw(NqDTMODE_WRITE), NqFFMPEGA_Fps, nqw(15), NqDTYPEA_Width, nqw(32),
                                       NqDTYPEA_Height, nqw(32), NqTAG_END);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(NqSendMsgA3(o, NqDTANIMM_BEGINANIMATION, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(reported("Opening codec mpeg:mpeg1video (1) failed"));
    // Now the rate is valid and the width is 0, which must stop BEGIN on its own account.
    NqSetAttrs(o, NqDTYPEA_Width, nqw(0), NqFFMPEGA_Fps, nqw(25), NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr), nullptr);
    NqObjectDelete(o);
    EXPECT_FALSE(movie::exists(path("slow.mpg")));
}

// Creation itself fails for a file that is no movie, so a caller gets no half-open object and
// finds the reason in the error code.
TEST_F(MovieType, FilesThatAreNoMoviesAreRefused)
{
    const std::string text = path("notes.mpg");
    FILE *f = fopen(text.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("no movie here\n", f);
    // Closing flushes the text to disk before the reader looks at it.
    fclose(f);
    // A text file with a movie's extension, a missing file, a directory, and FFmpeg's name for
    // standard input, which is not a file at all. They share one error code.
    for (const std::string &name : {text, path("missing.mpg"), home.path(), std::string("pipe:0")}) {
        int error = 0;
        EXPECT_EQ(reader(name, &error), nullptr) << name;
        EXPECT_EQ(error, NqFFMPEGERR_NOTFFMPEG) << name;
    }
}

// The image loader takes movies with the movie data type, below the images.
TEST_F(MovieType, TheImageLoaderOpensMovies)
{
    const std::string file = path("loaded.mpg");
    ASSERT_TRUE(movie::write(file, 32, 32, "mpeg", nullptr, 0, 25, 200, 2));
    // Creation names the loader's class, but the object handed back is of the movie class, so
    // movie attributes can be asked of it directly.
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, file.c_str(), NqTAG_END);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(o, NqCLID_FFMPEG));
    EXPECT_EQ(get(o, NqDTANIMA_TotalFrames), 2);
    NqObjectDelete(o);
}

// A copy opens the movie for itself.
TEST_F(MovieType, ACopyReadsOnItsOwn)
{
    const std::string file = path("copied.mpg");
    ASSERT_TRUE(movie::write(file, 32, 32, "mpeg", nullptr, 0, 25, 200, 4));
    const std::vector<movie::Frame> reference = movie::decoded(file, 32, 32);
    NqOBJ *o = reader(file);
    ASSERT_NE(o, nullptr);
    // A format other than the default "mpeg", so that the copy's answer proves the string was
    // carried over and not set afresh.
    NqSetAttrs(o, NqFFMPEGA_Format, "avi", NqTAG_END);
    NqOBJ *c = (NqOBJ *)NqSendMsgA3(o, NqRM_COPY, nullptr, nullptr, nullptr);
    ASSERT_NE(c, nullptr);
    // The original goes first: from here on the copy must live on its own string and its own open
    // movie.
    NqObjectDelete(o);
    char *format = nullptr;
    NqGetAttrs(c, NqFFMPEGA_Format, &format, NqTAG_END);
    EXPECT_STREQ(format, "avi");
    EXPECT_EQ(closest(frame(c, 3, 32, 32), reference), 3);
    NqObjectDelete(c);
}

// nqhost, started with the build's plug-ins and a fresh home, registers the movie classes from
// libnqffmpeg.
TEST_F(MovieType, NqhostRegistersTheMovieClasses)
{
    // The list comes from a separate nqhost process, so this fixture's switched-off plug-ins and
    // its own registration have no part in the result.
    const std::string out = nqtest::nqhost_listed_classes(path("nqhosthome"));
    ASSERT_FALSE(out.empty());
    for (const char *line :
         {"2616\tnqffmpego\tnqffmpeg\n", "2617\tnqffmpegg\tnqffmpeg\n", "2618\tnqffmpeg\tnqffmpeg\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
}

} // namespace
