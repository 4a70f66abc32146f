// "CHRforceGad" 2028: the property page of the Force objects (a page of the level gadget 653): the
// mode, the frames the point and the direction follow, the modulus and its modulation, the point
// and its motion laws, the direction, the force components as laws and the total force. Its class
// makes the Force's wireframe (CHRforceWire 2025, method 2028017).
#pragma once

#include "oops/nqoops.h"

#define ChCLID_FORCEGAD 2028u
#define CHRFORCEGADM_TAB 2028016  /* the tab widget's change */
#define CHRFORCEGADM_WIRE 2028017 /* class method, p3 a Force: a new wire of it, the caller's */

extern "C" {
// Registers the page once (the Force wire class, the value and function gadgets and the level
// gadget first), binds it to the Forces and names it the Force's wire maker; 1 when it exists.
NQ_EXPORT int ChrRegisterForceGadClass(NqAPP *app);
}
