/*
 * The wall object 2561 ("Building") of the building plug-in: a level that owns a building.
 * Its sub-walls (nqsubwall.h) in the "wall definitions" level hold the drawn centre lines; on
 * every execution after a rebuild request the wall makes its generated levels again (walls,
 * floor, ceiling, base, wireframes, measures) and finds them by their target ids.
 *
 * The wall keeps an axis (base point and top point, object space): its direction is the
 * building's up direction, its length in absolute space the storey height.
 *
 * Record (class version 7, the same layout for every version), after the level's: both axis
 * points (three doubles each), Build, AutoTexture, Floor, Ceiling, Measures (bytes),
 * MeasureOffset, MeasureTextSize, MeasureArrowSize, BaseHeight, BaseOffset (doubles), Base,
 * GeomType, UniformDivision (bytes): 96 bytes. Generated content is not saved.
 */
#ifndef NQ_PLUGINS_OBJECTS_WALL_NQWALL_H
#define NQ_PLUGINS_OBJECTS_WALL_NQWALL_H

#include "nqobj/nqlevel.h"
#include "plugins/objects/wall/nqbuildbase.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WALL 2561u

/* Object attributes (bytes by value, read back as 32-bit integers; floats by address). */
#define NqWALLA_Height 2561500           /* NqFLOAT *: axis length in absolute space; at least 1e-8 */
#define NqWALLA_AutoTexture 2561504      /* bool, 1 */
#define NqWALLA_Floor 2561505            /* bool, 0; animatable */
#define NqWALLA_Ceiling 2561506          /* bool, 0; animatable */
#define NqWALLA_Measures 2561507         /* NqMEASURESIDE_..., 0 */
#define NqWALLA_MeasureOffset 2561508    /* NqFLOAT *; below 0 stored as 0; animatable */
#define NqWALLA_MeasureTextSize 2561509  /* NqFLOAT *; below 0 stored as 0; animatable */
#define NqWALLA_MeasureArrowSize 2561510 /* NqFLOAT *; below 0 stored as 0; animatable */
#define NqWALLA_Base 2561514             /* NqWBASE_..., 0; animatable (an integer) */
#define NqWALLA_BaseHeight 2561515       /* NqFLOAT *; below 0 stored as 0; animatable */
#define NqWALLA_BaseOffset 2561516       /* NqFLOAT *; animatable */
#define NqWALLA_WallCurves 2561520       /* GET: first child of the wall definitions, or NULL */
#define NqWALLA_GeomType 2561522         /* NqWG_..., the class default */
#define NqWALLA_UniformDivision 2561524  /* bool, 0 */

/* Class attributes: the defaults (floats by address, DefaultGeomType by value). */
#define NqWALLCA_DefaultHeight 2561501
#define NqWALLCA_DefaultThickness 2561502
#define NqWALLCA_DefaultSubThickness 2561503
#define NqWALLCA_DefaultTextSize 2561511
#define NqWALLCA_DefaultArrowSize 2561512
#define NqWALLCA_DefaultMeasureOffset 2561513
#define NqWALLCA_DefaultBaseHeight 2561517
#define NqWALLCA_DefaultBaseOffset 2561518
#define NqWALLCA_DefaultRoofHeight 2561519 /* not the wall's: goes to the level */
#define NqWALLCA_DefaultUVDensity 2561521
#define NqWALLCA_DefaultGeomType 2561523

/* Methods. The material-name methods take p3 a buffer of at least 255 bytes and answer it. */
#define NqWALLM_WALLMATERIALNAME 2561000
#define NqWALLM_FLOORMATERIALNAME 2561001
#define NqWALLM_CEILINGMATERIALNAME 2561002
#define NqWALLM_BASEMATERIALNAME 2561003
#define NqWALLM_ROOFMATERIALNAME 2561004
#define NqWALLM_ROOFBASE1MATERIALNAME 2561005
#define NqWALLM_ROOFBASE2MATERIALNAME 2561006
/* p1 NqFLOAT * inward offset (NULL: 0), p3 int * count out: the building's outer wall face moved
   inwards by the offset, absolute space, in an NqAllocMem block of count vectors the caller frees;
   NULL with count 0 when the building has no outline, NULL with a count when memory ran out. */
#define NqWALLM_BOUNDARYCURVE 2561007
#define NqWALLM_FORCEROOFUPDATE 2561008 /* the next rebuild updates the roof */

/* Target ids of the wall's generated levels (NqBBASA_TargetID). */
#define NqWTC_WALLS 2561500
#define NqWTC_BASE 2561501
#define NqWTC_FLOOR 2561502
#define NqWTC_CEILING 2561503
#define NqWTC_ROOF 2561504
#define NqWTC_ROOFDATA 2561505
#define NqWTC_WIREFRAMES 2561506
#define NqWTC_WALLCURVES 2561507 /* "wall definitions": the sub-walls */
#define NqWTC_HOLES 2561508

#define NqWG_SDS 0
#define NqWG_ANALYTIC 1

#define NqWBASE_NONE 0
#define NqWBASE_FITWALL 1
#define NqWBASE_RECTANGLE 2

#define NqMEASURESIDE_NONE 0
#define NqMEASURESIDE_RIGHT 1
#define NqMEASURESIDE_LEFT 2
#define NqMEASURESIDE_BOTH 3

int NqRegisterWallClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
