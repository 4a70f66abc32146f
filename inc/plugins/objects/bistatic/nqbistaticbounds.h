/*
 * The fixed capacities of the radar objects: the positions a target's track holds, the sites of
 * one kind a radar pair or a mission takes into account, and the longest name of a base line or
 * a measurement ("receiver-transmitter").
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQBISTATICBOUNDS_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQBISTATICBOUNDS_H

#include "oops/nqtags.h"

#define NqTARGET_MAXTRACK 1000     /* positions of a track; twice as many control points */
#define NqBISTATIC_MAXSITES 99     /* receivers, and transmitters, of one radar */
#define NqBISTATIC_MAXNAME 511     /* characters of a "receiver-transmitter" name */
#define NqBISTATIC_MAXSUFFIXED 254 /* characters of a name with "_freshnel" or "_polygon" */

/* The share of a primitive's surface let through (0 opaque, 1 invisible), kept by the primitive. */
#ifndef NqPRIMA_Fade
#define NqPRIMA_Fade ((NqINT)(NqTT_FMASK | 140599))
#endif

#endif
