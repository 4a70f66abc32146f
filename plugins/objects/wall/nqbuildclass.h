// What the building, roof and room classes do alike as classes: the class object's own messages
// (freeing the class and its cache, the tag lists that other plug-ins register for what the
// builders create) and the wire class binding.
#pragma once

#include <stddef.h>

#include "nqwallbuild.h"
#include "nqwallclass.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqwall {

// The wire class binding of a class: the wire class and its class method that makes a wire for
// an object, 0 until a wire class binds itself (through the class defaults).
struct WireBinding {
    int clid = 0, method = 0;

    // The class attribute rows of the binding, not public: 0 NqPRIMCA_WireForObjClass, 1
    // NqPRIMCA_WireForObjMth.
    NqAttr row(int which)
    {
        return which ? NqClassVar("WireForObjMth", NqPRIMCA_WireForObjMth, NqTID_INTEGER, &method).hidden()
                     : NqClassVar("WireForObjClass", NqPRIMCA_WireForObjClass, NqTID_INTEGER, &clid).hidden();
    }
    // NqPRIMM_WIREFOROBJECT: the bound wire class's wire for obj; NULL while nothing is bound.
    void *wire_for(NqOBJ *obj, void *p1, void *p2) const;
};

// What a building class's class object keeps: its registration, icon and wire binding, the tag
// lists its NqBBASCM_REGISTER... methods fill (`boolean`, for NqROOMCM_REGISTERBOOLEANWIRETAG,
// only the room has).
struct BuildingClass {
    NqCLASSREG *reg;
    ClassIcon *icon;
    WireBinding *wire;
    ExtraTags *map_tags, *wire_tags, *geometry_tags, *boolean_tags;
};

// The class object's own messages of such a class; false for other messages and for instances.
bool class_method(const BuildingClass &c, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p3, void **answer);

// Registers such a class (a subclass of the level) once: 1 when it is registered, already or now,
// 0 when it cannot be. Registered anew (a new application in the same process), its tag lists
// start empty and `reset` gives its instance numbering and class defaults their first values,
// before the registration applies the user's saved defaults over them; then the class takes its
// first catalogue text as its description.
int register_class(NqAPP *app, const NqCLASSDEF &def, const BuildingClass &c, void (*reset)());

} // namespace nqwall
