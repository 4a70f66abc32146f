// The progress indicator moved by a fraction of the whole, as the converters report it.
#include <cmath>
#include <limits>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqprogress.h"
#include "oops/nqtags.h"
#include "support/app_fixture.h"

using ProgressIndicator = AppFixture;

// A fraction of the steps BEGIN gave, brought into 0 to 1; no number moves nothing.
TEST_F(ProgressIndicator, ARelativeStepReachesThatFractionOfTheSteps)
{
    ASSERT_TRUE(NqRegisterProgressClass(app));
    NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PROGRE, NqTAG_END);
    ASSERT_NE(p, nullptr);
    NqSendMsgA3(p, NqPROGREM_BEGIN, NULL, NULL, nqw(200));
    const struct {
        double fraction;
        NqINT position;
    } cases[] = {
        {0.5, 100},          {0.25, 50}, {1.0, 200},
        {1.5, 200},          {-0.1, 0},  {std::numeric_limits<double>::infinity(), 200},
        {std::nan(""), 200}, {0.004, 1},
    };
    for (const auto &c : cases) {
        NqFLOAT f = c.fraction;
        EXPECT_EQ(NqSendMsgA3(p, NqPROGREM_PROGRESSTORELATIVE, NULL, NULL, &f), nullptr) << "not cancelled";
        NqINT at = -1;
        NqGetAttrs(p, NqPROGREA_Position, &at, NqTAG_END);
        EXPECT_EQ(at, c.position) << c.fraction;
    }
    NqSetAttrs(p, NqPROGREA_Cancel, nqw(1), NqTAG_END);
    NqFLOAT half = 0.5;
    EXPECT_NE(NqSendMsgA3(p, NqPROGREM_PROGRESSTORELATIVE, NULL, NULL, &half), nullptr) << "the cancel is answered";
    NqObjectDelete(p);
}
