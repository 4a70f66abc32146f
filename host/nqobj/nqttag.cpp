// The host's animated-tag base (70, "nqttag"): the class every primitive is of. The tagged
// values live in the primitive's attribute store, which answers their methods; this class
// passes every other message on; it queues an object's deferred messages. It keeps the time
// each object last heard (NqTTM_TIME, answered by NqTTA_Time): a change of time is no edit, so it
// is kept beside the object's values, never in its store or its undo steps.
#include "nqobj/nqttag.h"
#include "nqobjprivate.h"
#include "oops/nqidle.h"
#include "oops/nqmodel.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include "nqobj/nqlevel.h" // NqPRIMM_CONSTRAINTS
#include "oops/nqvalcheck.h"

#include "nqobj/nqcamobj.h"
#include "nqobj/nqobjstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqtags.h"

#include <vector>

namespace {

NqCLASSREG ttag_reg;

// The values every object may carry: a primitive keeps them in its store as these types say,
// an object of this class alone here.
struct TTagData {
    NqUBYTE enabled;
    NqUBYTE anim_record;
    NqUBYTE anim_if_target;
};

const NqTAGNAME ttag_attrs[] = {
    NqField("Enabled", NqTTA_Enabled, NqTID_BOOLEAN, NqIN(TTagData, enabled)),
    NqField("AnimRecord", NqTTA_AnimRecord, NqTID_BOOLEAN, NqIN(TTagData, anim_record)),
    NqField("AnimIfTarget", NqTTA_AnimIfTarget, NqTID_BOOLEAN, NqIN(TTagData, anim_if_target)),
    NqTAGNAME{},
};

const NqATTRCLASS ttag_class = {ttag_attrs, nullptr, "TaggedValue", nullptr, nullptr, nullptr};

// The choreographies a test says animate an object (this host plays none itself).
std::mutex chor_lock;
std::unordered_map<NqOBJ *, int> chor_counts;

void *chor_count(NqOBJ *obj)
{
    std::lock_guard<std::mutex> hold(chor_lock);
    auto it = chor_counts.find(obj);
    return it == chor_counts.end() ? NqIntToWord(NqHostChorCount(obj)) : NqIntToWord(it->second);
}

// The time each object last heard, in seconds (objects that heard none answer 0).
std::mutex time_lock;
std::unordered_map<NqOBJ *, NqFLOAT> times;

void *hear_time(NqOBJ *obj, const NqFLOAT *t)
{
    if (!t || !NqValueOk(*t)) return NULL; // no time to keep
    std::lock_guard<std::mutex> hold(time_lock);
    times[obj] = *t;
    return (void *)1;
}

// The keys an object recorded (NqTTM_RECORD) and the timeline it was given.
struct TimeKey {
    NqFLOAT t;
    NqINT tag;
    NqVECTOR value;
};
struct Keyed {
    bool recording = false, placed = false, mirrored = false;
    std::vector<TimeKey> keys;
    NqFLOAT begin = 0, end = 0;
    int chors = 0; // key-frame choreographies
};
std::mutex keyed_lock;
std::unordered_map<NqOBJ *, Keyed> keyed;

bool recorded_tag(NqINT tag)
{
    return tag == NqPRIMA_MatrixRotate || tag == NqPRIMA_MatrixTranslate || tag == NqCAMA_Scale ||
           tag == NqCAMA_FocusingDistance;
}

// A change while recording: each recorded tag's value now is its key at the time heard last.
// The announcement is a tag list like any other (it may go on in another through NqTAG_MORE); one
// that names no recorded tag costs no look-up.
void record_keys(NqOBJ *obj, const NqTAG *changed)
{
    std::vector<NqINT> tags;
    NqTAG *state = (NqTAG *)changed, *t;
    while (state && (t = NqTagNext(&state)) != NULL)
        if (recorded_tag(t->ident)) tags.push_back(t->ident);
    if (tags.empty()) return;
    {
        std::lock_guard<std::mutex> hold(keyed_lock);
        auto it = keyed.find(obj);
        if (it == keyed.end() || !it->second.recording) return;
    }
    const NqFLOAT time = NqHostHeardTime(obj);
    for (NqINT tag : tags) {
        NqVECTOR v = {0, 0, 0};
        if (tag == NqPRIMA_MatrixRotate || tag == NqPRIMA_MatrixTranslate)
            NqGetAttrs(obj, tag, &v, NqTAG_END);
        else
            NqGetAttrs(obj, tag, &v.r, NqTAG_END);
        std::lock_guard<std::mutex> hold(keyed_lock);
        std::vector<TimeKey> &keys = keyed[obj].keys;
        bool replaced = false;
        for (TimeKey &k : keys)
            if (k.t == time && k.tag == tag) k.value = v, replaced = true;
        if (!replaced) keys.push_back(TimeKey{time, tag, v});
    }
}

// Value keys: what a recording bracket kept of matrices, points and camera vectors, per time.
struct ValueKey {
    NqFLOAT t;
    NqINT tag;
    std::vector<NqFLOAT> values;
};
struct Valued {
    int brackets = 0; // open BEGINANIM brackets
    std::vector<ValueKey> keys;
};
std::unordered_map<NqOBJ *, Valued> valued; // under keyed_lock

// The attribute a key is kept under: the matrix parts are keys of the matrix.
NqINT value_tag(NqINT tag)
{
    switch (tag) {
    case NqPRIMA_Matrix:
    case NqPRIMA_MatrixTranslate:
    case NqPRIMA_MatrixRotate:
    case NqPRIMA_MatrixScale: return NqPRIMA_Matrix;
    case NqPRIMA_Points:
    case NqCAMA_Position:
    case NqCAMA_Direction:
    case NqCAMA_Up: return tag;
    default: return 0;
    }
}

bool capture(NqOBJ *obj, NqINT tag, std::vector<NqFLOAT> *out)
{
    if (tag == NqPRIMA_Matrix) {
        NqFLOAT(*m)[4] = NULL;
        NqGetAttrs(obj, NqPRIMA_Matrix, &m, NqTAG_END);
        if (!m) return false;
        out->assign(&m[0][0], &m[0][0] + 16);
        return true;
    }
    if (tag == NqPRIMA_Points) {
        NqINT count = 0;
        NqVECTOR *points = NULL;
        NqGetAttrs(obj, NqPRIMA_PointCount, &count, NqPRIMA_Points, &points, NqTAG_END);
        if (!points || count <= 0) return false;
        out->assign(&points[0].r, &points[0].r + 3 * (size_t)count);
        return true;
    }
    NqVECTOR v = {0, 0, 0};
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    *out = {v.r, v.s, v.t};
    return true;
}

void apply(NqOBJ *obj, NqINT tag, const std::vector<NqFLOAT> &values)
{
    if (tag == NqPRIMA_Matrix && values.size() == 16) {
        NqMATRIX M;
        memcpy(M, values.data(), sizeof M);
        NqSetAttrs(obj, NqPRIMA_Matrix, M, NqTAG_END);
    } else if (tag == NqPRIMA_Points) {
        NqINT count = 0;
        NqGetAttrs(obj, NqPRIMA_PointCount, &count, NqTAG_END);
        if (count > 0 && values.size() == 3 * (size_t)count) NqSetAttrs(obj, NqPRIMA_Points, values.data(), NqTAG_END);
    } else if (values.size() == 3) {
        NqVECTOR v = {values[0], values[1], values[2]};
        NqSetAttrs(obj, tag, &v, NqTAG_END);
    }
}

// A time heard out of a recording bracket: each keyed attribute takes the value of its last key
// at or before the time, of its first key before all of them.
void apply_keys(NqOBJ *obj, NqFLOAT t)
{
    std::vector<std::pair<NqINT, std::vector<NqFLOAT>>> chosen;
    {
        std::lock_guard<std::mutex> hold(keyed_lock);
        auto it = valued.find(obj);
        if (it == valued.end() || it->second.brackets > 0 || it->second.keys.empty()) return;
        std::vector<NqINT> tags;
        for (const ValueKey &k : it->second.keys)
            if (std::find(tags.begin(), tags.end(), k.tag) == tags.end()) tags.push_back(k.tag);
        for (NqINT tag : tags) {
            const ValueKey *best = nullptr, *first = nullptr;
            for (const ValueKey &k : it->second.keys) {
                if (k.tag != tag) continue;
                if (!first || k.t < first->t) first = &k;
                if (k.t <= t && (!best || k.t >= best->t)) best = &k;
            }
            chosen.emplace_back(tag, (best ? best : first)->values);
        }
    }
    for (const auto &c : chosen) apply(obj, c.first, c.second);
}

} // namespace

void *nqobj::value_keys_message(NqOBJ *obj, int method, void *p3)
{
    if (method == NqTTM_BEGINANIM || method == NqTTM_ENDANIM) {
        std::lock_guard<std::mutex> hold(keyed_lock);
        Valued &v = valued[obj];
        v.brackets = method == NqTTM_BEGINANIM ? v.brackets + 1 : std::max(0, v.brackets - 1);
        return (void *)1;
    }
    if (method != NqTTM_CHANGEANIMATEDTAGVALUE) return (void *)1;
    const NqINT tag = value_tag((NqINT)NqWordToInt(p3));
    if (!tag) return (void *)1;
    {
        std::lock_guard<std::mutex> hold(keyed_lock);
        auto it = valued.find(obj);
        if (it == valued.end() || it->second.brackets == 0) return (void *)1;
    }
    NqINT recording = 0;
    NqGetAttrs(obj, NqTTA_AnimRecord, &recording, NqTAG_END);
    std::vector<NqFLOAT> values;
    if (!recording || !capture(obj, tag, &values)) return (void *)1;
    const NqFLOAT time = NqHostHeardTime(obj);
    std::lock_guard<std::mutex> hold(keyed_lock);
    std::vector<ValueKey> &keys = valued[obj].keys;
    for (ValueKey &k : keys)
        if (k.t == time && k.tag == tag) {
            k.values = std::move(values);
            return (void *)1;
        }
    keys.push_back(ValueKey{time, tag, std::move(values)});
    return (void *)1;
}

namespace {

// The messages of recorded keys: the answer, *handled 0 for another method.
void *keys_message(NqOBJ *obj, int method, void *p1, void *p3, int *handled)
{
    *handled = 1;
    std::lock_guard<std::mutex> hold(keyed_lock);
    switch (method) {
    case NqTTM_RECORD: {
        Keyed &k = keyed[obj];
        k.recording = NqWordToInt(p3) != 0;
        if (k.recording && k.chors == 0) k.chors = 1;
        return (void *)1;
    }
    case NqTTM_ISANIMATED: {
        auto it = keyed.find(obj);
        return it != keyed.end() && !it->second.keys.empty() ? (void *)1 : NULL;
    }
    case NqTTM_TAGISANIMATED: {
        const NqINT tag = value_tag((NqINT)NqWordToInt(p1));
        auto it = valued.find(obj);
        if (tag && it != valued.end())
            for (const ValueKey &k : it->second.keys)
                if (k.tag == tag) return (void *)1;
        auto rec = keyed.find(obj);
        if (rec != keyed.end())
            for (const TimeKey &k : rec->second.keys)
                if (k.tag == (NqINT)NqWordToInt(p1)) return (void *)1;
        return NULL;
    }
    case NqTTM_GETANIMATIONCURVE: {
        auto it = keyed.find(obj);
        if (it == keyed.end()) return NULL;
        for (const TimeKey &key : it->second.keys)
            if (key.tag == (NqINT)NqWordToInt(p1)) return obj;
        return NULL;
    }
    case NqTTM_GETTIMELINE: {
        auto it = keyed.find(obj);
        if (it == keyed.end() || it->second.keys.empty()) return NULL;
        const Keyed &k = it->second;
        NqFLOAT begin = k.keys[0].t, end = k.keys[0].t;
        for (const TimeKey &key : k.keys) begin = std::min(begin, key.t), end = std::max(end, key.t);
        if (k.placed) begin = k.begin, end = k.end;
        if (NqFLOAT *b = (NqFLOAT *)NqTagVal((NqTAG *)p3, NqTTA_TimeBegin, NULL)) *b = begin;
        if (NqFLOAT *e = (NqFLOAT *)NqTagVal((NqTAG *)p3, NqTTA_TimeEnd, NULL)) *e = end;
        return (void *)1;
    }
    case NqTTM_SETTIMELINE: {
        auto it = keyed.find(obj);
        if (it == keyed.end()) break;
        Keyed &k = it->second;
        const NqFLOAT *b = (const NqFLOAT *)NqTagVal((NqTAG *)p3, NqTTA_TimeBegin, NULL);
        const NqFLOAT *e = (const NqFLOAT *)NqTagVal((NqTAG *)p3, NqTTA_TimeEnd, NULL);
        if (b && isfinite(*b)) k.begin = *b;
        if (e && isfinite(*e)) k.end = *e;
        k.placed = true;
        return (void *)1;
    }
    case NqTTM_COPYCHOR: {
        Keyed &k = keyed[obj];
        const int to = (int)NqWordToInt(p3);
        if (NqWordToInt(p1) < 1 || NqWordToInt(p1) > k.chors || to < 1) return NULL;
        k.chors = std::max(k.chors, to);
        return (void *)1;
    }
    case NqTTM_MIRRORTIMELINE: {
        auto it = keyed.find(obj);
        if (it == keyed.end()) return NULL;
        it->second.mirrored = !it->second.mirrored;
        return (void *)1;
    }
    case NqTTM_GETCHORCLID: {
        auto it = keyed.find(obj);
        const NqINT c = NqWordToInt(p3);
        return it != keyed.end() && c >= 1 && c <= it->second.chors ? NqIntToWord(NqCLID_ACKEYFR) : NULL;
    }
    default: break;
    }
    *handled = 0;
    return NULL;
}

void *ttag_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ttag_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&ttag_reg);
    // The executor goes with the caches, while every class its calls reach is still there.
    if ((method == NqRCM_FREECACHE || method == NqRCM_FREECLASS) && (NqOBJ *)cl == obj) nqobj::ttag_async_end();
    if ((NqOBJ *)cl != obj) {
        bool async_handled = false;
        void *async_answer = nqobj::ttag_async(ttag_reg.app, obj, method, p1, p2, p3, &async_handled);
        if (async_handled) return async_answer;
        if (method == NqTTM_TIME && hear_time(obj, (const NqFLOAT *)p3)) apply_keys(obj, *(const NqFLOAT *)p3);
        if (method == NqMM_CHANGED) record_keys(obj, (const NqTAG *)p3);
        int keys_handled = 0;
        void *keys_answer = keys_message(obj, method, p1, p3, &keys_handled);
        if (keys_handled) return keys_answer;
        switch (method) {
        case NqTTM_DOMSGAWHENIDLE:
            if (!ttag_reg.app || !p1) return NULL;
            NqAppDoMsgAWhenIdle(ttag_reg.app, (NqOBJ *)p1, (int)NqWordToInt(p2), p3);
            return (void *)1;
        case NqTTM_FLUSHIDLES:
            if (!ttag_reg.app || !p3) return NULL;
            return NqIntToWord(NqAppFlushIdlesToObj(ttag_reg.app, (NqOBJ *)p3));
        case NqTTM_GETCHORCOUNT: return chor_count(obj);
        // An object is time-based while a choreography animates it.
        case NqTTM_ISTIMEBASED: return NqWordToInt(chor_count(obj)) > 0 ? (void *)1 : NULL;
        // The host keeps no constraints: every object is brought to the time p3 at once.
        case NqPRIMM_CONSTRAINTS: return (void *)1;
        case NqTTM_GETENDTIME:
            if (!p3) return NULL;
            *(NqFLOAT *)p3 = 1;
            return (void *)1;
        case NqRM_DELETE: {
            {
                std::lock_guard<std::mutex> hold(chor_lock);
                chor_counts.erase(obj);
            }
            {
                std::lock_guard<std::mutex> hold(time_lock);
                times.erase(obj);
            }
            {
                std::lock_guard<std::mutex> hold(keyed_lock);
                keyed.erase(obj);
                valued.erase(obj);
            }
            NqHostConstructorForget(obj);
            NqHostChorForget(obj);
            break;
        }
        default: {
            int handled = 0;
            void *answer = NqHostChorMessage(obj, method, p1, p2, p3, &handled);
            if (handled) return answer;
            break;
        }
        }
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterTaggedValueClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(NqTTAG_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_MODEL, NqCLID_TTAG, ttag_dispatch, (int)sizeof(TTagData), "nqttag", "nqobj", NULL, 0, tags, NULL};
    return NqRegisterModelClass(app) && NqClassRegister(app, &def, &ttag_reg);
}

void NqHostSetChoreographyCount(NqOBJ *obj, int count)
{
    std::lock_guard<std::mutex> hold(chor_lock);
    if (count > 0)
        chor_counts[obj] = count;
    else
        chor_counts.erase(obj);
}

NqFLOAT NqHostHeardTime(NqOBJ *obj)
{
    std::lock_guard<std::mutex> hold(time_lock);
    auto it = times.find(obj);
    return it == times.end() ? 0 : it->second;
}

int NqHostTimeKeyCount(NqOBJ *obj)
{
    std::lock_guard<std::mutex> hold(keyed_lock);
    auto it = keyed.find(obj);
    return it == keyed.end() ? 0 : (int)it->second.keys.size();
}

int NqHostTimeKey(NqOBJ *obj, int index, NqFLOAT *t, NqINT *tag, NqVECTOR *value)
{
    std::lock_guard<std::mutex> hold(keyed_lock);
    auto it = keyed.find(obj);
    if (it == keyed.end() || index < 0 || index >= (int)it->second.keys.size()) return 0;
    const TimeKey &k = it->second.keys[index];
    if (t) *t = k.t;
    if (tag) *tag = k.tag;
    if (value) *value = k.value;
    return 1;
}
