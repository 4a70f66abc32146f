// The one check of float values and counts: what passes, what is refused, and that a refused
// drag over many objects reports once.
#include <gtest/gtest.h>

#include <math.h>

#include <limits>
#include <string>
#include <vector>

#include "oops/nqapp.h"
#include "oops/nqerror.h"
#include "oops/nqvalcheck.h"

namespace {

// Checks which float values and counts the library accepts, and how often and in what words it
// reports a refusal. The ValCheck fixture installs collect as error callback, so reported refusals
// land in this shared vector. The library remembers refusals between calls, so SetUp resets that
// memory along with the vector; otherwise a test's first refusal could be swallowed as a repeat.
std::vector<std::string> reports;

int collect(char *, int, char *text, void *)
{
    reports.push_back(text);
    return 0;
}

struct ValCheck : testing::Test {
    NqAPP app{};
    // Read when the fixture is built, before SetUp changes the pointer, so TearDown can put the
    // earlier context back before app is gone.
    NqAPP *saved = NqApplicationContext;
    void SetUp() override
    {
        reports.clear();
        NqValueReportsRestart();
        app.nqerror = collect;
        NqApplicationContext = &app;
    }
    void TearDown() override { NqApplicationContext = saved; }
};

constexpr double inf = std::numeric_limits<double>::infinity();
// The underscore keeps the name apart from the nan() function of math.h.
constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();

TEST_F(ValCheck, FiniteValuesUpToTheBoundPassOthersAreRefused)
{
    // The bound itself passes on both sides, and -1e16 already lies outside. Tiny values pass down
    // to the smallest denormal, 5e-324.
    struct Row {
        double v;
        bool ok;
    } rows[] = {{0, true},    {-2.5, true},  {NqMAX_VALUE, true}, {-NqMAX_VALUE, true}, {1e300, false}, {-1e16, false},
                {inf, false}, {-inf, false}, {nan_, false},       {-nan_, false},       {1e-300, true}, {5e-324, true}};
    for (const Row &r : rows) {
        EXPECT_EQ(NqValueOk(r.v), r.ok) << r.v;
        // The answer is reversed compared with NqValueOk: true means refused.
        EXPECT_EQ(NqRefuseValue("Wall", "Height", r.v), !r.ok) << r.v;
    }
    double vec[3] = {1, 2, nan_};
    EXPECT_FALSE(NqValuesOk(vec, 3));
    EXPECT_TRUE(NqValuesOk(vec, 2));
    EXPECT_FALSE(NqTypedValueOk(NqTID_VECTOR, vec));
    // An integer has no float channels, so the null pointer is not read.
    EXPECT_TRUE(NqTypedValueOk(NqTID_INTEGER, nullptr));
    double matrix[16] = {};
    // The last of the 16 values, so a check that stops early would miss it.
    matrix[15] = inf;
    EXPECT_FALSE(NqTypedValueOk(NqTID_MATRIX, matrix));
    matrix[15] = 1;
    EXPECT_TRUE(NqTypedValueOk(NqTID_MATRIX, matrix));
}

// An array is refused for one bad value wherever it stands, also past the first few values
// and in the values left over after the last full group.
TEST_F(ValCheck, AnArrayIsRefusedForOneBadValueAtAnyPlace)
{
    // At n = 0 the vector's data() may be null, and an empty array must still pass.
    for (int n = 0; n <= 11; n++) {
        std::vector<double> v((size_t)n, 1.5);
        EXPECT_TRUE(NqValuesOk(v.data(), n)) << n << " good values";
        for (double bad : {nan_, inf, 1e300})
            for (int at = 0; at < n; at++) {
                std::vector<double> w = v;
                w[(size_t)at] = bad;
                EXPECT_FALSE(NqValuesOk(w.data(), n)) << bad << " at " << at << " of " << n;
                EXPECT_EQ(NqValuesOk(w.data(), at), 1) << "the values before it pass";
            }
    }
}

TEST_F(ValCheck, ARefusalReportsOnceForARunOfTheSameFault)
{
    for (int i = 0; i < 1000; i++) NqRefuseValue("Camera", "ViewAngle", nan_);
    // ASSERT stops the test here, as reading reports[0] from an empty vector would be undefined.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Camera: ViewAngle refuses"), std::string::npos) << reports[0];
    // The same attribute with inf instead of NaN is a new fault, and so is another attribute with
    // inf: 1 + 1 + 1 makes three reports.
    NqRefuseValue("Camera", "ViewAngle", inf);
    NqRefuseValue("Camera", "Aspect", inf);
    NqRefuseValue("Camera", "ViewAngle", 1.0); // passes, reports nothing
    EXPECT_EQ(reports.size(), 3u);
    NqValueReportsRestart(); // the next run reports its first refusal again
    NqRefuseValue("Camera", "Aspect", inf);
    EXPECT_EQ(reports.size(), 4u);
}

TEST_F(ValCheck, CountsAreClampedOrRefusedWithTheirBound)
{
    EXPECT_EQ(NqClampCount(2000000000, 1, 4096), 4096);
    EXPECT_EQ(NqClampCount(-5, 0, 10), 0);
    EXPECT_EQ(NqClampCount(7, 0, 10), 7);
    EXPECT_TRUE(NqCountOk("Particles", "Count", 100, 0, 1000000));
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(NqCountOk("Particles", "Count", 2000000000, 0, 1000000));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Count 2000000000 outside 0..1000000"), std::string::npos) << reports[0];
}

TEST_F(ValCheck, PositiveValuesAndTheFloatChannelsOfEachType)
{
    // Zero is refused here although NqValueOk accepts it, while 1e-300 is enough to count as
    // positive.
    struct Row {
        double v;
        bool refused;
    } rows[] = {{0.035, false}, {1e-300, false}, {0, true}, {-1, true}, {nan_, true}, {inf, true}, {1e300, true}};
    for (const Row &r : rows) EXPECT_EQ(NqRefuseNotPositive("Camera", "FocalLength", r.v), r.refused) << r.v;
    EXPECT_NE(reports.back().find("Camera: FocalLength refuses"), std::string::npos) << reports.back();
    const struct {
        NqTYPEID type;
        int channels;
    } types[] = {{NqTID_FLOAT, 1},   {NqTID_VECTOR, 3}, {NqTID_COLOR_RGBA, 4}, {NqTID_MATRIX, 16},
                 {NqTID_INTEGER, 0}, {NqTID_STRING, 0}, {NqTID_OBJECT, 0}};
    // A count of 0 marks a type without floats, which fits NqTypedValueOk accepting a null pointer
    // for an integer.
    for (const auto &t : types) EXPECT_EQ(NqTypeFloatChannels(t.type), t.channels) << t.type;
}

} // namespace
