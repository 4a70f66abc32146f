// Idle-queue throughput: requests queued by one or four producer threads and
// delivered by the main thread, against the baseline a C++ programmer would
// write, a mutex-protected std::deque of std::function. Also counts the heap
// allocations per message in steady state (the idle queue reuses its records).
#include <benchmark/benchmark.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "nqsystem/nqsystem.h"
#include "oops/nqapp.h"
#include "oops/nqidle.h"

#include "bench_ratio.h"

// ---- counting heap allocations (not under the sanitizers, which own malloc) ----
#if defined(__SANITIZE_ADDRESS__)
static const bool counting_allocations = false;
static long allocation_count() { return 0; }
#else
static const bool counting_allocations = true;
// Constant-initialised, so it is ready for malloc calls made before main, during the start-up of
// other static objects.
static std::atomic<long> allocations{0};
// The C library's own entry points. The replacements below have to forward to these, since calling
// malloc from inside malloc would recurse without end.
extern "C" void *__libc_malloc(size_t);
extern "C" void *__libc_calloc(size_t, size_t);
extern "C" void *__libc_realloc(void *, size_t);
// Replaces malloc for the whole program, so calls from all threads are counted. Relaxed order is
// enough because only the total matters and no other data is published through the counter. free()
// needs no replacement, as the blocks still come from the C library's allocator.
extern "C" void *malloc(size_t n)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
extern "C" void *calloc(size_t n, size_t m)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, m);
}
// Counts as one allocation per call, even if the block is resized in place.
extern "C" void *realloc(void *p, size_t n)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
static long allocation_count() { return allocations.load(); }
#endif

namespace {

const int BATCH = 1000; // requests per producer and iteration

NqAPP *app()
{
    static NqAPP *the_app = [] {
        char home[] = "/tmp/nqbenchidle-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        return NqAppCreate(NULL, NULL, NqAA_Gui, 0, NqTAG_END);
    }();
    return the_app;
}

long delivered = 0; // changed on the delivering thread only
// The pointer itself carries the amount to add: (void *)1 adds one. A plain long suffices because
// the producers only queue this function, while the main thread runs it from NqAppDoIdle() or
// drain().
void deliver(void *data) { delivered += (long)(intptr_t)data; }

// ---- the baseline ----
struct DequeQueue {
    std::mutex mutex;
    std::deque<std::function<void()>> queue;

    void push(std::function<void()> f)
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(std::move(f));
    }
    // Takes what is queued and runs it outside the lock, as the idle queue does.
    bool drain()
    {
        std::deque<std::function<void()>> taken;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Swapping takes the whole queue in one short step, so producers can push while the
            // functions run, and a function that pushes would not deadlock on the mutex.
            taken.swap(queue);
        }
        for (auto &f : taken) f();
        // False means the queue was found empty, which is what ends a `while (q.drain()) {}` loop.
        return !taken.empty();
    }
};

// Producer threads that queue BATCH requests each whenever the main thread
// starts a round.
class Producers {
  public:
    // The threads start here but stay in run() until the first start_round(). They hold `this`, so
    // the object has to stay where it is until they are joined.
    Producers(int count, std::function<void()> produce_one) : produce_one_(std::move(produce_one))
    {
        for (int i = 0; i < count; i++) threads_.emplace_back([this] { run(); });
    }
    ~Producers()
    {
        // The order matters: threads wait on round_ alone, so quit_ must be set before the
        // increment releases them. The other way round, a thread could see the new round with
        // quit_ still false, queue another batch and then wait for a round that never comes, and
        // join() would hang.
        quit_ = true;
        round_++;
        for (auto &t : threads_) t.join();
    }
    // Call it again only when the last round's messages have all been delivered. A thread compares
    // round_ with the value it last saw, so two quick increments, say from 1 to 3, could yield one
    // batch instead of two, and a caller waiting for both would never finish.
    void start_round() { round_++; }

  private:
    void run()
    {
        // Starts at the initial value of round_, so a thread that gets going only after the first
        // start_round() still sees a change and does that round.
        int seen = 0;
        for (;;) {
            while (round_.load() == seen) std::this_thread::yield();
            seen = round_.load();
            if (quit_) return;
            for (int i = 0; i < BATCH; i++) produce_one_();
        }
    }
    // Called by all producer threads at once, so it must be able to run concurrently with itself.
    std::function<void()> produce_one_;
    std::vector<std::thread> threads_;
    std::atomic<int> round_{0};
    std::atomic<bool> quit_{false};
};

void report_allocations(benchmark::State &state, long before, long messages)
{
    // The check on `messages` prevents a division by zero. With 500 allocations over 1000 messages
    // the counter shows 0.5.
    if (counting_allocations && messages > 0)
        state.counters["allocs_per_msg"] = (double)(allocation_count() - before) / (double)messages;
}

// ---- one thread queues, then the same thread delivers ----
void BM_IdleQueue_Sequential(benchmark::State &state)
{
    NqAPP *a = app();
    for (int i = 0; i < BATCH; i++) NqAppDoWhenIdle(a, deliver, (void *)1); // warm the record pool
    // Delivers the warm-up requests before the count is read, so that first-use allocations stay
    // out of the result.
    while (NqAppDoIdle(a)) {}
    long before = allocation_count(), messages = 0;
    for (auto _ : state) {
        for (int i = 0; i < BATCH; i++) NqAppDoWhenIdle(a, deliver, (void *)1);
        while (NqAppDoIdle(a)) {}
        messages += BATCH;
    }
    report_allocations(state, before, messages);
    state.SetItemsProcessed(messages);
}

void BM_DequeFunction_Sequential(benchmark::State &state)
{
    DequeQueue q;
    long before = allocation_count(), messages = 0;
    for (auto _ : state) {
        for (int i = 0; i < BATCH; i++) q.push([] { deliver((void *)1); });
        while (q.drain()) {}
        messages += BATCH;
    }
    report_allocations(state, before, messages);
    state.SetItemsProcessed(messages);
}

// ---- producer threads queue while the main thread delivers ----
void BM_IdleQueue_Producers(benchmark::State &state)
{
    NqAPP *a = app();
    const int count = (int)state.range(0);
    // Created before the count is read, which keeps the allocations made in setting up the threads
    // out of the figure per message.
    Producers producers(count, [a] { NqAppDoWhenIdle(a, deliver, (void *)1); });
    long before = allocation_count(), messages = 0;
    for (auto _ : state) {
        // `delivered` runs on across benchmarks, so the goal is relative: with 8000 delivered so
        // far and 4 producers it is 12000.
        const long target = delivered + (long)count * BATCH;
        producers.start_round();
        // Leaving only when the whole round has arrived guarantees that each producer has queued
        // its batch before the next start_round().
        while (delivered < target)
            if (!NqAppDoIdle(a)) std::this_thread::yield();
        messages += (long)count * BATCH;
    }
    report_allocations(state, before, messages);
    state.SetItemsProcessed(messages);
}

void BM_DequeFunction_Producers(benchmark::State &state)
{
    DequeQueue q;
    const int count = (int)state.range(0);
    // `q` is declared first and therefore destroyed last, after the producers that push into it
    // have been joined.
    Producers producers(count, [&q] { q.push([] { deliver((void *)1); }); });
    long before = allocation_count(), messages = 0;
    for (auto _ : state) {
        const long target = delivered + (long)count * BATCH;
        producers.start_round();
        while (delivered < target)
            if (!q.drain()) std::this_thread::yield();
        messages += (long)count * BATCH;
    }
    report_allocations(state, before, messages);
    state.SetItemsProcessed(messages);
}

BENCHMARK(BM_IdleQueue_Sequential);
BENCHMARK(BM_DequeFunction_Sequential);
// Wall time is used because part of the work happens on other threads. It also adds "/real_time"
// to the names, which the pairs in main() have to spell out.
BENCHMARK(BM_IdleQueue_Producers)->Arg(1)->Arg(4)->UseRealTime();
BENCHMARK(BM_DequeFunction_Producers)->Arg(1)->Arg(4)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_IdleQueue_Sequential", "BM_DequeFunction_Sequential"},
                               {"BM_IdleQueue_Producers/1/real_time", "BM_DequeFunction_Producers/1/real_time"},
                               {"BM_IdleQueue_Producers/4/real_time", "BM_DequeFunction_Producers/4/real_time"}});
    if (!counting_allocations) printf("(allocations are not counted under the sanitizers)\n");
    // app() creates the application here if no idle-queue benchmark was selected, so the call has
    // something to delete either way.
    NqAppDelete(app());
    return 0;
}
