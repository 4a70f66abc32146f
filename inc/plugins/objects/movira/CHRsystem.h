// The physics System object (2003, "System", a level): the group of a scene that holds a
// multibody model. Its class finds System objects (ChSYSCM_GETSYSTEMLEVEL) and rebuilds the
// plug-in's scene system from the scene (ChSYSCM_REBUILD): the bodies, markers and links found
// in the hierarchy, with the links' markers restored by identifier.
#pragma once

#include "oops/nqoops.h"
#include "plugins/objects/movira/CHglobalNqD.h"

#define ChSYSA_System 2003500 /* chrono::ChSystem *, read only: the plug-in's scene system */

extern "C" {
// Registers the System class once; nonzero when it is there.
NQ_EXPORT int ChrRegisterSystemClass(NqAPP *app);
}
