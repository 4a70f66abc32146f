/*
 * The target wire 3069 ("nqwitarget", a boolean wire 8): draws a target's recorded track as one
 * open yellow polyline over what the boolean wire draws of the target's children. Its class
 * colour ("Color", "DefineColor") is kept as every wire class's; the track stays yellow.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQWITARGET_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQWITARGET_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WITARGET 3069u

int NqRegisterWiTargetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
