// Rows of the host's primitives kept in the primitive's store and computed from it (nqderived.h).
#include "nqderived.h"

#include <math.h>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "oops/nqtags.h"

namespace nqobj {

namespace {

// Starts from zero, so a store_get that writes nothing yields the origin.
NqVECTOR vector_of(NqOBJ *obj, NqINT tag)
{
    NqVECTOR v = {0, 0, 0};
    store_get(obj, tag, NqTID_VECTOR, &v);
    return v;
}

NqFLOAT float_of(NqOBJ *obj, NqINT tag)
{
    NqFLOAT f = 0;
    store_get(obj, tag, NqTID_FLOAT, &f);
    return f;
}

// Where an edge of no length keeps the direction it had: a vector the primitive stores under
// the length's number (copied, saved and undone with the object like its points).
NqINT direction_tag(NqINT length_tag) { return (NqINT)(NqTT_VMASK | (NqUINT)length_tag); }

} // namespace

// Only the end row: a class without attributes of its own can still have a table.
const NqTAGNAME no_attrs[] = {NqTAGNAME{}};

void *create_with(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, const std::vector<NqTAG> &first,
                  const NqATTRCLASS *ac)
{
    // `first` goes ahead of the caller's tags, which are chained by NqTAG_MORE rather than copied;
    // with no caller tags the list simply ends.
    std::vector<NqTAG> all(first);
    all.push_back({tags ? (NqINT)NqTAG_MORE : (NqINT)NqTAG_END, tags});
    return NqAttrCreate(cl, obj, p1, p2, all.data(), ac);
}

// `a` and `b` are offsets from the centre, not points: angle 0 gives centre + a, a quarter turn
// (in radians) gives centre + b.
NqVECTOR sector_point(NqOBJ *obj, NqINT center, NqINT a, NqINT b, NqINT angle)
{
    const NqVECTOR c = vector_of(obj, center), va = vector_of(obj, a), vb = vector_of(obj, b);
    const NqFLOAT ca = cos(float_of(obj, angle)), sa = sin(float_of(obj, angle));
    return {c.r + ca * va.r + sa * vb.r, c.s + ca * va.s + sa * vb.s, c.t + ca * va.t + sa * vb.t};
}

NqFLOAT distance(const NqVECTOR &from, const NqVECTOR &to)
{
    const NqVECTOR d = {to.r - from.r, to.s - from.s, to.t - from.t};
    return sqrt(d.r * d.r + d.s * d.s + d.t * d.t);
}

// The direction comes from the edge itself, else from `kept`, else from the unit vector of `axis`.
// From (0, 0, 0) to (3, 4, 0) with length 10: now is 5, d is (0.6, 0.8, 0), the end (6, 8, 0).
NqVECTOR edge_end(const NqVECTOR &from, const NqVECTOR &to, const NqVECTOR &kept, int axis, NqFLOAT length,
                  NqVECTOR *dir)
{
    const NqFLOAT now = distance(from, to), k = distance({0, 0, 0}, kept);
    NqVECTOR d = {axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0};
    if (now > 0)
        d = {(to.r - from.r) / now, (to.s - from.s) / now, (to.t - from.t) / now};
    else if (k > 0)
        d = {kept.r / k, kept.s / k, kept.t / k};
    *dir = d;
    // Length 0 puts the end on `from`, which loses the direction; the caller has to keep `*dir` to
    // grow the edge again.
    return {from.r + length * d.r, from.s + length * d.s, from.t + length * d.t};
}

NqFLOAT kept_edge_length(NqOBJ *obj, NqINT from, NqINT to)
{
    return distance(vector_of(obj, from), vector_of(obj, to));
}

int set_kept_edge(NqOBJ *obj, NqINT tag, NqINT from, NqINT to, int axis, NqFLOAT length)
{
    const NqVECTOR a = vector_of(obj, from), b = vector_of(obj, to);
    NqVECTOR dir;
    NqVECTOR end = edge_end(a, b, vector_of(obj, direction_tag(tag)), axis, length, &dir);
    // Stored only when an edge that has a length collapses. The entry stays after the edge grows
    // again, but edge_end ignores it while the ends differ.
    if (length == 0 && distance(a, b) > 0) store_put(obj, direction_tag(tag), NqTID_VECTOR, &dir);
    return store_put(obj, to, NqTID_VECTOR, &end);
}

// Without a hook there is nothing to enumerate, which counts as success.
void *enum_point_tags(NqOBJ *obj, const NqINT *tags, int n, NqTAG *enumeration)
{
    NqHANDLEHOOK hook = (NqHANDLEHOOK)NqTagVal(enumeration, NqRA_Hook, NULL);
    if (!hook) return (void *)1;
    void *hookdata = NqTagVal(enumeration, NqRA_HookData, NULL);
    const int space = (int)NqWordToInt(NqTagVal(enumeration, NqPRIMA_PointSpace, NULL));
    for (int i = 0; i < n; i++) {
        NqVECTOR p = {0, 0, 0};
        NqGetAttrs(obj, tags[i], &p, NqTAG_END);
        if (space == NqSPACE_ABSOLUTE)
            NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
        else if (space == NqSPACE_PARENT)
            NqSendMsgA3(obj, NqPRIMM_POINTFROMOBJTOPARENT, NULL, NULL, &p);
        // The hook gets a local copy and the index in `tags`; a zero answer stops the enumeration
        // and returns NULL.
        if (!hook(hookdata, obj, &p, i, 0)) return NULL;
    }
    return (void *)1;
}

// Acts only on whole-object transformations given in object space; with others the points stay as
// they are.
void carry_point_tags(NqOBJ *obj, const NqPRIMTRANSFORM *rec, const NqINT *tags, int n)
{
    if (!rec || !(rec->flags & NqPRTRF_OBJECT) || rec->space != NqSPACE_OBJECT || n <= 0) return;
    std::vector<NqTAG> set((size_t)n + 1);
    // Sized in full beforehand, because `set` keeps pointers to its elements until the SET below.
    std::vector<NqVECTOR> moved((size_t)n);
    for (int i = 0; i < n; i++) {
        NqVECTOR p = {0, 0, 0};
        NqGetAttrs(obj, tags[i], &p, NqTAG_END);
        // The record's own point function takes precedence over its matrix.
        if (rec->transform_point)
            rec->transform_point(&moved[i], (NqPRIMTRANSFORM *)rec, &p);
        else
            NqMxTransform(&moved[i], rec->tr, &p);
        set[i] = {tags[i], &moved[i]};
    }
    set[n] = {NqTAG_END, NULL};
    // One SET for all points, so every point is read before any is changed.
    NqSendMsgA3(obj, NqRM_SET, NULL, NULL, set.data());
}

} // namespace nqobj
