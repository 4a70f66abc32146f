/*
 * What the particle systems keep for their emitters and renderers beside nqparticles.h:
 * - every particle system (308 and its kinds): the randomness new particles get when they are
 *   emitted from a surface or distributed on it, and whether they take the surface colour;
 * - the 1D particles (309): whether a ray tracer draws each particle as a quadrangle;
 * - the 3D particles (311): whether a ray tracer draws each particle as a rectangle, and the
 *   point-wise size the gadgets follow.
 * The randomness values carry the float type letter in the top byte, so the store keeps them as
 * doubles; the others are plain tags of the classes' attribute tables.
 */
#ifndef NQ_NQOBJ_NQPAEMIT_H
#define NQ_NQOBJ_NQPAEMIT_H

#include "nqobj/nqparticles.h"
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

/* NqFLOAT * on SET and GET: random deviation of the life time, of the speed, of the direction
   from the surface normal. */
#define NqPAA_LifeTimeRnd ((NqTT_F << 24) | 308543)
#define NqPAA_SpeedRnd ((NqTT_F << 24) | 308544)
#define NqPAA_VelocityRnd ((NqTT_F << 24) | 308545)
/* NqINT: 1 when new particles take the colour of the surface they leave */
#define NqPAA_EmitColor 308542
/* NqFLOAT * on SET and GET: the level of randomness of the creation coordinates */
#define NqPAA_PositionRnd 308550

/* NqINT: 1 when the ray tracer draws each 1D particle as a quadrangle */
#define NqPA1DA_RayTraceAsQuads 309503

/* NqINT: 1 when the ray tracer draws each 3D particle as a rectangle */
#define NqPA3DA_RayTraceAsRectangle 311507
/* the point-wise size of the 3D particles (a change the gadgets follow) */
#define NqPA3DA_PointwiseSize 311508

NQ_EXTERN_C_END

#endif
