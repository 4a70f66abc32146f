/*
 * The transmitter interactor 3048 ("nqiatransmitter", on the host's point-light creation
 * interactor 303): the host's two clicks place a transmitter of the interactor's type (its low 8
 * bits) where the light would stand, coloured from a class-wide cycle of six colours (red,
 * green, blue, yellow, magenta, cyan; the seventh is red again). Its class message
 * NqIATRANSMITTERM_NEWWIRE (p3 a transmitter) answers the transmitter's wire: none, the host's
 * wireframe code draws point lights itself.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQIATRANSMITTER_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQIATRANSMITTER_H

#include "oops/nqoops.h"
#include "plugins/objects/bistatic/nqtransmitter.h"

NQ_EXTERN_C_BEGIN

#define NqIATRANSMITTERA_Type 3048500 /* NqTRANSMITTERTYPE_*: the type of the transmitters made (low 8 bits kept) */

int NqRegisterIaTransmitterClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
