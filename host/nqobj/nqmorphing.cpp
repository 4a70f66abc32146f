// The host's morphing object (1498, "nqmorphing"): a constructor that blends between
// states along a row of knots (times). The knots are real data: NqMORPHINGA_Knots
// (and NqMORPHINGA_AbsKnots) copy the knots given (NqMORPHINGA_KnotsGiven of them, else as
// many as there are knots; of a longer row only what fits) on SET and answer the array on
// GET; NqMORPHINGM_SETKNOT moves one knot. Other attributes live in the primitive's store.
#include <algorithm>
#include <vector>

#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

struct MorphData {
    std::vector<NqFLOAT> *knots;
};

// A morph keeps at most this many knots: a longer row is refused before it is allocated.
constexpr NqINT kMaxKnots = 1 << 20;

NqCLASSREG morph_reg;

std::vector<NqFLOAT> &knots_of(NqCLASS *cl, NqOBJ *obj) { return *((MorphData *)NqCL_IADDR(cl, obj))->knots; }

int count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)knots_of(cl, obj).size();
    return 1;
}

// New knots are at 0; knots past the count go.
int count_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    knots_of(cl, obj).resize((size_t) * (const NqINT *)v, 0.0);
    return 1;
}

int knots_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    std::vector<NqFLOAT> &k = knots_of(cl, obj);
    *(NqFLOAT **)v = k.empty() ? nullptr : k.data();
    return 1;
}

// The knots given (checked whole): as many as fit the knots the morph has. The array may be the
// morph's own (what GET gave).
int knots_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqATTRARRAY *given = (const NqATTRARRAY *)v;
    std::vector<NqFLOAT> &k = knots_of(cl, obj);
    const NqFLOAT *from = (const NqFLOAT *)given->values;
    const size_t n = std::min((size_t)std::max<NqINT>(given->count, 0), k.size());
    if (from && from != k.data()) std::copy(from, from + n, k.begin());
    return 1;
}

// A row of knots: as many values as NqMORPHINGA_KnotsGiven says, which reads as the knot count.
NqAttr knot_row(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_FLOAT, knots_get, knots_set).flagged(NqTNF_ARRAY).counted(NqMORPHINGA_KnotsGiven);
}

const NqTAGNAME morph_attrs[] = {
    integer<NqMORPHINGA_Extrapolation>("Extrapolation"),
    integer<NqMORPHINGA_Interpolation>("Interpolation"),
    NqAccess("KnotCount", NqMORPHINGA_KnotCount, NqTID_INTEGER, count_get, count_set).range(0, kMaxKnots).refused(),
    knot_row("Knots", NqMORPHINGA_Knots),
    knot_row("AbsKnots", NqMORPHINGA_AbsKnots),
    on_off<NqMORPHINGA_Relative>("Relative"),
    NqAccess("KnotsGiven", NqMORPHINGA_KnotsGiven, NqTID_INTEGER, count_get, nullptr)
        .range(0, kMaxKnots)
        .refused()
        .hidden(),
    NqTAGNAME{},
};

void morph_init(NqCLASS *cl, NqOBJ *obj) { ((MorphData *)NqCL_IADDR(cl, obj))->knots = new std::vector<NqFLOAT>; }

const NqATTRCLASS morph_class = {morph_attrs, nullptr, "Morphing", morph_init, nullptr, nullptr};

void announce(NqOBJ *obj, NqINT tag)
{
    NqTAG changed[2] = {{tag, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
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
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&morph_reg);
    if (method == NqRM_COPY) {
        // The copy keeps knots of its own: a shared row would be freed by both.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &morph_class);
        if (c) ((MorphData *)NqCL_IADDR(cl, c))->knots = new std::vector<NqFLOAT>(knots_of(cl, obj));
        return c;
    }
    // While the superclasses create the object, before it has knots, they answer.
    const bool instance = (NqOBJ *)cl != obj;
    if (instance && method != NqRM_CREATE && !((MorphData *)NqCL_IADDR(cl, obj))->knots)
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &morph_class, &answer)) return answer;
    if (!instance) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqRM_DELETE: {
        MorphData *d = (MorphData *)NqCL_IADDR(cl, obj);
        delete d->knots;
        d->knots = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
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
