// What the plant classes share: the class icon held by one reference, numbered default names,
// the class object's release methods, and what the definitions (branch and leaf) add to their
// attribute tables: the curves they hold with the rows' accessors, the announcement of their
// animated attributes, the reset to their defaults and their records with curves among the
// fields.
#pragma once

#include <stddef.h>

#include <vector>

#include "nqobj/nqcurve.h"
#include "nqsystem/nqicon.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqplant {

// The class icon, 16 x 16.
using ClassIcon = NqHeldIcon<16, 16>;

// The accessor of a class's icon row: the icon I made from the picture D.
template <ClassIcon &I, const void *const *D>
int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = I.get(D);
    return 1;
}

// A new instance created through the class's table, named `prefix` followed by `number`, with the
// creation tags p3 after the name (a name among them stands).
NqOBJ *create_numbered(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, const char *prefix, int number,
                       const NqATTRCLASS &ac);

// The class object's NqRCM_FREECLASS (icon and registration dropped, passed on, answer 0) and
// NqRCM_FREECACHE (icon dropped, answer 1); false for other methods and for instances.
bool class_release_method(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, ClassIcon &icon,
                          NqCLASSREG *reg, void **answer);

// The file object of a READ or WRITE (reported when missing).
NqOBJ *file_of(NqTAG *tags, const char *what);

// ---- the definitions' attributes (branch and leaf), on their tables ----

// How a class's curves report to it: per curve its field's offset in the instance data and the
// prepare and changed methods it sends the class.
struct CurveSlot {
    size_t offset;
    NqINT prepare_mth, changed_mth;
};
struct Curves {
    const CurveSlot *slots;
    int count;
};

NqOBJ *curve_of(const Curves &cs, NqCLASS *cl, NqOBJ *obj, int curve);
// The curve setter: nothing for the curve held; else the old one released and the new one
// referenced and bound to report its edits to obj.
void set_curve(const Curves &cs, NqCLASS *cl, NqOBJ *obj, int curve, NqOBJ *c);
void release_curves(const Curves &cs, NqCLASS *cl, NqOBJ *obj);
// The curves of a copy or an assignment target: the fields (still the source's) cleared without a
// release, then each source curve copied and set.
void copy_curves(const Curves &cs, NqCLASS *cl, NqOBJ *to, NqOBJ *from);
// A fresh curve of n sub-curves, flat at y = 1 when `flat`; NULL when it cannot be made.
NqOBJ *new_curve(int ncurves, bool flat);

// The point array and point count of sub-curve `sub` (0 .. 2) of a curve.
extern const NqINT curve_point_tags[3];
extern const NqINT curve_count_tags[3];

// The rows' accessors of curve K of the curves C: the curve object, the points of its sub-curve S
// (set on the curve) and their count (read only).
template <const Curves &C, int K>
int curve_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = curve_of(C, cl, obj, K);
    return 1;
}
template <const Curves &C, int K>
int curve_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_curve(C, cl, obj, K, *(NqOBJ **)v);
    return 1;
}
template <const Curves &C, int K, int S>
int points_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(void **)v = NULL;
    if (NqOBJ *c = curve_of(C, cl, obj, K)) NqGetAttrs(c, curve_point_tags[S], v, NqTAG_END);
    return 1;
}
template <const Curves &C, int K, int S>
int points_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqOBJ *c = curve_of(C, cl, obj, K);
    if (!c || !*(void **)v) return 0;
    NqSetAttrs(c, curve_point_tags[S], *(void **)v, NqTAG_END);
    return 1;
}
template <const Curves &C, int K, int S>
int count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = 0;
    if (NqOBJ *c = curve_of(C, cl, obj, K)) NqGetAttrs(c, curve_count_tags[S], v, NqTAG_END);
    return 1;
}

// The rows of curve K: the curve itself (not public, its place in the record `place` since
// `version`), the points of its sub-curve S, published as `name` with their count and element
// size tags, and that count (read only).
template <const Curves &C, int K>
NqAttr curve_row(const char *name, NqINT tag, NqUWORD place, NqUWORD version = 0)
{
    return NqAccess(name, tag, NqTID_OBJECT, curve_get<C, K>, curve_set<C, K>).hidden().saved(place, version);
}
template <const Curves &C, int K, int S>
NqAttr points_row(const char *name, NqINT tag, NqINT count_tag, NqINT size_tag)
{
    return NqAccess(name, tag, NqTID_VECTOR, points_get<C, K, S>, points_set<C, K, S>)
        .flagged(NqTNF_ANIMATEABLE | NqTNF_LIST | NqTNF_ARRAY)
        .counted(count_tag, size_tag);
}
template <const Curves &C, int K, int S>
NqAttr count_row(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_INTEGER, count_get<C, K, S>, nullptr);
}

// The `changed` hook's part of a definition: every animated attribute a SET or the creation took
// is told to the animation system (prepared, with its type unless it is a list, then changed); a
// record read is not.
// It is the definitions' `changed` hook: the rows are those of the class cl.
void announce_animated(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why);

// The attributes `tags` set back to the class's defaults, one SET each in their order (each is
// announced on its own).
void reset_to_defaults(const NqATTRCLASS &ac, NqOBJ *obj, const NqINT *tags, int count);

// A definition's record: the saved rows of its table in their order, where a row of an object (a
// curve) stands for a present byte and then, when 1, the curve's own record.
class Record {
  public:
    explicit Record(const NqATTRCLASS &ac);
    int write(NqCLASS *cl, NqOBJ *obj, NqOBJ *file) const;
    int read(NqCLASS *cl, NqOBJ *obj, NqOBJ *file, int version) const;

  private:
    struct Part {
        std::vector<NqTAGNAME> rows; // the fields before `curve`, ended by a row without a name
        NqATTRCLASS ac;
        const NqTAGNAME *curve; // NULL after the last fields
    };
    std::vector<Part> parts;
};

} // namespace nqplant
