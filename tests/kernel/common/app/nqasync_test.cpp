// The async executor: queue order, stopping and deletion that drain the queue, runs in parts
// proven parallel with a barrier, notifications and lock objects, synchronised runs without a
// thread count, references of targets, wake-ups shared by the worker and a waiting caller, and
// queueing while the worker stops.
#include <stdint.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/app_fixture.h"
#include "nqsystem/nqsystem.h"
#include "nqsystem/nqtask.h"
#include "oops/nqasync.h"
#include "oops/nqtags.h"

namespace {

using namespace std::chrono_literals;

// A target class that records what it is sent.
constexpr NqCLID kProbe = 9300;
enum {
    RECORD = kProbe * 1000, // records p1 (a number); answers p3
    GATE,                   // waits until the gate opens; answers 1
    BARRIER,                // part *p1 meets the other parts; answers p1, NULL for part 99 or a timeout
    LOCK,
    RELEASE,
    NOTIFY, // records p1 and p3
    READ,   // part *p1 is recorded
};

struct Event {
    std::string what;
    intptr_t value;
    unsigned long thread;
    unsigned refs;
};

struct Probe {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Event> events;
    bool gateOpen = false;
    int gateWaiting = 0;
    int arrived = 0;
    int barrierSize = 4;
    int deletes = 0;

    void add(const char *what, intptr_t value, NqOBJ *obj)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back({what, value, NqGetCurrentThreadId(), static_cast<NqOBJECT *>(obj)->ref_count});
        changed.notify_all();
    }
    void *gate()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++gateWaiting;
        changed.notify_all();
        changed.wait(lock, [this] { return gateOpen; });
        --gateWaiting;
        return nqw(1);
    }
    void *barrier(intptr_t part)
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++arrived;
        changed.notify_all();
        bool all = changed.wait_for(lock, 5s, [this] { return arrived >= barrierSize; });
        return all && part != 99 ? nqw(part + 1) : nullptr;
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        gateOpen = true;
        changed.notify_all();
    }
    bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds limit = 5000ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, limit, done);
    }
    std::vector<intptr_t> values(const std::string &what)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<intptr_t> v;
        for (const Event &e : events)
            if (e.what == what) v.push_back(e.value);
        return v;
    }
};

Probe probe;

void *probeDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    intptr_t v1 = reinterpret_cast<intptr_t>(p1);
    switch (method) {
    case RECORD: probe.add("record", v1, obj); return p3;
    case GATE: return probe.gate();
    case BARRIER: {
        intptr_t part = *static_cast<intptr_t *>(p1);
        probe.add("part", part, obj);
        return probe.barrier(part);
    }
    case LOCK: probe.add("lock", 0, obj); return obj;
    case RELEASE: probe.add("release", 0, obj); return obj;
    case NOTIFY:
        probe.add("notify", v1, obj);
        probe.add("result", reinterpret_cast<intptr_t>(p3), obj);
        return obj;
    case NqRM_DELETE: {
        std::lock_guard<std::mutex> lock(probe.mutex);
        ++probe.deletes;
        break;
    }
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class ExecutorTest : public AppFixture {
  protected:
    NqOBJ *target = nullptr; // kept alive by the test's reference

    void SetUp() override
    {
        AppFixture::SetUp();
        probe.events.clear();
        probe.gateOpen = false;
        probe.arrived = 0;
        probe.deletes = 0;
        ASSERT_TRUE(NqRegisterAsyncExecutorClass(app));
        ASSERT_NE(NqClassCreate(NqCLID_ROOT, kProbe, probeDispatch, 0, NqRCA_Name, "probe", NqTAG_END), nullptr);
        target = newTarget();
        NqSendMsgA(target, NqRM_REF, nullptr);
    }
    void TearDown() override
    {
        probe.open();
        NqSendMsgA(target, NqRM_UNREF, nullptr);
        AppFixture::TearDown();
    }

    static NqOBJ *newTarget() { return static_cast<NqOBJ *>(NqObjectCreate(kProbe, NqTAG_END)); }
    static NqOBJ *newExecutor(int stacklike = 0)
    {
        return static_cast<NqOBJ *>(
            NqObjectCreate(NqCLID_ASYNCEXECUTOR, NqASYNCA_StackLike, nqw(stacklike), NqTAG_END));
    }
    static intptr_t send(NqOBJ *exec, NqOBJ *to, int method, NqTAG *tags = nullptr, bool refcount = true)
    {
        NqTAG none[] = {{NqTAG_END, nullptr}};
        return reinterpret_cast<intptr_t>(NqSendMsgA3(exec, refcount ? NqASYNCM_DOMSGA3 : NqASYNCM_DOMSGA3NOREFCOUNT,
                                                      to, nqw(method), tags ? tags : none));
    }
    intptr_t record(NqOBJ *exec, intptr_t value)
    {
        NqTAG tags[] = {{NqRA_P1, nqw(value)}, {NqTAG_END, nullptr}};
        return send(exec, target, RECORD, tags);
    }
    // Blocks the worker of `exec` in the gate.
    void closeGate(NqOBJ *exec)
    {
        probe.gateOpen = false;
        ASSERT_EQ(send(exec, target, GATE), 1);
        ASSERT_TRUE(probe.waitFor([] { return probe.gateWaiting > 0; }));
    }
    // Per-part parameters: part i gets a pointer to the number values[i].
    static void **partArray(const std::vector<intptr_t> &values, void **block)
    {
        void **array = static_cast<void **>(NqSendClassMsgA3(NqCLID_ASYNCEXECUTOR, NqASYNCCM_ALLOC,
                                                             nqw(static_cast<long long>(values.size())),
                                                             nqw(sizeof(intptr_t)), block));
        for (size_t i = 0; i < values.size(); ++i) *static_cast<intptr_t *>(array[i]) = values[i];
        return array;
    }
    static void freeArray(void **array, size_t count)
    {
        NqSendClassMsgA3(NqCLID_ASYNCEXECUTOR, NqASYNCCM_FREE, nqw(static_cast<long long>(count)),
                         nqw(sizeof(intptr_t)), array);
    }
};

} // namespace

TEST_F(ExecutorTest, MessagesRunInQueueOrderOrNewestFirst)
{
    for (int stacklike : {0, 1}) {
        SCOPED_TRACE(stacklike);
        probe.events.clear();
        NqOBJ *exec = newExecutor(stacklike);
        ASSERT_NE(exec, nullptr);
        closeGate(exec);
        for (int v : {1, 2, 3}) EXPECT_EQ(record(exec, v), 1);
        probe.open();
        NqObjectDelete(exec);
        const std::vector<intptr_t> expected =
            stacklike ? std::vector<intptr_t>{3, 2, 1} : std::vector<intptr_t>{1, 2, 3};
        EXPECT_EQ(probe.values("record"), expected);
    }
}

TEST_F(ExecutorTest, StoppingRunsWhatWasQueuedAndRefusesTheRest)
{
    NqOBJ *exec = newExecutor();
    ASSERT_NE(exec, nullptr);
    closeGate(exec);
    for (int v = 1; v <= 5; ++v) record(exec, v);
    std::thread opener([] {
        std::this_thread::sleep_for(50ms);
        probe.open();
    });
    NqObjectDelete(exec); // waits for the queue
    opener.join();
    EXPECT_EQ(probe.values("record"), (std::vector<intptr_t>{1, 2, 3, 4, 5}));

    // A stop request: the message behind it still runs, later ones are refused.
    exec = newExecutor();
    ASSERT_NE(exec, nullptr);
    closeGate(exec);
    EXPECT_EQ(reinterpret_cast<intptr_t>(NqSendMsgA(exec, NqASYNCM_QUIT, nullptr)), 1);
    record(exec, 6);
    probe.open();
    ASSERT_TRUE(probe.waitFor([] { return probe.events.size() >= 6; }));
    bool refused = false;
    size_t accepted = 0; // until the worker has seen its queue empty, messages are still taken
    for (int i = 0; i < 200 && !refused; ++i) {
        refused = record(exec, 7) == 0;
        accepted += refused ? 0 : 1;
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(refused);
    NqObjectDelete(exec);
    std::vector<intptr_t> ran = probe.values("record");
    EXPECT_EQ(ran[5], 6);
    EXPECT_EQ(ran.size(), 6 + accepted);
}

TEST_F(ExecutorTest, FourPartsRunAtOnce)
{
    NqOBJ *exec = newExecutor();
    ASSERT_NE(exec, nullptr);
    struct Case {
        std::vector<intptr_t> parts;
        intptr_t result;
    };
    const Case cases[] = {{{0, 1, 2, 3}, 1}, {{0, 1, 99, 3}, 0}};
    for (const Case &c : cases) {
        probe.events.clear();
        probe.arrived = 0;
        void *block = nullptr;
        void **array = partArray(c.parts, &block);
        NqTAG tags[] = {
            {NqRA_P1, array}, {NqASYNCA_ThreadCount, nqw(4)}, {NqASYNCA_Synchronize, nqw(1)}, {NqTAG_END, nullptr}};
        // Each part waits at the barrier until all four are there: only parallel parts pass.
        EXPECT_EQ(send(exec, target, BARRIER, tags), c.result);
        std::vector<intptr_t> seen = probe.values("part");
        EXPECT_EQ(std::multiset<intptr_t>(seen.begin(), seen.end()),
                  std::multiset<intptr_t>(c.parts.begin(), c.parts.end()));
        std::set<unsigned long> threads;
        for (const Event &e : probe.events) threads.insert(e.thread);
        EXPECT_EQ(threads.size(), 4u);
        EXPECT_EQ(threads.count(NqGetCurrentThreadId()), 0u);
        freeArray(array, c.parts.size());
    }

    // Queued, the worker runs the parts and notifies the overall result.
    probe.events.clear();
    probe.arrived = 0;
    void *block = nullptr;
    void **array = partArray({4, 5, 6, 7}, &block);
    NqTAG tags[] = {{NqRA_P1, array},
                    {NqASYNCA_ThreadCount, nqw(4)},
                    {NqASYNCA_NotifyObj, target},
                    {NqASYNCA_NotifyMth, nqw(NOTIFY)},
                    {NqASYNCA_NotifyContext, nqw(42)},
                    {NqTAG_END, nullptr}};
    EXPECT_EQ(send(exec, target, BARRIER, tags), 1);
    ASSERT_TRUE(probe.waitFor([] {
        for (const Event &e : probe.events)
            if (e.what == "result") return true;
        return false;
    }));
    EXPECT_EQ(probe.values("notify"), std::vector<intptr_t>{42});
    EXPECT_EQ(probe.values("result"), std::vector<intptr_t>{1});
    NqObjectDelete(exec);
    freeArray(array, 4);
}

TEST_F(ExecutorTest, NotificationAndLockObjectSurroundTheCall)
{
    NqOBJ *exec = newExecutor();
    ASSERT_NE(exec, nullptr);
    NqTAG tags[] = {{NqRA_P1, nqw(1)},
                    {NqRA_P3, nqw(555)},
                    {NqASYNCA_NotifyObj, target},
                    {NqASYNCA_NotifyMth, nqw(NOTIFY)},
                    {NqASYNCA_NotifyContext, nqw(77)},
                    {NqASYNCA_LockObj, target},
                    {NqASYNCA_LockMth, nqw(LOCK)},
                    {NqASYNCA_ReleaseMth, nqw(RELEASE)},
                    {NqTAG_END, nullptr}};
    EXPECT_EQ(send(exec, target, RECORD, tags), 1);
    NqObjectDelete(exec);
    std::vector<std::string> order;
    for (const Event &e : probe.events) order.push_back(e.what);
    EXPECT_EQ(order, (std::vector<std::string>{"lock", "record", "release", "lock", "notify", "result", "release"}));
    EXPECT_EQ(probe.values("notify"), std::vector<intptr_t>{77});
    EXPECT_EQ(probe.values("result"), std::vector<intptr_t>{555});
}

TEST_F(ExecutorTest, SynchronisedMessageWithoutAThreadCountRunsAsOnePart)
{
    NqOBJ *exec = newExecutor();
    ASSERT_NE(exec, nullptr);
    // The parameters are arrays even without a thread count: the one part takes entry 0, and
    // the answer is 1 or 0 by the part's result (RECORD answers its p3).
    struct Case {
        bool withP3;
        intptr_t result;
    };
    const Case cases[] = {{true, 1}, {false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.withP3);
        probe.events.clear();
        void *block1 = nullptr, *block3 = nullptr;
        void **p1 = partArray({12345}, &block1);
        void **p3 = partArray({4242}, &block3);
        NqTAG tags[] = {
            {NqRA_P1, p1}, {NqRA_P3, c.withP3 ? p3 : nullptr}, {NqASYNCA_Synchronize, nqw(1)}, {NqTAG_END, nullptr}};
        EXPECT_EQ(send(exec, target, RECORD, tags), c.result);
        ASSERT_EQ(probe.events.size(), 1u);
        EXPECT_EQ(probe.events[0].value, reinterpret_cast<intptr_t>(p1[0]));
        EXPECT_NE(probe.events[0].thread, NqGetCurrentThreadId()); // on a part executor
        EXPECT_EQ(probe.events[0].refs, 2u);                       // the test's and the message's
        EXPECT_EQ(static_cast<NqOBJECT *>(target)->ref_count, 1u);
        freeArray(p1, 1);
        freeArray(p3, 1);
    }
    NqObjectDelete(exec);
}

TEST_F(ExecutorTest, TargetIsReferencedUntilItsMessageHasRun)
{
    NqOBJ *exec = newExecutor();
    ASSERT_NE(exec, nullptr);
    NqOBJ *loose = newTarget(); // nobody else holds it
    NqTAG tags[] = {{NqRA_P1, nqw(1)}, {NqTAG_END, nullptr}};
    closeGate(exec);
    ASSERT_EQ(send(exec, loose, RECORD, tags), 1);
    EXPECT_EQ(static_cast<NqOBJECT *>(loose)->ref_count, 1u);
    probe.open();
    NqObjectDelete(exec);
    ASSERT_EQ(probe.values("record").size(), 1u);
    EXPECT_EQ(probe.events.back().refs, 1u);
    EXPECT_EQ(probe.deletes, 1); // released after the run, the last reference

    // Without reference counting the target is left as it is.
    exec = newExecutor();
    ASSERT_EQ(send(exec, target, RECORD, tags, false), 1);
    NqObjectDelete(exec);
    EXPECT_EQ(probe.events.back().refs, 1u);
    EXPECT_EQ(static_cast<NqOBJECT *>(target)->ref_count, 1u);
}

TEST_F(ExecutorTest, WorkerAndWaitingCallerDoNotTakeEachOthersWakeUps)
{
    NqOBJ *exec = newExecutor();
    ASSERT_NE(exec, nullptr);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        probe.gateOpen = false;
        probe.events.clear();
        void *block = nullptr;
        void **array = partArray({0, 1}, &block);
        std::atomic<intptr_t> result{-1};
        // A caller waits on a run of two parts that are held in the gate...
        std::thread caller([&] {
            NqTAG tags[] = {
                {NqRA_P1, array}, {NqASYNCA_ThreadCount, nqw(2)}, {NqASYNCA_Synchronize, nqw(1)}, {NqTAG_END, nullptr}};
            result = send(exec, target, GATE, tags);
        });
        ASSERT_TRUE(probe.waitFor([] { return probe.gateWaiting == 2; }));
        // ...while a queued message must still reach the worker at once.
        ASSERT_EQ(record(exec, round), 1);
        EXPECT_TRUE(probe.waitFor([] { return !probe.events.empty(); }, 2000ms));
        // The parts' reports reach the caller at once; a caller that only looked again at its
        // 1000 ms check would be late.
        auto opened = std::chrono::steady_clock::now();
        probe.open();
        caller.join();
        EXPECT_LT(std::chrono::steady_clock::now() - opened, 700ms);
        EXPECT_EQ(result, 1);
        freeArray(array, 2);
    }
    NqObjectDelete(exec);
}

TEST_F(ExecutorTest, QueueingWhileTheWorkerStopsIsSafe)
{
    for (int round = 0; round < 5; ++round) {
        NqOBJ *exec = newExecutor();
        ASSERT_NE(exec, nullptr);
        std::atomic<int> accepted{0};
        std::thread sender([&] {
            NqTAG tags[] = {{NqRA_P1, nqw(round)}, {NqTAG_END, nullptr}};
            // Slower than the worker, so that it sees its queue empty and stops.
            while (send(exec, target, RECORD, tags, false) == 1) {
                ++accepted;
                std::this_thread::sleep_for(50us);
            }
        });
        std::this_thread::sleep_for(5ms);
        NqSendMsgA(exec, NqASYNCM_QUIT, nullptr);
        sender.join();
        NqObjectDelete(exec);
        EXPECT_EQ(probe.values("record").size(), static_cast<size_t>(accepted.load())) << "every accepted message ran";
        probe.events.clear();
    }
}

TEST_F(ExecutorTest, PartArraysAndAttributes)
{
    void *block = nullptr;
    void **array =
        static_cast<void **>(NqSendClassMsgA3(NqCLID_ASYNCEXECUTOR, NqASYNCCM_ALLOC, nqw(3), nqw(8), &block));
    ASSERT_NE(array, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<char *>(array[i]), static_cast<char *>(block) + 8 * i);
    NqSendClassMsgA3(NqCLID_ASYNCEXECUTOR, NqASYNCCM_FREE, nqw(3), nqw(8), array);

    NqOBJ *exec = newExecutor(1);
    ASSERT_NE(exec, nullptr);
    int stacklike = -1, priority = -1;
    NqGetAttrs(exec, NqASYNCA_StackLike, &stacklike, NqASYNCA_Priority, &priority, NqTAG_END);
    EXPECT_EQ(stacklike, 1);
    EXPECT_EQ(priority, NqTPRI_BELOWNORMAL);
    NqSetAttrs(exec, NqASYNCA_Priority, nqw(NqTPRI_HIGHEST), NqTAG_END);
    NqGetAttrs(exec, NqASYNCA_Priority, &priority, NqTAG_END);
    EXPECT_EQ(priority, NqTPRI_HIGHEST);
    NqObjectDelete(exec);
}

// Work queued while what it names is deleted: the target (referenced by the message), the
// object to tell and the lock object. The worker sends nothing to a deleted object, a message
// whose target or lock object went does not run and its notification carries NULL, and each
// object is freed once, after the message let go of it (AddressSanitizer reads nothing freed).
TEST_F(ExecutorTest, WorkQueuedForADeletedObjectSendsItNothing)
{
    enum class Gone { Target, Notified, Lock };
    struct Case {
        const char *what;
        Gone gone;
        std::vector<std::string> order; // what the objects left are sent
    } cases[] = {
        {"target", Gone::Target, {"lock", "notify", "result", "release"}},
        {"notified object", Gone::Notified, {"lock", "record", "release"}},
        {"lock object", Gone::Lock, {"notify", "result"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        probe.events.clear();
        probe.deletes = 0;
        NqOBJ *exec = newExecutor();
        ASSERT_NE(exec, nullptr);
        NqOBJ *victim = newTarget(); // owned unreferenced by the test until it deletes it
        NqOBJ *to = c.gone == Gone::Target ? victim : target;
        NqOBJ *told = c.gone == Gone::Notified ? victim : target;
        NqOBJ *lock = c.gone == Gone::Lock ? victim : target;
        NqTAG tags[] = {{NqRA_P1, nqw(1)},
                        {NqRA_P3, nqw(555)},
                        {NqASYNCA_NotifyObj, told},
                        {NqASYNCA_NotifyMth, nqw(NOTIFY)},
                        {NqASYNCA_LockObj, lock},
                        {NqASYNCA_LockMth, nqw(LOCK)},
                        {NqASYNCA_ReleaseMth, nqw(RELEASE)},
                        {NqTAG_END, nullptr}};
        closeGate(exec);
        probe.events.clear();
        ASSERT_EQ(send(exec, to, RECORD, tags), 1);
        NqObjectDelete(victim); // taken apart now, freed when the message lets go
        EXPECT_EQ(probe.deletes, 1);
        probe.open();
        NqObjectDelete(exec); // runs what was queued
        std::vector<std::string> order;
        for (const Event &e : probe.events) order.push_back(e.what);
        EXPECT_EQ(order, c.order);
        if (c.gone != Gone::Notified) {
            EXPECT_EQ(probe.values("result"), std::vector<intptr_t>{0}); // the message did not run
        }
        EXPECT_EQ(probe.deletes, 1);
        EXPECT_EQ(static_cast<NqOBJECT *>(target)->ref_count, 1u);
    }
}
