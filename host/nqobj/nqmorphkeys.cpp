// Morphing keys of the host's primitives: the control points of an object (NqPRIMA_Points) read
// and written one by one in object space through a context that BEGINMORPHING opens and
// ENDMORPHING closes. A key index is checked against the receiving object's own points, so a
// context of one object can read the keys of another of like structure and never past its end.
#include <mutex>
#include <set>

#include "nqobj/nqmorphkeys.h"
#include "nqobjprivate.h"
#include "oops/nqvalcheck.h"

namespace {

struct MorphContext {
    NqOBJ *obj;
    NqINT count;
};

std::mutex contexts_lock;
std::set<const MorphContext *> &contexts()
{
    static std::set<const MorphContext *> open;
    return open;
}

bool is_open(const void *ctx)
{
    std::lock_guard<std::mutex> hold(contexts_lock);
    return ctx && contexts().count((const MorphContext *)ctx) != 0;
}

// The address of key `index` of obj, NULL when it has no such key.
NqFLOAT *key_address(NqOBJ *obj, intptr_t index, NqINT *count_out = nullptr)
{
    unsigned char *points = nullptr;
    NqINT count = 0, size = 0;
    NqGetAttrs(obj, NqPRIMA_Points, &points, NqPRIMA_PointCount, &count, NqPRIMA_PointSize, &size, NqTAG_END);
    if (!points || count <= 0) count = 0;
    if (size < (NqINT)(3 * sizeof(NqFLOAT))) size = (NqINT)sizeof(NqVECTOR);
    if (count_out) *count_out = count;
    if (!points || index < 0 || index >= count) return nullptr;
    return (NqFLOAT *)(points + (size_t)index * (size_t)size);
}

} // namespace

namespace nqobj {

bool morph_keys(NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer)
{
    switch (method) {
    case NqPRIMM_BEGINMORPHING: {
        NqINT count = 0;
        key_address(obj, -1, &count);
        if (p3) *(NqINT *)p3 = count;
        if (count <= 0) {
            *answer = NULL;
            return true;
        }
        MorphContext *ctx = new MorphContext{obj, count};
        std::lock_guard<std::mutex> hold(contexts_lock);
        contexts().insert(ctx);
        *answer = ctx;
        return true;
    }
    case NqPRIMM_GETMORPHINGKEY:
    case NqPRIMM_SETMORPHINGKEY: {
        *answer = NULL;
        if (!p3 || !is_open(p2)) return true;
        NqFLOAT *key = key_address(obj, NqWordToInt(p1));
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
