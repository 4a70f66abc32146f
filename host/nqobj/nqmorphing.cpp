// The host's morphing object (1498, "nqmorphing"): a constructor that blends between
// states along a row of knots (times). The knots are real data: NqMORPHINGA_Knots
// (and NqMORPHINGA_AbsKnots) copy NqMORPHINGA_KnotCount values on SET and answer the
// array on GET; NqMORPHINGM_SETKNOT moves one knot. Other attributes live in the
// primitive's store.
#include <algorithm>
#include <vector>

#include "nqobjprivate.h"
#include "oops/nqvalcheck.h"

using namespace nqobj;

namespace {

struct MorphData {
    std::vector<NqFLOAT> *knots;
};

// A knot row: an array of KnotCount times handed over by pointer.
NqTAGNAME knot_row(const char *name, NqINT tag) { return array_descr(name, tag, NqTID_FLOAT, NqMORPHINGA_KnotCount); }

const NqTAGNAME morph_attrs[] = {
    attr_descr("Extrapolation", NqMORPHINGA_Extrapolation, NqTID_INTEGER),
    attr_descr("Interpolation", NqMORPHINGA_Interpolation, NqTID_INTEGER),
    attr_descr("KnotCount", NqMORPHINGA_KnotCount, NqTID_INTEGER),
    knot_row("Knots", NqMORPHINGA_Knots),
    knot_row("AbsKnots", NqMORPHINGA_AbsKnots),
    attr_descr("Relative", NqMORPHINGA_Relative, NqTID_BOOLEAN),
    NqTAGNAME{},
};

NqCLASSREG morph_reg;

std::vector<NqFLOAT> &knots_of(NqCLASS *cl, NqOBJ *obj) { return *((MorphData *)NqCL_IADDR(cl, obj))->knots; }

void announce(NqOBJ *obj, NqINT tag)
{
    NqTAG changed[2] = {{tag, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
}

void *morph_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    std::vector<NqFLOAT> &k = knots_of(cl, obj);
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    void *result = NULL;
    bool changed = false;
    intptr_t given = -1; // values in the array that follows, -1: as many as there are knots
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqMORPHINGA_KnotsGiven: given = (intptr_t)t->value; continue;
        case NqMORPHINGA_KnotCount: {
            intptr_t n = (intptr_t)t->value;
            k.resize(n > 0 ? (size_t)n : 0, 0.0);
            break;
        }
        case NqMORPHINGA_Knots:
        case NqMORPHINGA_AbsKnots: {
            const NqFLOAT *v = (const NqFLOAT *)t->value;
            // The array may be this object's own (what GET gave); of a row of another length
            // only what fits is taken.
            size_t n = given >= 0 ? std::min((size_t)given, k.size()) : k.size();
            // A row with a NaN, infinite or too large time is refused whole: the knots stay.
            if (v && NqRefuseValues("Morphing", t->ident == NqMORPHINGA_Knots ? "Knots" : "AbsKnots", v, (int)n))
                continue;
            if (v && v != k.data()) std::copy(v, v + n, k.begin());
            break;
        }
        default: NqATTRSUPER(t->ident, t->value, creating); continue;
        }
        result = t;
        changed = true;
    }
    if (changed && !creating) announce(obj, NqMORPHINGA_Knots);
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

void *morph_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    std::vector<NqFLOAT> &k = knots_of(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqMORPHINGA_KnotCount && t->value)
            *(NqINT *)t->value = (NqINT)k.size();
        else if ((t->ident == NqMORPHINGA_Knots || t->ident == NqMORPHINGA_AbsKnots) && t->value)
            *(NqFLOAT **)t->value = k.empty() ? nullptr : k.data();
        else {
            NqATTRSUPER(t->ident, t->value, 0);
            continue;
        }
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return up ? up : result;
}

// p1 knot index, p2 the value record (its first field is the new time).
void *set_knot(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2)
{
    std::vector<NqFLOAT> &k = knots_of(cl, obj);
    int i = NqWordToInt(p1);
    if (!p2 || i < 0 || i >= (int)k.size()) return NULL;
    k[i] = *(const NqFLOAT *)p2;
    announce(obj, NqMORPHINGA_Knots);
    return NqIntToWord(1);
}

} // namespace

static void *morph_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, morph_attrs, &answer)) return answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        ((MorphData *)NqCL_IADDR(cl, o))->knots = new std::vector<NqFLOAT>;
        morph_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&morph_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    if ((NqOBJ *)cl == obj || !((MorphData *)NqCL_IADDR(cl, obj))->knots)
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqRM_DELETE: {
        MorphData *d = (MorphData *)NqCL_IADDR(cl, obj);
        delete d->knots;
        d->knots = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_COPY: {
        // The copy keeps knots of its own: a shared row would be freed by both.
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (c) ((MorphData *)NqCL_IADDR(cl, c))->knots = new std::vector<NqFLOAT>(knots_of(cl, obj));
        return c;
    }
    case NqRM_SET: return morph_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return morph_get(cl, obj, (NqTAG *)p3);
    case NqMORPHINGM_SETKNOT: return set_knot(cl, obj, p1, p2);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

NqINT NqHostMethodChanges(NqOBJ *obj, int method)
{
    if (method == NqMORPHINGM_SETKNOT && obj && NqObjectIsOfKind(obj, NqCLID_MORPHING)) return NqMORPHINGA_Knots;
    return 0;
}

int NqRegisterMorphingClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_CONSTRUCTOR,
                                   NqCLID_MORPHING,
                                   morph_dispatch,
                                   (int)sizeof(MorphData),
                                   "nqmorphing",
                                   "nqobj",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterConstructorClass(app) && NqClassRegister(app, &def, &morph_reg);
}
