// What the building plug-in's classes keep alike: the class icon held by one reference, the
// numbered default name, single tags passed to the superclass, change notes, animated changes,
// the class attribute methods and the record's bytes and floats.
#pragma once

#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "nqobj/nqlevel.h"
#include "nqsystem/nqicon.h"
#include "oops/nqoops.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqpersist.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"

namespace nqwall {

// A material name in `buffer`: `stem` followed by `suffix`, at most max - 1 characters. A long
// stem is shortened, never the suffix, so that the names of one object's materials stay apart.
inline char *suffixed_name(char *buffer, const char *stem, const char *suffix, int max)
{
    const int room = max - (int)strlen(suffix);
    NqStrCpy(buffer, stem ? stem : "", room > 1 ? room : 1);
    NqStrCat(buffer, (char *)suffix, max);
    return buffer;
}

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
            if (set) {
                if (!NqRefuseValue("class default", "float", *(NqFLOAT *)t->value)) *field = *(NqFLOAT *)t->value;
            } else
                *(NqFLOAT *)t->value = *field;
        } else if (super_unhandled(cl, obj, method, t)) {
            result = t;
        }
    }
    return result;
}

// The name a descriptor table gives `tag`, for reports ("value" when it has none).
inline const char *attr_name(const NqTAGNAME *table, NqINT tag)
{
    for (; table && table->name; table++)
        if (table->tag == tag) return table->name;
    return "value";
}

// The record's fields, each false when the file failed.
inline bool write_byte(NqOBJ *file, NqUBYTE v) { return NqSendMsgA3(file, NqFM_WRITEBYTE, NULL, NULL, NqIntToWord(v)); }
inline bool write_float(NqOBJ *file, NqFLOAT *v) { return NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, v); }
inline bool read_byte(NqOBJ *file, NqUBYTE *v) { return NqSendMsgA3(file, NqFM_READBYTE, NULL, NULL, v); }
inline bool read_float(NqOBJ *file, NqFLOAT *v) { return NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, v); }

// A float or point of a record that a file gives NaN, infinite or huge leaves the value held
// (the creation default) and is reported; false only when the file failed.
inline bool read_value(NqOBJ *file, NqFLOAT *v, const char *who, const char *attribute)
{
    NqFLOAT r = *v;
    if (!read_float(file, &r)) return false;
    if (!NqRefuseValue(who, attribute, r)) *v = r;
    return true;
}
inline bool read_point(NqOBJ *file, NqVECTOR *v, const char *who, const char *attribute)
{
    NqVECTOR r = *v;
    if (!NqVectorRead(&r, file)) return false;
    if (!NqRefuseValues(who, attribute, &r.r, 3)) *v = r;
    return true;
}

// A record kept as a table of fields: each field's kind, where it lies in the instance record
// and the record version that added it.
struct RecordField {
    enum Kind { VECTOR, FLOAT, LONG, BYTE } kind;
    size_t offset;
    int since;
    const char *name = "record field"; // in the report of a refused value
};

inline bool write_field(NqOBJ *file, void *record, const RecordField &f)
{
    char *at = (char *)record + f.offset;
    switch (f.kind) {
    case RecordField::VECTOR: return NqVectorWrite((NqVECTOR *)at, file);
    case RecordField::FLOAT: return write_float(file, (NqFLOAT *)at);
    case RecordField::LONG: return NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(*(NqINT *)at)) != NULL;
    case RecordField::BYTE: return write_byte(file, *(NqUBYTE *)at);
    }
    return false;
}

inline bool read_field(NqOBJ *file, void *record, const RecordField &f, const char *who)
{
    char *at = (char *)record + f.offset;
    switch (f.kind) {
    case RecordField::VECTOR: return read_point(file, (NqVECTOR *)at, who, f.name);
    case RecordField::FLOAT: return read_value(file, (NqFLOAT *)at, who, f.name);
    case RecordField::LONG: return NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, at) != NULL;
    case RecordField::BYTE: return read_byte(file, (NqUBYTE *)at);
    }
    return false;
}

void mark_not_saved(NqOBJ *wall, NqINT tid, int nosave);

// NqRM_WRITE of a class whose record is `fields` of `record`, after the superclass's part.
// While `build` is set the children generated under the target id `generated` are not saved
// (the next rebuild makes them again). `who` names the class in the error.
template <size_t N>
void *write_table_record(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, void *record,
                         const RecordField (&fields)[N], bool build, NqINT generated, const char *who)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "%s: NqRM_WRITE without a file object", who);
    if (build) mark_not_saved(obj, generated, 1);
    void *up = NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags);
    if (build) mark_not_saved(obj, generated, 0);
    if (!up) return NULL;
    for (const RecordField &f : fields)
        if (!write_field(file, record, f)) return NULL;
    return (void *)1;
}

// NqRM_READ of such a record: the fields the record's version has, after the superclass's part.
// The record's length depends on its version, so a record without the loader's version table
// cannot be read safely and is refused, as is one newer than `current`. The version read, or -1.
template <size_t N>
int read_table_record(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, void *record,
                      const RecordField (&fields)[N], NqCLID clid, int current, const char *who)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(-1, "%s: NqRM_READ without a file object", who);
    if (!NqTagFind(NqRA_ClidVersionTagList, tags)) NqFAIL(-1, "%s: NqRM_READ without the record versions", who);
    const int version = NqVersionForClid(clid, tags);
    if (version > current) NqFAIL(-1, "%s: record version %d is newer than %d", who, version, current);
    if (!NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return -1;
    for (const RecordField &f : fields)
        if (version >= f.since && !read_field(file, record, f, who)) return -1;
    return version;
}

} // namespace nqwall
