// The curve import/export window: ASCII samples into and out of host curves, Elite files into
// motion-capture functions, the host curve's own files, and what it refuses.
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "chrono/chfunction.h"
#include "nqobj/nqcurve.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "plugins/objects/movira/CHRcurveIO.h"
#include "function_windows_fixture.h"

namespace {

using namespace chrono;

// Works the curve import/export window as a user would: a test makes a curve or motion-capture
// targets, opens a window on them, sets its fields, clicks Load or Save, and then reads the
// points, the samples, the written file or the error text. The tests share transfer(), which fills
// in the fields before it clicks, and points(), which copies one sub-curve out of the host. Curves
// and windows are kept in one list and deleted in reverse order, so a window goes before the curve
// it was opened on.
class CurveIO : public FunctionWindowsTest {
  protected:
    std::vector<NqOBJ *> made;
    void SetUp() override
    {
        FunctionWindowsTest::SetUp();
        ASSERT_TRUE(ChrRegisterCurveIOClass(app));
    }
    void TearDown() override
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it) NqObjectDelete(*it);
        FunctionWindowsTest::TearDown();
    }
    // A curve of n sub-curves from (0, 0) to (1, 1).
    NqOBJ *curve(int n)
    {
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CURVE, NqCURVA_NCurves, NqIntToWord(n), NqTAG_END);
        made.push_back(c);
        return c;
    }
    // With no model the tag becomes NqTAG_IGNORE, so the window is created without one and the
    // null beside it is skipped. Motion-capture targets that are not given are passed as null.
    NqOBJ *window(NqOBJ *model, ChFunction_Mocap *x = nullptr, ChFunction_Mocap *y = nullptr,
                  ChFunction_Mocap *z = nullptr)
    {
        NqOBJ *w = (NqOBJ *)NqObjectCreate(CHRCLID_CURVEIO, model ? NqWGA_Model : NqTAG_IGNORE, model, CHRCIOA_MocapX,
                                           x, CHRCIOA_MocapY, y, CHRCIOA_MocapZ, z, NqTAG_END);
        made.push_back(w);
        return w;
    }
    // In the tests below, format 0 is the host's own curve file, 1 and 4 are ASCII and 2 is Elite.
    // The substream number picks which coordinates are moved. All fields are set before the click,
    // because the click starts the transfer with whatever they hold.
    void transfer(NqOBJ *w, const char *button, int format, int substream, const std::string &p,
                  const char *hertz = "50")
    {
        choose(w, "format", format);
        choose(w, "sub streams", substream);
        type(w, "Hertz", hertz);
        file(w, p);
        click(w, button);
    }
    static std::vector<NqVECTOR> points(NqOBJ *c, int k)
    {
        // The first sub-curve's points have a tag without a number, so the tags are looked up in a
        // table and not computed from k.
        const NqINT count_tags[] = {NqCURVA_PointCount0, NqCURVA_PointCount1, NqCURVA_PointCount2};
        const NqINT point_tags[] = {NqCURVA_Points, NqCURVA_Points1, NqCURVA_Points2};
        NqINT n = 0;
        NqVECTOR *p = nullptr;
        NqGetAttrs(c, count_tags[k], &n, point_tags[k], &p, NqTAG_END);
        // The points are copied, so a result stays usable when a later load changes the curve. A
        // sub-curve without a point array gives an empty vector.
        return p ? std::vector<NqVECTOR>(p, p + n) : std::vector<NqVECTOR>{};
    }
};

TEST_F(CurveIO, AsciiSamplesLandAtStepsOfOneOverHertzInEachSubCurve)
{
    NqOBJ *c = curve(3);
    NqOBJ *w = window(c);
    const std::string p = path("three.txt");
    write(p, "0.1 0.2 0.3\n0.4 0.5 0.6\n0.7 0.8 0.9\n");
    transfer(w, "Load", 1, 0, p);
    EXPECT_EQ(errors(), "");
    for (int k = 0; k < 3; k++) {
        const std::vector<NqVECTOR> pts = points(c, k);
        ASSERT_EQ(pts.size(), 5u) << k; // the curve's own two points and the three loaded
        for (int i = 0; i < 3; i++) {
            // At 50 Hz the step is 0.02, and the first sample lands at 0.02, not at 0. The index
            // is shifted by one to pass the curve's own start point; its end point at 1 stays
            // behind the loaded ones at 0.02, 0.04 and 0.06.
            EXPECT_NEAR(pts[i + 1].r, 0.02 * (i + 1), 1e-12) << k;
            // Rows of the file become samples and columns become sub-curves: row 2, column 1 gives
            // 0.1 + 0.6 + 0.1 = 0.8.
            EXPECT_NEAR(pts[i + 1].s, 0.1 + 0.3 * i + 0.1 * k, 1e-12) << k;
        }
    }
    // One sub-stream into a curve of one.
    NqOBJ *one = curve(1);
    NqOBJ *w1 = window(one);
    transfer(w1, "Load", 1, 2, p);
    // With this choice the file is read as one run of numbers, so all nine values of the three
    // lines become points of the single sub-curve.
    EXPECT_EQ(points(one, 0).size(), 2u + 9u);
}

TEST_F(CurveIO, TheAsciiSaveWritesOneLinePerStepOfTheRangeWithATabAfterEachValue)
{
    // The curves run straight from (0, 0) to (1, 1), so each value equals its time and the last
    // line reads 0.98. Format 4 writes two columns where format 1 writes one, and a curve with one
    // sub-curve repeats its value in all three columns.
    struct Case {
        int channels, format, substream;
        const char *first, *last;
    } cases[] = {
        {3, 1, 0, "0\t0\t0\t", "0.98\t0.98\t0.98\t"},
        {3, 1, 2, "0\t", "0.98\t"},
        {3, 4, 2, "0\t0\t", "0.98\t0.98\t"},
        {1, 1, 0, "0\t0\t0\t", "0.98\t0.98\t0.98\t"}, // the range of the only sub-curve
    };
    int k = 0;
    for (const Case &t : cases) {
        SCOPED_TRACE(k);
        NqOBJ *w = window(curve(t.channels));
        const std::string p = path("out" + std::to_string(k++) + ".txt");
        transfer(w, "Save", t.format, t.substream, p);
        EXPECT_EQ(errors(), "");
        const std::vector<std::string> l = lines(read(p));
        ASSERT_EQ(l.size(), 50u); // t = 0 .. 0.98: the 51st step passes 1 by rounding
        EXPECT_EQ(l.front(), t.first);
        EXPECT_EQ(l.back(), t.last);
    }
}

TEST_F(CurveIO, AFrequencyThatIsNoPositiveNumberOrABadTokenEndsTheTransfer)
{
    NqOBJ *c = curve(3);
    NqOBJ *w = window(c);
    const std::string good = path("good.txt");
    write(good, "0.5 0.5 0.5\n");
    for (const char *hertz : {"0", "-50"}) {
        SCOPED_TRACE(hertz);
        // The frequency is checked before the output is opened, so a refused save leaves no file
        // behind.
        transfer(w, "Save", 1, 0, path("never.txt"), hertz);
        EXPECT_NE(errors().find("must be a number above 0"), std::string::npos);
        EXPECT_FALSE(exists(path("never.txt")));
        transfer(w, "Load", 1, 0, good, hertz);
        EXPECT_NE(errors().find("must be a number above 0"), std::string::npos);
        EXPECT_EQ(points(c, 0).size(), 2u);
    }
    // More lines than the save writes.
    transfer(w, "Save", 1, 0, path("never.txt"), "2000000");
    // Two million steps a second over a range of 0 to 1 would give about two million lines, which
    // is refused before the file is created.
    EXPECT_NE(errors().find("too many points should be saved"), std::string::npos);
    EXPECT_FALSE(exists(path("never.txt")));
    // A token that is no number: the points before it stay, the load ends with the failure.
    const std::string bad = path("bad.txt");
    write(bad, "0.1 0.2 0.3\nzero 0.5 0.6\n0.7 0.8 0.9\n");
    transfer(w, "Load", 1, 0, bad);
    // The message is the one for a file that cannot be opened, although this file was opened and
    // partly read.
    EXPECT_EQ(errors(), "Error opening file " + bad + "|");
    // Two points of the curve's own and the one from the first line, at 0.02; the good third line
    // is not reached.
    ASSERT_EQ(points(c, 0).size(), 3u);
    EXPECT_NEAR(points(c, 0)[1].r, 0.02, 1e-12);
}

TEST_F(CurveIO, AnEliteFileFillsTheMotionCaptureTargetsAndASingleSampleChangesNothing)
{
    ChFunction_Mocap x, y, z;
    NqOBJ *w = window(nullptr, &x, &y, &z);
    const std::string p = path("walk.out");
    write(p, "1 3 100\n1000 2000 3000\n1100 2200 3300\n1200 2400 3600\n");
    // The header gives 3 samples at 100 Hz, and each column fills one target. With the scale of
    // 0.001, 1100 in the first column becomes 1.1 in x.
    transfer(w, "Load", 2, 0, p); // Scale 0.001
    EXPECT_EQ(errors(), "");
    const struct {
        ChFunction_Mocap *target;
        std::vector<double> samples;
    } expected[] = {{&x, {1, 1.1, 1.2}}, {&y, {2, 2.2, 2.4}}, {&z, {3, 3.3, 3.6}}};
    for (const auto &e : expected) {
        ASSERT_EQ(e.target->Get_samples(), 3);
        EXPECT_EQ(e.target->Get_samp_freq(), 100);
        for (int i = 0; i < 3; i++) EXPECT_NEAR(e.target->Get_array()[i], e.samples[i], 1e-12) << i;
    }
    // "Y only" puts the y coordinates into the X target alone.
    ChFunction_Mocap only;
    NqOBJ *w2 = window(nullptr, &only);
    transfer(w2, "Load", 2, 2, p);
    // The last row's y value is 2400, which the scale turns into 2.4.
    EXPECT_NEAR(only.Get_array()[2], 2.4, 1e-12);
    // One sample, or a damaged file, changes nothing.
    write(p, "1 1 100\n5 5 5\n");
    transfer(w, "Load", 2, 0, p);
    EXPECT_EQ(errors(), "");
    // The file holds a single sample and no error is reported, so the three samples of the first
    // load show that the target was left alone.
    EXPECT_EQ(x.Get_samples(), 3);
    write(p, "1 3 100\n1 2 3\n");
    transfer(w, "Load", 2, 0, p);
    // The header promises three samples but one row follows. The targets must still hold the
    // earlier data, so nothing may be stored before the whole file has been read.
    EXPECT_EQ(errors(), "cannot import this Elite mocap file, error code: 4|");
    EXPECT_EQ(x.Get_samples(), 3);
    // With targets the ASCII and host curve files are refused.
    transfer(w, "Load", 1, 0, p);
    EXPECT_EQ(errors(), "cannot yet convert an Ascii stream into a mocap-ChFunction|");
}

TEST_F(CurveIO, AHostCurveFileAddsItsPointsToTheModelAndOnlyACurvesRecordIsRead)
{
    NqOBJ *from = curve(3);
    NqVECTOR v = {0.5, 0.25, 0.75}, at = {0.3, 0.4, 0.6};
    // One message adds a point to all three sub-curves: "at" holds the time for each and "v" the
    // value, so the middle one gets (0.4, 0.25).
    ASSERT_NE(NqSendMsgA3(from, NqCURVM_ADDPOINT, NqIntToWord(NqTID_VECTOR), &at, &v), nullptr);
    const std::string p = path("env.chc");
    transfer(window(from), "Save", 0, 0, p);
    EXPECT_EQ(errors(), "");
    NqOBJ *into = curve(3);
    NqOBJ *w = window(into);
    transfer(w, "Load", 0, 0, p);
    EXPECT_EQ(errors(), "");
    for (int k = 0; k < 3; k++) EXPECT_EQ(points(into, k).size(), 5u) << k; // 2 + 3, sorted
    // Points at equal times are kept side by side. The middle sub-curve has the times 0, 0, 0.4,
    // 1, 1, so the added point is at index 2.
    EXPECT_NEAR(points(into, 1)[2].r, 0.4, 1e-12);
    // A record of another class is not read.
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    made.push_back(level);
    NqOBJ *f =
        (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path("level.chc").c_str(), NqFIA_Mode, "wb", NqTAG_END);
    ASSERT_NE(NqObjectSave(level, NqRA_FileObject, f, NqTAG_END), nullptr);
    // Deleting the file object closes the file, so the record is complete on disk before the
    // window reads it.
    NqObjectDelete(f);
    transfer(w, "Load", 0, 0, path("level.chc"));
    EXPECT_EQ(errors(), "cannot open the curve named " + path("level.chc") + "|");
    EXPECT_EQ(points(into, 0).size(), 5u);
}

} // namespace
