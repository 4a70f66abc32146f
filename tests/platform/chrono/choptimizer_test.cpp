// The optimisers' kept variables (CHoptVar), their break function and the stages the hybrid
// runs.
#include <gtest/gtest.h>

#include <string>

#include "chrono/choptimizer.h"

using namespace chrono;

namespace {

// (x - 2)^2 + (y + 3)^2 + 1: the minimum 1 at (2, -3).
double quadratic(double *x, void *calls)
{
    // calls is the data pointer given to SetObjective; it is null where a test does not count
    // evaluations.
    if (calls) ++*(int *)calls;
    return (x[0] - 2) * (x[0] - 2) + (x[1] + 3) * (x[1] + 3) + 1;
}

CHoptVar var(const char *name, double lo, double hi, double value = 0)
{
    CHoptVar v;
    v.SetVarName(name);
    v.SetLimInf(lo), v.SetLimSup(hi), v.SetValue(value);
    return v;
}

TEST(ChOptVars, ANameIsCutAndTheLimitsDefault)
{
    CHoptVar v;
    EXPECT_EQ(v.GetLimInf(), -10);
    EXPECT_EQ(v.GetLimSup(), 10);
    const std::string longer(300, 'n');
    v.SetVarName(longer.c_str());
    EXPECT_EQ(std::string(v.GetVarName()), std::string(CHoptVar::NAME_MAX, 'n'));
}

// The kept variables are the search's when no array is given, and take the best found.
TEST(ChOptVars, TheHybridFindsTheMinimumOfItsKeptVariables)
{
    // A fixed seed makes the random search repeatable, so the tolerances below do not depend on
    // luck.
    CHsetRandomSeed(3);
    ChOptimizerHybrid h;
    h.popsize = 30, h.max_generations = 30;
    h.local.maxiters = h.local.maxevaluations = 400;
    h.local.arg_tol = h.local.fun_tol = 1e-12;
    h.SetObjective(quadratic, nullptr);
    // The order of adding sets the indices: x is variable 0 and y is variable 1, which is also
    // their place in the objective's array.
    ASSERT_TRUE(h.AddOptVar(var("x", -10, 10)) && h.AddOptVar(var("y", -10, 10)));
    ASSERT_TRUE(h.Optimize());
    EXPECT_NEAR(h.GetVar(0)->GetValue(), 2, 1e-3);
    EXPECT_NEAR(h.GetVar(1)->GetValue(), -3, 1e-3);
    // Near the minimum the error is squared: being off by 1e-3 in x adds only 1e-6 to the value.
    EXPECT_NEAR(h.opt_fx, 1, 1e-6);
    EXPECT_STREQ(h.GetVar(1)->GetVarName(), "y");
    EXPECT_FALSE(h.user_break);
}

// A break answering 1 ends the run at once: no call of the objective after it, in either stage.
TEST(ChOptVars, TheBreakEndsTheRunWithinOnePeriod)
{
    // With both stages on, a break in the genetic one must also keep the local one from starting;
    // the second case reaches the break in the local stage alone.
    struct Case {
        bool genetic, local;
    } cases[] = {{true, true}, {false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.genetic ? "genetic" : "local");
        ChOptimizerHybrid h;
        h.C_genetic = c.genetic, h.C_local = c.local;
        int calls = 0, breaks = 0;
        // The break function is a lambda without captures, so its state reaches it through
        // break_data.
        struct Stop {
            int *breaks;
            int after;
        } stop = {&breaks, 3};
        h.SetObjective(quadratic, &calls);
        h.AddOptVar(var("x", -10, 10, 5)), h.AddOptVar(var("y", -10, 10, 5));
        h.break_cycle = 7;
        h.break_data = &stop;
        h.break_funct = [](void *d) {
            Stop *s = (Stop *)d;
            // The count is raised before the comparison: the first two calls answer 0 and the
            // third answers 1, after 3 * 7 = 21 evaluations.
            return ++*s->breaks >= s->after ? 1 : 0;
        };
        // A stop by the user still counts as success here; only user_break and err_message tell it
        // apart.
        ASSERT_TRUE(h.Optimize());
        EXPECT_TRUE(h.user_break);
        EXPECT_EQ(breaks, 3);
        EXPECT_EQ(calls, 21) << "three periods of seven";
        EXPECT_STREQ(h.err_message, "Optimization stopped by the user");
    }
}

TEST(ChOptVars, WithBothStagesOffNothingIsEvaluated)
{
    ChOptimizerHybrid h;
    h.C_genetic = h.C_local = false;
    int calls = 0;
    h.SetObjective(quadratic, &calls);
    // The start value 4 differs from the default 0, so the check below shows that the variable was
    // left alone.
    h.AddOptVar(var("x", -10, 10, 4));
    ASSERT_TRUE(h.Optimize());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(h.GetVar(0)->GetValue(), 4);
    EXPECT_NE(std::string(h.err_message).find("nothing was evaluated"), std::string::npos);
}

} // namespace
