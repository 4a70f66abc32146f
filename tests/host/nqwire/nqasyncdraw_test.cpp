// The async draw 83 keeps the attribute tags whose change makes the views redraw.
#include <gtest/gtest.h>

#include "nqwire/nqwirestandin.h"
#include "support/app_fixture.h"

namespace {

using AsyncDrawTest = AppFixture;

// Lists of tags, each ended by 0, are sent to the class itself, not to an object, and it answers
// how many were new to it. What it keeps adds up from one list to the next, so the order of the
// cases matters.
TEST_F(AsyncDrawTest, UpdateEventsAddUpEachTagOnce)
{
    ASSERT_TRUE(NqRegisterAsyncDrawClass(app));
    // The second list shares 2571500 with the first, so it adds only 2579500 and answers 1.
    const NqUINT first[] = {2827500, 2571500, 0}, second[] = {2571500, 2579500, 0}, empty[] = {0};
    struct Case {
        const NqUINT *tags;
        int added;
    } cases[] = {{first, 2}, {second, 1}, {empty, 0}, {nullptr, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(NqWordToInt(NqSendClassMsgA3(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, NULL, NULL, (void *)c.tags)),
                  c.added);
    for (NqINT tag : {2827500, 2571500, 2579500}) EXPECT_TRUE(NqAsyncDrawIsUpdateEvent(tag)) << tag;
    EXPECT_FALSE(NqAsyncDrawIsUpdateEvent(2827506));
    EXPECT_FALSE(NqAsyncDrawIsUpdateEvent(0));
}

} // namespace
