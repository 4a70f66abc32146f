// What the classes of libnqwarp share: vector helpers, the numbered default name, the class
// icon, one tag passed on alone and the animation brackets of an attribute's change.
#pragma once

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "core/nqvector.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqsystem/nqicon.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqwarp {

inline NqVECTOR add(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
inline NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
inline NqVECTOR mul(const NqVECTOR &a, NqFLOAT k) { return {a.r * k, a.s * k, a.t * k}; }
inline NqFLOAT len(const NqVECTOR &a) { return sqrt(a.r * a.r + a.s * a.s + a.t * a.t); }
inline NqFLOAT &at(NqVECTOR &v, int i) { return i == 0 ? v.r : i == 1 ? v.s : v.t; }

// A new instance from the superclass, named `prefix` followed by `number`, with `more` after
// the name (a name among them wins).
inline NqOBJ *create_numbered(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *more, const char *prefix, int number)
{
    char name[128];
    snprintf(name, sizeof name, "%s%d", prefix, number);
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, more}, {NqTAG_END, NULL}};
    return (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, named);
}

// The class icon (24 x 16, depth 8), made on the first request and held until released; a
// failed creation is tried again at the next request.
struct ClassIcon {
    NqOBJ *icon = NULL;
    NqOBJ *get(const void *const *data)
    {
        if (!icon && NqClassFind(NqCLID_ICON)) {
            icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, data, NqICONA_Width, NqIntToWord(24),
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

// One tag passed on alone to the superclass; the entry when the superclass answered.
inline void *super_one(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *t)
{
    NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
    return NqDoSuperA(cl, obj, method, one) ? (void *)t : NULL;
}

// The animation brackets around a change of an animatable attribute.
inline void prep_anim(NqOBJ *obj, NqINT tag)
{
    NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(tag), NqTAG_END);
}
inline void anim_changed(NqOBJ *obj, NqINT tag)
{
    NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(tag));
}
inline void changed(NqOBJ *obj, NqINT tag, void *value = NULL) { NqSendMsg(obj, NqMM_CHANGED, tag, value, NqTAG_END); }

// The names of a point array's element types that deformers move.
inline bool deformable_type(NqINT type)
{
    return type == NqTID_VECTOR || type == NqTID_VECTOR4 || type == NqTID_AXIS || type == NqTID_COORDSYS;
}

} // namespace nqwarp
