// What the plant classes share: the class icon held by one reference, numbered default names,
// the class object's release methods, and the attribute engine of the definitions (branch and
// leaf): one table per class says of each attribute its public name, type, where it lives, its
// range and how a change is announced; SET, GET, the file reader's clamps, reset, the curve
// bindings and the public descriptor table all read it.
#pragma once

#include <stddef.h>

#include <vector>

#include "nqobj/nqcurve.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqplant {

// An icon (size x size, depth 8) made on the first request and held by one reference until
// released.
struct ClassIcon {
    NqOBJ *icon = NULL;
    int size = 16;
    NqOBJ *get(const void *const *data);
    void release();
};

// A new instance from the superclass named `prefix` followed by `number`, with the creation tags
// p3 after the name (a name among them stands).
NqOBJ *create_numbered(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, const char *prefix, int number);

// The class object's NqRCM_FREECLASS (icon and registration dropped, passed on, answer 0) and
// NqRCM_FREECACHE (icon dropped, answer 1); false for other methods and for instances.
bool class_release_method(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, ClassIcon &icon,
                          NqCLASSREG *reg, void **answer);

// The file object of a READ or WRITE (reported when missing).
NqOBJ *file_of(NqTAG *tags, const char *what);

// ---- the attribute engine ----

enum Store { S_NONE, S_UBYTE, S_WORD, S_FLOAT, S_VECTOR, S_COLOR };
enum Kind {
    K_VALUE,       // a field of the instance record
    K_CURVE,       // a curve object (set through the curve's setter, not announced)
    K_CURVEPOINTS, // a curve's point array (announced without a type)
    K_CURVECOUNT,  // get only: a curve's point count; ignored on set
    K_CURVESIZE,   // get only: a constant point size; on set passed to the superclass
};

struct AttrDef {
    const char *pubname; // NULL: not in the public table
    NqINT tag;
    NqTYPEID type; // the public type; also the type announced for animatable attributes
    NqUWORD flags; // public flags (NqTNF_ANIMATEABLE: announced)
    Kind kind;
    Store store;
    size_t offset; // K_VALUE: the field's offset in the instance record
    bool bounded;  // K_VALUE: clamped into lo .. hi on set and on read
    NqFLOAT lo, hi;
    int curve;                 // curve kinds: the index of the curve field
    int sub;                   // K_CURVEPOINTS, K_CURVECOUNT: the sub-curve (0 .. 2)
    NqINT count_tag, size_tag; // public array size and item size tags
    NqINT size_value;          // K_CURVESIZE: the point size answered
    NqSUBTYPEID subtype;
    bool set_passed; // K_CURVECOUNT: a set goes to the superclass instead of being ignored
};

// The entries of a table.
inline AttrDef value_attr(const char *name, NqINT tag, NqTYPEID type, NqUWORD flags, Store store, size_t offset,
                          bool bounded = false, NqFLOAT lo = 0, NqFLOAT hi = 0, NqSUBTYPEID subtype = NqTNS_NONE)
{
    return AttrDef{name, tag, type, flags, K_VALUE, store, offset, bounded, lo, hi, 0, 0, 0, 0, 0, subtype, false};
}
inline AttrDef curve_attr(NqINT tag, int curve)
{
    return AttrDef{NULL, tag, NqTID_OBJECT, 0, K_CURVE, S_NONE, 0, false, 0, 0, curve, 0, 0, 0, 0, NqTNS_NONE, false};
}
inline AttrDef points_attr(const char *name, NqINT tag, int curve, int sub, NqINT count_tag, NqINT size_tag)
{
    return AttrDef{name,
                   tag,
                   NqTID_VECTOR,
                   NqTNF_ANIMATEABLE | NqTNF_LIST,
                   K_CURVEPOINTS,
                   S_NONE,
                   0,
                   false,
                   0,
                   0,
                   curve,
                   sub,
                   count_tag,
                   size_tag,
                   0,
                   NqTNS_NONE,
                   false};
}
inline AttrDef count_attr(const char *name, NqINT tag, int curve, int sub, bool set_passed = false)
{
    return AttrDef{name, tag, NqTID_INTEGER, 0,         K_CURVECOUNT, S_NONE, 0, false, 0, 0, curve, sub, 0,
                   0,    0,   NqTNS_NONE,    set_passed};
}
inline AttrDef size_attr(const char *name, NqINT tag, NqINT value)
{
    return AttrDef{name, tag, NqTID_INTEGER, 0,          K_CURVESIZE, S_NONE, 0, false, 0, 0, 0, 0,
                   0,    0,   value,         NqTNS_NONE, false};
}

// A default of reset: the tag and its value (ints as v[0]; vectors and colours all three).
struct Default {
    NqINT tag;
    NqFLOAT v[3];
};

// How a class's curves report to it: per curve its field offset, the prepare and changed methods.
struct CurveSlot {
    size_t offset;
    NqINT prepare_mth, changed_mth;
};

struct ClassAttrs {
    const char *name; // for reports
    const AttrDef *attrs;
    int count;
    const CurveSlot *curves;
    int ncurves;
    std::vector<NqTAGNAME> table; // the public table, built from attrs
};

// Builds the public table once (in the order of attrs, ended by an entry without a name).
void build_table(ClassAttrs &ca);
const AttrDef *find_attr(const ClassAttrs &ca, NqINT tag);

// SET (quiet: creation and the quiet reset; no NqMM_CHANGED and no other tags passed on) and GET.
void *set_attrs(const ClassAttrs &ca, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool quiet);
// GET; NqRA_Icon answers the class icon (made on that request).
void *get_attrs(const ClassAttrs &ca, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, ClassIcon &icon,
                const void *const *icon_data);
// A value read from a file stored with the set rule (a refused float leaves the field as it was).
void store_read(const ClassAttrs &ca, void *record, NqINT tag, const void *value);
// The curve setter: nothing for the curve held; else the old one released and the new one
// referenced and bound to report its edits to obj.
void set_curve(const ClassAttrs &ca, NqCLASS *cl, NqOBJ *obj, int curve, NqOBJ *c);
NqOBJ *curve_of(const ClassAttrs &ca, NqCLASS *cl, NqOBJ *obj, int curve);
// The curves of a copy or an assignment target: the fields (still the source's) cleared without a
// release, then each source curve copied and set.
void copy_curves(const ClassAttrs &ca, NqCLASS *cl, NqOBJ *to, NqOBJ *from);
// A fresh curve of n sub-curves, flat at y = 1 when `flat`; NULL when it cannot be made.
NqOBJ *new_curve(int ncurves, bool flat);
// The defaults applied through set, in their order.
void apply_defaults(const ClassAttrs &ca, NqCLASS *cl, NqOBJ *obj, const Default *defaults, int count, bool quiet);

// Writing and reading the curve of a record: a present byte, then the curve's own record.
int write_curve(NqOBJ *file, NqOBJ *curve, NqTAG *tags);
// Reads one: *loaded the curve read (NULL after a present byte of 0); 0 when the read failed.
int read_curve(NqOBJ *file, NqOBJ **loaded);

// Fields of a record: each answers 1, or 0 when the file operation failed.
int write_byte(NqOBJ *file, int v);
int write_word(NqOBJ *file, int v);
int write_float(NqOBJ *file, NqFLOAT v);
int read_byte(NqOBJ *file, NqUBYTE *v);
int read_word(NqOBJ *file, NqWORD *v);
int read_float(NqOBJ *file, NqFLOAT *v);

// Reads one field of a class's record and stores it with the class's set rule; false when the
// read failed.
struct FieldReader {
    NqOBJ *file;
    const ClassAttrs &attrs;
    void *record;
    template <typename T, typename Read>
    bool field(NqINT tag, Read read)
    {
        T v;
        if (!read(file, &v)) return false;
        store_read(attrs, record, tag, &v);
        return true;
    }
    bool f(NqINT tag) { return field<NqFLOAT>(tag, read_float); }
    bool w(NqINT tag) { return field<NqWORD>(tag, read_word); }
    bool b(NqINT tag) { return field<NqUBYTE>(tag, read_byte); }
};

} // namespace nqplant
