// What the wall wire and the room wire share: both are boolean wires that draw nothing of their
// object, only its edit handle line, and keep a class colour. Each class states itself in one
// BuildingWire; the common dispatcher answers what both answer alike.
#ifndef NQ_PLUGINS_OBJECTS_WALL_NQWALLWIRECLASS_H
#define NQ_PLUGINS_OBJECTS_WALL_NQWALLWIRECLASS_H

#include "core/nqcolor.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirecolor.h"
#include "oops/nqoops.h"

namespace nqwall {

struct BuildingWire {
    NqCLID clid;
    int wire_method; // the class method that makes a wire for an object
    const char *name;
    const char *description;
    NqCLASSREG reg;
    NqWIRECOLOR color; // the class colour
};

// The object the wire draws, or NULL.
NqOBJ *wire_object(NqCLASS *cl, NqOBJ *wire);

// The object's points (object space), or NULL when it has none.
NqVECTOR *object_points(NqOBJ *object);

// The table (no instance attributes of their own, each class's colour as its class
// attributes), CREATE, RENDER, RENDEREDITHANDLES, the wire-making method and
// FREECLASS as both classes answer them; every other method goes to the boolean wire.
void *building_wire_dispatch(BuildingWire &w, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

// Whether the class is registered (by an earlier call).
bool building_wire_registered(const BuildingWire &w);

// Registers the class once (1 when it exists, also from an earlier call) after the host's
// boolean wire, and binds each of the `count` object classes to it.
int register_building_wire(BuildingWire &w, NqAPP *app, NqDISPATCHER dispatcher, const NqCLID *objects, int count);

} // namespace nqwall

#endif
