// Attributes of the host's primitives that are computed from others rather than kept: points
// on a sector's base (read only) and lengths of edges (a SET moves the edge's end).
#ifndef NQ_HOST_NQOBJ_NQDERIVED_H
#define NQ_HOST_NQOBJ_NQDERIVED_H

#include <vector>

#include "nqobj/nqlevel.h"
#include "nqobjprivate.h"

namespace nqobj {

// The point Center + cos(angle) A + sin(angle) B, read only.
struct SectorPoint {
    NqINT tag, center, a, b, angle;
};

// The length |to - from|; a SET moves `to` along the edge, keeping `from` (an edge of no
// length grows along the axis numbered `axis`: 0 x, 1 y, 2 z).
struct EdgeLength {
    NqINT tag, from, to;
    int axis;
};

struct DerivedRules {
    std::vector<SectorPoint> points;
    std::vector<EdgeLength> edges;
};

// The entries of `tags` that are kept as given (the derived ones taken out, end-marked); the
// lengths asked for go to *lengths in list order.
std::vector<NqTAG> kept_tags(const DerivedRules &rules, NqTAG *tags, std::vector<NqTAG> *lengths);

// Sets each length of `lengths` on `obj` by moving its edge's end (through the superclass
// of `cl`, so that the primitive stores and announces the point); true when any was set.
bool set_lengths(NqCLASS *cl, NqOBJ *obj, const DerivedRules &rules, const std::vector<NqTAG> &lengths);

// Writes the derived values `tags` asks for; true when it asked for any.
bool get_derived(NqOBJ *obj, const DerivedRules &rules, NqTAG *tags);

// CREATE, SET and GET of a class with derived attributes: the kept ones go to the superclass,
// the derived ones are computed. False for any other method.
bool handle_derived(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, const DerivedRules &rules,
                    void **answer);

// NqPRIMM_ENUMHANDLES of a class whose points are the vector attributes `tags` (n of them, in
// object space): each is handed to the hook in the space the enumeration's tags ask for.
void *enum_point_tags(NqOBJ *obj, const NqINT *tags, int n, NqTAG *enumeration);

// A transformation of the whole geometry in object space moves those points with it (the
// primitive leaves points to the class that keeps them); set through the superclass of `cl`.
void carry_point_tags(NqCLASS *cl, NqOBJ *obj, const NqPRIMTRANSFORM *rec, const NqINT *tags, int n);

// A host class of the "nqobj" library stated by one row of a table: how its superclass is
// registered, its ids, name and attribute table, the attributes derived from others and what
// its registration made. Its objects keep no instance data of their own.
struct TableClass {
    int (*register_super)(NqAPP *);
    NqCLID super;
    NqCLID clid;
    const char *name;
    const NqTAGNAME *attrs;
    DerivedRules derived;
    NqCLASSREG reg;
    NqTAG *tags = nullptr; // further class attributes (its version ...), or none
};

// What every table class answers alike: its attributes and the derived ones. Freeing the
// class releases its registration and answers false, so that the class passes the message
// on, as it does for every message answered false.
inline bool table_class_method(TableClass &c, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3,
                               void **answer)
{
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, c.attrs, answer)) return true;
    if (handle_derived(cl, obj, method, p1, p2, p3, c.derived, answer)) return true;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&c.reg);
    return false;
}

// Registers the superclass, then the class with `dispatcher`.
inline int register_table_class(NqAPP *app, TableClass &c, NqDISPATCHER dispatcher)
{
    const NqCLASSDEF def = {c.super, c.clid, dispatcher, 0, c.name, "nqobj", NULL, 0, c.tags, NULL};
    return c.register_super(app) && NqClassRegister(app, &def, &c.reg);
}

} // namespace nqobj

#endif
