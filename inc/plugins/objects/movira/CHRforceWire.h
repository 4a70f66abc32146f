// "CHRforceWire" 2025: the wireframe of a Force object, a small arrow along its X axis for a force
// and a curved arrow about it for a torque (the Force's mode at the last update), in the class's
// colour (1, 0.8, 0); it is picked along its seven segments, the hit parameter spanning them in
// eighths.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_FORCEWIRE 2025u

extern "C" {
// Registers the Force class, the host's wire class and the wire class once; 1 when it exists.
NQ_EXPORT int ChrRegisterForceWireClass(NqAPP *app);
}
