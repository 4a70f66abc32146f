/*
 * The angle measure wire 2584 ("nqwianglemeasure"): draws an angle measure in the
 * wireframe views: its legs, an arc between them and the angle.
 */
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRANGLEWIRE_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRANGLEWIRE_H

#include "nqwire/nqwire.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WIANGLEMEASURE 2584u
#define NqWIAMEM_WIREFOROBJECT 2584000 /* class method: p3 the object; the new wire */

/* Registers the object class and the host's wire class first, then binds the object class to
   this wire. */
int NqRegisterWiAngleMeasureClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
