/*
 * The geoid 3030 ("geoid", a level 143): the earth's reference ellipsoid in a scene at one scene
 * unit per 1,000,000 metres, and the conversions between geographic coordinates (longitude and
 * latitude in degrees, height in metres, in this order in an NqVECTOR), the ellipsoid's surface
 * parameters (u, v) and scene positions.
 *
 * A new geoid holds a hidden sub-level "geoid-dir" with the sphere "ellipsoid" (centre at the
 * origin, A = (-6.378, 0, 0), B = (0, 0, 6.378), C = (0, -6.357, 0): the equator in the XZ
 * plane, longitude 0 on +X, the north pole on -Y) and the sphere mapping "map" of the same
 * shape. Surface parameters are the sphere's own (nqobj/nqanalytic.h): u = (longitude + 180) /
 * 360, v = (latitude + 90) / 180.
 *
 * Record (after the level's, with its children): Level (long), Min and Max (three doubles each).
 *
 * The conversions (WRAPUV, NORMALIZEBOX, LONLATTOUV, UVTOLONLAT, MERCATORTOLONLAT) touch no
 * field; EVALUATELONLAT, GEODETICTOPOS and RADIALDIRECTION only read the ellipsoid and may run
 * on several threads at once. The rest runs on the main thread or under the layer's lock.
 */
#ifndef NQ_PLUGINS_OBJECTS_EARTH_NQGEOID_H
#define NQ_PLUGINS_OBJECTS_EARTH_NQGEOID_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_GEOID 3030u

#define NqGEOIDA_Level 3030500  /* NqINT: level of detail; public "Level", animatable */
#define NqGEOIDA_Min 3030501    /* NqVECTOR *: lower corner of the box (longitude, latitude, 0) */
#define NqGEOIDA_Max 3030502    /* NqVECTOR *: upper corner */
#define NqGEOIDA_MinLon 3030503 /* NqFLOAT *: x of Min */
#define NqGEOIDA_MaxLon 3030504 /* NqFLOAT *: x of Max */
#define NqGEOIDA_MinLat 3030505 /* NqFLOAT *: y of Min */
#define NqGEOIDA_MaxLat 3030506 /* NqFLOAT *: y of Max */

/* p1 NqVECTOR * (u, v) in, p3 out: u and v wrapped into [0, 1], a path over a pole going on at
   the opposite meridian; p3, or 0 (p3 untouched) when u or v is not finite. */
#define NqGEOIDM_WRAPUV 3030000
/* p1 lower corner, p3 upper corner (longitude, latitude), both in and out: the lower longitude
   in [-180, 180], the upper one above it by less than a turn, likewise the latitudes by 180;
   0. Corners that are not finite are left as they are. */
#define NqGEOIDM_NORMALIZEBOX 3030001
/* p1 geographic vector (height in metres), p3 scene vector out: the ellipsoid's point lifted
   by height x 10^-6 units along the radial direction; p3, or 0 without the ellipsoid. */
#define NqGEOIDM_GEODETICTOPOS 3030002
/* p1 scene point, p3 out: the unit vector from the ellipsoid's centre towards it; p3 or 0. */
#define NqGEOIDM_RADIALDIRECTION 3030003
/* The render engine holding the ellipsoid, built on first use; NULL when it cannot be made. */
#define NqGEOIDM_GETENGINE 3030004
/* p1 camera, p2 lower corner out, p3 upper corner out: the box seen along the outline of the
   camera's view, with "intersection" curves of the hits in the child level "crossections"; 1,
   or 0 with the geoid's box (the whole world unless it covers it) when the outline missed. */
#define NqGEOIDM_SOLVEVIEWINTERSECTION 3030005
/* p1 camera, p3 geographic vector out: the point the line of sight meets; p3, or 0 on a miss. */
#define NqGEOIDM_VIEWCENTER 3030006
/* p1 geographic vector out, p3 surface parameters in; p1. */
#define NqGEOIDM_UVTOLONLAT 3030007
/* p1 geographic vector in, p3 surface parameters out; p3. */
#define NqGEOIDM_LONLATTOUV 3030008
/* p1 nonzero: empty an existing level; p3 a name: the child level of that name, made when
   missing. */
#define NqGEOIDM_CHILDLEVEL 3030009
#define NqGEOIDM_PASSTHROUGH 3030010
/* p1 Mercator vector (x, y in degree units), p3 geographic vector out; p3. */
#define NqGEOIDM_MERCATORTOLONLAT 3030011
/* p1 evaluation mode, p2 geographic vector, p3 scene point out: the ellipsoid's point. */
#define NqGEOIDM_EVALUATELONLAT 3030012

/* The names of the geoid's own children. */
#define NqGEOID_DIRNAME "geoid-dir"
#define NqGEOID_ELLIPSOIDNAME "ellipsoid"
#define NqGEOID_MAPNAME "map"
#define NqGEOID_CROSSECTIONS "crossections"
#define NqGEOID_CURVENAME "intersection"

int NqRegisterGeoidClass(NqAPP *app);

/* Spherical web Mercator: the degree forms (x equals the longitude, y the latitude near the
   equator) and the metre forms on the sphere of radius 6378137 m. */
NQ_EXPORT double lon2x_d(double lon);
NQ_EXPORT double x2lon_d(double x);
NQ_EXPORT double lat2y_d(double lat);
NQ_EXPORT double y2lat_d(double y);
NQ_EXPORT double lon2x_m(double lon);
NQ_EXPORT double x2lon_m(double x);
NQ_EXPORT double lat2y_m(double lat);
NQ_EXPORT double y2lat_m(double y);

NQ_EXTERN_C_END

#endif
