/*
 * The property gadget "p3part1d" (class 623) of the 1D particles (309), derived from the particle
 * gadget (302): the particle gadget with the 1D particles' properties in its property list and a
 * "Ray Trace as Quadrangle" check box on its "Rendering" tab.
 */
#ifndef NQ_PRIMGAD_P3PA1D_H
#define NQ_PRIMGAD_P3PA1D_H

#include "primgad/p3partic.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PARTICLE1DPROPGADGET 623u

/* The check box's method: p3 its state. */
#define NqPA1DPGM_SETQUADS 623000

/* Nonzero when the class exists after the call. */
int NqRegisterParticle1DPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
