// The host's animation of managed tags: each object keeps the choreographies that drive some of
// its attributes (nqobj/nqttag.h), and an evaluation at a time runs them on the attributes'
// rest values. The evaluated values are written into the object (so that GET and every view
// see them); the rest values are kept here, apart, and are taken afresh when someone changed
// the attribute after the last evaluation.
#include <string.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "nqcode/nqanimator.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqskeleton.h"
#include "nqobj/nqsimctl.h"
#include "nqobj/nqttag.h"
#include "nqobjprivate.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqvalcheck.h"
#include "oops/nqvaltype.h"

namespace {

struct Chor {
    unsigned long id = 0;
    NqCLID clid = 0;
    std::string name;
    NqOBJ *input = nullptr;
    NqLONG link = -1; // read from a file: the number of its input there, until the load hands it over
    int begin_mth = 0, mth = 0, end_mth = 0;
    NqFLOAT weight = 1.0;
    std::vector<std::pair<NqINT, NqINT>> tags; // (tag, index) in the order they came
};

struct Rest {
    std::vector<unsigned char> rest, last; // the rest values, the values last written
    bool evaluated = false;
};

// What a record read holds of the object as it was saved: the evaluated values that its fields
// hold at rest, given back once the whole record is read.
struct Evaluated {
    std::vector<std::pair<std::pair<NqINT, NqINT>, std::vector<unsigned char>>> values;
    bool has_matrix = false;
    NqMATRIX matrix;
};

struct ObjAnim {
    std::vector<Chor> chors;
    std::deque<NqANIMATEDTAG> anitags; // stable addresses
    std::map<std::pair<NqINT, NqINT>, Rest> rests;
    std::unique_ptr<Evaluated> loaded;
};

std::recursive_mutex store_lock;
std::unordered_map<NqOBJ *, ObjAnim> &store()
{
    static std::unordered_map<NqOBJ *, ObjAnim> s;
    return s;
}
unsigned long next_id = 1;

// Every object that is or was the input of a choreography (under store_lock): the deletion of
// an object that is none of them looks through no other object's choreographies.
std::unordered_set<NqOBJ *> &inputs()
{
    static std::unordered_set<NqOBJ *> s;
    return s;
}
NqOBJ *note_input(NqOBJ *input)
{
    if (input) inputs().insert(input);
    return input;
}

bool drives(const Chor &c, NqINT tag, NqINT index)
{
    return std::find(c.tags.begin(), c.tags.end(), std::make_pair(tag, index)) != c.tags.end();
}

NqANIMATEDTAG *anitag_of(ObjAnim &a, NqOBJ *obj, NqINT tag, NqINT index)
{
    for (NqANIMATEDTAG &t : a.anitags)
        if (t.tag == tag && t.index == index) return &t;
    a.anitags.push_back(NqANIMATEDTAG{tag, index, obj});
    return &a.anitags.back();
}

// ---- reading and writing an attribute's values ----

struct Values {
    void *live = nullptr; // the object's own array (arrays only)
    NqINT count = 0, psize = 0, type = 0;
    bool array = false;
    std::vector<unsigned char> bytes;
};

NqINT type_of_size(NqINT psize)
{
    switch (psize) {
    case (NqINT)sizeof(NqVECTOR): return NqTID_VECTOR;
    case (NqINT)(4 * sizeof(NqFLOAT)): return NqTID_VECTOR4;
    case (NqINT)(2 * sizeof(NqVECTOR)): return NqTID_AXIS;
    case (NqINT)(4 * sizeof(NqVECTOR)): return NqTID_COORDSYS;
    default: return 0;
    }
}

bool is_vector_tag(NqOBJ *obj, NqINT tag)
{
    switch (tag) {
    case NqPRIMA_MatrixTranslate:
    case NqPRIMA_MatrixScale:
    case NqPRIMA_MatrixRotate:
    case NqPRIMA_MatrixSkew:
    case NqPRIMA_Position: return true;
    default: return NqHostAttrKindOf(obj, tag) == NqATTRKIND_VECTOR;
    }
}

bool read_values(NqOBJ *obj, NqINT tag, Values *v, NqINT index = 0)
{
    if (tag == NqSKA_IKPosition) {
        NqVECTOR value = {0, 0, 0};
        nqobj::skeleton_ik_get(obj, index, &value);
        v->count = 1, v->psize = sizeof(NqVECTOR), v->type = NqTID_VECTOR;
        v->bytes.assign((const unsigned char *)&value, (const unsigned char *)(&value + 1));
        return true;
    }
    if (tag == NqPRIMA_Points) {
        void *points = nullptr;
        NqINT count = 0, psize = 0;
        NqGetAttrs(obj, NqPRIMA_Points, &points, NqPRIMA_PointCount, &count, NqPRIMA_PointSize, &psize, NqTAG_END);
        if (psize <= 0) psize = (NqINT)sizeof(NqVECTOR);
        v->array = true;
        v->live = count > 0 ? points : nullptr;
        v->count = v->live ? count : 0;
        v->psize = psize;
        v->type = type_of_size(psize);
        v->bytes.assign((const unsigned char *)v->live, (const unsigned char *)v->live + (size_t)v->count * psize);
        return true;
    }
    if (is_vector_tag(obj, tag)) {
        NqVECTOR value = {0, 0, 0};
        NqGetAttrs(obj, tag, &value, NqTAG_END);
        v->count = 1, v->psize = sizeof(NqVECTOR), v->type = NqTID_VECTOR;
        v->bytes.assign((const unsigned char *)&value, (const unsigned char *)(&value + 1));
        return true;
    }
    if (NqHostAttrKindOf(obj, tag) == NqATTRKIND_FLOAT) {
        NqFLOAT value = 0;
        NqGetAttrs(obj, tag, &value, NqTAG_END);
        v->count = 1, v->psize = sizeof(NqFLOAT), v->type = NqTID_FLOAT;
        v->bytes.assign((const unsigned char *)&value, (const unsigned char *)(&value + 1));
        return true;
    }
    NqINT value = 0;
    NqGetAttrs(obj, tag, &value, NqTAG_END);
    v->count = 1, v->psize = sizeof(NqINT), v->type = NqTID_INTEGER;
    v->bytes.assign((const unsigned char *)&value, (const unsigned char *)(&value + 1));
    return true;
}

// Writes `bytes` as the attribute's values; an array whose size changed meanwhile is left.
void write_values(NqOBJ *obj, NqINT tag, const std::vector<unsigned char> &bytes, NqINT index = 0)
{
    Values now;
    read_values(obj, tag, &now, index);
    if (now.bytes == bytes) return;
    if (tag == NqSKA_IKPosition) {
        NqVECTOR target;
        if (bytes.size() != sizeof target) return;
        memcpy(&target, bytes.data(), sizeof target);
        nqobj::skeleton_ik_set(obj, index, target);
        return;
    }
    if (now.array) {
        if (!now.live || now.bytes.size() != bytes.size()) return;
        memcpy(now.live, bytes.data(), bytes.size());
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(tag));
        NqSendMsg(obj, NqMM_CHANGED, tag, NULL, NqTAG_END);
        return;
    }
    if (now.type == NqTID_INTEGER) {
        NqINT value;
        memcpy(&value, bytes.data(), sizeof value);
        NqSetAttrs(obj, tag, NqIntToWord(value), NqTAG_END);
    } else {
        NqSetAttrs(obj, tag, bytes.data(), NqTAG_END);
    }
}

// ---- the messages ----

NqOBJ *tag_obj(NqTAG *tags, NqINT tag) { return (NqOBJ *)NqTagVal(tags, tag, NULL); }
int tag_int(NqTAG *tags, NqINT tag, int dflt) { return (int)NqWordToInt(NqTagVal(tags, tag, NqIntToWord(dflt))); }

void *manage_tag(NqOBJ *obj, NqTAG *tags)
{
    const NqINT tag = tag_int(tags, NqTTA_AniTag, 0);
    NqOBJ *input = tag_obj(tags, NqTTA_KiObj);
    const NqCLID clid = (NqCLID)tag_int(tags, NqTTA_AniClid, NqCLID_ACPOINT);
    // The simulation's choreography without an input of its own: the application's controller
    // drives it, one choreography for every attribute it is given.
    const bool simulation = !input && clid == NqCLID_ACSIMULATION;
    if (simulation) input = NqSimulationController();
    if (!tag || !input) return NULL;
    const bool force_new = !simulation && tag_int(tags, NqTTA_AniForceNewChor, 1) != 0;
    std::lock_guard<std::recursive_mutex> hold(store_lock);
    ObjAnim &a = store()[obj];
    Chor *c = nullptr;
    if (!force_new)
        for (Chor &k : a.chors)
            if (k.input == input && k.clid == clid) c = &k;
    if (!c) {
        a.chors.push_back(Chor());
        c = &a.chors.back();
        c->id = next_id++;
        c->clid = clid;
        const char *name = (const char *)NqTagVal(tags, NqTTA_AniName, NULL);
        c->name = name ? name : "";
        c->input = note_input(input);
    }
    c->mth = tag_int(tags, NqTTA_KiMth, simulation ? NqACSIMM_INTEGRATE : c->mth);
    c->begin_mth = tag_int(tags, NqTTA_KiBeginMth, c->begin_mth);
    c->end_mth = tag_int(tags, NqTTA_KiEndMth, c->end_mth);
    if (!drives(*c, tag, 0)) c->tags.push_back({tag, 0});
    anitag_of(a, obj, tag, 0);
    return (void *)1;
}

void *is_managed(NqOBJ *obj, NqTAG *tags)
{
    std::lock_guard<std::recursive_mutex> hold(store_lock);
    auto it = store().find(obj);
    if (it == store().end()) return NULL;
    NqTAG *tag = NqTagFind(NqTTA_AniTag, tags), *index = NqTagFind(NqTTA_AniTagIndex, tags);
    NqOBJ *input = tag_obj(tags, NqTTA_KiObj);
    const int clid = tag_int(tags, NqTTA_AniClid, 0);
    for (const Chor &c : it->second.chors) {
        if (input && c.input != input) continue;
        if (clid && (int)c.clid != clid) continue;
        for (const auto &t : c.tags)
            if ((!tag || t.first == (NqINT)NqWordToInt(tag->value)) &&
                (!index || t.second == (NqINT)NqWordToInt(index->value)))
                return (void *)1;
    }
    return NULL;
}

void *new_chor(NqOBJ *obj, NqCLID clid, intptr_t index, const char *name)
{
    std::lock_guard<std::recursive_mutex> hold(store_lock);
    ObjAnim &a = store()[obj];
    Chor c;
    c.id = next_id++;
    c.clid = clid;
    c.name = name ? name : "";
    index = std::max<intptr_t>(0, std::min<intptr_t>(index, (intptr_t)a.chors.size()));
    a.chors.insert(a.chors.begin() + index, c);
    return (void *)1;
}

Chor *chor_at(NqOBJ *obj, intptr_t index)
{
    auto it = store().find(obj);
    if (it == store().end() || index < 0 || index >= (intptr_t)it->second.chors.size()) return nullptr;
    return &it->second.chors[(size_t)index];
}

// The rest values of attributes no choreography drives any more go back into the object.
void release_undriven(NqOBJ *obj)
{
    std::vector<std::pair<std::pair<NqINT, NqINT>, Rest>> released;
    {
        std::lock_guard<std::recursive_mutex> hold(store_lock);
        auto it = store().find(obj);
        if (it == store().end()) return;
        ObjAnim &a = it->second;
        for (auto r = a.rests.begin(); r != a.rests.end();) {
            bool driven = false;
            for (const Chor &c : a.chors) driven = driven || drives(c, r->first.first, r->first.second);
            if (driven) {
                ++r;
                continue;
            }
            released.push_back(*r);
            r = a.rests.erase(r);
        }
    }
    NqHeld held(obj);
    for (auto &r : released) {
        if (held.deleted()) return;
        Values now;
        read_values(obj, r.first.first, &now, r.first.second);
        if (r.second.evaluated && now.bytes == r.second.last)
            write_values(obj, r.first.first, r.second.rest, r.first.second);
    }
}

intptr_t remove_by_input(NqOBJ *obj, NqOBJ *input)
{
    intptr_t n = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(store_lock);
        auto it = store().find(obj);
        if (it == store().end()) return 0;
        auto &chors = it->second.chors;
        const size_t before = chors.size();
        chors.erase(std::remove_if(chors.begin(), chors.end(), [&](const Chor &c) { return c.input == input; }),
                    chors.end());
        n = (intptr_t)(before - chors.size());
    }
    if (n) release_undriven(obj);
    return n;
}

// The attribute (tag, index; index -1 every index of the tag) leaves every choreography of the
// object; the number of choreographies that drove it.
intptr_t remove_tag(NqOBJ *obj, NqINT tag, NqINT index)
{
    intptr_t n = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(store_lock);
        auto it = store().find(obj);
        if (it == store().end()) return 0;
        for (Chor &c : it->second.chors) {
            const size_t before = c.tags.size();
            c.tags.erase(std::remove_if(c.tags.begin(), c.tags.end(),
                                        [&](const std::pair<NqINT, NqINT> &t) {
                                            return t.first == tag && (index < 0 || t.second == index);
                                        }),
                         c.tags.end());
            if (c.tags.size() != before) n++;
        }
    }
    if (n) release_undriven(obj);
    return n;
}

// The choreographies of the object that drive nothing go; their number.
intptr_t remove_idle_chors(NqOBJ *obj)
{
    std::lock_guard<std::recursive_mutex> hold(store_lock);
    auto it = store().find(obj);
    if (it == store().end()) return 0;
    auto &chors = it->second.chors;
    const size_t before = chors.size();
    chors.erase(std::remove_if(chors.begin(), chors.end(), [](const Chor &c) { return c.tags.empty(); }), chors.end());
    return (intptr_t)(before - chors.size());
}

} // namespace

void *NqHostChorMessage(NqOBJ *obj, int method, void *p1, void *p2, void *p3, int *handled)
{
    *handled = 1;
    switch (method) {
    // A new scene time: this host animates by evaluating the scene (NqHostEvaluateAt), so an
    // object that does not act on the time itself has nothing to do.
    case NqTTM_TIME: return (void *)1;
    case NqTTM_MANAGETAG: return manage_tag(obj, (NqTAG *)p3);
    case NqTTM_ISMANAGED: return is_managed(obj, (NqTAG *)p3);
    case NqTTM_NEWANIMTAG: {
        std::lock_guard<std::recursive_mutex> hold(store_lock);
        return anitag_of(store()[obj], obj, (NqINT)NqWordToInt(p1), (NqINT)NqWordToInt(p3));
    }
    case NqTTM_NEWCHOR: return new_chor(obj, (NqCLID)NqWordToInt(p1), NqWordToInt(p2), (const char *)p3);
    case NqTTM_GETCHORINPUT: {
        std::lock_guard<std::recursive_mutex> hold(store_lock);
        Chor *c = chor_at(obj, NqWordToInt(p3));
        return c ? c->input : NULL;
    }
    case NqTTM_SETKEYFRAMEINPUTOBJECT: {
        NqTAG *tags = (NqTAG *)p3;
        std::lock_guard<std::recursive_mutex> hold(store_lock);
        Chor *c = chor_at(obj, tag_int(tags, NqTTA_KiChoreographyIndex, -1));
        if (!c) return NULL;
        if (NqTagFind(NqTTA_KiObj, tags)) c->input = note_input(tag_obj(tags, NqTTA_KiObj));
        c->begin_mth = tag_int(tags, NqTTA_KiBeginMth, c->begin_mth);
        c->mth = tag_int(tags, NqTTA_KiMth, c->mth);
        c->end_mth = tag_int(tags, NqTTA_KiEndMth, c->end_mth);
        return (void *)1;
    }
    case NqTTM_NEWCHOROBJ: {
        const NqANIMATEDTAG *t = (const NqANIMATEDTAG *)p1;
        std::lock_guard<std::recursive_mutex> hold(store_lock);
        Chor *c = chor_at(obj, NqWordToInt(p3));
        if (!c || !t) return NULL;
        if (!drives(*c, t->tag, t->index)) c->tags.push_back({t->tag, t->index});
        return (void *)1;
    }
    case NqTTM_DELCHORBYINPUT: return NqIntToWord(remove_by_input(obj, (NqOBJ *)p3));
    case NqTTM_REMOVETAGANIMATTION: return NqIntToWord(remove_tag(obj, (NqINT)NqWordToInt(p1), (NqINT)NqWordToInt(p3)));
    case NqTTM_DELETEKEYFRAMER: return NqIntToWord(remove_idle_chors(obj));
    case NqTTM_CALLUPDATE:
        if (p1) NqSendMsgA3((NqOBJ *)p1, NqRM_UPDATE, obj, p2, p3);
        return (void *)1;
    default: *handled = 0; return NULL;
    }
}

int NqHostChorCurrent(NqOBJ *obj)
{
    std::lock_guard<std::recursive_mutex> hold(store_lock);
    auto it = store().find(obj);
    return it == store().end() ? -1 : (int)it->second.chors.size() - 1;
}

int NqHostChorCount(NqOBJ *obj) { return NqHostChorCurrent(obj) + 1; }

int NqHostSetChorWeight(NqOBJ *obj, int index, NqFLOAT weight)
{
    std::lock_guard<std::recursive_mutex> hold(store_lock);
    Chor *c = chor_at(obj, index);
    if (!c) return 0;
    c->weight = weight;
    return 1;
}

NqOBJ *NqHostChorInput(NqOBJ *obj, int index)
{
    std::lock_guard<std::recursive_mutex> hold(store_lock);
    Chor *c = chor_at(obj, index);
    return c ? c->input : NULL;
}

int NqHostRestValues(NqOBJ *obj, NqINT tag, void *out, int size)
{
    std::lock_guard<std::recursive_mutex> hold(store_lock);
    auto it = store().find(obj);
    if (it == store().end()) return -1;
    auto r = it->second.rests.find({tag, 0});
    if (r == it->second.rests.end()) return -1;
    const int n = (int)r->second.rest.size();
    if (out) memcpy(out, r->second.rest.data(), (size_t)std::min(n, std::max(size, 0)));
    return n;
}

void NqHostChorForget(NqOBJ *obj)
{
    std::vector<NqOBJ *> driven;
    {
        std::lock_guard<std::recursive_mutex> hold(store_lock);
        store().erase(obj);
        if (!inputs().erase(obj)) return;
        for (auto &e : store())
            for (const Chor &c : e.second.chors)
                if (c.input == obj) {
                    driven.push_back(e.first);
                    break;
                }
    }
    for (NqOBJ *o : driven) remove_by_input(o, obj);
}

void nqobj::chor_state_copy(NqOBJ *from, NqOBJ *to)
{
    std::lock_guard<std::recursive_mutex> hold(store_lock);
    auto it = store().find(from);
    if (it == store().end() || from == to) return;
    ObjAnim &copy = store()[to];
    copy.chors = it->second.chors;
    copy.rests = it->second.rests;
}

void nqobj::chor_swap(NqOBJ *a, NqOBJ *b)
{
    std::lock_guard<std::recursive_mutex> hold(store_lock);
    auto ia = store().find(a), ib = store().find(b);
    if (a == b || (ia == store().end() && ib == store().end())) return;
    ObjAnim &x = store()[a], &y = store()[b]; // references stay valid when the map grows
    std::swap(x.chors, y.chors);
    std::swap(x.rests, y.rests);
}

namespace {

// Evaluates the driven attributes of one object at time t. Each attribute starts from its rest
// value; the choreographies act in their order, each with one KiBeginMth, a KiMth per attribute
// it drives (in the order they were given to it) and one KiEndMth.
void evaluate_object(NqOBJ *obj, NqFLOAT t)
{
    std::vector<Chor> chors;
    {
        std::lock_guard<std::recursive_mutex> hold(store_lock);
        auto it = store().find(obj);
        if (it == store().end()) return;
        chors = it->second.chors;
    }
    using Key = std::pair<NqINT, NqINT>;
    struct Slot {
        Key key;
        Values now;
        std::vector<unsigned char> values;
        NqANIMATEDTAG *anitag = nullptr;
    };
    std::vector<Slot> slots;
    for (const Chor &c : chors)
        for (const auto &k : c.tags)
            if (std::none_of(slots.begin(), slots.end(), [&](const Slot &s) { return s.key == k; }))
                slots.push_back(Slot{k, {}, {}, nullptr});
    NqHeld held(obj);
    for (Slot &s : slots) {
        read_values(obj, s.key.first, &s.now, s.key.second);
        std::lock_guard<std::recursive_mutex> hold(store_lock);
        ObjAnim &a = store()[obj];
        Rest &r = a.rests[s.key];
        // A change made since the last evaluation is the new rest value.
        if (!r.evaluated || s.now.bytes != r.last) r.rest = s.now.bytes;
        s.values = r.rest;
        s.anitag = anitag_of(a, obj, s.key.first, s.key.second);
    }
    // The object starts the pass at rest: a choreography that reads its state (a matrix, a
    // position) sees the rest values, so that results do not compound from pass to pass. The
    // joints' IK positions are targets, not state: they are not put back.
    for (Slot &s : slots) {
        if (held.deleted()) return;
        if (s.key.first != NqSKA_IKPosition && !s.now.array && s.now.bytes != s.values)
            write_values(obj, s.key.first, s.values, s.key.second);
    }
    auto slot_of = [&](const Key &k) -> Slot * {
        for (Slot &s : slots)
            if (s.key == k) return &s;
        return nullptr;
    };
    for (const Chor &c : chors) {
        if (held.deleted()) return;
        if (!c.input || !c.mth || c.tags.empty()) continue;
        {
            // A choreography removed by an earlier one of this pass does not run.
            std::lock_guard<std::recursive_mutex> hold(store_lock);
            const auto &live = store()[obj].chors;
            if (std::none_of(live.begin(), live.end(), [&](const Chor &l) { return l.id == c.id; })) continue;
        }
        NqHeld input(c.input);
        NqFLOAT weight = c.weight;
        Slot *first = slot_of(c.tags.front());
        if (c.begin_mth) NqSendMsgA3(c.input, c.begin_mth, obj, &weight, first ? first->anitag : NULL);
        for (const auto &k : c.tags) {
            if (held.deleted() || input.deleted()) break;
            Slot *s = slot_of(k);
            if (!s) continue;
            NqACPOINTCONTEXT ctx = {s->now.count, s->now.psize, s->now.type, weight, k.first, k.second, t,
                                    NULL,         s->anitag};
            if (!s->values.empty() || !s->now.array) NqSendMsgA3(c.input, c.mth, obj, &ctx, s->values.data());
        }
        if (held.deleted() || input.deleted()) continue;
        if (c.end_mth) NqSendMsgA3(c.input, c.end_mth, obj, &weight, first ? first->anitag : NULL);
    }
    for (Slot &s : slots) {
        if (held.deleted()) return;
        write_values(obj, s.key.first, s.values, s.key.second);
    }
    // What was written is read back once all are in: a write may move what another drives.
    for (Slot &s : slots) {
        if (held.deleted()) return;
        Values written;
        read_values(obj, s.key.first, &written, s.key.second);
        std::lock_guard<std::recursive_mutex> hold(store_lock);
        auto it = store().find(obj);
        if (it == store().end()) return;
        Rest &r = it->second.rests[s.key];
        r.last = written.bytes;
        r.evaluated = true;
    }
}

int collect_hook(NqOBJ *obj, void *data)
{
    ((std::vector<NqOBJ *> *)data)->push_back(obj);
    return 1;
}

} // namespace

int NqHostEvaluateAt(NqOBJ *root, NqFLOAT t)
{
    if (!root) return 0;
    std::vector<NqOBJ *> objects;
    NqTAG walk[] = {{NqRA_Hook, (void *)&collect_hook}, {NqRA_HookData, &objects}, {NqTAG_END, NULL}};
    NqSendMsgA3(root, NqPRIMM_ENUM, NULL, NULL, walk);
    std::vector<std::unique_ptr<NqHeld>> holds;
    for (NqOBJ *o : objects) holds.emplace_back(new NqHeld(o));
    std::vector<size_t> constructors;
    for (size_t i = 0; i < objects.size(); i++)
        if (NqObjectIsOfKind(objects[i], NqCLID_CONSTRUCTOR)) constructors.push_back(i);
    for (size_t i : constructors)
        if (!holds[i]->deleted()) NqSendMsgA(objects[i], NqTTM_BEGINANIM, NULL);
    for (size_t i = 0; i < objects.size(); i++)
        if (!holds[i]->deleted()) NqSendMsgA3(objects[i], NqPRIMM_SIMULATION, NULL, NULL, &t);
    for (size_t i = 0; i < objects.size(); i++)
        if (!holds[i]->deleted()) evaluate_object(objects[i], t);
    for (size_t i : constructors)
        if (!holds[i]->deleted()) NqSendMsgA(objects[i], NqTTM_ENDANIM, NULL);
    return 1;
}

// ---- the animation in the object's record ----
//
// After the primitive's fields:
//   the number of choreographies, then per choreography its controller class, its name (length,
//   then the bytes), its input (the input's number in the file, -1 none, -2 the application's
//   simulation controller), the begin, transform and end methods, its weight, and the number of
//   (tag, index) pairs it drives and the pairs; a choreography whose input the file does not
//   hold is left out;
//   the number of rest values, then per attribute its tag and index, a byte of flags (1 it was
//   evaluated, 2 the record's fields hold it at rest while the object shows the evaluated value),
//   the rest value and the value the evaluation left (each a kind byte: 0 doubles, 1 integers,
//   the number of elements and the elements);
//   a byte, 1 when the own matrix the object shows follows (16 doubles): the fields hold the
//   matrix at rest.
// The fields of the record are written at rest (nqobj::AtRest); a load gives the object the
// evaluated values back once its whole record is read (nqobj::chor_loaded), so that it is the
// scene it was.

namespace {

constexpr NqLONG kNoInput = -1, kSimulationInput = -2, kLeftOut = -3;
constexpr NqLONG kMaxSavedChors = 1 << 12, kMaxSavedChorTags = 1 << 16, kMaxSavedName = 1 << 12;
constexpr NqLONG kMaxSavedRests = 1 << 16, kMaxSavedElements = 1 << 28;
constexpr int kEvaluatedFlag = 1, kAtRestFlag = 2;

// The records being written on this thread with their attributes at rest, innermost last.
thread_local std::vector<const nqobj::AtRest *> at_rest_now;

NqLONG input_link(const Chor &c, NqOBJ *obj)
{
    if (!c.input) return c.link >= 0 ? kLeftOut : kNoInput; // one whose input never came is left out
    const NqLONG n = nqobj::link_of(c.input, obj);
    if (n >= 0) return n;
    return NqObjectIsOfKind(c.input, NqCLID_ACSIMULATION) ? kSimulationInput : kLeftOut;
}

bool is_space_tag(NqINT tag)
{
    switch (tag) {
    case NqPRIMA_Matrix:
    case NqPRIMA_MatrixTranslate:
    case NqPRIMA_MatrixScale:
    case NqPRIMA_MatrixRotate:
    case NqPRIMA_Position: return true;
    default: return false;
    }
}

// A value as its kind, count and elements: integers for an integer attribute, else doubles.
bool write_value(NqOBJ *file, bool integers, const std::vector<unsigned char> &bytes)
{
    const size_t size = integers ? sizeof(NqINT) : sizeof(NqFLOAT), n = bytes.size() / size;
    if (!NqSendMsgA3(file, NqFM_WRITEBYTE, NULL, NULL, NqIntToWord(integers ? 1 : 0)) ||
        !nqobj::write_long(file, (intptr_t)n))
        return false;
    for (size_t i = 0; i < n; i++) {
        if (integers) {
            NqINT v;
            memcpy(&v, bytes.data() + i * size, size);
            if (!nqobj::write_long(file, v)) return false;
        } else {
            NqFLOAT v;
            memcpy(&v, bytes.data() + i * size, size);
            if (!nqobj::write_float(file, v)) return false;
        }
    }
    return true;
}

bool read_value(NqOBJ *file, std::vector<unsigned char> *bytes)
{
    NqBYTE kind = 0;
    size_t n = 0;
    if (!NqSendMsgA3(file, NqFM_READBYTE, NULL, NULL, &kind) || kind > 1 ||
        !nqobj::read_count(file, kMaxSavedElements, "nqprim", "elements of a value", &n))
        return false;
    bytes->clear();
    if (kind == 1) {
        for (size_t i = 0; i < n; i++) {
            NqLONG v = 0;
            if (!nqobj::read_long(file, &v)) return false;
            const NqINT w = (NqINT)v;
            bytes->insert(bytes->end(), (const unsigned char *)&w, (const unsigned char *)(&w + 1));
        }
        return true;
    }
    std::vector<NqFLOAT> values;
    if (!nqobj::read_floats_grown(file, n, &values)) return false;
    bytes->assign((const unsigned char *)values.data(), (const unsigned char *)(values.data() + values.size()));
    return true;
}

// Puts `bytes` in as the attribute's values without announcing it: an array in place, the
// primitive's own values through nqobj::prim_quiet_set; another attribute is set as usual.
void put_quietly(NqOBJ *obj, NqINT tag, NqINT index, const std::vector<unsigned char> &bytes)
{
    Values now;
    read_values(obj, tag, &now, index);
    if (now.bytes == bytes) return;
    if (now.array) {
        if (now.live && now.bytes.size() == bytes.size()) memcpy(now.live, bytes.data(), bytes.size());
        return;
    }
    NqINT word = 0;
    if (now.type == NqTID_INTEGER && bytes.size() == sizeof word) memcpy(&word, bytes.data(), sizeof word);
    void *value = now.type == NqTID_INTEGER ? NqIntToWord(word) : (void *)bytes.data();
    if (!nqobj::prim_quiet_set(obj, tag, value)) write_values(obj, tag, bytes, index);
}

} // namespace

bool nqobj::chor_write(NqOBJ *obj, NqOBJ *file)
{
    std::vector<Chor> chors;
    std::map<std::pair<NqINT, NqINT>, Rest> rests;
    {
        std::lock_guard<std::recursive_mutex> hold(store_lock);
        auto it = store().find(obj);
        if (it != store().end()) chors = it->second.chors, rests = it->second.rests;
    }
    const AtRest *at_rest = nullptr;
    for (const AtRest *a : at_rest_now)
        if (a->obj_ == obj) at_rest = a;
    std::vector<std::pair<const Chor *, NqLONG>> saved;
    for (const Chor &c : chors) {
        const NqLONG link = input_link(c, obj);
        if (link != kLeftOut) saved.push_back({&c, link});
    }
    if (!write_long(file, (intptr_t)saved.size())) return false;
    for (const auto &s : saved) {
        const Chor &c = *s.first;
        if (!write_long(file, (intptr_t)c.clid) || !write_long(file, (intptr_t)c.name.size()) ||
            !write_bytes(file, (const unsigned char *)c.name.data(), c.name.size()) || !write_long(file, s.second) ||
            !write_long(file, c.begin_mth) || !write_long(file, c.mth) || !write_long(file, c.end_mth) ||
            !write_float(file, c.weight) || !write_long(file, (intptr_t)c.tags.size()))
            return false;
        for (const auto &t : c.tags)
            if (!write_long(file, t.first) || !write_long(file, t.second)) return false;
    }
    // Rest values of attributes no choreography of the file drives are not written.
    std::vector<std::pair<std::pair<NqINT, NqINT>, const Rest *>> kept;
    for (const auto &r : rests) {
        bool driven = false;
        for (const auto &s : saved) driven = driven || drives(*s.first, r.first.first, r.first.second);
        if (driven) kept.push_back({r.first, &r.second});
    }
    if (!write_long(file, (intptr_t)kept.size())) return false;
    for (const auto &k : kept) {
        Values now;
        read_values(obj, k.first.first, &now, k.first.second);
        const bool integers = !now.array && now.type == NqTID_INTEGER;
        bool held_at_rest = false;
        if (at_rest)
            for (const auto &e : at_rest->evaluated_) held_at_rest = held_at_rest || e.first == k.first;
        const NqBYTE flags = (k.second->evaluated ? kEvaluatedFlag : 0) | (held_at_rest ? kAtRestFlag : 0);
        if (!write_long(file, k.first.first) || !write_long(file, k.first.second) ||
            !NqSendMsgA3(file, NqFM_WRITEBYTE, NULL, NULL, NqIntToWord(flags)) ||
            !write_value(file, integers, k.second->rest) || !write_value(file, integers, k.second->last))
            return false;
    }
    const bool matrix = at_rest && at_rest->matrix_kept_;
    if (!NqSendMsgA3(file, NqFM_WRITEBYTE, NULL, NULL, NqIntToWord(matrix ? 1 : 0))) return false;
    for (int i = 0; matrix && i < 16; i++)
        if (!write_float(file, at_rest->matrix_[i / 4][i % 4])) return false;
    return true;
}

bool nqobj::chor_read(NqOBJ *obj, NqOBJ *file)
{
    const char *name = "nqprim";
    size_t count = 0;
    if (!read_count(file, kMaxSavedChors, name, "choreographies", &count)) return false;
    std::vector<Chor> read(count);
    for (Chor &c : read) {
        NqLONG clid = 0, link = 0, begin = 0, mth = 0, end = 0;
        size_t length = 0, tags = 0;
        if (!read_long(file, &clid) || !read_count(file, kMaxSavedName, name, "letters of a name", &length))
            return false;
        c.name.resize(length);
        if (!read_bytes(file, (unsigned char *)&c.name[0], length) || !read_long(file, &link) ||
            !read_long(file, &begin) || !read_long(file, &mth) || !read_long(file, &end) ||
            !read_float(file, &c.weight) || !read_count(file, kMaxSavedChorTags, name, "driven attributes", &tags))
            NqFAIL(false, "%s: a record cut short in its choreographies", name);
        if (link < kSimulationInput || !NqValueOk(c.weight))
            NqFAIL(false, "%s: a choreography of a record is corrupt", name);
        c.clid = (NqCLID)clid;
        c.link = link;
        c.begin_mth = (int)begin, c.mth = (int)mth, c.end_mth = (int)end;
        for (size_t i = 0; i < tags; i++) {
            NqLONG tag = 0, index = 0;
            if (!read_long(file, &tag) || !read_long(file, &index))
                NqFAIL(false, "%s: a record cut short in its choreographies", name);
            if (!drives(c, (NqINT)tag, (NqINT)index)) c.tags.push_back({(NqINT)tag, (NqINT)index});
        }
    }
    size_t nrests = 0;
    if (!read_count(file, kMaxSavedRests, name, "rest values", &nrests)) return false;
    std::map<std::pair<NqINT, NqINT>, Rest> rests;
    std::unique_ptr<Evaluated> loaded(new Evaluated);
    for (size_t i = 0; i < nrests; i++) {
        NqLONG tag = 0, index = 0;
        NqBYTE flags = 0;
        if (!read_long(file, &tag) || !read_long(file, &index) || !NqSendMsgA3(file, NqFM_READBYTE, NULL, NULL, &flags))
            NqFAIL(false, "%s: a record cut short in its rest values", name);
        const std::pair<NqINT, NqINT> key = {(NqINT)tag, (NqINT)index};
        Rest &r = rests[key];
        if (!read_value(file, &r.rest) || !read_value(file, &r.last))
            NqFAIL(false, "%s: a rest value of a record is corrupt or cut short", name);
        r.evaluated = (flags & kEvaluatedFlag) != 0;
        if ((flags & kAtRestFlag) && !is_space_tag(key.first)) loaded->values.push_back({key, r.last});
    }
    NqBYTE matrix = 0;
    if (!NqSendMsgA3(file, NqFM_READBYTE, NULL, NULL, &matrix) || matrix > 1)
        NqFAIL(false, "%s: a record cut short after its rest values", name);
    loaded->has_matrix = matrix == 1;
    for (int i = 0; loaded->has_matrix && i < 16; i++)
        if (!read_float(file, &loaded->matrix[i / 4][i % 4]) || !NqValueOk(loaded->matrix[i / 4][i % 4]))
            NqFAIL(false, "%s: a record's evaluated matrix is corrupt or cut short", name);
    for (Chor &c : read)
        if (c.link == kSimulationInput) c.input = NqSimulationController();
    std::lock_guard<std::recursive_mutex> hold(store_lock);
    ObjAnim &a = store()[obj];
    a.chors.clear();
    a.rests = std::move(rests);
    for (Chor &c : read) {
        c.id = next_id++;
        note_input(c.input);
        for (const auto &t : c.tags) anitag_of(a, obj, t.first, t.second);
        a.chors.push_back(std::move(c));
    }
    a.loaded = (loaded->values.empty() && !loaded->has_matrix) ? nullptr : std::move(loaded);
    return true;
}

void nqobj::chor_loaded(NqOBJ *obj)
{
    std::unique_ptr<Evaluated> loaded;
    {
        std::lock_guard<std::recursive_mutex> hold(store_lock);
        auto it = store().find(obj);
        if (it == store().end() || !it->second.loaded) return;
        loaded = std::move(it->second.loaded);
    }
    for (const auto &v : loaded->values) put_quietly(obj, v.first.first, v.first.second, v.second);
    if (loaded->has_matrix) prim_quiet_matrix(obj, loaded->matrix, true);
}

int nqobj::chor_resolve(NqOBJ *obj, const std::vector<NqOBJ *> &order)
{
    int n = 0;
    bool dropped = false;
    {
        std::lock_guard<std::recursive_mutex> hold(store_lock);
        auto it = store().find(obj);
        if (it == store().end()) return 0;
        auto &chors = it->second.chors;
        for (Chor &c : chors) {
            if (c.input || c.link < 0) continue;
            NqOBJ *input = (size_t)c.link < order.size() ? order[(size_t)c.link] : nullptr;
            c.input = note_input(input != obj ? input : nullptr);
            if (c.input) n++;
        }
        // An input the file did not hold drives nothing.
        const size_t before = chors.size();
        chors.erase(std::remove_if(chors.begin(), chors.end(), [](const Chor &c) { return !c.input && c.link >= 0; }),
                    chors.end());
        dropped = chors.size() != before;
        for (Chor &c : chors) c.link = -1;
    }
    if (dropped) release_undriven(obj);
    return n;
}

// ---- the attributes at rest while the object is written ----

nqobj::AtRest::AtRest(NqOBJ *obj) : obj_(obj)
{
    at_rest_now.push_back(this);
    std::vector<std::pair<std::pair<NqINT, NqINT>, Rest>> rests;
    {
        std::lock_guard<std::recursive_mutex> hold(store_lock);
        auto it = store().find(obj);
        if (it == store().end()) return;
        for (const auto &r : it->second.rests) {
            bool driven = false;
            for (const Chor &c : it->second.chors) driven = driven || drives(c, r.first.first, r.first.second);
            // The joints' IK positions are targets, not state.
            if (driven && r.second.evaluated && r.first.first != NqSKA_IKPosition) rests.push_back(r);
        }
    }
    if (rests.empty()) return;
    NqMATRIX shown;
    const bool matrix = prim_quiet_matrix(obj, shown, false);
    for (const auto &r : rests) {
        Values now;
        read_values(obj, r.first.first, &now, r.first.second);
        // A value changed since the evaluation is the rest value itself.
        if (now.bytes != r.second.last || now.bytes == r.second.rest) continue;
        put_quietly(obj, r.first.first, r.first.second, r.second.rest);
        evaluated_.push_back({r.first, now.bytes});
        if (matrix && is_space_tag(r.first.first) && !matrix_kept_) {
            NqMxCopy(matrix_, shown);
            matrix_kept_ = true;
        }
    }
}

// The evaluated values come back as they were: the own matrix whole (its parts would come back
// only up to rounding), the other attributes one by one.
nqobj::AtRest::~AtRest()
{
    for (auto it = evaluated_.rbegin(); it != evaluated_.rend(); ++it)
        if (!is_space_tag(it->first.first)) put_quietly(obj_, it->first.first, it->first.second, it->second);
    if (matrix_kept_) prim_quiet_matrix(obj_, matrix_, true);
    at_rest_now.erase(std::find(at_rest_now.begin(), at_rest_now.end(), this));
}
