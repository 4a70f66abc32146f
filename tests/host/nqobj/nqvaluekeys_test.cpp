// Keys of values recorded on an object between the start and end of a recording: a time heard
// afterwards gives each keyed value the key at or before it.
#include <utility>
#include <vector>

#include "support/layer_fixture.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"

using namespace ltest;

namespace {

// A test records keys on a level object with record(), moves the object's time with at(), and
// reads back with x_of() what that time left in the matrix, so a whole matrix key is checked by
// one number.
class ValueKeysTest : public LayerTest {
  protected:
    static void at(NqOBJ *o, double t)
    {
        NqFLOAT time = t;
        NqSendMsgA3(o, NqTTM_TIME, NULL, NULL, &time);
    }
    static double x_of(NqOBJ *o)
    {
        NqFLOAT(*m)[4] = nullptr;
        NqGetAttrs(o, NqPRIMA_Matrix, &m, NqTAG_END);
        // The x translation is the fourth number of the first row. Without a matrix the answer is
        // -1000, which no case expects, so the comparison fails instead of reading through null.
        return m ? m[0][3] : -1000;
    }
    // Keys of the x translation of `o` at the given times, recorded in one bracket.
    static void record(NqOBJ *o, const std::vector<std::pair<double, double>> &keys)
    {
        NqSendMsgA3(o, NqTTM_BEGINANIM, NULL, NULL, NULL);
        NqSetAttrs(o, NqTTA_AnimRecord, W(1), NqTAG_END);
        for (const auto &k : keys) {
            // The time goes out before the value is set, so that the value is keyed at its own
            // time.
            at(o, k.first);
            NqMATRIX m = {{1, 0, 0, k.second}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
            NqSetAttrs(o, NqPRIMA_Matrix, m, NqTAG_END);
            NqSendMsgA3(o, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, W(NqPRIMA_Matrix));
        }
        NqSendMsgA3(o, NqTTM_ENDANIM, NULL, NULL, NULL);
        NqSetAttrs(o, NqTTA_AnimRecord, W(0), NqTAG_END);
    }
};

TEST_F(ValueKeysTest, ATimeGivesTheKeyAtOrBeforeIt)
{
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    ASSERT_NE(o, nullptr);
    record(o, {{0.0, 1.0}, {1.0, 2.0}, {2.0, 4.0}});
    // Values are held, not blended: 1.99 still gives the 2.0 keyed at 1. Before the first key, the
    // first one counts. The last case steps back from 10 to 0.25, so times need not rise.
    struct Case {
        double time, x;
    } cases[] = {
        {-1.0, 1.0}, {0.0, 1.0}, {0.5, 1.0}, {1.0, 2.0}, {1.99, 2.0}, {2.0, 4.0}, {10.0, 4.0}, {0.25, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.time);
        at(o, c.time);
        EXPECT_DOUBLE_EQ(x_of(o), c.x);
    }
    EXPECT_NE(NqSendMsgA3(o, NqTTM_TAGISANIMATED, W(NqPRIMA_Matrix), NULL, NULL), nullptr);
    EXPECT_EQ(NqSendMsgA3(o, NqTTM_TAGISANIMATED, W(NqPRIMA_Points), NULL, NULL), nullptr);
    NqObjectDelete(o);
}

TEST_F(ValueKeysTest, WithoutRecordingNothingIsKept)
{
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    ASSERT_NE(o, nullptr);
    // The same bracket and change message as in record(), but NqTTA_AnimRecord is not set, and so
    // no key may come of it.
    NqSendMsgA3(o, NqTTM_BEGINANIM, NULL, NULL, NULL);
    at(o, 1.0);
    NqMATRIX m = {{1, 0, 0, 3}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    NqSetAttrs(o, NqPRIMA_Matrix, m, NqTAG_END);
    NqSendMsgA3(o, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, W(NqPRIMA_Matrix));
    NqSendMsgA3(o, NqTTM_ENDANIM, NULL, NULL, NULL);
    EXPECT_EQ(NqSendMsgA3(o, NqTTM_TAGISANIMATED, W(NqPRIMA_Matrix), NULL, NULL), nullptr);
    at(o, 0.0);
    EXPECT_DOUBLE_EQ(x_of(o), 3.0) << "the value set stays";
    NqObjectDelete(o);
}

} // namespace
