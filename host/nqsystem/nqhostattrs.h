/*
 * Attribute tables of the host's simple classes: a class lists its attributes
 * (tag, place in its instance data, kind) and lets these helpers answer SET,
 * GET and the creation tags. Tags a class does not list go to its superclass.
 */
#ifndef NQ_HOST_NQSYSTEM_NQHOSTATTRS_H
#define NQ_HOST_NQSYSTEM_NQHOSTATTRS_H

#include <stddef.h>
#include <stdint.h>

#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqhost {

enum class AttrKind {
    Word,   // void *, kept as it is
    Int,    // 32-bit integer
    String, // char *, an owned copy
};

struct Attr {
    NqINT tag;
    size_t offset; // in the class's instance data
    AttrKind kind;
};

template <size_t N>
const Attr *find_attr(const Attr (&table)[N], NqINT tag)
{
    for (const Attr &a : table)
        if (a.tag == tag) return &a;
    return nullptr;
}

inline void store_attr(void *data, const Attr &a, void *value)
{
    char *field = (char *)data + a.offset;
    switch (a.kind) {
    case AttrKind::Word: *(void **)field = value; break;
    case AttrKind::Int: *(NqINT *)field = (NqINT)(intptr_t)value; break;
    case AttrKind::String:
        NqStrFree(*(char **)field);
        *(char **)field = NqStrDup((const char *)value);
        break;
    }
}

inline void fetch_attr(const void *data, const Attr &a, void *address)
{
    const char *field = (const char *)data + a.offset;
    if (a.kind == AttrKind::Int)
        *(NqINT *)address = *(const NqINT *)field;
    else
        *(void **)address = *(void *const *)field;
}

// Applies the listed tags of a creation list; the superclass saw them all already.
template <size_t N>
void apply_create_tags(const Attr (&table)[N], void *data, NqTAG *tags)
{
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL)
        if (const Attr *a = find_attr(table, t->ident)) store_attr(data, *a, t->value);
}

// SET (store) or GET (fetch): listed tags here, every other one to the
// superclass as a list of its own. The answer is the caller's entry of the
// last tag the superclass did not take, or NULL.
template <size_t N>
void *handle_attrs(const Attr (&table)[N], void *data, NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqTAG_LINE || t->ident == NqTAG_FILE) continue;
        if (const Attr *a = find_attr(table, t->ident)) {
            if (method == NqRM_SET)
                store_attr(data, *a, t->value);
            else
                fetch_attr(data, *a, t->value);
            continue;
        }
        NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        if (NqDoSuperA(cl, obj, method, one)) result = t;
    }
    return result;
}

// Frees the owned copies of String attributes.
template <size_t N>
void free_attrs(const Attr (&table)[N], void *data)
{
    for (const Attr &a : table)
        if (a.kind == AttrKind::String) {
            char **field = (char **)((char *)data + a.offset);
            NqStrFree(*field);
            *field = NULL;
        }
}

} // namespace nqhost

#define NQHOST_ATTR(record, field, tag, kind)                                                                          \
    nqhost::Attr { (tag), offsetof(record, field), nqhost::AttrKind::kind }

#endif
