// The script class nqFloat: a mutable double. A method whose name starts with f changes this
// object; the same name without f answers a new nqFloat.
#include <math.h>
#include <stdio.h>

#include "plugins/pl/js/nqjsclasses.h"
#include "plugins/pl/js/nqjsconv.h"
#include "nqjsvalue.h"

using namespace nqjsvalue;

namespace {

// Gives scripts a double they can change in place, stored in the object and reached through
// float_of. Most methods start with FTHIS or FTHIS_X, which fetch that double and leave the method
// early when there is none; the arithmetic then either writes through the pointer or passes a new
// value to result, which wraps it by way of nqfloat_new. Native code uses the same nqfloat_new to
// create objects and float_of, behind two accessors, to reach the stored value. js_InitFloatClass
// registers the class and its maker in nqjs_value_classes.
extern const NqJsClassDef float_class;

NqFLOAT *float_of(NqJsRealm *r, NqJsVal v) { return is_object(r, v) ? data_of<NqFLOAT>(r, v, &float_class) : NULL; }

int construct(NqJsRealm *r, NqJsCall *call)
{
    NqFLOAT f = 0;
    const unsigned argc = NqJsArgc(call);
    if (argc == 1) {
        // A failed conversion returns before attach_value; without an argument the value stays 0.
        if (!NqJsToNumber(r, NqJsArg(call, 0), &f)) return 0;
    } else if (argc != 0) {
        return fail(r, kWrongCount);
    }
    return attach_value(r, call, &float_class, f);
}

// This value and the argument x; the prototype and a failed conversion: "Illegal parameter".
#define FTHIS_X()                                                                                                      \
    NqFLOAT *self = float_of(r, NqJsThis(call));                                                                       \
    double x;                                                                                                          \
    if (!self || !NqJsToNumber(r, NqJsArg(call, 0), &x)) return fail(r, kIllegal)
// Declares self in the calling method and may return from it, so it stands once, ahead of any use
// of self. Unlike FTHIS_X it reports no error text itself.
#define FTHIS()                                                                                                        \
    NqFLOAT *self = float_of(r, NqJsThis(call));                                                                       \
    if (!self) return 0

// The address of f is never NULL, so an answer that is no object means that the creation failed.
int result(NqJsRealm *r, NqJsCall *call, NqFLOAT f)
{
    NqJsVal o = nqfloat_new(r, &f);
    if (!is_object(r, o)) return 0;
    NqJsSetResult(call, o);
    return 1;
}

int f_set(NqJsRealm *r, NqJsCall *call)
{
    FTHIS_X();
    *self = x;
    return 1;
}
int f_get(NqJsRealm *r, NqJsCall *call)
{
    FTHIS();
    NqJsSetResult(call, NqJsDouble(r, *self));
    return 1;
}
int f_fadd(NqJsRealm *r, NqJsCall *call)
{
    FTHIS_X();
    *self += x;
    return 1;
}
int f_sub(NqJsRealm *r, NqJsCall *call)
{
    FTHIS_X();
    return result(r, call, *self - x);
}
int f_fsub(NqJsRealm *r, NqJsCall *call)
{
    FTHIS_X();
    *self -= x;
    return 1;
}
int f_neg(NqJsRealm *r, NqJsCall *call)
{
    FTHIS();
    return result(r, call, -*self);
}
int f_fneg(NqJsRealm *r, NqJsCall *call)
{
    FTHIS();
    *self = -*self;
    return 1;
}
int f_mul(NqJsRealm *r, NqJsCall *call)
{
    FTHIS_X();
    return result(r, call, *self * x);
}
int f_fmul(NqJsRealm *r, NqJsCall *call)
{
    FTHIS_X();
    *self *= x;
    return 1;
}
int f_div(NqJsRealm *r, NqJsCall *call)
{
    FTHIS_X();
    // A zero x raises no script error: by floating-point rules 1 / 0 gives infinity and 0 / 0
    // gives NaN.
    return result(r, call, *self / x);
}
int f_fdiv(NqJsRealm *r, NqJsCall *call)
{
    FTHIS_X();
    *self /= x;
    return 1;
}
int f_cmp(NqJsRealm *r, NqJsCall *call)
{
    NqFLOAT *self = float_of(r, NqJsThis(call));
    double x, eps;
    // Both x and eps must convert. A difference equal to eps does not match: 2.5 against 2 with
    // eps 0.5 answers false, and eps 0 answers false even for equal values.
    if (!self || !NqJsConvertArguments(r, call, "dd", &x, &eps)) return fail(r, kIllegal);
    NqJsSetResult(call, NqJsBoolean(r, eps > fabs(*self - x))); // strict; NaN compares false
    return 1;
}
int f_print(NqJsRealm *r, NqJsCall *call)
{
    FTHIS();
    char text[64];
    // %g keeps six significant digits, so 3.14159265 prints as 3.14159; scripts that need the full
    // value use get or the property f.
    snprintf(text, sizeof text, "%g", *self);
    return print_text(r, text);
}

int get_f(NqJsRealm *r, NqJsCall *call)
{
    FTHIS();
    NqJsSetResult(call, NqJsDouble(r, *self));
    return 1;
}

int set_f(NqJsRealm *r, NqJsCall *call)
{
    double d;
    // The conversion comes before the lookup of this, so a value that cannot be converted fails
    // even where the write would be ignored.
    if (!NqJsToNumber(r, NqJsArg(call, 0), &d)) return 0;
    // Without a stored double the write is dropped and still counts as success, whereas set
    // reports an illegal parameter there.
    if (NqFLOAT *self = float_of(r, NqJsThis(call))) *self = d;
    return 1;
}

const NqJsProperty float_props[] = {{"f", get_f, set_f}, {NULL, NULL, NULL}};

// The row with a NULL name ends the table and must stay last.
const NqJsMethod float_methods[] = {
    {"set", f_set, 1},   {"get", f_get, 0},   {"fadd", f_fadd, 1},   {"sub", f_sub, 1},   {"fsub", f_fsub, 1},
    {"neg", f_neg, 0},   {"fneg", f_fneg, 0}, {"mul", f_mul, 1},     {"fmul", f_fmul, 1}, {"div", f_div, 1},
    {"fdiv", f_fdiv, 1}, {"cmp", f_cmp, 1},   {"print", f_print, 1}, {NULL, NULL, 0},
};

const NqJsClassDef float_class = {"nqFloat", construct, 1, float_methods, NULL, free_value<NqFLOAT>, float_props};

NqJsVal make_float(NqJsRealm *r, const void *v) { return nqfloat_new(r, (const NqFLOAT *)v); }

} // namespace

int js_InitFloatClass(NqJsRealm *cx, NqJsVal)
{
    nqjs_value_classes.floatc = NqJSVALUECLASS{&float_class, make_float};
    return NqJsInitClass(cx, &float_class);
}

NqJsVal nqfloat_new(NqJsRealm *cx, const NqFLOAT *v) { return v ? new_object(cx, &float_class, v) : NqJsUndefined(); }

// Fails for a NULL v as well as for a failed creation, adding no error text of its own, unlike
// nqnewcoordsys. On failure rval is left untouched.
int nqnewfloat(NqJsRealm *cx, const NqFLOAT *v, NqJsVal *rval)
{
    NqJsVal o = nqfloat_new(cx, v);
    if (!is_object(cx, o)) return 0;
    if (rval) *rval = o;
    return 1;
}

int nqfloat_isofkind(NqJsRealm *cx, NqJsVal obj) { return is_object(cx, obj) && NqJsInstanceOf(cx, obj, &float_class); }
// Answers the pointer that the script methods write through, so a change made here shows in the
// script object; NULL for a value that is no object.
NqFLOAT *nqfloat_get_private(NqJsRealm *cx, NqJsVal obj) { return float_of(cx, obj); }
NqFLOAT *nqfloat_idata(NqJsRealm *cx, NqJsVal obj) { return float_of(cx, obj); }
