// What the building, roof and room classes do alike as classes: see nqbuildclass.h.
#include "nqbuildclass.h"

#include <initializer_list>

#include "nqobj/nqlevel.h"
#include "plugins/objects/wall/nqbuildbase.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqwallprim.h"

namespace nqwall {

// The binding is read on each call, so a wire class bound later takes effect at once. Only clid is
// tested, so method must be set along with it.
void *WireBinding::wire_for(NqOBJ *obj, void *p1, void *p2) const
{
    if (!clid) return NULL; // no wire class has bound itself yet
    return NqSendClassMsgA3((NqCLID)clid, method, p1, p2, obj);
}

namespace {

void *register_extra_tag(ExtraTags *list, void *p1, void *p3) { return list->add((NqINT)NqWordToInt(p1), p3); }

} // namespace

bool class_method(const BuildingClass &c, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p3, void **answer)
{
    // A class message has the class object itself as its receiver; for an instance the answer is
    // false and *answer stays unset.
    if ((NqOBJ *)cl != obj) return false;
    switch (method) {
    case NqRCM_FREECLASS:
        c.icon->release();
        // With clid back at 0, wire_for answers NULL instead of sending to the old binding.
        c.wire->clid = c.wire->method = 0;
        NqClassRegFree(c.reg);
        *answer = NULL;
        return true;
    case NqRCM_FREECACHE:
        // The class lives on here, so only the icon goes; the wire binding and tag lists stay.
        c.icon->release();
        *answer = (void *)1;
        return true;
    case NqBBASCM_REGISTERMAPTAG: *answer = register_extra_tag(c.map_tags, p1, p3); return true;
    case NqBBASCM_REGISTERWIRETAG: *answer = register_extra_tag(c.wire_tags, p1, p3); return true;
    case NqBBASCM_REGISTERGEOMETRYTAG: *answer = register_extra_tag(c.geometry_tags, p1, p3); return true;
    case NqROOMCM_REGISTERBOOLEANWIRETAG:
        if (!c.boolean_tags) return false;
        *answer = register_extra_tag(c.boolean_tags, p1, p3);
        return true;
    default: return false;
    }
}

int register_class(NqAPP *app, const NqCLASSDEF &def, const BuildingClass &c, void (*reset)())
{
    // Finding the class id is not enough: with c.reg->cl empty the lists are cleared and the class
    // is registered again.
    if (NqClassFind(def.clid) && c.reg->cl) return 1;
    if (!NqClassFind(NqCLID_LEVEL)) return 0;
    // The first values come before the registration, which applies the user's saved defaults.
    reset();
    // boolean_tags is NULL for classes without boolean wires, hence the test in the loop.
    for (ExtraTags *list : {c.map_tags, c.wire_tags, c.geometry_tags, c.boolean_tags})
        if (list) list->clear();
    if (!NqClassRegister(app, &def, c.reg)) return 0;
    NqSetClassAttrs(def.clid, NqRCA_Description, NqClassRegText(c.reg, 0), NqTAG_END);
    return 1;
}

} // namespace nqwall
