/*
 * The geographic map 3019 ("nqgeomap", a level 143): a flat, textured map picture under the
 * radar scene, one rectangle child spanning longitudes -pi .. pi and latitudes -pi/2 .. pi/2
 * (radians as scene units) 0.001 below the horizontal plane, textured with NqGEOMAP_TEXTURE.
 * Maps take their default name and serial from one class counter stepping by two: the first
 * map is "Geomap0" with serial 1, the second "Geomap2" with serial 3. ShowBases is stored,
 * saved and reported; the map does not act on it.
 *
 * Record (version 0, after the level's): ShowBases, serial (longs). The rectangle is an
 * ordinary child of the level.
 *
 * The map tool 3020 ("nqgeomapt") is a button of the radar tool group that drags the macro
 * "Geomap", which runs the primitive layer's extension method "nqgeomap_newgeomap": one map
 * created and inserted in the layer, one undo step.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQGEOMAP_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQGEOMAP_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_GEOMAP 3019u
#define NqGEOMAPA_ShowBases 3019500 /* boolean, animatable */
#define NqGEOMAPA_Serial 3019501    /* NqINT */

/* The map picture, relative to the application's working directory. */
#define NqGEOMAP_TEXTURE "./models/bistatic/southernfinland.jpg"

#define NqCLID_GEOMAPTOOL 3020u
#define NqGEOMAP_NEWGEOMAP "nqgeomap_newgeomap"

int NqRegisterGeomapClass(NqAPP *app);
int NqRegisterGeomapToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
