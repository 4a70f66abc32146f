/*
 * The position mark wire 2595 ("nqwiposmark"): draws a position mark in the wireframe
 * views (a cross or a leader line, and its coordinates) and lets it be picked by its point.
 */
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRPOSWIRE_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRPOSWIRE_H

#include "nqwire/nqwire.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WIPOSITIONMARK 2595u
#define NqWIPOSMAM_WIREFOROBJECT 2595000 /* class method: p3 the object; the new wire */

/* Registers the object class and the host's wire class first, then binds the object class to
   this wire. */
int NqRegisterWiPositionMarkClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
