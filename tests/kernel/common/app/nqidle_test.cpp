// The idle queue: order and pass splits, held requests, references of
// receivers, flushing one receiver, and requests from other threads.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <atomic>
#include <thread>
#include <vector>

#include "nqsystem/nqsystemstandin.h"
#include "support/nqtesthome.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqapp.h"
#include "oops/nqidle.h"
#include "oops/nqoops.h"

namespace {

// Queues requests to a recording receiver class and to plain recording functions, then checks what
// arrived, in which order and with which reference counts. Requests enter through the
// NqAppDo...WhenIdle calls and come out in a pass, in a flush or when processing is enabled again,
// leaving their traces in the file-level vectors deliveries and calls. The fixture clears these,
// the counter and both hooks before it creates the application, because the dispatcher uses them
// in every test. A receiver made by receiver() carries a reference of the test and is deleted by
// the test; one made directly starts with none.
const NqCLID RECEIVER_CLASS = 9100;
const int RECEIVE = 9100000;

struct Delivery {
    // Serves as an identity only: tests compare it after the object is gone, so it must not be
    // dereferenced.
    NqOBJ *receiver;
    intptr_t p1, p2, p3;
};

std::vector<Delivery> deliveries;
std::vector<intptr_t> calls; // data of delivered functions, in order
int deleted = 0;
// Runs inside the dispatcher before the superclass handles the deletion, so the object is still
// whole at that point.
void (*on_delete)(NqOBJ *) = nullptr;
void (*on_ref)(NqOBJ *) = nullptr;

const intptr_t DELETE_YOURSELF = -1; // p3 of a message that makes its receiver delete itself

// Handles RECEIVE completely and passes every other method on to the superclass, after counting
// deletions and running the hooks. Reference and delete messages must reach the superclass, or the
// counts the tests read would not change.
void *receiver_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == RECEIVE) {
        deliveries.push_back({obj, (intptr_t)p1, (intptr_t)p2, (intptr_t)p3});
        // The delivery is recorded before this, since obj may be gone afterwards; the return below
        // hands back just the pointer value.
        if ((intptr_t)p3 == DELETE_YOURSELF) NqObjectDelete(obj);
        return obj;
    }
    if (method == NqRM_REF && on_ref) on_ref(obj);
    if (method == NqRM_DELETE) {
        deleted++;
        if (on_delete) on_delete(obj);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void record_call(void *data) { calls.push_back((intptr_t)data); }
void delete_object(void *obj) { NqObjectDelete(obj); }
// Packs both arguments into one number, so 7 and 8 give 7008. They can be told apart as long as
// data2 stays below 1000.
void record_call2(void *data, void *data2) { calls.push_back((intptr_t)data * 1000 + (intptr_t)data2); }

class IdleTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        deliveries.clear();
        calls.clear();
        deleted = 0;
        // A hook set by one test would otherwise still fire in the next, as some tests end without
        // resetting theirs.
        on_delete = nullptr;
        on_ref = nullptr;
        app_ = NqAppCreate(NULL, NULL, NqAA_Gui, 0, NqTAG_END);
        ASSERT_NE(app_, nullptr);
        ASSERT_NE(
            NqClassCreate(NqCLID_ROOT, RECEIVER_CLASS, receiver_dispatch, 0, NqRCA_Name, "idlereceiver", NqTAG_END),
            nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when app_ may still be null.
        if (app_) NqAppDelete(app_);
    }
    // A receiver that survives its deliveries: the test holds one reference.
    NqOBJ *receiver()
    {
        // A new object has a reference count of zero. Without the extra reference, the queue's
        // release after the first delivery would delete it.
        NqOBJ *obj = NqObjectCreate(RECEIVER_CLASS, NqTAG_END);
        NqSendMsgA(obj, NqRM_REF, NULL);
        return obj;
    }
    // Being a member, it is constructed before SetUp and destroyed after TearDown, so it spans the
    // whole life of the application.
    NqTestHome home_;
    NqAPP *app_ = nullptr;
};

int deliveries_to(NqOBJ *receiver)
{
    int n = 0;
    for (const Delivery &d : deliveries) n += d.receiver == receiver;
    return n;
}

// Counts values in the half-open range from low up to but not including high, so neighbouring
// ranges such as 0 to 10000 and 10000 to 20000 never count a value twice.
int count_calls(intptr_t low, intptr_t high)
{
    int n = 0;
    for (intptr_t c : calls) n += c >= low && c < high;
    return n;
}

} // namespace

// A pass takes at most 100 normal requests and fills up with low-priority ones to 200 in total.
// With 150 and 100 waiting, it delivers 100 and 100, then 50 and 0. With 30 and 300, it delivers
// 30 and 170, then 0 and 130.
TEST_F(IdleTest, PassesDeliverAHundredNormalAndFillUpToTwoHundred)
{
    struct Case {
        int normal, lowpri;
        int first_normal, first_lowpri, second_normal, second_lowpri;
    } cases[] = {{150, 100, 100, 100, 50, 0}, {30, 300, 30, 170, 0, 130}};
    for (const Case &c : cases) {
        calls.clear();
        // Low-priority requests are queued first, so normal ones coming out ahead proves priority
        // and not arrival order. The offset of 10000 marks which queue a value came from.
        for (int i = 0; i < c.lowpri; i++) NqAppDoWhenIdleLowPri(app_, record_call, (void *)(intptr_t)(10000 + i));
        for (int i = 0; i < c.normal; i++) NqAppDoWhenIdle(app_, record_call, (void *)(intptr_t)i);
        EXPECT_EQ(NqAppDoIdle(app_), 1);
        EXPECT_EQ(count_calls(0, 10000), c.first_normal);
        EXPECT_EQ(count_calls(10000, 20000), c.first_lowpri);
        // Normal requests come first, each queue in its order.
        for (int i = 0; i < c.first_normal; i++) EXPECT_EQ(calls[(size_t)i], i);
        // The entry right after the last normal one is the first low-priority request; both cases
        // deliver at least one in the first pass.
        EXPECT_EQ(calls[(size_t)c.first_normal], 10000);
        calls.clear();
        EXPECT_EQ(NqAppDoIdle(app_), 1);
        EXPECT_EQ(count_calls(0, 10000), c.second_normal);
        EXPECT_EQ(count_calls(10000, 20000), c.second_lowpri);
        while (NqAppDoIdle(app_)) {}
        EXPECT_EQ(NqAppDoIdle(app_), 0);
    }
}

// The one-argument form delivers its argument as p3, the two-argument form as p1 and p3, and the
// three-argument form fills all of them. Parameters that were not given arrive as zero.
TEST_F(IdleTest, MessageFormsAndHighPriority)
{
    NqOBJ *obj = receiver();
    NqAppDoMsgAWhenIdle(app_, obj, RECEIVE, (void *)1);
    NqAppDoMsgA2WhenIdle(app_, obj, RECEIVE, (void *)2, (void *)3);
    NqAppDoMsgA3WhenIdle(app_, obj, RECEIVE, (void *)4, (void *)5, (void *)6);
    NqAppDoWhenIdle2(app_, record_call2, (void *)7, (void *)8);
    NqAppDoMsgAWhenIdleHiPri(app_, obj, RECEIVE, (void *)9);
    while (NqAppDoIdle(app_)) {}
    ASSERT_EQ(deliveries.size(), 4u);
    EXPECT_EQ(deliveries[0].p3, 9); // before everything that waited
    EXPECT_EQ(deliveries[1].p1, 0);
    EXPECT_EQ(deliveries[1].p3, 1);
    EXPECT_EQ(deliveries[2].p1, 2);
    EXPECT_EQ(deliveries[2].p2, 0);
    EXPECT_EQ(deliveries[2].p3, 3);
    EXPECT_EQ(deliveries[3].p1, 4);
    EXPECT_EQ(deliveries[3].p2, 5);
    EXPECT_EQ(deliveries[3].p3, 6);
    EXPECT_EQ(calls, std::vector<intptr_t>{7008});
    NqObjectDelete(obj);
}

TEST_F(IdleTest, ReceiversAreReferencedUntilDelivered)
{
    NqOBJ *obj = receiver();
    NqAppDoMsgAWhenIdle(app_, obj, RECEIVE, NULL);
    NqAppDoMsgAWhenIdle(app_, obj, RECEIVE, NULL);
    // One reference belongs to the test and one to each of the two waiting messages; delivery
    // gives the latter two back.
    EXPECT_EQ(((NqOBJECT *)obj)->ref_count, 3u);
    NqAppDoIdle(app_);
    EXPECT_EQ(((NqOBJECT *)obj)->ref_count, 1u);

    // A receiver nobody else holds lives until its last message was delivered.
    NqOBJ *loose = NqObjectCreate(RECEIVER_CLASS, NqTAG_END);
    NqAppDoMsgAWhenIdle(app_, loose, RECEIVE, NULL);
    NqAppDoMsgAWhenIdle(app_, loose, RECEIVE, NULL);
    NqAppDoIdle(app_);
    // The first delivery leaves one queue reference, the second releases it, and only then does
    // the count reach zero and delete the object.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(deliveries.size(), 4u);
    NqObjectDelete(obj);
}

// Without queues (a kernel started without an application loop) a request runs at once, in
// its caller: a receiver its caller keeps unreferenced is still the caller's afterwards.
TEST_F(IdleTest, ARequestRunAtOnceLeavesAnUnreferencedReceiverToItsOwner)
{
    NqAPP bare;
    // Zeroing the structure leaves its queue pointers null, which is what selects immediate
    // execution.
    memset(&bare, 0, sizeof bare);
    NqOBJ *loose = NqObjectCreate(RECEIVER_CLASS, NqTAG_END);
    NqAppDoMsgAWhenIdle(&bare, loose, RECEIVE, (void *)5);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].p3, 5);
    EXPECT_EQ(deleted, 0);
    // Taking and releasing a reference around the direct call would have moved the count from one
    // to zero and deleted the object.
    EXPECT_EQ(((NqOBJECT *)loose)->ref_count, 0u);
    NqObjectDelete(loose);
    EXPECT_EQ(deleted, 1);
}

// Releasing a receiver may delete it, and its deletion may need the idle
// queue from another thread: the idle lock must not be held then.
TEST_F(IdleTest, ReceiverIsReleasedOutsideTheIdleLock)
{
    // The join makes the test strict: if the lock were held here, the other thread could not queue
    // its request and the join would never return. The lambda may capture nothing, as it becomes a
    // plain function pointer, so it uses the global application instead of app_.
    on_delete = [](NqOBJ *) {
        std::thread other([] { NqAppDoWhenIdle(NqApplicationContext, record_call, (void *)77); });
        other.join();
    };
    NqOBJ *loose = NqObjectCreate(RECEIVER_CLASS, NqTAG_END);
    NqAppDoMsgAWhenIdle(app_, loose, RECEIVE, NULL);
    NqAppDoIdle(app_);
    EXPECT_EQ(deleted, 1);
    NqAppDoIdle(app_);
    EXPECT_EQ(calls, std::vector<intptr_t>{77});
}

// Referencing the receiver of a message being queued runs its dispatcher too.
TEST_F(IdleTest, ReceiverIsReferencedOutsideTheIdleLock)
{
    NqOBJ *obj = receiver();
    // Installed after receiver() has taken its own reference, so the first reference it sees is
    // the one made for the queued message.
    on_ref = [](NqOBJ *) {
        // Clearing the hook first limits it to one run, so exactly one request with 78 is queued.
        on_ref = nullptr;
        std::thread other([] { NqAppDoWhenIdle(NqApplicationContext, record_call, (void *)78); });
        other.join();
    };
    NqAppDoMsgAWhenIdle(app_, obj, RECEIVE, NULL);
    while (NqAppDoIdle(app_)) {}
    EXPECT_EQ(calls, std::vector<intptr_t>{78});
    EXPECT_EQ(deliveries_to(obj), 1);
    NqObjectDelete(obj);
}

// Disables nest, yet each matching enable delivers what was held up to then. The first enable
// delivers 0, 1 and 2 although one disable is still open; request 3 is then held again and comes
// out with the second enable.
TEST_F(IdleTest, HeldRequestsAreDeliveredInOrderWhenEnabled)
{
    NqAppDisableIdleProcessing(app_);
    NqAppDisableIdleProcessing(app_);
    for (int i = 0; i < 3; i++) NqAppDoWhenIdle(app_, record_call, (void *)(intptr_t)i);
    EXPECT_EQ(NqAppIdleMessagesPending(app_), 1);
    // Held requests count as pending, but a pass does not touch them and answers 0.
    EXPECT_EQ(NqAppDoIdle(app_), 0);
    NqAppEnableIdleProcessing(app_); // still disabled once: delivered here, in this thread
    EXPECT_EQ(calls, (std::vector<intptr_t>{0, 1, 2}));
    NqAppDoWhenIdle(app_, record_call, (void *)3);
    NqAppEnableIdleProcessing(app_);
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(NqAppIdleMessagesPending(app_), 0);

    // An enable without its disable is refused: processing stays enabled.
    NqAppEnableIdleProcessing(app_);
    NqAppDoWhenIdle(app_, record_call, (void *)4);
    EXPECT_EQ(NqAppDoIdle(app_), 1);
    EXPECT_EQ(calls.back(), 4);
}

static void queue_one_more(void *app) { NqAppDoWhenIdle((NqAPP *)app, record_call, (void *)99); }

TEST_F(IdleTest, RequestsQueuedDuringAPassWaitForTheNext)
{
    NqAppDoWhenIdle(app_, queue_one_more, app_);
    // The pass answers 1 because it ran queue_one_more, although the request that function added
    // is still waiting. Were new requests taken into the running pass, a function that queues
    // itself again could keep it from ending.
    EXPECT_EQ(NqAppDoIdle(app_), 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(NqAppDoIdle(app_), 1);
    EXPECT_EQ(calls, std::vector<intptr_t>{99});
}

TEST_F(IdleTest, FlushToOneReceiverAndStripping)
{
    NqOBJ *a = receiver(), *b = receiver();
    NqAppDoMsgAWhenIdle(app_, b, RECEIVE, (void *)1);
    NqAppDoMsgAWhenIdle(app_, a, RECEIVE, (void *)2);
    NqAppDoMsgAWhenIdleLowPri(app_, a, RECEIVE, (void *)3);
    NqAppDoMsgAWhenIdle(app_, b, RECEIVE, (void *)4);
    // The flush collects from the normal and the low-priority queue, normal first, and answers how
    // many requests it took. The messages 1 and 4 for b stay behind in their order.
    EXPECT_EQ(NqAppFlushIdlesToObj(app_, a), 2);
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].p3, 2);
    EXPECT_EQ(deliveries[1].p3, 3);
    NqAppDoIdle(app_);
    ASSERT_EQ(deliveries.size(), 4u);
    EXPECT_EQ(deliveries[2].p3, 1);
    EXPECT_EQ(deliveries[3].p3, 4);

    NqAppDoWhenIdle(app_, record_call, (void *)5);
    NqAppDoWhenIdle(app_, record_call, (void *)6);
    NqAppDoMsgAWhenIdle(app_, b, RECEIVE, (void *)7);
    // Matches function and data together, so the request with 6 survives although it names the
    // same function.
    NqAppStripIdle(app_, record_call, (void *)5);
    NqAppStripIdleMsgs(app_, b);
    NqSendMsgA(b, NqRM_UNREF, NULL); // the stripped message's reference is not released
    NqAppDoIdle(app_);
    EXPECT_EQ(calls, std::vector<intptr_t>{6});
    EXPECT_EQ(deliveries.size(), 4u);
    NqObjectDelete(a);
    NqObjectDelete(b);
}

TEST_F(IdleTest, FlushAnswersWhetherRequestsAreLeft)
{
    for (int i = 0; i < 450; i++) NqAppDoWhenIdle(app_, record_call, (void *)(intptr_t)i);
    EXPECT_EQ(NqAppFlushIdle(app_), 1);
    // Counts the flushes that answered nonzero; the final one, answering 0, is not included. If
    // each flush took only 100, requests would remain after 100, 200, 300 and 400, giving four
    // rounds, so the limit of three demands larger steps.
    int rounds = 1;
    while (NqAppFlushIdle(app_)) rounds++;
    EXPECT_EQ(calls.size(), 450u);
    EXPECT_EQ(NqAppIdleMessagesPending(app_), 0);
    EXPECT_LE(rounds, 3);
}

TEST_F(IdleTest, RequestsFromAnotherThreadAreDeliveredOnTheMainLoop)
{
    const int count = 2000;
    // Static, so that the lambda can use them without a capture and still convert to the function
    // pointer the queue takes. Statics keep their values when the test is repeated in one process,
    // hence the reset below.
    static std::atomic<int> on_main{0}, delivered{0};
    on_main = 0;
    delivered = 0;
    auto deliver = [](void *) {
        delivered++;
        if (NqIsMainThread()) on_main++;
    };
    std::thread producer([this, deliver] {
        for (int i = 0; i < count; i++) NqAppDoWhenIdle(app_, deliver, NULL);
    });
    // Turns a lost request or wake-up into a failed expectation instead of an endless loop.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (delivered < count && std::chrono::steady_clock::now() < deadline) {
        if (!NqAppDoIdle(app_)) NqHostWaitForWake(app_, 100);
    }
    // After the join no new request can arrive, so the loop that follows really empties the queue.
    producer.join();
    while (NqAppDoIdle(app_)) {}
    EXPECT_EQ(delivered.load(), count);
    EXPECT_EQ(on_main.load(), count);
}

// An object deleted while requests to it wait (the idle queue's reference does not stop
// an explicit delete) gets none of them, wherever they wait; the others' requests stay.
TEST_F(IdleTest, DeletedReceiverGetsNoneOfItsWaitingRequests)
{
    enum Wait {
        Normal,
        HighPriority,
        LowPriority,
        HeldWhileDisabled,
        LaterInThePass,
        FlushedAfterItDeletedItself,
        DeletesItselfInAPass
    };
    struct {
        const char *name;
        Wait wait;
        int delivered; // to the deleted receiver
    } cases[] = {
        {"normal queue", Normal, 0},
        {"head of the normal queue", HighPriority, 0},
        {"low-priority queue", LowPriority, 0},
        {"held while disabled", HeldWhileDisabled, 0},
        {"later in the pass that deletes it", LaterInThePass, 0},
        {"flushed, the first message deletes it", FlushedAfterItDeletedItself, 1},
        {"its first message in a pass deletes it", DeletesItselfInAPass, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new object may get the address of one freed in the round before; old records would
        // then be counted for it.
        deliveries.clear();
        deleted = 0;
        NqOBJ *doomed = NqObjectCreate(RECEIVER_CLASS, NqTAG_END);
        NqOBJ *other = receiver();
        // This message and the one with 2 after the switch surround the requests to doomed, so
        // removing those must leave both neighbours in place.
        NqAppDoMsgAWhenIdle(app_, other, RECEIVE, (void *)1);
        switch (c.wait) {
        case Normal:
            NqAppDoMsgAWhenIdle(app_, doomed, RECEIVE, NULL);
            NqAppDoMsgA3WhenIdle(app_, doomed, RECEIVE, NULL, NULL, NULL);
            NqObjectDelete(doomed);
            break;
        case HighPriority:
            NqAppDoMsgAWhenIdleHiPri(app_, doomed, RECEIVE, NULL);
            NqObjectDelete(doomed);
            break;
        case LowPriority:
            NqAppDoMsgAWhenIdleLowPri(app_, doomed, RECEIVE, NULL);
            NqObjectDelete(doomed);
            break;
        case HeldWhileDisabled:
            NqAppDisableIdleProcessing(app_);
            NqAppDoMsgA2WhenIdle(app_, doomed, RECEIVE, NULL, NULL);
            NqObjectDelete(doomed);
            NqAppEnableIdleProcessing(app_);
            break;
        case LaterInThePass:
            // The deletion runs as a request of the same pass that also holds the two messages
            // queued next, one in each queue.
            NqAppDoWhenIdle(app_, delete_object, doomed);
            NqAppDoMsgAWhenIdle(app_, doomed, RECEIVE, NULL);
            NqAppDoMsgAWhenIdleLowPri(app_, doomed, RECEIVE, NULL);
            break;
        case FlushedAfterItDeletedItself:
            NqAppDoMsgAWhenIdle(app_, doomed, RECEIVE, (void *)DELETE_YOURSELF);
            NqAppDoMsgAWhenIdle(app_, doomed, RECEIVE, NULL);
            // The answer counts the requests taken, not those delivered: the first message deletes
            // the receiver and the second is dropped, yet the result is 2.
            EXPECT_EQ(NqAppFlushIdlesToObj(app_, doomed), 2);
            break;
        case DeletesItselfInAPass:
            NqAppDoMsgAWhenIdle(app_, doomed, RECEIVE, (void *)DELETE_YOURSELF);
            NqAppDoMsgAWhenIdle(app_, doomed, RECEIVE, NULL);
            break;
        }
        NqAppDoMsgAWhenIdle(app_, other, RECEIVE, (void *)2);
        while (NqAppDoIdle(app_)) {}

        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(deliveries_to(doomed), c.delivered);
        ASSERT_EQ(deliveries_to(other), 2);
        EXPECT_EQ(NqAppIdleMessagesPending(app_), 0);
        EXPECT_EQ(((NqOBJECT *)other)->ref_count, 1u);
        NqObjectDelete(other);
    }
}

// A receiver deleted on another thread while the main loop delivers its requests: each request
// is delivered whole or dropped, the receiver is taken apart once and freed once.
TEST_F(IdleTest, ADeletionOnAnotherThreadDuringDeliveryFreesTheReceiverOnce)
{
    const int rounds = 30, requests = 200;
    for (int round = 0; round < rounds; round++) {
        NqOBJ *doomed = receiver(); // the deleting thread's reference, released after the deletion
        for (int i = 0; i < requests; i++) NqAppDoMsgAWhenIdle(app_, doomed, RECEIVE, NULL);
        std::atomic<bool> go{false};
        std::thread deleter([&] {
            // Spinning until the flag is set brings the deletion close to the first pass, so that
            // the two overlap.
            while (!go.load()) {}
            NqObjectDelete(doomed);
            NqSendMsgA(doomed, NqRM_UNREF, NULL);
        });
        go = true;
        while (NqAppDoIdle(app_)) {}
        deleter.join();
        // The first loop can find the queue empty while the deletion is still under way; this one
        // runs once the other thread is done.
        while (NqAppDoIdle(app_)) {}
        // Where the deletion falls among the deliveries differs from run to run, so any number up
        // to all 200 is right.
        EXPECT_LE(deliveries_to(doomed), requests);
        deliveries.clear();
    }
    EXPECT_EQ(deleted, rounds);
    EXPECT_EQ(NqAppIdleMessagesPending(app_), 0);
}
