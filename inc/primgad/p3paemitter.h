/*
 * The emitter gadget "p3paemitter" (class 1706, derived from the properties gadget 167): how the
 * particles a particle system emits from a surface get their initial values (randomness of life
 * time, speed, direction and position; the surface colour). It is bound to no object class:
 * whoever shows it creates it by class id with NqWGA_Parent, NqWGA_Model (the object layer whose
 * selected particle systems it edits) and NqPRPGADA_UnitConverter.
 */
#ifndef NQ_PRIMGAD_P3PAEMITTER_H
#define NQ_PRIMGAD_P3PAEMITTER_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PARTICLEEMITTERGADGET 1706u

/* Methods the widgets are mapped to: p1 event, p2 widget, p3 an NqFLOATGVAL * (the float fields)
   or the check box's state. */
#define NqPAEMITGM_LIFETIMERND 1706000
#define NqPAEMITGM_SPEEDRND 1706001
#define NqPAEMITGM_VELOCITYRND 1706002
#define NqPAEMITGM_EMITCOLOR 1706003
#define NqPAEMITGM_POSITIONRND 1706004

/* Nonzero when the class exists after the call. */
int NqRegisterParticleEmitterGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
