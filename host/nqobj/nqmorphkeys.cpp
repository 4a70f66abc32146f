// Morphing keys of the host's primitives: the control points of an object (NqPRIMA_Points) read
// and written one by one (or a run at a time) in object space through a context that
// BEGINMORPHING opens and ENDMORPHING closes. A key index is checked against the receiving object's own points, so a
// context of one object can read the keys of another of like structure and never past its end.
// A context remembers where its own object's points are while no other message reaches the
// object (every message to a primitive passes its entry, which tells morph_entry): the keys of
// a context on its own object are then read and written without asking the object each time.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <set>

#include "nqobj/nqmorphkeys.h"
#include "nqobjprivate.h"
#include "oops/nqvalcheck.h"

namespace {

struct MorphContext {
    NqOBJ *obj;
    NqINT count;
    bool watched = false; // obj's messages pass morph_entry
    bool known = false;   // points, npoints and size are obj's as they are now
    unsigned char *points = nullptr;
    NqINT npoints = 0, size = 0;
};

std::mutex contexts_lock;
std::set<MorphContext *> &contexts()
{
    static std::set<MorphContext *> open;
    return open;
}
std::atomic<int> known_contexts{0};     // open contexts with known points
thread_local NqOBJ *entering = nullptr; // the object whose BEGINMORPHING passed its entry

// The object's points as GET gives them (count 0 without points, the size at least a vector).
void points_of(NqOBJ *obj, unsigned char **points, NqINT *count, NqINT *size)
{
    *points = nullptr;
    *count = *size = 0;
    NqGetAttrs(obj, NqPRIMA_Points, points, NqPRIMA_PointCount, count, NqPRIMA_PointSize, size, NqTAG_END);
    if (!*points || *count <= 0) *count = 0;
    if (*size < (NqINT)(3 * sizeof(NqFLOAT))) *size = (NqINT)sizeof(NqVECTOR);
}

NqFLOAT *address(unsigned char *points, NqINT count, NqINT size, intptr_t index)
{
    if (!points || index < 0 || index >= count) return nullptr;
    return (NqFLOAT *)(points + (size_t)index * (size_t)size);
}

// Where obj's keys are, through context ctx: false when ctx is not open.
struct Keys {
    unsigned char *points = nullptr;
    NqINT count = 0, size = 0;
    NqFLOAT *at(intptr_t index) const { return address(points, count, size, index); }
};

bool keys_through(MorphContext *ctx, NqOBJ *obj, Keys *keys)
{
    bool own;
    {
        std::lock_guard<std::mutex> hold(contexts_lock);
        if (!contexts().count(ctx)) return false;
        own = ctx->obj == obj;
        if (own && ctx->known) {
            *keys = Keys{ctx->points, ctx->npoints, ctx->size};
            return true;
        }
    }
    points_of(obj, &keys->points, &keys->count, &keys->size);
    if (own) {
        std::lock_guard<std::mutex> hold(contexts_lock);
        if (ctx->watched && contexts().count(ctx) && !ctx->known) {
            ctx->points = keys->points, ctx->npoints = keys->count, ctx->size = keys->size;
            ctx->known = true;
            known_contexts++;
        }
    }
    return true;
}

bool finite(const NqVECTOR &v) { return NqValuesOk(&v.r, 3); }

// GETMORPHINGKEYS and SETMORPHINGKEYS: the keys of the block that obj has, each read or
// written as the message for it alone does.
void *key_block(NqOBJ *obj, int method, intptr_t first, MorphContext *ctx, NqMORPHKEYS *block)
{
    if (!ctx || !block || block->count < 0 || (block->count > 0 && !block->keys) || first < 0) return NULL;
    Keys keys;
    if (!keys_through(ctx, obj, &keys)) return NULL;
    const NqINT n = first >= keys.count ? 0 : (NqINT)std::min<intptr_t>(block->count, keys.count - first);
    // Every value checked at once; key by key only when some value is no number.
    const bool all_finite =
        method == NqPRIMM_SETMORPHINGKEYS && n > 0 && n <= INT_MAX / 3 && NqValuesOk(&block->keys[0].r, 3 * (int)n);
    // Points that are bare positions are moved as one block.
    if (n > 0 && keys.size == (NqINT)sizeof(NqVECTOR) && (all_finite || method == NqPRIMM_GETMORPHINGKEYS)) {
        NqFLOAT *from = keys.at(first);
        if (method == NqPRIMM_GETMORPHINGKEYS)
            memcpy(block->keys, from, sizeof(NqVECTOR) * (size_t)n);
        else
            memcpy(from, block->keys, sizeof(NqVECTOR) * (size_t)n);
        block->taken = n;
        return (void *)1;
    }
    for (NqINT i = 0; i < n; i++) {
        NqFLOAT *key = keys.at(first + i);
        NqVECTOR &v = block->keys[i];
        if (method == NqPRIMM_GETMORPHINGKEYS)
            v = NqVECTOR{key[0], key[1], key[2]};
        else if (all_finite || finite(v))
            key[0] = v.r, key[1] = v.s, key[2] = v.t;
    }
    block->taken = n;
    return (void *)1;
}

} // namespace

namespace nqobj {

void morph_entry(NqOBJ *obj, int method)
{
    if (method == NqPRIMM_GETMORPHINGKEY || method == NqPRIMM_SETMORPHINGKEY || method == NqPRIMM_GETMORPHINGKEYS ||
        method == NqPRIMM_SETMORPHINGKEYS)
        return; // they move nothing
    if (method == NqPRIMM_BEGINMORPHING) entering = obj;
    if (known_contexts.load() == 0) return;
    std::lock_guard<std::mutex> hold(contexts_lock);
    for (MorphContext *ctx : contexts())
        if (ctx->obj == obj && ctx->known) {
            ctx->known = false;
            known_contexts--;
        }
}

bool morph_keys(NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer)
{
    switch (method) {
    case NqPRIMM_BEGINMORPHING: {
        const bool watched = entering == obj;
        entering = nullptr;
        unsigned char *points;
        NqINT count = 0, size;
        points_of(obj, &points, &count, &size);
        if (p3) *(NqINT *)p3 = count;
        if (count <= 0) {
            *answer = NULL;
            return true;
        }
        MorphContext *ctx = new MorphContext{obj, count};
        ctx->watched = watched;
        std::lock_guard<std::mutex> hold(contexts_lock);
        contexts().insert(ctx);
        *answer = ctx;
        return true;
    }
    case NqPRIMM_GETMORPHINGKEY:
    case NqPRIMM_SETMORPHINGKEY: {
        *answer = NULL;
        if (!p3 || !p2) return true;
        Keys keys;
        NqFLOAT *key = keys_through((MorphContext *)p2, obj, &keys) ? keys.at(NqWordToInt(p1)) : nullptr;
        if (!key) return true;
        NqVECTOR *v = (NqVECTOR *)p3;
        if (method == NqPRIMM_GETMORPHINGKEY) {
            *v = NqVECTOR{key[0], key[1], key[2]};
        } else {
            if (!finite(*v)) return true;
            key[0] = v->r, key[1] = v->s, key[2] = v->t;
        }
        *answer = (void *)1;
        return true;
    }
    case NqPRIMM_GETMORPHINGKEYS:
    case NqPRIMM_SETMORPHINGKEYS:
        *answer = key_block(obj, method, NqWordToInt(p1), (MorphContext *)p2, (NqMORPHKEYS *)p3);
        return true;
    case NqPRIMM_ENDMORPHING: {
        MorphContext *ctx = (MorphContext *)p3;
        {
            std::lock_guard<std::mutex> hold(contexts_lock);
            if (!ctx || !contexts().erase(ctx)) {
                *answer = NULL;
                return true;
            }
            if (ctx->known) known_contexts--;
        }
        delete ctx;
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
        *answer = (void *)1;
        return true;
    }
    default: return false;
    }
}

size_t morph_contexts_open()
{
    std::lock_guard<std::mutex> hold(contexts_lock);
    return contexts().size();
}

} // namespace nqobj

size_t NqHostMorphContextsOpen() { return nqobj::morph_contexts_open(); }
