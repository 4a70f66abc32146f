/*
 * The simulation-flags gadget "p3simtgs" (class 253), the simulation section of every
 * primitive (140) in the properties window: whether the selected objects cause and/or feel
 * gravity, collisions, magnetism and fluid dynamics (each a cycle of the choices below), and
 * the accuracy of the collision detection (a slider 0 ... 20, a drag is one undo step).
 * Simulations registered at run time (NqSIMTGCM_REGISTERSIMULATION, sent to the class) get a
 * cycle of their own in every gadget made afterwards.
 */
#ifndef NQ_PRIMGAD_P3SIMTGS_H
#define NQ_PRIMGAD_P3SIMTGS_H

#include "oops/nqapp.h"
#include "oops/nqtags.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SIMULATIONFLAGSPROPGADGET 253u

/* The choices of a simulation flag. */
#define NqSIMF_INACTIVE 0
#define NqSIMF_BOTH 1
#define NqSIMF_CAUSE 2
#define NqSIMF_AFFECTED 3

/* Simulation attributes of the primitive (typed tags: the letter in the top byte). */
#define NqPRIMA_Gravity ((NqINT)(NqTT_IMASK | 140577))
#define NqPRIMA_Magnetism ((NqINT)(NqTT_IMASK | 140578))
#define NqPRIMA_LifeTime ((NqINT)(NqTT_FMASK | 140579))
#define NqPRIMA_FluidDynamics ((NqINT)(NqTT_IMASK | 140580))
#define NqPRIMA_ExplodeTime ((NqINT)(NqTT_FMASK | 140581))
#define NqPRIMA_ExplodeAtImpact ((NqINT)(NqTT_IMASK | 140582))
#define NqPRIMA_Collision ((NqINT)(NqTT_IMASK | 140583))
#define NqPRIMA_CollisionAccuracy ((NqINT)(NqTT_IMASK | 140606))
#define NqPRIMA_ExplodeParticleCount ((NqINT)(NqTT_IMASK | 140620))
#define NqPRIMA_ExplodeParticleVelocity ((NqINT)(NqTT_FMASK | 140621))

/* More simulation attributes of the primitive: the collision surface, the mass and charge, the
   explode switch and the motion the host's simulation integrates (its impact flag it sets). */
#define NqPRIMA_Mass ((NqINT)(NqTT_FMASK | 140556))
#define NqPRIMA_Charge ((NqINT)(NqTT_FMASK | 140558))
#define NqPRIMA_SurfaceFriction ((NqINT)(NqTT_FMASK | 140559))
#define NqPRIMA_ReboundEnergy ((NqINT)(NqTT_FMASK | 140560))
#ifndef NqPRIMA_Velocity
#define NqPRIMA_Velocity ((NqINT)(NqTT_VMASK | 140561))
#endif
#ifndef NqPRIMA_Spin
#define NqPRIMA_Spin ((NqINT)(NqTT_VMASK | 140562))
#endif
#define NqPRIMA_Inertia ((NqINT)(NqTT_VMASK | 140563))
#define NqPRIMA_Elasticity ((NqINT)(NqTT_FMASK | 140585))
#define NqPRIMA_Rigidity ((NqINT)(NqTT_FMASK | 140586))
#define NqPRIMA_Impact ((NqINT)(NqTT_IMASK | 140613))
#define NqPRIMA_Explode ((NqINT)(NqTT_IMASK | 140622))

#define NqSIMTGM_GRAVITY 253000
#define NqSIMTGM_COLLISION 253001
#define NqSIMTGM_MAGNETISM 253002
#define NqSIMTGM_FLUIDDYNAMICS 253003
#define NqSIMTGM_EXTERNAL 253007          /* p2: the sending cycle, p3: the choice */
#define NqSIMTGM_COLLISIONACCURACY 253009 /* p1: the event, p3: the level */

/* Sent to the class: p1 the label (copied), p2 the int attribute the cycle writes, p3 a tag
   list (not read). 1 when added; 0, with a report, when 149 are registered already. */
#define NqSIMTGCM_REGISTERSIMULATION 253008
#define NqSIMTG_MAXSIMULATIONS 149

/* Nonzero when the class exists after the call; installs it as the simulation gadget of 140. */
int NqRegisterSimulationflagspropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
