// The line wireframes of the physics objects, each picked along its segments:
// - "CHRforceWire" 2025: a small arrow along the Force's X axis for a force and a curved arrow
//   about it for a torque (the Force's mode at the last update), in (1, 0.8, 0); the hit parameter
//   spans the seven segments in eighths;
// - "CHRplacerWire" 2265: the line from the Placer's origin to its far end (its distance along X
//   at the last update), in (1, 0.7, 0.7); the hit parameter is half the line's;
// - "CHRbodyWire" 1088 (red, green and blue axes) and "CHRmarkerWire" 2042 (cyan axes): three
//   lines from the object's origin along its X, Y and Z axes, as long as its class's axis length
//   when drawn; picked along the axes it had when made (the axis length of that moment).
#pragma once

#include "oops/nqoops.h"

#define ChCLID_FORCEWIRE 2025u
#define ChCLID_PLACERWIRE 2265u
#define ChCLID_BODYWIRE 1088u
#define ChCLID_MARKERWIRE 2042u

extern "C" {
// Register the object class, the host's wire class and the wire class once; 1 when it exists.
NQ_EXPORT int ChrRegisterForceWireClass(NqAPP *app);
NQ_EXPORT int ChrRegisterPlacerWireClass(NqAPP *app);
NQ_EXPORT int ChrRegisterBodyWireClass(NqAPP *app);
NQ_EXPORT int ChrRegisterMarkerWireClass(NqAPP *app);
}
