// The thread, lock and signal layer, the X mutex with the threaded Xt loop, and the names
// the thumbnailer exports to its plug-ins.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "uxthr.h"
#include "xtthr.h"
#include "support/nqtestdirs.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// ux_thread_init() runs on the test's own thread before each test. The signal tests depend on this
// thread: they create their signals here, while a plain std::thread is refused one.
class UxThrTest : public ::testing::Test {
  protected:
    void SetUp() override { ux_thread_init(); }
};

// Runs `f` on a thread of its own and tells whether it finished within `limit`. A thread
// that did not finish (a deadlock) is left behind, so that the test fails instead of hanging.
template <class F>
bool FinishesWithin(F f, milliseconds limit)
{
    // The flag is shared by both sides because a thread left behind may still write it after this
    // function has returned; a local variable would be gone by then.
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The thread gets its own copy of f, but whatever f captured by reference stays the caller's
    // and has to live as long as the thread may use it.
    std::thread t([f, done] {
        f();
        *done = true;
    });
    auto end = Clock::now() + limit;
    while (!*done && Clock::now() < end) std::this_thread::sleep_for(milliseconds(5));
    // Read once, so that the choice between join and detach and the returned answer agree even if
    // the thread finishes at this very moment. Finishing just as the limit passes still counts as
    // finished.
    bool finished = *done;
    // Once the flag is set, join waits only for the thread's last steps. The other branch must
    // detach, because destroying a std::thread that is still joinable ends the whole process.
    if (finished)
        t.join();
    else
        t.detach();
    return finished;
}

// ---- threads ----

struct ThreadReport {
    // What a started thread saw, written by that thread and read by the test only after
    // ux_thread_join(), so the fields need no lock.
    void *first = nullptr;
    void *last = nullptr;
    // Zero is no signal's bit, so a value still at 0 shows that nothing was recorded.
    uint64_t signal_bit = 0;
};

// A thread function takes 20 pointers. Only the first and the last are named here, so that a shift
// or a lost argument at either end shows up in the report.
void RecordArguments(void *a0, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *,
                     void *, void *, void *, void *, void *, void *, void *, void *a19)
{
    ThreadReport *report = static_cast<ThreadReport *>(a0);
    report->first = a0;
    report->last = a19;
    ux_signal_t s = ux_signal_create(); // a started thread has signal bits of its own
    report->signal_bit = ux_signal_bit(s);
    ux_signal_destroy(s);
}

TEST_F(UxThrTest, ThreadRecordKeepsArgumentsInRangeAndAMinimumStack)
{
    ux_thread_t t = ux_thread_alloc();
    ASSERT_NE(t, nullptr);
    int marker = 0;
    ux_thread_arg(t, 3, &marker);
    // Standard error is captured so that the two refusals can be compared word for word, including
    // the index each one names.
    testing::internal::CaptureStderr();
    ux_thread_arg(t, 20, &marker);
    ux_thread_arg(t, -1, &marker);
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages, "ux_thread_arg: argument out of range 20\nux_thread_arg: argument out of range -1\n");
    // Slot 3 alone holds the marker: the other slots are null from the allocation on, and the
    // refused indexes 20 and -1 changed none of them.
    for (int i = 0; i < UX_THREAD_ARGS; ++i) EXPECT_EQ(t->args[i], i == 3 ? &marker : nullptr) << i;
    // Sizes below the minimum are raised, larger ones kept: 4096 becomes 8192, while 100000 stays
    // 100000.
    ux_thread_stack_size(t, 4096);
    EXPECT_EQ(t->stack_size, 8192);
    ux_thread_stack_size(t, 100000);
    EXPECT_EQ(t->stack_size, 100000);
    ux_thread_free(t);
}

TEST_F(UxThrTest, StartedThreadGetsItsArgumentsAndSignalBits)
{
    ThreadReport report;
    int last = 0;
    ux_thread_t t = ux_thread_alloc();
    ux_thread_start_func(t, RecordArguments);
    // Arguments 0 and 19 are the two ends of the range. They are set before the run, since the
    // thread reads them as soon as it starts.
    ux_thread_arg(t, 0, &report);
    ux_thread_arg(t, 19, &last);
    ASSERT_EQ(ux_thread_run(t), 0);
    EXPECT_FALSE(ux_thread_is_self(t));
    ux_thread_join(t);
    EXPECT_EQ(report.first, &report);
    EXPECT_EQ(report.last, &last);
    // The value 1 is bit 0, the lowest one: the new thread counts from the start, whatever signals
    // other threads hold.
    EXPECT_EQ(report.signal_bit, 1u);
    ux_thread_free(t);
}

void ReturnAtOnce(void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *,
                  void *, void *, void *, void *, void *, void *, void *, void *)
{
}

// A process has room for about 32,000 threads that ended unjoined; freeing the record lets
// the system take each thread back, joined or not.
// The memory mappings of the process: a thread that ended but was neither joined nor detached
// keeps its stack mapped.
size_t MappingCount()
{
    // Linux lists one mapping per line in this file, so counting line ends counts mappings. The
    // stream buffer iterator is needed because a formatted read would skip the line ends as white
    // space.
    std::ifstream maps("/proc/self/maps");
    return std::count(std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>(), '\n');
}

TEST_F(UxThrTest, ThreadsFreedWithoutAJoinAreReleased)
{
    constexpr int kThreads = 400; // one in ten is joined before its record is freed
    // The baseline is taken before the first thread starts, so only growth caused by this test is
    // measured.
    const size_t before = MappingCount();
    for (int started = 0; started < kThreads; ++started) {
        ux_thread_t t = ux_thread_alloc();
        ux_thread_start_func(t, ReturnAtOnce);
        const bool joined = started % 10 == 0;
        const int result = ux_thread_run(t);
        if (joined && result == 0) ux_thread_join(t);
        ux_thread_free(t);
        // Checked only after the record is freed, so a failed start does not leave the record
        // behind when the assertion leaves the test.
        ASSERT_EQ(result, 0) << "thread " << started;
    }
    // The freed threads end on their own and give their stacks back (the C library keeps a few
    // for reuse); each one kept would leave a mapping behind.
    size_t grown = SIZE_MAX;
    // The unjoined threads end in their own time, so the count is polled for up to ten seconds and
    // the loop stops at the first reading that is low enough.
    for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;) {
        const size_t now = MappingCount();
        // The subtraction is unsigned: with fewer mappings than at the start it would wrap to a
        // huge number, so that case counts as no growth.
        grown = now > before ? now - before : 0;
        if (grown < kThreads / 4) break;
        std::this_thread::sleep_for(milliseconds(10));
    }
    // The limit is 400 / 4 = 100 mappings. Of the 400 threads 360 are never joined, so keeping
    // their stacks would go far beyond it, while a few cached stacks stay below. If the loop never
    // took a reading, SIZE_MAX fails here.
    EXPECT_LT(grown, size_t(kThreads / 4));
}

// Holds the thread of WaitForRelease() alive for as long as a test needs it running. It is atomic
// because one thread polls it while another sets it.
std::atomic<bool> g_release{false};

void WaitForRelease(void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *,
                    void *, void *, void *, void *, void *, void *, void *, void *)
{
    while (!g_release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(UxThrTest, RecordRunsOneThreadUntilItIsJoined)
{
    ux_thread_t t = ux_thread_alloc();
    ux_thread_start_func(t, WaitForRelease);
    // Reset before the run, because a repeated run of the tests in the same process would find it
    // true from the last time and the thread would end too early.
    g_release = false;
    ASSERT_EQ(ux_thread_run(t), 0);
    EXPECT_EQ(ux_thread_run(t), -1); // the running thread would be lost
    g_release = true;
    ux_thread_join(t);
    // g_release is still true, so this second thread returns at once and the join below cannot
    // hang.
    EXPECT_EQ(ux_thread_run(t), 0); // joined: the record may start again
    ux_thread_join(t);
    ux_thread_free(t);
}

TEST_F(UxThrTest, RecordWithoutFunctionAdoptsTheCaller)
{
    ux_thread_t t = ux_thread_alloc();
    EXPECT_FALSE(ux_thread_is_self(t)); // not run yet
    // With no start function set, the run creates no thread: it succeeds and binds the record to
    // the calling thread, which the next check confirms.
    ASSERT_EQ(ux_thread_run(t), 0);
    EXPECT_TRUE(ux_thread_is_self(t));
    ux_thread_kill(t); // the caller itself, adopted: frees the record and returns
    SUCCEED();
}

// Takes its own record and a flag as arguments. The flag stands behind the kill, so it can only
// become true if ux_thread_kill() returns to its caller.
void KillSelf(void *record, void *reached, void *, void *, void *, void *, void *, void *, void *, void *, void *,
              void *, void *, void *, void *, void *, void *, void *, void *, void *)
{
    ux_thread_kill(static_cast<ux_thread_t>(record));
    *static_cast<bool *>(reached) = true; // never runs: the thread has ended
}

TEST_F(UxThrTest, StartedThreadThatKillsItselfEndsAtOnce)
{
    bool reached = false;
    ux_thread_t t = ux_thread_alloc();
    ux_thread_start_func(t, KillSelf);
    // The record is handed to its own thread, which needs it to kill itself. From the run on, the
    // test must not touch the record, neither to join nor to free it.
    ux_thread_arg(t, 0, t);
    ux_thread_arg(t, 1, &reached);
    ASSERT_EQ(ux_thread_run(t), 0); // the record may be gone any moment now
    // With no record left to join, a fixed pause gives the thread time to reach the store after
    // the kill, if it were to get that far.
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_FALSE(reached);
}

void WaitOnSemaphore(void *sema, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *,
                     void *, void *, void *, void *, void *, void *, void *, void *)
{
    ux_sema_wait(static_cast<ux_sema_t>(sema));
}

TEST_F(UxThrTest, KillingAWaitingThreadLeavesItsSemaphoreUsable)
{
    ux_sema_t sema = ux_sema_create(0);
    ux_thread_t t = ux_thread_alloc();
    ux_thread_start_func(t, WaitOnSemaphore);
    ux_thread_arg(t, 0, sema);
    ASSERT_EQ(ux_thread_run(t), 0);
    // Gives the thread time to enter ux_sema_wait(), so that the kill meets it while it is waiting
    // and not before.
    std::this_thread::sleep_for(milliseconds(50));
    ux_thread_kill(t); // cancels and waits for the end
    // The post runs under a time limit because a waiter that died holding the semaphore's inner
    // lock would block it for good, and the test with it.
    EXPECT_TRUE(FinishesWithin([&] { ux_sema_post(sema); }, milliseconds(2000)));
    // One post gives exactly one successful try: the killed waiter must not take the unit.
    EXPECT_EQ(ux_sema_trywait(sema), 1);
    ux_sema_destroy(sema);
}

// ---- mutexes, semaphores, critical section ----

int TryLockElsewhere(ux_mutex_t m)
{
    // The attempt needs another thread, as the holder's own try would succeed. That thread also
    // does the unlock, since a lock belongs to the thread that took it, and it is joined before
    // the result is read.
    int taken = -1;
    std::thread([&] {
        taken = ux_mutex_trylock(m);
        if (taken) ux_mutex_unlock(m);
    }).join();
    return taken;
}

TEST_F(UxThrTest, MutexIsHeldUntilEveryLockIsUnlocked)
{
    ux_mutex_t m = ux_mutex_create();
    ASSERT_NE(m, nullptr);
    ux_mutex_lock(m);
    ux_mutex_lock(m);
    // A successful try counts as a lock too. The holder is now three levels deep, so the two
    // unlocks below leave one level and other threads are still refused.
    EXPECT_EQ(ux_mutex_trylock(m), 1); // the holder may take it again
    EXPECT_EQ(TryLockElsewhere(m), 0);
    ux_mutex_unlock(m);
    ux_mutex_unlock(m);
    EXPECT_EQ(TryLockElsewhere(m), 0) << "one lock is still held";
    ux_mutex_unlock(m);
    EXPECT_EQ(TryLockElsewhere(m), 1);
    ux_mutex_destroy(m);
}

TEST_F(UxThrTest, SemaphoreStartsWithItsCountAndRefusesANegativeOne)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(ux_sema_create(-1), nullptr);
    EXPECT_EQ(ux_sema_create(INT_MIN), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    for (int count : {0, 1, 3}) {
        ux_sema_t sema = ux_sema_create(count);
        ASSERT_NE(sema, nullptr) << count;
        // A semaphore created with 3 grants three tries and refuses the fourth; one created with 0
        // refuses the first.
        for (int i = 0; i < count; ++i) EXPECT_EQ(ux_sema_trywait(sema), 1) << count;
        EXPECT_EQ(ux_sema_trywait(sema), 0) << count;
        ux_sema_destroy(sema);
    }
}

TEST_F(UxThrTest, TwoPostsReleaseTwoWaiters)
{
    ux_sema_t sema = ux_sema_create(0);
    EXPECT_EQ(ux_sema_trywait(sema), 0);
    std::atomic<int> released{0};
    std::thread a([&] {
        ux_sema_wait(sema);
        released++;
    });
    std::thread b([&] {
        ux_sema_wait(sema);
        released++;
    });
    // Gives both threads time to reach their wait. A thread that starts late cannot fail the next
    // check, it only makes it weaker.
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(released, 0);
    ux_sema_post(sema);
    ux_sema_post(sema);
    a.join();
    b.join();
    EXPECT_EQ(released, 2);
    // Both units were used up by the two waiters, so nothing is left over.
    EXPECT_EQ(ux_sema_trywait(sema), 0);
    ux_sema_destroy(sema);
}

TEST_F(UxThrTest, CriticalSectionIsRecursiveAndExcludesOthers)
{
    ux_enter_critcal_section();
    ux_enter_critcal_section();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        ux_enter_critcal_section();
        entered = true;
        ux_exit_critcal_section();
    });
    // One of two levels is given back. The section is still held, so the other thread must not get
    // in during the pause that follows.
    ux_exit_critcal_section();
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_FALSE(entered);
    // The last exit has to come before the join: the other thread is waiting for the section, and
    // joining it first would block both for ever.
    ux_exit_critcal_section();
    other.join();
    EXPECT_TRUE(entered);
}

// ---- read-write locks ----

int TryElsewhere(int (*attempt)(ux_rwlock_t), ux_rwlock_t lock)
{
    // The attempt, a read or a write try, is made on a thread of its own because the lock treats
    // its holder differently from others. A lock that was gained is released there at once, so the
    // probe leaves no trace.
    int taken = -1;
    std::thread([&] {
        taken = attempt(lock);
        if (taken) ux_rw_unlock(lock);
    }).join();
    return taken;
}

TEST_F(UxThrTest, OnlyReaderUpgradesWhileASecondReaderMakesItWait)
{
    ux_rwlock_t lock = ux_rwlock_create();
    ux_rw_rdlock(lock);
    // The upgrade adds a write level on top of the read lock and does not replace it, which is why
    // two unlocks follow.
    EXPECT_EQ(ux_rw_trywrlock(lock), 1) << "the only reader upgrades";
    EXPECT_EQ(TryElsewhere(ux_rw_tryrdlock, lock), 0) << "no reader while written";
    ux_rw_unlock(lock); // the write level
    ux_rw_unlock(lock); // the read lock
    EXPECT_EQ(TryElsewhere(ux_rw_trywrlock, lock), 1);

    ux_rw_rdlock(lock);
    std::atomic<bool> reading{false}, release{false};
    std::thread second([&] {
        ux_rw_rdlock(lock);
        reading = true;
        while (!release) std::this_thread::sleep_for(milliseconds(5));
        ux_rw_unlock(lock);
    });
    while (!reading) std::this_thread::sleep_for(milliseconds(5));
    EXPECT_EQ(ux_rw_trywrlock(lock), 0);
    // The release needs a third thread: this one is about to block in ux_rw_wrlock(), and the
    // second reader only waits for the flag.
    std::thread releaser([&] {
        std::this_thread::sleep_for(milliseconds(100));
        release = true;
    });
    auto start = Clock::now();
    ux_rw_wrlock(lock); // waits until the second reader has let go
    // The releaser's 100 ms may begin shortly before the start time is taken, so 90 ms is asked
    // for.
    EXPECT_GE(Clock::now() - start, milliseconds(90));
    second.join();
    releaser.join();
    ux_rw_unlock(lock);
    ux_rw_unlock(lock);
    EXPECT_EQ(TryElsewhere(ux_rw_trywrlock, lock), 1);
    ux_rwlock_destroy(lock);
}

TEST_F(UxThrTest, WriterLocksAgainAndIsFreeAfterAsManyUnlocks)
{
    ux_rwlock_t lock = ux_rwlock_create();
    ux_rw_wrlock(lock);
    ux_rw_rdlock(lock);
    ux_rw_wrlock(lock);
    // Whatever the writer takes is counted as a write level, the read lock included: write, read
    // and write give w = 3 and leave r at 0.
    EXPECT_EQ(lock->w, 3);
    EXPECT_EQ(lock->r, 0);
    // Other threads are refused before each of the three unlocks, with 3, 2 and 1 levels held, and
    // admitted only after the last.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TryElsewhere(ux_rw_tryrdlock, lock), 0) << i;
        ux_rw_unlock(lock);
    }
    EXPECT_EQ(TryElsewhere(ux_rw_trywrlock, lock), 1);
    ux_rwlock_destroy(lock);
}

// Read, upgrade, lock again, release the write levels, then upgrade again: the thread keeps
// its read lock throughout and must not wait for itself.
TEST_F(UxThrTest, ReaderThatUpgradedTwiceDoesNotDeadlock)
{
    ux_rwlock_t lock = ux_rwlock_create();
    // The sequence runs on its own thread under a limit, since a thread that waits for itself
    // would never come back.
    bool finished = FinishesWithin(
        [&] {
            ux_rw_rdlock(lock);
            ux_rw_wrlock(lock);
            ux_rw_wrlock(lock);
            ux_rw_unlock(lock);
            ux_rw_unlock(lock);
            ux_rw_wrlock(lock); // upgrades again
            ux_rw_unlock(lock);
            ux_rw_unlock(lock); // the read lock
        },
        milliseconds(2000));
    // Stops the test here on a deadlock, because the thread left behind still uses the lock and it
    // must not be destroyed under it.
    ASSERT_TRUE(finished) << "the thread waits for itself";
    EXPECT_EQ(lock->r, 0);
    EXPECT_EQ(lock->w, 0);
    EXPECT_EQ(TryElsewhere(ux_rw_trywrlock, lock), 1);
    ux_rwlock_destroy(lock);
}

TEST_F(UxThrTest, ThirteenthReaderWaitsForARelease)
{
    ux_rwlock_t lock = ux_rwlock_create();
    // One thread takes all the places: each of its read locks counts as a holder of its own, so
    // the lock is full without any other reader.
    for (int i = 0; i < UX_RWLOCK_MAX_HOLDERS; ++i) ux_rw_rdlock(lock);
    EXPECT_EQ(TryElsewhere(ux_rw_tryrdlock, lock), 0);
    ux_rw_unlock(lock);
    EXPECT_EQ(TryElsewhere(ux_rw_tryrdlock, lock), 1);
    // Starts at 1 because one of the read locks was already given back above.
    for (int i = 1; i < UX_RWLOCK_MAX_HOLDERS; ++i) ux_rw_unlock(lock);
    EXPECT_EQ(TryElsewhere(ux_rw_trywrlock, lock), 1);
    ux_rwlock_destroy(lock);
}

// ---- signals ----

TEST_F(UxThrTest, SignalsTakeTheLowestFreeBitOfTheirThread)
{
    std::vector<ux_signal_t> signals;
    for (int i = 0; i < UX_SIGNAL_BITS; ++i) {
        signals.push_back(ux_signal_create());
        ASSERT_NE(signals.back(), nullptr) << i;
        // The signal made in round i has the value 1 << i. The shift is done in 64 bits, as a
        // plain int could not hold the higher ones.
        EXPECT_EQ(ux_signal_bit(signals.back()), uint64_t(1) << i);
    }
    EXPECT_EQ(ux_signal_create(), nullptr) << "no 65th bit";
    // With every other bit taken, the new signal can only get the one just freed: bit 2, whose
    // value is 1 << 2 = 4.
    ux_signal_destroy(signals[2]);
    signals[2] = ux_signal_create();
    EXPECT_EQ(ux_signal_bit(signals[2]), 4u);
    for (ux_signal_t s : signals) ux_signal_destroy(s);
}

TEST_F(UxThrTest, ThreadTheLayerDidNotStartHasNoSignalBits)
{
    // Starts as a pointer that is not null and is never followed, so a null afterwards proves that
    // ux_signal_create() returned it.
    ux_signal_t made = reinterpret_cast<ux_signal_t>(1);
    std::thread([&] { made = ux_signal_create(); }).join();
    EXPECT_EQ(made, nullptr);
}

TEST_F(UxThrTest, WaitAnswersTheSetSignalsAndClearsAllFlags)
{
    ux_signal_t a = ux_signal_create(), b = ux_signal_create();
    ux_signal_t both[] = {a, b};
    ux_signal_set(b);
    EXPECT_TRUE(ux_signal_is_set(b));
    // The answer is a mask of signal bits, not an index into the array. The flags are cleared on
    // return, so a second wait would not see the same signal again.
    EXPECT_EQ(ux_wait_signals(2, both), ux_signal_bit(b));
    EXPECT_FALSE(ux_signal_is_set(a));
    EXPECT_FALSE(ux_signal_is_set(b));

    ux_signal_set(a);
    ux_signal_set(b);
    // With a limit of 0 the wait does not block, yet it still collects both set signals into one
    // mask.
    EXPECT_EQ(ux_wait_timed_signals(2, both, 0), ux_signal_bit(a) | ux_signal_bit(b));
    EXPECT_FALSE(ux_signal_is_set(a) || ux_signal_is_set(b));

    std::thread setter([&] {
        std::this_thread::sleep_for(milliseconds(50));
        ux_signal_set(a);
    });
    EXPECT_EQ(ux_wait_signals(2, both), ux_signal_bit(a)) << "woken by another thread";
    // The setter is joined before the signals are destroyed, so it cannot still be inside
    // ux_signal_set() on a signal that is gone.
    setter.join();
    ux_signal_destroy(a);
    ux_signal_destroy(b);
}

TEST_F(UxThrTest, TimedWaitKeepsItsLimit)
{
    ux_signal_t s = ux_signal_create();
    auto start = Clock::now();
    EXPECT_EQ(ux_wait_timed_signals(1, &s, 0), 0u);
    EXPECT_LT(Clock::now() - start, milliseconds(50)) << "0 ms answers at once";

    for (int msec : {120, 1100}) { // the second crosses a whole second
        start = Clock::now();
        EXPECT_EQ(ux_wait_timed_signals(1, &s, msec), 0u);
        auto waited = Clock::now() - start;
        // The lower bound allows 10 ms for clock differences. The upper one allows a full second,
        // so that a busy machine does not fail the test.
        EXPECT_GE(waited, milliseconds(msec - 10)) << msec;
        EXPECT_LT(waited, milliseconds(msec + 1000)) << msec;
    }
    start = Clock::now();
    EXPECT_EQ(ux_wait_timed_signals(0, nullptr, 60), 0u) << "no signals: just the time";
    EXPECT_GE(Clock::now() - start, milliseconds(50));
    ux_signal_destroy(s);
}

// ---- X mutex and the Xt loop ----

TEST_F(UxThrTest, XMutexWithoutInitialisationIsANoOp)
{
    XMutexLock(); // no mutex: nothing happens, nothing crashes
    XMutexUnlock();
    XMutexInit();
    // Two levels are taken and one is given back below, so the other thread can only get in after
    // the second unlock, which therefore has to come before its join.
    XMutexLock();
    XMutexLock();
    std::atomic<bool> taken{false};
    std::thread other([&] {
        XMutexLock();
        taken = true;
        XMutexUnlock();
    });
    XMutexUnlock();
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_FALSE(taken);
    XMutexUnlock();
    other.join();
    EXPECT_TRUE(taken);
    XMutexFree();
    XMutexLock(); // freed: a no-op again
    XMutexUnlock();
}

// Runs as a timeout inside the loop and sets the exit flag there, which makes
// ThreadXtAppMainLoop() return.
void EndLoop(XtPointer context, XtIntervalId *) { XtAppSetExitFlag(static_cast<XtAppContext>(context)); }

TEST_F(UxThrTest, XtLoopLetsOtherThreadsTakeTheXMutexWhileIdle)
{
    XMutexInit();
    XtToolkitInitialize();
    XtAppContext context = XtCreateApplicationContext();
    ASSERT_NE(context, nullptr);
    std::atomic<int> entries{0};
    // Set by a timeout that the loop itself dispatches, so the other thread starts to ask for the
    // mutex only when the loop is known to be running.
    std::atomic<bool> loop_running{false};
    std::thread other([&] {
        while (!loop_running) std::this_thread::sleep_for(milliseconds(1));
        for (int i = 0; i < 3; ++i) {
            XMutexLock(); // granted during the loop's idle sleeps
            entries++;
            XMutexUnlock();
        }
        XMutexLock();
        // This timeout is the loop's only way out. If the loop kept the X mutex while idle, this
        // line would never be reached and the loop would not end.
        XtAppAddTimeOut(context, 10, EndLoop, context); // Xt calls under the X mutex
        XMutexUnlock();
    });
    XtAppAddTimeOut(
        context, 1, [](XtPointer flag, XtIntervalId *) { *static_cast<std::atomic<bool> *>(flag) = true; },
        &loop_running);
    auto start = Clock::now();
    ThreadXtAppMainLoop(context);
    other.join();
    EXPECT_EQ(entries, 3);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    // After the loop the X mutex is free again.
    std::atomic<bool> free_after{false};
    // Asked from another thread, because the mutex is recursive and would let this one in even if
    // the loop had left it locked.
    std::thread([&] {
        XMutexLock();
        free_after = true;
        XMutexUnlock();
    }).join();
    EXPECT_TRUE(free_after);
    XtDestroyApplicationContext(context);
    XMutexFree();
}

// ---- what the thumbnailer exports ----

TEST(UxThrExports, ThumbnailerExportsTheLayerByName)
{
    const std::string program = std::string(nqtest::binary_dir()) + "/bin/thumbnailer";
    // Lists the dynamic symbols that the program itself defines, which are the ones a plug-in
    // loaded into it can be linked against. The quotes keep a path with spaces in one piece.
    const std::string command = "nm -D --defined-only '" + program + "'";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        std::string text(line);
        // The name is the last field of the line. In "0000000000001139 T XMutexInit" with its line
        // end, the last character of the name is at 28 and the space before it at 18, so the 10
        // characters from 19 on are taken.
        size_t end = text.find_last_not_of("\r\n");
        size_t start = text.find_last_of(' ', end);
        names.insert(text.substr(start + 1, end - start));
    }
    // A failed nm, for instance because the program is not there, stops the test here; otherwise
    // every name below would be reported as missing.
    ASSERT_EQ(pclose(pipe), 0) << command;
    // Symbols are matched by their exact spelling, so these strings have to follow the names in
    // the headers letter for letter.
    const char *expected[] = {"ux_thread_init",
                              "ux_thread_alloc",
                              "ux_thread_free",
                              "ux_thread_start_func",
                              "ux_thread_arg",
                              "ux_thread_stack_size",
                              "ux_thread_prio",
                              "ux_thread_run",
                              "ux_thread_is_self",
                              "ux_thread_join",
                              "ux_thread_kill",
                              "ux_context_switch",
                              "ux_enter_critcal_section",
                              "ux_exit_critcal_section",
                              "ux_mutex_create",
                              "ux_mutex_lock",
                              "ux_mutex_unlock",
                              "ux_mutex_trylock",
                              "ux_mutex_destroy",
                              "ux_dont_dispatch_on_select_when_this_is_locked",
                              "ux_sema_create",
                              "ux_sema_wait",
                              "ux_sema_trywait",
                              "ux_sema_post",
                              "ux_sema_destroy",
                              "ux_rwlock_create",
                              "ux_rw_rdlock",
                              "ux_rw_wrlock",
                              "ux_rw_unlock",
                              "ux_rw_tryrdlock",
                              "ux_rw_trywrlock",
                              "ux_rwlock_destroy",
                              "ux_signal_create",
                              "ux_signal_set",
                              "ux_signal_is_set",
                              "ux_signal_bit",
                              "ux_wait_signals",
                              "ux_wait_timed_signals",
                              "ux_signal_destroy",
                              "XMutexInit",
                              "XMutexFree",
                              "XMutexLock",
                              "XMutexUnlock",
                              "ThreadXtAppMainLoop"};
    // An expectation, not an assertion, so that one run reports all the missing names.
    for (const char *name : expected) EXPECT_TRUE(names.count(name)) << name << " is not exported by " << program;
}

} // namespace
