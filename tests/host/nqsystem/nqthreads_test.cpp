// Locks, the main-thread test, waking the main loop and ending a thread.
#include <atomic>
#include <chrono>
#include <pthread.h>
#include <thread>

#include "nqsystest.h"

namespace {

using Clock = std::chrono::steady_clock;

class NqThreadsTest : public NqSysTest {};

TEST_F(NqThreadsTest, LocksAreRecursiveAndBlockOtherThreads)
{
    void *lock = NqLockAlloc();
    ASSERT_NE(lock, nullptr);
    NqLock(lock);
    NqLock(lock); // the holder may lock again
    std::atomic<bool> taken{false};
    std::thread other([&] {
        NqLock(lock);
        taken = true;
        NqUnlock(lock);
    });
    NqUnlock(lock);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(taken) << "taken while still held once";
    NqUnlock(lock);
    other.join();
    EXPECT_TRUE(taken);
    NqLockFree(lock);
}

TEST_F(NqThreadsTest, UnlockByAnotherThreadIsRefused)
{
    void *lock = NqLockAlloc();
    NqLock(lock);
    std::thread([&] { NqUnlock(lock); }).join();
    ASSERT_EQ(errors_.size(), 1u);
    std::atomic<bool> taken{false};
    std::thread other([&] {
        NqLock(lock);
        taken = true;
        NqUnlock(lock);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(taken);
    NqUnlock(lock);
    other.join();
    NqLockFree(lock);
}

TEST_F(NqThreadsTest, MainThreadIsTheCreatorOfTheApplication)
{
    ASSERT_TRUE(P3SystemDependInitP1(&app_, 0, nullptr, 0, nullptr));
    EXPECT_TRUE(NqIsMainThread());
    int other_is_main = -1;
    unsigned long other_id = 0;
    std::thread([&] {
        other_is_main = NqIsMainThread();
        other_id = NqGetCurrentThreadId();
    }).join();
    EXPECT_EQ(other_is_main, 0);
    EXPECT_NE(other_id, NqGetCurrentThreadId());
    P3SystemDependDelete(&app_);
}

TEST_F(NqThreadsTest, AWakeFromAnotherThreadEndsTheWait)
{
    // The wake is the process's: an earlier test in this process (an idle request, a timer's
    // shot) may have left one pending. Consumed, it is gone.
    NqHostWaitForWake(&app_, 0);
    EXPECT_EQ(NqHostWaitForWake(&app_, 0), 0);
    auto start = Clock::now();
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        NqWakeUpGui(&app_);
    });
    EXPECT_EQ(NqHostWaitForWake(&app_, 10000), 1);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    waker.join();
    // A wake before the wait is kept; the wait consumes it.
    NqWakeUpGui(&app_);
    NqWakeUpGui(&app_);
    EXPECT_EQ(NqHostWaitForWake(&app_, 0), 1);
    EXPECT_EQ(NqHostWaitForWake(&app_, 20), 0);
    // Termination wakes the loop too.
    P3AppTerminate(&app_);
    EXPECT_EQ(NqHostWaitForWake(&app_, -1), 1);
}

TEST_F(NqThreadsTest, TaskWaitTerminationEndsOnlyItsThread)
{
    struct Trace {
        bool before = false;
        bool after = false;
        bool unwound = false;
    } trace;
    struct Guard {
        Trace &t;
        ~Guard() { t.unwound = true; }
    };
    pthread_t thread;
    auto body = [](void *data) -> void * {
        Trace &t = *static_cast<Trace *>(data);
        Guard guard{t};
        t.before = true;
        NqTaskWaitTermination();
        t.after = true;
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, nullptr, body, &trace), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    EXPECT_TRUE(trace.before);
    EXPECT_FALSE(trace.after);
    EXPECT_TRUE(trace.unwound);
    // The main thread is never ended.
    NqTaskWaitTermination();
    EXPECT_EQ(errors_.size(), 1u);
}

} // namespace
