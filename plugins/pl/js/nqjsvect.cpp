// The script vector classes nqVect (x, y, z) and nqVect4 (x, y, z, w) over the kernel's vector
// routines. A method whose name starts with f changes the vector in place and returns nothing;
// the same name without f returns a new vector or a number. The components are properties
// (x, y, z, w and the index forms v[0] ...), accessors on the prototype.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "core/nqnoise.h"
#include "core/nqvector.h"
#include "core/nqvector4.h"
#include "nqobj/nqgeosupport.h"
#include "oops/nqmem.h"
#include "oops/nqprglng.h"
#include "plugins/pl/js/nqjs.h"
#include "plugins/pl/js/nqjsconv.h"
#include "plugins/pl/js/nqjsglobal.h"

namespace {

const char kIllegal[] = "Illegal parameter";

// Both class tables are defined further down, after the methods they list, while those methods
// need the table address to recognise their objects. This extern declaration breaks the circle; a
// const object without an initializer would not compile here otherwise.
extern const NqJsClassDef vect_class, vect4_class;

// Returns 0, the failure result of a script call, so a method can write "return fail(...)". With
// NULL as text nothing is reported and the call fails without a message from here, which is what
// VTHIS(NULL) and V4THIS(NULL) choose.
int fail(NqJsRealm *r, const char *text)
{
    if (text) NqJsReportError(r, text);
    return 0;
}

// The class definition serves as the type tag: V must be the struct that was attached under def,
// because the cast itself checks nothing. A null result means that v carries no such value, and
// the callers use that to tell the kinds of argument apart.
template <class V>
V *data_of(NqJsRealm *r, NqJsVal v, const NqJsClassDef *def)
{
    return (V *)NqJsGetPrivate(r, v, def);
}

// Called through the class table to release an object's private value. NqFreeMem needs the size
// again, so it has to match the sizeof used at allocation in new_object and in the constructor.
void free_vect(void *p) { NqFreeMem(p, sizeof(NqVECTOR)); }
void free_vect4(void *p) { NqFreeMem(p, sizeof(NqVECTOR4)); }

// Copies value into a heap block that the new script object then owns. The caller may therefore
// pass a local variable, as the methods here do with their result d. The returned value has to be
// tested with NqJsTypeOf, since it is not an object on failure.
template <class V>
NqJsVal new_object(NqJsRealm *r, const NqJsClassDef *def, const V &value)
{
    V *p = (V *)NqAllocMem(sizeof(V), NqMEMF_CLEAR);
    if (!p) return NqJsUndefined();
    *p = value;
    NqJsVal obj = NqJsNewInstance(r, def, p);
    // Without an object nobody would own the block, so it is released here. On success it must not
    // be touched any more; the class's free function takes care of it.
    if (NqJsTypeOf(r, obj) != NqJS_OBJECT) NqFreeMem(p, sizeof(V));
    return obj;
}

// Takes a void pointer so that this function and make_vect4 have the same signature and fit the
// same NqJSVALUECLASS slot. The pointer must really refer to an NqVECTOR.
NqJsVal make_vect(NqJsRealm *r, const void *v) { return new_object(r, &vect_class, *(const NqVECTOR *)v); }
NqJsVal make_vect4(NqJsRealm *r, const void *v) { return new_object(r, &vect4_class, *(const NqVECTOR4 *)v); }

// A number read with the engine's number conversion (undefined gives NaN).
bool number_of(NqJsRealm *r, NqJsVal v, double *out) { return NqJsToNumber(r, v, out) != 0; }

// The array elements 0 .. n-1 into c; a missing element is NaN, one that cannot be fetched
// keeps what c holds.
void array_components(NqJsRealm *r, NqJsVal a, double *c, int n)
{
    for (int i = 0; i < n; i++) {
        NqJsVal e;
        // Skipping leaves c[i] as it was, so the caller has to fill c before the call.
        if (!NqJsGetElement(r, a, (uint32_t)i, &e)) continue;
        double d;
        // A failed conversion turns into NaN here and does not fail the call, so an array argument
        // is accepted whatever its elements are.
        c[i] = number_of(r, e, &d) ? d : NAN;
    }
}

// ---- the 3D parameter rule ----
bool vect_param(NqJsRealm *r, NqJsCall *call, NqVECTOR *p)
{
    const unsigned argc = NqJsArgc(call);
    if (argc == 3) {
        double x, y, z;
        if (!NqJsConvertArguments(r, call, "ddd", &x, &y, &z)) return false;
        VSet(p, x, y, z);
        return true;
    }
    if (argc != 1) return false;
    NqJsVal a = NqJsArg(call, 0);
    if (NqJsTypeOf(r, a) != NqJS_OBJECT) return false;
    // The object test comes before the array test, so a vector is copied whole and not read
    // element by element through its index properties.
    if (NqVECTOR *v = data_of<NqVECTOR>(r, a, &vect_class)) {
        *p = *v;
        return true;
    }
    if (!NqJsIsArray(r, a, NULL)) return false;
    // Seeded from p because array_components may leave a slot unwritten. Elements from index 3 on
    // are not read.
    double c[3] = {p->r, p->s, p->t};
    array_components(r, a, c, 3);
    VSet(p, c[0], c[1], c[2]);
    return true;
}

// ---- the 4D parameter rule: the destination starts as this vector ----
bool vect4_param(NqJsRealm *r, NqJsCall *call, NqVECTOR4 *p)
{
    const unsigned argc = NqJsArgc(call);
    if (argc == 4) {
        double c[4];
        for (int i = 0; i < 4; i++) {
            // Converted one at a time, so a failure at the third number returns false with the
            // first two already stored in p. That matters only to a caller that passes the live
            // vector, as w_set does; V4PARAM passes a copy.
            if (!number_of(r, NqJsArg(call, (unsigned)i), &c[i])) return false;
            (&p->x)[i] = c[i]; // components already converted stay written
        }
        return true;
    }
    if (argc != 1) return false;
    NqJsVal a = NqJsArg(call, 0);
    if (NqJsTypeOf(r, a) != NqJS_OBJECT) return false;
    if (NqVECTOR *v = data_of<NqVECTOR>(r, a, &vect_class)) {
        p->x = v->r, p->y = v->s, p->z = v->t; // w stays
        return true;
    }
    if (NqVECTOR4 *v = data_of<NqVECTOR4>(r, a, &vect4_class)) {
        *p = *v;
        return true;
    }
    if (!NqJsIsArray(r, a, NULL)) return false;
    // Writes straight into the struct, which relies on x, y, z and w being four adjacent doubles
    // in this order.
    array_components(r, a, &p->x, 4);
    return true;
}

// Wraps a computed vector as the call's result. The value is copied to the heap by make_vect, so a
// reference to a local variable is enough. If no object can be made, the call fails without a
// message of its own, whereas result_vect4 reports one.
int result_vect(NqJsRealm *r, NqJsCall *call, const NqVECTOR &v)
{
    NqJsVal o = make_vect(r, &v);
    if (NqJsTypeOf(r, o) != NqJS_OBJECT) return 0;
    NqJsSetResult(call, o);
    return 1;
}

int result_vect4(NqJsRealm *r, NqJsCall *call, const NqVECTOR4 &v)
{
    NqJsVal o = make_vect4(r, &v);
    if (NqJsTypeOf(r, o) != NqJS_OBJECT) return fail(r, "Cannot create a vector");
    NqJsSetResult(call, o);
    return 1;
}

int result_number(NqJsRealm *r, NqJsCall *call, double d)
{
    NqJsSetResult(call, NqJsDouble(r, d));
    return 1;
}

// The text travels as the argument of a "%s" format, so a percent sign in it is printed and not
// interpreted. Without a language object nothing happens; the print methods test for that
// beforehand to be able to return 0.
void print_text(NqJsRealm *r, const char *text)
{
    NqOBJ *lang = nqjs_language_of(r);
    if (lang) NqSendMsgA3(lang, NqPLM_PRINT, (void *)"%s", NULL, (void *)text);
}

// ---- nqVect ----
int vect_construct(NqJsRealm *r, NqJsCall *call)
{
    NqVECTOR v = {0, 0, 0};
    const unsigned argc = NqJsArgc(call);
    if (argc == 3) {
        double c[3];
        for (unsigned i = 0; i < 3; i++)
            if (!number_of(r, NqJsArg(call, i), &c[i])) return 0;
        VSet(&v, c[0], c[1], c[2]);
    } else if (argc != 0) {
        return fail(r, "Wrong number of parameters");
    }
    NqVECTOR *p = (NqVECTOR *)NqAllocMem(sizeof(NqVECTOR), NqMEMF_CLEAR);
    if (!p) return 0;
    *p = v;
    // From here on the script object owns p and free_vect releases it. If attaching fails, p still
    // belongs to this function, hence the release and the undefined result.
    if (!NqJsSetPrivate(r, NqJsThis(call), &vect_class, p)) {
        NqFreeMem(p, sizeof(NqVECTOR));
        NqJsSetResult(call, NqJsUndefined());
        return 0;
    }
    return 1;
}

// Each method: this vector (or a failure as its table row says), then the computation.
#define VTHIS(msg)                                                                                                     \
    NqVECTOR *self = data_of<NqVECTOR>(r, NqJsThis(call), &vect_class);                                                \
    if (!self) return fail(r, msg)
// Must follow VTHIS, since it uses self. The parameter starts as a copy of this vector, which
// supplies the components that an array element cannot deliver, and a failed read leaves this
// vector untouched. Both macros expand to several statements and declare variables, so they cannot
// be the body of an if without braces.
#define VPARAM(p)                                                                                                      \
    NqVECTOR p = *self;                                                                                                \
    if (!vect_param(r, call, &p)) return fail(r, kIllegal)

int v_set(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(kIllegal);
    VPARAM(p);
    *self = p;
    return 1;
}
// The sum is built in the local d, so this vector keeps its value. For (1, 2, 3), add([10, 20,
// 30]) returns a new (11, 22, 33). The other methods that return a vector follow the same pattern.
int v_add(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(kIllegal);
    VPARAM(p);
    NqVECTOR d;
    return result_vect(r, call, *VAdd(&d, self, &p));
}
// Changes the private value that self points to, so every script reference to this object sees the
// new components. No result is set.
int v_fadd(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(kIllegal);
    VPARAM(p);
    VFAdd(self, &p);
    return 1;
}
int v_sub(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(kIllegal);
    VPARAM(p);
    NqVECTOR d;
    return result_vect(r, call, *VSub(&d, self, &p));
}
int v_fsub(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(kIllegal);
    VPARAM(p);
    VFSub(self, &p);
    return 1;
}
int v_dot(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(kIllegal);
    VPARAM(p);
    return result_number(r, call, PMul(self, &p));
}
// The operand order is significant: swapping self and p would flip the sign of the cross product.
int v_cross(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(kIllegal);
    VPARAM(p);
    NqVECTOR d;
    return result_vect(r, call, *VCross(&d, self, &p));
}
int v_len(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(NULL);
    return result_number(r, call, VLen(self));
}
int v_norm(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(NULL);
    return result_number(r, call, VNorm(self));
}
int v_orth(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(kIllegal);
    VPARAM(p);
    // PMul of p with itself is the squared length, so the limit 1e-12 stands for a length of 1e-6.
    // A direction such as (0, 0, 1e-7) gives 1e-14 and is answered with a copy of this vector,
    // without calling VOrt.
    if (PMul(&p, &p) < 1e-12) return result_vect(r, call, *self);
    NqVECTOR d;
    return result_vect(r, call, *VOrt(&d, self, &p));
}
int v_proj(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(kIllegal);
    VPARAM(p);
    NqVECTOR d;
    // Here p comes before self, the reverse of the neighbouring calls. Projection is not
    // symmetric, so the order has to stay.
    return result_vect(r, call, *VComp(&d, &p, self));
}
int v_neg(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(NULL);
    // VNeg works in place, as v_fneg uses it, so it is given a copy to keep this vector unchanged.
    NqVECTOR d = *self;
    return result_vect(r, call, *VNeg(&d));
}
int v_fneg(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(NULL);
    VNeg(self);
    return 1;
}
// Reads the single number that the mul and div methods of both classes take. It reports nothing
// itself; the callers add the message.
bool factor(NqJsRealm *r, NqJsCall *call, double *f) { return NqJsConvertArguments(r, call, "d", f) != 0; }
int v_mul(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(kIllegal);
    double f;
    if (!factor(r, call, &f)) return fail(r, kIllegal);
    NqVECTOR d;
    return result_vect(r, call, *VMul(&d, self, f));
}
int v_fmul(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(kIllegal);
    double f;
    if (!factor(r, call, &f)) return fail(r, kIllegal);
    VFMul(self, f);
    return 1;
}
int v_div(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(kIllegal);
    double f;
    if (!factor(r, call, &f)) return fail(r, kIllegal);
    NqVECTOR d;
    return result_vect(r, call, *VDiv(&d, self, f));
}
int v_fdiv(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(kIllegal);
    double f;
    if (!factor(r, call, &f)) return fail(r, kIllegal);
    VFDiv(self, f);
    return 1;
}
int v_cmul(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(kIllegal);
    VPARAM(p);
    NqVECTOR d;
    return result_vect(r, call, *CMul(&d, self, &p));
}
// Since p is a copy, passing the vector to itself works: the operand does not change while self is
// being written.
int v_fcmul(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(kIllegal);
    VPARAM(p);
    CFMul(self, &p);
    return 1;
}
// Compares component by component, not by distance. The test is strict: with eps 0.1, (1, 2, 3)
// matches (1.05, 2, 3), but with eps 0 a vector does not even match itself, as 0 < 0 is false. A
// NaN component also gives false. Only an nqVect object is accepted, not an array.
int v_cmp(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(kIllegal);
    NqJsVal o;
    double eps;
    if (!NqJsConvertArguments(r, call, "od", &o, &eps)) return fail(r, kIllegal);
    NqVECTOR *v = data_of<NqVECTOR>(r, o, &vect_class);
    if (!v) return fail(r, kIllegal);
    NqJsSetResult(
        call, NqJsBoolean(r, fabs(self->r - v->r) < eps && fabs(self->s - v->s) < eps && fabs(self->t - v->t) < eps));
    return 1;
}
int v_print(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(NULL);
    if (!nqjs_language_of(r)) return 0;
    char text[256];
    // The %g format keeps six significant digits, so 1234567 appears as 1.23457e+06. Three such
    // numbers with their separators stay far below 256 characters, and snprintf would cut off
    // anything longer.
    snprintf(text, sizeof text, "%g, %g, %g", self->r, self->s, self->t);
    print_text(r, text);
    return 1;
}
int v_angle(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(kIllegal);
    VPARAM(p);
    return result_number(r, call, NqAngle2V(VIdentityO(), self, &p));
}
int v_dist(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(kIllegal);
    VPARAM(p);
    return result_number(r, call, VDist(self, &p));
}
int v_noise(NqJsRealm *r, NqJsCall *call)
{
    VTHIS(NULL);
    double lacunarity;
    int32_t octaves;
    if (!NqJsConvertArguments(r, call, "di", &lacunarity, &octaves)) return fail(r, kIllegal);
    // Stays the result when octaves is zero or negative: the script then gets a vector of three
    // NaN and no error.
    NqVECTOR d = {NAN, NAN, NAN};
    if (octaves > 0) NqVectorNoise3D(&d, self, octaves, lacunarity);
    return result_vect(r, call, d);
}

// ---- components ----
template <class V, int I>
int get_component(NqJsRealm *r, NqJsCall *call)
{
    // The size tells the two vector types apart, which works only while NqVECTOR and NqVECTOR4
    // differ in size and V is one of them.
    const NqJsClassDef *def = sizeof(V) == sizeof(NqVECTOR) ? &vect_class : &vect4_class;
    V *self = data_of<V>(r, NqJsThis(call), def);
    if (!self) return 0;
    NqJsSetResult(call, NqJsDouble(r, ((const NqFLOAT *)self)[I]));
    return 1;
}

// Unlike the getter, it succeeds when the receiver has no vector, for example the prototype
// itself; the assignment then has no effect.
template <class V, int I>
int set_component(NqJsRealm *r, NqJsCall *call)
{
    double d;
    // Converting a script value can run script code such as valueOf, so the vector is looked up
    // only after it.
    if (!number_of(r, NqJsArg(call, 0), &d)) return 0; // converted first, even for the prototype
    const NqJsClassDef *def = sizeof(V) == sizeof(NqVECTOR) ? &vect_class : &vect4_class;
    V *self = data_of<V>(r, NqJsThis(call), def);
    if (self) ((NqFLOAT *)self)[I] = d;
    return 1;
}

// The named and the indexed form share the same accessor, so v.y and v[1] reach the same
// component. The row of NULLs ends the table.
const NqJsProperty vect_props[] = {
    {"x", get_component<NqVECTOR, 0>, set_component<NqVECTOR, 0>},
    {"y", get_component<NqVECTOR, 1>, set_component<NqVECTOR, 1>},
    {"z", get_component<NqVECTOR, 2>, set_component<NqVECTOR, 2>},
    {"0", get_component<NqVECTOR, 0>, set_component<NqVECTOR, 0>},
    {"1", get_component<NqVECTOR, 1>, set_component<NqVECTOR, 1>},
    {"2", get_component<NqVECTOR, 2>, set_component<NqVECTOR, 2>},
    {NULL, NULL, NULL},
};

// The functions check their arguments themselves and do not rely on the number in the row: set is
// listed with 1, yet vect_param takes one argument or three.
const NqJsMethod vect_methods[] = {
    {"set", v_set, 1},     {"add", v_add, 1},     {"fadd", v_fadd, 1}, {"sub", v_sub, 1},     {"fsub", v_fsub, 1},
    {"dot", v_dot, 1},     {"cross", v_cross, 1}, {"len", v_len, 0},   {"norm", v_norm, 0},   {"orth", v_orth, 1},
    {"proj", v_proj, 1},   {"neg", v_neg, 0},     {"fneg", v_fneg, 0}, {"mul", v_mul, 1},     {"fmul", v_fmul, 1},
    {"div", v_div, 1},     {"fdiv", v_fdiv, 1},   {"cmul", v_cmul, 1}, {"fcmul", v_fcmul, 1}, {"cmp", v_cmp, 1},
    {"print", v_print, 1}, {"angle", v_angle, 2}, {"dist", v_dist, 1}, {"noise", v_noise, 2}, {NULL, NULL, 0},
};

const NqJsClassDef vect_class = {"nqVect", vect_construct, 1, vect_methods, NULL, free_vect, vect_props};

// ---- nqVect4 ----
int vect4_construct(NqJsRealm *r, NqJsCall *call)
{
    NqVECTOR4 v = {0, 0, 0, 0};
    if (NqJsArgc(call) == 4) {
        double c[4];
        for (unsigned i = 0; i < 4; i++)
            if (!number_of(r, NqJsArg(call, i), &c[i])) return 0;
        V4Set(&v, c[0], c[1], c[2], c[3]);
    }
    NqVECTOR4 *p = (NqVECTOR4 *)NqAllocMem(sizeof(NqVECTOR4), NqMEMF_CLEAR);
    if (!p) return 0;
    *p = v;
    if (!NqJsSetPrivate(r, NqJsThis(call), &vect4_class, p)) {
        NqFreeMem(p, sizeof(NqVECTOR4));
        NqJsSetResult(call, NqJsUndefined());
        return 0;
    }
    return 1;
}

#define V4THIS(msg)                                                                                                    \
    NqVECTOR4 *self = data_of<NqVECTOR4>(r, NqJsThis(call), &vect4_class);                                             \
    if (!self) return fail(r, msg)
// Takes the message as a parameter because the 4D methods differ: with NULL a bad argument fails
// without a text. As with VPARAM, self must be declared first, and its w fills in for an nqVect
// argument.
#define V4PARAM(p, msg)                                                                                                \
    NqVECTOR4 p = *self;                                                                                               \
    if (!vect4_param(r, call, &p)) return fail(r, msg)

// There is no working copy here, so a call that fails halfway can leave some components changed.
// In v_set, by contrast, a failed call changes nothing.
int w_set(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(NULL);
    return vect4_param(r, call, self) ? 1 : 0; // straight into this vector
}
int w_add(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(kIllegal);
    V4PARAM(p, kIllegal);
    NqVECTOR4 d;
    return result_vect4(r, call, *V4Add(&d, self, &p));
}
int w_fadd(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(kIllegal);
    V4PARAM(p, kIllegal);
    V4FAdd(self, &p);
    return 1;
}
int w_sub(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(kIllegal);
    V4PARAM(p, kIllegal);
    NqVECTOR4 d;
    return result_vect4(r, call, *V4Sub(&d, self, &p));
}
int w_fsub(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(kIllegal);
    V4PARAM(p, kIllegal);
    V4FSub(self, &p);
    return 1;
}
int w_dot(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(kIllegal);
    V4PARAM(p, kIllegal);
    return result_number(r, call, P4Mul(self, &p));
}
// A cross product in four dimensions needs two further vectors. Both have to be nqVect4 objects;
// this method bypasses vect4_param, so arrays and nqVect objects are refused.
int w_cross(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(kIllegal);
    NqJsVal a, b;
    if (!NqJsConvertArguments(r, call, "oo", &a, &b)) return fail(r, kIllegal);
    NqVECTOR4 *va = data_of<NqVECTOR4>(r, a, &vect4_class), *vb = data_of<NqVECTOR4>(r, b, &vect4_class);
    if (!va || !vb) return fail(r, kIllegal);
    NqVECTOR4 d;
    return result_vect4(r, call, *V4Cross(&d, self, va, vb));
}
int w_len(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(NULL);
    return result_number(r, call, V4Len(self));
}
// V4Norm works in place, as w_orth relies on, so this vector itself is changed although the name
// has no f. The script receives the number that V4Norm returns.
int w_norm(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(NULL);
    return result_number(r, call, V4Norm(self));
}
int w_orth(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(NULL);
    V4PARAM(p, NULL);
    // V4OrtUnit expects a direction of unit length. Only p, the local copy, is scaled, so the
    // vector passed by the script keeps its length.
    V4Norm(&p);
    NqVECTOR4 d;
    return result_vect4(r, call, *V4OrtUnit(&d, self, &p));
}
int w_proj(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(NULL);
    V4PARAM(p, NULL);
    NqVECTOR4 d;
    return result_vect4(r, call, *V4Comp(&d, &p, self));
}
int w_neg(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(NULL);
    NqVECTOR4 d = *self;
    return result_vect4(r, call, *V4Neg(&d));
}
int w_fneg(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(NULL);
    V4Neg(self);
    return 1;
}
int w_mul(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(kIllegal);
    double f;
    if (!factor(r, call, &f)) return fail(r, kIllegal);
    NqVECTOR4 d;
    return result_vect4(r, call, *V4Mul(&d, self, f));
}
int w_fmul(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(kIllegal);
    double f;
    if (!factor(r, call, &f)) return fail(r, kIllegal);
    V4FMul(self, f);
    return 1;
}
int w_div(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(kIllegal);
    double f;
    if (!factor(r, call, &f)) return fail(r, kIllegal);
    NqVECTOR4 d;
    return result_vect4(r, call, *V4Div(&d, self, f));
}
int w_fdiv(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(kIllegal);
    double f;
    if (!factor(r, call, &f)) return fail(r, kIllegal);
    V4FDiv(self, f);
    return 1;
}
int w_cmul(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(NULL);
    V4PARAM(p, NULL);
    NqVECTOR4 d;
    return result_vect4(r, call, *C4Mul(&d, self, &p));
}
int w_fcmul(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(kIllegal);
    V4PARAM(p, kIllegal);
    C4FMul(self, &p);
    return 1;
}
// Same strict test as v_cmp with w included, and the other operand must be an nqVect4.
int w_cmp(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(kIllegal);
    NqJsVal o;
    double eps;
    if (!NqJsConvertArguments(r, call, "od", &o, &eps)) return fail(r, kIllegal);
    NqVECTOR4 *v = data_of<NqVECTOR4>(r, o, &vect4_class);
    if (!v) return fail(r, kIllegal);
    NqJsSetResult(call, NqJsBoolean(r, fabs(self->x - v->x) < eps && fabs(self->y - v->y) < eps &&
                                           fabs(self->z - v->z) < eps && fabs(self->w - v->w) < eps));
    return 1;
}
int w_print(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(NULL);
    if (!nqjs_language_of(r)) return 0;
    char text[256];
    snprintf(text, sizeof text, "%g, %g, %g, %g", self->x, self->y, self->z, self->w);
    print_text(r, text);
    return 1;
}
// For an nqVect argument p takes over this vector's w, so w adds nothing to the distance: from (1,
// 2, 3, 4) to nqVect(1, 2, 0) the difference is (0, 0, 3, 0) and the result 3.
int w_dist(NqJsRealm *r, NqJsCall *call)
{
    V4THIS(kIllegal);
    V4PARAM(p, kIllegal);
    NqVECTOR4 d;
    return result_number(r, call, V4Len(V4Sub(&d, self, &p)));
}

const NqJsProperty vect4_props[] = {
    {"x", get_component<NqVECTOR4, 0>, set_component<NqVECTOR4, 0>},
    {"y", get_component<NqVECTOR4, 1>, set_component<NqVECTOR4, 1>},
    {"z", get_component<NqVECTOR4, 2>, set_component<NqVECTOR4, 2>},
    {"w", get_component<NqVECTOR4, 3>, set_component<NqVECTOR4, 3>},
    {"0", get_component<NqVECTOR4, 0>, set_component<NqVECTOR4, 0>},
    {"1", get_component<NqVECTOR4, 1>, set_component<NqVECTOR4, 1>},
    {"2", get_component<NqVECTOR4, 2>, set_component<NqVECTOR4, 2>},
    {"3", get_component<NqVECTOR4, 3>, set_component<NqVECTOR4, 3>},
    {NULL, NULL, NULL},
};

const NqJsMethod vect4_methods[] = {
    {"set", w_set, 4},     {"add", w_add, 1},     {"fadd", w_fadd, 1}, {"sub", w_sub, 1},     {"fsub", w_fsub, 1},
    {"dot", w_dot, 1},     {"cross", w_cross, 1}, {"len", w_len, 0},   {"norm", w_norm, 0},   {"orth", w_orth, 1},
    {"proj", w_proj, 1},   {"neg", w_neg, 0},     {"fneg", w_fneg, 0}, {"mul", w_mul, 1},     {"fmul", w_fmul, 1},
    {"div", w_div, 1},     {"fdiv", w_fdiv, 1},   {"cmul", w_cmul, 1}, {"fcmul", w_fcmul, 1}, {"cmp", w_cmp, 1},
    {"print", w_print, 1}, {"dist", w_dist, 1},   {NULL, NULL, 0},
};

const NqJsClassDef vect4_class = {"nqVect4", vect4_construct, 1, vect4_methods, NULL, free_vect4, vect4_props};

} // namespace

// The one function here visible outside the file. It enters both classes in the shared
// nqjs_value_classes table, through which other code can reach the class definitions and the make
// functions, and then defines them in the realm. The entries are set even if a definition fails;
// if the first one fails, the second is not tried and the result is 0.
int nqjs_define_vectors(NqJsRealm *r)
{
    nqjs_value_classes.vect = NqJSVALUECLASS{&vect_class, make_vect};
    nqjs_value_classes.vect4 = NqJSVALUECLASS{&vect4_class, make_vect4};
    return NqJsInitClass(r, &vect_class) && NqJsInitClass(r, &vect4_class);
}
