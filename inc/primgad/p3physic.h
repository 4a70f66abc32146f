/*
 * The physical-flags gadget "p3physic" (class 254), the physical section of every primitive
 * (140) in the properties window: density, fluid velocity, fluid pressure and the fluid
 * friction and velocity coefficients, in a "Fluid Dynamics" frame whose check box opens and
 * closes it. The open state is one for the whole class (NqPHYSGCA_FluidDynamicsOpen): every
 * gadget starts with it and toggling the frame in any gadget changes it. Widget methods get p1
 * the widget's event code and p3 its value record (NqFLOATGVAL * or NqVECTGVAL *); a drag is
 * one undo step.
 */
#ifndef NQ_PRIMGAD_P3PHYSIC_H
#define NQ_PRIMGAD_P3PHYSIC_H

#include "oops/nqapp.h"
#include "oops/nqtags.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PHYSICALFLAGSPROPGADGET 254u

/* Fluid-dynamics attributes of the primitive (typed tags: the letter in the top byte). */
#define NqPRIMA_Density ((NqINT)(NqTT_FMASK | 140557))
#ifndef NqPRIMA_FluidVelocity
#define NqPRIMA_FluidVelocity ((NqINT)(NqTT_FMASK | 140564))
#endif
#define NqPRIMA_FluidPressure ((NqINT)(NqTT_FMASK | 140565))
#define NqPRIMA_FluidFrictionCoefficients ((NqINT)(NqTT_VMASK | 140566))
#define NqPRIMA_FluidVelocityCoefficients ((NqINT)(NqTT_VMASK | 140567))

#define NqPHYSGM_FLUIDVEL 254000
#define NqPHYSGM_FLUIDPRESS 254001
#define NqPHYSGM_FLUIDDENS 254002
#define NqPHYSGM_FLUIDFRICT 254003
#define NqPHYSGM_FLUIDSYM 254004
#define NqPHYSGM_FLUIDDYNAMICSFRAMECHANGED 254005 /* p3: the frame check box's new state */

/* Class attribute (NqTID_BOOLEAN): the "Fluid Dynamics" frame is open. */
#define NqPHYSGCA_FluidDynamicsOpen 254500

/* Nonzero when the class exists after the call; installs it as the physical gadget of 140. */
int NqRegisterPhysicalflagspropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
