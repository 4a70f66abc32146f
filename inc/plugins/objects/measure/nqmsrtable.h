/*
 * What the measures' and the buildings' attribute tables (oops/nqattrtable.h) share: the
 * creation with a numbered default name, the class icon and the animated change as rows and hooks
 * use them, and the reading of a record through the table. The building plug-in (which loads the
 * measuring plug-in) builds its classes with them too.
 *
 * A record is read the way the measures and the buildings have always read theirs: every field goes through its row, the
 * kernel's rules included, but a value a row refuses (a NaN, an infinity, a value past a bound
 * that refuses) leaves the value the object holds, reported, instead of refusing the whole
 * record, so that a scene with one bad number still loads. A record cut short, or a file that
 * fails, refuses the record, and then the object keeps every value it had.
 *
 *     nqmsr::RecordReader r(cl, obj, file, version, &measure_class);
 *     if (!r.saved_rows()) return NULL;    // the saved rows in their order, by version
 *     ...                                  // or r.row(tag) one by one, with the file's own reads between
 *     return r.keep() ? (void *)1 : NULL;  // the class's `changed` hook (NqACH_READ), the values kept
 */
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRTABLE_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRTABLE_H

#ifdef __cplusplus
#include <stdio.h>
#include <string.h>

#include <utility>
#include <vector>

#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqfile.h"
#include "oops/nqvalcheck.h"

namespace nqmsr {

// A new instance created through the class's table `ac`, named `prefix` followed by `number`,
// with the creation tags p3 after the name (a name among them wins).
inline void *create_numbered(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, const char *prefix, int number,
                             const NqATTRCLASS *ac)
{
    char name[128];
    snprintf(name, sizeof name, "%s%d", prefix, number);
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
    return NqAttrCreate(cl, obj, p1, p2, named, ac);
}

// The class icon as a row's value (NqRA_Icon): Icon (a pointer to the class's icon holder, whose
// get(Data) makes it on the first request) with its data.
template <auto Icon, const void *const *Data>
int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = Icon->get(Data);
    return 1;
}

// An animated change of `tag`: the animation is told it begins, with the tag's animation type
// (-1: the type the tag is known by), and that it ended with the value now held; after a stored
// value both at once.
inline void animation_begins(NqOBJ *obj, NqINT tag, int type)
{
    if (type < 0)
        NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(tag), NqTAG_END);
    else
        NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(tag), NqTTA_AniTagType, NqIntToWord(type),
                  NqTAG_END);
}
inline void animation_ends(NqOBJ *obj, NqINT tag)
{
    NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(tag));
}
inline void animated_change(NqOBJ *obj, NqINT tag, int type)
{
    animation_begins(obj, tag, type);
    animation_ends(obj, tag);
}

class RecordReader {
  public:
    RecordReader(NqCLASS *cl, NqOBJ *obj, NqOBJ *file, int version, const NqATTRCLASS *ac)
        : cl_(cl), obj_(obj), file_(file), version_(version), ac_(ac)
    {
        const char *data = (const char *)NqCL_IADDR(cl, obj);
        before_.assign(data, data + cl->instancesize);
    }
    ~RecordReader()
    {
        if (!kept_) memcpy(NqCL_IADDR(cl_, obj_), before_.data(), before_.size());
    }
    RecordReader(const RecordReader &) = delete;
    RecordReader &operator=(const RecordReader &) = delete;

    // The row of `tag`, read from the file: false when the file failed (or the table has no
    // such row); a value the row refuses keeps the one held.
    bool row(NqINT tag)
    {
        const NqTAGNAME *d = NqAttrRow(ac_, tag);
        if (!d || !file_) return false;
        NqTAGNAME one[2] = {*d, NqTAGNAME{}};
        one[0].order = 1;
        one[0].since = 0;
        const NqATTRCLASS single = {one, NULL, ac_->what, NULL, NULL, NULL};
        const long long at = tell();
        if (NqAttrReadFields(cl_, obj_, file_, version_, &single)) {
            taken_.push_back({tag, NULL});
            return true;
        }
        // Refused after the whole field was read: the file goes on.
        return at >= 0 && tell() == at + width(d);
    }

    // The table's saved rows in their order, those a later version added left out.
    bool saved_rows()
    {
        std::vector<const NqTAGNAME *> rows;
        for (const NqTAGNAME *d = ac_->table; d && d->name; d++)
            if (d->order && !(d->flags & NqTNF_CLASSATTR) && d->since <= version_) rows.push_back(d);
        for (size_t i = 1; i < rows.size(); i++)
            for (size_t j = i; j > 0 && rows[j]->order < rows[j - 1]->order; j--) std::swap(rows[j], rows[j - 1]);
        for (const NqTAGNAME *d : rows)
            if (!row(d->tag)) return false;
        return true;
    }

    // The values read are the object's: its class hears of them (NqACH_READ). Always 1.
    int keep()
    {
        kept_ = true;
        if (!taken_.empty() && ac_->changed) {
            taken_.push_back({NqTAG_END, NULL});
            ac_->changed(cl_, obj_, taken_.data(), NqACH_READ);
        }
        return 1;
    }

  private:
    long long tell() const { return (long long)NqWordToInt(NqSendMsgA3(file_, NqFM_TELL, NULL, NULL, NULL)); }

    // The bytes a row's field takes in a record: a byte, a word, a long, or eight per double.
    static long long width(const NqTAGNAME *d)
    {
        if (d->store == NqAS_BYTE) return 1;
        if (d->store == NqAS_WORD) return 2;
        const int channels = NqTypeFloatChannels(d->type);
        if (channels <= 0 || d->store == NqAS_INT) return 4;
        return 8LL * channels * ((d->flags & NqTNF_ARRAY) && d->count > 0 ? d->count : 1);
    }

    NqCLASS *cl_;
    NqOBJ *obj_;
    NqOBJ *file_;
    int version_;
    const NqATTRCLASS *ac_;
    std::vector<char> before_;
    std::vector<NqTAG> taken_;
    bool kept_ = false;
};

} // namespace nqmsr
#endif

#endif
