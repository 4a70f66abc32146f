// Typed value conversion: one value between script and native form by attribute type id.
#include "plugins/pl/js/jsutils.h"

#include <string.h>

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "core/nqvector4.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"
#include "plugins/pl/js/nqjsconv.h"

// Converts single values in both directions with a switch on the type id. Each direction first
// refuses null pointers and then oversized types, before the switch reads or writes anything.
// Numbers go through the engine's conversions, while vectors, axes, coordinate systems and
// matrices are copied out of, or wrapped into, the script objects described by nqjs_value_classes.
// The result is 1 for a handled value and 0 for a refusal.
static_assert(sizeof(NqMATRIX) <= NqJS_VALUESIZE, "the widest value fits the value buffer");
static_assert(sizeof(NqCOORDSYS) <= NqJS_VALUESIZE, "a coordinate system fits the value buffer");

// Returns 0 so that a default case can report and refuse in one statement.
static int unsupported(NqTYPEID type)
{
    NqErrPos(__FILE__, __LINE__);
    Nq_Error("Type %d not supported", (int)type);
    return 0;
}

// A type whose native values are wider than the value buffer is refused before anything is
// written.
static bool fits(NqTYPEID type)
{
    if (NqSizeofType(type) <= NqJS_VALUESIZE) return true;
    NqErrPos(__FILE__, __LINE__);
    Nq_Error("Type %d too large for a value", (int)type);
    return false;
}

// Copies the private value of an object of the class, `size` bytes; 0 when it is none.
static int copy_private(NqJsRealm *cx, NqJsVal v, const NqJSVALUECLASS &cls, void *dest, size_t size)
{
    // A value class without a definition cannot be matched, so the value is refused before the
    // engine is asked.
    if (!cls.def) return 0;
    const void *priv = NqJsGetPrivate(cx, v, cls.def);
    if (!priv) return 0;
    // The size comes from the caller and must be that of the native type the class keeps as its
    // private value.
    memcpy(dest, priv, size);
    return 1;
}

// Where 0 is returned, the destination has not been written, so a caller may preset it with a
// default.
int js_var_to_nq(NqJsVal *value, NqTYPEID type, void *destination, NqJsRealm *cx)
{
    if (!value || !destination || !cx) return 0;
    if (!fits(type)) return 0;
    const NqJsVal v = *value;
    switch (type) {
    // All of these are written as a full int32_t, WORD and BYTE included, so the destination needs
    // room for four bytes whatever the type id says.
    case NqTID_INTEGER:
    case NqTID_WORD:
    case NqTID_BYTE:
    case NqTID_INTEGER3:
    case NqTID_INTEGER4:
    case NqTID_BOOLEAN: {
        int32_t i;
        if (!NqJsToInt32(cx, v, &i)) return 0;
        *(int32_t *)destination = i;
        return 1;
    }
    case NqTID_FLOAT: {
        double d;
        if (!NqJsToNumber(cx, v, &d)) return 0;
        *(NqFLOAT *)destination = d;
        return 1;
    }
    case NqTID_COLOR_RGBA:
    case NqTID_VECTOR4: return copy_private(cx, v, nqjs_value_classes.vect4, destination, sizeof(NqVECTOR4));
    case NqTID_COLOR_RGB:
    case NqTID_VECTOR: return copy_private(cx, v, nqjs_value_classes.vect, destination, sizeof(NqVECTOR));
    // Answers 1 even when the engine yields no text; the destination then keeps its old pointer.
    case NqTID_STRING: {
        const char *s = NqJsToUTF8(cx, v);
        if (s) *(const char **)destination = s;
        return 1;
    }
    case NqTID_AXIS: return copy_private(cx, v, nqjs_value_classes.axis, destination, sizeof(NqAXIS));
    case NqTID_COORDSYS: return copy_private(cx, v, nqjs_value_classes.coordsys, destination, sizeof(NqCOORDSYS));
    case NqTID_OBJECT: {
        NqOBJ *obj = jsval_to_nqobj(cx, v);
        if (!obj) {
            // Nothing, null and 0 name no object; any other value naming none is refused.
            int kind = NqJsTypeOf(cx, v);
            double d = 0;
            bool nothing = kind == NqJS_UNDEFINED || kind == NqJS_NULL ||
                           ((kind == NqJS_INT || kind == NqJS_DOUBLE) && NqJsToNumber(cx, v, &d) && d == 0);
            // So undefined, null and 0 store a null object and succeed, while 5 or a string that
            // names no object is reported and refused.
            if (!nothing) {
                NqErrPos(__FILE__, __LINE__);
                Nq_Error("No object");
                return 0;
            }
        }
        *(NqOBJ **)destination = obj;
        return 1;
    }
    case NqTID_MATRIX: return copy_private(cx, v, nqjs_value_classes.matrix, destination, sizeof(NqMATRIX));
    default: return unsupported(type);
    }
}

// A new object of a value class holding the native value; null when the class is not there or
// the engine cannot make it.
static NqJsVal made(NqJsRealm *cx, const NqJSVALUECLASS &cls, const void *source)
{
    // A missing maker or a failed object gives null instead of an error, so nq_var_to_js still
    // answers 1 for it.
    if (cls.make) {
        NqJsVal v = cls.make(cx, source);
        if (NqJsTypeOf(cx, v) == NqJS_OBJECT) return v;
    }
    return NqJsNull(cx);
}

// For strings and objects the source is the address of the pointer; for the other types it is the
// address of the value itself.
int nq_var_to_js(NqJsVal *result, NqTYPEID type, const void *source, NqJsRealm *cx)
{
    if (!result || !source || !cx) return 0;
    if (!fits(type)) return 0;
    switch (type) {
    case NqTID_INTEGER:
    case NqTID_INTEGER3:
    case NqTID_INTEGER4:
    case NqTID_BOOLEAN: *result = NqJsInt(cx, *(const int32_t *)source); return 1;
    case NqTID_FLOAT: *result = NqJsDouble(cx, *(const NqFLOAT *)source); return 1;
    // A word is read as signed and a byte as unsigned: 0xFFFF becomes -1, but 0xFF becomes 255.
    case NqTID_WORD: *result = NqJsInt(cx, *(const int16_t *)source); return 1;
    case NqTID_BYTE: *result = NqJsInt(cx, *(const uint8_t *)source); return 1; // one byte, no more
    case NqTID_COLOR_RGBA:
    case NqTID_VECTOR4: *result = made(cx, nqjs_value_classes.vect4, source); return 1;
    case NqTID_COLOR_RGB:
    case NqTID_VECTOR: *result = made(cx, nqjs_value_classes.vect, source); return 1;
    case NqTID_STRING: {
        const char *s = *(const char *const *)source;
        // A null string pointer reads as the empty string; null is kept for a string the engine
        // could not make.
        NqJsVal v = NqJsString(cx, s ? s : "");
        *result = NqJsTypeOf(cx, v) == NqJS_STRING ? v : NqJsNull(cx);
        return 1;
    }
    case NqTID_AXIS: *result = made(cx, nqjs_value_classes.axis, source); return 1;
    case NqTID_COORDSYS: *result = made(cx, nqjs_value_classes.coordsys, source); return 1;
    case NqTID_OBJECT: *result = nqobj_to_jsval(cx, *(NqOBJ *const *)source); return 1;
    case NqTID_MATRIX: *result = made(cx, nqjs_value_classes.matrix, source); return 1;
    default: return unsupported(type);
    }
}
