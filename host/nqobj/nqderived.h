// Rows of the attribute tables of the host's primitives whose values the primitive's store
// keeps, and of the attributes computed from them rather than kept: points on a sector's base
// (read only) and lengths of edges (a SET moves the edge's end). A class stated by one row of a
// table of classes (TableClass) has such a table and no instance data of its own.
#ifndef NQ_HOST_NQOBJ_NQDERIVED_H
#define NQ_HOST_NQOBJ_NQDERIVED_H

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "nqobj/nqlevel.h"
#include "nqobjprivate.h"
#include "oops/nqattrtable.h"

namespace nqobj {

// ---- values the primitive's store keeps ----

template <NqINT TAG, NqTYPEID TYPE>
int kept_get(NqCLASS *, NqOBJ *obj, void *v)
{
    return store_get(obj, TAG, TYPE, v);
}
template <NqINT TAG, NqTYPEID TYPE>
int kept_set(NqCLASS *, NqOBJ *obj, void *v)
{
    return store_put(obj, TAG, TYPE, v);
}
template <NqINT TAG, NqTYPEID TYPE>
NqAttr kept(const char *name)
{
    return NqAccess(name, TAG, TYPE, kept_get<TAG, TYPE>, kept_set<TAG, TYPE>);
}
template <NqINT TAG>
NqAttr point(const char *name)
{
    return kept<TAG, NqTID_VECTOR>(name);
}
template <NqINT TAG>
NqAttr number(const char *name)
{
    return kept<TAG, NqTID_FLOAT>(name);
}
template <NqINT TAG>
NqAttr on_off(const char *name)
{
    return kept<TAG, NqTID_BOOLEAN>(name);
}
template <NqINT TAG>
NqAttr integer(const char *name)
{
    return kept<TAG, NqTID_INTEGER>(name);
}
template <NqINT TAG>
NqAttr text(const char *name)
{
    return kept<TAG, NqTID_STRING>(name);
}
// A pointer the store keeps as a word (a tag list the class hands on), given and read as it is.
template <NqINT TAG>
NqAttr word(const char *name)
{
    return kept<TAG, NqTID_WORD>(name).flagged(NqTNF_ARRAY);
}

// CREATE through the table `ac` with the values `first` taken before the creation's own tags
// (which replace them): the defaults of a new object that the primitive's store keeps.
void *create_with(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, const std::vector<NqTAG> &first,
                  const NqATTRCLASS *ac);

// Whether `obj` is a class (the class itself or a subclass, as creation and class messages
// come), not an object of it.
inline bool is_class_object(NqOBJ *obj) { return (NqOBJ *)((NqOBJECT *)obj)->nqclass == obj; }

// The tags of `tags` with those of `counts` before the others, wherever the caller put them
// (end-marked), so that the arrays of one SET or creation are read at the counts it gives.
inline std::vector<NqTAG> counts_first(NqTAG *tags, std::initializer_list<NqINT> counts)
{
    std::vector<NqTAG> first, rest;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL)
        (std::find(counts.begin(), counts.end(), t->ident) != counts.end() ? first : rest).push_back(*t);
    first.insert(first.end(), rest.begin(), rest.end());
    first.push_back({NqTAG_END, NULL});
    return first;
}

// SET through the table `ac` of the caller's `tags` in the order of `ordered` (the same tags,
// end-marked): the answer is the caller's entry of the tag answered, or the object.
inline void *set_in_order(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, std::vector<NqTAG> ordered, const NqATTRCLASS *ac)
{
    void *answer = NULL;
    NqAttrHandle(cl, obj, NqRM_SET, NULL, NULL, ordered.data(), ac, &answer);
    const NqTAG *begin = ordered.data(), *end = begin + ordered.size();
    if ((const NqTAG *)answer < begin || (const NqTAG *)answer >= end) return answer;
    NqTAG *own = NqTagFind(((const NqTAG *)answer)->ident, tags);
    return own ? (void *)own : (void *)obj;
}

// SET through the table `ac` with the counts first (counts_first).
inline void *set_counts_first(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, std::initializer_list<NqINT> counts,
                              const NqATTRCLASS *ac)
{
    return set_in_order(cl, obj, tags, counts_first(tags, counts), ac);
}

// ---- computed ----

// The point Center + cos(angle) A + sin(angle) B of the kept values of those tags.
NqVECTOR sector_point(NqOBJ *obj, NqINT center, NqINT a, NqINT b, NqINT angle);

template <NqINT CENTER, NqINT A, NqINT B, NqINT ANGLE>
int sector_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqVECTOR *)v = sector_point(obj, CENTER, A, B, ANGLE);
    return 1;
}
// A sector's end on its base, read only.
template <NqINT TAG, NqINT CENTER, NqINT A, NqINT B, NqINT ANGLE>
NqAttr sector_end(const char *name)
{
    return NqAccess(name, TAG, NqTID_VECTOR, sector_get<CENTER, A, B, ANGLE>, nullptr);
}

// |to - from|.
NqFLOAT distance(const NqVECTOR &from, const NqVECTOR &to);
// Where the end of the edge from `from` to `to` goes for the edge to be `length` long: along
// the edge, or for an edge of no length along `kept` (the direction it had) or else the x, y
// or z axis (`axis` 0, 1, 2). *dir is the unit direction taken.
NqVECTOR edge_end(const NqVECTOR &from, const NqVECTOR &to, const NqVECTOR &kept, int axis, NqFLOAT length,
                  NqVECTOR *dir);

// The length of the edge between two kept points; a SET moves `to` (keeping `from`). Where an
// edge of no length keeps the direction it had is a vector the store keeps beside the points.
NqFLOAT kept_edge_length(NqOBJ *obj, NqINT from, NqINT to);
int set_kept_edge(NqOBJ *obj, NqINT tag, NqINT from, NqINT to, int axis, NqFLOAT length);

template <NqINT FROM, NqINT TO>
int edge_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = kept_edge_length(obj, FROM, TO);
    return 1;
}
template <NqINT TAG, NqINT FROM, NqINT TO, int AXIS>
int edge_set(NqCLASS *, NqOBJ *obj, void *v)
{
    return set_kept_edge(obj, TAG, FROM, TO, AXIS, *(const NqFLOAT *)v);
}
// An edge's length: a distance, so one below 0 is refused.
template <NqINT TAG, NqINT FROM, NqINT TO, int AXIS>
NqAttr edge(const char *name)
{
    return NqAccess(name, TAG, NqTID_FLOAT, edge_get<FROM, TO>, edge_set<TAG, FROM, TO, AXIS>)
        .floor(0)
        .refused()
        .unit("m");
}

// NqPRIMM_ENUMHANDLES of a class whose points are the vector attributes `tags` (n of them, in
// object space): each is handed to the hook in the space the enumeration's tags ask for.
void *enum_point_tags(NqOBJ *obj, const NqINT *tags, int n, NqTAG *enumeration);

// A transformation of the whole geometry in object space moves those points with it (the
// primitive leaves points to the class that keeps them), set as any SET sets them.
void carry_point_tags(NqOBJ *obj, const NqPRIMTRANSFORM *rec, const NqINT *tags, int n);

// A host class of the "nqobj" library stated by one row of a table: how its superclass is
// registered, its ids, name and attribute table and what its registration made. Its objects
// keep no instance data of their own.
struct TableClass {
    int (*register_super)(NqAPP *);
    NqCLID super;
    NqCLID clid;
    const char *name;
    NqATTRCLASS attrs;
    NqCLASSREG reg;
    NqTAG *tags = nullptr; // further class attributes (its version ...), or none
};

// The rows of a class with no attributes of its own: every tag goes on to its superclass.
extern const NqTAGNAME no_attrs[];

// The table of a class whose rows are all kept or computed as above; `what` names it in reports.
inline NqATTRCLASS table_of(const NqTAGNAME *rows, const char *what)
{
    return {rows, nullptr, what, nullptr, nullptr, nullptr};
}

// What every table class answers alike: its table. Freeing the class releases its
// registration and answers false, so that the class passes the message on, as it does for
// every message answered false.
inline bool table_class_method(TableClass &c, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3,
                               void **answer)
{
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &c.attrs, answer)) return true;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&c.reg);
    return false;
}

// A class record is the one its own class id finds; an object's id finds its class.
inline bool is_class_record(NqOBJ *obj) { return (NqOBJ *)NqClassFind(((NqOBJECT *)obj)->clid) == obj; }

// A message about an object's values, which a class record (met on its way up from a subclass)
// passes on untouched: the record has none of them.
inline bool values_message(int method)
{
    switch (method) {
    case NqRM_SET:
    case NqRM_GET:
    case NqRM_COPY:
    case NqRM_DELETE:
    case NqRM_WRITE:
    case NqRM_READ: return true;
    default: return false;
    }
}

// Registers the superclass, then the class with `dispatcher`.
inline int register_table_class(NqAPP *app, TableClass &c, NqDISPATCHER dispatcher)
{
    const NqCLASSDEF def = {c.super, c.clid, dispatcher, 0, c.name, "nqobj", NULL, 0, c.tags, NULL};
    return c.register_super(app) && NqClassRegister(app, &def, &c.reg);
}

} // namespace nqobj

#endif
