/*
 * The property gadget "p3part2d" (class 629) of the 2D particles (310), derived from the particle
 * gadget (302): the particle gadget with the 2D particles' properties in its property list.
 */
#ifndef NQ_PRIMGAD_P3PA2D_H
#define NQ_PRIMGAD_P3PA2D_H

#include "primgad/p3partic.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PARTICLE2DPROPGADGET 629u

/* Nonzero when the class exists after the call. */
int NqRegisterParticle2DPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
