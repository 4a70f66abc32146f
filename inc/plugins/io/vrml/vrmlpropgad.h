/*
 * The property pages of the VRML-only classes: one page class per object class, below the
 * property-gadget root 167, bound to the class it edits and shown by the properties window.
 *
 *   2159 "PropertiesAnchor"            description, URL and parameters of an anchor
 *   2160 "PropertiesBillboard"         the axis of rotation
 *   2161 "PropertiesCollision"         the Collide switch
 *   2162 "PropertiesInline"            the URL
 *   2163 "PropertiesLOD"               the centre; the generation frame (algorithm, ratio, number
 *                                      of levels, "Generate LODs"); the level list of the one
 *                                      selected LOD: each child's name and the distance from
 *                                      which it is shown (NqLODA_Range, written into that child)
 *   2164 to 2166 the sensors           their switch, centre and size, and the target list: the
 *                                      animated objects and the sounds of the sensor's scene,
 *                                      the last one walked first; a choice names the target of
 *                                      every selected sensor
 *   2167 "PropertiesSound"             the "Sound" and "Audioclip" frames
 *   2168 "PropertiesSwitch"            one check box per child of the one selected switch: the
 *                                      child checked is the one shown (NqSWITCHA_WhichChoice)
 */
#pragma once

#include "oops/nqapp.h"

#define NqCLID_PROPERTIESANCHOR 2159u
#define NqCLID_PROPERTIESBILLBOARD 2160u
#define NqCLID_PROPERTIESCOLLISION 2161u
#define NqCLID_PROPERTIESINLINE 2162u
#define NqCLID_PROPERTIESLOD 2163u
#define NqCLID_PROPERTIESSENSORPROXIMITY 2164u
#define NqCLID_PROPERTIESSENSORTOUCH 2165u
#define NqCLID_PROPERTIESSENSORVISIBILITY 2166u
#define NqCLID_PROPERTIESSOUND 2167u
#define NqCLID_PROPERTIESSWITCH 2168u

/* Registers the page `gadget` and binds it to the class it edits, when the host has a properties
   window; nonzero when the page exists after the call. */
int RegisterVRMLPropertiesGadget(NqAPP *app, NqCLID gadget);
