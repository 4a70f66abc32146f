// The axes wireframes of the Bodies ("CHRbodyWire" 1088: red, green and blue axes) and of the
// Markers ("CHRmarkerWire" 2042: cyan axes): three lines from the object's origin along its X, Y
// and Z axes, as long as its class's axis length when drawn. A wire is picked along the axes it
// had when it was made (the axis length of that moment).
#pragma once

#include "oops/nqoops.h"

#define ChCLID_BODYWIRE 1088u
#define ChCLID_MARKERWIRE 2042u

extern "C" {
// Register the object class, the host's wire class and the wire class once; 1 when it exists.
NQ_EXPORT int ChrRegisterBodyWireClass(NqAPP *app);
NQ_EXPORT int ChrRegisterMarkerWireClass(NqAPP *app);
}
