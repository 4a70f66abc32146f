// The Link's wireframe (2024, "CHRlinkWire", a wire): a glyph of the joint's type at marker 2
// (a cube for a lock, circles for a revolute joint, a helix for a screw ...), for the types whose
// look follows the relative motion a glyph at marker 1, and a red joining line, straight or a
// zig-zag for a spring, from marker 2 to marker 1. Its points are in the Link's object space,
// marker 2's frame. An update (NqWIREM_DOUPDATE) rebuilds the glyph when the link type changed
// and refreshes the moving parts; a link not valid draws nothing.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_LINKWIRE 2024u
/* class method, p3 a Link: a new wire of the Link, which the caller deletes. The registration
   names it in the Link class's NqPRIMCA_WireForObjClass / NqPRIMCA_WireForObjMth unless a wire
   class is bound there already, so that a Link answers NqPRIMM_WIREFOROBJECT with its wire. */
#define ChLINKWIREM_WIREFOROBJECT 2024001

extern "C" {
// Registers the Link class, the host's wire class and this class, once; nonzero when it is there.
NQ_EXPORT int ChrRegisterLinkWireClass(NqAPP *app);
// Names `wire_class` and its class method `method` in the class attributes NqPRIMCA_WireForObjClass
// and NqPRIMCA_WireForObjMth of `object_class`, unless a wire class is named there already (a
// property gadget binds its own): the object class's wire until then.
NQ_EXPORT void ChrBindWireUnlessBound(NqCLID object_class, NqCLID wire_class, NqINT method);
}
