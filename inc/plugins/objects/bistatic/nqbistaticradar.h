/*
 * The radar pair 3006 ("nqbistaticradar", a radar base 3013): the level that groups the sites
 * of one radar, receivers (3012) and transmitters (2998), as its children. It keeps one radar
 * geometry child "geom" (3057) with one base line "<receiver>-<transmitter>" per pair, in
 * receiver-major order, up to date with its sites (at most NqBISTATIC_MAXSITES of each kind),
 * and holds one solution (3009) per target the mission measures. It is ready to compute a
 * solution with at least one receiver and two transmitters.
 *
 * Record (version 2, after the radar base's): flags (long; bit 0 base planes, bit 1 Fresnel
 * ellipsoids, bit 2 Enable), serial (long), Fresnel amplitude (float; a version-1 record has
 * none and reads 0).
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQBISTATICRADAR_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQBISTATICRADAR_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/bistatic/nqbibase.h"
#include "plugins/objects/bistatic/nqbistaticbounds.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BISTATICRADAR 3006u

#define NqBISTATICRADARA_Enable 3006500            /* boolean, animatable */
#define NqBISTATICRADARA_Freshnel 3006501          /* boolean: Fresnel ellipsoids, animatable */
#define NqBISTATICRADARA_BasePlane 3006502         /* boolean: base planes, animatable */
#define NqBISTATICRADARA_Profile 3006503           /* NqBISTATICRADARPROFILE_* */
#define NqBISTATICRADARA_FreshnelAmplitude 3006504 /* NqFLOAT *: 0 .. 1, handed to the geometry */

#define NqBISTATICRADARPROFILE_ALL 0
#define NqBISTATICRADARPROFILE_AIRBORNE 1
#define NqBISTATICRADARPROFILE_SUBMARINE 2

#define NqBISTATICRADARM_NEWTRANSMITTER 3006000 /* p3 name or NULL: a new last child, or NULL */
#define NqBISTATICRADARM_NEWRECEIVER 3006001    /* p3 name or NULL: a new last child, or NULL */
/* p1 the level to search (NULL: the radar), p3 a target Id: the solution of that target, searched
   depth first through the levels below, or NULL. */
#define NqBISTATICRADARM_FINDSOLUTION 3006002
#define NqBISTATICRADARM_ISREADY 3006003        /* 1 with a receiver and two transmitters, else 0 */
#define NqBISTATICRADARM_RESERVED 3006004       /* 0 */
#define NqBISTATICRADARM_UPDATEGEOMETRY 3006005 /* the base lines anew; 1, 0 without a geometry */
#define NqBISTATICRADARM_GETGEOMETRY 3006006    /* the geometry child, made when missing */

int NqRegisterBistaticRadarClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
