/*
 * The property gadget "p3part3d" (class 1295) of the 3D particles (311), derived from the
 * particle gadget (302): the particle gadget with the 3D particles' properties in its property
 * list and a "Ray Trace Rectangles" check box on its "Rendering" tab.
 */
#ifndef NQ_PRIMGAD_P3PA3D_H
#define NQ_PRIMGAD_P3PA3D_H

#include "primgad/p3partic.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PARTICLE3DPROPGADGET 1295u

/* The check box's method: p3 its state. */
#define NqPA3DPGM_SETQUADS 1295000

/* Nonzero when the class exists after the call. */
int NqRegisterParticle3DPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
