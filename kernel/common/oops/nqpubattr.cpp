// Public attributes: descriptor tables of the classes of an object's chain, found by
// tag, by tag and index or by name, and attributes read and written by a dotted name
// ("Next.Name", "Color.g", "Points.3.x") with type conversion. Scripts and generic
// editors reach every attribute of every object this way.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <memory>
#include <vector>

#include "oops/nqerror.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"

// Longest name part and index part a dotted name may hold.
enum { NAME_PART_MAX = 255, INDEX_PART_MAX = 111 };

// ---------------------------------------------------------------------------
// Float values given to a class: a SET or CREATE pair of a float, vector, colour or other
// float-channel attribute of the class's table whose value is NaN, infinite or too large is
// dropped (the old value stays, one report names the attribute), the rest of the list applies.
// A finite value of an attribute whose descriptor bounds it (maxmin_defined) is clamped into
// [minval, maxval], channel by channel, so that each object of a relative edit stays inside.
// A float array whose count the same list gives (the descriptor's arraysize_tag, with the
// element size of its itemsize_tag when the list has one) is refused whole when one of its
// values fails: the old array stays, one report names the attribute. An array given without
// its count is checked by the class that takes it, which alone knows how many elements it reads.

namespace {

// The nodes of tag lists, which every descriptor search makes and frees again level by level:
// a thread keeps a few freed ones for the next list instead of going to the allocator each time.
class TagListNodes {
  public:
    ~TagListNodes()
    {
        for (NqTAGLISTNODE *n : free_) NqFreeMem(n, sizeof(NqTAGLISTNODE));
    }
    NqTAGLISTNODE *take()
    {
        if (free_.empty()) return (NqTAGLISTNODE *)NqAllocMem(sizeof(NqTAGLISTNODE), NqMEMF_CLEAR);
        NqTAGLISTNODE *n = free_.back();
        free_.pop_back();
        memset(n, 0, sizeof *n);
        return n;
    }
    void give_back(NqTAGLISTNODE *n)
    {
        if (free_.size() < KEPT)
            free_.push_back(n);
        else
            NqFreeMem(n, sizeof(NqTAGLISTNODE));
    }

  private:
    static constexpr size_t KEPT = 32;
    std::vector<NqTAGLISTNODE *> free_;
};

thread_local TagListNodes tag_list_nodes;

struct FloatAttr {
    NqINT tag;
    NqTYPEID type;
    const char *name;
    int channels;
    bool bounded;
    NqFLOAT low, high;
    NqINT count_tag;    // an array: the tag of its element count; 0 for one record
    NqINT itemsize_tag; // an array: the tag of its element size in bytes, 0 when none
};

// The float attributes of one table, gathered once per class; `mask` has bit (tag & 63) of
// each, so that a list of other attributes passes with one test per pair.
struct FloatAttrs {
    const NqTAGNAME *table;
    uint64_t mask;
    std::vector<FloatAttr> attrs;
};

// Attributes whose value is one float record given by address (not arrays, lists, per-index
// or by-value attributes, whose values are read otherwise).
bool checked_descriptor(const NqTAGNAME *d)
{
    const NqUWORD other = NqTNF_ARRAY | NqTNF_LIST | NqTNF_INDEXED | NqTNF_BYVALUE | NqTNF_PERPOINT;
    return !(d->flags & other) && NqTypeFloatChannels(d->type) > 0;
}

// Arrays of float records given by address whose descriptor names the tag of their count.
bool checked_array(const NqTAGNAME *d)
{
    const NqUWORD other = NqTNF_LIST | NqTNF_INDEXED | NqTNF_BYVALUE;
    return (d->flags & NqTNF_ARRAY) && !(d->flags & other) && d->arraysize_tag != 0 && NqTypeFloatChannels(d->type) > 0;
}

FloatAttrs *gather_float_attrs(const NqTAGNAME *table)
{
    FloatAttrs *f = new FloatAttrs{table, 0, {}};
    for (const NqTAGNAME *d = table; d && d->name; d++) {
        const bool array = checked_array(d);
        if (!array && !checked_descriptor(d)) continue;
        const bool bounded = !array && d->maxmin_defined && d->minval <= d->maxval;
        f->attrs.push_back({d->tag, d->type, d->name, NqTypeFloatChannels(d->type), bounded, d->minval, d->maxval,
                            array ? d->arraysize_tag : 0, array ? d->itemsize_tag : 0});
        f->mask |= (uint64_t)1 << ((uint32_t)d->tag & 63);
    }
    return f;
}

std::atomic<FloatAttrs *> &float_attrs_slot(NqCLASS *cl)
{
    static_assert(sizeof(std::atomic<FloatAttrs *>) == sizeof(void *), "the class keeps a plain pointer");
    return *reinterpret_cast<std::atomic<FloatAttrs *> *>(&cl->floatattrs);
}

// The class's gathered attributes, made on the first call. NULL when the table is not the one
// gathered (a replaced class): the caller then gathers for the call alone.
const FloatAttrs *float_attrs(NqCLASS *cl, const NqTAGNAME *table)
{
    std::atomic<FloatAttrs *> &slot = float_attrs_slot(cl);
    FloatAttrs *f = slot.load(std::memory_order_acquire);
    if (!f) {
        FloatAttrs *made = gather_float_attrs(table);
        if (slot.compare_exchange_strong(f, made, std::memory_order_acq_rel))
            f = made;
        else
            delete made; // another thread gathered first
    }
    return f->table == table ? f : NULL;
}

void drop_float_attrs(NqCLASS *cl) { delete float_attrs_slot(cl).exchange(NULL); }

const FloatAttr *find_float_attr(const FloatAttrs &f, NqINT tag)
{
    if (!((f.mask >> ((uint32_t)tag & 63)) & 1)) return NULL;
    for (const FloatAttr &a : f.attrs)
        if (a.tag == tag) return &a;
    return NULL;
}

// The first element of an array pair that fails NqValuesOk, NULL when all pass or when the list
// does not say how many elements there are (the class then checks what it reads). The array
// `holder` (NULL at creation) holds itself, what its GET gave, is given back with a count of
// its own that may be larger than what it holds: nothing new, nothing read.
const NqFLOAT *failing_element(const FloatAttr &a, const NqTAG *t, NqTAG *tags, NqOBJ *holder)
{
    const NqTAG *count = NqTagFind(a.count_tag, tags);
    if (!count) return NULL;
    if (holder) {
        void *own = NULL;
        NqGetAttrs(holder, a.tag, &own, NqTAG_END);
        if (own == t->value) return NULL;
    }
    const NqINT n = NqWordToInt(count->value);
    size_t stride = (size_t)a.channels * sizeof(NqFLOAT);
    if (a.itemsize_tag) {
        if (const NqTAG *size = NqTagFind(a.itemsize_tag, tags)) {
            const NqINT given = NqWordToInt(size->value);
            if (given < (NqINT)stride) return NULL; // not records of this type: the class's to read
            stride = (size_t)given;
        }
    }
    const char *element = (const char *)t->value;
    for (NqINT i = 0; i < n; i++, element += stride)
        if (!NqValuesOk((const NqFLOAT *)element, a.channels)) return (const NqFLOAT *)element;
    return NULL;
}

// Whether the pair gives a value the attribute refuses (reported here).
bool refused(const FloatAttr &a, const NqTAG *t, NqTAG *tags, NqOBJ *holder, const char *what)
{
    if (!t->value) return false; // no value to read: the class answers as it does
    if (a.count_tag) {
        const NqFLOAT *bad = failing_element(a, t, tags, holder);
        return bad && NqRefuseValues(what, a.name, bad, a.channels) != 0;
    }
    return NqRefuseValues(what, a.name, (const NqFLOAT *)t->value, a.channels) != 0;
}

// Whether a bounded attribute's value has a channel outside its range.
bool outside(const FloatAttr &a, const NqTAG *t)
{
    if (!a.bounded || !t->value) return false;
    const NqFLOAT *v = (const NqFLOAT *)t->value;
    for (int i = 0; i < a.channels; i++)
        if (v[i] < a.low || v[i] > a.high) return true;
    return false;
}

// The list as the class takes it: refused pairs dropped, out-of-range values replaced by
// clamped copies that live as long as the list.
struct KeptList {
    std::vector<NqTAG> tags;
    std::vector<std::vector<NqFLOAT>> clamped;
};

// Whether the pair needs the class to see another list: a refused or an out-of-range value.
inline bool needs_change(const FloatAttrs &f, const NqTAG *t, NqTAG *tags, NqOBJ *holder)
{
    const FloatAttr *a = find_float_attr(f, t->ident);
    if (!a || !t->value) return false;
    if (a->count_tag) return failing_element(*a, t, tags, holder) != NULL;
    return !NqValuesOk((const NqFLOAT *)t->value, a->channels) || outside(*a, t);
}

// The list without its refused pairs and with its clamped values, ended by NqTAG_END.
void keep_passing(NqCLASS *cl, NqOBJ *obj, int method, const FloatAttrs &f, NqTAG *tags, KeptList &list)
{
    const char *what = cl->object.name ? cl->object.name : "";
    if (method == NqRM_SET && ((NqOBJECT *)obj)->name) what = ((NqOBJECT *)obj)->name;
    NqOBJ *holder = method == NqRM_SET ? obj : NULL;
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        const FloatAttr *a = find_float_attr(f, t->ident);
        if (a && refused(*a, t, tags, holder, what)) continue;
        if (a && outside(*a, t)) {
            const NqFLOAT *v = (const NqFLOAT *)t->value;
            list.clamped.emplace_back(v, v + a->channels);
            for (NqFLOAT &c : list.clamped.back()) c = c < a->low ? a->low : c > a->high ? a->high : c;
            list.tags.push_back({t->ident, list.clamped.back().data()});
            continue;
        }
        list.tags.push_back(*t);
    }
    list.tags.push_back({NqTAG_END, NULL});
}

bool drop_refused_with(NqCLASS *cl, NqOBJ *obj, int method, const FloatAttrs &f, NqTAG *tags, KeptList &list)
{
    if (!f.mask) return false;
    NqOBJ *holder = method == NqRM_SET ? obj : NULL;
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL)
        if (needs_change(f, t, tags, holder)) {
            keep_passing(cl, obj, method, f, tags, list);
            return true;
        }
    return false;
}

// Answers true with `list` filled by keep_passing when a pair was refused or clamped; false
// (nothing made) when every pair passes as it is, the case of nearly every call.
bool drop_refused(NqCLASS *cl, NqOBJ *obj, int method, const NqTAGNAME *table, NqTAG *tags, KeptList &list)
{
    if (!tags) return false;
    const FloatAttrs *f = float_attrs(cl, table);
    if (!f) {
        // A class that changed its table: gathered for this call alone.
        std::unique_ptr<FloatAttrs> once(gather_float_attrs(table));
        return drop_refused_with(cl, obj, method, *once, tags, list);
    }
    return drop_refused_with(cl, obj, method, *f, tags, list);
}

} // namespace

// ---------------------------------------------------------------------------
// A class's own table in its dispatcher

int NqPubAttrHandle(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, const NqTAGNAME *table,
                    void **result)
{
    auto pass_on = [&](void *root_answer) {
        return cl->super ? NqDoSuperA3(cl, obj, method, p1, p2, p3) : root_answer;
    };
    switch (method) {
    case NqRM_SET:
    case NqRM_CREATE: {
        // A list with a refused pair comes to the class again without it.
        KeptList kept;
        if (!drop_refused(cl, obj, method, table, (NqTAG *)p3, kept)) return 0;
        void *answer = cl->object.proc(cl, obj, method, p1, p2, kept.tags.data());
        const NqTAG *first = kept.tags.data(), *end = first + kept.tags.size();
        if ((const NqTAG *)answer >= first && (const NqTAG *)answer < end) {
            // An entry of the list answered: the caller gets its own entry, not the copy's.
            NqTAG *own = NqTagFind(((const NqTAG *)answer)->ident, (NqTAG *)p3);
            answer = own ? (void *)own : (void *)obj;
        }
        *result = answer;
        return 1;
    }
    case NqRCM_FREECLASS:
        // obj is the class being freed, at whichever level of its chain the message is.
        drop_float_attrs((NqCLASS *)obj);
        return 0;
    case NqRM_MAKETAGLIST: {
        NqTAGLISTNODE *node = tag_list_nodes.take();
        if (node) {
            node->tagsarray = (NqTAGNAME *)table;
            NqAddTail((NqLIST *)p3, &node->n);
        }
        *result = pass_on((void *)1);
        return 1;
    }
    case NqRM_FREETAGLIST: {
        NqNODE *node = NqRemHead((NqLIST *)p3);
        if (node) tag_list_nodes.give_back((NqTAGLISTNODE *)node);
        *result = pass_on((void *)1);
        return 1;
    }
    case NqRM_NAMEFORTAG:
        for (const NqTAGNAME *d = table; d->name; d++) {
            if (d->tag == (NqINT)(intptr_t)p1) {
                strcpy((char *)p3, d->name);
                *result = p3;
                return 1;
            }
        }
        *result = pass_on(NULL);
        return 1;
    case NqRCM_ATTRCLASS:
        // A class whose attributes are no table of oops/nqattrtable.h.
        *result = NULL;
        return 1;
    case NqRM_FINDTAGDESCRBYNAME:
        if (p1) {
            for (const NqTAGNAME *d = table; d->name; d++) {
                if (!(d->flags & NqTNF_PRIVATE) && strcmp(d->name, (const char *)p1) == 0) {
                    *(NqTAGNAME *)p3 = *d;
                    ((NqTAGNAME *)p3)->name = NULL;
                    *result = (void *)1;
                    return 1;
                }
            }
        }
        *result = pass_on((void *)0);
        return 1;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Lookups over the whole chain

// Searches the descriptor list of `obj` (built for the call unless given) for the first public
// match (private rows of a class's table are left out).
template <typename Match>
static int search_chain(NqOBJECT *obj, NqLIST *given, NqTAGNAME *descr, Match match)
{
    NqLIST temp;
    NqLIST *list = given;
    if (!list) {
        NqNewList(&temp);
        NqSendMsgA3(obj, NqRM_MAKETAGLIST, NULL, NULL, &temp);
        list = &temp;
    }
    int found = 0;
    for (NqNODE *n = list->head; n->next && !found; n = n->next) {
        for (NqTAGNAME *d = ((NqTAGLISTNODE *)n)->tagsarray; d && d->name; d++) {
            if (!(d->flags & NqTNF_PRIVATE) && match(d)) {
                *descr = *d;
                found = 1;
                break;
            }
        }
    }
    if (!given) NqSendMsgA3(obj, NqRM_FREETAGLIST, NULL, NULL, &temp);
    return found;
}

int NqFindTagDescr(NqCLASS *, NqOBJECT *obj, NqINT tag, NqLIST *list, NqTAGNAME *descr)
{
    return search_chain(obj, list, descr, [tag](const NqTAGNAME *d) { return d->tag == tag; });
}

int NqFindIndexedTagDescr(NqCLASS *, NqOBJECT *obj, NqINT tag, NqINT index, NqTAGNAME *descr)
{
    return search_chain(obj, NULL, descr,
                        [tag, index](const NqTAGNAME *d) { return d->tag == tag && d->index == index; });
}

int NqFindTagDescrByName(NqCLASS *, NqOBJECT *obj, char *name, NqTAGNAME *descr)
{
    if (!name) return 0;
    int found = search_chain(obj, NULL, descr, [name](const NqTAGNAME *d) { return strcmp(d->name, name) == 0; });
    if (found) descr->name = NULL;
    return found;
}

char *NqNameForTag(NqCLASS *, NqOBJECT *obj, NqINT tag, char *buffer)
{
    NqTAGNAME d;
    if (!search_chain(obj, NULL, &d, [tag](const NqTAGNAME *x) { return x->tag == tag; })) return NULL;
    strcpy(buffer, d.name);
    return buffer;
}

// ---------------------------------------------------------------------------
// Dotted names

int NqParseNext(char **name, char *npart, int *terminal)
{
    const char *s = *name;
    const char *dot = strchr(s, '.');
    size_t len = dot ? (size_t)(dot - s) : strlen(s);
    *terminal = dot ? 0 : 1;
    if (len == 0 || len > NAME_PART_MAX) return 0;
    memcpy(npart, s, len);
    npart[len] = '\0';
    *name = (char *)s + len + (dot ? 1 : 0);
    return (int)len;
}

namespace {

// The parsed head of a dotted name: the attribute, its indices and what follows.
struct PubPath {
    NqTAGNAME d;
    int index = 0;   // for INDEXED attributes
    int element = 0; // for ARRAY attributes
    bool more = false;
    char *rest = NULL;
};

bool parse_number(PubPath &p, int *out)
{
    if (!p.more) return false;
    char part[NAME_PART_MAX + 1];
    int terminal;
    int len = NqParseNext(&p.rest, part, &terminal);
    if (len == 0 || len > INDEX_PART_MAX) return false;
    *out = atoi(part);
    p.more = !terminal;
    return true;
}

bool parse_head(NqOBJECT *obj, char *name, PubPath &p)
{
    if (!name) return false;
    char part[NAME_PART_MAX + 1];
    int terminal;
    p.rest = name;
    if (!NqParseNext(&p.rest, part, &terminal)) return false;
    p.more = !terminal;
    if (!(intptr_t)NqSendMsgA3(obj, NqRM_FINDTAGDESCRBYNAME, part, NULL, &p.d)) return false;
    if (p.d.flags & NqTNF_INDEXED) {
        if (p.d.index == -1) {
            if (!parse_number(p, &p.index)) return false;
        } else {
            p.index = p.d.index;
        }
    }
    if (p.d.flags & NqTNF_ARRAY) {
        if (!parse_number(p, &p.element)) return false;
    }
    return true;
}

// Reads the attribute with GET (or the indexed GET) into `dest`.
void read_value(NqOBJECT *obj, const PubPath &p, void *dest)
{
    if (p.d.flags & NqTNF_INDEXED) {
        NqGetIndexedAttr(obj, p.d.tag, p.index, dest);
    } else {
        NqTAG list[] = {{p.d.tag, dest}, {NqTAG_END, NULL}};
        NqGetAttrsA(obj, list);
    }
}

void write_value(NqOBJECT *obj, const PubPath &p, void *value)
{
    if (p.d.flags & NqTNF_INDEXED) {
        NqSetIndexedAttr(obj, p.d.tag, p.index, value);
    } else {
        NqTAG list[] = {{p.d.tag, value}, {NqTAG_END, NULL}};
        NqSetAttrsA(obj, list);
    }
}

// The address of the chosen element of an ARRAY attribute, NULL when out of range.
char *array_element(NqOBJECT *obj, const PubPath &p, NqINT *itemsize_out)
{
    void *array = NULL;
    NqINT itemsize = 0, count = 0;
    if (p.d.flags & NqTNF_INDEXED) {
        NqGetIndexedAttr(obj, p.d.tag, p.index, &array);
        NqTAG list[] = {{p.d.itemsize_tag, &itemsize}, {p.d.arraysize_tag, &count}, {NqTAG_END, NULL}};
        NqGetAttrsA(obj, list);
    } else {
        NqTAG list[] = {
            {p.d.tag, &array}, {p.d.itemsize_tag, &itemsize}, {p.d.arraysize_tag, &count}, {NqTAG_END, NULL}};
        NqGetAttrsA(obj, list);
    }
    if (!array || p.element < 0 || p.element >= count || itemsize < 0) return NULL;
    if (itemsize_out) *itemsize_out = itemsize;
    return (char *)array + (size_t)itemsize * (size_t)p.element;
}

// Which double of a colour or vector value a component name picks: -1 for none.
int component_index(NqTYPEID type, const char *name)
{
    const char *names;
    switch (type) {
    case NqTID_COLOR_RGBA: names = "rgba"; break;
    case NqTID_COLOR_RGB: names = "rgb"; break;
    case NqTID_VECTOR: names = "xyz"; break;
    case NqTID_VECTOR4: names = "xyzw"; break;
    default: return -1;
    }
    if (!name || strlen(name) != 1) return -1;
    const char *at = strchr(names, name[0]);
    return at ? (int)(at - names) : -1;
}

bool has_components(NqTYPEID type)
{
    return type == NqTID_COLOR_RGBA || type == NqTID_COLOR_RGB || type == NqTID_VECTOR || type == NqTID_VECTOR4;
}

void report_axis_coordsys() { NqError("Axis/coordsys not implemented yet"); }

// The sub-object an OBJECT attribute names, and whether it could be found at all.
bool find_sub_object(NqOBJECT *obj, PubPath &p, bool pointer_array, NqOBJ **sub)
{
    *sub = NULL;
    if (p.d.flags & NqTNF_ARRAY) {
        NqINT itemsize = (NqINT)sizeof(NqOBJ *);
        char *element;
        if (pointer_array) {
            // Writing takes the elements as an array of object pointers: only the array and its
            // count are fetched.
            void *array = NULL;
            NqINT count = 0;
            NqTAG list[] = {{p.d.tag, &array}, {p.d.arraysize_tag, &count}, {NqTAG_END, NULL}};
            if (p.d.flags & NqTNF_INDEXED) {
                NqGetIndexedAttr(obj, p.d.tag, p.index, &array);
                list[0].ident = NqTAG_IGNORE;
            }
            NqGetAttrsA(obj, list);
            if (!array || p.element < 0 || p.element >= count) return false;
            element = (char *)array + sizeof(NqOBJ *) * (size_t)p.element;
        } else {
            element = array_element(obj, p, &itemsize);
            if (!element) return false;
        }
        *sub = *(NqOBJ **)element;
        return true;
    }
    if (p.d.flags & NqTNF_LIST) {
        NqLIST *list = NULL;
        read_value(obj, p, &list);
        if (!p.more || !list) return false;
        char part[NAME_PART_MAX + 1];
        int terminal;
        if (!NqParseNext(&p.rest, part, &terminal)) return false;
        p.more = !terminal;
        for (NqNODE *n = list->head; n->next; n = n->next) {
            NqOBJECT *member = (NqOBJECT *)n;
            if (member->name && strcmp(member->name, part) == 0) {
                *sub = member;
                return true;
            }
        }
        return false;
    }
    read_value(obj, p, sub);
    return true;
}

// Room for any value a GET may deliver (a coordinate system or a matrix at most).
union ValueBuffer {
    double d[32];
    NqINT i;
    NqWORD w;
    NqBYTE b;
    char *s;
    void *p;
};

} // namespace

void *NqGetPubAttr(NqCLASS *, NqOBJECT *obj, char *name, NqTAGNAME *p2, void *p3)
{
    PubPath p;
    if (!parse_head(obj, name, p)) return NULL;
    if (p2) {
        p2->tag = p.d.tag;
        p2->flags = p.d.flags;
    }
    if (p.d.type == NqTID_OBJECT) {
        NqOBJ *sub;
        if (!find_sub_object(obj, p, false, &sub)) return NULL;
        if (!p.more) {
            if (p3) *(NqOBJ **)p3 = sub;
            if (p2) *p2 = p.d;
            return sub;
        }
        if (!sub) return NULL;
        return NqSendMsgA3(sub, NqRM_GETPUBATTR, p.rest, p2, p3);
    }

    bool is_array = (p.d.flags & NqTNF_ARRAY) != 0;
    if (!p.more) {
        if (is_array) {
            NqINT itemsize = 0;
            char *element = array_element(obj, p, &itemsize);
            if (!element) return NULL;
            memcpy(p3, element, (size_t)itemsize);
        } else {
            read_value(obj, p, p3);
        }
        if (p2) *p2 = p.d;
        return obj;
    }

    // A component follows: take the value, then pick from it.
    ValueBuffer local;
    memset(&local, 0, sizeof local);
    const char *value = (const char *)&local;
    if (is_array) {
        value = array_element(obj, p, NULL);
        if (!value) return NULL;
    } else {
        read_value(obj, p, &local);
    }
    switch (p.d.type) {
    case NqTID_INTEGER: memcpy(p3, value, 4); break;
    case NqTID_FLOAT: memcpy(p3, value, 8); break;
    case NqTID_WORD: memcpy(p3, value, 2); break;
    case NqTID_BYTE: memcpy(p3, value, 1); break;
    case NqTID_COLOR_RGBA:
    case NqTID_COLOR_RGB:
    case NqTID_VECTOR:
    case NqTID_VECTOR4: {
        int c = component_index(p.d.type, p.rest);
        if (c < 0) return NULL;
        memcpy(p3, value + c * sizeof(double), sizeof(double));
        if (p2) p2->type = NqTID_FLOAT;
        return obj;
    }
    case NqTID_STRING:
        *(const char **)p3 = is_array ? value : *(char *const *)value;
        if (p2) p2->type = NqTID_STRING;
        return obj;
    case NqTID_AXIS:
    case NqTID_COORDSYS: report_axis_coordsys(); return NULL;
    default: return obj;
    }
    if (p2) p2->type = p.d.type;
    return obj;
}

void *NqSetPubAttr(NqCLASS *, NqOBJECT *obj, char *name, NqTAGNAME *p2, void *p3)
{
    PubPath p;
    if (!parse_head(obj, name, p)) return NULL;
    if (p2) *p2 = p.d;

    if (p.d.type == NqTID_OBJECT) {
        NqOBJ *sub;
        if (!find_sub_object(obj, p, true, &sub)) return NULL;
        if (!p.more) return obj; // an object attribute itself is not set by name
        if (!sub) return NULL;
        return NqSendMsgA3(sub, NqRM_SETPUBATTR, p.rest, p2, p3);
    }

    if (p.d.flags & NqTNF_ARRAY) {
        NqINT itemsize = 0;
        char *element = array_element(obj, p, &itemsize);
        if (!element) return NULL;
        if (p.more) {
            if (has_components(p.d.type)) {
                int c = component_index(p.d.type, p.rest);
                if (c < 0) return NULL;
                memcpy(element + c * sizeof(double), p3, sizeof(double));
            } else if (p.d.type == NqTID_AXIS || p.d.type == NqTID_COORDSYS) {
                report_axis_coordsys();
                return NULL;
            }
            return obj;
        }
        size_t bytes;
        switch (p.d.type) {
        case NqTID_INTEGER:
        case NqTID_BOOLEAN: bytes = 4; break;
        case NqTID_FLOAT: bytes = 8; break;
        case NqTID_WORD: bytes = 2; break;
        case NqTID_BYTE: bytes = 1; break;
        case NqTID_COLOR_RGBA:
        case NqTID_VECTOR4: bytes = 4 * sizeof(double); break;
        case NqTID_COLOR_RGB:
        case NqTID_VECTOR: bytes = 3 * sizeof(double); break;
        case NqTID_AXIS: bytes = 6 * sizeof(double); break;
        case NqTID_COORDSYS: bytes = 12 * sizeof(double); break;
        default: NqError("Not supported type %d", (int)p.d.type); return NULL;
        }
        memcpy(element, p3, bytes);
        return obj;
    }

    if (p.more) {
        if (has_components(p.d.type)) {
            int c = component_index(p.d.type, p.rest);
            if (c < 0) return NULL;
            ValueBuffer copy;
            memset(&copy, 0, sizeof copy);
            read_value(obj, p, &copy);
            copy.d[c] = *(const double *)p3;
            write_value(obj, p, &copy);
        } else if (p.d.type == NqTID_AXIS || p.d.type == NqTID_COORDSYS) {
            report_axis_coordsys();
            return NULL;
        }
        return obj;
    }

    void *value;
    switch (p.d.type) {
    case NqTID_INTEGER:
    case NqTID_BOOLEAN: value = (void *)(intptr_t) * (const NqINT *)p3; break;
    case NqTID_WORD: value = (void *)(intptr_t) * (const NqWORD *)p3; break;
    case NqTID_BYTE: value = (void *)(intptr_t) * (const NqBYTE *)p3; break;
    case NqTID_FLOAT:
    case NqTID_COLOR_RGBA:
    case NqTID_COLOR_RGB:
    case NqTID_VECTOR:
    case NqTID_VECTOR4:
    case NqTID_AXIS:
    case NqTID_COORDSYS: value = p3; break;
    case NqTID_STRING: value = *(char **)p3; break;
    default: NqError("Not supported type %d", (int)p.d.type); return NULL;
    }
    write_value(obj, p, value);
    return obj;
}
