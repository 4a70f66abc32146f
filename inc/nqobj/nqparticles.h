/*
 * The host's particle objects: the particle base 308 ("nqparticles", a primitive) with its count,
 * and the 1D particles 309 ("nqparticle1d"), a cloud of points drawn as dots, as the previews of
 * the interactors show alignment dots. The 1D particles always hold NqPAA_Count points: a later
 * count keeps the first points and adds new ones at the origin. Their box
 * (NqPRIMM_BOUNDINGBOX, NqPRIMM_COMPUTEBOUNDINGBOX) is the box of their points.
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

int NqRegisterParticlesClass(NqAPP *app);
int NqRegisterParticle1DClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
