/*
 * Photon maps of the host.
 *
 * The photon record (NqPHOTON, 36 bytes) is the element of every dense photon array: the
 * photon-map model's and the search structure's.
 *
 * The photon search structure 2941 ("nqphotonmap") is a three-dimensional kd-tree over photon
 * positions. Created with NqPHMA_Count photons (and, optionally, NqPHMA_Photons, an array of
 * that many records that is copied; without it the photons start cleared and are written
 * through the array NqPHMA_Photons answers). Made with memory parameters (NqAltObjectCreate),
 * every block it holds comes from them, so that releasing that memory as a whole (a memory
 * pool) takes the structure with it; it is then never deleted on its own.
 *
 *  - BALANCE reorders the structure's own array into a balanced tree (the median of the widest
 *    axis at the middle of each range, its axis in `plane`); afterwards the structure is
 *    balanced until its photons are written again through BALANCE. Every photon is kept. The
 *    balanced photons lie in a new block: an NqPHMA_Photons pointer read before BALANCE is no
 *    longer valid, read it again.
 *  - The queries (FINDNEARESTPHOTONS, PREFILTER, GETFILTERRADIUS) only read: they may run at
 *    the same time on any number of threads. On a structure that is not balanced yet they
 *    search a tree over an index of their own (built once, under a lock) and never reorder the
 *    array the structure hands out, so indices into it stay those of the creation array.
 *  - SETAVERAGERADIUS writes the photons' `dr`: it must not run beside another call.
 *
 * The photon-map model 2930 (NqRegisterPhotonMapModelClass, nqlevel.h) keeps its photons in an
 * array of its own: SET NqPHOA_Photons copies NqPRIMA_PointCount records (the count given in
 * the same list, else the current one; a NULL array empties the map); GET answers the kept
 * array (valid until the next SET of NqPHOA_Photons or NqPRIMA_PointCount). Every such SET
 * adds one to NqPHOA_PhotonEdits, as does NqPHOM_PHOTONSEDITED after a write into the kept
 * array, which background work compares to learn whether the photons
 * it started from are still the object's.
 */
#ifndef NQ_NQOBJ_NQPHOTONMAP_H
#define NQ_NQOBJ_NQPHOTONMAP_H

#include "core/nqvector.h"
#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

typedef struct nqphoton {
    float pos[3];
    float dr;           /* radius: the extent of the area the photon stands for */
    float w;            /* weight */
    float r, g, b;      /* colour (power) */
    NqUBYTE theta, phi; /* packed direction (packDir) */
    NqUBYTE plane;      /* split axis of the balanced tree: 0 x, 1 y, 2 z; 3 a leaf */
    NqUBYTE flags;
} NqPHOTON;

/* ---- search structure 2941 ---- */
#define NqCLID_PHOTONMAP 2941u

#define NqPHMA_Photons 2941500       /* create: array to copy; GET: the structure's array */
#define NqPHMA_Count 2941501         /* create, GET: number of photons */
#define NqPHMA_Sampling 2941502      /* int: photons per lookup */
#define NqPHMA_LocalSampling 2941503 /* int: photons per pre-filter lookup */
#define NqPHMA_MaxDist 2941504       /* NqFLOAT *: search radius (0 or absent: unlimited) */
#define NqPHMA_PhotonEnergy 2941505  /* NqFLOAT *: scale of the filtered colour */
#define NqPHMA_ResultBuffer 2941506  /* float *: three floats per photon, photon i at 3i */
#define NqPHMA_Progress 2941507      /* progress indicator 247 or NULL */

/* Reorders the photons into a balanced tree; 1, or 0 when it failed (nothing changed). */
#define NqPHMM_BALANCE 2941000
/* p1 first, p2 last index (inclusive; first = last + 1 is an empty range), tags Sampling,
   LocalSampling, MaxDist, PhotonEnergy, ResultBuffer, Progress: writes the filtered colour of
   photons first..last (the power of their LocalSampling nearest photons, Sampling when it is
   not given, within MaxDist, over the disc they cover, times PhotonEnergy when given) to the
   buffer at 3 x index. 1, or 0 for a missing buffer, a range beyond the photons or a map
   without photons. */
#define NqPHMM_PREFILTER 2941002
/* NqSendMsg2(map, ..., p1 = NqVECTOR * query, tags NqPHMA_Sampling = k, NqPHMA_MaxDist = NqFLOAT *
   radius (optional), NqPHMA_Photons = NqPHOTON ** array of k): the number of photons found (at
   most k, nearest first) and the array filled with pointers into the structure's array. */
#define NqPHMM_FINDNEARESTPHOTONS 2941005
/* p1 photons per lookup, p2 progress or 0, p3 NqFLOAT *: writes the mean distance at which the
   photons find their p1 nearest neighbours (0 for fewer than two photons); 1, 0 for a NULL p3. */
#define NqPHMM_GETFILTERRADIUS 2941010
/* p1 not used (callers give 1), p2 k, tags NqPHMA_MaxDist (NqFLOAT *, limit), NqPHMA_Progress:
   every photon's `dr` becomes the distance to its k-th nearest other photon within the limit
   (the limit itself when fewer are found); 1. */
#define NqPHMM_SETAVERAGERADIUS 2941012

/* Nonzero when the class exists after the call. */
int NqRegisterPhotonMapClass(NqAPP *app);

/* ---- photon record helpers ---- */
/* The photon's position and unit direction as doubles. */
void photonPos(NqVECTOR *out, const NqPHOTON *photon);
void photonDir(NqVECTOR *out, const NqPHOTON *photon);
/* Packs a unit direction into two bytes so that photonDir gives it back (within 1.5 degrees). */
void packDir(const NqVECTOR *dir, NqUBYTE *theta, NqUBYTE *phi);
/* Stores a colour (x red, y green, z blue) into the photon. */
void setphotonCol(const NqVECTOR *color, NqPHOTON *photon);

/* ---- photon-map model 2930 ---- */
#define NqPHOA_Photons 2930500        /* NqPHOTON *: see above */
#define NqPHOA_Sampling 2930501       /* int: photons per lookup */
#define NqPHOA_MaxDist 2930502        /* NqFLOAT *: lookup radius */
#define NqPHOA_PhotonEnergy 2930504   /* NqFLOAT * */
#define NqPHOA_PreFiltered 2930505    /* boolean */
#define NqPHOA_Balanced 2930506       /* boolean: the array is in the order of a balanced tree */
#define NqPHOA_LocalSampling 2930507  /* int: photons per pre-filter lookup */
#define NqPHOA_SharpenShadows 2930508 /* boolean */
#define NqPHOA_PhotonEdits 2930590    /* GET only: number of changes of the photon array */
#ifndef NqPHOA_Stepping
#define NqPHOA_Stepping 1227667319 /* int ('I' mark over 2930551): drawing step of the photons */
#endif
#define NqPHOM_ADDPHOTONS 2930001
#define NqPHOM_PREFILTER 2930002
/* The kept photon array (GET NqPHOA_Photons) was written in place: adds one to
   NqPHOA_PhotonEdits like a SET of the photons. Every writer of the array sends it. */
#define NqPHOM_PHOTONSEDITED 2930003

NQ_EXTERN_C_END

#endif
