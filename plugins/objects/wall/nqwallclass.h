// What the building plug-in's classes keep alike: the class icon held by one reference, the
// numbered default name, single tags passed to the superclass, change notes, animated changes,
// the class attribute methods and the record's bytes and floats.
#pragma once

#include <stdio.h>

#include "nqobj/nqlevel.h"
#include "nqsystem/nqicon.h"
#include "oops/nqoops.h"
#include "oops/nqfile.h"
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

// Opens an animated change of `tag`, with its animation type (-1: the type the tag is known by).
inline void prepare(NqOBJ *obj, NqINT tag, int type)
{
    if (type < 0)
        NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(tag), NqTAG_END);
    else
        NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(tag), NqTTA_AniTagType, NqIntToWord(type),
                  NqTAG_END);
}

// Closes the animated change of `tag` with the value now held.
inline void record(NqOBJ *obj, NqINT tag)
{
    NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(tag));
}

// NqRM_SETCLATTR / NqRM_GETCLATTR: the integer and float class defaults the two lookups find by
// tag (NULL: not one of them); every other tag goes to the superclass, and the answer is the last
// tag it left unhandled.
inline void *class_attrs_method(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, int *(*int_of)(NqINT),
                                NqFLOAT *(*float_of)(NqINT))
{
    const bool set = method == NqRM_SETCLATTR;
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (int *word = int_of(t->ident)) {
            if (set)
                *word = (int)NqWordToInt(t->value);
            else if (t->value)
                *(NqINT *)t->value = *word;
        } else if (NqFLOAT *field = float_of(t->ident)) {
            if (!t->value) continue;
            if (set)
                *field = *(NqFLOAT *)t->value;
            else
                *(NqFLOAT *)t->value = *field;
        } else if (super_unhandled(cl, obj, method, t)) {
            result = t;
        }
    }
    return result;
}

// The record's fields, each false when the file failed.
inline bool write_byte(NqOBJ *file, NqUBYTE v) { return NqSendMsgA3(file, NqFM_WRITEBYTE, NULL, NULL, NqIntToWord(v)); }
inline bool write_float(NqOBJ *file, NqFLOAT *v) { return NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, v); }
inline bool read_byte(NqOBJ *file, NqUBYTE *v) { return NqSendMsgA3(file, NqFM_READBYTE, NULL, NULL, v); }
inline bool read_float(NqOBJ *file, NqFLOAT *v) { return NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, v); }

} // namespace nqwall
