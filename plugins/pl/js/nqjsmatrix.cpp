// The script class nqMatrix: the kernel's 4 x 4 transformation matrix. Elements are M[row][col];
// points are column vectors (p' = M p); every method that combines a transformation X does
// this = this . X, so X acts on a point first. The elements are properties a0 .. d3 (the letter
// the row, the digit the column) and m[0] .. m[15].
#include <math.h>
#include <stdio.h>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "core/nqvector4.h"
#include "plugins/pl/js/nqjsclasses.h"
#include "plugins/pl/js/nqjsconv.h"
#include "nqjsvalue.h"

using namespace nqjsvalue;

namespace {

// The array sits in a struct so that a matrix can be copied as one value: attach_value, new_object
// and free_value<Mx> handle it as the data of a script object.
struct Mx {
    NqMATRIX m;
};

// Declared ahead because matrix_of needs the address of the class, while its definition must
// follow the method and property tables it points to.
extern const NqJsClassDef matrix_class;

const char kNotMatrix[] = "Not a matrix";
const char kTransform[] = "Invalid parameter for transform(), vector required";
const char kTransformL[] = "Invalid parameter for transforml(), vector required";
const char kCannotCreate[] = "Cannot create matrix";

// The vector class belongs to another module, so its definition is looked up in the shared
// registry on each call; until it is entered there, no value counts as a vector. The result points
// at the script object's own data, which is how transform() changes its argument in place.
NqVECTOR *vect_of(NqJsRealm *r, NqJsVal v)
{
    const NqJsClassDef *def = nqjs_value_classes.vect.def;
    return def && is_object(r, v) ? (NqVECTOR *)NqJsGetPrivate(r, v, def) : NULL;
}

NqVECTOR4 *vect4_of(NqJsRealm *r, NqJsVal v)
{
    const NqJsClassDef *def = nqjs_value_classes.vect4.def;
    return def && is_object(r, v) ? (NqVECTOR4 *)NqJsGetPrivate(r, v, def) : NULL;
}

// As with vect_of, the pointer leads to the live matrix, so writing through it changes what the
// script sees.
Mx *matrix_of(NqJsRealm *r, NqJsVal v) { return is_object(r, v) ? data_of<Mx>(r, v, &matrix_class) : NULL; }

// This object's matrix. Not an nqMatrix at all: "Not a matrix" (reported at once), then the
// method's own message; the prototype (of the class, without a matrix): only the method's.
Mx *this_matrix(NqJsRealm *r, NqJsCall *call, const char *own)
{
    NqJsVal self = NqJsThis(call);
    if (Mx *m = matrix_of(r, self)) return m;
    // Reached only without matrix data, so this test tells a foreign object from the prototype.
    // With own NULL the prototype therefore ends the method with no message at all.
    if (!NqJsInstanceOf(r, self, &matrix_class)) {
        NqJsReportError(r, kNotMatrix);
        // The first message has to be delivered before the second is raised. Calling translate on
        // a plain object gives "Not a matrix" and then "Invalid parameter for 'translate'".
        if (own)
            NqJsReportPending(r);
        else
            return NULL;
    }
    if (own) NqJsReportError(r, own);
    return NULL;
}

// Expands to a declaration and a return, so it belongs at the top of a method whose parameters are
// called r and call, never under an if without braces. Later code may use self unchecked.
#define MTHIS(own)                                                                                                     \
    Mx *self = this_matrix(r, call, own);                                                                              \
    if (!self) return 0

bool number(NqJsRealm *r, NqJsVal v, double *out) { return NqJsToNumber(r, v, out) != 0; }

// Hands m to the script as a new object. nqmatrix_new copies the elements, so callers may pass a
// local matrix or that of another object.
int result_matrix(NqJsRealm *r, NqJsCall *call, const NqMATRIX m)
{
    NqJsVal o = nqmatrix_new(r, m);
    if (!is_object(r, o)) return fail(r, kCannotCreate);
    NqJsSetResult(call, o);
    return 1;
}

// Four vectors origin, hor, vert, norm as the matrix whose columns are hor, vert, norm, origin.
bool space_of(NqJsRealm *r, NqJsCall *call, NqMATRIX m)
{
    // All four vectors are looked up before m is touched, so a wrong argument leaves the matrix as
    // it was.
    const NqVECTOR *v[4];
    for (unsigned i = 0; i < 4; i++) {
        v[i] = vect_of(r, NqJsArg(call, i));
        if (!v[i]) {
            char text[80];
            snprintf(text, sizeof text, "Invalid parameter %u, for nqMatrix(). Vector required", i + 1);
            fail(r, text);
            return false;
        }
    }
    // The first argument ends up in the last column: an origin of (5, 0, 0) puts 5 into a3.
    NqMxSpace(m, v[0], v[1], v[2], v[3]);
    return true;
}

// Starts from the identity, which is also the result for any argument count other than 4 and 16;
// set() reports such counts instead. A failing argument returns before a value is attached to the
// new object.
int construct(NqJsRealm *r, NqJsCall *call)
{
    Mx value;
    NqMxIdentity(value.m);
    const unsigned argc = NqJsArgc(call);
    if (argc == 16) {
        // The numbers come row by row: argument 6 (counting from 0) goes to m[1][2], the element
        // b2.
        for (unsigned k = 0; k < 16; k++)
            if (!number(r, NqJsArg(call, k), &value.m[k / 4][k % 4])) return 0;
    } else if (argc == 4) {
        if (!space_of(r, call, value.m)) return 0;
    }
    return attach_value(r, call, &matrix_class, value);
}

int m_set(NqJsRealm *r, NqJsCall *call)
{
    MTHIS(NULL);
    const unsigned argc = NqJsArgc(call);
    if (argc == 16) {
        for (unsigned k = 0; k < 16; k++) {
            double d;
            if (!number(r, NqJsArg(call, k), &d))
                return fail(r, "Wrong parameter for nqMatrix(), floating point number required");
            self->m[k / 4][k % 4] = d; // the elements before a failing one stay written
        }
        return 1;
    }
    if (argc == 4) {
        // The vectors are gathered in a local matrix, so unlike the form with sixteen numbers a
        // failure here changes nothing.
        NqMATRIX m;
        if (!space_of(r, call, m)) return 0;
        NqMxCopy(self->m, m);
        return 1;
    }
    return fail(r, "Wrong number of parameters for set()");
}

int m_identity(NqJsRealm *r, NqJsCall *call)
{
    MTHIS(NULL);
    NqMxIdentity(self->m);
    return 1;
}

int m_null(NqJsRealm *r, NqJsCall *call)
{
    MTHIS(NULL);
    NqMxNull(self->m);
    return 1;
}

int m_invert(NqJsRealm *r, NqJsCall *call)
{
    MTHIS(NULL);
    NqMxFInvert(self->m); // a singular matrix keeps the kernel's clamped result, without a message
    return 1;
}

int m_transpose(NqJsRealm *r, NqJsCall *call)
{
    MTHIS(NULL);
    // The result is built apart and copied back, since source and destination would otherwise be
    // the same array.
    NqMATRIX t;
    NqMxTranspose(t, self->m);
    NqMxCopy(self->m, t);
    return 1;
}

int m_concat(NqJsRealm *r, NqJsCall *call)
{
    MTHIS(NULL);
    NqJsVal o;
    if (!NqJsConvertArguments(r, call, "o", &o)) return 0;
    Mx *n = matrix_of(r, o);
    if (!n) return fail(r, kNotMatrix);
    NqMATRIX copy;
    NqMxCopy(copy, n->m); // the same matrix as both is read whole first
    NqMxFConcat(self->m, copy);
    return 1;
}

// A vector argument or three numbers.
bool xyz(NqJsRealm *r, NqJsCall *call, unsigned first, unsigned argc, NqVECTOR *out)
{
    // argc is the count of the whole call and first the number of arguments already taken. With
    // first = 1, a count of 2 means a vector at index 1 and a count of 4 means numbers at 1 to 3.
    // On failure out stays unwritten and the caller supplies the message.
    if (argc == first + 1) {
        const NqVECTOR *v = vect_of(r, NqJsArg(call, first));
        if (!v) return false;
        *out = *v;
        return true;
    }
    if (argc != first + 3) return false;
    double c[3];
    for (unsigned i = 0; i < 3; i++)
        if (!number(r, NqJsArg(call, first + i), &c[i])) return false;
    VSet(out, c[0], c[1], c[2]);
    return true;
}

int m_translate(NqJsRealm *r, NqJsCall *call)
{
    // One text serves both as this_matrix's own message and for bad arguments.
    const char msg[] = "Invalid parameter for 'translate'";
    MTHIS(msg);
    NqVECTOR t;
    if (!xyz(r, call, 0, NqJsArgc(call), &t)) return fail(r, msg);
    NqMxConcatTranslate(self->m, t.r, t.s, t.t);
    return 1;
}

int m_scale(NqJsRealm *r, NqJsCall *call)
{
    const char msg[] = "Invalid parameter for 'scale'";
    MTHIS(msg);
    const unsigned argc = NqJsArgc(call);
    if (argc != 1 && argc != 2 && argc != 3 && argc != 4) return fail(r, "Wrong number of parameters");
    NqVECTOR s;
    // Odd counts have no origin: a vector of factors or three numbers. Even counts put an origin
    // vector in front of the same two forms.
    if (argc == 1 || argc == 3) {
        if (!xyz(r, call, 0, argc, &s)) return fail(r, msg);
        NqMxConcatScale(self->m, s.r, s.s, s.t);
        return 1;
    }
    const NqVECTOR *o = vect_of(r, NqJsArg(call, 0));
    if (!o || !xyz(r, call, 1, argc, &s)) return fail(r, msg);
    const NqVECTOR origin = *o;
    NqMxConcatScaleEx(self->m, &origin, s.r, s.s, s.t);
    return 1;
}

// Takes (angle, axis) or (angle, origin, axis); without an origin the axis runs through zero. The
// angle is converted before the count is checked, so an angle that cannot be converted is the
// error reported first.
int m_rotate(NqJsRealm *r, NqJsCall *call)
{
    MTHIS(NULL);
    double angle;
    if (!number(r, NqJsArg(call, 0), &angle)) return fail(r, "Error in parameter 1 (rotation angle)");
    const unsigned argc = NqJsArgc(call);
    NqVECTOR origin = {0, 0, 0}, axis;
    if (argc == 2) {
        const NqVECTOR *a = vect_of(r, NqJsArg(call, 1));
        if (!a) return fail(r, "Invalid parameter 2 (rotation axis)");
        axis = *a;
    } else if (argc == 3) {
        const NqVECTOR *o = vect_of(r, NqJsArg(call, 1));
        if (!o) return fail(r, "Invalid parameter 2 (origin)");
        const NqVECTOR *a = vect_of(r, NqJsArg(call, 2));
        if (!a) return fail(r, "Invalid parameter 3 (rotation axis)");
        origin = *o, axis = *a;
    } else {
        return fail(r, "Wrong number of parameters");
    }
    NqMxConcatRotate(self->m, &origin, &axis, angle);
    return 1;
}

// Turns the direction from onto the direction to, given as (from, to) or (origin, from, to).
int m_rotate2v(NqJsRealm *r, NqJsCall *call)
{
    MTHIS(NULL);
    const unsigned argc = NqJsArgc(call);
    NqVECTOR origin = {0, 0, 0}, from, to;
    if (argc == 2) {
        const NqVECTOR *f = vect_of(r, NqJsArg(call, 0));
        if (!f) return fail(r, "Invalid parameter 1 (rotation axis)");
        const NqVECTOR *t = vect_of(r, NqJsArg(call, 1));
        if (!t) return fail(r, "Invalid parameter 2 (rotation axis)");
        from = *f, to = *t;
    } else if (argc == 3) {
        const NqVECTOR *o = vect_of(r, NqJsArg(call, 0));
        if (!o) return fail(r, "Invalid parameter 1 (rotation orign)");
        const NqVECTOR *f = vect_of(r, NqJsArg(call, 1));
        if (!f) return fail(r, "Invalid parameter 2 (from axis)");
        const NqVECTOR *t = vect_of(r, NqJsArg(call, 2));
        if (!t) return fail(r, "Invalid parameter 3 (to axis)");
        origin = *o, from = *f, to = *t;
    } else {
        return fail(r, "Wrong number of parameters");
    }
    // Normalizing works on the local copies, so the script's own vectors keep their lengths.
    VNorm(&from);
    VNorm(&to);
    // Opposite directions: a half turn about an axis perpendicular to from.
    NqVECTOR fallback = {0, 0, 1};
    // The fallback must not be nearly parallel to from, or it could not fix a perpendicular. from
    // has unit length here, so (0, 0, 1) with t = 1 switches to the first axis, while (0.6, 0,
    // 0.8) keeps the third.
    if (fabs(from.t) > 0.9) VSet(&fallback, 1, 0, 0);
    NqMATRIX w;
    NqMxWarp2VUnit(w, &origin, &from, &to, &fallback);
    NqMxFConcat(self->m, w);
    return 1;
}

int m_skew(NqJsRealm *r, NqJsCall *call)
{
    MTHIS(NULL);
    double angle;
    if (!number(r, NqJsArg(call, 0), &angle)) return fail(r, "Error in parameter 1 (angle)");
    const unsigned argc = NqJsArgc(call);
    if (argc != 3 && argc != 4) return fail(r, "Wrong number of parameters");
    NqVECTOR origin = {0, 0, 0};
    // Index of from, with to right after it: 1 and 2 in the form (angle, from, to), 2 and 3 once
    // an origin comes second.
    unsigned at = 1;
    if (argc == 4) {
        const NqVECTOR *o = vect_of(r, NqJsArg(call, 1));
        if (!o) return fail(r, "Error in parameter 2 (skew origin)");
        origin = *o;
        at = 2;
    }
    const NqVECTOR *f = vect_of(r, NqJsArg(call, at));
    if (!f) return fail(r, "Invalid parameter 3 (from) for skew");
    const NqVECTOR *t = vect_of(r, NqJsArg(call, at + 1));
    if (!t) return fail(r, "Invalid parameter 4 (to) for skew");
    const NqVECTOR from = *f, to = *t;
    NqMxConcatSkew(self->m, &origin, &from, &to, angle);
    return 1;
}

// Returns a new matrix, n . inverse(this), and changes neither operand. Applied after this matrix
// it gives n: if this one translates by 2 along an axis and n by 5, the result translates by 5 - 2
// = 3.
int m_mktran(NqJsRealm *r, NqJsCall *call)
{
    MTHIS(NULL);
    if (NqJsArgc(call) != 1) return fail(r, "Two parameters needed for spacejump (from, to)");
    Mx *n = matrix_of(r, NqJsArg(call, 0));
    if (!n) return fail(r, "Wrong parameter 2 (to space), matrix required");
    NqMATRIX inv, res;
    NqMxInvert(inv, self->m);
    NqMxCopy(res, n->m);
    NqMxFConcat(res, inv);
    return result_matrix(r, call, res);
}

// One argument is transformed in place; with two, the first receives the transformed second. Both
// must be of the same kind, so a vector paired with a four-component vector ends at the error
// below.
int m_transform(NqJsRealm *r, NqJsCall *call)
{
    MTHIS(kTransform);
    const unsigned argc = NqJsArgc(call);
    NqJsVal a = NqJsArg(call, 0), b = NqJsArg(call, 1);
    if (argc == 1) {
        if (NqVECTOR *p = vect_of(r, a)) {
            NqMxFTransform(p, self->m);
            return 1;
        }
        if (NqVECTOR4 *q = vect4_of(r, a)) {
            // q is source and destination at once, so the product goes to a local first.
            NqVECTOR4 t;
            NqMxTransform4(&t, self->m, q);
            *q = t;
            return 1;
        }
    } else if (argc == 2) {
        NqVECTOR *dst = vect_of(r, a), *src = vect_of(r, b);
        if (dst && src) {
            const NqVECTOR s = *src; // read whole before the destination is written
            NqMxTransform(dst, self->m, &s);
            return 1;
        }
        NqVECTOR4 *dst4 = vect4_of(r, a), *src4 = vect4_of(r, b);
        if (dst4 && src4) {
            const NqVECTOR4 s = *src4;
            NqMxTransform4(dst4, self->m, &s);
            return 1;
        }
    }
    return fail(r, kTransform);
}

// Follows transform() in its one- and two-argument forms, but takes no four-component vectors:
// those get the error message.
int m_transforml(NqJsRealm *r, NqJsCall *call)
{
    MTHIS(kTransformL);
    const unsigned argc = NqJsArgc(call);
    if (argc == 1) {
        if (NqVECTOR *v = vect_of(r, NqJsArg(call, 0))) {
            NqMxFTransformL(v, self->m);
            return 1;
        }
    } else if (argc == 2) {
        NqVECTOR *dst = vect_of(r, NqJsArg(call, 0)), *src = vect_of(r, NqJsArg(call, 1));
        if (dst && src) {
            const NqVECTOR s = *src;
            NqMxTransformL(dst, self->m, &s);
            return 1;
        }
    }
    return fail(r, kTransformL);
}

int m_print(NqJsRealm *r, NqJsCall *call)
{
    MTHIS(NULL);
    // Without a language object the method fails, and does so without a message.
    if (!nqjs_language_of(r)) return 0;
    for (int row = 0; row < 4; row++) {
        char text[256];
        // Only the last row lacks the trailing comma, so the four lines read as one list of
        // sixteen numbers. %g keeps six significant digits: 1234567 appears as 1.23457e+06, so the
        // text is no exact copy.
        snprintf(text, sizeof text, row < 3 ? "%g, %g, %g, %g,\n" : "%g, %g, %g, %g\n", self->m[row][0],
                 self->m[row][1], self->m[row][2], self->m[row][3]);
        print_text(r, text);
    }
    return 1;
}

int m_cmp(NqJsRealm *r, NqJsCall *call)
{
    MTHIS(NULL);
    if (NqJsArgc(call) != 1) return fail(r, "Invalid parameter, matrix assumed");
    Mx *n = matrix_of(r, NqJsArg(call, 0));
    if (!n) return fail(r, "Wrong parameter 1 (from space), matrix required");
    // The comparison is the kernel's approximate one, so true does not mean identical elements.
    NqJsSetResult(call, NqJsBoolean(r, NqMxAlmostEqual(self->m, n->m)));
    return 1;
}

// The new object has elements of its own; later changes to either matrix do not show in the other.
int m_copy(NqJsRealm *r, NqJsCall *call)
{
    MTHIS(NULL);
    return result_matrix(r, call, self->m);
}

// Six numbers, every slot converted whatever the count (a missing one gives NaN).
bool six(NqJsRealm *r, NqJsCall *call, double *c)
{
    // On failure the earlier slots of c are already filled, so callers must not use it then.
    for (unsigned i = 0; i < 6; i++)
        if (!number(r, NqJsArg(call, i), &c[i])) return false;
    return true;
}

int m_orthogonal(NqJsRealm *r, NqJsCall *call)
{
    MTHIS(NULL);
    double c[6];
    if (!six(r, call, c)) return fail(r, "Ivalid parameters for orthogonal");
    NqMATRIX o;
    NqMxOrtho(o, c[0], c[1], c[2], c[3], c[4], c[5]);
    // As with the other combining methods, the projection goes on the right and acts on a point
    // before what the matrix already held.
    NqMxFConcat(self->m, o);
    return 1;
}

int m_perspective(NqJsRealm *r, NqJsCall *call)
{
    MTHIS(NULL);
    double c[6];
    if (!six(r, call, c)) return fail(r, "Invalid parameters for perspective");
    NqMATRIX p;
    NqMxPersp(p, c[0], c[1], c[2], c[3], c[4], c[5]);
    NqMxFConcat(self->m, p);
    return 1;
}

// ---- elements ----
template <int K>
int get_element(NqJsRealm *r, NqJsCall *call)
{
    // K counts row by row: 11 is row 11 / 4 = 2, column 11 % 4 = 3, the element c3. Reading from
    // an object without a matrix fails with no message.
    Mx *self = matrix_of(r, NqJsThis(call));
    if (!self) return 0;
    NqJsSetResult(call, NqJsDouble(r, self->m[K / 4][K % 4]));
    return 1;
}

template <int K>
int set_element(NqJsRealm *r, NqJsCall *call)
{
    double d;
    if (!number(r, NqJsArg(call, 0), &d)) return 0;
    // The value is converted first, so a bad one fails on any object. A good one assigned to an
    // object without a matrix, such as the prototype, is accepted and dropped.
    if (Mx *self = matrix_of(r, NqJsThis(call))) self->m[K / 4][K % 4] = d;
    return 1;
}

// Makes two table rows, the letter name and the plain index, that share one getter and setter. k
// must equal row * 4 + column: b2 is 1 * 4 + 2 = 6.
#define ELEMENT(name, index, k)                                                                                        \
    {name, get_element<k>, set_element<k>}, { index, get_element<k>, set_element<k> }
const NqJsProperty matrix_props[] = {
    ELEMENT("a0", "0", 0),   ELEMENT("a1", "1", 1),   ELEMENT("a2", "2", 2),   ELEMENT("a3", "3", 3),
    ELEMENT("b0", "4", 4),   ELEMENT("b1", "5", 5),   ELEMENT("b2", "6", 6),   ELEMENT("b3", "7", 7),
    ELEMENT("c0", "8", 8),   ELEMENT("c1", "9", 9),   ELEMENT("c2", "10", 10), ELEMENT("c3", "11", 11),
    ELEMENT("d0", "12", 12), ELEMENT("d1", "13", 13), ELEMENT("d2", "14", 14), ELEMENT("d3", "15", 15),
    {NULL, NULL, NULL},
};
#undef ELEMENT

// The number in each row is only the declared argument count and does not limit a call: rotate
// declares 3 and also accepts 2. The methods check the real count themselves through NqJsArgc. The
// NULL row ends the table.
const NqJsMethod matrix_methods[] = {
    {"set", m_set, 1},
    {"identity", m_identity, 0},
    {"translate", m_translate, 3},
    {"scale", m_scale, 3},
    {"rotate", m_rotate, 3},
    {"rotate2v", m_rotate2v, 3},
    {"skew", m_skew, 4},
    {"invert", m_invert, 0},
    {"concat", m_concat, 1},
    {"mktran", m_mktran, 2},
    {"transform", m_transform, 2},
    {"transforml", m_transforml, 2},
    {"print", m_print, 1},
    {"null", m_null, 0},
    {"transpose", m_transpose, 0},
    {"cmp", m_cmp, 1},
    {"copy", m_copy, 0},
    {"orthogonal", m_orthogonal, 6},
    {"perspective", m_perspective, 6},
    {NULL, NULL, 0},
};

const NqJsClassDef matrix_class = {"nqMatrix", construct, 1, matrix_methods, NULL, free_value<Mx>, matrix_props};

// Gives nqmatrix_new the untyped signature the registry wants; v must point to sixteen elements
// stored row by row.
NqJsVal make_matrix(NqJsRealm *r, const void *v) { return nqmatrix_new(r, (const NqFLOAT(*)[4])v); }

} // namespace

// Enters the class in the registry, through which other modules can make matrices without seeing
// matrix_class, and then creates it in the realm. A further realm just stores the same two
// pointers again.
int js_InitMatrixClass(NqJsRealm *cx, NqJsVal)
{
    nqjs_value_classes.matrix = NqJSVALUECLASS{&matrix_class, make_matrix};
    return NqJsInitClass(cx, &matrix_class);
}

// Copies m, which stays the caller's. The result need not be an object when creation fails, so
// callers test it with is_object before use.
NqJsVal nqmatrix_new(NqJsRealm *cx, const NqMATRIX m)
{
    Mx value;
    NqMxCopy(value.m, m);
    return new_object(cx, &matrix_class, &value);
}

// Also true for the class's prototype, which has no matrix. Code that needs the elements must
// still test nqmatrix_get_private for NULL.
int nqmatrix_isofkind(NqJsRealm *cx, NqJsVal obj)
{
    return is_object(cx, obj) && NqJsInstanceOf(cx, obj, &matrix_class);
}

// Returns the rows of the live matrix, or NULL for anything without one. The storage belongs to
// the script object, so the pointer must not be freed and is good only while that object exists.
NqFLOAT (*nqmatrix_get_private(NqJsRealm *cx, NqJsVal obj))[4]
{
    Mx *m = matrix_of(cx, obj);
    return m ? m->m : NULL;
}

// rval may be NULL; it is written only on success, and a failure is reported to the script.
int nqnewmatrix(NqJsRealm *cx, const NqMATRIX m, NqJsVal *rval)
{
    NqJsVal o = nqmatrix_new(cx, m);
    if (!is_object(cx, o)) return fail(cx, kCannotCreate);
    if (rval) *rval = o;
    return 1;
}

// Gives the vector's own data, not a copy, or NULL when v is no vector.
NqVECTOR *jsval_to_vect(NqJsRealm *cx, NqJsVal v) { return vect_of(cx, v); }

NqFLOAT (*jsval_to_matrix(NqJsRealm *cx, NqJsVal v))[4] { return nqmatrix_get_private(cx, v); }
