// A class's attributes as one table (oops/nqattrtable.h): SET, GET, creation, copies, class
// attributes and the record fields of every row, with the finite and bound rule applied once
// here for every class.
#include "oops/nqattrtable.h"

#include <limits.h>
#include <stdint.h>
#include <string.h>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"

namespace {

// Room for one value of any row that is no array: a matrix (16 doubles) or a coordinate
// system at most, a text or a pointer.
struct Value {
    NqINT i = 0;
    void *p = nullptr;                // an array, an object, a text
    std::string text;                 // a text cut to its bound
    NqATTRARRAY array = {nullptr, 0}; // the values given a counted array's setter
    alignas(NqFLOAT) unsigned char bytes[32 * sizeof(NqFLOAT)] = {};
    NqFLOAT *f() { return (NqFLOAT *)bytes; }
};

bool is_array(const NqTAGNAME *d) { return (d->flags & NqTNF_ARRAY) != 0; }

// Types whose value the tag's word is (an integer, a boolean ...).
bool by_value(const NqTAGNAME *d)
{
    // A pointer field (a hook, its data) is a word as it is, never cut to an integer.
    if (is_array(d) || d->store == NqAS_POINTER) return false;
    switch (d->type) {
    case NqTID_INTEGER:
    case NqTID_BOOLEAN:
    case NqTID_ENUM:
    case NqTID_TAG:
    case NqTID_WORD:
    case NqTID_BYTE:
    case NqTID_SIZE: return true;
    default: return false;
    }
}

// Types whose value the tag's word points at as it is (a text, an object, a list, an array).
bool by_pointer(const NqTAGNAME *d)
{
    if (is_array(d) || d->store == NqAS_POINTER) return true;
    switch (d->type) {
    case NqTID_STRING:
    case NqTID_OBJECT:
    case NqTID_LIST:
    case NqTID_CURVE: return true;
    default: return false;
    }
}

// Bytes of a record value given by address.
size_t record_size(const NqTAGNAME *d)
{
    const int n = NqSizeofType(d->type);
    return n > 0 && (size_t)n <= sizeof(Value::bytes) ? (size_t)n : 0;
}

bool kept(const NqTAGNAME *d) { return d->store != NqAS_NONE; }

const char *what_of(NqCLASS *cl, const NqATTRCLASS *ac)
{
    if (ac->what) return ac->what;
    return cl->object.name ? cl->object.name : "";
}

const NqTAGNAME *find_in(const NqTAGNAME *table, NqINT tag)
{
    for (const NqTAGNAME *d = table; d && d->name; d++)
        if (d->tag == tag) return d;
    return nullptr;
}

const NqTAGNAME *find_row(const NqATTRCLASS *ac, NqINT tag, bool class_attr)
{
    return find_in(class_attr ? ac->class_table : ac->table, tag);
}

// Where a row's value lies: the instance field, or the class variable.
char *field_of(NqCLASS *cl, NqOBJ *obj, const NqTAGNAME *d)
{
    if (d->flags & NqTNF_CLASSATTR) return (char *)d->address;
    if (!d->instance || !obj) return nullptr;
    return (char *)NqCL_IADDR(cl, obj) + (d->instance - 1);
}

// A settable array kept by accessors with the row of its count.
bool counted_accessor(const NqTAGNAME *d)
{
    return d->store == NqAS_ACCESSOR && d->set && is_array(d) && d->arraysize_tag;
}

// The bounds the row takes from other rows, or none.
const NqATTRLINKS *links_of(const NqTAGNAME *d)
{
    return d->address && !(d->flags & NqTNF_CLASSATTR) ? (const NqATTRLINKS *)d->address : nullptr;
}

// What an accessor is handed: the value in the form GET writes it.
void *slot_of(const NqTAGNAME *d, Value &v)
{
    if (by_value(d)) return &v.i;
    if (by_pointer(d)) return &v.p;
    return v.bytes;
}

// ---- the rule ----

bool beyond(const NqTAGNAME *d, NqFLOAT x, NqFLOAT *clamped)
{
    *clamped = x;
    if ((d->bound & NqAB_ABOVE) && !(x > d->low)) return true;
    if ((d->bound & NqAB_LOW) && x < d->low) {
        *clamped = d->low;
        return true;
    }
    if ((d->bound & NqAB_HIGH) && x > d->high) {
        *clamped = d->high;
        return true;
    }
    return false;
}

void report_beyond(const char *what, const NqTAGNAME *d, NqFLOAT x)
{
    if ((d->bound & NqAB_ABOVE) && !(x > d->low))
        NqError("%s: %s refuses %g, not above %g", what, d->name, x, d->low);
    else if (d->bound & NqAB_ABOVE)
        NqError("%s: %s refuses %g, above %g", what, d->name, x, d->high);
    else if ((d->bound & NqAB_LOW) && (d->bound & NqAB_HIGH))
        NqError("%s: %s refuses %g, outside %g..%g", what, d->name, x, d->low, d->high);
    else if (d->bound & NqAB_LOW)
        NqError("%s: %s refuses %g, below %g", what, d->name, x, d->low);
    else
        NqError("%s: %s refuses %g, above %g", what, d->name, x, d->high);
}

// Applies the bound to one number: false when it is refused (reported when `report`).
bool bound_number(const char *what, const NqTAGNAME *d, NqFLOAT *x, bool report = true)
{
    if (d->maxmin_defined && d->minval <= d->maxval) *x = *x < d->minval ? d->minval : *x > d->maxval ? d->maxval : *x;
    NqFLOAT c;
    if (!beyond(d, *x, &c)) return true;
    if ((d->bound & (NqAB_REFUSE | NqAB_ABOVE))) {
        if (report) report_beyond(what, d, *x);
        return false;
    }
    *x = c;
    return true;
}

// A bounded number as the integer nearest it that an NqINT holds (a bound may lie beyond them).
NqINT to_int(NqFLOAT x)
{
    if (!(x < (NqFLOAT)INT32_MAX)) return x != x ? 0 : INT32_MAX;
    if (!(x > (NqFLOAT)INT32_MIN)) return INT32_MIN;
    return (NqINT)x;
}

// An integer under the row's bound, kept an integer where the row has none.
bool bound_int(const char *what, const NqTAGNAME *d, NqINT *i, bool report = true)
{
    if (!d->bound && !d->maxmin_defined) return true;
    NqFLOAT x = *i;
    if (!bound_number(what, d, &x, report)) return false;
    *i = to_int(x);
    return true;
}

// The value row `tag` has for the SET of `tags`: the one the SET gives it under that row's
// bound (and the bound another row's value sets it, one row deep), else the object's. False
// when the SET gives it a value its row refuses; reported only where the row does not report it
// itself (a read-only row, which a SET skips).
bool value_for_set(const char *what, const NqATTRCLASS *ac, NqOBJ *obj, NqINT tag, NqTAG *tags, NqINT *n,
                   bool deeper = true)
{
    const NqTAG *given = NqTagFind(tag, tags);
    *n = 0;
    if (!given) {
        NqGetAttrs(obj, tag, n, NqTAG_END);
        return true;
    }
    *n = NqWordToInt(given->value);
    const NqTAGNAME *row = find_row(ac, tag, false);
    if (!row) return true;
    const bool report = (row->flags & NqTNF_READONLY) != 0;
    if (!bound_int(what, row, n, report)) return false;
    const NqATTRLINKS *links = links_of(row);
    if (!deeper || !links || !links->high_row || !by_value(row)) return true;
    NqINT other = 0;
    if (!value_for_set(what, ac, obj, links->high_row, tags, &other, false)) return false;
    const long long top = (long long)other + links->high_add;
    if (*n <= top) return true;
    if (row->bound & (NqAB_REFUSE | NqAB_ABOVE)) return false; // the row reports it
    *n = (NqINT)top;
    return true;
}

// The value a tag's word gives the row, checked: false when it is refused (reported) or
// there is nothing to read.
bool take(const char *what, NqCLASS *cl, NqOBJ *obj, const NqTAGNAME *d, void *word, Value &v)
{
    if (by_value(d)) {
        v.i = NqWordToInt(word);
        return bound_int(what, d, &v.i);
    }
    if (by_pointer(d)) {
        v.p = word;
        if (d->type == NqTID_STRING && !is_array(d) && word) {
            const NqINT longest = d->count;
            const size_t n = strlen((const char *)word);
            if (longest > 0 && n > (size_t)longest) {
                if (d->bound & NqAB_REFUSE) {
                    NqError("%s: %s refuses a text of %zu characters, longer than %ld", what, d->name, n,
                            (long)longest);
                    return false;
                }
                v.text.assign((const char *)word, (size_t)longest);
                v.p = (void *)v.text.c_str();
            }
        }
        if (is_array(d) && word && NqTypeFloatChannels(d->type) > 0) {
            // A fixed array of the instance: every element must pass. An array the class hands
            // out, given back, is its own.
            char *field = field_of(cl, obj, d);
            const int n = d->count * NqTypeFloatChannels(d->type);
            if (word != field && n > 0 && NqRefuseValues(what, d->name, (const NqFLOAT *)word, n)) return false;
        }
        return true;
    }
    const size_t size = record_size(d);
    if (!word || !size) return false; // nothing to read
    memcpy(v.bytes, word, size);
    const int channels = NqTypeFloatChannels(d->type);
    if (channels > 0 && NqRefuseValues(what, d->name, v.f(), channels)) return false;
    for (int c = 0; c < channels; c++)
        if (!bound_number(what, d, &v.f()[c])) return false;
    return true;
}

// The number of values a SET gives a counted array: its count tag in `tags`, else the count the
// object has, under the count row's bound (and the same of the row added to it); every float of
// them must pass. The class's own array given back (what its GET hands out) is its own: its
// setter takes what it holds, none of it is read here. False when the count or a value is
// refused (reported once).
bool elements_for_set(const char *what, const NqATTRCLASS *ac, NqOBJ *obj, const NqTAGNAME *d, NqTAG *tags, NqINT *n);

bool take_count(const char *what, NqCLASS *cl, const NqATTRCLASS *ac, NqOBJ *obj, const NqTAGNAME *d, NqTAG *tags,
                Value &v)
{
    NqINT n = 0;
    if (!elements_for_set(what, ac, obj, d, tags, &n)) return false;
    const long long sum = n;
    v.array.count = n;
    const int channels = NqTypeFloatChannels(d->type);
    if (!v.p || n <= 0 || channels <= 0) return true;
    Value own;
    if (d->get && d->get(cl, obj, slot_of(d, own)) && own.p == v.p) return true;
    if (sum > INT_MAX / channels) {
        // More floats than the check can count: none of them would be checked.
        NqError("%s: %s refuses %ld values, more than can be checked", what, d->name, (long)n);
        return false;
    }
    return !NqRefuseValues(what, d->name, (const NqFLOAT *)v.p, n * channels);
}

// Whether a counted array's count is the object's, the SET giving neither its count nor the row
// added to it.
bool counted_by_object(const NqTAGNAME *d, NqTAG *tags)
{
    const NqATTRLINKS *links = links_of(d);
    if (NqTagFind(d->arraysize_tag, tags)) return false;
    if (links && links->times_row && NqTagFind(links->times_row, tags)) return false;
    return !(links && links->plus_row && NqTagFind(links->plus_row, tags));
}

// ---- arrays counted by two rows ----

// The number of values a counted array row takes in the SET of `tags`: its count row's value,
// plus the value of the row added to it (counted_sum) or times the value of the row it is
// multiplied with (counted_product), each the one the SET gives it, else the object's; clamped to
// what an NqINT holds. False when the SET refuses one of those values, or when a product is
// beyond the row's most (reported).
bool elements_for_set(const char *what, const NqATTRCLASS *ac, NqOBJ *obj, const NqTAGNAME *d, NqTAG *tags, NqINT *n)
{
    NqINT count = 0, plus = 0, times = 1;
    if (!value_for_set(what, ac, obj, d->arraysize_tag, tags, &count)) return false;
    const NqATTRLINKS *links = links_of(d);
    if (links && links->plus_row && !value_for_set(what, ac, obj, links->plus_row, tags, &plus)) return false;
    if (links && links->times_row && !value_for_set(what, ac, obj, links->times_row, tags, &times)) return false;
    const long long total = (long long)count * times + plus;
    if (links && links->times_row && links->most > 0 && total > links->most) {
        // A count the SET gives reports it (grid_fits below).
        if (!NqTagFind(d->arraysize_tag, tags) && !NqTagFind(links->times_row, tags))
            NqError("%s: %s refuses %lld values, more than %ld", what, d->name, total, (long)links->most);
        return false;
    }
    *n = total > INT32_MAX ? INT32_MAX : total < INT32_MIN ? INT32_MIN : (NqINT)total;
    return true;
}

// A count that is a factor of a grid row (counted_product): the grid it makes with the other
// factor, as the same SET gives it or else the object's, keeps that row's most. False when it
// does not; reported by the first factor the SET gives.
bool grid_fits(const char *what, const NqATTRCLASS *ac, NqOBJ *obj, const NqTAGNAME *d, NqTAG *tags, const Value &v)
{
    if (!by_value(d)) return true;
    for (const NqTAGNAME *g = ac->table; g && g->name; g++) {
        const NqATTRLINKS *links = links_of(g);
        if (!counted_accessor(g) || !links || !links->times_row || links->most <= 0) continue;
        const bool first = d->tag == g->arraysize_tag;
        if (!first && d->tag != links->times_row) continue;
        NqINT other = 0;
        if (!value_for_set(what, ac, obj, first ? links->times_row : g->arraysize_tag, tags, &other)) return false;
        const long long total = (long long)v.i * other;
        if (total <= links->most) continue;
        if (first || !NqTagFind(g->arraysize_tag, tags))
            NqError("%s: %s refuses %ld, a %s of %lld values, more than %ld", what, d->name, (long)v.i, g->name, total,
                    (long)links->most);
        return false;
    }
    return true;
}

// An integer under the bound another row's value sets it (at most that value, or below it):
// false when it is refused (reported) or when the SET refuses the value of that row.
bool bound_by_row(const char *what, const NqATTRCLASS *ac, NqOBJ *obj, const NqTAGNAME *d, NqTAG *tags, Value &v)
{
    const NqATTRLINKS *links = links_of(d);
    if (!links || !links->high_row || !by_value(d)) return true;
    NqINT other = 0;
    if (!value_for_set(what, ac, obj, links->high_row, tags, &other)) return false;
    const long long top = (long long)other + links->high_add;
    if (v.i <= top) return true;
    const NqTAGNAME *row = find_row(ac, links->high_row, false);
    const char *name = row && row->name ? row->name : "its bound";
    if (d->bound & (NqAB_REFUSE | NqAB_ABOVE)) {
        if (links->high_add < 0)
            NqError("%s: %s refuses %ld, not below %s %lld", what, d->name, (long)v.i, name, (long long)other);
        else
            NqError("%s: %s refuses %ld, above %s %lld", what, d->name, (long)v.i, name, top);
        return false;
    }
    v.i = (NqINT)top;
    return true;
}

// The tags a row goes together with in a SET: its count, the row added to it or multiplied with
// it, the row bounding it.
void linked_tags(const NqTAGNAME *d, NqINT out[4])
{
    const NqATTRLINKS *links = links_of(d);
    out[0] = counted_accessor(d) ? d->arraysize_tag : 0;
    out[1] = links && counted_accessor(d) ? links->plus_row : 0;
    out[2] = links ? links->high_row : 0;
    out[3] = links && counted_accessor(d) ? links->times_row : 0;
}

// ---- keeping ----

void free_text(char **at)
{
    NqStrFree(*at);
    *at = nullptr;
}

// Stores a checked value: false when the accessor did not take it.
bool put(NqCLASS *cl, NqOBJ *obj, const NqTAGNAME *d, Value &v)
{
    if (counted_accessor(d)) {
        v.array.values = v.p;
        return d->set(cl, obj, &v.array);
    }
    if (d->store == NqAS_ACCESSOR) return d->set && d->set(cl, obj, slot_of(d, v));
    char *field = field_of(cl, obj, d);
    if (!field) return false;
    switch (d->store) {
    case NqAS_INT: *(NqINT *)field = v.i; return true;
    case NqAS_BYTE: *(NqUBYTE *)field = (NqUBYTE)v.i; return true;
    case NqAS_WORD: *(NqWORD *)field = (NqWORD)v.i; return true;
    case NqAS_FLOAT: *(NqFLOAT *)field = v.f()[0]; return true;
    case NqAS_RECORD:
        if (is_array(d)) {
            if (v.p != field) memcpy(field, v.p, d->size);
        } else {
            memcpy(field, v.bytes, record_size(d) < d->size ? record_size(d) : d->size);
        }
        return true;
    case NqAS_STRING: {
        char *copy = v.p ? NqStrDup((const char *)v.p) : nullptr;
        NqStrFree(*(char **)field);
        *(char **)field = copy;
        return true;
    }
    case NqAS_STRBUF:
        if (d->size == 0) return false;
        strncpy(field, v.p ? (const char *)v.p : "", d->size - 1);
        field[d->size - 1] = '\0';
        return true;
    case NqAS_POINTER: *(void **)field = v.p; return true;
    default: return false;
    }
}

// Reads a row's value: false when it has none.
bool fetch(NqCLASS *cl, NqOBJ *obj, const NqTAGNAME *d, Value &v)
{
    if (d->store == NqAS_ACCESSOR) return d->get && d->get(cl, obj, slot_of(d, v));
    if (d->store == NqAS_CONST) {
        v.i = (NqINT)d->low;
        return true;
    }
    char *field = field_of(cl, obj, d);
    if (!field) return false;
    switch (d->store) {
    case NqAS_INT: v.i = *(NqINT *)field; return true;
    case NqAS_BYTE: v.i = *(NqUBYTE *)field; return true;
    case NqAS_WORD: v.i = *(NqWORD *)field; return true;
    case NqAS_FLOAT: *v.f() = *(NqFLOAT *)field; return true;
    case NqAS_RECORD:
        if (is_array(d))
            v.p = field;
        else
            memcpy(v.bytes, field, record_size(d) < d->size ? record_size(d) : d->size);
        return true;
    case NqAS_STRING: v.p = *(char **)field; return true;
    case NqAS_STRBUF: v.p = field; return true;
    case NqAS_POINTER: v.p = *(void **)field; return true;
    default: return false;
    }
}

// Writes a fetched value where GET's tag points.
void emit(const NqTAGNAME *d, const Value &v, void *dest)
{
    if (!dest) return;
    if (by_value(d)) {
        if (d->type == NqTID_WORD)
            *(NqWORD *)dest = (NqWORD)v.i;
        else if (d->type == NqTID_BYTE)
            *(NqBYTE *)dest = (NqBYTE)v.i;
        else
            *(NqINT *)dest = v.i;
    } else if (by_pointer(d)) {
        *(void **)dest = v.p;
    } else {
        memcpy(dest, v.bytes, record_size(d));
    }
}

// The word an announcement carries: the value itself for an integer, none for a value given
// by address (it may be gone when a dependent is told).
void *announced_word(const NqTAGNAME *d, const Value &v) { return by_value(d) ? NqIntToWord(v.i) : nullptr; }

bool has_saved(const NqATTRCLASS *ac)
{
    for (const NqTAGNAME *d = ac->table; d && d->name; d++)
        if (d->order) return true;
    return false;
}

// ---- settings of the whole table (its end row) ----

struct TableEnd {
    NqUWORD flags = 0;
    NqATTRREST set = nullptr, get = nullptr;

    explicit TableEnd(const NqATTRCLASS *ac)
    {
        const NqTAGNAME *d = ac->table;
        while (d && d->name) d++;
        if (!d) return;
        flags = d->flags;
        set = (NqATTRREST)(void (*)(void))d->set;
        get = (NqATTRREST)(void (*)(void))d->get;
    }
    bool answers_refused() const { return (flags & NqTEND_ANSWERS_REFUSED) != 0; }
    bool chain_end() const { return (flags & NqTEND_CHAIN_END) != 0; }
    bool quiet() const { return (flags & NqTEND_QUIET) != 0; }
    // What the class's store does with a tag no row keeps; at the end of the chain a tag it
    // passes has nowhere to go and is refused.
    int rest(NqCLASS *cl, NqOBJ *obj, NqTAG *entry, int why) const
    {
        NqATTRREST hook = why == NqACH_GET ? get : set;
        const int answer = hook ? hook(cl, obj, entry, why) : NqREST_PASS;
        return answer == NqREST_PASS && chain_end() ? NqREST_REFUSED : answer;
    }
    // The caller's entry `t` was refused: the answer, where the table answers refusals.
    void refuse(NqTAG *t, void **result) const
    {
        if (answers_refused()) *result = t;
    }
    // The caller's entry `t` was taken.
    void took(NqTAG *t, void **result) const
    {
        if (!*result && !answers_refused()) *result = t;
    }
};

// A SET's tag no row keeps (`given`: its checked word), as the store answers it: for the
// superclass, taken (announced, seen by the hook), kept as it was, or refused.
void set_rest(const TableEnd &end, NqCLASS *cl, NqOBJ *obj, NqTAG *t, const NqTAG &given, int why,
              std::vector<NqTAG> &rest, std::vector<NqTAG> &taken, std::vector<NqTAG> &seen, void **result)
{
    NqTAG entry = given;
    switch (end.rest(cl, obj, &entry, why)) {
    case NqREST_PASS: rest.push_back(given); return;
    case NqREST_TAKEN:
        taken.push_back(given);
        seen.push_back(given);
        break;
    case NqREST_SAME: break;
    default: end.refuse(t, result); return;
    }
    end.took(t, result);
}

// A GET's tag no row keeps: answered by the store, refused, or false for the superclass.
bool get_rest(const TableEnd &end, NqCLASS *cl, NqOBJ *obj, NqTAG *t, void **result)
{
    NqTAG entry = *t;
    const int answer = end.rest(cl, obj, &entry, NqACH_GET);
    if (answer == NqREST_PASS) return false;
    if (answer == NqREST_REFUSED)
        end.refuse(t, result);
    else if (!end.answers_refused())
        *result = t;
    return true;
}

// Methods a class at the end of the chain answers itself (there is no superclass to finish them).
bool left_to_chain_end(int method)
{
    switch (method) {
    case NqRM_CREATE:
    case NqRM_COPY:
    case NqRM_DELETE:
    case NqRM_READ:
    case NqRM_WRITE:
    case NqRM_SETCLATTR:
    case NqRM_GETCLATTR: return true;
    default: return false;
    }
}

// ---- the methods ----

// The superclass's answer to the copy `rest` of the caller's tags: an entry of the copy is the
// caller's own entry of that tag (or the object when the caller has none), any other answer
// as it is.
void *callers_entry(void *answer, const std::vector<NqTAG> &rest, NqTAG *tags, NqOBJ *obj)
{
    const NqTAG *first = rest.data(), *end = first + rest.size();
    if ((const NqTAG *)answer < first || (const NqTAG *)answer >= end) return answer;
    NqTAG *own = NqTagFind(((const NqTAG *)answer)->ident, tags);
    return own ? (void *)own : (void *)obj;
}

// Whether a live object's class chain holds the model class, as NqObjectIsOfKind answers for
// it, without a message down the chain: every SET that took a value asks this.
bool in_model_chain(NqOBJ *obj)
{
    for (NqCLASS *c = ((NqOBJECT *)obj)->nqclass; c; c = c->super)
        if (c->object.clid == NqCLID_MODEL) return true;
    return false;
}

// What a SET checks and hands on, kept per depth of the SETs running on a thread (a superclass's
// SET, a hook's SET of another object) with its room, so that a SET allocates nothing once the
// thread has made one of its size.
enum Verdict { SKIPPED, REFUSED, TAKEN };
struct Given {
    NqTAG *t;
    const NqTAGNAME *d;
    Verdict verdict;
    Value v;
};
struct SetScratch {
    std::vector<NqTAG> rest, taken, seen; // seen: the hook's, taken and followed rows in the caller's order
    std::vector<Value> values;            // the checked values the superclass is handed
    std::vector<Given> given;
};

class SetFrame {
  public:
    explicit SetFrame(size_t count) : s(enter())
    {
        // Room for every tag is made at once: the values handed on never move (the
        // superclass's tags point into them).
        for (std::vector<NqTAG> *v : {&s.rest, &s.taken, &s.seen}) {
            v->clear();
            v->reserve(count + 1);
        }
        s.values.clear();
        s.values.reserve(count);
        s.given.clear();
        s.given.reserve(count);
    }
    ~SetFrame()
    {
        // A SET of many tags leaves no large room behind.
        constexpr size_t kKept = 64;
        if (s.given.capacity() > kKept) s = SetScratch();
        s.values.clear();
        s.given.clear();
        depth--;
    }
    SetFrame(const SetFrame &) = delete;
    SetFrame &operator=(const SetFrame &) = delete;
    SetScratch &s;

  private:
    static thread_local std::deque<SetScratch> frames;
    static thread_local size_t depth;
    static SetScratch &enter()
    {
        if (depth == frames.size()) frames.emplace_back();
        return frames[depth++];
    }
};
thread_local std::deque<SetScratch> SetFrame::frames;
thread_local size_t SetFrame::depth = 0;

// Takes the table's tags of `tags`; the rest go to the superclass in one message (not while
// creating: the superclass saw them). The hook and the announcement follow.
void *set_tags(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, const NqATTRCLASS *ac, int why)
{
    const char *what = what_of(cl, ac);
    size_t count = 0;
    for (NqTAG *state = tags; tags && NqTagNext(&state);) count++;
    SetFrame frame(count);
    std::vector<NqTAG> &rest = frame.s.rest, &taken = frame.s.taken, &seen = frame.s.seen;
    std::vector<Value> &values = frame.s.values;
    std::vector<Given> &given = frame.s.given;
    void *result = nullptr;
    NqHeld held(obj);
    const TableEnd end(ac);
    // Every value is checked before one is kept: a count and what it counts or bounds go
    // together, so that a SET refusing one of them keeps none of them.
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        given.push_back({t, find_row(ac, t->ident, false), SKIPPED, Value()});
        Given &g = given.back();
        const NqTAGNAME *d = g.d;
        if (!d || (d->flags & NqTNF_READONLY)) continue;
        const bool ok = take(what, cl, obj, d, t->value, g.v) &&
                        (!counted_accessor(d) || take_count(what, cl, ac, obj, d, tags, g.v)) &&
                        bound_by_row(what, ac, obj, d, tags, g.v) && grid_fits(what, ac, obj, d, tags, g.v);
        g.verdict = ok ? TAKEN : REFUSED;
    }
    for (bool again = true; again;) {
        again = false;
        for (Given &g : given) {
            if (!g.d) continue;
            NqINT links[4];
            linked_tags(g.d, links);
            for (NqINT tag : links) {
                if (!tag) continue;
                for (Given &o : given) {
                    if (o.t->ident != tag || !o.d) continue;
                    if ((g.verdict == REFUSED) == (o.verdict == REFUSED)) continue;
                    if (g.verdict == TAKEN || o.verdict == TAKEN) {
                        (g.verdict == TAKEN ? g : o).verdict = REFUSED;
                        again = true;
                    }
                }
            }
        }
    }
    for (Given &g : given) {
        if (held.deleted()) break;
        t = g.t;
        const NqTAGNAME *d = g.d;
        if (!d) {
            set_rest(end, cl, obj, t, *t, why, rest, taken, seen, &result);
            continue;
        }
        if (g.verdict != TAKEN) {
            end.refuse(t, &result);
            continue;
        }
        Value &v = g.v;
        // A count the SET does not give is the object's as the tags before the array left it (a
        // followed count may have made the array follow it): the array is counted again.
        if (counted_accessor(d) && counted_by_object(d, tags) && !take_count(what, cl, ac, obj, d, tags, v)) continue;
        if (!kept(d)) {
            // Kept by the superclass: it gets the checked value; a row the class follows has it
            // first, and its hook sees it after the superclass.
            values.push_back(std::move(v));
            Value &k = values.back();
            const NqTAG given = {t->ident, by_value(d) ? NqIntToWord(k.i) : by_pointer(d) ? k.p : (void *)k.bytes};
            if (d->set && (!((NqATTRFOLLOW)d->set)(cl, obj, &given) || held.deleted())) continue;
            if (!d->set) {
                set_rest(end, cl, obj, t, given, why, rest, taken, seen, &result);
                continue;
            }
            rest.push_back(given);
            seen.push_back(given);
            continue;
        }
        if (!put(cl, obj, d, v)) {
            end.refuse(t, &result);
            continue;
        }
        taken.push_back({t->ident, announced_word(d, v)});
        seen.push_back(taken.back());
        end.took(t, &result);
    }
    if (held.deleted()) return result;
    if (why == NqACH_SET && !rest.empty() && !end.chain_end()) {
        rest.push_back({NqTAG_END, NULL});
        void *up = callers_entry(NqDoSuperA(cl, obj, NqRM_SET, rest.data()), rest, tags, obj);
        if (!result) result = up;
    }
    if (seen.empty() || held.deleted()) return result;
    seen.push_back({NqTAG_END, NULL});
    if (ac->changed) ac->changed(cl, obj, seen.data(), why);
    if (taken.empty()) return result;
    taken.push_back({NqTAG_END, NULL});
    if (why == NqACH_SET && !end.quiet() && !held.deleted() && in_model_chain(obj))
        NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, taken.data());
    return result;
}

void *get_tags(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, const NqATTRCLASS *ac)
{
    const bool class_attr = method == NqRM_GETCLATTR;
    std::vector<NqTAG> rest;
    void *result = nullptr, *declined = nullptr;
    const TableEnd end(ac);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const NqTAGNAME *d = find_row(ac, t->ident, class_attr);
        Value v;
        if (!d || !kept(d)) {
            // A followed row's value is the superclass's; any other the store may answer.
            if (class_attr || (d && d->set) || !get_rest(end, cl, obj, t, &result)) rest.push_back(*t);
            continue;
        }
        const bool fetched = fetch(cl, class_attr ? nullptr : obj, d, v);
        if (fetched) {
            emit(d, v, t->value);
        } else if (class_attr && d->store == NqAS_ACCESSOR) {
            // A class attribute the class does not answer now (a colour it defines none of) is
            // the superclass's, and counts as refused.
            rest.push_back(*t);
            declined = t;
            continue;
        }
        if (!fetched || !end.answers_refused()) result = t;
    }
    // Class attributes answer as every class's do: NULL when each tag was understood, else the
    // caller's entry of what the superclass refused (the class defaults are read and written by
    // that) or of a tag declined.
    if (class_attr) result = nullptr;
    if (!rest.empty()) {
        rest.push_back({NqTAG_END, NULL});
        void *up = callers_entry(NqDoSuperA(cl, obj, method, rest.data()), rest, tags, obj);
        if (class_attr) return up ? up : declined;
        if (!result) result = up;
    }
    return result;
}

void *set_class_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, const NqATTRCLASS *ac)
{
    const char *what = what_of(cl, ac);
    std::vector<NqTAG> rest;
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const NqTAGNAME *d = find_row(ac, t->ident, true);
        if (!d || !kept(d)) {
            rest.push_back(*t);
            continue;
        }
        Value v;
        if ((d->flags & NqTNF_READONLY) || !take(what, cl, nullptr, d, t->value, v)) continue;
        put(cl, nullptr, d, v);
    }
    // NULL when each tag was understood (a refused value too), else the superclass's answer.
    if (!rest.empty()) {
        rest.push_back({NqTAG_END, NULL});
        result = callers_entry(NqDoSuperA(cl, obj, NqRM_SETCLATTR, rest.data()), rest, tags, obj);
    }
    return result;
}

// Owned texts of the instance: copied into a copy, freed with the object.
void own_texts(NqCLASS *cl, NqOBJ *obj, const NqATTRCLASS *ac, bool copy)
{
    for (const NqTAGNAME *d = ac->table; d && d->name; d++) {
        if (d->store != NqAS_STRING || (d->flags & NqTNF_CLASSATTR)) continue;
        char **at = (char **)field_of(cl, obj, d);
        if (!at) continue;
        if (copy)
            *at = *at ? NqStrDup(*at) : nullptr;
        else
            free_text(at);
    }
}

// ---- record fields ----

bool write_long(NqOBJ *file, NqINT v) { return NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(v)) != NULL; }

bool write_value(NqOBJ *file, const NqTAGNAME *d, const Value &v)
{
    if (d->type == NqTID_STRING) return NqSendMsgA3(file, NqFM_WRITESTR, NULL, NULL, v.p) != NULL;
    if (by_value(d)) {
        if (d->store == NqAS_BYTE) return NqSendMsgA3(file, NqFM_WRITEBYTE, NULL, NULL, NqIntToWord(v.i)) != NULL;
        if (d->store == NqAS_WORD) return NqSendMsgA3(file, NqFM_WRITEWORD, NULL, NULL, NqIntToWord(v.i)) != NULL;
        return write_long(file, v.i);
    }
    const int channels = NqTypeFloatChannels(d->type);
    const NqFLOAT *f = is_array(d) ? (const NqFLOAT *)v.p : (const NqFLOAT *)v.bytes;
    const int n = channels * (is_array(d) ? d->count : 1);
    if (channels <= 0 || !f) return false;
    for (int i = 0; i < n; i++)
        if (!NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, (void *)&f[i])) return false;
    return true;
}

// Reads one field into `v` (an array into `array`).
// One saved field; false when the file ends first, or (*too_long) when a text is longer than
// its field.
bool read_value(NqOBJ *file, const NqTAGNAME *d, Value &v, std::vector<NqFLOAT> &array, bool *too_long)
{
    if (d->type == NqTID_STRING) {
        // A text longer than its field, or one the file ends in, refuses the record: it is
        // neither cut nor read on into the fields after it.
        const size_t size = d->count > 0 ? (size_t)d->count + 1 : (size_t)NqTEXT_MAXREAD + 1;
        std::vector<char> buffer(size, '\0');
        const int got = NqFileReadText(file, buffer.data(), size);
        *too_long = got < 0;
        if (got <= 0) return false;
        v.text = buffer.data();
        v.p = (void *)v.text.c_str();
        return true;
    }
    if (by_value(d)) {
        if (d->store == NqAS_BYTE) {
            NqUBYTE b = 0;
            if (!NqSendMsgA3(file, NqFM_READBYTE, NULL, NULL, &b)) return false;
            v.i = b;
        } else if (d->store == NqAS_WORD) {
            NqWORD w = 0;
            if (!NqSendMsgA3(file, NqFM_READWORD, NULL, NULL, &w)) return false;
            v.i = w;
        } else {
            NqLONG l = 0;
            if (!NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &l)) return false;
            v.i = (NqINT)l;
        }
        return true;
    }
    const int channels = NqTypeFloatChannels(d->type);
    if (channels <= 0) return false;
    const int n = channels * (is_array(d) ? d->count : 1);
    array.assign((size_t)n, 0.0);
    for (NqFLOAT &f : array)
        if (!NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &f)) return false;
    if (is_array(d))
        v.p = array.data();
    else
        memcpy(v.bytes, array.data(), sizeof(NqFLOAT) * (size_t)n);
    return true;
}

// The saved rows in their order.
std::vector<const NqTAGNAME *> saved_rows(const NqATTRCLASS *ac)
{
    std::vector<const NqTAGNAME *> rows;
    for (const NqTAGNAME *d = ac->table; d && d->name; d++)
        if (d->order && !(d->flags & NqTNF_CLASSATTR)) rows.push_back(d);
    for (size_t i = 1; i < rows.size(); i++)
        for (size_t j = i; j > 0 && rows[j]->order < rows[j - 1]->order; j--) std::swap(rows[j], rows[j - 1]);
    return rows;
}

} // namespace

extern "C" {

const NqTAGNAME *NqAttrRow(const NqATTRCLASS *ac, NqINT tag) { return ac ? find_row(ac, tag, false) : NULL; }
int NqAttrBoundValue(const char *what, const NqTAGNAME *d, NqFLOAT *x) { return bound_number(what, d, x); }

int NqAttrArrayCounts(NqOBJ *obj, NqINT tag, NqINT *count_tag, NqINT *plus_tag, NqINT *times_tag)
{
    for (NqCLASS *cl = obj ? ((NqOBJECT *)obj)->nqclass : NULL; cl; cl = cl->super) {
        const NqTAGNAME *d = NqAttrRow(NqAttrClassOf(cl), tag);
        if (!d || d->store == NqAS_NONE) continue; // a row the superclass keeps
        if (!is_array(d) || !d->arraysize_tag) return 0;
        const NqATTRLINKS *links = links_of(d);
        if (count_tag) *count_tag = d->arraysize_tag;
        if (plus_tag) *plus_tag = links ? links->plus_row : 0;
        if (times_tag) *times_tag = links ? links->times_row : 0;
        return 1;
    }
    return 0;
}

int NqAttrFollowOnly(NqCLASS *, NqOBJ *, const NqTAG *) { return 1; }

const NqATTRLINKS *NqAttrKeepLinks(const NqATTRLINKS *links)
{
    // The rows that point at them live as long as the program: the records are never freed.
    static std::deque<NqATTRLINKS> *kept = new std::deque<NqATTRLINKS>;
    static std::mutex *lock = new std::mutex;
    std::lock_guard<std::mutex> hold(*lock);
    for (const NqATTRLINKS &k : *kept)
        if (k.high_row == links->high_row && k.high_add == links->high_add && k.plus_row == links->plus_row &&
            k.times_row == links->times_row && k.most == links->most)
            return &k;
    kept->push_back(*links);
    return &kept->back();
}

void *NqAttrCreate(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, const NqATTRCLASS *ac)
{
    std::vector<NqTAG> up;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const NqTAGNAME *d = find_row(ac, t->ident, false);
        if (!d || !kept(d)) up.push_back(*t);
    }
    up.push_back({NqTAG_END, NULL});
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, up.data());
    if (!o) return NULL;
    if (ac->defaults) {
        memcpy(NqCL_IADDR(cl, o), ac->defaults, (size_t)cl->instancesize);
        own_texts(cl, o, ac, true);
    }
    if (ac->init) ac->init(cl, o);
    set_tags(cl, o, tags, ac, NqACH_CREATE);
    return o;
}

void NqAttrTakeCreation(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, const NqATTRCLASS *ac)
{
    if (obj) set_tags(cl, obj, tags, ac, NqACH_CREATE);
}

void *NqAttrCopy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, const NqATTRCLASS *ac)
{
    NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_COPY, p1, p2, p3);
    if (c) own_texts(cl, c, ac, true);
    return c;
}

int NqAttrWriteFields(NqCLASS *cl, NqOBJ *obj, NqOBJ *file, const NqATTRCLASS *ac)
{
    if (!file) NqFAIL(0, "%s: a record written without a file", what_of(cl, ac));
    for (const NqTAGNAME *d : saved_rows(ac)) {
        Value v;
        if (!fetch(cl, obj, d, v) || !write_value(file, d, v)) return 0;
    }
    return 1;
}

int NqAttrReadFields(NqCLASS *cl, NqOBJ *obj, NqOBJ *file, int version, const NqATTRCLASS *ac)
{
    const char *what = what_of(cl, ac);
    if (!file) NqFAIL(0, "%s: a record read without a file", what);
    if (version > cl->version)
        NqFAIL(0, "%s: a record of version %d is newer than %d", what, version, (int)cl->version);
    const std::vector<const NqTAGNAME *> rows = saved_rows(ac);
    std::vector<Value> values(rows.size());
    std::vector<std::vector<NqFLOAT>> arrays(rows.size());
    std::vector<bool> present(rows.size(), false);
    for (size_t i = 0; i < rows.size(); i++) {
        if (rows[i]->since > version) continue; // written before the field was added
        Value raw;
        bool too_long = false;
        if (!read_value(file, rows[i], raw, arrays[i], &too_long)) {
            if (too_long)
                NqFAIL(0, "%s: a record whose %s is longer than %d characters", what, rows[i]->name,
                       (int)rows[i]->count);
            NqFAIL(0, "%s: a record cut short in its %s", what, rows[i]->name);
        }
        // Checked as a SET checks it: a field refused fails the whole record.
        void *word = by_value(rows[i]) ? NqIntToWord(raw.i) : by_pointer(rows[i]) ? raw.p : (void *)raw.bytes;
        if (!take(what, cl, nullptr, rows[i], word, values[i])) return 0;
        // A text (an empty one too) lives in `raw` until here: the value keeps a copy of it.
        if (by_pointer(rows[i]) && values[i].p == raw.p && raw.p == (const void *)raw.text.c_str()) {
            values[i].text = raw.text;
            values[i].p = (void *)values[i].text.c_str();
        }
        present[i] = true;
    }
    std::vector<NqTAG> taken;
    for (size_t i = 0; i < rows.size(); i++)
        if (present[i] && put(cl, obj, rows[i], values[i]))
            taken.push_back({rows[i]->tag, announced_word(rows[i], values[i])});
    if (!taken.empty() && ac->changed) {
        taken.push_back({NqTAG_END, NULL});
        ac->changed(cl, obj, taken.data(), NqACH_READ);
    }
    return 1;
}

const NqATTRCLASS *NqAttrClassOf(NqCLASS *cl)
{
    if (!cl || !cl->object.proc) return NULL;
    return (const NqATTRCLASS *)cl->object.proc(cl, (NqOBJ *)cl, NqRCM_ATTRCLASS, NULL, NULL, NULL);
}

int NqAttrHandle(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, const NqATTRCLASS *ac,
                 void **result)
{
    if (left_to_chain_end(method) && TableEnd(ac).chain_end()) return 0;
    switch (method) {
    case NqRCM_ATTRCLASS:
        // Answered for the class itself; a subclass's question goes on up.
        // Asked of the class itself; a subclass without a table of its own has none.
        *result = (NqOBJ *)cl == obj ? (void *)ac : NULL;
        return 1;
    case NqRM_CREATE: *result = NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, ac); return 1;
    case NqRM_SET: *result = set_tags(cl, obj, (NqTAG *)p3, ac, NqACH_SET); return 1;
    case NqRM_GET:
    case NqRM_GETCLATTR: *result = get_tags(cl, obj, method, (NqTAG *)p3, ac); return 1;
    case NqRM_SETCLATTR: *result = set_class_attrs(cl, obj, (NqTAG *)p3, ac); return 1;
    case NqRM_COPY: *result = NqAttrCopy(cl, obj, p1, p2, p3, ac); return 1;
    case NqRM_DELETE: own_texts(cl, obj, ac, false); return 0; // the class's own deletion goes on
    case NqRM_WRITE: {
        if (!has_saved(ac)) return 0;
        NqTAG *tags = (NqTAG *)p3;
        *result = NqDoSuperA3(cl, obj, method, p1, p2, p3) &&
                          NqAttrWriteFields(cl, obj, (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL), ac)
                      ? (void *)1
                      : NULL;
        return 1;
    }
    case NqRM_READ: {
        if (!has_saved(ac)) return 0;
        NqTAG *tags = (NqTAG *)p3;
        *result = NqDoSuperA3(cl, obj, method, p1, p2, p3) &&
                          NqAttrReadFields(cl, obj, (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL),
                                           NqVersionForClid((int)cl->object.clid, tags), ac)
                      ? (void *)1
                      : NULL;
        return 1;
    }
    default: return NqPubAttrHandle(cl, obj, method, p1, p2, p3, ac->table, result);
    }
}

} // extern "C"
