/*
 * Attribute tables of the host's simple classes: a class describes its
 * attributes in one NqTAGNAME table (name, tag, type and, through
 * NqTN_INSTANCE, the field of its instance data) ended by an entry without a
 * name, and lets these helpers answer SET, GET and the creation tags. The
 * type says how a value is kept: NqTID_STRING an owned copy, NqTID_INTEGER a
 * 32-bit integer, any other type a word as it is. Tags a class does not list
 * go to its superclass.
 */
#ifndef NQ_HOST_NQSYSTEM_NQHOSTATTRS_H
#define NQ_HOST_NQSYSTEM_NQHOSTATTRS_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "oops/nqattrpass.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

namespace nqhost {

// One entry of a host class's attribute table (a table ends with NqTAGNAME{}): the kernel's
// descriptor builder under the name the host's tables use.
inline NqTAGNAME attr_descr(const char *name, NqINT tag, NqTYPEID type, NqUWORD flags = 0, NqSIZE instance = 0)
{
    return NqTagDescr(name, tag, type, flags, instance);
}

// A float attribute whose finite values are kept inside [low, high]: the descriptor handler
// clamps each value given through SET or creation.
inline NqTAGNAME bounded_descr(const char *name, NqINT tag, NqTYPEID type, NqFLOAT low, NqFLOAT high)
{
    NqTAGNAME d = attr_descr(name, tag, type);
    d.maxmin_defined = 1;
    d.minval = low;
    d.maxval = high;
    return d;
}

// An array attribute: the value is a pointer to `count_tag` elements of `type` (the undo journal
// keeps a copy of the whole row).
inline NqTAGNAME array_descr(const char *name, NqINT tag, NqTYPEID type, NqINT count_tag, NqUWORD flags = 0)
{
    NqTAGNAME d = attr_descr(name, tag, type, NqTNF_ARRAY | flags);
    d.arraysize_tag = count_tag;
    return d;
}

// The pairs of `tags` that `refuse(t)` does not refuse, end-marked, in `kept`: true when one
// was refused (then the class goes on with `kept`), false when every pair passes.
template <typename Refuse>
bool drop_refused_tags(NqTAG *tags, Refuse refuse, std::vector<NqTAG> &kept)
{
    bool any = false;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (refuse(t))
            any = true;
        else
            kept.push_back(*t);
    }
    kept.push_back({NqTAG_END, NULL});
    return any;
}

// What a class answers for a list it passed on as `kept`: an answer that is an entry of `kept`
// becomes the caller's own entry of that tag in `tags` (or the object), the copy lives no longer.
inline void *own_answer(void *answer, const std::vector<NqTAG> &kept, NqTAG *tags, void *obj)
{
    const NqTAG *first = kept.data(), *end = first + kept.size();
    if ((const NqTAG *)answer < first || (const NqTAG *)answer >= end) return answer;
    NqTAG *own = tags ? NqTagFind(((const NqTAG *)answer)->ident, tags) : NULL;
    return own ? (void *)own : obj;
}

inline const NqTAGNAME *find_attr(const NqTAGNAME *table, NqINT tag)
{
    for (const NqTAGNAME *d = table; d->name; d++)
        if (d->tag == tag && d->instance) return d;
    return nullptr;
}

// The attribute's field in the instance data `data`.
inline char *attr_field(void *data, const NqTAGNAME &d) { return (char *)data + (d.instance - 1); }

inline void store_attr(void *data, const NqTAGNAME &d, void *value)
{
    char *field = attr_field(data, d);
    switch (d.type) {
    case NqTID_INTEGER: *(NqINT *)field = NqWordToInt(value); break;
    case NqTID_STRING:
        NqStrFree(*(char **)field);
        *(char **)field = NqStrDup((const char *)value);
        break;
    default: *(void **)field = value; break;
    }
}

inline void fetch_attr(void *data, const NqTAGNAME &d, void *address)
{
    const char *field = attr_field(data, d);
    if (d.type == NqTID_INTEGER)
        *(NqINT *)address = *(const NqINT *)field;
    else
        *(void **)address = *(void *const *)field;
}

// Applies the listed tags of a creation list; the superclass saw them all already.
inline void apply_create_tags(const NqTAGNAME *table, void *data, NqTAG *tags)
{
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL)
        if (const NqTAGNAME *d = find_attr(table, t->ident)) store_attr(data, *d, t->value);
}

// SET (store) or GET (fetch): listed tags here, every other one to the
// superclass in one message (the answer is the superclass's).
inline void *handle_attrs(const NqTAGNAME *table, void *data, NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    return NqAttrOwnOrPass(cl, obj, method, tags, [&](NqTAG *t) {
        if (t->ident == NqTAG_LINE || t->ident == NqTAG_FILE) return true;
        const NqTAGNAME *d = find_attr(table, t->ident);
        if (!d) return false;
        if (method == NqRM_SET)
            store_attr(data, *d, t->value);
        else
            fetch_attr(data, *d, t->value);
        return true;
    });
}

// Frees the owned copies of String attributes.
inline void free_attrs(const NqTAGNAME *table, void *data)
{
    for (const NqTAGNAME *d = table; d->name; d++)
        if (d->instance && d->type == NqTID_STRING) {
            char **field = (char **)attr_field(data, *d);
            NqStrFree(*field);
            *field = NULL;
        }
}

} // namespace nqhost

#endif
