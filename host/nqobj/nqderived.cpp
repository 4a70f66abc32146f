// Derived attributes of the host's primitives (nqderived.h).
#include "nqderived.h"

#include <math.h>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"

namespace nqobj {

namespace {

const SectorPoint *point_rule(const DerivedRules &rules, NqINT tag)
{
    for (const SectorPoint &p : rules.points)
        if (p.tag == tag) return &p;
    return nullptr;
}

const EdgeLength *edge_rule(const DerivedRules &rules, NqINT tag)
{
    for (const EdgeLength &e : rules.edges)
        if (e.tag == tag) return &e;
    return nullptr;
}

NqVECTOR vector_of(NqOBJ *obj, NqINT tag)
{
    NqVECTOR v = {0, 0, 0};
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}

NqFLOAT float_of(NqOBJ *obj, NqINT tag)
{
    NqFLOAT f = 0;
    NqGetAttrs(obj, tag, &f, NqTAG_END);
    return f;
}

NqVECTOR sector_point(NqOBJ *obj, const SectorPoint &p)
{
    const NqVECTOR c = vector_of(obj, p.center), a = vector_of(obj, p.a), b = vector_of(obj, p.b);
    const NqFLOAT ca = cos(float_of(obj, p.angle)), sa = sin(float_of(obj, p.angle));
    return {c.r + ca * a.r + sa * b.r, c.s + ca * a.s + sa * b.s, c.t + ca * a.t + sa * b.t};
}

NqFLOAT edge_length(NqOBJ *obj, const EdgeLength &e)
{
    const NqVECTOR from = vector_of(obj, e.from), to = vector_of(obj, e.to);
    const NqVECTOR d = {to.r - from.r, to.s - from.s, to.t - from.t};
    return sqrt(d.r * d.r + d.s * d.s + d.t * d.t);
}

} // namespace

std::vector<NqTAG> kept_tags(const DerivedRules &rules, NqTAG *tags, std::vector<NqTAG> *lengths)
{
    std::vector<NqTAG> kept;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (point_rule(rules, t->ident)) continue; // read only
        if (edge_rule(rules, t->ident)) {
            if (t->value) lengths->push_back(*t);
            continue;
        }
        kept.push_back(*t);
    }
    kept.push_back({NqTAG_END, NULL});
    return kept;
}

// Where an edge of no length keeps the direction it had: a vector the primitive stores under
// the length's number (copied, saved and undone with the object like its points).
NqINT direction_tag(const EdgeLength &e) { return (NqINT)(NqTT_VMASK | (NqUINT)e.tag); }

bool set_lengths(NqCLASS *cl, NqOBJ *obj, const DerivedRules &rules, const std::vector<NqTAG> &lengths)
{
    bool any = false;
    for (const NqTAG &t : lengths) {
        const EdgeLength *e = edge_rule(rules, t.ident);
        const NqFLOAT wanted = *(const NqFLOAT *)t.value;
        // A length is a distance: a value that is no number, or below 0, is refused (the edge
        // stays as it is) rather than turning the edge round.
        if (NqRefuseValue("nqobj", "a length", wanted)) continue;
        if (wanted < 0) {
            NqError("nqobj: a length refuses %g (below 0)", (double)wanted);
            continue;
        }
        const NqVECTOR from = vector_of(obj, e->from), to = vector_of(obj, e->to);
        NqVECTOR d = {to.r - from.r, to.s - from.s, to.t - from.t};
        const NqFLOAT now = sqrt(d.r * d.r + d.s * d.s + d.t * d.t);
        if (now > 0) {
            d = {d.r / now, d.s / now, d.t / now};
        } else {
            // Grown again from no length along the direction it had, else along its axis.
            NqVECTOR kept = {0, 0, 0};
            NqGetAttrs(obj, direction_tag(*e), &kept, NqTAG_END);
            const NqFLOAT k = sqrt(kept.r * kept.r + kept.s * kept.s + kept.t * kept.t);
            if (k > 0)
                d = {kept.r / k, kept.s / k, kept.t / k};
            else
                d = {e->axis == 0 ? 1.0 : 0.0, e->axis == 1 ? 1.0 : 0.0, e->axis == 2 ? 1.0 : 0.0};
        }
        NqVECTOR end = {from.r + wanted * d.r, from.s + wanted * d.s, from.t + wanted * d.t};
        NqTAG set[] = {
            {e->to, &end}, {wanted == 0 && now > 0 ? direction_tag(*e) : NqTAG_IGNORE, &d}, {NqTAG_END, NULL}};
        NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, set);
        any = true;
    }
    return any;
}

bool get_derived(NqOBJ *obj, const DerivedRules &rules, NqTAG *tags)
{
    bool any = false;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (const SectorPoint *p = point_rule(rules, t->ident)) {
            if (t->value) *(NqVECTOR *)t->value = sector_point(obj, *p);
            any = true;
        } else if (const EdgeLength *e = edge_rule(rules, t->ident)) {
            if (t->value) *(NqFLOAT *)t->value = edge_length(obj, *e);
            any = true;
        }
    }
    return any;
}

bool handle_derived(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, const DerivedRules &rules,
                    void **answer)
{
    switch (method) {
    case NqRM_CREATE: {
        std::vector<NqTAG> lengths;
        std::vector<NqTAG> kept = kept_tags(rules, (NqTAG *)p3, &lengths);
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, kept.data());
        if (o) set_lengths(cl, o, rules, lengths);
        *answer = o;
        return true;
    }
    case NqRM_SET: {
        std::vector<NqTAG> lengths;
        std::vector<NqTAG> kept = kept_tags(rules, (NqTAG *)p3, &lengths);
        void *up = kept.size() > 1 ? NqDoSuperA3(cl, obj, method, p1, p2, kept.data()) : NULL;
        const bool set = set_lengths(cl, obj, rules, lengths);
        *answer = up ? up : set ? p3 : NULL;
        return true;
    }
    case NqRM_GET: {
        // The primitive answers the derived tags as never-set zeros first; they are then
        // overwritten with their values.
        void *up = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        const bool own = get_derived(obj, rules, (NqTAG *)p3);
        *answer = up ? up : own ? p3 : NULL;
        return true;
    }
    default: return false;
    }
}

void *enum_point_tags(NqOBJ *obj, const NqINT *tags, int n, NqTAG *enumeration)
{
    NqHANDLEHOOK hook = (NqHANDLEHOOK)NqTagVal(enumeration, NqRA_Hook, NULL);
    if (!hook) return (void *)1;
    void *hookdata = NqTagVal(enumeration, NqRA_HookData, NULL);
    const int space = (int)NqWordToInt(NqTagVal(enumeration, NqPRIMA_PointSpace, NULL));
    for (int i = 0; i < n; i++) {
        NqVECTOR p = vector_of(obj, tags[i]);
        if (space == NqSPACE_ABSOLUTE)
            NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
        else if (space == NqSPACE_PARENT)
            NqSendMsgA3(obj, NqPRIMM_POINTFROMOBJTOPARENT, NULL, NULL, &p);
        if (!hook(hookdata, obj, &p, i, 0)) return NULL;
    }
    return (void *)1;
}

void carry_point_tags(NqCLASS *cl, NqOBJ *obj, const NqPRIMTRANSFORM *rec, const NqINT *tags, int n)
{
    if (!rec || !(rec->flags & NqPRTRF_OBJECT) || rec->space != NqSPACE_OBJECT || n <= 0) return;
    std::vector<NqTAG> set((size_t)n + 1);
    std::vector<NqVECTOR> moved((size_t)n);
    for (int i = 0; i < n; i++) {
        NqVECTOR p = vector_of(obj, tags[i]);
        if (rec->transform_point)
            rec->transform_point(&moved[i], (NqPRIMTRANSFORM *)rec, &p);
        else
            NqMxTransform(&moved[i], rec->tr, &p);
        set[i] = {tags[i], &moved[i]};
    }
    set[n] = {NqTAG_END, NULL};
    NqDoSuperA(cl, obj, NqRM_SET, set.data());
}

} // namespace nqobj
