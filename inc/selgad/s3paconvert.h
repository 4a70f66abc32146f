/*
 * The particle conversions, extension methods of the primitive layer (NqCLID_PRIMLAYER, 73):
 * - "NqParticleMakeConvex" (NqPaConvex): a polygon enclosing the particles of the selected
 *   particle objects, in the plane parallel to XY through the first particle gathered;
 * - "NqParticleToSDS" (NqPaToSDS): a polygonal subdivision surface of one face per particle,
 *   the particle's Voronoi cell among its twelve nearest neighbours in its tangent plane.
 * Both gather the positions of the selected particle objects (only objects of the particle
 * class 308; in point-edit mode only their selected particles; vector i of the 1D particles,
 * the position vector of the 2D and 3D particles) in absolute space, inside one undo step of
 * the layer, and insert what they make into the layer. Fewer than 4 particles make nothing.
 * NqPaConvex answers 0 when it cannot allocate its first buffer, else 1; NqPaToSDS answers 1.
 */
#ifndef NQ_SELGAD_S3PACONVERT_H
#define NQ_SELGAD_S3PACONVERT_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqEMTH_PARTICLEMAKECONVEX "NqParticleMakeConvex"
#define NqEMTH_PARTICLETOSDS "NqParticleToSDS"

void *NqPaConvex(NqOBJ *layer, void *p1, void *p2, void *p3);
void *NqPaToSDS(NqOBJ *layer, void *p1, void *p2, void *p3);

/* Adds the two extension methods to the primitive-layer class (once, however often it is
   called); 1 when they are there, 0 when the class is missing. */
int NqRegisterParticleConversions(NqAPP *app);

NQ_EXTERN_C_END

#endif
