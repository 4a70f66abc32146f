// The solution: its level, a measurement's width and noisy position from the four draws, updates
// in place, colours, a repeatable seed, the guarded width at full noise and the merge of two
// receivers that share an Id.
#include <math.h>

#include "nqobj/nqgeomfuncs.h"
#include "radar_fixture.h"

namespace {

class Solution : public RadarTest {
  protected:
    NqBITARGETREC T = {41, {1, 0, 0, 1}, {6.401, 0.001, 0}, 0.5};
    NqBIRECEIVERREC R = {"Rx", 7, {0, 1, 0, 1}, 0.0, {6.4, 0, 0}};
    NqBITRANSMITTERREC X = {"Tx", 9, {0, 0, 1, 1}, {6.4, 0.002, 0}, 1.0, 100.0};

    static NqOBJ *solution(int colorby = NqSOLUTIONCOLOR_NONE)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_SOLUTION, NqSOLUTIONA_TargetId, nqw(41), NqSOLUTIONA_ColorBy,
                                       nqw(colorby), NqTAG_END);
    }
    NqOBJ *measure(NqOBJ *s) { return measure(s, R); }
    NqOBJ *measure(NqOBJ *s, const NqBIRECEIVERREC &r)
    {
        return (NqOBJ *)NqSendMsgA3(s, NqSOLUTIONM_MAKESOLUTION, &T, (void *)&r, &X);
    }
    // The width and measured position the four draws from `seed` give (the width's denominator
    // kept at 0.001 at least).
    void expected(NqULONG seed, double noise, double *width, NqVECTOR *at) const
    {
        NqRandomSeed(seed);
        const double u0 = NqRandom(), u1 = NqRandom(), u2 = NqRandom(), u3 = NqRandom();
        *width = X.wavelength / std::max(1 - u0 * noise, 1e-3) / T.rcs * X.power;
        const double s = *width * 1e-6;
        *at = {T.position.r + s * (0.5 - u3) * noise, T.position.s + s * (0.5 - u2) * noise,
               T.position.t + s * (0.5 - u1) * noise};
    }
};

TEST_F(Solution, ASolutionIsAnAndLevelOfItsMeasurements)
{
    NqOBJ *s = solution();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(name(s).rfind("Solution", 0), 0u);
    EXPECT_EQ(get_int(s, NqLEVA_Boolean), NqBOOL_AND);
    EXPECT_NEAR(get_float(s, NqPRIMA_Fade), 0.6, 0);
    EXPECT_EQ(get_int(s, NqSOLUTIONA_TargetId), 41);
    EXPECT_EQ(get_int(s, NqSOLUTIONA_ShowBases), 1);
    NqObjectDelete(s);
}

// Without noise the target is measured where it is, the width wavelength / rcs x power.
TEST_F(Solution, WithoutNoiseAMeasurementIsExact)
{
    NqOBJ *s = solution();
    NqOBJ *m = measure(s);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(name(m), "Rx-Tx");
    EXPECT_VEC_EQ(vec(m, NqBISTATICA_TargetPosition), T.position);
    EXPECT_VEC_EQ(vec(m, NqBISTATICA_ReceiverPosition), R.position);
    EXPECT_VEC_EQ(vec(m, NqBISTATICA_TransmitterPosition), X.position);
    EXPECT_NEAR(get_float(m, NqBISTATICA_BistaticWidth), 1.0 / 0.5 * 100.0, 1e-9);
    EXPECT_EQ(get_int(m, NqBISTATICA_TargetId), 41);
    EXPECT_EQ(get_int(m, NqBISTATICA_ReceiverId), 7);
    EXPECT_EQ(get_int(m, NqBISTATICA_TransmitterId), 9);
    EXPECT_EQ(NqSendMsgA3(s, NqSOLUTIONM_FINDBISTATIC, nqw(41), nqw(7), nqw(9)), m);
    EXPECT_EQ(NqSendMsgA3(s, NqSOLUTIONM_FINDBISTATIC, nqw(41), nqw(9), nqw(7)), nullptr);
    NqObjectDelete(s);
}

TEST_F(Solution, PassesUpdateOneMeasurementAndTheSeedRepeatsThem)
{
    R.noise = 0.6;
    NqOBJ *s = solution();
    NqRandomSeed(1234);
    NqOBJ *m = measure(s);
    ASSERT_NE(m, nullptr);
    double w;
    NqVECTOR at;
    expected(1234, R.noise, &w, &at);
    EXPECT_VEC_EQ(vec(m, NqBISTATICA_TargetPosition), at);
    T.position.t += 0.0001;
    NqRandomSeed(99);
    EXPECT_EQ(measure(s), m) << "the same three Ids: one measurement, updated";
    EXPECT_EQ(of_class(s, NqCLID_BISTATIC).size(), 1u);
    expected(99, R.noise, &w, &at);
    EXPECT_VEC_EQ(vec(m, NqBISTATICA_TargetPosition), at);
    // Another solution from the same seed measures the same.
    NqOBJ *again = solution();
    NqRandomSeed(99);
    NqOBJ *m2 = measure(again);
    EXPECT_VEC_EQ(vec(m2, NqBISTATICA_TargetPosition), vec(m, NqBISTATICA_TargetPosition));
    EXPECT_EQ(get_float(m2, NqBISTATICA_BistaticWidth), get_float(m, NqBISTATICA_BistaticWidth));
    NqObjectDelete(again);
    NqObjectDelete(s);
}

// At noise 1 a first draw near 1 leaves the width's denominator near 0: it is kept at 0.001, so
// the width and the measured position stay finite and follow the draws.
TEST_F(Solution, FullNoiseKeepsTheWidthFinite)
{
    NqULONG seed = 0;
    for (NqULONG s = 1; s < 200000 && !seed; s++) {
        NqRandomSeed(s);
        if (NqRandom() > 0.99995) seed = s;
    }
    ASSERT_NE(seed, 0u);
    R.noise = 1.0;
    NqOBJ *s = solution();
    NqRandomSeed(seed);
    NqOBJ *m = measure(s);
    ASSERT_NE(m, nullptr);
    double w;
    NqVECTOR at;
    expected(seed, 1.0, &w, &at);
    EXPECT_NEAR(w, 1.0 / 1e-3 / 0.5 * 100.0, 1e-6);
    const NqVECTOR got = vec(m, NqBISTATICA_TargetPosition);
    EXPECT_TRUE(std::isfinite(got.r) && std::isfinite(got.s) && std::isfinite(got.t));
    EXPECT_VEC_EQ(got, at);
    EXPECT_TRUE(std::isfinite(get_float(m, NqBISTATICA_BistaticWidth)));
    NqObjectDelete(s);
}

TEST_F(Solution, ColourByReceiverPaintsReceiverColoursAndNoneLeavesThem)
{
    NqOBJ *by = solution(NqSOLUTIONCOLOR_RECEIVER), *none = solution(NqSOLUTIONCOLOR_NONE);
    NqOBJ *painted = measure(by), *plain = measure(none);
    ASSERT_TRUE(painted && plain);
    NqFLOATCOLOR c = {}, before = {};
    NqGetAttrs(painted, NqPRIMA_Color, &c, NqTAG_END);
    EXPECT_EQ(c.red, 0);
    EXPECT_EQ(c.green, 1);
    EXPECT_EQ(c.blue, 0);
    NqGetAttrs(plain, NqPRIMA_Color, &before, NqTAG_END);
    const NqFLOATCOLOR mine = {0.3, 0.3, 0.3, 1};
    NqSetAttrs(plain, NqPRIMA_Color, &mine, NqTAG_END);
    measure(none);
    NqFLOATCOLOR after = {};
    NqGetAttrs(plain, NqPRIMA_Color, &after, NqTAG_END);
    EXPECT_EQ(after.red, 0.3) << "colour by none leaves the measurement's colour";
    // Colour by transmitter and by target.
    NqSetAttrs(none, NqSOLUTIONA_ColorBy, nqw(NqSOLUTIONCOLOR_TRANSMITTER), NqTAG_END);
    measure(none);
    NqGetAttrs(plain, NqPRIMA_Color, &after, NqTAG_END);
    EXPECT_EQ(after.blue, 1);
    NqSetAttrs(none, NqSOLUTIONA_ColorBy, nqw(NqSOLUTIONCOLOR_TARGET), NqTAG_END);
    measure(none);
    NqGetAttrs(plain, NqPRIMA_Color, &after, NqTAG_END);
    EXPECT_EQ(after.red, 1);
    EXPECT_EQ(after.green, 0);
    NqObjectDelete(by);
    NqObjectDelete(none);
}

// Two receivers that share an Id (a pasted copy keeps its source's) are one measurement: the
// second pass finds and overwrites the first receiver's.
TEST_F(Solution, ReceiversSharingAnIdMergeIntoOneMeasurement)
{
    NqOBJ *s = solution();
    NqBIRECEIVERREC copy = R;
    copy.name = "Rx copy";
    copy.position = {6.4, 0, 0.001};
    NqOBJ *first = measure(s, R), *second = measure(s, copy);
    EXPECT_EQ(first, second);
    EXPECT_EQ(of_class(s, NqCLID_BISTATIC).size(), 1u);
    EXPECT_EQ(name(first), "Rx copy-Tx");
    EXPECT_VEC_EQ(vec(first, NqBISTATICA_ReceiverPosition), copy.position);
    NqObjectDelete(s);
}

} // namespace
