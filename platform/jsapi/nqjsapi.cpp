// The JavaScript engine adapter: SpiderMonkey behind the interface of jsapi/nqjsapi.h.
//
// One engine context per thread, made with the thread's first realm and destroyed when the
// thread ends (the main thread's at exit, followed by the engine's shutdown). Each realm is a
// global object of its own; its value stack and the prototypes of its classes are rooted for
// as long as the realm lives. Promise jobs wait in a queue of our own, tagged with their realm,
// so that a realm's jobs can be dropped when the realm goes.
#include "jsapi/nqjsapi.h"

#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <js/Array.h>
#include <js/CallAndConstruct.h>
#include <js/CharacterEncoding.h>
#include <js/CompilationAndEvaluation.h>
#include <js/CompileOptions.h>
#include <js/Context.h>
#include <js/ContextOptions.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/GCAPI.h>
#include <js/GCVector.h>
#include <js/GlobalObject.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/Object.h>
#include <js/Promise.h>
#include <js/PropertyAndElement.h>
#include <js/Realm.h>
#include <js/RealmOptions.h>
#include <js/SourceText.h>
#include <js/Stack.h>
#include <js/String.h>
#include <js/TracingAPI.h>
#include <js/Warnings.h>
#include <jsapi.h>
#include <jsfriendapi.h>

#include "nqjsproxy.h"

namespace {

using ValueStack = JS::GCVector<JS::Value, 16, js::SystemAllocPolicy>;

struct ThreadEngine;

// cls has to stay the first member: class_finalize gets the engine's JSClass pointer and casts it
// straight back to the AdapterClass around it.
struct AdapterClass {
    JSClass cls;
    JSClassOps ops;
    const NqJsClassDef *def;
};

} // namespace

// The native side of one global object. The engine reaches it through the realm's private pointer,
// and the caller owns it until NqJsRealmFree, even when the thread's context ends first.
struct NqJsRealm {
    // NULL once the thread's context has ended; usable() tests it before any call goes on.
    ThreadEngine *engine = nullptr;
    void *priv = nullptr;
    std::thread::id thread;
    bool dead = false;                 // its thread's context is gone
    std::atomic<bool> orphaned{false}; // freed on another thread: no job runs, nothing is reported
    NqJsReporter reporter = nullptr;
    double time_limit = 0;
    size_t memory_limit = 0;   // bytes the process may grow by during an evaluation (0: no limit)
    // The baseline for memory_limit, taken when the outermost evaluation starts, so memory the
    // process already used is not charged to the script.
    size_t resident_start = 0; // the process's resident memory when the evaluation began
    // Only the evaluation that finds this at 0 arms the limits, runs promise jobs and resets the
    // flags below.
    unsigned depth = 0;        // evaluations running in it
    // Stays set after the evaluation returns, until the next outermost one clears it, whereas
    // ending is cleared on the way out.
    bool interrupted = false;  // the running evaluation was ended at its time limit or memory bound
    bool ending = false;       // ended from outside: every native fails until the evaluation returns
    bool end_asked = false;    // by NqJsEndEvaluation: its jobs are dropped
    std::unique_ptr<JS::PersistentRootedObject> global;
    // An NqJsVal is an index into this stack. Slot 0 holds undefined for the realm's whole life,
    // so NqJsVal{0} can stand for both undefined and failure.
    std::unique_ptr<JS::PersistentRooted<ValueStack>> values;
    std::vector<std::pair<uint32_t, JS::UniqueChars>> strings; // stack height when made, text
    std::unordered_map<const NqJsClassDef *, std::unique_ptr<JS::PersistentRootedObject>> protos;
    // Values kept beyond their frames (NqJsRootAdd), by id; ids are never reused.
    std::unordered_map<uint32_t, std::unique_ptr<JS::PersistentRootedValue>> roots;
    // Incremented before use, so the first id is 1 and 0 remains free to report failure.
    uint32_t last_root = 0;
};

// One native hold on a script object. While engine is set, the hold is in that engine's helds; the
// native owner still has to release it with NqJsHeldFree after it has been emptied.
struct NqJsHeld {
    NqJsRealm *realm = nullptr;
    ThreadEngine *engine = nullptr; // whose set it is in; NULL once emptied
    // JS::Heap supplies the barriers the collector needs for a pointer kept outside its own heap,
    // since objects can move.
    JS::Heap<JSObject *> object;
    bool strong = false;
};

namespace {

std::once_flag engine_init_once;
bool engine_ready = false;
// Counts contexts on all threads, because JS_ShutDown may run only after the last one is
// destroyed.
std::atomic<int> live_contexts{0};
std::atomic<bool> main_engine_gone{false};
std::mutex engine_lock; // making a context against ending the engine

// The classes of value objects: one engine class per definition, made once and never freed (the
// engine keeps pointers to them in its objects).
std::mutex classes_lock;
// Keyed by the definition's address, and entries are kept for the life of the process, so a
// definition has to stay in place as long.
std::unordered_map<const NqJsClassDef *, std::unique_ptr<AdapterClass>> adapter_classes;

const JSClass global_class = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

// ---- promise jobs ----
struct PendingJob {
    // A plain pointer, so a realm's jobs have to leave the queue before the realm is deleted;
    // NqJsRealmFree calls drop() first for that reason.
    NqJsRealm *realm;
    std::unique_ptr<JS::PersistentRootedObject> job;
};

// The engine adds a job here when a promise reaction is due, and run_evaluation drains the queue
// once the outermost evaluation's own code has finished.
class RealmJobQueue final : public JS::JobQueue {
  public:
    std::deque<PendingJob> jobs;
    // Stops a nested drain: a job may call native code that starts an outermost evaluation in
    // another realm, which would call runJobs again.
    bool draining = false;

    JSObject *getIncumbentGlobal(JSContext *cx) override { return JS::CurrentGlobalOrNull(cx); }

    bool enqueuePromiseJob(JSContext *cx, JS::HandleObject, JS::HandleObject job, JS::HandleObject,
                           JS::HandleObject) override
    {
        // The job is tagged with the realm that is current when it is queued, which decides who
        // gets its errors and when it is dropped.
        JS::Realm *realm = JS::GetCurrentRealmOrNull(cx);
        NqJsRealm *r = realm ? (NqJsRealm *)JS::GetRealmPrivate(realm) : nullptr;
        if (!r) return true; // a job of no realm of ours is not kept
        jobs.push_back(PendingJob{r, std::make_unique<JS::PersistentRootedObject>(cx, job)});
        return true;
    }

    void runJobs(JSContext *cx) override;
    bool empty() const override { return jobs.empty(); }

    void drop(NqJsRealm *r)
    {
        for (auto it = jobs.begin(); it != jobs.end();) it = it->realm == r ? jobs.erase(it) : it + 1;
    }

  private:
    // Lets the engine set the queue aside for a while. Construction leaves the live queue empty,
    // and destruction puts the saved jobs back, discarding any still queued in between.
    class Saved final : public SavedJobQueue {
      public:
        RealmJobQueue *queue;
        std::deque<PendingJob> kept;
        explicit Saved(RealmJobQueue *q) : queue(q) { kept.swap(q->jobs); }
        ~Saved() override { queue->jobs.swap(kept); }
    };
    js::UniquePtr<SavedJobQueue> saveJobQueue(JSContext *) override
    {
        return js::UniquePtr<SavedJobQueue>(js_new<Saved>(this));
    }
};

// ---- the thread's context ----
struct ThreadEngine {
    // Set back to NULL wherever the context is destroyed; the destructor takes NULL to mean there
    // is nothing more to undo.
    JSContext *cx = nullptr;
    RealmJobQueue queue;
    // Not owned. The list lets the destructor release the roots of realms that are still open and
    // mark them dead.
    std::vector<NqJsRealm *> realms;
    // The watchdog that ends an evaluation at its time limit.
    std::mutex watch_lock;
    // The watchdog sleeps on this with watch_lock held. The watch_ flags and the deadline are
    // changed under the same lock, so it sees them change together.
    std::condition_variable watch_wake;
    std::thread watchdog;
    bool watch_stop = false;
    bool watch_armed = false;
    bool watch_ticking = false; // interrupts asked for every kTick, so that memory is checked
    bool watch_deadline = false;
    std::chrono::steady_clock::time_point deadline;
    // Atomic because the watchdog sets it while interrupt_callback reads it on the engine's thread
    // without taking watch_lock.
    std::atomic<bool> expired{false};
    NqJsRealm *armed = nullptr; // the realm whose top-level evaluation armed the watchdog
    // Objects native structures keep (NqJsHeld): the strong ones traced as roots, the weak ones
    // updated after each collection.
    std::unordered_set<NqJsHeld *> helds;

    ~ThreadEngine();
    void arm(NqJsRealm *r);
    void disarm();
};

// How often the watchdog lets a realm with a memory limit look at the process's memory.
constexpr std::chrono::milliseconds kTick(10);

// All reports pass through here. Their text pointers often lead to locals of the sender, so a
// reporter has to copy what it wants to keep after it returns.
void report_to(NqJsRealm *r, const NqJsReport &report)
{
    if (r && r->reporter && !r->orphaned) r->reporter(r->priv, &report);
}

// NULL when no realm is entered, and also for a global whose NqJsRealm was freed, because freeing
// clears the private pointer.
NqJsRealm *current_realm(JSContext *cx)
{
    JS::Realm *realm = JS::GetCurrentRealmOrNull(cx);
    return realm ? (NqJsRealm *)JS::GetRealmPrivate(realm) : nullptr;
}

std::string utf16_to_utf8(const char16_t *s, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; i++) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below as
            // F0 9F 98 80. The extra i++ skips the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            i++;
        } else if (c >= 0xD800 && c < 0xE000) {
            // Half a surrogate pair has no UTF-8 form, so it becomes the replacement character EF
            // BF BD.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += (char)(0xE0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out += (char)(0xF0 | (c >> 18));
            out += (char)(0x80 | ((c >> 12) & 0x3F));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void deliver_report(NqJsRealm *r, JSErrorReport *rep, const char *message)
{
    NqJsReport out{};
    // Declared out here because out.linebuf points into it until report_to has returned.
    std::string line;
    out.message = message;
    if (rep) {
        // The caller's text wins; the report's own message fills in when there is none, as for
        // warnings.
        if (!out.message && rep->message()) out.message = rep->message().c_str();
        out.filename = rep->filename;
        out.lineno = rep->lineno;
        if (rep->linebuf() && rep->linebufLength()) {
            line = utf16_to_utf8(rep->linebuf(), rep->linebufLength());
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            out.linebuf = line.c_str();
        }
        out.warning = rep->isWarning();
    }
    report_to(r, out);
}

// Turns the pending exception into a report for the realm; 1 when there was one.
int report_pending(JSContext *cx, NqJsRealm *r)
{
    if (!JS_IsExceptionPending(cx)) return 0;
    // Taking the exception off the context first lets the report be built without it pending. If
    // that fails, the realm still gets a general message, so the failure is not silent.
    JS::ExceptionStack exn(cx);
    if (!JS::StealPendingExceptionStack(cx, &exn)) {
        JS_ClearPendingException(cx);
        NqJsReport out{};
        out.message = "uncaught exception";
        report_to(r, out);
        return 1;
    }
    JS::ErrorReportBuilder builder(cx);
    // NoSideEffects keeps the builder from running script, such as a thrown object's own toString,
    // while the error is being described.
    if (!builder.init(cx, exn, JS::ErrorReportBuilder::NoSideEffects)) {
        JS_ClearPendingException(cx);
        NqJsReport out{};
        out.message = "uncaught exception";
        report_to(r, out);
        return 1;
    }
    const char *text = builder.toStringResult() ? builder.toStringResult().c_str() : nullptr;
    deliver_report(r, builder.report(), text);
    JS_ClearPendingException(cx); // reporting may have raised another
    return 1;
}

// The engine's own note of a script it terminated is dropped: the end was reported already.
void warning_reporter(JSContext *cx, JSErrorReport *report)
{
    NqJsRealm *r = current_realm(cx);
    if (r && r->ending) return;
    deliver_report(r, report, nullptr);
}

void report_text(NqJsRealm *r, const char *text)
{
    NqJsReport out{};
    out.message = text;
    report_to(r, out);
}

// Ends the script without an exception (nothing can catch it) at its time limit or past its
// memory bound, reporting which; a realm being ended goes on ending.
bool interrupt_callback(JSContext *cx)
{
    NqJsRealm *r = current_realm(cx);
    // Returning true lets the script go on; false with no exception pending ends it in a way no
    // catch block sees.
    if (!r || !r->engine) return true;
    if (r->ending) return false;
    ThreadEngine *e = r->engine;
    // The limits are those of the realm that armed the watchdog, even when the interrupt arrives
    // while another realm's code is running.
    NqJsRealm *armed = e->armed ? e->armed : r;
    char text[160];
    // Reads the flag rather than the clock, so an interrupt raised for a memory check does not
    // count as a timeout.
    if (e->expired.load()) {
        snprintf(text, sizeof text, "Script timeout: the script ran longer than its limit of %g seconds",
                 armed->time_limit);
    } else if (armed->memory_limit && NqJsResidentMemory() > armed->resident_start + armed->memory_limit) {
        // The shift turns bytes into MiB: a limit of 67108864 is shown as 64. If the process stood
        // at 200 MiB at the start, the script ends once it passes 264.
        snprintf(text, sizeof text, "Script ended: the process grew by more than the script's memory bound of %zu MiB",
                 armed->memory_limit >> 20);
    } else {
        return true;
    }
    // Both realms are marked, so the drain loop can recognise the end whether it looks at the
    // running realm or the armed one.
    r->interrupted = armed->interrupted = true;
    if (!armed->ending) report_text(armed, text);
    armed->ending = true; // the natives of the evaluation's remaining frames fail at once
    return false;
}

void RealmJobQueue::runJobs(JSContext *cx)
{
    if (draining) return;
    draining = true;
    while (!jobs.empty()) {
        // Taken off the queue before it runs, since the job can queue more jobs and change the
        // deque. Those run in this same loop.
        PendingJob next = std::move(jobs.front());
        jobs.pop_front();
        NqJsRealm *r = next.realm;
        if (r->orphaned) continue;
        // A local root takes over before the persistent one is released, so the function object
        // stays alive throughout the call.
        JS::RootedObject job(cx, next.job->get());
        next.job.reset();
        JSAutoRealm ar(cx, job);
        JS::RootedValue rval(cx);
        if (!JS::Call(cx, JS::UndefinedHandleValue, job, JS::HandleValueArray::empty(), &rval)) {
            // A job that throws is reported and the next one runs. A failure with no exception in
            // an ended realm stops the loop, leaving the remaining jobs queued for run_evaluation
            // to drop or for a later drain.
            if (!report_pending(cx, r) && (r->interrupted || r->ending)) break; // ended from outside
        }
    }
    draining = false;
}

size_t stack_quota()
{
    pthread_attr_t attr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void *addr = nullptr;
        pthread_attr_getstack(&attr, &addr, &size);
        pthread_attr_destroy(&attr);
    }
    // Half the thread's stack leaves room for the frames of the caller and of the sanitizers,
    // whose frames are larger than the engine's own estimate.
    size_t quota = size / 2;
    // An 8 MiB stack gives the full 4 MiB and a 1 MiB stack gives 512 KiB. If the size cannot be
    // read it counts as 0, which gives the lower bound of 128 KiB.
    const size_t low = 128 * 1024, high = 4 * 1024 * 1024;
    if (quota < low) quota = low;
    if (quota > high) quota = high;
    return quota;
}

// The thread's context. The pointer is a plain value, so code that runs while the process ends
// (after the thread's own destructors: atexit handlers, static destructors, a plug-in freeing its
// realm late) still reads it safely: NULL once the context is gone. It is owned by the thread's
// EngineEnd, whose destructor ends the context when the thread ends.
thread_local ThreadEngine *this_thread_engine = nullptr;
thread_local bool this_thread_engine_ended = false; // no second context on a thread whose one ended

// Ends the context of this thread (if any); afterwards nothing makes another on this thread.
void end_thread_engine()
{
    ThreadEngine *e = this_thread_engine;
    this_thread_engine = nullptr; // first, so code the destruction reaches sees no context
    this_thread_engine_ended = true;
    delete e;
}

struct EngineEnd {
    ~EngineEnd() { end_thread_engine(); }
};

// The collector calls this while marking. Tracing keeps a strong hold's object alive and corrects
// the pointer if the object moves.
void trace_helds(JSTracer *trc, void *data)
{
    for (NqJsHeld *h : ((ThreadEngine *)data)->helds)
        if (h->strong && h->object) JS::TraceEdge(trc, &h->object, "object kept by native code");
}

// Runs after a collection: a weak hold whose object died becomes null, and one whose object moved
// gets the new address.
void update_weak_helds(JSTracer *trc, void *data)
{
    for (NqJsHeld *h : ((ThreadEngine *)data)->helds)
        if (!h->strong && h->object) JS_UpdateWeakPointerAfterGC(trc, &h->object);
}

// Empties the holds of a realm (all of the engine's for NULL): they leave the engine's set.
void empty_helds(ThreadEngine *e, NqJsRealm *r)
{
    for (auto it = e->helds.begin(); it != e->helds.end();) {
        NqJsHeld *h = *it;
        if (r && h->realm != r) {
            ++it;
            continue;
        }
        // The hold itself is not deleted, because its native owner still has the pointer. With
        // engine NULL, NqJsHeldFree can later delete it from any thread.
        h->object = nullptr;
        h->realm = nullptr;
        h->engine = nullptr;
        it = e->helds.erase(it);
    }
}

void engine_init()
{
    // Runs once per process through call_once. When it fails, engine_ready stays false and
    // thread_engine returns NULL from then on.
    engine_ready = JS_Init();
    if (engine_ready)
        atexit([] {
            // The exiting thread's own destructors usually ended its context already.
            std::lock_guard<std::mutex> guard(engine_lock);
            // Set under engine_lock, so a thread making a context either finished earlier and is
            // counted in live_contexts, or sees the flag and gives up.
            main_engine_gone = true;
            end_thread_engine();
            // Skipped while another thread still has a context, because the engine may not be shut
            // down under it.
            if (live_contexts.load() == 0) JS_ShutDown();
        });
}

// Returns this thread's engine, making it on first use. NULL means the library did not start, the
// process is exiting, this thread's context has ended, or a step below failed.
ThreadEngine *thread_engine()
{
    if (this_thread_engine) return this_thread_engine->cx ? this_thread_engine : nullptr;
    if (this_thread_engine_ended) return nullptr;
    std::call_once(engine_init_once, engine_init);
    std::lock_guard<std::mutex> guard(engine_lock); // against the shutdown at exit
    if (!engine_ready || main_engine_gone) return nullptr;
    auto e = std::make_unique<ThreadEngine>();
    e->cx = JS_NewContext(NqJS_HEAP_LIMIT);
    if (!e->cx) return nullptr;
    // Counted as soon as the context exists; each failure path below takes the count back when it
    // destroys the context.
    live_contexts++;
    JS_SetGCParameter(e->cx, JSGC_MAX_BYTES, NqJS_HEAP_LIMIT);
    JS_SetNativeStackQuota(e->cx, stack_quota());
    JS::ContextOptionsRef(e->cx).setWasm(false);
    // Has to succeed before the first realm is made, since the standard classes depend on the
    // engine's self-hosted code.
    if (!JS::InitSelfHostedCode(e->cx)) {
        JS_DestroyContext(e->cx);
        // Cleared because e's destructor runs on return and would otherwise destroy the context a
        // second time.
        e->cx = nullptr;
        live_contexts--;
        return nullptr;
    }
    JS::SetJobQueue(e->cx, &e->queue);
    JS::SetWarningReporter(e->cx, warning_reporter);
    JS_AddInterruptCallback(e->cx, interrupt_callback);
    // The callbacks receive e's address, which is on the heap and stays the same when the pointer
    // is released below.
    if (!JS_AddExtraGCRootsTracer(e->cx, trace_helds, e.get()) ||
        !JS_AddWeakPointerZonesCallback(e->cx, update_weak_helds, e.get())) {
        JS_DestroyContext(e->cx);
        e->cx = nullptr;
        live_contexts--;
        return nullptr;
    }
    static thread_local EngineEnd end; // constructed here, so it is destroyed at the thread's end
    (void)end;
    // From here the EngineEnd above is responsible for the engine, through end_thread_engine.
    this_thread_engine = e.release();
    return this_thread_engine;
}

// Drops the persistent roots of a realm, which is necessary before its context is destroyed. Text
// handed out by NqJsToUTF8 is freed here too.
void release_roots(NqJsRealm *r)
{
    r->protos.clear();
    r->roots.clear();
    r->values.reset();
    r->global.reset();
    r->strings.clear();
}

// The order matters: the watchdog is stopped first because it uses the context, then the jobs,
// realm roots and holds are released, and the context goes last. Destroying it can still run class
// finalizers.
ThreadEngine::~ThreadEngine()
{
    if (watchdog.joinable()) {
        {
            // Changed under the lock, so the watchdog cannot miss it between testing watch_stop
            // and going to sleep.
            std::lock_guard<std::mutex> guard(watch_lock);
            watch_stop = true;
        }
        watch_wake.notify_all();
        watchdog.join();
    }
    if (!cx) return;
    queue.jobs.clear();
    for (NqJsRealm *r : realms) { // realms whose owners never freed them
        release_roots(r);
        // Together with the NULL engine, this makes later calls on the realm do nothing and
        // reduces NqJsRealmFree to deleting the struct.
        r->dead = true;
        r->engine = nullptr;
    }
    realms.clear();
    empty_helds(this, nullptr);
    JS_RemoveExtraGCRootsTracer(cx, trace_helds, this);
    JS_RemoveWeakPointerZonesCallback(cx, update_weak_helds);
    JS::SetJobQueue(cx, nullptr);
    JS_DestroyContext(cx);
    cx = nullptr;
    live_contexts--;
}

// Arms the watchdog for a top-level evaluation of r: at its time limit (when it has one) the
// evaluation is ended; with a memory limit the engine is asked every kTick to run the interrupt
// callback, which looks at the process's memory.
void ThreadEngine::arm(NqJsRealm *r)
{
    std::unique_lock<std::mutex> guard(watch_lock);
    // Cleared under the lock, so an expiry left from an earlier evaluation cannot end this one.
    expired = false;
    armed = r;
    watch_deadline = r->time_limit > 0;
    watch_ticking = r->memory_limit > 0;
    if (watch_deadline)
        deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(r->time_limit));
    watch_armed = true;
    // The thread is started by the first evaluation that has a limit and then reused; between
    // evaluations it sleeps until notified.
    if (!watchdog.joinable()) {
        JSContext *context = cx;
        watchdog = std::thread([this, context] {
            std::unique_lock<std::mutex> lock(watch_lock);
            while (!watch_stop) {
                if (!watch_armed) {
                    watch_wake.wait(lock);
                    continue;
                }
                // With no time limit there is no natural end, so the wait lasts until the next
                // memory tick.
                auto until = watch_deadline ? deadline : std::chrono::steady_clock::time_point::max();
                if (watch_ticking) until = std::min(until, std::chrono::steady_clock::now() + kTick);
                // A wake-up that is not a timeout means the settings may have changed, so the loop
                // reads them again before acting.
                if (watch_wake.wait_until(lock, until) != std::cv_status::timeout || !watch_armed) continue;
                if (watch_deadline && std::chrono::steady_clock::now() >= deadline) {
                    expired = true;
                    // One request is enough at the deadline. A memory tick leaves the watchdog
                    // armed, so it asks again 10 ms later.
                    watch_armed = false;
                }
                // This may be called from another thread; it only asks, and interrupt_callback
                // then runs on the engine's own thread at a point where the script can be stopped.
                JS_RequestInterruptCallback(context);
            }
        });
    }
    guard.unlock();
    watch_wake.notify_all();
}

void ThreadEngine::disarm()
{
    {
        std::lock_guard<std::mutex> guard(watch_lock);
        // Taking the lock means the watchdog is either asleep or past its request, so it cannot
        // set expired for this evaluation afterwards.
        watch_armed = false;
        expired = false; // an interrupt the engine asks for later ends nothing
        armed = nullptr;
    }
    watch_wake.notify_all();
}

// ---- values ----
bool usable(NqJsRealm *r)
{
    // The gate of nearly every interface call. A realm that is NULL, dead or owned by another
    // thread gets a neutral result, and the engine is not touched.
    return r && !r->dead && r->engine && r->engine->cx && r->thread == std::this_thread::get_id();
}

JSContext *cx_of(NqJsRealm *r) { return r->engine->cx; }

// Puts v where the collector can see it and returns its slot: with five values on the stack, the
// new one is slot 5. If the stack cannot grow, the caller gets slot 0, undefined.
NqJsVal push(NqJsRealm *r, const JS::Value &v)
{
    ValueStack &stack = r->values->get();
    if (!stack.append(v)) return NqJsVal{0};
    return NqJsVal{(uint32_t)(stack.length() - 1)};
}

JS::Value value_of(NqJsRealm *r, NqJsVal v)
{
    ValueStack &stack = r->values->get();
    // A slot whose frame has closed may lie beyond the end and reads as undefined. Once the stack
    // grows again, the same number refers to a newer value.
    return v.slot < stack.length() ? stack[v.slot] : JS::UndefinedValue();
}

// Hands out text that lives until the surrounding frame closes. Moving the owner into the vector
// leaves the characters where they are, so p stays valid as the vector grows.
const char *keep_string(NqJsRealm *r, JS::UniqueChars chars)
{
    if (!chars) return nullptr;
    const char *p = chars.get();
    r->strings.emplace_back((uint32_t)r->values->get().length(), std::move(chars));
    return p;
}

// A string as UTF-8 for native code; one longer than NqJS_MAXSTRING characters is refused with
// an error of script.
JS::UniqueChars encode_utf8(JSContext *cx, JS::HandleString s)
{
    if (JS_GetStringLength(s) > NqJS_MAXSTRING) {
        JS_ReportErrorASCII(cx, "A text of more than %u characters is refused", (unsigned)NqJS_MAXSTRING);
        return nullptr;
    }
    return JS_EncodeStringToUTF8(cx, s);
}

// Enters the realm for one call of the interface; a native called from the realm's scripts is
// in it already.
struct Enter {
    JSContext *cx;
    std::optional<JSAutoRealm> ar;
    Enter(NqJsRealm *r) : cx(cx_of(r))
    {
        // The optional stays empty when the realm is already current, so nested calls do not enter
        // it again.
        if (JS::GetCurrentRealmOrNull(cx) != JS::GetObjectRealmOrNull(*r->global)) ar.emplace(cx, *r->global);
    }
};

// What a native sees of its call. The pointers lead to locals of the trampoline or of
// class_constructor, so the struct is of no use once the native returns.
struct NativeCall {
    NqJsRealm *realm;
    JS::CallArgs *args;
    JS::RootedObject *made = nullptr; // the object a class constructor fills
};

} // namespace

struct NqJsCall : NativeCall {};

namespace {

// The engine-side entry for functions defined with new_native. It finds the real function in
// reserved slot 0 and runs it in a frame of its own.
bool native_trampoline(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    NqJsNative fn = (NqJsNative)js::GetFunctionNativeReserved(&args.callee(), 0).toPrivate();
    NqJsRealm *r = current_realm(cx);
    if (!r || !fn) {
        JS_ReportErrorASCII(cx, "native function without its realm");
        return false;
    }
    args.rval().setUndefined();
    if (r->ending) return false; // an evaluation being ended runs no native
    NqJsCall call;
    call.realm = r;
    call.args = &args;
    // Values and strings the native makes are released when this goes out of scope; the result has
    // already been copied to args.rval() by NqJsSetResult.
    NqJsFrame frame(r);
    int ok = fn(r, &call);
    // The native may have ended the evaluation itself, through NqJsEndEvaluation, or run a nested
    // script that hit a limit.
    if (r->ending) { // nothing the native reported may be caught
        JS_ClearPendingException(cx);
        return false;
    }
    // A native that returns 0 with an exception raised throws it into the script; with none
    // pending, the script ends uncatchably.
    return ok != 0;
}

JSFunction *new_native(JSContext *cx, JS::HandleObject obj, const char *name, NqJsNative fn, unsigned nargs)
{
    JSFunction *f = js::DefineFunctionWithReserved(cx, obj, name, native_trampoline, nargs, JSPROP_ENUMERATE);
    // Slot 0 has to be filled before script can call the function, because the trampoline refuses
    // one without a native pointer.
    if (f) js::SetFunctionNativeReserved(JS_GetFunctionObject(f), 0, JS::PrivateValue((void *)fn));
    return f;
}

void class_finalize(JS::GCContext *, JSObject *obj)
{
    const AdapterClass *ac = (const AdapterClass *)JS::GetClass(obj);
    void *priv = JS::GetMaybePtrFromReservedSlot<void>(obj, 0);
    // Objects whose private pointer was never set are skipped, which includes the class's
    // prototype. The finalizer receives the pointer alone, not the object.
    if (priv && ac->def->finalize) ac->def->finalize(priv);
}

AdapterClass *adapter_class(const NqJsClassDef *def)
{
    // Threads share the definitions, so two of them may initialise the same class at once; the
    // lock makes both get the same entry.
    std::lock_guard<std::mutex> guard(classes_lock);
    auto it = adapter_classes.find(def);
    if (it != adapter_classes.end()) return it->second.get();
    AdapterClass *ac = new AdapterClass();
    ac->def = def;
    ac->ops.finalize = class_finalize;
    ac->cls.name = def->name;
    // The one reserved slot holds the private pointer. Foreground finalizing makes class_finalize
    // run on the context's own thread, where native clean-up expects to be.
    ac->cls.flags = JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE;
    ac->cls.cOps = &ac->ops;
    adapter_classes.emplace(def, std::unique_ptr<AdapterClass>(ac));
    return ac;
}

// Unlike adapter_class, this does not create an entry, so it returns NULL for a definition that
// was never initialised.
const AdapterClass *find_adapter_class(const NqJsClassDef *def)
{
    std::lock_guard<std::mutex> guard(classes_lock);
    auto it = adapter_classes.find(def);
    return it == adapter_classes.end() ? nullptr : it->second.get();
}

// The constructor of every class: makes the object of the class whose prototype the call's
// new.target carries, then lets the class's own constructor fill it.
bool class_constructor(JSContext *cx, unsigned argc, JS::Value *vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    NqJsRealm *r = current_realm(cx);
    JS::RootedObject callee(cx, &args.callee());
    JS::RootedValue protov(cx);
    if (!r || !JS_GetProperty(cx, callee, "prototype", &protov) || !protov.isObject()) {
        if (!JS_IsExceptionPending(cx)) JS_ReportErrorASCII(cx, "class without prototype");
        return false;
    }
    JS::RootedObject proto(cx, &protov.toObject());
    // The prototype made by JS_InitClass has the class of its instances, so it tells this shared
    // constructor which class to build.
    const JSClass *clasp = JS::GetClass(proto);
    // A subclass's construction (super() in a class that extends this one) gives the object
    // the subclass's prototype.
    if (args.isConstructing() && args.newTarget().isObject() && &args.newTarget().toObject() != callee) {
        JS::RootedObject target(cx, &args.newTarget().toObject());
        JS::RootedValue sub(cx);
        if (!JS_GetProperty(cx, target, "prototype", &sub)) return false;
        // Only proto is replaced; clasp stays that of the base class, so NqJsGetPrivate and
        // NqJsInstanceOf also accept instances of script subclasses.
        if (sub.isObject()) proto = &sub.toObject();
    }
    const AdapterClass *ac = nullptr;
    {
        // Confirms that clasp is one of ours before relying on the adapter. Script can change what
        // the constructor's lookup finds, so an unknown class becomes an error.
        std::lock_guard<std::mutex> guard(classes_lock);
        for (auto &entry : adapter_classes)
            if (&entry.second->cls == clasp) ac = entry.second.get();
    }
    if (!ac) {
        JS_ReportErrorASCII(cx, "unknown class");
        return false;
    }
    if (r->ending) return false;
    JS::RootedObject obj(cx, JS_NewObjectWithGivenProto(cx, clasp, proto));
    if (!obj) return false;
    // Set before the class's own constructor runs, so the new object is the result unless that
    // constructor chooses another object.
    args.rval().setObject(*obj);
    if (!ac->def->constructor) return true;
    NqJsCall call;
    call.realm = r;
    call.args = &args;
    call.made = &obj;
    NqJsFrame frame(r);
    const int made = ac->def->constructor(r, &call);
    if (r->ending) {
        JS_ClearPendingException(cx);
        return false;
    }
    if (!made) return false;
    // A primitive stored by the constructor is replaced, because construction has to yield an
    // object.
    if (!args.rval().isObject()) args.rval().setObject(*obj);
    return true;
}

JSObject *object_arg(NqJsRealm *r, NqJsVal v)
{
    JS::Value value = value_of(r, v);
    // The pointer is not rooted here, so callers place it in a RootedObject before doing anything
    // that may collect.
    return value.isObject() ? &value.toObject() : nullptr;
}

} // namespace

// ---- realms ----
namespace {

// Deletes every own property of the global (the standard classes and values) whose name `keep`
// does not list. The classes were set up already, so none of them is resolved again later.
bool keep_only(JSContext *cx, JS::HandleObject global, const char *const *keep)
{
    JS::RootedIdVector ids(cx);
    // Hidden names are included because the standard classes are not enumerable; symbols are
    // listed as well and, having no name to match, are deleted.
    if (!js::GetPropertyKeys(cx, global, JSITER_OWNONLY | JSITER_HIDDEN | JSITER_SYMBOLS, &ids)) return false;
    for (size_t i = 0; i < ids.length(); i++) {
        JS::RootedId id(cx, ids[i]);
        if (id.isString()) {
            JS::RootedString name(cx, id.toString());
            JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, name);
            if (!chars) return false;
            bool kept = false;
            // A NULL keep lists nothing, so everything that can be deleted goes.
            for (const char *const *k = keep; k && *k && !kept; k++) kept = strcmp(*k, chars.get()) == 0;
            if (kept) continue;
        }
        JS::ObjectOpResult result;
        if (!JS_DeletePropertyById(cx, global, id, result)) return false;
        // A value the engine will not let go of (undefined, NaN, Infinity) stays: it names nothing.
    }
    return true;
}

// Makes a realm, leaving the reason for a failure in why. Bounded realms have their global cut
// down to the names in keep. Until release(), the unique_ptr frees the struct on every failing
// path.
NqJsRealm *new_realm(void *priv, int *why, bool bounded, const char *const *keep)
{
    if (why) *why = NqJSE_NONE;
    ThreadEngine *e = thread_engine();
    if (!e) {
        if (why) *why = NqJSE_RUNTIME;
        return nullptr;
    }
    JSContext *cx = e->cx;
    auto r = std::make_unique<NqJsRealm>();
    r->engine = e;
    r->priv = priv;
    r->thread = std::this_thread::get_id();
    JS::RealmOptions options;
    if (bounded) options.creationOptions().setDefineSharedArrayBufferConstructor(false);
    JS::RootedObject global(cx, JS_NewGlobalObject(cx, &global_class, nullptr, JS::FireOnNewGlobalHook, options));
    if (!global) {
        JS_ClearPendingException(cx);
        if (why) *why = NqJSE_GLOBAL;
        return nullptr;
    }
    {
        JSAutoRealm ar(cx, global);
        // Set before the classes are made, so code that runs in the new global from here on can
        // find its NqJsRealm.
        JS::SetRealmPrivate(JS::GetObjectRealmOrNull(global), r.get());
        if (!JS::InitRealmStandardClasses(cx) || (bounded && !keep_only(cx, global, keep))) {
            JS_ClearPendingException(cx);
            // The global may survive until the next collection, so it must not keep a pointer to
            // the struct about to be freed.
            JS::SetRealmPrivate(JS::GetObjectRealmOrNull(global), nullptr);
            if (why) *why = NqJSE_GLOBAL;
            return nullptr;
        }
    }
    r->global = std::make_unique<JS::PersistentRootedObject>(cx, global);
    r->values = std::make_unique<JS::PersistentRooted<ValueStack>>(cx, ValueStack());
    // Fills slot 0, on which the meaning of NqJsVal{0} and of frame mark 0 depends.
    if (!r->values->get().append(JS::UndefinedValue())) {
        JS::SetRealmPrivate(JS::GetObjectRealmOrNull(global), nullptr);
        if (why) *why = NqJSE_GLOBAL;
        return nullptr;
    }
    e->realms.push_back(r.get());
    return r.release();
}

} // namespace

NqJsRealm *NqJsRealmNew(void *priv, int *why) { return new_realm(priv, why, false, nullptr); }

NqJsRealm *NqJsRealmNewBounded(void *priv, const char *const *keep, int *why)
{
    return new_realm(priv, why, true, keep);
}

void NqJsRealmFree(NqJsRealm *r)
{
    if (!r) return;
    // Another thread's realm is left as it is: its roots and jobs belong to that thread's
    // context, which only that thread may touch.
    if (!r->dead && r->thread != std::this_thread::get_id()) {
        // From now on report_to sends it nothing and runJobs passes over its jobs. The struct
        // stays allocated because the other thread's engine still lists it.
        r->orphaned = true;
        return;
    }
    if (!r->dead && r->engine) {
        ThreadEngine *e = r->engine;
        // Jobs go first, since they hold a plain pointer to r.
        e->queue.drop(r);
        for (auto it = e->realms.begin(); it != e->realms.end(); ++it)
            if (*it == r) {
                e->realms.erase(it);
                break;
            }
        if (r->global) {
            JSAutoRealm ar(e->cx, *r->global);
            // The global lives on until it is collected, and any of its functions called before
            // then must find no realm rather than a freed one.
            JS::SetRealmPrivate(JS::GetObjectRealmOrNull(*r->global), nullptr);
        }
        empty_helds(e, r);
        release_roots(r);
    }
    delete r;
}

void *NqJsRealmPrivate(NqJsRealm *r) { return r ? r->priv : nullptr; }
int NqJsRealmOnThread(NqJsRealm *r) { return usable(r) ? 1 : 0; }
void NqJsRealmSetReporter(NqJsRealm *r, NqJsReporter reporter)
{
    if (r) r->reporter = reporter;
}
void NqJsRealmSetTimeLimit(NqJsRealm *r, double seconds)
{
    // Zero, negative values and NaN all mean no limit. The ceiling keeps the deadline
    // representable: 1e9 seconds is 1e18 nanoseconds, within a signed 64-bit count.
    if (r) r->time_limit = seconds > 0 && seconds < 1e9 ? seconds : 0;
}

void NqJsRealmSetMemoryLimit(NqJsRealm *r, size_t bytes)
{
    if (r) r->memory_limit = bytes;
}

size_t NqJsResidentMemory(void)
{
    FILE *f = fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long size = 0, resident = 0;
    const int n = fscanf(f, "%lu %lu", &size, &resident);
    fclose(f);
    static const long page = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
    // The second field counts pages: 25600 pages of 4096 bytes are 100 MiB. On failure the result
    // is 0, which cannot exceed a baseline plus a limit, so the script is not ended for memory.
    return n == 2 ? (size_t)resident * (size_t)page : 0;
}

// Called by native code to stop the script that is running. It reports text with the script's
// position and sets the flags; the script itself stops when the native returns to the trampoline.
void NqJsEndEvaluation(NqJsRealm *r, const char *text)
{
    if (!usable(r)) return;
    Enter in(r);
    JS_ClearPendingException(in.cx);
    // An evaluation already being ended has been reported, so a second request sends nothing but
    // still asks for the jobs to be dropped.
    if (!r->ending) {
        JS::AutoFilename file;
        unsigned line = 0;
        NqJsReport out{};
        out.message = text ? text : "";
        if (JS::DescribeScriptedCaller(in.cx, &file, &line)) {
            out.filename = file.get();
            out.lineno = line;
        }
        report_to(r, out);
    }
    r->ending = true;
    r->end_asked = true;
}

int NqJsEnding(NqJsRealm *r) { return r && r->ending ? 1 : 0; }

size_t NqJsRealmPendingJobs(NqJsRealm *r)
{
    if (!usable(r)) return 0;
    size_t n = 0;
    for (const PendingJob &job : r->engine->queue.jobs)
        if (job.realm == r) n++;
    return n;
}

void NqJsCollect(void)
{
    // A thread without a context has nothing to collect, and none is made for it.
    if (this_thread_engine && this_thread_engine->cx) JS_GC(this_thread_engine->cx);
}

void NqJsCollectCompacting(void)
{
    if (!this_thread_engine || !this_thread_engine->cx) return;
    JSContext *cx = this_thread_engine->cx;
    JS::PrepareForFullGC(cx);
    // The shrinking mode also compacts the heap and gives unused memory back; objects may move,
    // which the holds' tracers take care of.
    JS::NonIncrementalGC(cx, JS::GCOptions::Shrink, JS::GCReason::API);
}

// ---- frames ----
uint32_t NqJsFrameOpen(NqJsRealm *r)
{
    if (!usable(r)) return 0;
    ValueStack &stack = r->values->get();
    // With five values on the stack the mark is 5 and the placeholder raises the height to 6.
    // Strings made inside are recorded at 6 or more, above the mark; those made before are at 5 or
    // less and survive the close.
    uint32_t mark = (uint32_t)stack.length();
    if (!stack.append(JS::UndefinedValue())) return mark; // closing at mark still works
    return mark;
}

void NqJsFrameClose(NqJsRealm *r, uint32_t mark)
{
    // Slot 0 is always filled, so a real mark is at least 1; 0 comes from an open that was
    // refused, and closing it must not empty the stack.
    if (!usable(r) || mark == 0) return;
    while (!r->strings.empty() && r->strings.back().first > mark) r->strings.pop_back();
    ValueStack &stack = r->values->get();
    if (stack.length() > mark) stack.shrinkTo(mark);
}

// ---- evaluation ----
namespace {

// Runs fn as one evaluation of the realm: the outermost arms the time limit and afterwards runs
// the jobs, and reports a failure with an exception.
template <typename Fn>
int run_evaluation(NqJsRealm *r, Fn fn)
{
    ThreadEngine *e = r->engine;
    JSContext *cx = e->cx;
    // Nested evaluations in the same realm share the outer one's limits and flags and leave the
    // promise jobs to it.
    const bool outer = r->depth == 0;
    if (outer) {
        r->interrupted = false;
        r->ending = false;
        r->end_asked = false;
        // Measured before arming, so the first memory check already has its baseline.
        if (r->memory_limit) r->resident_start = NqJsResidentMemory();
        if (r->time_limit > 0 || r->memory_limit) e->arm(r);
    }
    r->depth++;
    bool ok = fn(cx);
    // The exception is reported and cleared here at every depth, so the native caller sees just
    // the 0 result and nothing stays pending for the script around it.
    if (!ok) report_pending(cx, r);
    // Jobs run while depth is still raised and the watchdog still armed, so the limits cover them
    // too, and an evaluation started by a job in this realm counts as nested.
    if (outer && !r->interrupted && !r->ending) e->queue.runJobs(cx);
    r->depth--;
    if (outer && (r->time_limit > 0 || r->memory_limit)) e->disarm();
    if (outer) {
        // An evaluation ended from outside fails, also when only one of its jobs was ended.
        if (r->interrupted || r->ending) ok = false;
        // An end asked for by native code also discards this realm's waiting jobs, while those of
        // other realms stay.
        if (r->end_asked) e->queue.drop(r);
        JS_ClearPendingException(cx);
        // Cleared so that the realm can be used again; natives would otherwise refuse every later
        // call.
        r->ending = false;
        r->end_asked = false;
    }
    return ok ? 1 : 0;
}

} // namespace

int NqJsEvaluate(NqJsRealm *r, const char *text, size_t length, const char *filename, unsigned line, NqJsVal *result)
{
    if (result) *result = NqJsVal{0};
    if (!usable(r) || !text) return 0;
    Enter in(r);
    JS::RootedValue rval(in.cx);
    int ok = run_evaluation(r, [&](JSContext *cx) {
        JS::CompileOptions options(cx);
        options.setFileAndLine(filename ? filename : "", line);
        JS::SourceText<mozilla::Utf8Unit> source;
        // Borrowed means the engine reads the caller's buffer directly, so text has to stay valid
        // until the call returns.
        if (!source.init(cx, text, length, JS::SourceOwnership::Borrowed)) return false;
        return JS::Evaluate(cx, options, source, &rval);
    });
    // Pushed after the evaluation, so the slot belongs to the caller's frame; until then rval
    // keeps the value rooted.
    if (ok && result) *result = push(r, rval);
    return ok;
}

int NqJsEvaluateFile(NqJsRealm *r, const char *path, NqJsVal *result)
{
    if (result) *result = NqJsVal{0};
    if (!usable(r) || !path) return 0;
    Enter in(r);
    JS::RootedValue rval(in.cx);
    int ok = run_evaluation(r, [&](JSContext *cx) {
        JS::CompileOptions options(cx);
        options.setFileAndLine(path, 1);
        // Reading and compiling happen inside the evaluation, so a missing file or a syntax error
        // is reported in the same way as an exception.
        JS::RootedScript script(cx, JS::CompileUtf8Path(cx, options, path));
        if (!script) return false;
        return JS_ExecuteScript(cx, script, &rval);
    });
    if (ok && result) *result = push(r, rval);
    return ok;
}

void NqJsReportError(NqJsRealm *r, const char *text)
{
    if (!usable(r)) return;
    Enter in(r);
    // Raises a script exception instead of calling the reporter; a native then returns 0 to throw
    // it. Passing text as an argument keeps any percent signs in it literal.
    JS_ReportErrorUTF8(in.cx, "%s", text ? text : "");
}

int NqJsReportPending(NqJsRealm *r)
{
    if (!usable(r)) return 0;
    Enter in(r);
    return report_pending(in.cx, r);
}

// ---- values ----
int NqJsTypeOf(NqJsRealm *r, NqJsVal v)
{
    if (!usable(r)) return NqJS_UNDEFINED;
    JS::Value value = value_of(r, v);
    if (value.isUndefined()) return NqJS_UNDEFINED;
    if (value.isNull()) return NqJS_NULL;
    if (value.isBoolean()) return NqJS_BOOLEAN;
    if (value.isInt32()) return NqJS_INT;
    if (value.isDouble()) return NqJS_DOUBLE;
    if (value.isString()) return NqJS_STRING;
    if (value.isObject()) return NqJS_OBJECT;
    // What remains includes symbols and big integers.
    return NqJS_OTHER;
}

NqJsVal NqJsUndefined(void) { return NqJsVal{0}; }
NqJsVal NqJsNull(NqJsRealm *r) { return usable(r) ? push(r, JS::NullValue()) : NqJsVal{0}; }
NqJsVal NqJsBoolean(NqJsRealm *r, int b) { return usable(r) ? push(r, JS::BooleanValue(b != 0)) : NqJsVal{0}; }
NqJsVal NqJsInt(NqJsRealm *r, int32_t i) { return usable(r) ? push(r, JS::Int32Value(i)) : NqJsVal{0}; }
// NumberValue stores a whole number that fits as an integer, so 3.0 reads back as NqJS_INT here
// and as NqJS_DOUBLE from NqJsDouble.
NqJsVal NqJsNumber(NqJsRealm *r, double d) { return usable(r) ? push(r, JS::NumberValue(d)) : NqJsVal{0}; }
NqJsVal NqJsDouble(NqJsRealm *r, double d) { return usable(r) ? push(r, JS::DoubleValue(d)) : NqJsVal{0}; }

NqJsVal NqJsString(NqJsRealm *r, const char *utf8)
{
    if (!usable(r)) return NqJsVal{0};
    const size_t length = utf8 ? strlen(utf8) : 0;
    // Text over the limit gives undefined, with no exception raised.
    if (length > NqJS_MAXSTRING) return NqJsVal{0};
    Enter in(r);
    JSString *s = JS_NewStringCopyUTF8Z(in.cx, JS::ConstUTF8CharsZ(utf8 ? utf8 : "", length));
    if (!s) {
        JS_ClearPendingException(in.cx);
        return NqJsVal{0};
    }
    return push(r, JS::StringValue(s));
}

NqJsVal NqJsGlobal(NqJsRealm *r) { return usable(r) ? push(r, JS::ObjectValue(**r->global)) : NqJsVal{0}; }

uint32_t NqJsRootAdd(NqJsRealm *r, NqJsVal v)
{
    // Refusing at the highest id, instead of wrapping round, is what keeps an id from being given
    // out twice.
    if (!usable(r) || r->last_root == UINT32_MAX) return 0;
    const uint32_t id = ++r->last_root;
    r->roots.emplace(id, std::make_unique<JS::PersistentRootedValue>(cx_of(r), value_of(r, v)));
    return id;
}

NqJsVal NqJsRootGet(NqJsRealm *r, uint32_t id)
{
    if (!usable(r)) return NqJsVal{0};
    auto it = r->roots.find(id);
    // Each call pushes a fresh slot that lasts as long as the current frame; the root itself stays
    // until NqJsRootRemove or the end of the realm.
    return it == r->roots.end() ? NqJsVal{0} : push(r, it->second->get());
}

void NqJsRootRemove(NqJsRealm *r, uint32_t id)
{
    if (usable(r)) r->roots.erase(id);
}

int NqJsToNumber(NqJsRealm *r, NqJsVal v, double *out)
{
    if (!usable(r)) return 0;
    Enter in(r);
    JS::RootedValue value(in.cx, value_of(r, v));
    double d;
    // The conversion can run script, such as an object's valueOf. On failure the exception is left
    // pending for the calling native and out is not written.
    if (!JS::ToNumber(in.cx, value, &d)) return 0;
    if (out) *out = d;
    return 1;
}

int NqJsToInt32(NqJsRealm *r, NqJsVal v, int32_t *out)
{
    if (!usable(r)) return 0;
    Enter in(r);
    JS::RootedValue value(in.cx, value_of(r, v));
    int32_t i;
    if (!JS::ToInt32(in.cx, value, &i)) return 0;
    if (out) *out = i;
    return 1;
}

int NqJsToBoolean(NqJsRealm *r, NqJsVal v)
{
    if (!usable(r)) return 0;
    Enter in(r);
    JS::RootedValue value(in.cx, value_of(r, v));
    return JS::ToBoolean(value) ? 1 : 0;
}

const char *NqJsToUTF8(NqJsRealm *r, NqJsVal v)
{
    if (!usable(r)) return nullptr;
    Enter in(r);
    JS::RootedValue value(in.cx, value_of(r, v));
    JS::RootedString s(in.cx, JS::ToString(in.cx, value));
    if (!s) return nullptr;
    // The text stays valid until the frame open at this moment closes. NULL means that the
    // conversion threw or the text was too long.
    return keep_string(r, encode_utf8(in.cx, s));
}

int32_t NqJsIntOf(NqJsRealm *r, NqJsVal v)
{
    if (!usable(r)) return 0;
    JS::Value value = value_of(r, v);
    if (value.isInt32()) return value.toInt32();
    if (value.isBoolean()) return value.toBoolean() ? 1 : 0;
    // Reads without running script. Doubles wrap modulo 2^32, so 4294967297.5 gives 1; strings and
    // objects give 0 rather than being converted.
    if (value.isDouble()) return JS::ToInt32(value.toDouble());
    return 0;
}

double NqJsDoubleOf(NqJsRealm *r, NqJsVal v)
{
    if (!usable(r)) return 0;
    JS::Value value = value_of(r, v);
    // Booleans count as 0 here, unlike in NqJsIntOf.
    return value.isNumber() ? value.toNumber() : 0;
}

int NqJsIsSmallWord(NqJsRealm *r, NqJsVal v)
{
    if (!usable(r)) return 0;
    JS::Value value = value_of(r, v);
    // Accepts null, false and the integers 0 to 3 stored as such; true, undefined, 4 and a value
    // stored as a double are all refused.
    return value.isNull() || value.isFalse() || (value.isInt32() && value.toInt32() >= 0 && value.toInt32() <= 3);
}

// ---- objects ----
int NqJsIsArray(NqJsRealm *r, NqJsVal v, uint32_t *length)
{
    if (!usable(r)) return 0;
    JSObject *o = object_arg(r, v);
    if (!o) return 0;
    Enter in(r);
    JS::RootedObject obj(in.cx, o);
    bool is = false;
    if (!JS::IsArrayObject(in.cx, obj, &is) || !is) {
        JS_ClearPendingException(in.cx);
        return 0;
    }
    if (length) {
        uint32_t n = 0;
        if (!JS::GetArrayLength(in.cx, obj, &n)) return 0;
        *length = n;
    }
    return 1;
}

NqJsVal NqJsNewArray(NqJsRealm *r, uint32_t length)
{
    if (!usable(r)) return NqJsVal{0};
    Enter in(r);
    JSObject *a = JS::NewArrayObject(in.cx, length);
    return a ? push(r, JS::ObjectValue(*a)) : NqJsVal{0};
}

NqJsVal NqJsNewObject(NqJsRealm *r)
{
    if (!usable(r)) return NqJsVal{0};
    Enter in(r);
    JSObject *o = JS_NewPlainObject(in.cx);
    return o ? push(r, JS::ObjectValue(*o)) : NqJsVal{0};
}

int NqJsGetElement(NqJsRealm *r, NqJsVal obj, uint32_t index, NqJsVal *out)
{
    if (!usable(r)) return 0;
    JSObject *o = object_arg(r, obj);
    if (!o) return 0;
    Enter in(r);
    JS::RootedObject object(in.cx, o);
    JS::RootedValue value(in.cx);
    // A getter or proxy may run script here. A missing element is not a failure: it yields
    // undefined and 1.
    if (!JS_GetElement(in.cx, object, index, &value)) return 0;
    if (out) *out = push(r, value);
    return 1;
}

int NqJsSetElement(NqJsRealm *r, NqJsVal obj, uint32_t index, NqJsVal v)
{
    if (!usable(r)) return 0;
    JSObject *o = object_arg(r, obj);
    if (!o) return 0;
    Enter in(r);
    JS::RootedObject object(in.cx, o);
    JS::RootedValue value(in.cx, value_of(r, v));
    return JS_SetElement(in.cx, object, index, value) ? 1 : 0;
}

int NqJsHasProperty(NqJsRealm *r, NqJsVal obj, const char *name)
{
    if (!usable(r) || !name) return 0;
    JSObject *o = object_arg(r, obj);
    if (!o) return 0;
    Enter in(r);
    JS::RootedObject object(in.cx, o);
    bool found = false;
    // Looks along the prototype chain as well. 0 can mean absent or failed; in the second case an
    // exception is pending.
    if (!JS_HasProperty(in.cx, object, name, &found)) return 0;
    return found ? 1 : 0;
}

int NqJsGetProperty(NqJsRealm *r, NqJsVal obj, const char *name, NqJsVal *out)
{
    if (!usable(r) || !name) return 0;
    JSObject *o = object_arg(r, obj);
    if (!o) return 0;
    Enter in(r);
    JS::RootedObject object(in.cx, o);
    JS::RootedValue value(in.cx);
    if (!JS_GetProperty(in.cx, object, name, &value)) return 0;
    if (out) *out = push(r, value);
    return 1;
}

int NqJsSetProperty(NqJsRealm *r, NqJsVal obj, const char *name, NqJsVal v)
{
    if (!usable(r) || !name) return 0;
    JSObject *o = object_arg(r, obj);
    if (!o) return 0;
    Enter in(r);
    JS::RootedObject object(in.cx, o);
    JS::RootedValue value(in.cx, value_of(r, v));
    return JS_SetProperty(in.cx, object, name, value) ? 1 : 0;
}

int NqJsCallFunctionName(NqJsRealm *r, NqJsVal obj, const char *name, unsigned argc, const NqJsVal *argv,
                         NqJsVal *result)
{
    if (result) *result = NqJsVal{0};
    if (!usable(r) || !name) return 0;
    JSObject *o = object_arg(r, obj);
    if (!o) return 0;
    Enter in(r);
    JS::RootedObject object(in.cx, o);
    // The arguments are copied from the value stack into rooted storage, because the called
    // function pushes and pops that stack itself.
    JS::RootedValueVector args(in.cx);
    for (unsigned i = 0; i < argc; i++)
        if (!args.append(value_of(r, argv[i]))) return 0;
    JS::RootedValue rval(in.cx);
    // Runs as an evaluation, so the limits apply and an exception is reported instead of staying
    // pending, as it does after NqJsGetProperty.
    int ok = run_evaluation(r, [&](JSContext *cx) { return JS_CallFunctionName(cx, object, name, args, &rval); });
    if (ok && result) *result = push(r, rval);
    return ok;
}

// ---- objects kept by native code ----
NqJsHeld *NqJsHeldNew(NqJsRealm *r, NqJsVal v, int strong)
{
    if (!usable(r)) return nullptr;
    // Only objects can be held; other values give NULL.
    JSObject *o = object_arg(r, v);
    if (!o) return nullptr;
    NqJsHeld *h = new NqJsHeld();
    h->realm = r;
    h->engine = r->engine;
    h->object = o;
    h->strong = strong != 0;
    // Joining the set is what makes the hold count: the tracer and the weak update walk nothing
    // else.
    r->engine->helds.insert(h);
    return h;
}

void NqJsHeldFree(NqJsHeld *h)
{
    if (!h) return;
    if (h->engine) {
        // Only the engine's own thread may change its set; elsewhere the hold stays (emptied
        // with its realm) rather than racing the collector.
        if (!this_thread_engine || this_thread_engine != h->engine) return;
        h->engine->helds.erase(h);
    }
    delete h;
}

void NqJsHeldSetStrong(NqJsHeld *h, int strong)
{
    // Ignored from another thread, because the collector reads the flag while it walks the holds.
    if (h && h->engine && this_thread_engine == h->engine) h->strong = strong != 0;
}

// NULL also once a weak hold's object has been collected, so this doubles as the test for whether
// it is still alive.
NqJsRealm *NqJsHeldRealm(NqJsHeld *h) { return h && h->object ? h->realm : nullptr; }

// The address can change when a collection moves the object, so it is good for comparing now and
// not for storing.
void *NqJsHeldAddress(NqJsHeld *h) { return h ? (void *)h->object.get() : nullptr; }

NqJsVal NqJsHeldValue(NqJsRealm *r, NqJsHeld *h)
{
    // The hold has to belong to the same thread's context as r; its object may come from another
    // realm of that context.
    if (!usable(r) || !h || !h->object || h->engine != r->engine) return NqJsVal{0};
    return push(r, JS::ObjectValue(*h->object));
}

NqJsHeld *NqJsHeldFind(const void *address)
{
    if (!address || !this_thread_engine || !this_thread_engine->cx) return nullptr;
    // A linear search through this thread's holds. When several share an object, which one comes
    // back depends on the set's order.
    for (NqJsHeld *h : this_thread_engine->helds)
        if (h->object && (const void *)h->object.get() == address) return h;
    return nullptr;
}

int NqJsHeldCall(NqJsHeld *h, const char *name, unsigned argc, const NqJsVal *argv)
{
    NqJsRealm *r = NqJsHeldRealm(h);
    // An emptied hold gives a NULL realm, which usable() refuses, so the object is not touched in
    // that case.
    if (!usable(r) || !name || h->engine != r->engine) return 0;
    JSContext *cx = cx_of(r);
    JS::RootedObject object(cx, h->object);
    JSAutoRealm ar(cx, object); // the object's own realm
    JS::RootedValueVector args(cx);
    for (unsigned i = 0; i < argc; i++)
        if (!args.append(value_of(r, argv[i]))) return 0;
    return run_evaluation(r, [&](JSContext *c) {
        JS::RootedValue rval(c);
        return JS_CallFunctionName(c, object, name, JS::HandleValueArray(args), &rval);
    });
}

// ---- objects whose reads a native function answers ----
namespace {

bool answer_read(JSContext *cx, void *hook, JS::HandleId id, JS::MutableHandleValue vp)
{
    NqJsRealm *r = current_realm(cx);
    if (!r) return false;
    std::string name;
    if (id.isInt()) {
        // Index reads reach the hook as decimal text, so obj[7] and obj["7"] both ask for "7".
        name = std::to_string(id.toInt());
    } else if (id.isString()) {
        JS::RootedString s(cx, id.toString());
        JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, s);
        if (!chars) return false;
        name = chars.get();
    } else {
        return false; // symbols are not answered
    }
    // Releases whatever the hook pushes. The answer is copied into vp before the frame closes, so
    // it outlives its slot.
    NqJsFrame frame(r);
    NqJsVal out{0};
    if (!((NqJsReadHook)hook)(r, name.c_str(), &out)) return false;
    vp.set(value_of(r, out));
    return true;
}

} // namespace

NqJsVal NqJsNewReadHookObject(NqJsRealm *r, NqJsReadHook hook)
{
    if (!usable(r) || !hook) return NqJsVal{0};
    Enter in(r);
    JS::RootedObject target(in.cx, JS_NewPlainObject(in.cx));
    if (!target) return NqJsVal{0};
    JSObject *proxy = nqjsproxy::NewReadProxy(in.cx, target, answer_read, (void *)hook);
    if (!proxy) {
        JS_ClearPendingException(in.cx);
        return NqJsVal{0};
    }
    return push(r, JS::ObjectValue(*proxy));
}

// ---- natives ----
unsigned NqJsArgc(NqJsCall *call) { return call ? call->args->length() : 0; }

NqJsVal NqJsArg(NqJsCall *call, unsigned i)
{
    // An argument that was not passed reads as undefined, as it does in script.
    if (!call || i >= call->args->length()) return NqJsVal{0};
    return push(call->realm, (*call->args)[i]);
}

NqJsVal NqJsThis(NqJsCall *call)
{
    if (!call) return NqJsVal{0};
    // In a class constructor thisv() holds no object yet, so the one class_constructor made is
    // given instead.
    if (call->made) return push(call->realm, JS::ObjectValue(**call->made));
    return push(call->realm, call->args->thisv());
}

void NqJsSetResult(NqJsCall *call, NqJsVal v)
{
    // Copied out of its slot at once, so the result survives the closing of the native's frame.
    if (call) call->args->rval().set(value_of(call->realm, v));
}

int NqJsIsConstructing(NqJsCall *call) { return call && call->args->isConstructing() ? 1 : 0; }

// Fills the caller's variables by format letter: d a double, i an int32_t, s UTF-8 text, o an
// object or null. With "d/s" and the single argument 2, the number is set and the text pointer
// keeps its earlier value.
int NqJsConvertArguments(NqJsRealm *r, NqJsCall *call, const char *format, ...)
{
    if (!usable(r) || !call || !format) return 0;
    Enter in(r);
    va_list ap;
    va_start(ap, format);
    bool optional = false;
    unsigned i = 0;
    int ok = 1;
    for (const char *f = format; *f && ok; f++) {
        if (*f == '/') {
            optional = true;
            continue;
        }
        if (*f == ' ') continue;
        // Each letter takes one pointer from the list, also for an optional argument that is
        // missing, so letters and pointers stay in step.
        void *out = va_arg(ap, void *);
        if (i >= call->args->length()) {
            if (optional) {
                i++;
                continue;
            }
            // Reached when a letter before any / has no argument. Variables filled earlier keep
            // what was written, so a caller should ignore them all on failure.
            JS_ReportErrorUTF8(in.cx, "%s", "Wrong number of parameters");
            ok = 0;
            break;
        }
        JS::RootedValue value(in.cx, (*call->args)[i]);
        switch (*f) {
        case 'd': {
            double d;
            if (!JS::ToNumber(in.cx, value, &d))
                ok = 0;
            else
                *(double *)out = d;
            break;
        }
        case 'i': {
            int32_t n;
            if (!JS::ToInt32(in.cx, value, &n))
                ok = 0;
            else
                *(int32_t *)out = n;
            break;
        }
        case 's': {
            JS::RootedString s(in.cx, JS::ToString(in.cx, value));
            // The text belongs to the realm and lasts until the calling native's frame closes, so
            // the native neither frees nor keeps it.
            const char *text = s ? keep_string(r, encode_utf8(in.cx, s)) : nullptr;
            if (!text)
                ok = 0;
            else
                *(const char **)out = text;
            break;
        }
        case 'o':
            // Null is accepted and gives a slot of type NqJS_NULL, so callers have to expect it;
            // undefined and other primitives are errors.
            if (!value.isObjectOrNull()) {
                JS_ReportErrorUTF8(in.cx, "%s", "Illegal parameter");
                ok = 0;
            } else {
                *(NqJsVal *)out = push(r, value);
            }
            break;
        default: JS_ReportErrorUTF8(in.cx, "invalid argument format character %c", *f); ok = 0;
        }
        i++;
    }
    va_end(ap);
    return ok;
}

int NqJsDefineFunction(NqJsRealm *r, NqJsVal obj, const char *name, NqJsNative fn, unsigned nargs)
{
    if (!usable(r) || !name || !fn) return 0;
    JSObject *o = object_arg(r, obj);
    if (!o) return 0;
    Enter in(r);
    JS::RootedObject object(in.cx, o);
    return new_native(in.cx, object, name, fn, nargs) ? 1 : 0;
}

NqJsVal NqJsEnumerate(NqJsRealm *r, NqJsVal obj)
{
    if (!usable(r)) return NqJsVal{0};
    JSObject *o = object_arg(r, obj);
    if (!o) return NqJsVal{0};
    Enter in(r);
    JS::RootedObject current(in.cx, o);
    JS::RootedObject names(in.cx, JS::NewArrayObject(in.cx, 0));
    if (!names) return NqJsVal{0};
    // Names already listed, so one that appears again further up the chain is skipped: an object
    // with a and b over a prototype with b and c gives a, b, c.
    std::unordered_set<std::string> seen;
    uint32_t count = 0;
    while (current) {
        JS::Rooted<JS::IdVector> ids(in.cx, JS::IdVector(in.cx));
        if (!JS_Enumerate(in.cx, current, &ids)) return NqJsVal{0};
        // At the cap the result is cut short without an error.
        for (size_t i = 0; i < ids.length() && count < NqJS_MAXENUMERATE; i++) {
            JS::RootedValue idv(in.cx);
            if (!JS_IdToValue(in.cx, ids[i], &idv)) return NqJsVal{0};
            JS::RootedString text(in.cx, JS::ToString(in.cx, idv));
            if (!text) return NqJsVal{0};
            JS::UniqueChars chars = JS_EncodeStringToUTF8(in.cx, text);
            if (!chars) return NqJsVal{0};
            if (!seen.insert(chars.get()).second) continue;
            JS::RootedValue element(in.cx, JS::StringValue(text));
            if (!JS_SetElement(in.cx, names, count++, element)) return NqJsVal{0};
        }
        JS::RootedObject proto(in.cx);
        // The walk ends at the object whose prototype is null. An exception on the way stays
        // pending and the result is undefined.
        if (!JS_GetPrototype(in.cx, current, &proto)) return NqJsVal{0};
        current = proto;
    }
    return push(r, JS::ObjectValue(*names));
}

const char *NqJsClassNameOf(NqJsRealm *r, NqJsVal v)
{
    if (!usable(r)) return nullptr;
    JSObject *o = object_arg(r, v);
    if (!o) return nullptr;
    return JS::GetClass(o)->name;
}

// ---- classes ----
int NqJsInitClass(NqJsRealm *r, const NqJsClassDef *def)
{
    if (!usable(r) || !def || !def->name) return 0;
    // Repeating the call for a realm does nothing, so callers need not keep track. The engine
    // class is shared, but each realm gets its own prototype.
    if (r->protos.count(def)) return 1;
    AdapterClass *ac = adapter_class(def);
    Enter in(r);
    JS::RootedObject global(in.cx, *r->global);
    JS::RootedObject proto(in.cx, JS_InitClass(in.cx, global, nullptr, &ac->cls, class_constructor, def->nargs, nullptr,
                                               nullptr, nullptr, nullptr));
    if (!proto) return 0;
    // The tables end at an entry whose name is NULL, and a missing table is simply empty.
    for (const NqJsMethod *m = def->methods; m && m->name; m++)
        if (!new_native(in.cx, proto, m->name, m->fn, m->nargs)) return 0;
    for (const NqJsProperty *p = def->properties; p && p->name; p++) {
        JS::RootedObject getter(in.cx), setter(in.cx);
        auto accessor = [&](NqJsNative fn, unsigned nargs, JS::MutableHandleObject out) {
            // A property without a getter or a setter keeps a null accessor, so a missing setter
            // makes it read-only.
            if (!fn) return true;
            JSFunction *f = js::NewFunctionWithReserved(in.cx, native_trampoline, nargs, 0, p->name);
            if (!f) return false;
            out.set(JS_GetFunctionObject(f));
            js::SetFunctionNativeReserved(out, 0, JS::PrivateValue((void *)fn));
            return true;
        };
        if (!accessor(p->get, 0, &getter) || !accessor(p->set, 1, &setter)) return 0;
        if (!JS_DefineProperty(in.cx, proto, p->name, getter, setter, JSPROP_ENUMERATE)) return 0;
    }
    if (def->static_methods) {
        JS::RootedValue ctorv(in.cx);
        // JS_InitClass has placed the constructor on the global under the class's name, and static
        // methods are attached to that function.
        if (!JS_GetProperty(in.cx, global, def->name, &ctorv) || !ctorv.isObject()) return 0;
        JS::RootedObject ctor(in.cx, &ctorv.toObject());
        for (const NqJsMethod *m = def->static_methods; m->name; m++)
            if (!new_native(in.cx, ctor, m->name, m->fn, m->nargs)) return 0;
    }
    // Recorded last, so a class that failed halfway is not taken for ready by NqJsNewInstance.
    r->protos.emplace(def, std::make_unique<JS::PersistentRootedObject>(in.cx, proto));
    return 1;
}

NqJsVal NqJsNewInstance(NqJsRealm *r, const NqJsClassDef *def, void *priv)
{
    if (!usable(r) || !def) return NqJsVal{0};
    auto it = r->protos.find(def);
    const AdapterClass *ac = find_adapter_class(def);
    if (it == r->protos.end() || !ac) return NqJsVal{0};
    Enter in(r);
    JS::RootedObject proto(in.cx, *it->second);
    // Builds the object without calling the class's constructor, so priv comes straight from
    // native code.
    JSObject *o = JS_NewObjectWithGivenProto(in.cx, &ac->cls, proto);
    if (!o) return NqJsVal{0};
    // From here def's finalizer receives priv when the object is collected. On the failing paths
    // above, priv stays with the caller.
    JS::SetReservedSlot(o, 0, JS::PrivateValue(priv));
    return push(r, JS::ObjectValue(*o));
}

void *NqJsGetPrivate(NqJsRealm *r, NqJsVal v, const NqJsClassDef *def)
{
    if (!usable(r) || !def) return nullptr;
    JSObject *o = object_arg(r, v);
    const AdapterClass *ac = find_adapter_class(def);
    // Each definition has one engine class, so comparing the addresses proves what priv points to.
    // Without this check a caller could read another class's pointer as its own.
    if (!o || !ac || JS::GetClass(o) != &ac->cls) return nullptr;
    return JS::GetMaybePtrFromReservedSlot<void>(o, 0);
}

int NqJsSetPrivate(NqJsRealm *r, NqJsVal v, const NqJsClassDef *def, void *priv)
{
    if (!usable(r) || !def) return 0;
    JSObject *o = object_arg(r, v);
    const AdapterClass *ac = find_adapter_class(def);
    if (!o || !ac || JS::GetClass(o) != &ac->cls) return 0;
    void *old = JS::GetMaybePtrFromReservedSlot<void>(o, 0);
    // The object owns its private pointer, so a replaced one is finalized now. Setting the same
    // pointer again must not do that, as the object would keep a finalized pointer.
    if (old && old != priv && def->finalize) def->finalize(old);
    JS::SetReservedSlot(o, 0, JS::PrivateValue(priv));
    return 1;
}

int NqJsInstanceOf(NqJsRealm *r, NqJsVal v, const NqJsClassDef *def)
{
    if (!usable(r) || !def) return 0;
    JSObject *o = object_arg(r, v);
    const AdapterClass *ac = find_adapter_class(def);
    // Tests the engine class rather than the prototype chain, so changing an object's prototype in
    // script does not alter the answer.
    return o && ac && JS::GetClass(o) == &ac->cls ? 1 : 0;
}
