// The select list's lock: recursive on one thread, exclusive and shared alike to other
// threads, taken inside the layer's lock, and refused to a thread that does not hold it.
#include <atomic>
#include <chrono>
#include <thread>

#include "support/layer_fixture.h"

using namespace ltest;

namespace {

typedef LayerTest SelectList;

// Waits a little for `flag`; true when it was set in time.
bool set_soon(const std::atomic<bool> &flag)
{
    for (int i = 0; i < 200 && !flag; i++) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return flag;
}

TEST_F(SelectList, ALockTakenTwiceKeepsOtherThreadsOutUntilReleasedTwice)
{
    add(NqCLID_PRIMITIVE);
    NqOBJ *sel = list();
    ASSERT_NE(sel, nullptr);
    struct Case {
        const char *what;
        int outer, inner;
    } cases[] = {
        {"exclusive twice", NqSLIM_LOCKEXCLUSIVE, NqSLIM_LOCKEXCLUSIVE},
        {"shared inside exclusive", NqSLIM_LOCKEXCLUSIVE, NqSLIM_LOCKSHARED},
        {"exclusive inside shared", NqSLIM_LOCKSHARED, NqSLIM_LOCKEXCLUSIVE},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(NqSendMsgA(sel, c.outer, NULL), sel) << c.what;
        ASSERT_EQ(NqSendMsgA(sel, c.inner, NULL), sel) << c.what;

        // The other thread takes the locks in their order: the layer's, then the list's.
        std::atomic<bool> got(false);
        NqINT count = -1;
        std::thread other([&] {
            NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
            NqSendMsgA(sel, NqSLIM_LOCKEXCLUSIVE, NULL);
            got = true;
            NqGetAttrs(sel, NqSLIA_Count, &count, NqTAG_END);
            NqSendMsgA(sel, NqSLIM_RELEASE, NULL);
            NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
        });
        EXPECT_EQ(NqSendMsgA(sel, NqSLIM_RELEASE, NULL), sel) << c.what;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(got) << c.what << ": still held once";
        EXPECT_EQ(NqSendMsgA(sel, NqSLIM_RELEASE, NULL), sel) << c.what;
        EXPECT_TRUE(set_soon(got)) << c.what;
        other.join();
        EXPECT_EQ(count, 1) << c.what;
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(SelectList, AReleaseByAThreadWithoutTheLockIsRefusedAndLeavesItHeld)
{
    NqOBJ *sel = list();
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(NqSendMsgA(sel, NqSLIM_RELEASE, NULL), nullptr); // never taken
    EXPECT_FALSE(errors().empty());

    errors().clear();
    ASSERT_EQ(NqSendMsgA(sel, NqSLIM_LOCKEXCLUSIVE, NULL), sel);
    void *answer = sel;
    std::thread([&] { answer = NqSendMsgA(sel, NqSLIM_RELEASE, NULL); }).join();
    EXPECT_EQ(answer, nullptr);
    EXPECT_FALSE(errors().empty());

    std::atomic<bool> got(false);
    std::thread other([&] {
        NqSendMsgA(sel, NqSLIM_LOCKSHARED, NULL);
        got = true;
        NqSendMsgA(sel, NqSLIM_RELEASE, NULL);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(got); // the refused release did not free it
    EXPECT_EQ(NqSendMsgA(sel, NqSLIM_RELEASE, NULL), sel);
    other.join();
    EXPECT_TRUE(got);
}

} // namespace
