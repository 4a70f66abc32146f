/*
 * The radar geometry 3057 ("nqradargeom", a radar base 3013): the level inside a radar pair that
 * holds the drawn geometry of each receiver/transmitter pair: its base line (3054, found by its
 * receiver and transmitter indexes), optionally the pair's first Fresnel zone as an ellipsoid
 * (a sphere 131 named "<line>_freshnel" shaped with the two sites as foci) and optionally a
 * base plane under the line (a polygon 1648 named "<line>_polygon", dropped to height -0.1 or,
 * with Geoid, a tenth of the way toward the earth's centre).
 *
 * The Fresnel radius at mid-path: r = 17.31 sqrt(D / (4 f)) metres (D the path in km, f the
 * frequency in GHz), mixed with the share a (FreshnelAmplitude) of the path length L:
 * r (1 - a) + a L, kept within 0.01 L .. L. A pair whose frequency is not positive, or whose
 * sites coincide, gets no ellipsoid.
 *
 * Record (version 1, after the radar base's): flags (long; bit 0 base planes, bit 1 Fresnel
 * ellipsoids, bit 2 Geoid), amplitude (float; a version-0 record has none and reads 0).
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQRADARGEOM_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQRADARGEOM_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/bistatic/nqbibase.h"
#include "plugins/objects/bistatic/nqbistaticbounds.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_RADARGEOM 3057u

#define NqRADARGEOMA_Freshnel 3057500          /* boolean: Fresnel ellipsoids, animatable */
#define NqRADARGEOMA_BasePlane 3057501         /* boolean: base planes, animatable */
#define NqRADARGEOMA_FreshnelAmplitude 3057502 /* NqFLOAT *: 0 .. 1, animatable */
#define NqRADARGEOMA_Geoid 3057503             /* boolean: base planes drop toward the centre */

/* p1 receiver index, p3 transmitter index: the first base line of the pair, or NULL. */
#define NqRADARGEOMM_FINDBASELINE 3057000
/* p1 receiver index, p2 transmitter index, p3 tags NqRA_Name, NqPRIMA_Color (colour *),
   NqPRIMA_Points (two points: receiver, transmitter) and NqBIBASELINEA_Frequency (NqFLOAT *,
   MHz; 1 when absent): the pair's base line made or updated in place, with its ellipsoid and
   plane as the switches say; the base line, or NULL when it could not be made. */
#define NqRADARGEOMM_MAKEBASELINE 3057001
/* Removes the ellipsoids while Fresnel is off and the planes while BasePlane is off; 0. */
#define NqRADARGEOMM_PRUNE 3057002

#define NqRADARGEOM_FRESHNELSUFFIX "_freshnel"
#define NqRADARGEOM_PLANESUFFIX "_polygon"

int NqRegisterRadargeomClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
