// Conversions between script values and message words: object handles, the untyped and the
// typed conversion, script tag lists and the memory list of array conversions.
#include "plugins/pl/js/nqjsconv.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "core/nqvector4.h"
#include "oops/nqmem.h"
#include "oops/nqprglng.h"
#include "oops/nqvaltype.h"
#include "plugins/pl/js/nqjs.h"

// The registry both directions of conversion share. An entry's def recognises script objects of
// that class and gives access to their native value, and its make builds a script object from a
// native value. An entry without def matches no object, and one without make yields null, so
// conversions can run before a class is defined.
NqJSVALUECLASSES nqjs_value_classes;

// Elements an array conversion takes at most: a longer (or sparse) array is refused before a
// block is made or its elements are walked.
static const uint32_t kMaxArrayElements = 1u << 20;

// typed_single lets array_doubles write 16 doubles, 128 bytes, into a scratch area, and
// nqjs_read_attr lets an object write a whole matrix into a buffer of this size. Neither place
// checks the room at run time.
static_assert(sizeof(NqMATRIX) <= NqJS_SCRATCHSIZE, "a matrix fits the scratch area");
// nqjs_read_attr reads a coordinate system by value into a buffer of this size.
static_assert(sizeof(NqCOORDSYS) <= NqJS_SCRATCHSIZE, "a coordinate system fits the scratch area");

// ---- memory list ----
NqJSMEMNODE *jsval_alloc_mem(int size)
{
    // Zero and negative sizes are refused, so a node always has a data block. The new node is on
    // no list yet: the caller either appends it, as block does, or releases it with
    // jsval_free_memnode.
    if (size <= 0) return NULL;
    NqJSMEMNODE *n = (NqJSMEMNODE *)NqAllocMem(sizeof(NqJSMEMNODE), 0);
    if (!n) return NULL;
    memset(&n->node, 0, sizeof n->node);
    n->data = NqAllocMem((size_t)size, NqMEMF_CLEAR);
    // The size is kept because NqFreeMem wants it back when the block is released.
    n->size = size;
    if (!n->data) {
        NqFreeMem(n, sizeof(NqJSMEMNODE));
        return NULL;
    }
    return n;
}

// Frees the block before the node that points to it. The node is not unlinked here, so it must
// already be off its list, as it is after NqRemHead.
void jsval_free_memnode(NqJSMEMNODE *node)
{
    if (!node) return;
    if (node->data) NqFreeMem(node->data, (size_t)node->size);
    NqFreeMem(node, sizeof(NqJSMEMNODE));
}

void jsval_free_mem(NqLIST *list)
{
    // A list that was only zeroed has a null head and is left alone, so cleanup may run even when
    // the list was never set up.
    if (!list || !list->head) return;
    // Each node is taken off before it is freed, so the loop never follows a link inside freed
    // memory and the list ends empty. The cast back to NqJSMEMNODE relies on node being its first
    // member.
    NqNODE *n;
    while ((n = NqRemHead(list)) != NULL) jsval_free_memnode((NqJSMEMNODE *)n);
}

// A cleared block of count items of `size` bytes on the list; NULL when it cannot be made.
static void *block(NqLIST *mem, uint32_t count, size_t size)
{
    // The count is checked before the multiplication, which keeps the product inside an int:
    // 1048576 matrices of 128 bytes make 134217728. The block belongs to the list from here on, so
    // callers that fail later just return and leave the release to whoever frees the list.
    if (!mem || count > kMaxArrayElements) return NULL;
    NqJSMEMNODE *n = jsval_alloc_mem((int)(count * size));
    if (!n) return NULL;
    NqAddTail(mem, &n->node);
    return n->data;
}

// ---- handles ----
NqOBJ *jsval_to_nqobj(NqJsRealm *cx, NqJsVal value)
{
    // Holds the temporary handle of the nqobj property; only a native pointer leaves this method.
    NqJsFrame frame(cx);
    NqJsVal v = value;
    // A wrapper is unwrapped one level only: if its nqobj property is itself an object, the kind
    // test below refuses it. A plain number or string goes on as it is.
    if (NqJsTypeOf(cx, v) == NqJS_OBJECT && NqJsHasProperty(cx, v, "nqobj") && !NqJsGetProperty(cx, v, "nqobj", &v))
        return NULL;
    int kind = NqJsTypeOf(cx, v);
    if (kind != NqJS_INT && kind != NqJS_DOUBLE && kind != NqJS_STRING) return NULL;
    double d;
    if (!NqJsToNumber(cx, v, &d)) return NULL;
    // Written as !(d > 0) so that NaN is refused along with 0 and negative numbers. The upper
    // bound is 2 to the power of 64, the first value the cast to uint64_t could not represent.
    // Fractions such as 4096.5 are refused too, since they cannot be an address.
    if (!(d > 0) || d >= 18446744073709551616.0 || d != floor(d)) return NULL;
    const void *addr = (const void *)(uintptr_t)(uint64_t)d;
    return NqObjectIsLive(addr) ? (NqOBJ *)addr : NULL; // a number naming nothing is never read
}

// The handle is the address as a number. A double holds whole numbers exactly up to 2 to the power
// of 53, so an address below that comes back unchanged through jsval_to_nqobj.
NqJsVal nqobj_to_jsval(NqJsRealm *cx, NqOBJ *obj) { return NqJsNumber(cx, (double)(uint64_t)(uintptr_t)obj); }

int taglist_to_jsargs(void) { return 1; }

// ---- single values ----
namespace {

// Only the classes the untyped conversion recognises by themselves. Integer, float and bounding
// box objects are missing here, so value_kind answers K_NONE for them.
enum Kind { K_NONE, K_VECT, K_VECT4, K_MATRIX, K_LIST, K_COORDSYS, K_AXIS };

// The value class an object belongs to, tested in the order of the untyped conversion.
Kind value_kind(NqJsRealm *cx, NqJsVal v, void **priv)
{
    const struct {
        const NqJSVALUECLASS *cls;
        Kind kind;
    } order[] = {{&nqjs_value_classes.vect, K_VECT},         {&nqjs_value_classes.vect4, K_VECT4},
                 {&nqjs_value_classes.matrix, K_MATRIX},     {&nqjs_value_classes.list, K_LIST},
                 {&nqjs_value_classes.coordsys, K_COORDSYS}, {&nqjs_value_classes.axis, K_AXIS}};
    for (const auto &o : order) {
        // A class that is not defined in this program run has no def to compare with and is passed
        // over.
        if (!o.cls->def) continue;
        void *p = NqJsGetPrivate(cx, v, o.cls->def);
        if (p) {
            if (priv) *priv = p;
            return o.kind;
        }
    }
    return K_NONE;
}

size_t kind_size(Kind k)
{
    // The sizes serve as the element stride of untyped object arrays. K_NONE gives 0, which
    // untyped_array takes as a kind it makes no block for.
    switch (k) {
    case K_VECT: return sizeof(NqVECTOR);
    case K_VECT4: return sizeof(NqVECTOR4);
    case K_MATRIX: return sizeof(NqMATRIX);
    case K_LIST: return sizeof(NqLIST);
    case K_COORDSYS: return sizeof(NqCOORDSYS);
    case K_AXIS: return sizeof(NqAXIS);
    default: return 0;
    }
}

void *private_of(NqJsRealm *cx, NqJsVal v, const NqJSVALUECLASS &cls)
{
    return cls.def ? NqJsGetPrivate(cx, v, cls.def) : NULL;
}

int fail(NqJsRealm *cx, const char *text)
{
    // Returns 0 so that a caller can report and leave in one statement.
    NqJsReportError(cx, text);
    return 0;
}

// An untyped array: a block by the kind of element 0.
int untyped_array(NqJsRealm *cx, NqJsVal array, uint32_t n, void **out, NqLIST *mem)
{
    // An empty array counts as converted, but *out stays as the caller set it. Callers therefore
    // preset it, as walk_tags does with NULL.
    if (n == 0) return 1;
    if (n > kMaxArrayElements) return fail(cx, "Array too long");
    NqJsVal first;
    if (!NqJsGetElement(cx, array, 0, &first)) return fail(cx, "Cannot get element");
    // Element 0 alone decides the layout of the whole block: [1, 2.5] makes a block of int32_t,
    // while [2.5, 1] makes a block of double.
    int kind = NqJsTypeOf(cx, first);
    if (kind == NqJS_STRING) {
        // One entry more than the array has, for the closing NULL: ["a", "b"] becomes three
        // pointers, the last one NULL. The receiver gets no count and finds the end by it.
        const char **b = (const char **)block(mem, n + 1, sizeof(char *));
        if (!b) return fail(cx, "Not enough memory");
        for (uint32_t i = 0; i < n; i++) {
            NqJsFrame frame(cx);
            NqJsVal e;
            // Set before the fetch, so an element that cannot be fetched leaves an empty text. A
            // NULL in its place would look like the end of the array.
            b[i] = "";
            if (!NqJsGetElement(cx, array, i, &e)) continue;
            const char *s = NqJsTypeOf(cx, e) == NqJS_STRING ? NqJsToUTF8(cx, e) : NULL;
            if (!s) return fail(cx, "Invalid parameter");
            // The text must outlive this element's frame: it is copied into a block of the list.
            size_t len = strlen(s) + 1;
            char *copy = (char *)block(mem, (uint32_t)len, 1);
            if (!copy) return fail(cx, "Not enough memory");
            memcpy(copy, s, len);
            b[i] = copy;
        }
        b[n] = NULL;
        *out = b;
        return 1;
    }
    if (kind == NqJS_INT) {
        int32_t *b = (int32_t *)block(mem, n, sizeof(int32_t));
        if (!b) return 0;
        for (uint32_t i = 0; i < n; i++) {
            NqJsFrame frame(cx);
            NqJsVal e;
            if (!NqJsGetElement(cx, array, i, &e)) continue;
            // Undefined is tested by itself, so such an element fails the array whatever the
            // number conversion would make of it. An element that cannot be fetched is different:
            // it keeps the 0 of the cleared block.
            if (NqJsTypeOf(cx, e) == NqJS_UNDEFINED || !NqJsToInt32(cx, e, &b[i])) return 0;
        }
        *out = b;
        return 1;
    }
    if (kind == NqJS_DOUBLE) {
        double *b = (double *)block(mem, n, sizeof(double));
        if (!b) return 0;
        for (uint32_t i = 0; i < n; i++) {
            NqJsFrame frame(cx);
            NqJsVal e;
            if (!NqJsGetElement(cx, array, i, &e)) continue;
            int k = NqJsTypeOf(cx, e);
            // Integers are welcome among doubles, so [2.5, 1] gives 2.5 and 1.0. Anything else,
            // even a string that reads as a number, fails the array.
            if ((k != NqJS_INT && k != NqJS_DOUBLE) || !NqJsToNumber(cx, e, &b[i])) return 0;
        }
        *out = b;
        return 1;
    }
    if (kind != NqJS_OBJECT) return 1;
    Kind k = value_kind(cx, first, NULL);
    size_t size = kind_size(k);
    if (!size) return 1;
    char *b = (char *)block(mem, n, size);
    if (!b) return 0;
    for (uint32_t i = 0; i < n; i++) {
        NqJsFrame frame(cx);
        NqJsVal e;
        if (k == K_LIST) NqNewList((NqLIST *)(b + i * size));
        if (!NqJsGetElement(cx, array, i, &e)) continue;
        void *priv = NULL;
        // The block has one stride for all elements, so every fetched element must be of the same
        // class as element 0.
        if (value_kind(cx, e, &priv) != k) return 0;
        memcpy(b + i * size, priv, size);
    }
    *out = b;
    return 1;
}

} // namespace

// Converts by the kind of the script value alone, for words whose type is unknown. Integers travel
// in the word itself, doubles through scratch, arrays through a block on mem, and value objects as
// a pointer to their own native data. The result thus stays valid only as long as the scratch
// area, the list and the script value do.
int jsval_to_nqoops(NqJsRealm *cx, NqJsVal value, void **out, void *scratch, NqLIST *mem)
{
    if (!cx || !out) return 0;
    switch (NqJsTypeOf(cx, value)) {
    case NqJS_STRING: {
        // The text is not copied here, so the word must be used while the frame that holds the
        // string is still open.
        const char *s = NqJsToUTF8(cx, value);
        if (!s) return 0;
        *out = (void *)s;
        return 1;
    }
    case NqJS_UNDEFINED: *out = NULL; return 0;
    case NqJS_INT: *out = NqIntToWord(NqJsIntOf(cx, value)); return 1;
    case NqJS_DOUBLE:
        // A double is passed by address and so needs the caller's scratch area. typed_array may
        // pass NULL because it hands over arrays only, and those never reach this case.
        if (!scratch) return 0;
        *(double *)scratch = NqJsDoubleOf(cx, value);
        *out = scratch;
        return 1;
    case NqJS_BOOLEAN: *out = NULL; return 0;
    case NqJS_OBJECT: {
        uint32_t n = 0;
        if (NqJsIsArray(cx, value, &n)) return untyped_array(cx, value, n, out, mem);
        void *priv = NULL;
        // Value classes are tested before the nqobj property, so an object that is both is passed
        // as its native value.
        if (value_kind(cx, value, &priv) != K_NONE) {
            *out = priv;
            return 1;
        }
        // A wrapper whose object is no longer live still converts, with NULL as the word. The
        // typed conversion is stricter and reports an error there.
        if (NqJsHasProperty(cx, value, "nqobj")) { // a wrapper of a native object
            *out = jsval_to_nqobj(cx, value);
            return 1;
        }
        *out = NULL;
        return 0;
    }
    default: *out = NULL; return 0;
    }
}

// ---- typed conversion ----
namespace {

// Elements 0 to n-1 of an array as doubles into dest; elements that cannot be fetched keep
// what dest holds. 0 when one does not convert.
int array_doubles(NqJsRealm *cx, NqJsVal array, double *dest, uint32_t n, bool all_required)
{
    uint32_t len = 0;
    NqJsIsArray(cx, array, &len);
    for (uint32_t i = 0; i < n; i++) {
        // Decides what a short array means. A matrix needs all 16 numbers and fails; a vector
        // accepts fewer, so [1, 2] into a cleared vector gives 1, 2, 0.
        if (i >= len) {
            if (all_required) return 0;
            continue;
        }
        NqJsFrame frame(cx);
        NqJsVal e;
        if (!NqJsGetElement(cx, array, i, &e)) continue;
        if (!NqJsToNumber(cx, e, &dest[i])) return 0;
    }
    return 1;
}

// One value of a type into the word, with its scratch area; failure texts as the untyped forms.
int typed_single(NqJsRealm *cx, NqJsVal v, int type, void **out, void *scratch, bool in_array)
{
    int kind = NqJsTypeOf(cx, v);
    switch (type) {
    case NqTID_INTEGER:
    case NqTID_WORD:
    case NqTID_BYTE:
    case NqTID_BOOLEAN: {
        // An integer object is passed by the address of its native number, but inside an array by
        // its value, because typed_array stores the word itself as the element. A plain number is
        // passed by value in both cases.
        int32_t *p = (int32_t *)private_of(cx, v, nqjs_value_classes.intc);
        if (p) {
            *out = in_array ? NqIntToWord(*p) : (void *)p;
            return 1;
        }
        int32_t i;
        if (!NqJsToInt32(cx, v, &i)) return fail(cx, "Integer value expected");
        *out = NqIntToWord(i);
        return 1;
    }
    case NqTID_FLOAT: {
        // As with integers, a float object passes the address of its own number. A plain number is
        // put into scratch first, so the word is a pointer to a double either way.
        double *p = (double *)private_of(cx, v, nqjs_value_classes.floatc);
        if (p) {
            *out = p;
            return 1;
        }
        if (!NqJsToNumber(cx, v, (double *)scratch)) return fail(cx, "Numeric value expected");
        *out = scratch;
        return 1;
    }
    case NqTID_COLOR_RGBA:
    case NqTID_VECTOR4:
    case NqTID_COLOR_RGB:
    case NqTID_VECTOR: {
        const bool four = type == NqTID_COLOR_RGBA || type == NqTID_VECTOR4;
        const NqJSVALUECLASS &cls = four ? nqjs_value_classes.vect4 : nqjs_value_classes.vect;
        void *p = private_of(cx, v, cls);
        if (p) {
            *out = p;
            return 1;
        }
        if (kind == NqJS_OBJECT && NqJsIsArray(cx, v, NULL)) {
            // Cleared first, because array_doubles leaves the components untouched that the script
            // array lacks. If an element does not convert, control falls through to the same error
            // text as for a wrong object.
            memset(scratch, 0, four ? sizeof(NqVECTOR4) : sizeof(NqVECTOR));
            if (array_doubles(cx, v, (double *)scratch, four ? 4 : 3, false)) {
                *out = scratch;
                return 1;
            }
        }
        return fail(cx, four ? "nqVect4 expected" : "nqVect expected");
    }
    case NqTID_STRING: {
        const char *s = kind == NqJS_OTHER ? NULL : NqJsToUTF8(cx, v);
        if (!s) return fail(cx, "Not a string");
        *out = (void *)s;
        return 1;
    }
    case NqTID_AXIS:
    case NqTID_COORDSYS:
    case NqTID_LIST:
    case NqTID_BOUNDINGBOX: {
        const NqJSVALUECLASS &cls = type == NqTID_AXIS       ? nqjs_value_classes.axis
                                    : type == NqTID_COORDSYS ? nqjs_value_classes.coordsys
                                    : type == NqTID_LIST     ? nqjs_value_classes.list
                                                             : nqjs_value_classes.boundingbox;
        void *p = private_of(cx, v, cls);
        if (p) {
            *out = p;
            return 1;
        }
        return fail(cx, type == NqTID_AXIS       ? "nqAxis expected"
                        : type == NqTID_COORDSYS ? "nqCoords expected"
                        : type == NqTID_LIST     ? "nqList expected"
                                                 : "nqBoundingbox expected");
    }
    case NqTID_OBJECT: {
        // These values stand for no object and have to be accepted before jsval_to_nqobj, whose
        // NULL is treated as an error below.
        if (NqJsIsSmallWord(cx, v) || kind == NqJS_UNDEFINED) {
            *out = NULL;
            return 1;
        }
        // A handle or a wrapper names a live object, or nothing at all.
        NqOBJ *obj = jsval_to_nqobj(cx, v);
        if (!obj) return fail(cx, "No object");
        *out = obj;
        return 1;
    }
    case NqTID_MATRIX: {
        void *p = private_of(cx, v, nqjs_value_classes.matrix);
        if (p) {
            *out = p;
            return 1;
        }
        if (kind == NqJS_OBJECT && NqJsIsArray(cx, v, NULL)) {
            // All 16 numbers are required, so unlike a vector the scratch area needs no clearing
            // for missing trailing ones.
            if (!array_doubles(cx, v, (double *)scratch, 16, true))
                return fail(cx, "nqMatrix(): wrong number of parameters");
            *out = scratch;
            return 1;
        }
        return fail(cx, "nqMatrix expected");
    }
    default: return fail(cx, "This type not supported by the JavaScript API");
    }
}

} // namespace

namespace {

// What typed_array needs to know about an element type: the stride of its block and the text that
// replaces the element's own error.
struct ArrayRow {
    size_t size;       // bytes of one element
    const char *error; // failure text of an element
};

bool array_row(int type, ArrayRow *row)
{
    // A type without a row cannot be an array parameter. NqTID_TAG has none because typed_array
    // hands it to the untyped conversion beforehand.
    switch (type) {
    case NqTID_INTEGER:
    case NqTID_WORD:
    case NqTID_BYTE:
    case NqTID_BOOLEAN: *row = {sizeof(int32_t), "Array element is not an integer"}; return true;
    case NqTID_FLOAT: *row = {sizeof(double), "Array element is not a number"}; return true;
    case NqTID_COLOR_RGBA:
    case NqTID_VECTOR4: *row = {sizeof(NqVECTOR4), "Array element is not nqVect4"}; return true;
    case NqTID_COLOR_RGB:
    case NqTID_VECTOR: *row = {sizeof(NqVECTOR), "Array element is not a nqVect"}; return true;
    case NqTID_STRING: *row = {sizeof(char *), "Array element is not a string"}; return true;
    case NqTID_AXIS: *row = {sizeof(NqAXIS), "Array element is not nqAxis"}; return true;
    case NqTID_COORDSYS: *row = {sizeof(NqCOORDSYS), "Array element is not nqCoordsys"}; return true;
    case NqTID_OBJECT: *row = {sizeof(NqOBJ *), "Array element is not a object"}; return true;
    case NqTID_MATRIX: *row = {sizeof(NqMATRIX), "Array element is not a matrix"}; return true;
    case NqTID_LIST: *row = {sizeof(NqLIST), "Array element is not nqList"}; return true;
    case NqTID_BOUNDINGBOX: *row = {sizeof(NqBOUNDINGBOX), "Array element is not nqBoundingbox"}; return true;
    default: return false;
    }
}

// The default of an element that cannot be fetched.
void element_default(int type, void *e)
{
    // For these types all zeros is not a usable value, so the cleared memory gets a proper start
    // value. The other types keep their zeros.
    if (type == NqTID_COORDSYS) NqCSIdentity((NqCOORDSYS *)e);
    if (type == NqTID_MATRIX) NqMxIdentity(*(NqMATRIX *)e);
    if (type == NqTID_LIST) NqNewList((NqLIST *)e);
}

int typed_array(NqJsRealm *cx, NqJsVal v, int type, void **out, NqLIST *mem)
{
    // A small word in place of an array means no array, and the receiver gets NULL.
    if (NqJsIsSmallWord(cx, v)) {
        *out = NULL;
        return 1;
    }
    uint32_t n = 0;
    if (NqJsTypeOf(cx, v) != NqJS_OBJECT || !NqJsIsArray(cx, v, &n)) return 1;
    // Arrays of this type have no fixed element layout, so the kind of element 0 decides it in
    // untyped_array.
    if (type == NqTID_TAG) return jsval_to_nqoops(cx, v, out, NULL, mem);
    ArrayRow row;
    if (!array_row(type, &row)) return fail(cx, "Parameter type not supported");
    if (n > kMaxArrayElements) return fail(cx, "Array too long");
    const bool strings = type == NqTID_STRING;
    // Text arrays get one entry more for the closing NULL, so even an empty one yields a block
    // with a single NULL entry.
    char *b = (char *)block(mem, strings ? n + 1 : n, row.size);
    if (!b) return strings ? fail(cx, "Not enough memory") : 0;
    for (uint32_t i = 0; i < n; i++) {
        NqJsFrame frame(cx);
        char *e = b + i * row.size;
        // Has to come before the fetch: when the fetch fails, the loop moves on and the default is
        // what the receiver sees.
        element_default(type, e);
        NqJsVal item;
        if (!NqJsGetElement(cx, v, i, &item)) {
            if (strings) return fail(cx, "Can't fetch array element");
            continue;
        }
        // Made new and cleared for every element, so nothing of the previous element can show
        // through. It may go out of scope each time because the value is copied into the block
        // below.
        alignas(16) unsigned char scratch[NqJS_SCRATCHSIZE] = {};
        void *word = NULL;
        if (!typed_single(cx, item, type, &word, scratch, true)) {
            NqJsReportPending(cx); // the element's own text gives way to the array's
            return fail(cx, row.error);
        }
        switch (type) {
        case NqTID_INTEGER:
        case NqTID_WORD:
        case NqTID_BYTE:
        // The number sits in the word itself and is narrowed to the four bytes of the stride;
        // following it as a pointer would be wrong here.
        case NqTID_BOOLEAN: *(int32_t *)e = (int32_t)(intptr_t)word; break;
        case NqTID_OBJECT: *(void **)e = word; break;
        case NqTID_STRING: {
            // The element's text lives in its frame: the block keeps a copy.
            size_t len = strlen((const char *)word) + 1;
            char *copy = (char *)block(mem, (uint32_t)len, 1);
            if (!copy) return fail(cx, "Not enough memory");
            memcpy(copy, word, len);
            *(char **)e = copy;
            break;
        }
        // For the remaining types the word is the address of the value, in scratch or inside the
        // script object, so its bytes are copied and the block does not depend on either.
        default: memcpy(e, word, row.size);
        }
    }
    if (strings) ((char **)b)[n] = NULL;
    *out = b;
    return 1;
}

} // namespace

int jsval_to_nqoops_t(NqJsRealm *cx, NqJsVal value, NqJsVal type, NqJsVal flags, void **out, void *scratch, NqLIST *mem)
{
    if (!cx || !out || !scratch) return 0;
    int32_t t = 0, f = 0;
    if (!NqJsToInt32(cx, type, &t) || !NqJsToInt32(cx, flags, &f)) return fail(cx, "invalid type");
    // A value wider than its scratch area is refused before anything is written there.
    if (t > 0 && t < NqTID_LAST && NqSizeofType((NqTYPEID)t) > NqJS_SCRATCHSIZE) return fail(cx, "Type too large");
    if (f & NqTNF_ARRAY) return typed_array(cx, value, t, out, mem);
    return typed_single(cx, value, t, out, scratch, false);
}

// ---- tag lists ----
namespace {

// The state all levels of a nested list share. Because count is common to them, pairs of an inner
// array are appended directly after those of the outer one.
struct TagWalk {
    NqJsRealm *cx;
    NqTAG *tags;
    int capacity; // entries for tags, the terminator not counted
    int count;
    // One area of NqJS_SCRATCHSIZE bytes per entry of tags, so the caller provides capacity times
    // that size.
    char *scratch;
    // Where the hook and its data go, either of them NULL when the caller does not want it.
    NqJsVal *hook, *hook_data;
    NqLIST *mem;
    int depth;
};

// 1 to go on, 0 on failure, 2 when a tag 0 ended the list.
int walk_tags(TagWalk &w, NqJsVal array)
{
    uint32_t n = 0;
    // Anything that is not an array adds no entries and is no error.
    if (!NqJsIsArray(w.cx, array, &n)) return 1;
    if (n > kMaxArrayElements) return fail(w.cx, "Array too long");
    for (uint32_t i = 0; i < n; i++) {
        NqJsVal e;
        if (!NqJsGetElement(w.cx, array, i, &e)) continue;
        if (NqJsTypeOf(w.cx, e) == NqJS_OBJECT && NqJsIsArray(w.cx, e, NULL)) {
            // Bounds the recursion, which also ends an array that contains itself. The outermost
            // array runs at depth 0, so 16 levels may be nested inside it.
            if (w.depth >= 16) return fail(w.cx, "Parameter list nested too deeply");
            w.depth++;
            int r = walk_tags(w, e);
            w.depth--;
            // Passes on both a failure and the 2, so a tag 0 inside a nested array ends the whole
            // list. With [1, 10, [2, 20, 0], 3, 30] the entries are 1 and 2, and the pair 3, 30 is
            // not reached.
            if (r != 1) return r;
            continue;
        }
        int kind = NqJsTypeOf(w.cx, e);
        int32_t tag = 0;
        if ((kind != NqJS_INT && kind != NqJS_DOUBLE) || !NqJsToInt32(w.cx, e, &tag))
            return fail(w.cx, "Not an attribute identifier");
        if (tag == 0) return 2;
        NqJsVal value;
        // The increment moves on to the value, so each turn of the loop uses up two elements for a
        // pair. A tag at the very end of the array is dropped.
        if (++i >= n || !NqJsGetElement(w.cx, array, i, &value)) continue; // a tag without value
        // These two stay script values and are handed back on the side. They take no entry, so
        // they do not count against the capacity.
        if (tag == NqRA_Hook || tag == NqRA_HookData) {
            NqJsVal *to = tag == NqRA_Hook ? w.hook : w.hook_data;
            if (to) *to = value;
            continue;
        }
        if (w.count >= w.capacity) return fail(w.cx, "Too many attributes in a parameter list");
        // Filled by the message with the type of the attribute in words[0] and its flags in
        // words[1]. An attribute it does not know falls back to the untyped conversion.
        void *words[4] = {NULL, NULL, NULL, NULL};
        const bool typed = NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_GETTYPEFORID, NqIntToWord(NqITS_ATTR),
                                            NqIntToWord(tag), words) != NULL;
        // Each entry has its own area, since the words point into it until the list has been used:
        // entry 3 starts at 3 times NqJS_SCRATCHSIZE. A shared area would make all doubles in the
        // list show the last one.
        void *scratch = w.scratch + (size_t)w.count * NqJS_SCRATCHSIZE;
        void *word = NULL;
        int ok;
        if (typed) {
            // No frame of its own: a string the conversion makes must outlive this walk.
            NqJsVal t = NqJsInt(w.cx, NqWordToInt(words[0])), f = NqJsInt(w.cx, NqWordToInt(words[1]));
            ok = jsval_to_nqoops_t(w.cx, value, t, f, &word, scratch, w.mem);
        } else {
            ok = jsval_to_nqoops(w.cx, value, &word, scratch, w.mem);
        }
        if (!ok) return fail(w.cx, "Unknown parameter type");
        w.tags[w.count].ident = tag;
        w.tags[w.count].value = word;
        w.count++;
    }
    return 1;
}

} // namespace

int jsargs_to_taglist(NqJsRealm *cx, NqOBJ *, NqJsVal array, NqTAG *tags, void *scratch, int *count, NqJsVal *hook,
                      NqJsVal *hook_data, NqLIST *mem)
{
    // *count goes in as the number of entries in tags, the terminator included, and comes out as
    // the number of pairs without it. With 32 there is room for 31 pairs; with 1 only an empty
    // list fits. On failure *count is not changed and the tags are not terminated.
    if (!cx || !tags || !count || *count < 1 || !scratch) return 0;
    if (NqJsTypeOf(cx, array) != NqJS_OBJECT) return fail(cx, "Parameter list assumed");
    TagWalk w{cx, tags, *count - 1, 0, (char *)scratch, hook, hook_data, mem, 0};
    int r = walk_tags(w, array);
    // Both 1 and 2 are success, the end of the array and a tag 0, and both need the terminator
    // below.
    if (!r) return 0;
    tags[w.count].ident = NqTAG_END;
    tags[w.count].value = NULL;
    *count = w.count;
    return 1;
}

// ---- attribute values for NqSet and NqGet ----
int nqjs_attr_value(NqJsRealm *cx, NqJsVal value, int type, void **out, void *scratch)
{
    if (!cx || !out || !scratch) return 0;
    const int kind = NqJsTypeOf(cx, value);
    // This conversion is stricter than the typed one: numbers must be script numbers and texts
    // must be script strings, so neither integer and float objects nor numeric strings pass as a
    // number.
    const bool number = kind == NqJS_INT || kind == NqJS_DOUBLE;
    const bool object = kind == NqJS_OBJECT;
    // Returns false for anything but an object, which ends in the illegal parameter error.
    auto object_value = [&](const NqJSVALUECLASS &cls) {
        if (!object) return false;
        *out = private_of(cx, value, cls); // any other object: NULL, for the class to refuse
        return true;
    };
    bool ok = false;
    switch (type) {
    case NqTID_INTEGER:
    case NqTID_WORD:
    case NqTID_BYTE:
    case NqTID_BOOLEAN:
    case NqTID_TAG: {
        int32_t i;
        if (number && NqJsToInt32(cx, value, &i)) {
            *out = NqIntToWord(i);
            ok = true;
        }
        break;
    }
    case NqTID_FLOAT:
        if (number && NqJsToNumber(cx, value, (double *)scratch)) {
            *out = scratch;
            ok = true;
        }
        break;
    case NqTID_COLOR_RGBA:
    case NqTID_VECTOR4:
    case NqTID_COLOR_RGB:
    case NqTID_VECTOR: {
        const bool four = type == NqTID_COLOR_RGBA || type == NqTID_VECTOR4;
        if (!object) break;
        void *p = private_of(cx, value, four ? nqjs_value_classes.vect4 : nqjs_value_classes.vect);
        if (!p && NqJsIsArray(cx, value, NULL)) {
            memset(scratch, 0, four ? sizeof(NqVECTOR4) : sizeof(NqVECTOR));
            array_doubles(cx, value, (double *)scratch, four ? 4 : 3, false);
            p = scratch;
        }
        *out = p;
        ok = true;
        break;
    }
    case NqTID_STRING:
        if (kind == NqJS_STRING) {
            *out = (void *)NqJsToUTF8(cx, value);
            ok = *out != NULL;
        }
        break;
    case NqTID_AXIS: ok = object_value(nqjs_value_classes.axis); break;
    case NqTID_COORDSYS: ok = object_value(nqjs_value_classes.coordsys); break;
    case NqTID_BOUNDINGBOX: ok = object_value(nqjs_value_classes.boundingbox); break;
    // Always succeeds: a value that names no live object is passed as NULL, which is how a script
    // clears such an attribute.
    case NqTID_OBJECT:
        *out = jsval_to_nqobj(cx, value);
        ok = true;
        break;
    case NqTID_MATRIX:
        if (!object) break;
        *out = private_of(cx, value, nqjs_value_classes.matrix);
        if (!*out && NqJsIsArray(cx, value, NULL)) {
            array_doubles(cx, value, (double *)scratch, 16, false);
            *out = scratch;
        }
        ok = true;
        break;
    case NqTID_LIST:
        *out = private_of(cx, value, nqjs_value_classes.list);
        // Unlike the other classes, an object that is not a list fails here instead of being
        // passed on as NULL.
        ok = *out != NULL;
        break;
    default: {
        char text[48];
        snprintf(text, sizeof text, "Unrecognized type %d", type);
        // Reported and delivered at once, so that this text is not lost to the general one that
        // follows.
        NqJsReportError(cx, text);
        NqJsReportPending(cx);
    }
    }
    if (!ok) NqJsReportError(cx, "Illegal parameter");
    return ok ? 1 : 0;
}

namespace {

// A new script object of a value class holding the native value; null without the class.
NqJsVal value_object(NqJsRealm *cx, const NqJSVALUECLASS &cls, const void *native)
{
    // The result of make is checked too, so a failed creation gives the script null as well.
    if (cls.make) {
        NqJsVal v = cls.make(cx, native);
        if (NqJsTypeOf(cx, v) == NqJS_OBJECT) return v;
    }
    return NqJsNull(cx);
}

int read_word(NqOBJ *obj, NqINT tag, int index, void *dest)
{
    // A negative index means the attribute as a whole; 0 and above address one entry of an indexed
    // attribute.
    if (index < 0) return NqGetAttrs(obj, tag, dest, NqTAG_END);
    return NqGetIndexedAttr(obj, (int)tag, index, dest);
}

int undefined_attribute(NqJsRealm *cx, NqJsVal *result)
{
    *result = NqJsUndefined();
    NqJsReportError(cx, "Undefined attribute");
    return 0;
}

NqJsVal element_value(NqJsRealm *cx, int type, const unsigned char *p)
{
    // The cases must agree with element_size, which supplies the stride when p walks through an
    // array. Each number is read at its own width, and bytes are unsigned, so 0xFF becomes 255.
    switch (type) {
    case NqTID_INTEGER:
    case NqTID_INTEGER3:
    case NqTID_INTEGER4:
    case NqTID_BOOLEAN:
    case NqTID_TAG: return NqJsInt(cx, *(const int32_t *)p);
    case NqTID_WORD: return NqJsInt(cx, *(const int16_t *)p);
    case NqTID_BYTE: return NqJsInt(cx, *(const uint8_t *)p);
    case NqTID_FLOAT: return NqJsDouble(cx, *(const double *)p);
    case NqTID_COLOR_RGBA:
    case NqTID_VECTOR4: return value_object(cx, nqjs_value_classes.vect4, p);
    case NqTID_COLOR_RGB:
    case NqTID_VECTOR: return value_object(cx, nqjs_value_classes.vect, p);
    case NqTID_AXIS: return value_object(cx, nqjs_value_classes.axis, p);
    case NqTID_COORDSYS: return value_object(cx, nqjs_value_classes.coordsys, p);
    case NqTID_OBJECT: {
        NqOBJ *o = *(NqOBJ *const *)p;
        // A missing object becomes the number 0, which jsval_to_nqobj turns back into NULL.
        return o ? nqobj_to_jsval(cx, o) : NqJsInt(cx, 0);
    }
    default: return NqJsUndefined();
    }
}

size_t element_size(int type)
{
    switch (type) {
    case NqTID_INTEGER:
    case NqTID_INTEGER3:
    case NqTID_INTEGER4:
    case NqTID_BOOLEAN:
    case NqTID_TAG: return 4;
    case NqTID_WORD: return 2;
    case NqTID_BYTE: return 1;
    case NqTID_FLOAT: return sizeof(double);
    case NqTID_COLOR_RGBA:
    case NqTID_VECTOR4: return sizeof(NqVECTOR4);
    case NqTID_COLOR_RGB:
    case NqTID_VECTOR: return sizeof(NqVECTOR);
    case NqTID_AXIS: return sizeof(NqAXIS);
    case NqTID_COORDSYS: return sizeof(NqCOORDSYS);
    case NqTID_OBJECT: return sizeof(NqOBJ *);
    // Strings, matrices and lists have no stride here. nqjs_read_attr reads string arrays on a
    // path of their own and refuses arrays of the other two.
    default: return 0;
    }
}

} // namespace

int nqjs_read_attr(NqJsRealm *cx, NqOBJ *obj, NqINT tag, int index, int type, int flags, NqJsVal *result)
{
    if (!cx || !obj || !result) return 0;
    *result = NqJsUndefined();
    // Decided before the object is asked for anything, so an unsupported type causes no read at
    // all.
    const bool supported = type >= 1 && type <= 25 && type != 5 && type != 7 && type != 9 && type != 13 && type != 14 &&
                           type != 18 && type != 21;
    if (!supported) {
        NqJsReportError(cx, "Array attribute not supported");
        return 0;
    }
    alignas(16) unsigned char buf[NqJS_SCRATCHSIZE] = {};
    if (!(flags & NqTNF_ARRAY)) {
        switch (type) {
        case NqTID_STRING:
            // With this flag the object writes the text into the buffer, otherwise it hands out a
            // pointer to it. The last byte is set to 0 after the read, so the text ends inside the
            // buffer whatever was written.
            if (flags & NqTNF_COPYSTRING) {
                char text[512] = "";
                read_word(obj, tag, index, text);
                text[sizeof text - 1] = 0;
                *result = NqJsString(cx, text);
            } else {
                const char *s = NULL;
                read_word(obj, tag, index, &s);
                *result = NqJsString(cx, s ? s : "");
            }
            return 1;
        case NqTID_MATRIX: {
            // Array attributes are already excluded, so any other flag means the matrix is written
            // into buf. Without flags the object gives a pointer to its matrix, and NULL there
            // means the attribute is undefined.
            if (flags) {
                read_word(obj, tag, index, buf);
                *result = value_object(cx, nqjs_value_classes.matrix, buf);
                return 1;
            }
            const void *m = NULL;
            read_word(obj, tag, index, &m);
            if (!m) return undefined_attribute(cx, result);
            *result = value_object(cx, nqjs_value_classes.matrix, m);
            return 1;
        }
        case NqTID_LIST: {
            const void *l = NULL;
            read_word(obj, tag, index, &l);
            if (!l) return undefined_attribute(cx, result);
            *result = value_object(cx, nqjs_value_classes.list, l);
            return 1;
        }
        default: // into a zeroed buffer wider than any value, read by the type's width
            read_word(obj, tag, index, buf);
            *result = element_value(cx, type, buf);
            return 1;
        }
    }
    // Arrays: a pointer to the elements, counted by the descriptor's array-size attribute.
    const void *items = NULL;
    read_word(obj, tag, index, &items);
    if (!items) return undefined_attribute(cx, result);
    // String arrays carry their own end, a NULL entry, and so need neither descriptor nor count.
    // The limit stops the search if no NULL turns up.
    if (type == NqTID_STRING) {
        const char *const *strings = (const char *const *)items;
        uint32_t n = 0;
        while (n < kMaxArrayElements && strings[n]) n++;
        NqJsVal array = NqJsNewArray(cx, n);
        if (NqJsTypeOf(cx, array) != NqJS_OBJECT) {
            NqJsReportError(cx, "Cannot create string");
            return 0;
        }
        for (uint32_t i = 0; i < n; i++) NqJsSetElement(cx, array, i, NqJsString(cx, strings[i]));
        *result = array;
        return 1;
    }
    NqTAGNAME descr = {};
    // The descriptor names a second attribute that holds the number of elements; without one the
    // length is unknown and the array is refused.
    if (!NqSendMsgA3(obj, NqRM_FINDTAGDESCR, NqIntToWord(tag), NULL, &descr) || !descr.arraysize_tag) {
        NqJsReportError(cx, "Array attribute not supported");
        return 0;
    }
    NqINT count = 0;
    NqGetAttrs(obj, descr.arraysize_tag, &count, NqTAG_END);
    const size_t size = element_size(type);
    // Checked before the script array is made and before items is walked. A count of 0 passes and
    // gives an empty array.
    if (count < 0 || (uint32_t)count > kMaxArrayElements || !size) {
        NqJsReportError(cx, "Array attribute not supported");
        return 0;
    }
    NqJsVal array = NqJsNewArray(cx, (uint32_t)count);
    if (NqJsTypeOf(cx, array) != NqJS_OBJECT) {
        NqJsReportError(cx, "Cannot create array");
        return 0;
    }
    for (NqINT i = 0; i < count; i++) {
        // Releases the handles of each element at once, so a long array does not pile them up; the
        // array itself was made outside and stays valid.
        NqJsFrame frame(cx);
        NqJsSetElement(cx, array, (uint32_t)i, element_value(cx, type, (const unsigned char *)items + i * size));
    }
    *result = array;
    return 1;
}
