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
#include <vector>

#include "nqcode/nqanimator.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqskeleton.h"
#include "nqobj/nqsimctl.h"
#include "nqobj/nqttag.h"
#include "nqobjprivate.h"
#include "oops/nqhold.h"
#include "oops/nqvaltype.h"

namespace {

struct Chor {
    unsigned long id = 0;
    NqCLID clid = 0;
    std::string name;
    NqOBJ *input = nullptr;
    int begin_mth = 0, mth = 0, end_mth = 0;
    NqFLOAT weight = 1.0;
    std::vector<std::pair<NqINT, NqINT>> tags; // (tag, index) in the order they came
};

struct Rest {
    std::vector<unsigned char> rest, last; // the rest values, the values last written
    bool evaluated = false;
};

struct ObjAnim {
    std::vector<Chor> chors;
    std::deque<NqANIMATEDTAG> anitags; // stable addresses
    std::map<std::pair<NqINT, NqINT>, Rest> rests;
};

std::recursive_mutex store_lock;
std::unordered_map<NqOBJ *, ObjAnim> &store()
{
    static std::unordered_map<NqOBJ *, ObjAnim> s;
    return s;
}
unsigned long next_id = 1;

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
        c->input = input;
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
        if (NqTagFind(NqTTA_KiObj, tags)) c->input = tag_obj(tags, NqTTA_KiObj);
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
