// The script class nqInt: a mutable 32-bit integer. Sums and differences wrap; products and
// quotients are taken in double and truncated toward zero, and one outside the 32-bit range or
// not a number (0 / 0) gives -2147483648, as a non-zero integer divided by 0 does.
#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include "plugins/pl/js/nqjsclasses.h"
#include "plugins/pl/js/nqjsconv.h"
#include "nqjsvalue.h"

using namespace nqjsvalue;

namespace {

// Gives scripts a mutable integer object whose 32-bit value is stored as the object's private
// data. Each method first turns its receiver into a pointer to that value; the in-place forms
// write through the pointer, while the others hand a fresh value to nqint_new and leave the
// receiver alone. Arithmetic goes through two narrowing helpers, one wrapping and one saturating
// to INT32_MIN. The functions at the end let native code register the class, create objects and
// reach the stored value.
extern const NqJsClassDef int_class;

int32_t *int_of(NqJsRealm *r, NqJsVal v) { return is_object(r, v) ? data_of<int32_t>(r, v, &int_class) : NULL; }

// Truncated toward zero; INT32_MIN outside the range or for NaN.
int32_t truncated(double d)
{
    // Both bounds are exclusive and lie one beyond the int32_t range, so -2147483648.5 still
    // passes and truncates to -2147483648. The test is written negated because every comparison
    // with NaN is false, which sends NaN to INT32_MIN too.
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
    return (int32_t)d;
}

// Keeps the low 32 bits. Callers widen to 64 bits first, so the sum itself cannot overflow:
// 2147483647 + 1 becomes -2147483648.
int32_t wrap(int64_t v) { return (int32_t)(uint32_t)(uint64_t)v; }

int construct(NqJsRealm *r, NqJsCall *call)
{
    int32_t i = 0;
    const unsigned argc = NqJsArgc(call);
    if (argc == 1) {
        if (!NqJsToInt32(r, NqJsArg(call, 0), &i)) return 0;
    } else if (argc != 0) {
        return fail(r, kWrongCount);
    }
    return attach_value(r, call, &int_class, i);
}

// Declares self and n in the calling method and returns from it on failure, so it has to stand as
// a statement of its own at the top of the body.
#define ITHIS_N()                                                                                                      \
    int32_t *self = int_of(r, NqJsThis(call));                                                                         \
    int32_t n;                                                                                                         \
    if (!self || !NqJsToInt32(r, NqJsArg(call, 0), &n)) return fail(r, kIllegal)
#define ITHIS()                                                                                                        \
    int32_t *self = int_of(r, NqJsThis(call));                                                                         \
    if (!self) return 0

// Answers with a new object, so the receiver keeps its value; a failed creation returns 0 with no
// result set.
int result(NqJsRealm *r, NqJsCall *call, int32_t i)
{
    NqJsVal o = nqint_new(r, &i);
    if (!is_object(r, o)) return 0;
    NqJsSetResult(call, o);
    return 1;
}

// The double may round a large product, but one that fits 32 bits is exact. 65536 * 32768 is
// 2147483648, just out of range, and gives INT32_MIN.
int32_t product(int32_t a, int32_t b) { return truncated((double)a * (double)b); }
int32_t quotient(int32_t a, int32_t b) { return truncated((double)a / (double)b); }

int i_set(NqJsRealm *r, NqJsCall *call)
{
    ITHIS_N();
    *self = n;
    return 1;
}
int i_get(NqJsRealm *r, NqJsCall *call)
{
    ITHIS();
    NqJsSetResult(call, NqJsInt(r, *self));
    return 1;
}
int i_fadd(NqJsRealm *r, NqJsCall *call)
{
    ITHIS_N();
    *self = wrap((int64_t)*self + n);
    return 1;
}
int i_sub(NqJsRealm *r, NqJsCall *call)
{
    ITHIS_N();
    return result(r, call, wrap((int64_t)*self - n));
}
int i_fsub(NqJsRealm *r, NqJsCall *call)
{
    ITHIS_N();
    *self = wrap((int64_t)*self - n);
    return 1;
}
int i_neg(NqJsRealm *r, NqJsCall *call)
{
    ITHIS();
    // Widened before negating, since -INT32_MIN does not fit in 32 bits; the result wraps back to
    // INT32_MIN.
    return result(r, call, wrap(-(int64_t)*self));
}
int i_fneg(NqJsRealm *r, NqJsCall *call)
{
    ITHIS();
    *self = wrap(-(int64_t)*self);
    return 1;
}
int i_mul(NqJsRealm *r, NqJsCall *call)
{
    ITHIS_N();
    return result(r, call, product(*self, n));
}
int i_fmul(NqJsRealm *r, NqJsCall *call)
{
    ITHIS_N();
    *self = product(*self, n);
    return 1;
}
int i_div(NqJsRealm *r, NqJsCall *call)
{
    ITHIS_N();
    return result(r, call, quotient(*self, n));
}
int i_fdiv(NqJsRealm *r, NqJsCall *call)
{
    ITHIS_N();
    *self = quotient(*self, n);
    return 1;
}
int i_print(NqJsRealm *r, NqJsCall *call)
{
    ITHIS();
    // The longest text, "-2147483648", needs 12 bytes with its terminator.
    char text[32];
    snprintf(text, sizeof text, "%d", (int)*self);
    return print_text(r, text);
}

int get_i(NqJsRealm *r, NqJsCall *call)
{
    ITHIS();
    NqJsSetResult(call, NqJsInt(r, *self));
    return 1;
}

// An integer exactly, a double truncated toward zero, anything else by the 32-bit conversion.
int set_i(NqJsRealm *r, NqJsCall *call)
{
    NqJsVal v = NqJsArg(call, 0);
    int32_t i;
    // Doubles are taken apart from the general conversion so that they follow the same rule as
    // products: -2.7 stores -2, and 3000000000.0 stores INT32_MIN.
    const int kind = NqJsTypeOf(r, v);
    if (kind == NqJS_INT)
        i = NqJsIntOf(r, v);
    else if (kind == NqJS_DOUBLE)
        i = truncated(NqJsDoubleOf(r, v));
    else if (!NqJsToInt32(r, v, &i))
        return 0;
    // A receiver without an nqInt value is ignored and still counts as success, but a failed
    // conversion has already returned 0.
    if (int32_t *self = int_of(r, NqJsThis(call))) *self = i;
    return 1;
}

const NqJsProperty int_props[] = {{"i", get_i, set_i}, {NULL, NULL, NULL}};

const NqJsMethod int_methods[] = {
    {"set", i_set, 1},   {"get", i_get, 0},     {"fadd", i_fadd, 1}, {"sub", i_sub, 1},   {"fsub", i_fsub, 1},
    {"neg", i_neg, 0},   {"fneg", i_fneg, 0},   {"mul", i_mul, 1},   {"fmul", i_fmul, 1}, {"div", i_div, 1},
    {"fdiv", i_fdiv, 1}, {"print", i_print, 1}, {NULL, NULL, 0},
};

const NqJsClassDef int_class = {"nqInt", construct, 1, int_methods, NULL, free_value<int32_t>, int_props};

NqJsVal make_int(NqJsRealm *r, const void *v) { return nqint_new(r, (const int32_t *)v); }

} // namespace

int js_InitIntClass(NqJsRealm *cx, NqJsVal)
{
    nqjs_value_classes.intc = NqJSVALUECLASS{&int_class, make_int};
    return NqJsInitClass(cx, &int_class);
}

NqJsVal nqint_new(NqJsRealm *cx, const int32_t *v) { return v ? new_object(cx, &int_class, v) : NqJsUndefined(); }

int nqnewint(NqJsRealm *cx, const int32_t *v, NqJsVal *rval)
{
    // A NULL v yields undefined here, so the call returns 0 and leaves *rval untouched.
    NqJsVal o = nqint_new(cx, v);
    if (!is_object(cx, o)) return 0;
    if (rval) *rval = o;
    return 1;
}

int nqint_isofkind(NqJsRealm *cx, NqJsVal obj) { return is_object(cx, obj) && NqJsInstanceOf(cx, obj, &int_class); }
int32_t *nqint_get_private(NqJsRealm *cx, NqJsVal obj) { return int_of(cx, obj); }
int32_t *nqint_idata(NqJsRealm *cx, NqJsVal obj) { return int_of(cx, obj); }
