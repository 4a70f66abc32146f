// The System's wireframe (2494, "CHRsystemWire", a wire): the contacts the collision detection
// found in the working system, a pair of diamonds at the two points of each, coloured by the
// contact's state (its normal reaction: orange while 0 or less, green above). The System's
// children are drawn by their own wires.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_SYSTEMWIRE 2494u

extern "C" {
// Registers the System class, the host's wire class and this class, once; nonzero when it is there.
NQ_EXPORT int ChrRegisterSystemWireClass(NqAPP *app);
}
