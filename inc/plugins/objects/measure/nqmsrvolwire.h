/*
 * The volume measure wire 2720 ("nqwivolmeasure"): draws a volume and area measure in the
 * wireframe views with the measured volume and area as its label.
 */
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRVOLWIRE_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRVOLWIRE_H

#include "nqwire/nqwire.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WIVOLUMEMEASURE 2720u
#define NqWIVOLMEASM_WIREFOROBJECT 2720000 /* class method: p3 the object; the new wire */

/* Registers the object class and the host's wire class first, then binds the object class to
   this wire. */
int NqRegisterWiVolumeMeasureClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
