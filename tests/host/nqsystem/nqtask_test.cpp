// The host's thread classes and simple classes: tasks on real threads,
// signals, semaphores, message ports, timers, the macro recorder and the
// information object.
#include <gtest/gtest.h>
#include <stdint.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "nqsystem/nqsystemstandin.h"
#include "support/nqtesthome.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqinfo.h"
#include "nqcode/nqmacro.h"
#include "nqsystem/nqicon.h"
#include "nqsystem/nqmsgport.h"
#include "nqsystem/nqsemaphore.h"
#include "nqsystem/nqsystem.h"
#include "nqsystem/nqtask.h"
#include "nqsystem/nqtimer.h"
#include "oops/nqapp.h"
#include "oops/nqerror.h"
#include "oops/nqidle.h"
#include "oops/nqoops.h"

namespace {

// Runs the thread and helper classes inside a real application made by NqAppCreate, driving them
// by messages and attributes. Worker threads report through ThreadReport or atomics, and the tests
// read the results after deleting the task or joining the thread. Work meant for the main thread,
// such as a timer's hook, runs only while the test makes idle passes, which run_until does.
class HostClassesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        app_ = NqAppCreate(NULL, NULL, NqAA_Gui, 0, NqTAG_END);
        ASSERT_NE(app_, nullptr);
    }
    void TearDown() override { NqAppDelete(app_); }
    int task_instances()
    {
        intptr_t n = 0;
        NqGetClassAttrs(NqCLID_TASK, NqRCA_Instances, &n, NqTAG_END);
        return (int)(int32_t)n;
    }
    // Runs idle passes until `done` holds or a few seconds passed.
    template <typename Done>
    bool run_until(Done done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits for a wake only when an idle pass had nothing to do, and for 20 at most, so a
        // change in done that sends no wake is still noticed.
        while (!done() && std::chrono::steady_clock::now() < deadline)
            if (!NqAppDoIdle(app_)) NqHostWaitForWake(app_, 20);
        return done();
    }
    // As a member it is set up before SetUp creates the application and goes away after TearDown
    // has deleted it.
    NqTestHome home_;
    NqAPP *app_ = nullptr;
};

// The flags start at the values that fail the test, so a body that never ran cannot pass. The
// plain pointers need no lock: signal is set before the task exists, and the others are read after
// its deletion has waited for the thread.
struct ThreadReport {
    std::atomic<bool> ran{false};
    std::atomic<bool> on_main{true};
    NqOBJ *self = nullptr;
    NqOBJ *by_name = nullptr;
    void *second = nullptr;
    NqOBJ *signal = nullptr;
};

void task_body(void *param1, void *param2)
{
    ThreadReport *r = (ThreadReport *)param1;
    r->second = param2;
    r->on_main = NqIsMainThread() != 0;
    // NULL asks for the task of the calling thread: the worker here, app_->main_thread when the
    // test asks.
    r->self = (NqOBJ *)NqFindTask(NULL);
    r->by_name = (NqOBJ *)NqFindTask((char *)"worker");
    if (r->signal) NqSendMsg(r->self, NqTM_WAIT, NqTA_Signal, r->signal, NqTAG_END);
    // Set last, so that it stays false for as long as the wait above blocks.
    r->ran = true;
}

void ending_task(void *param1, void *)
{
    ((ThreadReport *)param1)->ran = true;
    // Ends the calling thread, so the failure below is reached only if the call returns.
    NqTaskWaitTermination();
    ADD_FAILURE() << "the task went on after NqTaskWaitTermination";
}

} // namespace

TEST_F(HostClassesTest, TaskRunsItsFunctionOnARealThread)
{
    ThreadReport report;
    report.signal = NqObjectCreate(NqCLID_SIGNAL, NqTAG_END);
    ASSERT_NE(report.signal, nullptr);
    // Compared as a difference, because the main thread has a task object too.
    const int before = task_instances();
    // NqTA_Param is given twice and the order matters: the first value becomes param1, the second
    // param2.
    NqOBJ *task = NqObjectCreate(NqCLID_TASK, NqRA_Name, "worker", NqTA_Code, task_body, NqTA_Param, &report,
                                 NqTA_Param, (void *)0x42, NqTA_Priority, NqTPRI_BELOWNORMAL, NqTAG_END);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task_instances(), before + 1);
    EXPECT_EQ(NqFindTask((char *)"worker"), task);
    EXPECT_EQ(NqFindTask(NULL), app_->main_thread);

    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(report.ran); // waiting for the signal
    // Must come before the deletion, which waits for the body and would otherwise never return. It
    // also works if the worker has not reached its wait yet, since a signal is kept.
    NqSendMsgA(report.signal, NqSIGM_SIGNAL, NULL);
    NqObjectDelete(task); // waits for the thread to end
    EXPECT_TRUE(report.ran);
    EXPECT_FALSE(report.on_main);
    EXPECT_EQ(report.self, task);
    EXPECT_EQ(report.by_name, task);
    EXPECT_EQ(report.second, (void *)0x42);
    EXPECT_EQ(task_instances(), before);
    EXPECT_EQ(NqFindTask((char *)"worker"), nullptr);
    // Deleted after the task, whose body uses it.
    NqObjectDelete(report.signal);
}

TEST_F(HostClassesTest, TaskMayEndItselfEarly)
{
    ThreadReport report;
    NqOBJ *task = NqObjectCreate(NqCLID_TASK, NqTA_Code, ending_task, NqTA_Param, &report, NqTAG_END);
    ASSERT_NE(task, nullptr);
    NqObjectDelete(task);
    EXPECT_TRUE(report.ran);
}

TEST_F(HostClassesTest, SignalWaitsAndTimesOut)
{
    NqOBJ *signal = NqObjectCreate(NqCLID_SIGNAL, NqTAG_END);
    // Nothing was signalled, so the wait runs out and answers null.
    EXPECT_EQ(NqSendMsgA(signal, NqSIGM_WAIT, (void *)20), nullptr);
    NqSendMsgA(signal, NqSIGM_SIGNAL, NULL); // kept until a wait takes it
    EXPECT_EQ(NqSendMsgA(signal, NqSIGM_WAIT, (void *)20), (void *)1);
    // The wait before this one used the signal up, so this one times out again.
    EXPECT_EQ(NqSendMsgA(signal, NqSIGM_WAIT, (void *)20), nullptr);
    NqObjectDelete(signal);
}

TEST_F(HostClassesTest, SemaphoreExclusiveAndShared)
{
    NqOBJ *sem = NqObjectCreate(NqCLID_SEMAPHORE, NqTAG_END);
    ASSERT_NE(sem, nullptr);
    NqSendMsgA(sem, NqSEMM_OBTAIN, (void *)NqSEM_EXCLUSIVE);
    // The main thread now holds the semaphore twice and must release it twice before the other
    // thread gets its share.
    NqSendMsgA(sem, NqSEMM_OBTAIN, (void *)NqSEM_SHARED); // the holder may share too
    std::atomic<bool> other_has_it{false};
    std::thread other([&] {
        NqSendMsgA(sem, NqSEMM_OBTAIN, (void *)NqSEM_SHARED);
        other_has_it = true;
        NqSendMsgA(sem, NqSEMM_RELEASE, NULL);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(other_has_it);
    NqSendMsgA(sem, NqSEMM_RELEASE, NULL);
    EXPECT_FALSE(other_has_it);
    NqSendMsgA(sem, NqSEMM_RELEASE, NULL);
    other.join();
    EXPECT_TRUE(other_has_it);
    EXPECT_EQ(NqSendMsgA(sem, NqSEMM_RELEASE, NULL), nullptr); // nothing held
    NqObjectDelete(sem);
}

TEST_F(HostClassesTest, MessagePortCarriesMessagesAndRaisesItsSignal)
{
    NqOBJ *port = NqObjectCreate(NqCLID_MSGPORT, NqTAG_END);
    ASSERT_NE(port, nullptr);
    // The signal is the port's own, so the test only borrows it and deletes just the port.
    NqOBJ *signal = NULL;
    NqGetAttrs(port, NqMPA_Signal, &signal, NqTAG_END);
    ASSERT_NE(signal, nullptr);
    int messages[2];
    std::thread sender([&] {
        // The port carries bare addresses; the integers are never read, and only their identity
        // and order count.
        NqSendMsgA(port, NqMPM_PUTMSG, &messages[0]);
        NqSendMsgA(port, NqMPM_PUTMSG, &messages[1]);
    });
    EXPECT_EQ(NqSendMsgA(signal, NqSIGM_WAIT, (void *)5000), (void *)1);
    // The signal may arrive after the first message alone. Joining makes sure that both are queued
    // before they are fetched in sending order.
    sender.join();
    EXPECT_EQ(NqSendMsgA(port, NqMPM_GETMSG, NULL), &messages[0]);
    EXPECT_EQ(NqSendMsgA(port, NqMPM_GETMSG, NULL), &messages[1]);
    EXPECT_EQ(NqSendMsgA(port, NqMPM_GETMSG, NULL), nullptr);
    NqObjectDelete(port);
}

namespace {
std::atomic<int> shots{0};
void count_shot(void *data)
{
    EXPECT_TRUE(NqIsMainThread());
    // Adds its data rather than 1, so a count of 1 shows both that the hook ran once and that it
    // was given the value 1.
    shots += (int)(intptr_t)data;
}
} // namespace

TEST_F(HostClassesTest, TimerCallsItsHookOnceOnTheMainThread)
{
    shots = 0;
    NqOBJ *timer = NqObjectCreate(NqCLID_TIMER, 511, count_shot, 523, (void *)1, NqTAG_END);
    ASSERT_NE(timer, nullptr);
    NqSendMsgA(timer, NqTIMERM_TRIGGER, (void *)10);
    // The shot is delivered on the main thread, so it needs idle passes; sleeping would not run
    // it.
    EXPECT_TRUE(run_until([] { return shots == 1; }));

    // Cancelled, re-triggered or deleted timers do not fire a stale shot.
    NqSendMsgA(timer, NqTIMERM_TRIGGER, (void *)5);
    NqSendMsgA(timer, NqTIMERM_CANCEL, NULL);
    NqSendMsgA(timer, NqTIMERM_TRIGGER, (void *)1);
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // its shot is queued now
    NqObjectDelete(timer);
    // Handles everything still queued. The deleted timer's shot must be dropped here, leaving the
    // 1 from the first part.
    while (NqAppDoIdle(app_)) {}
    EXPECT_EQ(shots, 1);
}

TEST_F(HostClassesTest, IconKeepsItsAttributes)
{
    const char *picture[] = {"app/icon", "16 16 2 1"};
    NqOBJ *icon = NqObjectCreate(NqCLID_ICON, NqICONA_Data, picture, NqICONA_Width, 16, NqICONA_Height, 24,
                                 NqICONA_Depth, 8, NqTAG_END);
    ASSERT_NE(icon, nullptr);
    void *data = NULL;
    NqINT width = 0, height = 0;
    NqGetAttrs(icon, NqICONA_Data, &data, NqICONA_Width, &width, NqICONA_Height, &height, NqTAG_END);
    // The icon keeps the pointer it was given, not a copy of the picture.
    EXPECT_EQ(data, (void *)picture);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 24);
    NqObjectDelete(icon);
}

TEST_F(HostClassesTest, MacroRecorderAndInformationObject)
{
    ASSERT_TRUE(NqRegisterMacroRecorderClass(app_));
    ASSERT_TRUE(NqRegisterInfoClass(app_));
    NqOBJ *recorder = NqObjectCreate(NqCLID_MACCL, NqTAG_END);
    NqAppSetMacros(app_, recorder);
    // The recorder stores the message with its tags instead of carrying it out, so the object and
    // method named here need not exist.
    NqSendMsg(NqAppMacros(app_), NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecEMth, "NqPrimFlip",
              NqMCT_ExecParam, 3, NqTAG_END);
    NqSendMsgA3(recorder, NqMCM_FINDNAMEDMACRO, NULL, NULL, (void *)"macro");
    ASSERT_EQ(NqMacroRecorderCount(recorder), 2);
    const NqMACRORECORD *first = NqMacroRecorderAt(recorder, 0);
    EXPECT_EQ(first->method, NqMCM_EXECSNDMSG);
    ASSERT_EQ(first->tagcount, 3);
    EXPECT_EQ(first->tags[1].ident, NqMCT_ExecEMth);
    EXPECT_STREQ((const char *)first->tags[1].value, "NqPrimFlip");
    // A message sent without a tag list is recorded with null tags, and an index behind the last
    // record gives null.
    EXPECT_EQ(NqMacroRecorderAt(recorder, 1)->tags, nullptr);
    EXPECT_EQ(NqMacroRecorderAt(recorder, 2), nullptr);

    NqOBJ *info = NqObjectCreate(NqCLID_INFOBASE, NqTAG_END);
    NqAppSetInfo(app_, info);
    NqAppInfo(app_, NqAPP_WARNING, "disk %d%% full", 93);
    ASSERT_EQ(NqInfoMessageCount(info), 1);
    int level = -1;
    // The level adds the prefix, and the text is formatted as by printf: %d takes 93 and %%
    // becomes one percent sign.
    EXPECT_STREQ(NqInfoMessageText(info, 0, &level), "Warning: disk 93% full");
    EXPECT_EQ(level, NqAPP_WARNING);
    // Detached first, so that the application does not keep a pointer to a deleted object.
    NqAppSetInfo(app_, NULL);
    NqObjectDelete(info);
}
