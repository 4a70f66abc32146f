// "CHRplacerGad" 2264: the property page of the Placers (a page of the level gadget 653): the
// distance of the first child along the Placer's X axis and its angle about the Z direction. Its
// class makes the Placer's wireframe (CHRplacerWire 2265, method 2264002).
#pragma once

#include "oops/nqoops.h"

#define ChCLID_PLACERGAD 2264u
#define CHRPLACERGADM_WIRE 2264002 /* class method, p3 a Placer: a new wire of it, the caller's */

extern "C" {
// Registers the page once (the Placer wire class and the level gadget first), binds it to the
// Placers and names it the Placer's wire maker; 1 when it exists.
NQ_EXPORT int ChrRegisterPlacerGadClass(NqAPP *app);
}
