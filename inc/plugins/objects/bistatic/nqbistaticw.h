/*
 * The bistatic wire 2993 ("nqbistaticw", a boolean wire 8): draws a bistatic object as the
 * closed triangle receiver, transmitter, target (its control polygon) and its three handles.
 * Its class colour is (0.3, 1.0, 0.7) once "DefineColor" is set; until then the wire base's.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQBISTATICW_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQBISTATICW_H

#include "oops/nqoops.h"
#include "nqwire/nqwire.h"
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BISTATICWIRE 2993u

#define NqBISTATICWM_WIREFOROBJECT 2993000 /* class message: p3 the object; the new wire */

int NqRegisterBistaticWireClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
