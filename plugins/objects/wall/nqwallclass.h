// What the building plug-in's classes keep alike: the class icon held by one reference, the
// numbered default name, single tags passed to the superclass, and change notes.
#pragma once

#include <stdio.h>

#include "nqsystem/nqicon.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqwall {

// A class icon made on the first request and held by one reference until released.
struct ClassIcon {
    NqOBJ *icon = NULL;

    NqOBJ *get(const void *const *data)
    {
        if (!icon) {
            icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, data, NqICONA_Width, NqIntToWord(16),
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

// A new instance from the superclass, named `prefix` followed by `number`, with the creation
// tags p3 after the name (a name among them wins).
inline NqOBJ *create_numbered(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, const char *prefix, int number)
{
    char name[128];
    snprintf(name, sizeof name, "%s%d", prefix, number);
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
    return (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, named);
}

// One tag to the superclass's method (SET, GET, SETCLATTR, GETCLATTR): whether it was left
// unhandled there.
inline bool super_unhandled(NqCLASS *cl, NqOBJ *obj, int method, const NqTAG *t)
{
    NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
    return NqDoSuperA(cl, obj, method, one) != NULL;
}

inline void announce(NqOBJ *obj, NqINT tag, void *value) { NqSendMsg(obj, NqMM_CHANGED, tag, value, NqTAG_END); }

} // namespace nqwall
