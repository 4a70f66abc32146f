/*
 * The plant class 2541 ("Plant") of the plant generator libnqplant: the level that seed, branch
 * and leaf definitions share, with the orientation step that places a child on its parent, the
 * repeatable random draw `plantrand`, and the growth context a seed hands to its definitions for
 * one growth pass with the records of the geometry it collects per output level.
 */
#ifndef NQ_PLUGINS_OBJECTS_PLANT_NQPLANT_H
#define NQ_PLUGINS_OBJECTS_PLANT_NQPLANT_H

#include "core/nqcolor.h"
#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqobj/nqlevel.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PLANT 2541u

/* p1 the growth context, p3 the NqPLANTA_ orientation tags: writes the child's system into
   NqPLANTA_Orientation2 and advances the key by two draws; 1, or 0 when a system is missing. */
#define NqPLANTM_SUBORIENTATION 2541000
#define NqPLANTM_BEGINGROW 2541001 /* p3 the growth context; 1 */
#define NqPLANTM_ENDGROW 2541002   /* p3 the growth context; 1 */
#define NqPLANTM_RESET 2541003     /* back to the defaults */

#define NqPLANTA_Gravity 2541500            /* NqFLOAT *, default 0 */
#define NqPLANTA_Orientation1 2541501       /* NqCOORDSYS *: the parent's system */
#define NqPLANTA_Orientation2 2541502       /* NqCOORDSYS *: the child's system, written */
#define NqPLANTA_HorizontalIndex 2541503    /* int, default 0 */
#define NqPLANTA_HorizontalCount 2541504    /* int, default 1; below 1 counts as 1 */
#define NqPLANTA_HorizontalAngleRnd 2541505 /* NqFLOAT *, default 0 */
#define NqPLANTA_HorizontalSpread 2541506   /* NqFLOAT *, default 0 */
#define NqPLANTA_VerticalAngle 2541507      /* NqFLOAT * (radians), default pi/4 */
#define NqPLANTA_VerticalAngleRnd 2541508   /* NqFLOAT *, default 0 */
#define NqPLANTA_Radius 2541509             /* NqFLOAT *, default 0 */
#define NqPLANTA_RandomKey 2541510          /* NqINT *: the key, advanced; without it a key of 0 */
/* Marks generated levels, generated geometry and definitions with their own output level: an
   int tagged value ('I' over 2541500) that any object may carry; absent reads as 0. */
#define NqPLANTA_TargetID ((NqINT)(((NqUINT)'I' << 24) | 2541500u))

/* The host's primitive messages and attributes the plant classes use, as the host numbers them
   (where its headers do not declare them). */
#ifndef NqPRIMM_ISCHILDDEPENDENT
#define NqPRIMM_ISCHILDDEPENDENT 140140
#endif

/* The first block of an array of the level records holds this many entries; each growth doubles
   it, so that however large a plant grows, each entry is copied about once. */
#define SECTCHUNKSIZE 10000

/* One straight piece of a branch or a needle. */
typedef struct nqsectdata {
    NqVECTOR p1, p2;
    NqFLOAT r1, r2;
    NqVECTOR uv1, uv2;
} NqSECTDATA;

/* The geometry one branch level collects during a growth pass. */
typedef struct nqbranchlevel {
    NqNODE n;
    NqOBJ *level;
    NqINT levelid;
    NqBYTE sds_capped;
    NqSECTDATA *sectarray;
    NqVECTOR *points;
    NqVECTOR *uvs; /* in the block of `points`, after pointalloccount points */
    NqINT *indices;
    NqINT count;
    NqINT pcount;
    NqINT alloccount;
    NqINT pointalloccount;
    NqINT trunkpartcount;
    NqINT trunkpartalloccount;
    NqMATRIX branchmatrix;
} NqBRANCHLEVEL;

/* The leaves one leaf level collects during a growth pass. */
typedef struct nqleaflevel {
    NqNODE n;
    NqOBJ *level;
    NqINT levelid;
    NqSECTDATA *needlearray;
    NqCOORDSYS *leafparticles;
    NqCOORDSYS *quadparticles;
    NqINT quadcount, quadalloccount;
    NqINT part2dcount, part2dalloccount;
    NqINT part3dcount, part3dalloccount;
    NqFLOATCOLOR3 *quadcol, *part2dcol, *part3dcol;
    NqMATRIX leafmatrix;
} NqLEAFLEVEL;

/* The growth context of one growth pass of one seed. */
typedef struct nqtreedata {
    NqOBJ *tree;
    NqOBJ *branches;
    NqOBJ *leaves;
    NqINT tid;
    NqINT rndseed;
    NqUBYTE SetColor;
    NqUBYTE InitUV;
    NqBYTE UVdir;
    NqINT initcnt;
    NqINT spherecapcnt;
    NqFLOAT root_len;
    NqFLOAT root_r;
    NqCOORDSYS root_cs;
    NqVECTOR deformationseed;
    NqVECTOR up;
    NqINT counter;  /* sections and leaf placements made so far */
    NqINT maxcount; /* the limit of `counter` and of `startcount` */
    NqLIST leaflevels;
    NqLIST branchlevels;
    NqINT startcount; /* sub-branches started so far */
} NqTREEDATA;

int NqRegisterPlantClass(NqAPP *app);

/* NqRand(*key), then *key + 1. */
NqFLOAT plantrand(NqINT *key);

/* The orientation step itself, as NqPLANTM_SUBORIENTATION runs it: with `up` the context's up
   direction; 1, or 0 when o1 or o2 is NULL. */
int NqSubOrientation(const NqVECTOR *up, const NqCOORDSYS *o1, NqCOORDSYS *o2, NqFLOAT gravity, NqINT hindex,
                     NqINT hcount, NqFLOAT hanglernd, NqFLOAT hspread, NqFLOAT vangle, NqFLOAT vanglernd,
                     NqFLOAT radius, NqINT *key);

/* Records: a cleared context with empty level lists (NULL when memory runs out), and its end,
   which frees every level record with its arrays. */
NqTREEDATA *NqNewTreeData(void);
void NqFreeTreeData(NqTREEDATA *td);
/* A cleared level record added at the tail of the context's list; NULL when memory runs out. */
NqBRANCHLEVEL *NqNewBranchLevel(NqTREEDATA *td, NqOBJ *level, NqINT levelid);
NqLEAFLEVEL *NqNewLeafLevel(NqTREEDATA *td, NqOBJ *level, NqINT levelid);
/* Room for more entries in one array (and its colours, for the leaf arrays): SECTCHUNKSIZE at
   first, then twice the capacity; the used entries are carried into the larger block (the UVs
   into the second half of the points' block); 1, or 0 when memory runs out (the record is then
   as it was). */
int NqBranchLevelMoreSections(NqBRANCHLEVEL *bl);
int NqBranchLevelMorePoints(NqBRANCHLEVEL *bl);
int NqBranchLevelMoreIndices(NqBRANCHLEVEL *bl);
int NqLeafLevelMoreNeedles(NqLEAFLEVEL *ll);
int NqLeafLevelMoreLeafParticles(NqLEAFLEVEL *ll);
int NqLeafLevelMoreQuadParticles(NqLEAFLEVEL *ll);

NQ_EXTERN_C_END

#endif
