// The animator's frames: its frame rate, the time of a frame, stepping one frame on and the
// frame range an exporter reads.
#include <math.h>

#include "nqcode/nqanimator.h"
#include "nqcode/nqcodestandin.h"
#include "oops/nqtags.h"
#include "support/app_fixture.h"

using AnimatorFrames = AppFixture;

namespace {

// Reads the animator's current time through a tag list. The result starts at -1, so a time the
// animator does not write cannot pass for one of the times expected below.
NqFLOAT seconds_of(NqOBJ *a)
{
    NqFLOAT s = -1;
    NqGetAttrs(a, NqARA_CurrentSeconds, &s, NqTAG_END);
    return s;
}

} // namespace

TEST_F(AnimatorFrames, AFrameIsItsNumberOverTheFrameRate)
{
    ASSERT_TRUE(NqRegisterAnimatorClass(app));
    NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_ANIMATOR, NqTAG_END);
    ASSERT_NE(a, nullptr);
    NqINT fps = 0;
    NqGetAttrs(a, NqARA_FramesPerSecond, &fps, NqTAG_END);
    EXPECT_EQ(fps, NqAR_FRAMESPERSECOND);
    struct Case {
        NqINT rate, frame;
        double seconds;
    };
    // Seconds are the frame divided by the rate: frame 3 at 30 fps is 0.1. Frames below 0 are
    // valid and give times before zero, so -12 at 24 fps is -0.5.
    const Case cases[] = {
        {25, 0, 0.0}, {25, 1, 0.04}, {25, 50, 2.0}, {30, 3, 0.1}, {24, -12, -0.5}, {1, 7, 7.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " fps, frame " << c.frame);
        NqSetAttrs(a, NqARA_FramesPerSecond, nqw(c.rate), NqTAG_END);
        // No case expects -99, so a message that answers true without writing the time still
        // fails.
        NqFLOAT t = -99;
        EXPECT_TRUE(NqSendMsgA3(a, NqARM_FRAMETOTIME, nqw(c.frame), NULL, &t));
        EXPECT_NEAR(t, c.seconds, 1e-6);
    }
    EXPECT_FALSE(NqSendMsgA3(a, NqARM_FRAMETOTIME, nqw(1), NULL, NULL)) << "nowhere to write";
    NqObjectDelete(a);
}

TEST_F(AnimatorFrames, TheFrameRateTakesOnlyRatesFromOneUp)
{
    ASSERT_TRUE(NqRegisterAnimatorClass(app));
    NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_ANIMATOR, NqTAG_END);
    ASSERT_NE(a, nullptr);
    // The animator still has its default rate when these are set, so a refused 0 or -25 reads back
    // as that default.
    for (NqINT bad : {0, -25}) {
        NqSetAttrs(a, NqARA_FramesPerSecond, nqw(bad), NqTAG_END);
        NqINT fps = 0;
        NqGetAttrs(a, NqARA_FramesPerSecond, &fps, NqTAG_END);
        EXPECT_EQ(fps, NqAR_FRAMESPERSECOND) << bad;
    }
    NqObjectDelete(a);
}

TEST_F(AnimatorFrames, NextFrameStepsOneFrameOfTheRateOn)
{
    ASSERT_TRUE(NqRegisterAnimatorClass(app));
    NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_ANIMATOR, NqTAG_END);
    ASSERT_NE(a, nullptr);
    struct Case {
        NqINT rate;
        int steps;
        double seconds;
    };
    const Case cases[] = {{25, 1, 0.04}, {25, 25, 1.0}, {10, 3, 0.3}, {50, 100, 2.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " fps, " << c.steps << " steps");
        // One animator serves all the cases, so its time must go back to zero first. Otherwise the
        // 0.04 s of the first case would carry over and the second would end at 1.04 instead of
        // 1.0.
        NqSendMsgA3(a, NqARM_REWIND, NULL, NULL, NULL);
        NqSetAttrs(a, NqARA_FramesPerSecond, nqw(c.rate), NqTAG_END);
        // Each step adds 1 / rate seconds and answers the animator itself, so 3 steps at 10 fps
        // reach 0.3.
        for (int i = 0; i < c.steps; i++) EXPECT_EQ(NqSendMsgA3(a, NqARM_NEXTFRAME, NULL, NULL, NULL), a);
        EXPECT_NEAR(seconds_of(a), c.seconds, 1e-5);
    }
    NqObjectDelete(a);
}

TEST_F(AnimatorFrames, ThePlayRangeIsOffUntilSetAndKeepsItsFrames)
{
    ASSERT_TRUE(NqRegisterAnimatorClass(app));
    NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_ANIMATOR, NqTAG_END);
    ASSERT_NE(a, nullptr);
    // Starting at -1 shows that the zeros below were really written by the animator.
    NqINT on = -1, first = -1, last = -1;
    NqGetAttrs(a, NqARA_PlayRange, &on, NqARA_RangeFirstFrame, &first, NqARA_RangeLastFrame, &last, NqTAG_END);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    // The two frames differ, so a first and last frame stored the wrong way round would show.
    NqSetAttrs(a, NqARA_PlayRange, nqw(1), NqARA_RangeFirstFrame, nqw(5), NqARA_RangeLastFrame, nqw(40), NqTAG_END);
    NqGetAttrs(a, NqARA_PlayRange, &on, NqARA_RangeFirstFrame, &first, NqARA_RangeLastFrame, &last, NqTAG_END);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(last, 40);
    NqObjectDelete(a);
}
