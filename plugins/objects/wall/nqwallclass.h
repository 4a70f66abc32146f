// What the building plug-in's classes keep alike: the material names, the class icon held by one
// reference, the creation with a numbered default name through the attribute table, animated
// changes, and the record of a table's saved rows without the generated content.
#pragma once

#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "nqobj/nqlevel.h"
#include "nqsystem/nqicon.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"
#include "oops/nqpersist.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/measure/nqmsrtable.h"

namespace nqwall {

using nqmsr::animated_change;
using nqmsr::animation_begins;
using nqmsr::animation_ends;
using nqmsr::create_numbered;
using nqmsr::icon_get;

// A material name in `buffer`: `stem` followed by `suffix`, at most max - 1 characters. A long
// stem is shortened, never the suffix, so that the names of one object's materials stay apart.
inline char *suffixed_name(char *buffer, const char *stem, const char *suffix, int max)
{
    const int room = max - (int)strlen(suffix);
    NqStrCpy(buffer, stem ? stem : "", room > 1 ? room : 1);
    NqStrCat(buffer, (char *)suffix, max);
    return buffer;
}

// A class icon (16 x 16) made on the first request and held by one reference until released.
using ClassIcon = NqHeldIcon<16>;

// A caller's tag list copied flat, each entry as `edit` leaves it (an entry it answers false for
// is left out), for a class that takes some values of a list by hand before its table takes the
// rest. `from` holds the caller's entry of each copied one, so that an answer pointing into the
// copy is given back as the caller's own.
struct TagCopy {
    std::vector<NqTAG> tags;
    std::vector<NqTAG *> from;
    bool edited = false;

    template <class Edit>
    TagCopy(NqTAG *list, Edit edit)
    {
        NqTAG *state = list, *t;
        while (list && (t = NqTagNext(&state)) != NULL) {
            NqTAG c = *t;
            if (!edit(c)) {
                edited = true;
                continue;
            }
            edited = edited || c.value != t->value;
            tags.push_back(c);
            from.push_back(t);
        }
        tags.push_back({NqTAG_END, NULL});
    }
    // The list to hand on: the copy when an entry was edited, else the caller's own.
    NqTAG *list(NqTAG *own) { return edited ? tags.data() : own; }
    void *answer(void *a) const
    {
        const NqTAG *t = (const NqTAG *)a;
        if (!edited || t < tags.data() || t >= tags.data() + from.size()) return a;
        return from[(size_t)(t - tags.data())];
    }
};

void mark_not_saved(NqOBJ *wall, NqINT tid, int nosave);

// NqRM_WRITE of a class whose record is its table's saved rows after the superclass's part.
// While `build` is set the children generated under the target id `generated` are not saved
// (the next rebuild makes them again).
inline void *write_record(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, const NqATTRCLASS *ac, bool build,
                          NqINT generated)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "%s: NqRM_WRITE without a file object", ac->what);
    if (build) mark_not_saved(obj, generated, 1);
    void *up = NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags);
    if (build) mark_not_saved(obj, generated, 0);
    return up && NqAttrWriteFields(cl, obj, file, ac) ? (void *)1 : NULL;
}

// NqRM_READ of such a record: the saved rows the record's version has, after the superclass's
// part; a value a row refuses keeps the one held (nqmsr::RecordReader). Where the record's length
// depends on its version (`versioned`), a record without the loader's version table cannot be
// read safely and is refused; one newer than `current` always is. The version read, or -1.
inline int read_record(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, const NqATTRCLASS *ac, int current,
                       bool versioned = true)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(-1, "%s: NqRM_READ without a file object", ac->what);
    if (versioned && !NqTagFind(NqRA_ClidVersionTagList, tags))
        NqFAIL(-1, "%s: NqRM_READ without the record versions", ac->what);
    const int version = NqVersionForClid((int)cl->object.clid, tags);
    if (version > current) NqFAIL(-1, "%s: record version %d is newer than %d", ac->what, version, current);
    if (!NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return -1;
    nqmsr::RecordReader reader(cl, obj, file, version, ac);
    if (!reader.saved_rows()) return -1;
    reader.keep();
    return version;
}

} // namespace nqwall
