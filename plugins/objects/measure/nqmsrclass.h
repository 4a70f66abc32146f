// What every measure class keeps alike on its class object: the class icon, the wire class
// binding, the numbered default name, the look-up of its own version in a record's version
// table and the release of these when the class or its cache is freed.
#pragma once

#include <stdio.h>

#include "nqsystem/nqicon.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "plugins/objects/measure/nqmsrbase.h"
#include "plugins/objects/measure/nqmsrprim.h"

namespace nqmsr {

// An icon (Width x 16, depth 8) made on the first request and held by one reference until
// released.
template <int Width>
struct Icon {
    NqOBJ *icon = NULL;

    NqOBJ *get(const void *const *data)
    {
        if (!icon) {
            icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, data, NqICONA_Width, NqIntToWord(Width),
                                           NqICONA_Height, NqIntToWord(16), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
            if (icon) NqSendMsgA(icon, NqRM_REF, NULL);
        }
        return icon;
    }

    void release()
    {
        if (icon && NqClassFind(NqCLID_ICON)) NqSendMsgA(icon, NqRM_UNREF, NULL);
        icon = NULL;
    }
};

// The icon of a measure class.
typedef Icon<16> ClassIcon;

// The wire class attributes a measure class holds (0 until a wire class binds itself).
struct WireBinding {
    int clid = 0;
    int method = 0;

    // The bound wire class's answer for obj; NULL while no wire class has bound itself.
    void *wire_for(NqOBJ *obj, void *p1, void *p2) const
    {
        return clid ? NqSendClassMsgA3((NqCLID)clid, method, p1, p2, obj) : NULL;
    }

    // The class attributes: the two wire attributes are kept here, every other one goes to
    // the superclass.
    void *class_attrs(NqCLASS *cl, NqOBJ *obj, int method_id, NqTAG *tags)
    {
        void *result = NULL;
        NqTAG *state = tags, *t;
        while (tags && (t = NqTagNext(&state)) != NULL) {
            int *field = t->ident == NqPRIMCA_WireForObjClass ? &clid
                         : t->ident == NqPRIMCA_WireForObjMth ? &method
                                                              : NULL;
            if (!field) {
                NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
                if (NqDoSuperA(cl, obj, method_id, one)) result = t;
            } else if (method_id == NqRM_SETCLATTR) {
                *field = (int)NqWordToInt(t->value);
                result = t;
            } else if (t->value) {
                *(NqINT *)t->value = *field;
                result = t;
            }
        }
        return result;
    }
};

// A new instance from the superclass, named `prefix` followed by `number`, with the creation
// tags p3 after the name.
inline NqOBJ *create_numbered(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, const char *prefix, int number)
{
    char name[128];
    snprintf(name, sizeof name, "%s%d", prefix, number);
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
    return (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, named);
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
        if (wire) *wire = WireBinding();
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
