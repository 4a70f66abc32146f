// The animation as a whole, as an exporter reads it from the animator: its length, its frames
// and whether it loops.
#include "nqcode/nqanimator.h"
#include "nqcode/nqcodestandin.h"
#include "oops/nqtags.h"
#include "support/app_fixture.h"

using AnimatorLength = AppFixture;

TEST_F(AnimatorLength, TheAnimationHasALengthFramesAndALoopWithinTheirBounds)
{
    ASSERT_TRUE(NqRegisterAnimatorClass(app));
    NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_ANIMATOR, NqTAG_END);
    ASSERT_NE(a, nullptr);
    NqFLOAT seconds = -1;
    NqINT frames = -1, loop = -1;
    NqGetAttrs(a, NqARA_Seconds, &seconds, NqARA_Frames, &frames, NqARA_PlayLoop, &loop, NqTAG_END);
    EXPECT_EQ(seconds, 10);
    EXPECT_EQ(frames, 250);
    EXPECT_EQ(loop, 1);
    NqFLOAT negative = -3;
    NqSetAttrs(a, NqARA_Seconds, &negative, NqARA_Frames, nqw(0), NqARA_PlayLoop, nqw(0), NqTAG_END);
    NqGetAttrs(a, NqARA_Seconds, &seconds, NqARA_Frames, &frames, NqARA_PlayLoop, &loop, NqTAG_END);
    EXPECT_EQ(seconds, 0) << "no length below 0";
    EXPECT_EQ(frames, 1) << "at least one frame";
    EXPECT_EQ(loop, 0);
    NqObjectDelete(a);
}
