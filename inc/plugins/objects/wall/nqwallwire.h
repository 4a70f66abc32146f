/*
 * The wire classes of the building plug-in, both below the host's boolean wire: they draw
 * nothing of the object itself (its generated children have wires of their own), only the
 * object's edit handle, the line between its first two points, and each keeps a class-wide
 * colour (NqWIRECA_Color, used once NqWIRECA_DefineColor is set).
 *  - the wall wire 2563 ("nqwiwall") draws buildings, roofs and rooms;
 *  - the room wire 2646 ("nqwiroom") draws rooms and adds a fixed-size room symbol at the
 *    room's floor point.
 */
#ifndef NQ_PLUGINS_OBJECTS_WALL_NQWALLWIRE_H
#define NQ_PLUGINS_OBJECTS_WALL_NQWALLWIRE_H

#include "nqwire/nqwire.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WIWALL 2563u
#define NqWIWALLM_WIREFOROBJECT 2563000 /* class method: p3 the object; the new wire */

#define NqCLID_WIROOM 2646u
#define NqWIROOMM_WIREFOROBJECT 2646000 /* class method: p3 the object; the new wire */

/* Register the object classes they draw and the host's boolean wire first, then bind those
   object classes to the wire. 1 when the class exists after the call. */
int NqRegisterWiWallClass(NqAPP *app);
int NqRegisterWiRoomClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
