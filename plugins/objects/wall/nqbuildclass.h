// What the building, roof and room classes do alike as classes: the class object's own messages
// (freeing the class and its cache, the tag lists that other plug-ins register for what the
// builders create, the class defaults), the wire class binding and the descriptor of their
// point table.
#pragma once

#include <stddef.h>

#include "nqwallbuild.h"
#include "nqwallclass.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqwall {

// The wire class binding of a class: the wire class and its class method that makes a wire for
// an object, 0 until a wire class binds itself (through the class defaults).
struct WireBinding {
    int clid = 0, method = 0;

    // The binding's word for NqPRIMCA_WireForObjClass / NqPRIMCA_WireForObjMth, else NULL.
    int *class_int(NqINT tag);
    // NqPRIMM_WIREFOROBJECT: the bound wire class's wire for obj; NULL while nothing is bound.
    void *wire_for(NqOBJ *obj, void *p1, void *p2) const;
};

// What a building class's class object keeps: its registration, icon and wire binding, the tag
// lists its NqBBASCM_REGISTER... methods fill (`boolean`, for NqROOMCM_REGISTERBOOLEANWIRETAG,
// only the room has) and the look-ups of its integer and float class defaults.
struct BuildingClass {
    NqCLASSREG *reg;
    ClassIcon *icon;
    WireBinding *wire;
    ExtraTags *map_tags, *wire_tags, *geometry_tags, *boolean_tags;
    int *(*class_int)(NqINT);
    NqFLOAT *(*class_float)(NqINT);
};

// The class object's own messages of such a class; false for other messages and for instances.
bool class_method(const BuildingClass &c, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p3, void **answer);

// Registers such a class (a subclass of the level) once: 1 when it is registered, already or now,
// 0 when it cannot be. Registered anew (a new application in the same process), its tag lists
// start empty and `reset` gives its instance numbering and class defaults their first values,
// before the registration applies the user's saved defaults over them; then the class takes its
// first catalogue text as its description.
int register_class(NqAPP *app, const NqCLASSDEF &def, const BuildingClass &c, void (*reset)());

// The descriptor of a point table in the instance field NqTN_INSTANCE(record, field): its count,
// point size and selection come with it.
NqTAGNAME points_descr(NqSIZE instance_field);

} // namespace nqwall
