/*
 * The distance measure wire 2576 ("nqwimeasure"): draws a distance measure in the wireframe
 * views: its line, an arrow head at each end and its length above the middle. Any object class
 * that binds its wire class attributes to it is drawn the same way.
 */
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRDISTWIRE_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRDISTWIRE_H

#include "nqwire/nqwire.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WIMEASURE 2576u
#define NqWIMEASUREM_WIREFOROBJECT 2576000 /* class method: p3 the object; the new wire */

/* Registers the object class and the host's wire class first, then binds the object class to
   this wire. */
int NqRegisterWiMeasureClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
