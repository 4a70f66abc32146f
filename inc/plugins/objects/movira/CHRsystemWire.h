// The System's wireframe (2494, "CHRsystemWire", a wire): the contacts the collision detection
// found in the working system, a pair of diamonds at the two points of each, coloured by the
// contact's state (its normal reaction: orange while 0 or less, green above). The System's
// children are drawn by their own wires.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_SYSTEMWIRE 2494u
/* class method, p3 a System: a new wire of the System, which the caller deletes. The registration
   names it in the System class's NqPRIMCA_WireForObjClass / NqPRIMCA_WireForObjMth unless a wire
   class is bound there already, so that a System answers NqPRIMM_WIREFOROBJECT with its wire and
   the scene's wireframe draw reaches it. */
#define ChSYSWIREM_WIREFOROBJECT 2494001

extern "C" {
// Registers the System class, the host's wire class and this class, once; nonzero when it is there.
NQ_EXPORT int ChrRegisterSystemWireClass(NqAPP *app);
}
