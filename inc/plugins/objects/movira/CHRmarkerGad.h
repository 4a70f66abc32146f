// "CHRmarkerGad" 2013: the property page of the Markers (a page of the level gadget 653): the
// absolute and body-relative placement and motion, the motion laws and their axis, the motion
// type. Its class makes the Marker's wireframe (CHRmarkerWire 2042, method 2013012).
#pragma once

#include "oops/nqoops.h"

#define ChCLID_MARKERGAD 2013u
#define CHRMARKERGADM_DUMP 2013010 /* the Markers' no-op on every selected Marker */
#define CHRMARKERGADM_TAB 2013011  /* the tab widget's change */
#define CHRMARKERGADM_WIRE 2013012 /* class method, p3 a Marker: a new wire of it, the caller's */

extern "C" {
// Registers the page once (the Marker wire class, the value and function gadgets and the level
// gadget first), binds it to the Markers and names it the Marker's wire maker; 1 when it exists.
NQ_EXPORT int ChrRegisterMarkerGadClass(NqAPP *app);
}
