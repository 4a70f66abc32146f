/*
 * The tile services of the earth plug-in: the base 9939 ("nqsrvmap", a model 6) and its
 * services Google 3039, OpenStreetMap 3040, Maanmittauslaitos 3041 and Amazon 3058.
 *
 * A tile (x, y) of zoom z spans 360 / 2^z degrees of longitude and 180 / 2^z of latitude, y
 * growing northwards from the south pole; zooms are kept to 0 .. NqSRVMAP_MAXZOOM. Its key is
 * "z/x/y" with x and y wrapped into 0 .. 2^z - 1, and it is cached in the user folder as
 * <service>/<z>/<x>/<y>.png (map images) or <y>_elev.avs (elevation images), <service> being the
 * service object's name when that is a plain file name (letters, digits, blanks and "_-.,()+",
 * no leading "."), else the class's default name. The acquire methods answer the cache file of
 * a tile, downloading it with the service's transfer object when no complete image is cached:
 * a column beyond the world wraps round, a row beyond it is no tile (NULL). Elevation images
 * are taken only from a service that delivers terrarium heights (NqSRVMAPA_Terrarium); the
 * others answer NULL for elevation, as after a failed download.
 *
 * The server addresses are settings of the user registry key "nqearth" (http or https
 * addresses; a value that is none keeps the default). The acquire and tile methods may run on
 * several threads at once; one tile's file is fetched by one of them at a time.
 */
#ifndef NQ_PLUGINS_OBJECTS_EARTH_NQSRVMAP_H
#define NQ_PLUGINS_OBJECTS_EARTH_NQSRVMAP_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SRVMAP 9939u
#define NqCLID_SRVGOOGLE 3039u
#define NqCLID_SRVOSM 3040u
#define NqCLID_SRVMML 3041u
#define NqCLID_SRVAMAZONAVS 3058u

#define NqSRVMAPA_Transfer 9939500  /* NqOBJ *: the transfer object, referenced while held */
#define NqSRVMAPA_TileSize 9939501  /* NqINT: pixels per tile edge (1 to 4096), 256 */
#define NqSRVMAPA_Terrarium 9939502 /* NqINT, read only: 1 when the elevation images are terrarium heights */
#define NqSRVMAP_DEFAULTDIR 9939503 /* char *: the folder of a service whose name is no plain file name */

/* Buffers: file names and keys NqSRVMAP_NAMESIZE bytes, URLs NqSRVMAP_URLSIZE. */
#define NqSRVMAP_NAMESIZE 256
#define NqSRVMAP_URLSIZE 512
#define NqSRVMAP_MAXZOOM 30

/* A tile's numbers, as p2 (or p1) of the methods. */
typedef struct nqtilexy {
    NqINT x, y;
} NqTILEXY;

#define NqSRVMAPM_QUADKEY 9939000                   /* p1 out, p2 NqTILEXY *, p3 zoom: p1 */
#define NqSRVMAPM_QUADKEYTOTEXTURENAME 9939001      /* p1 out, p3 key "z/x/y" as QUADKEY makes it: p1, else NULL */
#define NqSRVMAPM_QUADKEYTODISPLACEMENTNAME 9939002 /* as 9939001 */
#define NqSRVMAPM_QUADKEYTODIRNAME 9939003          /* p1 out, p2 directory, p3 name: p1 */
#define NqSRVMAPM_ISCACHED 9939004                  /* p1 0 map / 1 elevation, p3 file name: 1 or 0 */
#define NqSRVMAPM_COLORURL 9939005                  /* p1 NqTILEXY *, p2 zoom, p3 out URL: p3, or NULL */
#define NqSRVMAPM_ELEVATIONURL 9939006              /* as NqSRVMAPM_COLORURL */
#define NqSRVMAPM_ACQUIRECOLOR 9939007              /* p1 out file name, p2 NqTILEXY *, p3 zoom: p1 or NULL */
#define NqSRVMAPM_ACQUIREELEVATION 9939008          /* as NqSRVMAPM_ACQUIRECOLOR */
#define NqSRVMAPM_LONLATTOTILE 9939009 /* p1 NqTILEXY * out, p2 NqFLOAT[2] (lon, lat; lat clamped in place), p3 zoom */
#define NqSRVMAPM_TILETOLONLAT 9939010 /* p1 NqVECTOR * out (lon, lat, 0) of the corner, p2 NqTILEXY *, p3 zoom */
#define NqSRVMAPM_TOSERVICE 9939012    /* p1 out, p3 in NqVECTOR *: p1, a copy */
#define NqSRVMAPM_FROMSERVICE 9939013  /* p1 in, p3 out: p3, a copy */

/* The user registry key of the settings, and its values (defaults in brackets). */
#define NqSRVMAP_REGKEY "nqearth"
#define NqSRVMAP_GOOGLESERVER "GoogleServer"     /* ["https://mt1.google.com"] */
#define NqSRVMAP_TOPOSERVER "TopoServer"         /* ["https://tile.opentopomap.org"] */
#define NqSRVMAP_OSMSERVER "OsmServer"           /* ["https://tile.openstreetmap.org"] */
#define NqSRVMAP_MMLSERVER "MmlServer"           /* ["https://avoin-karttakuva.maanmittauslaitos.fi"] */
#define NqSRVMAP_MMLCOVERAGE "MmlCoverageServer" /* ["https://avoin-karttakuva.maanmittauslaitos.fi"] */
#define NqSRVMAP_TERRAINSERVER "TerrainServer"   /* ["https://s3.amazonaws.com"] */

int NqRegisterSrvMapClass(NqAPP *app);
int NqRegisterSrvGoogleClass(NqAPP *app);
int NqRegisterSrvOsmClass(NqAPP *app);
int NqRegisterSrvMmlClass(NqAPP *app);
int NqRegisterSrvAmazonavsClass(NqAPP *app);

NQ_EXTERN_C_END

#ifdef __cplusplus
#include <string>
namespace nqsrvmap {
/* The address of a server kind (one of the value names above) with no "/" at its end. */
std::string server_address(const char *setting, const char *fallback);
/* The tile's numbers as the server takes them: x wrapped into the world, false for a row
   beyond it. */
bool server_tile(const NqTILEXY *xy, intptr_t zoom, NqTILEXY *out, int *z);
/* Creation of a service: the name tag "<default name><counter>" in front of the caller's. */
void *create_named(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, const char *name, int count);
/* The formatted URL into out (NqSRVMAP_URLSIZE bytes), NULL when it does not fit. */
void *put_url(char *out, const char *format, ...) __attribute__((format(printf, 2, 3)));
} // namespace nqsrvmap
#endif

#endif
