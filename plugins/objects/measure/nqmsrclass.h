// What every measure class keeps alike on its class object: the class icon, the wire class
// binding, the numbered default name, the look-up of its own version in a record's version
// table and the release of these when the class or its cache is freed.
#pragma once

#include <stdio.h>

#include "nqsystem/nqicon.h"
#include "oops/nqattrtable.h"
#include "oops/nqfile.h"
#include "plugins/objects/measure/nqmsrtable.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "plugins/objects/measure/nqmsrbase.h"
#include "plugins/objects/measure/nqmsrprim.h"

namespace nqmsr {

// The icon of a measure class.
using ClassIcon = NqHeldIcon<16>;

// The wire class attributes a measure class holds (0 until a wire class binds itself), and the
// class attribute rows that keep them, not public.
struct WireBinding {
    int clid = 0;
    int method = 0;
    const NqTAGNAME rows[3] = {
        NqClassVar("WireForObjClass", NqPRIMCA_WireForObjClass, NqTID_INTEGER, &clid).hidden(),
        NqClassVar("WireForObjMth", NqPRIMCA_WireForObjMth, NqTID_INTEGER, &method).hidden(),
        NqTAGNAME{},
    };
    WireBinding() = default;
    WireBinding(const WireBinding &) = delete;
    WireBinding &operator=(const WireBinding &) = delete;

    // The bound wire class's answer for obj; NULL while no wire class has bound itself.
    void *wire_for(NqOBJ *obj, void *p1, void *p2) const
    {
        return clid ? NqSendClassMsgA3((NqCLID)clid, method, p1, p2, obj) : NULL;
    }
};

// What a pointer to a member of D points into: D.
template <class M>
struct member_of;
template <class D, class T>
struct member_of<T D::*> {
    typedef D type;
};
template <auto Field>
auto &field_of(NqCLASS *cl, NqOBJ *obj)
{
    return ((typename member_of<decltype(Field)>::type *)NqCL_IADDR(cl, obj))->*Field;
}

// One bit of a switch byte of the instance data (Field, a pointer to the member) as a boolean
// attribute: SET sets it for a value other than 0 and clears it for 0, GET answers `On` (1, or
// the bit itself) while it is set and 0 otherwise.
template <auto Field, int Bit, int On = 1>
int switch_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (field_of<Field>(cl, obj) & Bit) ? On : 0;
    return 1;
}
template <auto Field, int Bit>
int switch_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqUBYTE &flags = field_of<Field>(cl, obj);
    flags = *(const NqINT *)v ? (NqUBYTE)(flags | Bit) : (NqUBYTE)(flags & ~Bit);
    return 1;
}
template <auto Field, int Bit, int On = 1>
NqAttr switch_row(const char *name, NqINT tag)
{
    return NqAccess(name, tag, NqTID_BOOLEAN, switch_get<Field, Bit, On>, switch_set<Field, Bit>);
}

// The four render switches of a flags byte (Field) of the measure base's bits, not public.
template <auto Field>
NqAttr render_switch(int n)
{
    switch (n) {
    case 0: return switch_row<Field, NqMEF_RENDERRAYTRACE>("RenderRaytrace", NqMSRBASEA_RenderRaytrace).hidden();
    case 1: return switch_row<Field, NqMEF_RENDERSCANLINE>("RenderScanline", NqMSRBASEA_RenderScanline).hidden();
    case 2: return switch_row<Field, NqMEF_RENDERPOSTPR>("RenderPostProc", NqMSRBASEA_RenderPostProc).hidden();
    default: return switch_row<Field, NqMEF_PSEUDO3D>("Pseudo3D", NqMSRBASEA_Pseudo3D).hidden();
    }
}

// The points of a measure as the host's primitives publish theirs: animated, per point, with
// their count, size and selection attributes, GET answering their address. A measure of one
// point (a single NqVECTOR field) gives `one` 1: it is a table of one.
inline NqAttr points_row(NqAttrPlace place, int one = 0)
{
    NqAttr a = NqField("Points", NqPRIMA_Points, NqTID_VECTOR, place)
                   .animated()
                   .flagged(NqTNF_PERPOINT)
                   .counted(NqPRIMA_PointCount, NqPRIMA_PointSize, NqPRIMA_PointsSelection);
    if (one) {
        a.flags |= NqTNF_ARRAY;
        a.count = 1;
    }
    return a;
}

// The selection bytes of the points (Field): GET writes their address; not public.
template <auto Field>
int selection_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(void **)v = (void *)&field_of<Field>(cl, obj);
    return 1;
}
template <auto Field>
NqAttr selection_row()
{
    return NqAccess("PointsSelection", NqPRIMA_PointsSelection, NqTID_OBJECT, selection_get<Field>, nullptr).hidden();
}

// The record's fields a reader passes over or reads for itself; false when the file failed.
inline bool read_float(NqOBJ *file, NqFLOAT *v) { return NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, v) != NULL; }
inline bool skip_float(NqOBJ *file)
{
    NqFLOAT ignored = 0;
    return read_float(file, &ignored);
}
inline bool skip_byte(NqOBJ *file)
{
    NqUBYTE ignored = 0;
    return NqSendMsgA3(file, NqFM_READBYTE, NULL, NULL, &ignored) != NULL;
}

// The text size a record written before the measure base class existed kept among the
// subclass's fields, handed to the base as a SET gives it.
inline void old_text_size(NqCLASS *cl, NqOBJ *obj, NqFLOAT textsize)
{
    NqTAG size[] = {{NqMSRBASEA_TextSize, &textsize}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_SET, size);
}

// Whether the record's version table names the class clid, and with which version.
inline bool version_in_table(NqTAG *tags, NqCLID clid, int *version)
{
    NqTAG *table = (NqTAG *)NqTagVal(tags, NqRA_ClidVersionTagList, NULL);
    for (NqTAG *t = table; t && t->ident != NqTAG_END; t++)
        if (t->ident == (NqINT)(clid + 1)) {
            *version = NqVersionForClid(clid, tags);
            return true;
        }
    return false;
}

// The measure base's fields (text size, radius, switches) as they were before a read: unless
// the read is kept, they are put back when the guard ends, so that a refused record leaves the
// measure as it was (the base reads its fields before the subclass finds the record cut short).
class BaseFieldsGuard {
  public:
    BaseFieldsGuard(NqCLASS *cl, NqOBJ *obj) : cl_(cl), obj_(obj)
    {
        NqGetAttrs(obj, NqMSRBASEA_TextSize, &textsize_, NqMSRBASEA_Radius, &radius_, NqMSRBASEA_Flags, &flags_,
                   NqTAG_END);
    }
    ~BaseFieldsGuard()
    {
        if (kept_) return;
        NqTAG back[] = {{NqMSRBASEA_TextSize, &textsize_},
                        {NqMSRBASEA_Radius, &radius_},
                        {NqMSRBASEA_Flags, NqIntToWord(flags_)},
                        {NqTAG_END, NULL}};
        NqDoSuperA(cl_, obj_, NqRM_SET, back);
    }
    void keep() { kept_ = true; }
    BaseFieldsGuard(const BaseFieldsGuard &) = delete;
    BaseFieldsGuard &operator=(const BaseFieldsGuard &) = delete;

  private:
    NqCLASS *cl_;
    NqOBJ *obj_;
    NqFLOAT textsize_ = 0, radius_ = 0;
    NqINT flags_ = 0;
    bool kept_ = false;
};

// The class object's release methods: freeing the class drops the icon, the wire binding
// (where the class has one) and the registration before the primitive forgets what it read
// of the class (the icon belongs to this application: a class registered anew makes its own);
// freeing the cache drops the icon. Answers false for other methods and for instances.
inline bool class_release_method(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, ClassIcon &icon,
                                 WireBinding *wire, NqCLASSREG *reg, void **answer)
{
    if ((NqOBJ *)cl != obj) return false;
    switch (method) {
    case NqRCM_FREECLASS:
        icon.release();
        if (wire) wire->clid = wire->method = 0;
        NqClassRegFree(reg);
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        *answer = NULL;
        return true;
    case NqRCM_FREECACHE:
        icon.release();
        *answer = (void *)1;
        return true;
    default: return false;
    }
}

// The file object of a record's NqRM_READ (`reading`) or NqRM_WRITE; NULL, reported as `who`'s,
// without one. A read also needs the loader's version table: without it the layout of the record
// is unknown, and it is not guessed.
NqOBJ *record_file(NqTAG *tags, bool reading, const char *who);

// Registers a measure class (a subclass of the measure base, which is registered first) from
// `def`; its first catalogue text becomes its description. 1, or 0 when it cannot be.
int register_measure_class(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG *reg);

} // namespace nqmsr
