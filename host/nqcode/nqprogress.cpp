// The host's progress indicator (class 247): keeps the state of the operation it shows and
// answers each step with the user's cancel request.
//
// The operation may run on another thread than the one that cancels it, so the state is
// atomic and the text is guarded by a mutex.
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqprogress.h"

#include <stdint.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>

#include "oops/nqattrtable.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// The state of one indicator, shared between the thread that runs the operation and the one that
// watches or cancels it. Each number is atomic on its own, but they do not change together: a
// reader may see the new range beside the old position while begin() runs. The two strings are
// touched only under text_lock.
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

// The instance data is just a pointer. The atomics and the mutex need real construction, so they
// live in a Progress made with new, which init_state() sets up and NqRM_DELETE destroys.
struct ProgressData {
    Progress *state;
};

ProgressData *progress_data(NqCLASS *cl, NqOBJ *obj) { return (ProgressData *)NqCL_IADDR(cl, obj); }

void set_text(Progress *p, const char *text)
{
    // A null text is stored as an empty string, since a std::string must not be assigned from a
    // null pointer.
    std::lock_guard<std::mutex> lock(p->text_lock);
    p->text = text ? text : "";
}

// Starts a new operation on the same indicator. Clearing cancel keeps a request left from the last
// operation from stopping this one, which also means that a cancel set before the begin is
// dropped. The begins count is not reset; it runs over the life of the object.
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

// Records the position as given, without holding it to the range, and answers 1 when a cancel was
// asked, else 0. The caller has to stop by itself; nothing here ends the operation.
void *progress_to(Progress *p, int position)
{
    p->position = position;
    p->steps++;
    return (void *)(intptr_t)(p->cancel.load() ? 1 : 0);
}

void *progress_to_relative(Progress *p, const NqFLOAT *fraction)
{
    // lround() has no useful result for NaN, so a missing or NaN fraction only asks for the cancel
    // state: neither position nor steps change.
    if (!fraction || std::isnan(*fraction)) return (void *)(intptr_t)(p->cancel.load() ? 1 : 0);
    // Clamping keeps the position within 0 to range. With a range of 200, a fraction of 0.25 gives
    // 50, and 1.7 counts as 1 and gives 200.
    const NqFLOAT f = std::clamp(*fraction, 0.0, 1.0);
    return progress_to(p, (int)std::lround(f * p->range.load()));
}

// Only the active mark is cleared. Range, position, steps and cancel keep their last values, so
// they can still be read until the next begin().
void *end(Progress *p)
{
    p->active = 0;
    p->ends++;
    return (void *)1;
}

// ---- the attributes: kept in the shared state ----

Progress *state_of(NqCLASS *cl, NqOBJ *obj) { return progress_data(cl, obj)->state; }

int text_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Progress *p = state_of(cl, obj);
    std::lock_guard<std::mutex> lock(p->text_lock);
    // The answer points into text_out and not into text, so a later set_text() from another thread
    // leaves the string just handed out alone. The next GET overwrites it, so a caller who needs
    // it longer must copy it.
    p->text_out = p->text;
    *(const char **)v = p->text_out.c_str();
    return 1;
}
int text_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_text(state_of(cl, obj), *(const char **)v);
    return 1;
}
int cancel_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = state_of(cl, obj)->cancel;
    return 1;
}
int cancel_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // Any non-zero value is stored as 1. The running operation learns of it at its next progress
    // step.
    state_of(cl, obj)->cancel = *(const NqINT *)v ? 1 : 0;
    return 1;
}
// A counter of the state, read-only.
template <std::atomic<int> Progress::*counter>
int counter_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (state_of(cl, obj)->*counter).load();
    return 1;
}

const NqTAGNAME progress_attrs[] = {
    NqAccess("InfoString", NqPROGREA_InfoString, NqTID_STRING, text_get, text_set),
    NqAccess("Cancel", NqPROGREA_Cancel, NqTID_BOOLEAN, cancel_get, cancel_set),
    NqAccess("Range", NqPROGREA_Range, NqTID_INTEGER, counter_get<&Progress::range>, nullptr),
    NqAccess("Position", NqPROGREA_Position, NqTID_INTEGER, counter_get<&Progress::position>, nullptr),
    NqAccess("Active", NqPROGREA_Active, NqTID_BOOLEAN, counter_get<&Progress::active>, nullptr),
    NqAccess("Steps", NqPROGREA_Steps, NqTID_INTEGER, counter_get<&Progress::steps>, nullptr),
    NqAccess("Begins", NqPROGREA_Begins, NqTID_INTEGER, counter_get<&Progress::begins>, nullptr),
    NqAccess("Ends", NqPROGREA_Ends, NqTID_INTEGER, counter_get<&Progress::ends>, nullptr),
    NqTAGNAME{},
};

// A new indicator, or a copy: a copy has a state of its own that starts as the original's
// text, not yet begun.
void init_state(NqCLASS *cl, NqOBJ *obj) { progress_data(cl, obj)->state = new Progress; }
const NqATTRCLASS progress_class = {progress_attrs, nullptr, "Progress", init_state, nullptr, nullptr};

NqCLASSREG progress_reg;

// COPY and DELETE have cases of their own ahead of the general attribute handling, because the
// state pointer needs its own treatment there. The progress methods take their argument in p3.
void *progress_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_COPY: {
        NqOBJ *o = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &progress_class);
        if (!o) return NULL;
        // The copy gets its own Progress before anything uses it, so that two objects never share,
        // and later delete, the same state.
        init_state(cl, o);
        Progress *from = state_of(cl, obj);
        // The original's lock is held while its text is read. set_text() then takes the copy's
        // lock, which is a different mutex, so this thread does not block itself.
        std::lock_guard<std::mutex> lock(from->text_lock);
        set_text(state_of(cl, o), from->text.c_str());
        return o;
    }
    case NqRM_DELETE:
        // The state goes before the superclass handles the delete, while the instance data is
        // still there to read.
        delete progress_data(cl, obj)->state;
        progress_data(cl, obj)->state = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPROGREM_BEGIN: return begin(progress_data(cl, obj)->state, NqWordToInt(p3));
    case NqPROGREM_PROGRESSTO: return progress_to(progress_data(cl, obj)->state, NqWordToInt(p3));
    case NqPROGREM_PROGRESSTORELATIVE: return progress_to_relative(progress_data(cl, obj)->state, (NqFLOAT *)p3);
    case NqPROGREM_END: return end(progress_data(cl, obj)->state);
    case NqPROGREM_SHOWTEXT: set_text(progress_data(cl, obj)->state, (const char *)p3); return (void *)1;
    case NqRCM_FREECLASS:
        // FREECLASS is acted on only when the message is sent to the class itself, that is when
        // class and object are the same pointer.
        if ((NqOBJ *)cl == obj) NqClassRegFree(&progress_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &progress_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterProgressClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_PROGRE, progress_dispatch, (int)sizeof(ProgressData), "nqprogress", "nqcode", NULL, 0,
        NULL,        NULL};
    // The root class comes first because it is the superclass named in def. If it fails, this
    // class is not registered and the result is 0.
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &progress_reg);
}
