// The selection functions of the physics value gadgets: the setters write an edited value to
// every selected object of an object layer, the refreshers show the selection's value in a
// gadget.
//
// Setters: with a NULL layer nothing happens. Otherwise, under the layer's exclusive lock, the
// attribute is set to the value's address on every selected object (each object copies the
// value), as one journalled write that undo takes back. A rotation or vector with a component
// that is NaN, infinite or beyond NqMAX_VALUE is refused with one report and written nowhere; so
// is a limit with such a stop, restitution, cushion, stiffness or damping, and a force with such
// a force, stiffness or damping.
//
// Refreshers: under the select list's shared lock the selected objects' values are read
// (cleared first: an object that does not answer the attribute counts with zeros); the lock is
// released before the gadget is set. The quaternion gadget shows the first value with
// NqGA_Conflict 1 as soon as a later object's value differs (Qequal), else with 0; the vector
// gadget shows the first object's vector with NqGA_Conflict 1 as soon as a second object is met.
// With no object both show zeros without a conflict.
//
// The limit, force and function refreshers show the last selected object that carries the
// attribute, never with a conflict; a selection without such an object leaves the gadget's own
// limit, force or function as it is.
#pragma once

#include "chrono/chfunction.h"
#include "chrono/chlinks.h"
#include "chrono/chmath.h"
#include "oops/nqoops.h"

NQ_EXPORT void NqOWuSetCHQuat(void *objectlayer, int attr, chrono::ChQuaternion<double> *q);
NQ_EXPORT void NqOWuSetCHVector(void *objectlayer, int attr, chrono::ChVector<double> *v);
NQ_EXPORT void NqOWuSetCHLimit(void *objectlayer, int attr, chrono::ChLinkLimit *l);
NQ_EXPORT void NqOWuSetCHLinkforce(void *objectlayer, int attr, chrono::ChLinkForce *f);
NQ_EXPORT void NqOWuSetCHFuncts(void *objectlayer, int attr, chrono::ChFunction *f);

NQ_EXPORT void NqOWuSetCHQuatGad(void *selectlist, void *gadget, int attr);
NQ_EXPORT void NqOWuSetCHVectorGad(void *selectlist, void *gadget, int attr);
// Limit: attr the limit, auxattr a double of the link, mode 0 (x, y, z, distance) or 1 (rotations).
NQ_EXPORT void NqOWuSetCHLimitGad(void *selectlist, void *gadget, int attr, int auxattr, int mode);
// Force: attr the force, auxattr and auxattr2 two doubles of the link.
NQ_EXPORT void NqOWuSetCHLinkforceGad(void *selectlist, void *gadget, int attr, int auxattr, int auxattr2);
// Function: attr the function, xattr its current abscissa (0: none); the selector then works on
// `object` with those tags, and in own-copy mode takes a copy of the function read.
NQ_EXPORT void NqOWuSetCHFunctsGad(void *selectlist, void *gadget, int attr, int xattr, void *object);
