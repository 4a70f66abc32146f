// The host's macro recorder (class 101): keeps what it is sent, so that the
// actions of tools and gadgets can be read back.
#include "nqcode/nqmacro.h"

#include "nqcode/nqcodestandin.h"

#include <deque>
#include <mutex>
#include <vector>

#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct Recording {
    std::mutex mutex;
    // Deques: records handed out stay where they are while more are added.
    std::deque<NqMACRORECORD> records;
    std::deque<std::vector<NqTAG>> tag_copies; // storage of each record's tags (or empty)
};

struct RecorderData {
    Recording *recording;
};

bool carries_tags(int method)
{
    return method == NqMCM_EXECSNDMSG || method == NqMCM_ADDMACEVENT || method == NqRM_SET;
}

// Messages about the recorder object itself are not user actions.
bool is_recorded(int method) { return method >= 1000 || method == NqRM_SET; }

bool is_macro_tag(NqINT tag) { return tag >= 101500 && tag < 102000; }

} // namespace

static NqCLASSREG recorder_reg;

static RecorderData *recorder_data(NqCLASS *cl, NqOBJ *obj) { return (RecorderData *)NqCL_IADDR(cl, obj); }

static Recording *recording_of(NqOBJ *recorder)
{
    if (!recorder || !recorder_reg.cl || !NqObjectIsOfKind(recorder, NqCLID_MACCL)) return nullptr;
    return recorder_data(recorder_reg.cl, recorder)->recording;
}

static void record(Recording *r, int method, void *p1, void *p2, void *p3)
{
    std::vector<NqTAG> tags;
    if (carries_tags(method)) {
        NqTAG *state = (NqTAG *)p3, *t;
        while ((t = NqTagNext(&state)) != NULL) tags.push_back(*t);
        tags.push_back(NqTAG{NqTAG_END, NULL});
    }
    std::lock_guard<std::mutex> lock(r->mutex);
    r->tag_copies.push_back(std::move(tags));
    std::vector<NqTAG> &copy = r->tag_copies.back();
    NqMACRORECORD rec = {
        method, p1, p2, p3, copy.empty() ? NULL : copy.data(), copy.empty() ? 0 : (int)copy.size() - 1};
    r->records.push_back(rec);
}

// SET: the recorder's own settings are accepted, anything else goes to the superclass.
static void *set_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqTAG_LINE || t->ident == NqTAG_FILE || is_macro_tag(t->ident)) continue;
        NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        if (NqDoSuperA(cl, obj, NqRM_SET, one)) result = t;
    }
    return result;
}

static void *recorder_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *recorder = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (recorder) recorder_data(cl, recorder)->recording = new Recording;
        return recorder;
    }
    case NqRM_DELETE:
        delete recorder_data(cl, obj)->recording;
        recorder_data(cl, obj)->recording = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&recorder_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    if (obj == (NqOBJ *)cl || !is_recorded(method)) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    record(recorder_data(cl, obj)->recording, method, p1, p2, p3);
    if (method == NqRM_SET) return set_attrs(cl, obj, (NqTAG *)p3);
    return NULL;
}

int NqRegisterMacroRecorderClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_MACCL, recorder_dispatch, (int)sizeof(RecorderData), "nqmacrorecorder", "nqcode", NULL, 0,
        NULL,        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &recorder_reg);
}

int NqMacroRecorderCount(NqOBJ *recorder)
{
    Recording *r = recording_of(recorder);
    if (!r) return 0;
    std::lock_guard<std::mutex> lock(r->mutex);
    return (int)r->records.size();
}

const NqMACRORECORD *NqMacroRecorderAt(NqOBJ *recorder, int index)
{
    Recording *r = recording_of(recorder);
    if (!r) return NULL;
    std::lock_guard<std::mutex> lock(r->mutex);
    if (index < 0 || (size_t)index >= r->records.size()) return NULL;
    return &r->records[(size_t)index];
}

void NqMacroRecorderClear(NqOBJ *recorder)
{
    Recording *r = recording_of(recorder);
    if (!r) return;
    std::lock_guard<std::mutex> lock(r->mutex);
    r->records.clear();
    r->tag_copies.clear();
}
