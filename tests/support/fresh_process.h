// Runs a test body in a fresh copy of the test program, for state the system keeps once per
// process (the log, the tool-binding table): the copy starts without it and leaves the parent
// as it was. The copy prints the body's failures and answers by its exit code whether there
// were any; `cleanup` runs in the copy before it exits.
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

namespace nqtest {

template <typename Body, typename Cleanup>
[[noreturn]] void run_and_exit(Body body, Cleanup cleanup)
{
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
    }
    int failures = 0;
    for (int i = 0; i < results.size(); i++) {
        const testing::TestPartResult &r = results.GetTestPartResult(i);
        if (!r.failed()) continue;
        failures++;
        fprintf(stderr, "%s:%d: %s\n", r.file_name() ? r.file_name() : "?", r.line_number(), r.message());
    }
    cleanup();
    exit(failures ? 1 : 0);
}

template <typename Body, typename Cleanup>
void in_fresh_process(Body body, Cleanup cleanup)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_and_exit(body, cleanup), ::testing::ExitedWithCode(0), "");
}

template <typename Body>
void in_fresh_process(Body body)
{
    in_fresh_process(body, [] {});
}

} // namespace nqtest
