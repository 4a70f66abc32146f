// Attributes of the host's primitives that are computed from others rather than kept: points
// on a sector's base (read only) and lengths of edges (a SET moves the edge's end).
#ifndef NQ_HOST_NQOBJ_NQDERIVED_H
#define NQ_HOST_NQOBJ_NQDERIVED_H

#include <vector>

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

} // namespace nqobj

#endif
