// The host's task class (1): a task object runs a function on a thread of its
// own, or stands for the thread that created it.
//
// Threads are POSIX threads, so that a task may end itself with
// NqTaskWaitTermination (pthread_exit) and still be cleaned up: the end of a
// thread is recorded by a destructor, which also runs while pthread_exit
// unwinds the thread.
#include "nqsystem/nqtask.h"

#include <pthread.h>
#include <stdint.h>
#include <string.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "nqsystem/nqsystem.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// What the object and its thread share. It lives as long as both need it:
// the object frees it after joining the thread, or a thread whose object was
// deleted from the thread itself frees it when it ends.
struct Runner {
    pthread_t thread;
    std::mutex mutex;
    bool orphaned = false; // the object is gone; the thread frees this record
};

struct TaskData {
    NqTASKCODE code;
    void *param1;
    void *param2;
    NqINT priority;
    NqINT last_interrupt;
    Runner *runner; // NULL for a task that stands for its creating thread
};

// Live task objects and the threads they stand for, for NqTCM_FIND_TASK.
struct Entry {
    NqOBJ *task;
    unsigned long thread_id; // 0 until a new thread has started
};

std::mutex registry_lock;
std::vector<Entry> registry;
} // namespace

static TaskData *task_data(NqCLASS *cl, NqOBJ *obj) { return (TaskData *)NqCL_IADDR(cl, obj); }

// ---------------------------------------------------------------------------
// Registry of live tasks

static void register_task(NqOBJ *task, unsigned long thread_id)
{
    std::lock_guard<std::mutex> lock(registry_lock);
    registry.push_back(Entry{task, thread_id});
}

static void set_task_thread(NqOBJ *task, unsigned long thread_id)
{
    std::lock_guard<std::mutex> lock(registry_lock);
    for (Entry &e : registry)
        if (e.task == task) e.thread_id = thread_id;
}

static void unregister_task(NqOBJ *task)
{
    std::lock_guard<std::mutex> lock(registry_lock);
    for (size_t i = 0; i < registry.size(); i++)
        if (registry[i].task == task) {
            registry.erase(registry.begin() + (long)i);
            return;
        }
}

// The task of that name, or with NULL the newest task of the calling thread.
static NqOBJ *find_task(const char *name)
{
    std::lock_guard<std::mutex> lock(registry_lock);
    const unsigned long self = NqGetCurrentThreadId();
    for (auto e = registry.rbegin(); e != registry.rend(); ++e) {
        const char *task_name = ((NqOBJECT *)e->task)->name;
        if (name ? (task_name && strcmp(task_name, name) == 0) : e->thread_id == self) return e->task;
    }
    return NULL;
}

// ---------------------------------------------------------------------------
// Threads

struct ThreadStart {
    NqOBJ *task;
    Runner *runner;
    NqTASKCODE code;
    void *param1, *param2;
};

// Records the end of the thread, also when it ends through pthread_exit.
class ThreadEnd {
  public:
    explicit ThreadEnd(Runner *runner) : runner_(runner) {}
    ~ThreadEnd()
    {
        bool orphaned;
        {
            std::lock_guard<std::mutex> lock(runner_->mutex);
            orphaned = runner_->orphaned;
        }
        if (orphaned) delete runner_;
    }
    ThreadEnd(const ThreadEnd &) = delete;
    ThreadEnd &operator=(const ThreadEnd &) = delete;

  private:
    Runner *runner_;
};

static void *thread_main(void *arg)
{
    ThreadStart start = *(ThreadStart *)arg;
    delete (ThreadStart *)arg;
    ThreadEnd end(start.runner);
    set_task_thread(start.task, NqGetCurrentThreadId());
    start.code(start.param1, start.param2);
    return NULL;
}

static bool start_thread(NqOBJ *task, TaskData *t)
{
    t->runner = new Runner;
    ThreadStart *start = new ThreadStart{task, t->runner, t->code, t->param1, t->param2};
    if (pthread_create(&t->runner->thread, NULL, thread_main, start) != 0) {
        delete start;
        delete t->runner;
        t->runner = NULL;
        return false;
    }
    return true;
}

// Waits for the task's thread to end; from the thread itself it lets go.
static void stop_thread(TaskData *t)
{
    Runner *runner = t->runner;
    if (!runner) return;
    t->runner = NULL;
    if (pthread_equal(runner->thread, pthread_self())) {
        std::lock_guard<std::mutex> lock(runner->mutex);
        runner->orphaned = true;
        pthread_detach(runner->thread);
        return;
    }
    pthread_join(runner->thread, NULL);
    delete runner;
}

// ---------------------------------------------------------------------------
// Dispatcher

static void read_create_tags(TaskData *t, NqTAG *tags)
{
    int params = 0;
    NqTAG *state = tags, *tag;
    while ((tag = NqTagNext(&state)) != NULL) {
        switch (tag->ident) {
        case NqTA_Code: t->code = (NqTASKCODE)tag->value; break;
        case NqTA_Param:
            if (params == 0)
                t->param1 = tag->value;
            else if (params == 1)
                t->param2 = tag->value;
            params++;
            break;
        default: break;
        }
    }
}

// The priority; the code and its parameters are creation tags (NqTA_Param twice gives both).
static const NqTAGNAME task_attrs[] = {
    NqField("Priority", NqTA_Priority, NqTID_INTEGER, NqIN(TaskData, priority)),
    NqTAGNAME{},
};
static const TaskData task_defaults = {NULL, NULL, NULL, NqTPRI_NORMAL, 0, NULL};
static const NqATTRCLASS task_class = {task_attrs, &task_defaults, "Task", NULL, NULL, NULL};

static void *create_task(NqCLASS *cl, NqOBJ *obj, int, void *p1, void *p2, void *p3)
{
    NqOBJ *task = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &task_class);
    if (!task) return NULL;
    TaskData *t = task_data(cl, task);
    read_create_tags(t, (NqTAG *)p3);
    if (!t->code) {
        register_task(task, NqGetCurrentThreadId());
        return task;
    }
    register_task(task, 0);
    if (!start_thread(task, t)) {
        NqError("Cannot start a task thread");
        unregister_task(task);
        NqDoSuperA3(cl, task, NqRM_DELETE, p1, NULL, NULL);
        return NULL;
    }
    return task;
}

static void *wait_for_signal(NqTAG *tags)
{
    NqOBJ *signal = (NqOBJ *)NqTagVal(tags, NqTA_Signal, NULL);
    if (!signal) return NULL;
    const intptr_t ms = NqWordToInt(NqTagVal(tags, NqTA_TimeOut, NULL));
    return NqSendMsgA3(signal, NqSIGM_WAIT, NULL, NULL, NqIntToWord(ms > 0 ? ms : 0));
}

// A copy has the original's priority and stands, like a task made without code, for the
// thread that copies it: it runs no thread of its own.
static void *copy_task(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *task = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &task_class);
    if (!task) return NULL;
    TaskData *t = task_data(cl, task);
    t->code = NULL;
    t->param1 = t->param2 = NULL;
    t->runner = NULL;
    register_task(task, NqGetCurrentThreadId());
    return task;
}

static NqCLASSREG task_reg;

static void *task_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return create_task(cl, obj, method, p1, p2, p3);
    case NqRM_COPY: return copy_task(cl, obj, p1, p2, p3);
    case NqRM_DELETE:
        unregister_task(obj);
        stop_thread(task_data(cl, obj));
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTM_WAIT: return wait_for_signal((NqTAG *)p3);
    case NqTCM_FIND_TASK: return find_task((const char *)p3);
    case NqTM_LASTINTERRUPT: return NqIntToWord(task_data(cl, obj)->last_interrupt);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&task_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &task_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterTaskClass(NqAPP *app)
{
    // Every task has a signal of its own.
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_TASK, task_dispatch, (int)sizeof(TaskData), "nqtask", "nqsystem", NULL, 0, NULL, NULL};
    return NqRegisterSignalClass(app) && NqClassRegister(app, &def, &task_reg);
}
