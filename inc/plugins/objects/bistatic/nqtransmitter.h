/*
 * The radar transmitter 2998 ("nqtransmitter", a point light 501): the illuminating site of a
 * radar pair, placed above the earth sphere. It answers the radar base's Id (a fresh
 * NqUniqueId() at creation, kept by a copy, an assignment keeps the assigned one's own) and
 * Altitude itself, and keeps ShowBases, its type (0 generic, 1 FM, 2 TV), its wavelength in
 * metres (within 0.001 .. 1000, set also as a frequency in MHz) and its power.
 *
 * Record (version 2, after the light's): Id, ShowBases, type (longs), wavelength, power
 * (floats).
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQTRANSMITTER_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQTRANSMITTER_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/bistatic/nqbibase.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TRANSMITTER 2998u

#define NqTRANSMITTERA_ShowBases 2998500  /* boolean, animatable */
#define NqTRANSMITTERA_Type 2998501       /* NqTRANSMITTERTYPE_* */
#define NqTRANSMITTERA_WaveLength 2998502 /* NqFLOAT *, metres: 0.001 .. 1000, animatable */
#define NqTRANSMITTERA_Frequency 2998503  /* NqFLOAT *, MHz: set as the wavelength 300 / MHz */
#define NqTRANSMITTERA_Power 2998504      /* NqFLOAT *, animatable */

#define NqTRANSMITTERTYPE_GENERIC 0
#define NqTRANSMITTERTYPE_FM 1
#define NqTRANSMITTERTYPE_TV 2

/* The transmitter interactor's wire maker, the class's wire binding (set by the plug-in). */
#define NqCLID_IATRANSMITTER 3048u
#define NqIATRANSMITTERM_NEWWIRE 3048000

int NqRegisterTransmitterClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
