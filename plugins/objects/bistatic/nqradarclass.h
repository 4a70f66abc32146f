// What the radar site, target, pair, geometry and solution classes share: their default names
// ("%s%d" from the class's "DefaultName" text and a class counter taken before it grows), the
// animation hooks of their animated rows, the walk over a level's children, and the class
// messages that free the class (its catalogue, its icon, its wire binding) and its cache.
#pragma once

#include <stdio.h>
#include <string.h>

#include <atomic>
#include <vector>

#include "nqobj/nqlevel.h"
#include "nqsystem/nqicon.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "plugins/objects/invkin/nqpointpair.h"

namespace nqradar {

enum { T_DEFAULTNAME, T_CLASSNAME };

// The next default name of a class into `name` (at least 100 bytes), the counter advanced.
inline void default_name(char *name, size_t size, const NqCLASSREG *reg, std::atomic<int> &counter)
{
    snprintf(name, size, "%s%d", NqClassRegText(reg, T_DEFAULTNAME), counter.fetch_add(1));
}

// The animated rows a SET or creation took are told to the animation system, each once.
inline void animate(const NqATTRCLASS &ac, NqOBJ *obj, NqTAG *taken, int why)
{
    nqpair::announce(ac, obj, taken, why, 0, 0, 0);
}

inline NqOBJ *child(NqOBJ *level, intptr_t n)
{
    return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(n));
}

// Whether `o` is a bistatic object measuring the target `target` from the receiver `receiver`
// and the transmitter `transmitter`: a bistatic object's own ids are read where they are kept,
// a subclass is asked (NqBISTATICM_MATCHIDS).
bool bistatic_matches(NqOBJ *o, NqINT target, NqINT receiver, NqINT transmitter);

inline std::vector<NqOBJ *> children(NqOBJ *level)
{
    std::vector<NqOBJ *> kids;
    NqOBJ *c;
    for (intptr_t i = 0; (c = child(level, i)) != NULL; i++) kids.push_back(c);
    return kids;
}

inline bool named(NqOBJ *o, const char *name)
{
    char *n = NULL;
    NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
    return n && name && strcmp(n, name) == 0;
}

// The first child named `name`, or NULL.
inline NqOBJ *child_named(NqOBJ *level, const char *name)
{
    for (NqOBJ *c : children(level))
        if (named(c, name)) return c;
    return NULL;
}

// The first child of exactly class `clid`, or NULL.
inline bool is_class(NqOBJ *o, NqCLID clid) { return o && ((NqOBJECT *)o)->clid == clid; }

// The class messages every radar class answers alike: FREECLASS closes the catalogue, forgets
// the icon and the wire binding; FREECACHE releases the icon. True when `method` was one.
inline bool class_message(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, NqCLASSREG *reg,
                          NqHeldIcon<16> *icon, nqpair::WireFor *wire_for, void **answer)
{
    if ((NqOBJ *)cl != obj) return false;
    switch (method) {
    case NqRCM_FREECLASS:
        if (icon) icon->release();
        if (wire_for) *wire_for = nqpair::WireFor();
        NqClassRegFree(reg);
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        *answer = NULL;
        return true;
    case NqRCM_FREECACHE:
        if (icon) icon->release();
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        *answer = (void *)1;
        return true;
    default: *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3); return true;
    }
}

// The wire an object class's binding makes for `obj`: the bound class's method, NULL when the
// binding is unset or its class is not registered.
inline NqOBJ *bound_wire(const nqpair::WireFor &w, void *p1, void *p2, NqOBJ *obj)
{
    if (!w.wire_class || !NqClassFind((NqCLID)w.wire_class)) return NULL;
    return (NqOBJ *)NqSendClassMsgA3((NqCLID)w.wire_class, w.wire_mth, p1, p2, obj);
}

} // namespace nqradar
