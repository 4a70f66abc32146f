// The kinds of functions of time against their closed forms, their statistics, streams and
// copies, and the motion-capture reader on both of its formats.
#include <gtest/gtest.h>
#include <math.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "chrono/chfunction.h"
#include "chrono/chmath.h"
#include "chrono/chmocap.h"

namespace {

using namespace chrono;

// Compares functions of time with closed forms kept in a table whose rows pair a factory with the
// expected value and first two derivatives. One test walks that table and puts a duplicate and a
// streamed copy of every function through the same checks. The others build their functions by
// hand to look at extremes, recorded points, refused input and sample arrays. The motion-capture
// cases hand text to the parser and compare counts, positions and error codes. The tests share no
// objects, so they can run in any order.
struct Law {
    const char *name;
    std::function<ChFunction *()> make;
    std::function<double(double)> y, dy, ddy;
};

// The rows carry factories rather than instances, so the caller owns each function it makes and
// the table itself has nothing to free.
std::vector<Law> laws()
{
    // Angular frequency of the sine row, which is built with frequency 0.5: w is pi. The lambdas
    // take it by value because they outlive this call.
    const double w = 2 * M_PI * 0.5;
    return {
        {"const", [] { return new ChFunction_Const(2.5); }, [](double) { return 2.5; }, [](double) { return 0.0; },
         [](double) { return 0.0; }},
        {"ramp", [] { return new ChFunction_Ramp(1, -3); }, [](double x) { return 1 - 3 * x; },
         [](double) { return -3.0; }, [](double) { return 0.0; }},
        {"sine", [] { return new ChFunction_Sine(0.3, 0.5, 2); }, [w](double x) { return 2 * sin(w * x + 0.3); },
         [w](double x) { return 2 * w * cos(w * x + 0.3); }, [w](double x) { return -2 * w * w * sin(w * x + 0.3); }},
        {"sequence",
         [] {
             auto *s = new ChFunction_Sequence();
             // The ramp covers the first 1.0 and climbs from 0 to 1, so the constant 7 inserted
             // after it has to come out as 1, which is what this row expects beyond x = 1.
             s->InsertFunct(new ChFunction_Ramp(0, 1), 1.0);
             // Continuous in value: the constant starts where the ramp ended.
             s->InsertFunct(new ChFunction_Const(7), 1.0, 1, true);
             return s;
         },
         [](double x) { return x < 1 ? x : 1.0; }, [](double x) { return x < 1 ? 1.0 : 0.0; },
         [](double) { return 0.0; }},
    };
}

TEST(ChFunction, KindsFollowTheirClosedFormsAndSurviveStreamsAndCopies)
{
    for (const Law &law : laws()) {
        SCOPED_TRACE(law.name);
        std::unique_ptr<ChFunction> f(law.make());
        std::unique_ptr<ChFunction> copy(f->new_Duplicate());
        ChStreamOutBinaryMemory out;
        StreamOutFunction(out, f.get());
        ChStreamInBinaryMemory in(out.GetBytes());
        std::unique_ptr<ChFunction> back(StreamInFunction(in));
        // Leftover bytes would mean that writer and reader disagree about the layout of the
        // record, even if the values happened to come out right.
        EXPECT_EQ(in.Remaining(), 0);
        EXPECT_EQ(back->GetRTTI(), f->GetRTTI());
        f.reset(); // the copies are independent of the original
        // None of these points is x = 1, where the slope of the sequence jumps from 1 to 0. The
        // first three lie on its ramp and 1.5 on its constant.
        for (double x : {0.1, 0.45, 0.8, 1.5}) {
            for (ChFunction *g : {copy.get(), back.get()}) {
                EXPECT_NEAR(g->Get_y(x), law.y(x), 1e-12) << x;
                EXPECT_NEAR(g->Get_y_dx(x), law.dy(x), 1e-9) << x;
                EXPECT_NEAR(g->Get_y_dxdx(x), law.ddy(x), 1e-9) << x;
            }
        }
    }
}

TEST(ChFunction, MaxAndMinAreExactForTheLawsThatKnowThem)
{
    ChFunction_Sine sine(0, 1, 3); // 3 sin(2 pi x)
    // The crest at x = 0.25 falls between steps of 0.1: plain sampling in ten steps would stop at
    // 3 sin(0.4 pi), about 2.853, so an exact 3 has to come from the law itself.
    EXPECT_DOUBLE_EQ(sine.Compute_max(0, 1, 10, 0), 3);
    EXPECT_DOUBLE_EQ(sine.Compute_min(0, 1, 10, 0), -3);
    // Over [0, 0.2] the sine only rises: the ends.
    EXPECT_NEAR(sine.Compute_max(0, 0.2, 10, 0), 3 * sin(2 * M_PI * 0.2), 1e-12);
    EXPECT_NEAR(sine.Compute_min(0, 0.2, 10, 0), 0, 1e-12);
    // The last argument picks the derivative: with 1 the extreme is that of 6 pi cos(2 pi x),
    // which is 6 pi at x = 0.
    EXPECT_NEAR(sine.Compute_max(0, 1, 10, 1), 3 * 2 * M_PI, 1e-9);
    ChFunction_Ramp ramp(1, -2);
    // The ramp 1 - 2x falls, so its maximum is at the left end, 1, and its minimum at the right
    // end, 1 - 4 = -3.
    EXPECT_DOUBLE_EQ(ramp.Compute_max(0, 2, 1, 0), 1);
    EXPECT_DOUBLE_EQ(ramp.Compute_min(0, 2, 1, 0), -3);
    ChFunction_Recorder rec;
    // Two steps over [0, 2] would look at 0, 1 and 2 only and miss the peak of 4 at 0.5, so the
    // recorded points themselves have to be considered.
    for (auto p : {std::pair<double, double>{0, 0}, {0.5, 4}, {1, -1}, {2, 0}}) rec.AddPoint(p.first, p.second);
    // A peak between two samples of a coarse sampling is still found.
    EXPECT_DOUBLE_EQ(rec.Compute_max(0, 2, 2, 0), 4);
    EXPECT_DOUBLE_EQ(rec.Compute_min(0, 2, 2, 0), -1);
}

TEST(ChFunction_Recorder, KeepsPointsSortedAndForgetsWhatCameAfterACleanPoint)
{
    ChFunction_Recorder rec;
    EXPECT_EQ(rec.Get_y(3), 0) << "empty";
    // The points go in out of order on purpose, since interpolation relies on the recorder keeping
    // them sorted by x.
    rec.AddPoint(2, 20);
    rec.AddPoint(0, 0);
    rec.AddPoint(1, 10);
    rec.AddPoint(1, 12); // same x: replaced
    ASSERT_EQ(rec.GetPointsCount(), 3);
    // Halfway from (0, 0) to (1, 12) is 6, and halfway from there to (2, 20) is 16. Had the first
    // value at x = 1 survived, these would be 5 and 15.
    EXPECT_DOUBLE_EQ(rec.Get_y(0.5), 6);
    EXPECT_DOUBLE_EQ(rec.Get_y(1.5), 16);
    // Outside the recorded range the nearest end value holds: 0 before the first point, 20 after
    // the last.
    EXPECT_DOUBLE_EQ(rec.Get_y(-1), 0);
    EXPECT_DOUBLE_EQ(rec.Get_y(5), 20);
    // Slope of the piece between x = 1 and x = 2: (20 - 12) / 1.
    EXPECT_DOUBLE_EQ(rec.Get_y_dx(1.5), 8);
    // A NaN compares false with every x, so it has no place in a sorted list and must be turned
    // away.
    EXPECT_FALSE(rec.AddPoint(NAN, 1));
    // Recording from 1.2 again drops the point at 2 (later than 1.2 - 0.01), keeps those before.
    rec.AddPointClean(1.2, 5, 0.01);
    // What remains is 0, 1 and the new 1.2, so the count is the same as before although the last
    // point is another one.
    ASSERT_EQ(rec.GetPointsCount(), 3);
    EXPECT_DOUBLE_EQ(rec.GetPoints()[2].x, 1.2);
    EXPECT_DOUBLE_EQ(rec.Get_y(5), 5);
    // A clean point at the same place as the last replaces it.
    rec.AddPointClean(1.2, 6, 0.01);
    EXPECT_EQ(rec.GetPointsCount(), 3);
    EXPECT_DOUBLE_EQ(rec.Get_y(1.2), 6);
}

TEST(ChFunction, WrongClassesAndBadRecordsAreRefused)
{
    ChFunction_Const c(1);
    ChFunction_Ramp r;
    // Copy takes its source through the base type, so a source of another class, or none at all,
    // can only be refused at run time.
    EXPECT_THROW(c.Copy(&r), ChException);
    EXPECT_THROW(c.Copy(nullptr), ChException);
    ChFunction_Const other(4);
    c.Copy(&other);
    EXPECT_EQ(c.Get_yconst(), 4);
    ChFunction_Sequence seq;
    EXPECT_THROW(seq.InsertFunct(nullptr, 1), ChException);

    // A recorder record whose count goes beyond its bytes, and one with unordered points.
    ChFunction_Recorder rec;
    rec.AddPoint(0, 1), rec.AddPoint(1, 2);
    ChStreamOutBinaryMemory out;
    StreamOutFunction(out, &rec);
    std::vector<char> bytes = out.GetBytes();
    {
        // Eight bytes are one double: the count still promises two points while the data ends
        // inside the second.
        std::vector<char> cut(bytes.begin(), bytes.end() - 8);
        ChStreamInBinaryMemory in(cut);
        // The delete only matters if the call wrongly returns a function: the test then fails
        // without leaking it.
        EXPECT_THROW(delete StreamInFunction(in), ChException);
    }
    {
        // The second point's x (the third double from the end is its x) set before the first's.
        std::vector<char> swapped = bytes;
        double minus = -5;
        // Three doubles of 8 bytes put this x 24 bytes from the end. It was 1 and becomes -5,
        // before the first point's 0. Copying bytes avoids writing a double through an address
        // that may not be aligned for it.
        memcpy(&swapped[swapped.size() - 24], &minus, 8);
        ChStreamInBinaryMemory in(swapped);
        EXPECT_THROW(delete StreamInFunction(in), ChException);
    }
}

TEST(ChMocap, ReadsBothFormatsWithScaleAndUndersampling)
{
    ChMocap elite;
    elite.Set_ioscale(2);
    elite.Set_undersample(2);
    // The first line after the remark gives markers, samples and rate; each further line is one
    // sample holding x, y, z of every marker.
    const std::string text = "# two markers, three samples\n2 3 100\n"
                             "0 0 0  1 1 1\n"
                             "1 0 0  2 1 1\n"
                             "2 0 0  3 1 1\n";
    ASSERT_EQ(elite.ParseText(text.data(), text.size()), 0);
    EXPECT_EQ(elite.Get_markers(), 2);
    EXPECT_EQ(elite.Get_samples(), 2); // samples 0 and 2
    // Keeping every second sample halves the rate, from 100 to 50, so the kept samples stay at
    // their true times.
    EXPECT_DOUBLE_EQ(elite.Get_rate(), 50);
    // Marker 1 of kept sample 1 is row 2 of the text, (3, 1, 1), doubled by the scale.
    EXPECT_EQ(elite.Get_mpos(1, 1), ChVector<double>(6, 2, 2));
    EXPECT_EQ(elite.Get_mpos(5, 0), ChVector<double>()) << "outside";

    ChMocap aoa;
    aoa.Set_format(ChMocap::FORMAT_AOA);
    // Rows here are sample, marker, x, y, z in any order and without a header, so both counts have
    // to be worked out from the indices.
    const std::string rows = "1 0 3 4 5\n0 0 1 2 3\n0 1 7 8 9\n1 1 0 0 1\n";
    ASSERT_EQ(aoa.ParseText(rows.data(), rows.size()), 0);
    EXPECT_EQ(aoa.Get_markers(), 2);
    EXPECT_EQ(aoa.Get_samples(), 2);
    EXPECT_EQ(aoa.Get_mpos(0, 1), ChVector<double>(3, 4, 5));
    EXPECT_EQ(aoa.Get_mpos(1, 0), ChVector<double>(7, 8, 9));
}

TEST(ChMocap, CountsThatDisagreeAndLimitsAreErrors)
{
    // The oversized headers come with a single data row, yet the expected error is the one for the
    // limits, not for missing rows. In the second of them each count may pass alone, but 1000
    // times 1000000 is a billion points.
    struct Case {
        int format;
        const char *text;
        int error;
    } cases[] = {
        {ChMocap::FORMAT_ELITE, "2 3 100\n0 0 0 1 1 1\n", ChMocap::MOCAP_BAD_DATA},    // fewer samples
        {ChMocap::FORMAT_ELITE, "1 1 100\n0 0 0\n5 5 5\n", ChMocap::MOCAP_BAD_DATA},   // more
        {ChMocap::FORMAT_ELITE, "1 1 -1\n0 0 0\n", ChMocap::MOCAP_BAD_HEADER},         // no rate
        {ChMocap::FORMAT_ELITE, "100000 100000 1\n0 0 0\n", ChMocap::MOCAP_TOO_LARGE}, // markers
        {ChMocap::FORMAT_ELITE, "1000 1000000 1\n0 0 0\n", ChMocap::MOCAP_TOO_LARGE},  // points
        {ChMocap::FORMAT_ELITE, "1 1000 1\n0 0 0\n", ChMocap::MOCAP_BAD_DATA},         // beyond text
        {ChMocap::FORMAT_ELITE, "1 1 1\n0 nan 0\n", ChMocap::MOCAP_BAD_DATA},          // not finite
        {ChMocap::FORMAT_ELITE, "1 2 10\n0 0\n1 1 1\n", ChMocap::MOCAP_BAD_DATA},      // short row
        {ChMocap::FORMAT_AOA, "0 0 1 2 3\n0 0 1 2 3\n", ChMocap::MOCAP_BAD_DATA},      // twice
        {ChMocap::FORMAT_AOA, "0 0 1 2 3\n1 1 1 2 3\n", ChMocap::MOCAP_BAD_DATA},      // missing
        {ChMocap::FORMAT_AOA, "0 -1 1 2 3\n", ChMocap::MOCAP_BAD_DATA},                // negative
        {ChMocap::FORMAT_AOA, "", ChMocap::MOCAP_BAD_HEADER},                          // nothing
        {ChMocap::FORMAT_AOA, "0 0 1 2\n", ChMocap::MOCAP_BAD_DATA},                   // short row
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ChMocap m;
        m.Set_format(c.format);
        EXPECT_EQ(m.ParseText(c.text, strlen(c.text)), c.error);
        // Counts from a header that was read before the failure must not remain, or a caller would
        // believe in samples that are not there.
        EXPECT_EQ(m.Get_samples(), 0);
        EXPECT_EQ(m.Get_markers(), 0);
    }
    // Apart from the blanks the text is a valid one-marker, one-sample recording, so only the
    // length of the line can be what is refused.
    std::string line = "1 1 1\n" + std::string(ChMocap::MAX_LINE + 10, ' ') + "0 0 0\n";
    ChMocap m;
    EXPECT_EQ(m.ParseText(line.data(), line.size()), ChMocap::MOCAP_LINE_TOO_LONG);
    EXPECT_EQ(m.Parse("/nonexistent/mocap.txt"), ChMocap::MOCAP_NO_FILE);
    EXPECT_EQ(m.Parse("/tmp"), ChMocap::MOCAP_NO_FILE) << "a folder is no regular file";
}

} // namespace

TEST(ChFunction_Mocap, TakesItsSamplesFromAOneRowMatrixOfItsOwnLength)
{
    ChFunction_Mocap m;
    // The count has to be set before the array, because Set_array_y accepts only a row of exactly
    // that many values.
    ASSERT_TRUE(m.Set_samples(3));
    ASSERT_TRUE(m.Set_samp_freq(10));
    ChMatrix<double> row(1, 3);
    for (int i = 0; i < 3; i++) row(0, i) = 2.0 * i;
    ASSERT_TRUE(m.Set_array_y(row));
    EXPECT_DOUBLE_EQ(m.Get_y(0.05), 1.0); // halfway between samples 0 and 1, 0.1 s apart
    // Between samples 1 and 2 the value goes from 2 to 4 in 0.1 s, which is a slope of 20.
    EXPECT_DOUBLE_EQ(m.Get_y_dx(0.15), 20.0);
    // Refused with the samples kept: another shape, a value that is not finite, a bad count.
    ChMatrix<double> longer(1, 4), column(3, 1), holed(1, 3);
    // The shape of this one is right, so only the NaN can cause its refusal.
    holed(0, 1) = NAN;
    for (const ChMatrix<double> *bad : {&longer, &column, &holed}) EXPECT_FALSE(m.Set_array_y(*bad));
    EXPECT_FALSE(m.Set_samples(-1));
    EXPECT_FALSE(m.Set_samples(ChFunction_Mocap::MAX_SAMPLES + 1));
    EXPECT_FALSE(m.Set_samp_freq(0));
    EXPECT_EQ(m.Get_array(), (std::vector<double>{0, 2, 4}));
    // More room keeps the samples and adds zeros.
    ASSERT_TRUE(m.Set_samples(4));
    EXPECT_EQ(m.Get_array(), (std::vector<double>{0, 2, 4, 0}));
}
