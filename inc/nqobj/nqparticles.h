/*
 * The host's particle objects: the particle base 308 ("nqparticles", a primitive) with its count,
 * and the 1D particles 309 ("nqparticle1d"), a cloud of points drawn as dots, as the previews of
 * the interactors show alignment dots. The 1D particles always hold NqPAA_Count points: a later
 * count keeps the first points and adds new ones at the origin. Their box
 * (NqPRIMM_BOUNDINGBOX, NqPRIMM_COMPUTEBOUNDINGBOX) is the box of their points.
 *
 * The oriented particles keep several vectors per particle in one array, in object space:
 * - the 2D particles 310 ("nqparticle2d"): two per particle (position, axis from the start to
 *   the end point), particle i at vector 2i;
 * - the 3D particles 311 ("nqparticle3d"): four per particle (position, axis 1, axis 2, axis 3;
 *   the axes' lengths are the particle's three radii), particle i at vector 4i.
 * Every particle class answers GET of NqPRIMA_Points with the address of its array (the 1D
 * particles one vector per particle). The 2D and 3D particles also answer
 * NqPRIMA_PointsSelection with one byte per particle (nonzero = selected; SET copies NqPAA_Count
 * bytes) and NqPRIMM_EDITING nonzero while their NqPRIMA_EditResolution is not the object mode;
 * the 1D particles have no selection bytes and are never in point edit. A later count keeps the first particles; new
 * 2D particles get the axis (NqPA2DA_Length, 0, 0), new 3D particles the axes of NqPA3DA_Size
 * along x, y and z. The space conversions (NqPRIMM_POINTTOABSSPACE, ...L) are the primitive's.
 */
#ifndef NQ_NQOBJ_NQPARTICLES_H
#define NQ_NQOBJ_NQPARTICLES_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PARTICLES 308u
#define NqCLID_PARTICLE1D 309u

#define NqPAA_Count 308500 /* NqINT: the number of particles */
#define NqPA1DA_Points                                                                                                 \
    309500 /* NqVECTOR *: NqPAA_Count points, copied on SET (set the count first or
                                 in the same tag list); GET answers the object's own array */

#define NqCLID_PARTICLE2D 310u
#define NqCLID_PARTICLE3D 311u

/* NqVECTOR *: 2 x NqPAA_Count vectors (position, axis per particle), copied on SET (set the
   count first or in the same tag list); GET answers the object's own array. */
#define NqPA2DA_Axes 310501
/* NqINT: the number of vectors of NqPA2DA_Axes (2 x NqPAA_Count); a SET of it sets the count. */
#define NqPA2DA_VectorCount 310599
/* NqFLOAT *: the axis length of new particles (SET: the address of the length; GET: where to
   write it). */
#define NqPA2DA_Length 310504
/* Sets axis lengths: p3 (or p2) the address of the new length (double). With p1 nonzero only the
   selected particles change, with p1 0 every particle and the object's NqPA2DA_Length. Each
   axis keeps its direction (an axis of length 0 becomes (length, 0, 0)). Answers 1 (0 without
   a length). Inside an atomic-undo bracket of a layer, SETLEN and SETAXIS are undone with it. */
#define NqPA2DM_SETLEN 310004

/* NqVECTOR *: 4 x NqPAA_Count vectors (position, axis 1-3 per particle), copied on SET (set
   the count first or in the same tag list); GET answers the object's own array. */
#define NqPA3DA_Particles 311500
/* NqINT: the number of vectors of NqPA3DA_Particles (4 x NqPAA_Count); a SET of it sets the count. */
#define NqPA3DA_VectorCount 311599
/* NqVECTOR * on SET, NqVECTOR * to fill on GET: the three radii new particles get. */
#define NqPA3DA_Size 311501
/* Sets one axis: p1 the particle index, p2 the axis number 1-3, p3 the address of the new axis
   in absolute space (a direction: converted without translation). Answers 1, 0 for an index or
   axis the object does not have. */
#define NqPA3DM_SETAXIS 311002

#ifndef NqPRIMA_PointsSelection
#define NqPRIMA_PointsSelection 140514
#endif

int NqRegisterParticlesClass(NqAPP *app);
int NqRegisterParticle1DClass(NqAPP *app);
int NqRegisterParticle2DClass(NqAPP *app);
int NqRegisterParticle3DClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
