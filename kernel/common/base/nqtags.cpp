// Tag lists: iteration, lookup, copies and the gathering of variable arguments.
#include <string.h>

#include "oops/nqerror.h"
#include "oops/nqtags.h"

namespace {

// One walk for both entry kinds (NqTAG and NqSTAG start with ident and value).
template <typename Entry>
Entry *next_entry(Entry **state)
{
    Entry *t = *state;
    while (t) {
        switch (t->ident) {
        case NqTAG_MORE:
            t = *state = static_cast<Entry *>(t->value); // NULL ends the walk for good
            break;
        case NqTAG_IGNORE: t = *state = t + 1; break;
        case NqTAG_END: return nullptr; // the state stays on the end
        default: *state = t + 1; return t;
        }
    }
    return nullptr;
}

void report_too_many_tags() { NqError("too many tags"); }

// Largest number of entries before the closing NqTAG_END of a gathered list.
constexpr int kMaxGatheredPairs = NqMAX_TAGS - 1;

} // namespace

NqTAG *(NqTagNext)(NqTAG **state) { return next_entry(state); }

NqSTAG *NqTagNextS(NqSTAG **state) { return next_entry(state); }

NqTAG *NqTagFind(NqINT ident, NqTAG *list)
{
    NqTAG *state = list, *t;
    while ((t = NqTagNext(&state)) != nullptr)
        if (t->ident == ident) return t;
    return nullptr;
}

void *NqTagVal(NqTAG *list, NqINT ident, void *def)
{
    for (NqTAG *t = list; t;) {
        if (t->ident == NqTAG_END) return def;
        if (t->ident == ident) // also a control entry when that is what is asked for
            return t->value;
        if (t->ident == NqTAG_MORE)
            t = static_cast<NqTAG *>(t->value);
        else
            t++;
    }
    return def;
}

int NqTagGetSA(NqTAG *list, NqSTAG *query)
{
    int all_found = 1;
    NqSTAG *state = query, *q;
    while ((q = NqTagNextS(&state)) != nullptr) {
        NqTAG *t = NqTagFind(q->ident, list);
        if (!t) {
            all_found = 0;
            continue;
        }
        // Never more than the value word itself: a larger size would read past it.
        size_t size = q->size < 0 ? 0 : (size_t)q->size;
        if (size > sizeof t->value) size = sizeof t->value;
        if (size && q->value) memcpy(q->value, &t->value, size); // the low bytes on this little-endian platform
    }
    return all_found;
}

int NqTagGetS(NqTAG *list, NqINT first_tag, ...)
{
    NqSTAG query[NqMAX_TAGS];
    va_list ap;
    va_start(ap, first_tag);
    NqTagGatherSV(query, first_tag, ap);
    va_end(ap);
    return NqTagGetSA(list, query);
}

void NqTagCopyA(NqTAG *dst, NqTAG *src)
{
    NqTAG *state = src, *t;
    while ((t = NqTagNext(&state)) != nullptr) *dst++ = *t;
    dst->ident = NqTAG_END;
    dst->value = nullptr;
}

void NqTagCopy(NqTAG *dst, NqINT first_tag, ...)
{
    NqTAG tags[NqMAX_TAGS];
    va_list ap;
    va_start(ap, first_tag);
    NqTagGatherV(tags, first_tag, ap);
    va_end(ap);
    NqTagCopyA(dst, tags);
}

void NqTagConcatA(NqTAG *dst, NqTAG *src)
{
    NqTAG *t = dst;
    for (;;) {
        if (t->ident == NqTAG_END) break;
        if (t->ident == NqTAG_MORE) {
            if (!t->value) // a chain to nothing ends the list as well: append in its place
                break;
            t = static_cast<NqTAG *>(t->value);
        } else {
            t++;
        }
    }
    NqTagCopyA(t, src);
}

void NqTagConcat(NqTAG *dst, NqINT first_tag, ...)
{
    NqTAG tags[NqMAX_TAGS];
    va_list ap;
    va_start(ap, first_tag);
    NqTagGatherV(tags, first_tag, ap);
    va_end(ap);
    NqTagConcatA(dst, tags);
}

int NqTagGatherV(NqTAG *array, NqINT first_tag, va_list ap)
{
    int count = 0;
    for (NqINT ident = first_tag; ident != NqTAG_END; ident = va_arg(ap, int)) {
        if (count == kMaxGatheredPairs) {
            report_too_many_tags();
            break;
        }
        array[count].ident = ident;
        array[count].value = va_arg(ap, void *);
        count++;
        if (ident == NqTAG_MORE) return count; // the chained list continues this one
    }
    array[count].ident = NqTAG_END;
    array[count].value = nullptr;
    return count;
}

int NqTagGatherSV(NqSTAG *array, NqINT first_tag, va_list ap)
{
    int count = 0;
    for (NqINT ident = first_tag; ident != NqTAG_END; ident = va_arg(ap, int)) {
        if (count == kMaxGatheredPairs) {
            report_too_many_tags();
            break;
        }
        array[count].ident = ident;
        array[count].value = va_arg(ap, void *);
        if (ident == NqTAG_MORE) {
            array[count].size = 0;
            return count + 1;
        }
        array[count].size = va_arg(ap, int);
        count++;
    }
    array[count].ident = NqTAG_END;
    array[count].value = nullptr;
    array[count].size = 0;
    return count;
}
