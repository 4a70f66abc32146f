// The script class nqboundingbox: an axis-aligned box whose corners min and max are read and
// written as nqVect objects. The empty box has every minimum at 1e7 and every maximum at -1e7.
// The constructor answers to "nqboundingbox" and to "nqBoundingbox".
#include <stdio.h>

#include "plugins/pl/js/nqjsclasses.h"
#include "plugins/pl/js/nqjsconv.h"
#include "nqjsvalue.h"

using namespace nqjsvalue;

namespace {

// Wraps a native NqBOUNDINGBOX in a script object whose corners appear as vectors, although the
// box itself stores six separate numbers. The constructor starts from the empty box, overwrites it
// when arguments are given and passes it to attach_value. Methods and corner accessors then fetch
// the stored box through bb_of and convert between its numbers and vectors. Native code creates
// and unwraps such objects through the functions after the namespace.
extern const NqJsClassDef bb_class;

const double kEmpty = 10000000.0;

NqBOUNDINGBOX *bb_of(NqJsRealm *r, NqJsVal v)
{
    return is_object(r, v) ? data_of<NqBOUNDINGBOX>(r, v, &bb_class) : NULL;
}

// The bounds are deliberately crossed, minimum above maximum. Extending such a box by a first
// coordinate of 5 gives min(1e7, 5) = 5 and max(-1e7, 5) = 5, so no special case is needed for
// coordinates within plus or minus 1e7.
void make_empty(NqBOUNDINGBOX *b)
{
    b->minx = b->miny = b->minz = kEmpty;
    b->maxx = b->maxy = b->maxz = -kEmpty;
}

// Corners are stored as given and not sorted: (5, 0, 0, 1, 1, 1) keeps minx 5 and maxx 1. A count
// other than 0, 2 or 6 reports kWrongCount, while a non-vector among two arguments reports
// kIllegal.
int construct(NqJsRealm *r, NqJsCall *call)
{
    NqBOUNDINGBOX b;
    // Must come before the argument checks, because a call without arguments attaches b exactly as
    // it is here.
    make_empty(&b);
    const unsigned argc = NqJsArgc(call);
    if (argc == 2) {
        const NqVECTOR *lo = jsval_to_vect(r, NqJsArg(call, 0)), *hi = jsval_to_vect(r, NqJsArg(call, 1));
        if (!lo || !hi) return fail(r, kIllegal);
        b.minx = lo->r, b.miny = lo->s, b.minz = lo->t;
        b.maxx = hi->r, b.maxy = hi->s, b.maxz = hi->t;
    } else if (argc == 6) {
        double c[6];
        for (unsigned i = 0; i < 6; i++)
            if (!NqJsToNumber(r, NqJsArg(call, i), &c[i])) return 0;
        b.minx = c[0], b.miny = c[1], b.minz = c[2];
        b.maxx = c[3], b.maxy = c[4], b.maxz = c[5];
    } else if (argc != 0) {
        return fail(r, kWrongCount);
    }
    return attach_value(r, call, &bb_class, b);
}

int b_reset(NqJsRealm *r, NqJsCall *call)
{
    NqBOUNDINGBOX *self = bb_of(r, NqJsThis(call));
    if (!self) return 0;
    make_empty(self);
    return 1;
}

int b_print(NqJsRealm *r, NqJsCall *call)
{
    NqBOUNDINGBOX *self = bb_of(r, NqJsThis(call));
    if (!self) return 0;
    char text[256];
    // An empty box prints its minimum as [1e+07, 1e+07, 1e+07], since %g switches to exponent form
    // at this size.
    snprintf(text, sizeof text, "min: [%g, %g, %g], max: [%g, %g, %g]", self->minx, self->miny, self->minz, self->maxx,
             self->maxy, self->maxz);
    return print_text(r, text);
}

template <int MAX>
int get_corner(NqJsRealm *r, NqJsCall *call)
{
    NqBOUNDINGBOX *self = bb_of(r, NqJsThis(call));
    if (!self || !nqjs_value_classes.vect.make) return 0;
    // The corner is assembled in a local vector, so the script's vector has no link to the box.
    // Changing a component of it leaves the box alone; the script has to assign the whole vector
    // back to min or max.
    NqVECTOR c;
    if (MAX)
        VSet(&c, self->maxx, self->maxy, self->maxz);
    else
        VSet(&c, self->minx, self->miny, self->minz);
    NqJsVal v = nqjs_value_classes.vect.make(r, &c);
    if (!is_object(r, v)) return 0;
    NqJsSetResult(call, v);
    return 1;
}

// Replaces the three numbers of one corner and leaves the other corner as it was, without checking
// that min stays below max.
template <int MAX>
int set_corner(NqJsRealm *r, NqJsCall *call)
{
    NqBOUNDINGBOX *self = bb_of(r, NqJsThis(call));
    if (!self) return 1; // the prototype ignores writes
    const NqVECTOR *v = jsval_to_vect(r, NqJsArg(call, 0));
    if (!v) return fail(r, kIllegal);
    if (MAX)
        self->maxx = v->r, self->maxy = v->s, self->maxz = v->t;
    else
        self->minx = v->r, self->miny = v->s, self->minz = v->t;
    return 1;
}

const NqJsProperty bb_props[] = {
    {"min", get_corner<0>, set_corner<0>},
    {"max", get_corner<1>, set_corner<1>},
    {NULL, NULL, NULL},
};

const NqJsMethod bb_methods[] = {{"reset", b_reset, 0}, {"print", b_print, 0}, {NULL, NULL, 0}};

const NqJsClassDef bb_class = {"nqboundingbox", construct, 1, bb_methods, NULL, free_value<NqBOUNDINGBOX>, bb_props};

NqJsVal make_bb(NqJsRealm *r, const void *v) { return nqbb_new(r, (const NqBOUNDINGBOX *)v); }

} // namespace

int js_InitBoundingboxClass(NqJsRealm *cx, NqJsVal global)
{
    nqjs_value_classes.boundingbox = NqJSVALUECLASS{&bb_class, make_bb};
    // The class has to be registered first, because the constructor is then looked up by name on
    // the global object.
    if (!NqJsInitClass(cx, &bb_class)) return 0;
    NqJsFrame frame(cx);
    NqJsVal ctor;
    // Both names hold the same constructor, so objects made through either one share bb_class and
    // pass nqbb_isofkind. A failed lookup skips the second step and makes the whole call return 0.
    return NqJsGetProperty(cx, global, "nqboundingbox", &ctor) && NqJsSetProperty(cx, global, "nqBoundingbox", ctor);
}

NqJsVal nqbb_new(NqJsRealm *cx, const NqBOUNDINGBOX *v) { return v ? new_object(cx, &bb_class, v) : NqJsUndefined(); }

// A null v makes nqbb_new return undefined, which ends here as a script error with rval untouched.
int nqnewboundingbox(NqJsRealm *cx, const NqBOUNDINGBOX *v, NqJsVal *rval)
{
    NqJsVal o = nqbb_new(cx, v);
    if (!is_object(cx, o)) return fail(cx, "Cannot create a nqboundingbox");
    if (rval) *rval = o;
    return 1;
}

int nqbb_isofkind(NqJsRealm *cx, NqJsVal obj) { return is_object(cx, obj) && NqJsInstanceOf(cx, obj, &bb_class); }
// Gives direct access to the stored box, so native changes show up in the script object; check for
// NULL first.
NqBOUNDINGBOX *nqbb_get_private(NqJsRealm *cx, NqJsVal obj) { return bb_of(cx, obj); }
