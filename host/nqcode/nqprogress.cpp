// The host's progress indicator (class 247): keeps the state of the operation it shows and
// answers each step with the user's cancel request.
//
// The operation may run on another thread than the one that cancels it, so the state is
// atomic and the text is guarded by a mutex.
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqprogress.h"

#include <stdint.h>

#include <atomic>
#include <mutex>
#include <string>

#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct Progress {
    std::atomic<int> cancel{0};
    std::atomic<int> range{0};
    std::atomic<int> position{0};
    std::atomic<int> active{0};
    std::atomic<int> steps{0};
    std::atomic<int> begins{0};
    std::atomic<int> ends{0};
    std::mutex text_lock;
    std::string text;
    std::string text_out; // what the last GET of the text answered; lives until the next GET
};

struct ProgressData {
    Progress *state;
};

ProgressData *progress_data(NqCLASS *cl, NqOBJ *obj) { return (ProgressData *)NqCL_IADDR(cl, obj); }

void set_text(Progress *p, const char *text)
{
    std::lock_guard<std::mutex> lock(p->text_lock);
    p->text = text ? text : "";
}

void *begin(Progress *p, int range)
{
    p->range = range;
    p->position = 0;
    p->steps = 0;
    p->cancel = 0;
    p->active = 1;
    p->begins++;
    return (void *)1;
}

void *progress_to(Progress *p, int position)
{
    p->position = position;
    p->steps++;
    return (void *)(intptr_t)(p->cancel.load() ? 1 : 0);
}

void *end(Progress *p)
{
    p->active = 0;
    p->ends++;
    return (void *)1;
}

// Every tag of the class is read here; the others go to the superclass one by one.
void *progress_attrs(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    Progress *p = progress_data(cl, obj)->state;
    void *result = NULL;
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqTAG_LINE || t->ident == NqTAG_FILE) continue;
        bool set = method == NqRM_SET;
        std::atomic<int> *counter = nullptr;
        switch (t->ident) {
        case NqPROGREA_InfoString:
            if (set) {
                set_text(p, (const char *)t->value);
            } else {
                std::lock_guard<std::mutex> lock(p->text_lock);
                p->text_out = p->text;
                *(const char **)t->value = p->text_out.c_str();
            }
            continue;
        case NqPROGREA_Cancel:
            if (set)
                p->cancel = NqWordToInt(t->value) ? 1 : 0;
            else
                *(int *)t->value = p->cancel;
            continue;
        case NqPROGREA_Range: counter = &p->range; break;
        case NqPROGREA_Position: counter = &p->position; break;
        case NqPROGREA_Active: counter = &p->active; break;
        case NqPROGREA_Steps: counter = &p->steps; break;
        case NqPROGREA_Begins: counter = &p->begins; break;
        case NqPROGREA_Ends: counter = &p->ends; break;
        default: break;
        }
        if (counter && !set) {
            *(int *)t->value = counter->load();
            continue;
        }
        if (counter) { // read-only
            result = t;
            continue;
        }
        NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        if (NqDoSuperA(cl, obj, method, one)) result = t;
    }
    return result;
}

NqCLASSREG progress_reg;

void *progress_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        progress_data(cl, o)->state = new Progress;
        if (const char *text = (const char *)NqTagVal((NqTAG *)p3, NqPROGREA_InfoString, NULL))
            set_text(progress_data(cl, o)->state, text);
        return o;
    }
    case NqRM_DELETE:
        delete progress_data(cl, obj)->state;
        progress_data(cl, obj)->state = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET:
    case NqRM_GET: return progress_attrs(cl, obj, method, (NqTAG *)p3);
    case NqPROGREM_BEGIN: return begin(progress_data(cl, obj)->state, NqWordToInt(p3));
    case NqPROGREM_PROGRESSTO: return progress_to(progress_data(cl, obj)->state, NqWordToInt(p3));
    case NqPROGREM_END: return end(progress_data(cl, obj)->state);
    case NqPROGREM_SHOWTEXT: set_text(progress_data(cl, obj)->state, (const char *)p3); return (void *)1;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&progress_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterProgressClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_PROGRE, progress_dispatch, (int)sizeof(ProgressData), "nqprogress", "nqcode", NULL, 0,
        NULL,        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &progress_reg);
}
