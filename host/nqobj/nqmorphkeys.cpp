// Morphing keys of the host's primitives: the control points of an object (NqPRIMA_Points) read
// and written one by one in object space through a context that BEGINMORPHING opens and
// ENDMORPHING closes. A key index is checked against the receiving object's own points, so a
// context of one object can read the keys of another of like structure and never past its end.
// A context remembers where its own object's points are while no other message reaches the
// object (every message to a primitive passes its entry, which tells morph_entry): the keys of
// a context on its own object are then read and written without asking the object each time.
#include <atomic>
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

// The address of key `index` of obj through context ctx (open), NULL when it has no such key.
NqFLOAT *key_address(MorphContext *ctx, NqOBJ *obj, intptr_t index)
{
    bool own;
    {
        std::lock_guard<std::mutex> hold(contexts_lock);
        if (!contexts().count(ctx)) return nullptr;
        own = ctx->obj == obj;
        if (own && ctx->known) return address(ctx->points, ctx->npoints, ctx->size, index);
    }
    unsigned char *points;
    NqINT count, size;
    points_of(obj, &points, &count, &size);
    if (own) {
        std::lock_guard<std::mutex> hold(contexts_lock);
        if (ctx->watched && contexts().count(ctx) && !ctx->known) {
            ctx->points = points, ctx->npoints = count, ctx->size = size;
            ctx->known = true;
            known_contexts++;
        }
    }
    return address(points, count, size, index);
}

} // namespace

namespace nqobj {

void morph_entry(NqOBJ *obj, int method)
{
    if (method == NqPRIMM_GETMORPHINGKEY || method == NqPRIMM_SETMORPHINGKEY) return; // they move nothing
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
        NqFLOAT *key = key_address((MorphContext *)p2, obj, NqWordToInt(p1));
        if (!key) return true;
        NqVECTOR *v = (NqVECTOR *)p3;
        if (method == NqPRIMM_GETMORPHINGKEY) {
            *v = NqVECTOR{key[0], key[1], key[2]};
        } else {
            if (!NqValueOk(v->r) || !NqValueOk(v->s) || !NqValueOk(v->t)) return true;
            key[0] = v->r, key[1] = v->s, key[2] = v->t;
        }
        *answer = (void *)1;
        return true;
    }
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
