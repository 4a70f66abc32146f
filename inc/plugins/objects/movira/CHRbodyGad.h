// "CHRbodyGad" 2010: the property page of the Bodies (a page of the level gadget 653): mass,
// inertia, the switches and speed limits, the placement and motion, the collision settings, and
// the recomputation of the mass from the geometry. Its class makes the Body's wireframe
// (CHRbodyWire 1088, method 2010018).
#pragma once

#include "oops/nqoops.h"

#define ChCLID_BODYGAD 2010u
#define CHRBODYGADM_TAB 2010012       /* the tab widget's change */
#define CHRBODYGADM_WIRE 2010018      /* class method, p3 a Body: a new wire of it, the caller's */
#define CHRBODYGADM_RECOMPUTE 2010023 /* the mass, inertia and centre of every selected Body again */

extern "C" {
// Registers the page once (the Body wire class, the value gadgets and the level gadget first),
// binds it to the Bodies and names it the Body's wire maker; 1 when it exists.
NQ_EXPORT int ChrRegisterBodyGadClass(NqAPP *app);
}
