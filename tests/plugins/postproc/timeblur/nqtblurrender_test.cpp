// The time-blur renderer: the frame window and the run of frames that opened, the blend rules
// (plain mean, range channel, geometric weighting), the frame names it refuses, frames of
// another size, cancellation and progress, and its typed tags.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "nqcode/nqprogress.h"
#include "oops/nqfile.h"
#include "oops/nqplugins.h"
#include "support/nqtestdirs.h"
#include "tblur_fixture.h"

namespace tblur {

namespace {

std::string frame_file(int i)
{
    char name[32];
    snprintf(name, sizeof name, "f%03d.nqi", i);
    return name;
}

// Frame k has the colour k / 1000 everywhere.
double frame_value(int k) { return k / 1000.0; }

} // namespace

// The window as the renderer computes it, against the frames that exist: what the pass answers
// and which frames it averages.
TEST_F(TimeBlur, TheWindowIsTheContiguousRunOfFramesAroundTheCurrentOne)
{
    struct Case {
        const char *what;
        int index, before, after;
        std::set<int> missing; // frames of 0..120 that are not there
    };
    const Case cases[] = {
        {"clipped at frame 0", 2, 5, 1, {}},
        {"the largest window", 60, 50, 50, {}},
        {"one frame more", 60, 51, 50, {}},
        {"clipped, 61 frames", 10, 60, 50, {}},
        {"a missing frame after the current ends the run", 10, 2, 5, {12}},
        {"a missing frame before the current ends the run", 10, 4, 1, {8}},
        {"the current frame missing", 5, 1, 1, {5}},
        {"an empty window", 0, 0, -1, {}},
    };
    for (int k = 0; k <= 120; ++k) write_flat(frame_file(k), frame_value(k));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int k : c.missing) remove(path(frame_file(k)).c_str());
        clearErrors();
        make_post(4, 3);
        NqOBJ *r = renderer("f%03d.nqi", c.index, c.before, c.after);
        ASSERT_NE(r, nullptr);
        void *answer = pass(r);
        // The expected run, computed from the window's rule.
        const int first = std::max(c.index - c.before, 0), last = c.index + c.after;
        const int count = last - first + 1;
        if (count < 1) {
            EXPECT_EQ(answer, (void *)r);
            EXPECT_EQ(at(1, 1), 0.5);
        } else if (count > 101) {
            EXPECT_EQ(answer, nullptr);
            EXPECT_TRUE(reported("Too large blur, max 100 frames allowed"));
            EXPECT_EQ(at(1, 1), 0.5);
        } else if (c.missing.count(c.index)) {
            EXPECT_EQ(answer, nullptr);
            EXPECT_TRUE(reported("Cannot open file " + path(frame_file(c.index))));
        } else {
            int lo = c.index, hi = c.index;
            while (lo - 1 >= first && !c.missing.count(lo - 1)) --lo;
            while (hi + 1 <= last && !c.missing.count(hi + 1)) ++hi;
            double sum = 0;
            for (int k = lo; k <= hi; ++k) sum += frame_value(k);
            EXPECT_EQ(answer, nqw(1));
            for (int x : {0, 3})
                for (int s : {0, 2}) EXPECT_NEAR(at(x, 2, s), sum / (hi - lo + 1), 1e-12);
        }
        for (int k : c.missing) write_flat(frame_file(k), frame_value(k));
    }
}

// Without range and weights: the mean of the frames, per pixel and sample, over batches of rows.
TEST_F(TimeBlur, ThePlainBlendIsTheMeanOfTheFrames)
{
    const int values[] = {0, 3, 6};
    for (int k = 0; k < 3; ++k)
        write_nqi(path(frame_file(k)), 5, 23, {{colour(), 3, [k, &values](int x, int y, int s) {
                                                    return values[k] + x + 100.0 * y + 1000.0 * s;
                                                }}});
    make_post(5, 23);
    ASSERT_EQ(pass(renderer("f%03d.nqi", 1, 1, 1)), nqw(1));
    for (int y : {0, 9, 10, 22})
        for (int x : {0, 4})
            for (int s : {0, 1, 2}) EXPECT_DOUBLE_EQ(at(x, y, s), 3 + x + 100.0 * y + 1000.0 * s);
}

// A scalar source (one sample a pixel) is blended as one value and written as a gray colour.
TEST_F(TimeBlur, AScalarSourceIsBlendedAsOneValue)
{
    const int values[] = {0, 3, 6};
    for (int k = 0; k < 3; ++k)
        write_nqi(path(frame_file(k)), 2, 2,
                  {{colour(), 3, [](int, int, int) { return 9.0; }},
                   {"value", 1, [k, &values](int, int, int) { return (double)values[k]; }}});
    make_post(2, 2);
    NqTAG more[] = {{NqTBLURA_Channel, (void *)"value"}, {NqTAG_END, nullptr}};
    ASSERT_EQ(pass(renderer("f%03d.nqi", 1, 1, 1, more)), nqw(1));
    for (int s : {0, 1, 2}) EXPECT_DOUBLE_EQ(at(1, 1, s), 3.0);
}

// The mean of five TIFF frames is ImageMagick's mean of the same files within one grey level.
TEST_F(TimeBlur, FiveTiffFramesBlendAsImageMagicksMean)
{
    const int w = 7, h = 12;
    std::string files;
    for (int k = 0; k < 5; ++k) {
        char name[32];
        snprintf(name, sizeof name, "t%d.tif", k);
        write_tif(path(name), w, h, [k](int x, int y, int s) { return (x * 37 + y * 11 + s * 70 + k * k * 23) % 256; });
        files += " '" + path(name) + "'";
    }
    const std::string mean = path("mean.ppm");
    ASSERT_EQ(system(("convert" + files + " -evaluate-sequence mean -depth 8 '" + mean + "'").c_str()), 0);
    std::ifstream in(mean, std::ios::binary);
    std::string magic;
    int pw = 0, ph = 0, maxval = 0;
    in >> magic >> pw >> ph >> maxval;
    in.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(pw, w);
    ASSERT_EQ(ph, h);
    std::vector<unsigned char> pixels((size_t)w * h * 3);
    in.read((char *)pixels.data(), (std::streamsize)pixels.size());
    ASSERT_TRUE(in.good());
    make_post(w, h);
    ASSERT_EQ(pass(renderer("t%d.tif", 2, 2, 2)), nqw(1));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int s = 0; s < 3; ++s)
                ASSERT_NEAR(at(x, y, s) * 255, pixels[((size_t)y * w + x) * 3 + s], 1.0) << x << "," << y << "," << s;
}

// With a range channel each pixel takes the neighbours closer than both ranges; M is the larger of
// before and after, and a range value is clamped to 0 .. 1 first.
TEST_F(TimeBlur, TheRangeChannelLimitsTheNeighboursOfEachPixel)
{
    // Nine frames, the current one 4, M 4. Pixel 0: range 0.5 everywhere but 0.25 in frame 3.
    // Pixel 1: range 0 at the current frame. Pixel 2: 1e30 everywhere. Pixel 3: NaN at the current.
    auto range = [](int k, int x) {
        switch (x) {
        case 0: return k == 3 ? 0.25 : 0.5;
        case 1: return k == 4 ? 0.0 : 1.0;
        case 2: return 1e30;
        default: return k == 4 ? NAN : 1.0;
        }
    };
    for (int k = 0; k < 9; ++k)
        write_nqi(path(frame_file(k)), 4, 1,
                  {{colour(), 3, [k](int, int, int) { return 10.0 * k; }},
                   {"range", 1, [k, range](int x, int, int) { return range(k, x); }}});
    make_post(4, 1);
    NqTAG more[] = {{NqTBLURA_TriggerChannel, (void *)"range"}, {NqTAG_END, nullptr}};
    ASSERT_EQ(pass(renderer("f%03d.nqi", 4, 4, 4, more)), nqw(1));
    // Pixel 0: t(c) = 2, frame 5 (t 2) takes part, frame 3 (t 1) and the farther ones not.
    EXPECT_DOUBLE_EQ(at(0, 0), (40.0 + 50.0) / 2);
    // Pixel 1: the current value.
    EXPECT_DOUBLE_EQ(at(1, 0), 40.0);
    // Pixel 2: clamped to 1, t = 4 everywhere: frames 1 to 7.
    EXPECT_DOUBLE_EQ(at(2, 0), (10.0 + 20 + 30 + 40 + 50 + 60 + 70) / 7);
    // Pixel 3: NaN is a range of 0.
    EXPECT_DOUBLE_EQ(at(3, 0), 40.0);
}

namespace {

// The weight of a neighbour, by the rule: 0 when it has none.
double weight(const double nc[3], const double nk[3], double dc, double dk, double g)
{
    const double w = 1 - (1 - (nc[0] * nk[0] + nc[1] * nk[1] + nc[2] * nk[2])) * g;
    if (w <= 0) return 0;
    const double dd = fabs(dc - dk) * 10 * g / (dc + 1e-6);
    if (dd >= 1) return 0;
    return (1 - dd) * w;
}

} // namespace

// Geometric weighting: each neighbour weighted by its normal's and distance's continuity with
// the current frame; off for a weight of 0.0001 or without a normal channel.
TEST_F(TimeBlur, GeometricWeightsFollowNormalsAndDistances)
{
    // Frames 0, 1, 2 (current 1); pixel by pixel the neighbours' normal and distance differ.
    const double up[3] = {0, 0, 1}, side[3] = {1, 0, 0}, down[3] = {0, 0, -1};
    struct Pixel {
        const char *what;
        const double *normal;
        double distance; // the neighbours'; the current frame's is 10
    };
    const Pixel pixels[] = {
        {"perpendicular normal", side, 10},
        {"distance changed by a tenth", up, 11},
        {"distance changed at the drop threshold", up, 12},
        {"distance changed past the drop threshold", up, 13},
        {"opposite normal", down, 10},
    };
    const int n = (int)(sizeof pixels / sizeof pixels[0]);
    for (int k = 0; k < 3; ++k)
        write_nqi(path(frame_file(k)), n, 1,
                  {{colour(), 3, [k](int, int, int) { return 10.0 * k + 5; }},
                   {"normal", 3, [k, &pixels, up](int x, int, int s) { return k == 1 ? up[s] : pixels[x].normal[s]; }},
                   {"distance", 1, [k, &pixels](int x, int, int) { return k == 1 ? 10.0 : pixels[x].distance; }}});
    for (double g : {0.5, 1.0}) {
        SCOPED_TRACE(g);
        make_post(n, 1);
        NqTAG more[] = {{NqTBLURA_NormalChannel, (void *)"normal"},
                        {NqTBLURA_DistanceChannel, (void *)"distance"},
                        {NqTBLURA_GWeight, &g},
                        {NqTAG_END, nullptr}};
        ASSERT_EQ(pass(renderer("f%03d.nqi", 1, 1, 1, more)), nqw(1));
        for (int x = 0; x < n; ++x) {
            SCOPED_TRACE(pixels[x].what);
            const double w = weight(up, pixels[x].normal, 10, pixels[x].distance, g);
            const double T = 1 + 2 * w;
            const double sum = 15 + w * 5 + w * 25; // divided only by a total weight above 1.000001
            const double expected = T > 1.000001 ? sum / T : sum;
            EXPECT_NEAR(at(x, 0), expected, 1e-12);
        }
    }
    // The perpendicular normal at g = 0.5 has half weight; the threshold and the opposite normal
    // at g = 1 leave the current value.
    EXPECT_NEAR(weight(up, side, 10, 10, 0.5), 0.5, 1e-15);
    // Switched off: the plain mean.
    double tiny = 0.0001, half = 0.5;
    NqTAG off[][4] = {
        {{NqTBLURA_NormalChannel, (void *)"normal"},
         {NqTBLURA_DistanceChannel, (void *)"distance"},
         {NqTBLURA_GWeight, &tiny},
         {NqTAG_END, nullptr}},
        {{NqTBLURA_DistanceChannel, (void *)"distance"}, {NqTBLURA_GWeight, &half}, {NqTAG_END, nullptr}}};
    for (NqTAG *more : {off[0], off[1]}) {
        make_post(n, 1);
        ASSERT_EQ(pass(renderer("f%03d.nqi", 1, 1, 1, more)), nqw(1));
        for (int x = 0; x < n; ++x) EXPECT_DOUBLE_EQ(at(x, 0), 15.0);
    }
}

// A frame-name format from the scene is formatted with the frame number: only "%%" and one
// integer conversion are taken; anything else fails the pass as a missing file.
TEST_F(TimeBlur, OnlySafeFrameNameFormatsAreFormatted)
{
    for (int k = 0; k < 3; ++k) {
        char name[64];
        snprintf(name, sizeof name, "frame%04d.nqi", k);
        write_flat(name, frame_value(k));
        snprintf(name, sizeof name, "100%%_%d.nqi", k);
        write_flat(name, frame_value(k));
    }
    struct Case {
        const char *format;
        bool runs;
    };
    const Case cases[] = {
        {"frame%s.nqi", false}, {"%n%d", false},         {"%d%d", false},        {"%.3d.nqi", false},
        {"%ld.nqi", false},     {"frame%04d.nqi", true}, {"100%%_%d.nqi", true}, {"100%%_%i.nqi", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(NqTimeBlurFormatIsSafe(c.format), c.runs ? 1 : 0);
        clearErrors();
        make_post(4, 3);
        void *answer = pass(renderer(c.format, 1, 1, 1));
        if (c.runs) {
            EXPECT_EQ(answer, nqw(1));
            EXPECT_NEAR(at(2, 2), frame_value(1), 1e-12);
        } else {
            EXPECT_EQ(answer, nullptr);
            EXPECT_TRUE(reported("Cannot open file"));
            EXPECT_EQ(at(2, 2), 0.5);
        }
    }
    // A name that does not fit the 256-byte buffer is no file either.
    make_post(4, 3);
    EXPECT_EQ(pass(renderer(std::string(300, 'a') + "%d", 1, 1, 1)), nullptr);
}

// A neighbour of another size than the current frame ends the run there; a current frame
// narrower than the post image leaves the rest of the image as it was.
TEST_F(TimeBlur, FramesOfAnotherSizeAreLeftOut)
{
    write_flat(frame_file(0), 0.1, 8, 3); // twice as wide
    write_flat(frame_file(1), 0.2, 4, 3);
    write_flat(frame_file(2), 0.4, 4, 3);
    write_flat(frame_file(3), 0.8, 4, 6); // higher
    make_post(4, 3);
    ASSERT_EQ(pass(renderer("f%03d.nqi", 1, 1, 2)), nqw(1));
    EXPECT_NEAR(at(3, 2), 0.3, 1e-12);
    make_post(6, 3);
    ASSERT_EQ(pass(renderer("f%03d.nqi", 2, 0, 0)), nqw(1));
    EXPECT_NEAR(at(3, 2), 0.4, 1e-12);
    EXPECT_EQ(at(5, 2), 0.5);
}

// Frame files are outside input: a folder of a frame's name, a file cut short or one claiming a
// huge size is no frame (the run ends before it), without a crash.
TEST_F(TimeBlur, FilesThatAreNoFramesEndTheRun)
{
    for (int k = 0; k < 5; ++k) write_flat(frame_file(k), frame_value(k));
    std::string whole;
    {
        std::ifstream in(path(frame_file(0)), std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(whole.size(), 40u);
    remove(path(frame_file(1)).c_str());
    ASSERT_EQ(mkdir(path(frame_file(1)).c_str(), 0700), 0);
    {
        std::ofstream cut(path(frame_file(3)), std::ios::binary | std::ios::trunc);
        cut.write(whole.data(), (std::streamsize)(whole.size() / 2));
    }
    make_post(4, 3);
    ASSERT_EQ(pass(renderer("f%03d.nqi", 2, 2, 2)), nqw(1));
    EXPECT_NEAR(at(0, 0), frame_value(2), 1e-12);
    make_post(4, 3);
    clearErrors();
    EXPECT_EQ(pass(renderer("f%03d.nqi", 1, 1, 1)), nullptr);
    EXPECT_TRUE(reported("Cannot open file " + path(frame_file(1))));
}

// A cancel during the pass fails it after the frames are closed; the progress indicator is
// begun with the rows and the blur's name, and ended in every case.
TEST_F(TimeBlur, CancelFailsThePassAndProgressIsEnded)
{
    for (int k = 0; k < 3; ++k) write_flat(frame_file(k), frame_value(k), 4, 25);
    NqOBJ *progress = (NqOBJ *)NqObjectCreate(NqCLID_PROGRE, NqTAG_END);
    ASSERT_NE(progress, nullptr);
    NqTAG tags[] = {{NqPOSTPRA_ProgressIndicator, progress}, {NqTAG_END, nullptr}};
    make_post(4, 25);
    ASSERT_EQ(pass(renderer("f%03d.nqi", 1, 1, 1), tags), nqw(1));
    NqINT range = 0, steps = 0, ends = 0, active = 1;
    char *info = nullptr;
    NqGetAttrs(progress, NqPROGREA_Range, &range, NqPROGREA_Steps, &steps, NqPROGREA_Ends, &ends, NqPROGREA_Active,
               &active, NqPROGREA_InfoString, &info, NqTAG_END);
    EXPECT_EQ(range, 25);
    EXPECT_EQ(steps, 3); // one per batch of ten rows
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(active, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info, "Time Blur");

    int cancel = 1;
    make_post(4, 25);
    NqTAG more[] = {{NqFRLOA_CancelIndicator, &cancel}, {NqTAG_END, nullptr}};
    EXPECT_EQ(pass(renderer("f%03d.nqi", 1, 1, 1, more), tags), nullptr);
    NqGetAttrs(progress, NqPROGREA_Ends, &ends, NqTAG_END);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(at(0, 0), 0.5);
    NqObjectDelete(progress);
}

// Without a destination, a source or a post image the pass does nothing and says nothing.
TEST_F(TimeBlur, APassWithoutChannelsOrImageFails)
{
    write_flat(frame_file(0), 0.1);
    make_post(4, 3);
    NqTAG nodest[] = {{NqTBLURA_Destination, (void *)""}, {NqTAG_END, nullptr}};
    clearErrors();
    EXPECT_EQ(pass(renderer("f%03d.nqi", 0, 0, 0, nodest)), nullptr);
    EXPECT_TRUE(errors().empty());
    NqOBJ *r = renderer("f%03d.nqi", 0, 0, 0);
    EXPECT_EQ(NqSendMsgA3(r, NqPOSTPRM_PROCESS, nullptr, nullptr, nullptr), nullptr);
    // The destination is the channel the effect needs in the post image.
    const char **needs = nullptr;
    NqGetAttrs(r, NqPOSTPRA_NeedsChannels, &needs, NqTAG_END);
    ASSERT_NE(needs, nullptr);
    EXPECT_EQ(needs[0], colour());
    EXPECT_EQ(needs[1], nullptr);
    NqObjectDelete(r);
}

// The typed tags written through the frame-base object read back into another renderer.
TEST_F(TimeBlur, TypedTagsReadBack)
{
    double g = 0.25;
    NqTAG more[] = {{NqTBLURA_TriggerChannel, (void *)"range"}, {NqTBLURA_GWeight, &g}, {NqTAG_END, nullptr}};
    NqOBJ *r = renderer("f%03d.nqi", 7, 2, 3, more);
    ASSERT_NE(r, nullptr);
    const NqINT tags[] = {NqTBLURA_Before,        NqTBLURA_After,          NqTBLURA_Index,          NqTBLURA_FileName,
                          NqTBLURA_Destination,   NqTBLURA_Channel,        NqTBLURA_TriggerChannel, NqTBLURA_GWeight,
                          NqTBLURA_NormalChannel, NqTBLURA_DistanceChannel};
    const std::string file = path("tags.bin");
    NqOBJ *out = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "wb", NqTAG_END);
    ASSERT_NE(out, nullptr);
    for (NqINT t : tags) ASSERT_TRUE(NqSendMsgA3(r, NqFRBOCM_WRITETAG, out, nullptr, nqw(t))) << t;
    NqObjectDelete(out);
    NqOBJ *copy = (NqOBJ *)NqObjectCreate(NqCLID_TIMEBLURRENDER, NqTAG_END);
    NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    ASSERT_NE(in, nullptr);
    for (NqINT t : tags) {
        NqLONG id = 0;
        ASSERT_TRUE(NqSendMsgA3(in, NqFM_READLONG, nullptr, nullptr, &id));
        EXPECT_EQ(id, t);
        ASSERT_TRUE(NqSendMsgA3(copy, NqFRBOCM_READTAG, in, nullptr, nqw(id))) << t;
    }
    NqObjectDelete(in);
    NqINT ints[2][3];
    double weights[2];
    char *texts[2][4];
    NqOBJ *both[] = {r, copy};
    for (int i = 0; i < 2; ++i)
        NqGetAttrs(both[i], NqTBLURA_Before, &ints[i][0], NqTBLURA_After, &ints[i][1], NqTBLURA_Index, &ints[i][2],
                   NqTBLURA_FileName, &texts[i][0], NqTBLURA_Destination, &texts[i][1], NqTBLURA_Channel, &texts[i][2],
                   NqTBLURA_TriggerChannel, &texts[i][3], NqTBLURA_GWeight, &weights[i], NqTAG_END);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(ints[0][j], ints[1][j]);
    for (int j = 0; j < 4; ++j) EXPECT_STREQ(texts[0][j], texts[1][j]);
    EXPECT_EQ(weights[1], 0.25);
    NqObjectDelete(copy);
    NqObjectDelete(r);
}

// A movie as the frame source (its frames read through the movie plug-in) blurs like the same
// frames as TIFF files.
TEST_F(TimeBlur, AMovieBlursLikeItsFramesAsTiffFiles)
{
    const std::string movie_plugin = std::string(nqtest::plugin_dir()) + "/libnqffmpeg" + NqPLUGIN_SUFFIX;
    ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(movie_plugin.c_str()), app));
    const int w = 8, h = 6;
    for (int k = 0; k < 5; ++k)
        write_tif(path("m" + std::to_string(k) + ".tif"), w, h,
                  [k](int x, int y, int s) { return (x * 29 + y * 13 + s * 60 + k * 41) % 256; });
    const std::string movie = path("frames.mov");
    ASSERT_EQ(system(("ffmpeg -loglevel error -y -framerate 25 -i '" + path("m%d.tif") + "' -c:v png -pix_fmt rgb24 '" +
                      movie + "'")
                         .c_str()),
              0);
    make_post(w, h);
    ASSERT_EQ(pass(renderer("m%d.tif", 2, 2, 2)), nqw(1));
    std::vector<double> tiff;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int s = 0; s < 3; ++s) tiff.push_back(at(x, y, s));
    make_post(w, h);
    // The movie's colour channel is its own ("Color").
    NqTAG more[] = {{NqTBLURA_Channel, (void *)NqRAW_COLORNAME}, {NqTAG_END, nullptr}};
    ASSERT_EQ(pass(renderer(movie, 2, 2, 2, more)), nqw(1));
    size_t i = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int s = 0; s < 3; ++s) ASSERT_NEAR(at(x, y, s), tiff[i++], 1.0 / 255) << x << "," << y << "," << s;
    // The frames of the movie after its last are missing: only the movie's frames take part.
    make_post(w, h);
    ASSERT_EQ(pass(renderer(movie, 4, 0, 3, more)), nqw(1));
    EXPECT_NEAR(at(1, 1, 0), ((1 * 29 + 1 * 13 + 4 * 41) % 256) / 255.0, 1.0 / 255);
}

} // namespace tblur
