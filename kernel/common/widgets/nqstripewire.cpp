// Stripe wires: the boolean wires of box-shaped objects, one dispatcher for every such class,
// told apart by the description each registered.
#include "nqwire/nqstripewire.h"

#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "primgad/p3priwir.h"

namespace {

// Also bounds the static tags and defs arrays in the registration: a class's index in wires is its
// index in those two as well.
constexpr int MAX_STRIPE_WIRES = 8;
NqSTRIPEWIRE *wires[MAX_STRIPE_WIRES];

const NqVECTOR ORIGIN = {0, 0, 0};

// Matches on the class pointer held in each description's reg, skipping empty slots. For a class
// it does not find, the dispatcher passes the message on to the superclass.
NqSTRIPEWIRE *wire_of(NqCLASS *cl)
{
    for (NqSTRIPEWIRE *w : wires)
        if (w && w->reg.cl == cl) return w;
    return NULL;
}

// Gives the address inside the description, so the colour lives with the registered class and not
// with its instances.
NqWIRECOLOR *color_of(NqCLASS *cl)
{
    NqSTRIPEWIRE *w = wire_of(cl);
    return w ? &w->color : NULL;
}
// No instance attributes of their own; each class's colour as its class attributes, read from the
// wire base while the class defines none (the base's answer is the class's).
const NqATTRCLASS *stripe_class() { return NqWireColorClass<color_of, NqWIRECOLOR_ANSWERED>("Stripe wire"); }

NqVECTOR add(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
NqVECTOR mul(const NqVECTOR &a, NqFLOAT k) { return {a.r * k, a.s * k, a.t * k}; }

// The stripe from face parameter a to b over the box's face P0-P1-P2, n steps (n + 1 points
// when open). A stripe of no steps has no points: 0.
void *calc_stripe(const NqSTRIPEWIRE *w, NqVECTOR *out, NqOBJ *object, NqTAG *tags)
{
    if (!out || !object) return NULL;
    NqOBJ *space = (NqOBJ *)NqTagVal(tags, NqWIREA_StripeSpace, NULL);
    const NqVECTOR zero = {0, 0, 0};
    const NqVECTOR *a = (const NqVECTOR *)NqTagVal(tags, NqWIREA_StripeParam0, NULL);
    const NqVECTOR *b = (const NqVECTOR *)NqTagVal(tags, NqWIREA_StripeParam1, NULL);
    // A face parameter that is not given counts as (0, 0, 0), the corner P0.
    if (!a) a = &zero;
    if (!b) b = &zero;
    const intptr_t n = NqWordToInt(NqTagVal(tags, NqWIREA_StripePointCount, NULL));
    const bool closed = NqWordToInt(NqTagVal(tags, NqWIREA_ClosedU, NULL)) != 0;
    // Has to come before the loop, which divides by n.
    if (n <= 0) return NULL;
    NqVECTOR p[3] = {};
    NqGetAttrs(object, w->p0, &p[0], w->p1, &p[1], w->p2, &p[2], NqTAG_END);
    // The corners are converted in place before the edges are taken, so e1 and e2 are differences
    // in object space.
    for (NqVECTOR &v : p) NqSendMsgA3(object, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &v);
    const NqVECTOR e1 = sub(p[1], p[0]), e2 = sub(p[2], p[0]);
    // With n = 4 a closed stripe gets t = 0, 0.25, 0.5 and 0.75; an open one also gets t = 1. The
    // caller's buffer must hold that many points.
    const intptr_t count = closed ? n : n + 1;
    for (intptr_t i = 0; i < count; i++) {
        const NqFLOAT t = (NqFLOAT)i / (NqFLOAT)n;
        const NqVECTOR q = add(mul(*a, 1 - t), mul(*b, t));
        // q.r runs along P0-P1 and q.s along P0-P2; q.t is not used. From (0, 0, 0) to (1, 0, 0)
        // in 4 steps, point 1 is P0 + 0.25 * e1.
        NqVECTOR point = add(p[0], add(mul(e1, q.r), mul(e2, q.s)));
        if (space) NqSendMsgA3(space, NqPRIMM_EVALUATE, NqIntToWord(1), &point, &point);
        out[i] = point;
    }
    return (void *)1;
}

void *do_update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *object = NULL;
    NqTAG ask[] = {{NqWIREA_Object, &object}, {NqTAG_END, NULL}};
    // The superclass writes the wire's object through the tag's pointer; without an answer object
    // stays NULL and the quality 0.
    NqDoSuperA(cl, obj, NqRM_GET, ask);
    NqINT q = 0;
    if (object) NqGetAttrs(object, NqPRIMA_WireQuality2, &q, NqTAG_END);
    // A quality of 2 gives densities 8 and 3, a quality of 0 gives 0 and 1. They are set before
    // the superclass does its update.
    NqSetAttrs(obj, NqWIREA_DensityU, NqIntToWord(4 * q), NqWIREA_DensityV, NqIntToWord(q + 1), NqTAG_END);
    return NqDoSuperA3(cl, obj, NqWIREM_DOUPDATE, p1, p2, p3);
}

void *stripe_wire_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    NqSTRIPEWIRE *w = wire_of(cl);
    if (!w) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // The method number comes from the description at run time, so it cannot be a case label
    // below. It makes a new wire for the object in p3.
    if (method == w->wire_method) return NqObjectCreate(w->clid, NqWIREA_Object, p3, NqTAG_END);
    void *answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, stripe_class());
        if (!o) return NULL;
        NqSetAttrs(o, NqWIREA_CoordOrigin, &ORIGIN, NqWIREA_ClosedU, NqIntToWord(1), NqWIREA_ClosedV, NqIntToWord(0),
                   NqWIREA_IsopCurveU, NqIntToWord(1), NqWIREA_IsopCurveV, NqIntToWord(1), NqWIREA_Pattern,
                   NqIntToWord(2), NqWIREA_DrawCoord, NqIntToWord(1), NqTAG_END);
        return o;
    }
    case NqWIREM_RENDER: return (void *)1;
    case NqWIREM_DOUPDATE: return do_update(cl, obj, p1, p2, p3);
    case NqWIREM_CALCSTRIPE: return calc_stripe(w, (NqVECTOR *)p1, (NqOBJ *)p2, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            // The superclass goes first, while wire_of still finds the description; only then are
            // the registration, the colour and the slot cleared.
            void *up = NqDoSuperA3(cl, obj, method, p1, p2, p3);
            NqClassRegFree(&w->reg);
            w->color = NqWIRECOLOR_START;
            for (NqSTRIPEWIRE *&slot : wires)
                if (slot == w) slot = NULL;
            return up;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, stripe_class(), &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterStripeWireClass(NqAPP *app, NqSTRIPEWIRE *w)
{
    if (!w || !w->register_super) return 0;
    // Registering the same description again succeeds without doing anything while its class still
    // exists.
    if (w->reg.cl && NqClassFind(w->clid)) return 1;
    NqSTRIPEWIRE **slot = NULL;
    for (NqSTRIPEWIRE *&s : wires)
        if (s == w || (!s && !slot)) slot = &s;
    if (!slot) NqFAIL(0, "Stripe wire %s: more than %d stripe wire classes", w->name, MAX_STRIPE_WIRES);
    if (!w->register_super(app)) return 0;
    w->color = NqWIRECOLOR_START;
    // Kept with the description: the class reads its tags for as long as it exists.
    static NqTAG tags[MAX_STRIPE_WIRES][3];
    // The slot's distance from the start of wires picks this class's own row.
    NqTAG *own = tags[slot - wires];
    own[0] = {NqRCA_ClassAttrs, (void *)stripe_class()->class_table};
    own[1] = {NqRCA_Description, (void *)w->description};
    own[2] = {NqTAG_END, NULL};
    static NqCLASSDEF defs[MAX_STRIPE_WIRES];
    NqCLASSDEF &def = defs[slot - wires];
    def = {
        NqCLID_WIBOOLEAN, w->clid, stripe_wire_dispatch, (int)sizeof(NqINT), w->name, w->catalog, NULL, 0, own, NULL};
    *slot = w; // before the class exists: its creation may already send it messages
    if (!NqClassRegister(app, &def, &w->reg)) {
        *slot = NULL;
        return 0;
    }
    // Comes last, since it names the wire class and its method to the object class, and both must
    // work by then.
    NqSetClassAttrs(w->object_clid, NqPRIMCA_WireForObjClass, NqIntToWord(w->clid), NqPRIMCA_WireForObjMth,
                    NqIntToWord(w->wire_method), NqTAG_END);
    return 1;
}
