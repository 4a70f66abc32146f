// The function analysis window: each button's statistic over the range of its gadgets, shown
// as an information, against closed forms; ranges that are empty or inverted.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "chrono/chfunction.h"
#include "plugins/objects/movira/CHRfunctionAN.h"
#include "function_windows_fixture.h"

namespace {

using namespace chrono;

class FunctionAnalysis : public FunctionWindowsTest {
  protected:
    NqOBJ *model = nullptr, *win = nullptr;
    void SetUp() override
    {
        FunctionWindowsTest::SetUp();
        ASSERT_TRUE(ChrRegisterFunAnClass(app));
    }
    void TearDown() override
    {
        if (win) NqObjectDelete(win);
        if (model) NqObjectDelete(model);
        FunctionWindowsTest::TearDown();
    }
    void open(ChFunction *f)
    {
        model = holder(f);
        win = (NqOBJ *)NqObjectCreate(CHRCLID_FUNCTIONAN, NqWGA_Model, model, CHRFANA_FunctionTag,
                                      NqIntToWord(FUNCTION_TAG), NqTAG_END);
        ASSERT_NE(win, nullptr);
        reports().clear();
    }
    // The text of the information a button shows (the last report), and the values after "= "
    // (shown with six digits).
    std::string press(const char *button)
    {
        reports().clear();
        click(win, button);
        return reports().empty() ? "" : reports().back().text;
    }
    static std::vector<double> values(const std::string &text)
    {
        std::vector<double> out;
        for (size_t at = text.find("= "); at != std::string::npos; at = text.find("= ", at + 2))
            out.push_back(strtod(text.c_str() + at + 2, nullptr));
        return out;
    }
};

TEST_F(FunctionAnalysis, EachButtonShowsItsStatisticOverTheRange)
{
    ChFunction_Sine sine(0, 0.5, 1); // sin(pi x)
    open(&sine);
    type(win, "X min", "0");
    type(win, "X max", "1");
    const double pi = M_PI;
    struct Case {
        const char *button;
        int derivation;
        double expected, tolerance;
        const char *start;
    } cases[] = {
        {"Maximum", 0, 1, 1e-9, "Maximum of function in range [0 .. 1] is \n\n   max= "},
        {"Minimum", 0, 0, 1e-9, "Minimum of function in range [0 .. 1] is \n\n   min= "},
        {"Integral", 0, 2 / pi, 1e-5, "Integral (curve area) of function in range [0 .. 1] is \n\n   int= "},
        {"Mean value", 0, 2 / pi, 1e-3, "Mean value of function in range [0 .. 1] is \n\n   mean= "},
        {"Square mean value", 0, sqrt(0.5), 1e-3,
         "Square mean value of function in range [0 .. 1] is \n\n   sqrmean= "},
        {"Maximum", 1, pi, 1e-5, "Maximum"},       // the largest speed, at 0
        {"Minimum", 2, -pi * pi, 1e-4, "Minimum"}, // the deepest acceleration, at 0.5
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.button) + " of derivative " + std::to_string(c.derivation));
        choose(win, "derivation", c.derivation);
        const std::string text = press(c.button);
        EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
        ASSERT_EQ(values(text).size(), 1u) << text;
        EXPECT_NEAR(values(text)[0], c.expected, c.tolerance) << text;
    }
}

TEST_F(FunctionAnalysis, TheMotionCoefficientsOfARampAndOfAConstantAccelerationRamp)
{
    // y = x over [0, 1]: the speed is 1 throughout, whatever the derivation selector shows.
    ChFunction_Ramp ramp(0, 1);
    open(&ramp);
    choose(win, "derivation", 2);
    EXPECT_EQ(press("Cv coefficients"),
              "Velocity coefficients for motion in range [0 .. 1] are \n\n  Cv+ = 1 \n Cv- = 1 \n");
    NqObjectDelete(win);
    NqObjectDelete(model);
    // Acceleration 4 over the first half, -4 over the second (from 0 to 1 in 1 s).
    ChFunction_ConstAcc acc(1, 0.5, 0.5, 1);
    open(&acc);
    EXPECT_EQ(press("Ca coefficients"),
              "Acceleration coefficients for motion in range [0 .. 1] are \n\n  Ca+ = 4 \n Ca- = -4 \n");
    // Over [0, 2] the coefficients scale with the range and its square.
    type(win, "X max", "2");
    const std::vector<double> ca = values(press("Ca coefficients"));
    ASSERT_EQ(ca.size(), 2u);
    EXPECT_NEAR(ca[0], 16, 1e-9);
    EXPECT_NEAR(ca[1], -16, 1e-9);
}

TEST_F(FunctionAnalysis, ATypedRangeStaysAndEmptyOrInvertedRangesEndWithFiniteValues)
{
    ChFunction_Ramp ramp(0, 1);
    open(&ramp);
    type(win, "X max", "3");
    // A model update does not bring back the function's own range.
    NqSendMsg(model, NqMM_CHANGED, FUNCTION_TAG, NULL, NqTAG_END);
    idle();
    EXPECT_NEAR(values(press("Integral"))[0], 4.5, 1e-9);
    for (const auto &[lo, hi] : {std::pair<const char *, const char *>{"0.5", "0.5"}, {"1", "0"}}) {
        SCOPED_TRACE(std::string(lo) + " .. " + hi);
        type(win, "X min", lo);
        type(win, "X max", hi);
        for (const char *button : {"Minimum", "Maximum", "Mean value", "Square mean value", "Integral",
                                   "Cv coefficients", "Ca coefficients"}) {
            const std::vector<double> v = values(press(button));
            ASSERT_FALSE(v.empty()) << button;
            for (double x : v) EXPECT_TRUE(std::isfinite(x)) << button;
        }
    }
    EXPECT_NEAR(values(press("Integral"))[0], -0.5, 1e-9); // from 1 back to 0
    // Without a function the buttons show nothing.
    NqObjectDelete(win);
    NqObjectDelete(model);
    open(nullptr);
    EXPECT_EQ(press("Maximum"), "");
}

} // namespace
