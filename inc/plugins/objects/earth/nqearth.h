/*
 * The earth 3024 ("nqearth", a level 143): a globe dressed with map tiles. Its children are the
 * geoid "geoid", the camera "camera", the latitude/longitude grid "grid" and the tile tree
 * "tiles" (one level per piece of a tile's key "z/x/y", the mesh in the last, named with the
 * whole key; every level and mesh stamped with NqEARTHA_Stamp, the generation that last wanted
 * it).
 *
 * While Active, a change of the camera or the geoid queues one view update on the idle queue:
 * it finds the box the camera sees, the zoom (the geoid's Level plus ZOOMFOREXTENT, lowered
 * until the range holds at most NqEARTH_MAXTILES tiles, never above the service's cap) and the
 * tile range; a new range starts a new generation and a tile pass, which keeps the tiles already
 * built and builds the missing ones in batches of NumThreads on the executor (NqTTM_DOASYNC on
 * the passes' object NqCLID_EARTHPASS, which hears the steps of a pass also after its earth
 * was deleted).
 * Each pass takes a copy of the earth's settings and holds its services and geoid, so that
 * changes on the main thread, or the earth's deletion, never reach a running batch; a pass whose
 * generation is no longer the newest, or whose earth was deleted, inserts nothing. The tree is
 * changed only under the scene's exclusive lock (NqTTM_DOASYNCEXCLUSIVE, and on the main thread
 * the lock of NqTTM_EXCLUSIVELAYER) together with the earth's own.
 *
 * Record (after the level's): flags, a reserved long, LowBound, HighBound, OrderLon, OrderLat,
 * ResolLon, ResolLat, MapServer, ElevServer, Quality, the generation, x min, y min, x max, y max,
 * NumThreads; read values beyond their attribute's bounds are clamped as SET clamps them.
 */
#ifndef NQ_PLUGINS_OBJECTS_EARTH_NQEARTH_H
#define NQ_PLUGINS_OBJECTS_EARTH_NQEARTH_H

#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/earth/nqearthplugin.h"

NQ_EXTERN_C_BEGIN

#define NqEARTH_VERSION 5
/* The object the steps of the tile passes run on (one for the process). */
#define NqCLID_EARTHPASS 9941u
#define NqEARTH_MAXSERVICES 100
/* The most tiles one pass builds: a finer zoom is lowered until its range holds no more. */
#define NqEARTH_MAXTILES 1024

#define NqEARTHA_Active 3024500            /* boolean, public, animatable */
#define NqEARTHA_LowBound 3024501          /* NqFLOAT * */
#define NqEARTHA_HighBound 3024502         /* NqFLOAT * */
#define NqEARTHA_Color 3024504             /* boolean: map textures */
#define NqEARTHA_Elevation 3024505         /* boolean: elevation displacement */
#define NqEARTHA_OrderLon 3024506          /* 2 .. 4 */
#define NqEARTHA_OrderLat 3024507          /* 2 .. 4 */
#define NqEARTHA_ResolLon 3024508          /* 8 .. 24 */
#define NqEARTHA_ResolLat 3024509          /* 4 .. 24 */
#define NqEARTHA_MapServer 3024510         /* index into the service table */
#define NqEARTHA_ElevServer 3024511        /* index into the service table */
#define NqEARTHA_Quality 3024512           /* level offset of the zoom */
#define NqEARTHA_Grid 3024513              /* boolean */
#define NqEARTHA_Latitude 3024514          /* NqFLOAT *: under the camera */
#define NqEARTHA_Longitude 3024515         /* NqFLOAT * */
#define NqEARTHA_NumThreads 3024516        /* 1 .. 32: tiles per batch */
#define NqEARTHCA_DefaultMapServer 3024517 /* class attribute: 0 or 1 */
/* The stamp of the tile tree's levels and meshes (an integer typed tag). */
#define NqEARTHA_Stamp ((NqINT)(NqTT_IMASK | 3024500))
/* GET, read only: the generation, the zoom and the busy count. */
#define NqEARTHA_Generation 3024530
#define NqEARTHA_Zoom 3024531
#define NqEARTHA_Busy 3024532

#define NqEARTHM_APPLYREQUEST 3024000
#define NqEARTHM_UPDATETILES 3024001
#define NqEARTHM_CHILDLEVEL 3024002 /* p3 name */
#define NqEARTHM_INSERTTILE 3024003 /* p1 level, p2 key, p3 mesh or NULL */
#define NqEARTHM_PURGEREQUEST 3024004
#define NqEARTHM_FINDTILE 3024005      /* p1 level, p3 key */
#define NqEARTHM_ZOOMFOREXTENT 3024006 /* p1 lower, p3 upper (lon, lat) NqVECTOR * */
#define NqEARTHM_MAKEPOINTS 3024007    /* p1 geoid, p2 c1, p3 c2: NqVECTOR4 array (NqFreeMem) */
#define NqEARTHM_MAKETILEMESH 3024008  /* p1 name, p2 stamp, p3 points */
#define NqEARTHM_RESETTILES 3024009
#define NqEARTHM_QUADKEYTOTEXTURENAME 3024011      /* p1 out, p3 key */
#define NqEARTHM_QUADKEYTODISPLACEMENTNAME 3024012 /* p1 out, p3 key */
#define NqEARTHM_QUADKEYTODIRNAME 3024013          /* p1 out, p2 directory, p3 name */
#define NqEARTHM_SETGEOIDLEVEL 3024014             /* p3 level */
#define NqEARTHM_ISVALIDPNG 3024015                /* p3 file name */
#define NqEARTHM_UPDATEGRID 3024016                /* p2 lower, p3 upper */
#define NqEARTHM_BATCHDONE 3024017
#define NqEARTHM_MAKETILE 3024018
#define NqEARTHM_VIEWUPDATE 3024019
#define NqEARTHM_QUEUEPURGE 3024021

/* The labels of the service table's indices, NULL ended. */
extern const char *const NqEarthServiceLabels[];

int NqRegisterEarthClass(NqAPP *app);

/* The parameter of control point i of a tile of order `order` and `resol` spans (orders 2 .. 4). */
static inline double NqEarthKnotParam(int i, int order, int resol)
{
    return (double)(order >= 4 ? i - 1 : i) / (double)resol;
}

NQ_EXTERN_C_END

#endif
