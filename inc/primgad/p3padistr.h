/*
 * The distributor gadget "p3padistr" (class 2874, derived from the properties gadget 167): the
 * life-time randomness of particles distributed on a surface and whether they take the surface
 * colour. Like the emitter gadget it is bound to no object class and created by class id with
 * NqWGA_Parent, NqWGA_Model and NqPRPGADA_UnitConverter.
 */
#ifndef NQ_PRIMGAD_P3PADISTR_H
#define NQ_PRIMGAD_P3PADISTR_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PARTICLEDISTRGADGET 2874u

/* Methods the widgets are mapped to: p1 event, p2 widget, p3 an NqFLOATGVAL * (life time) or the
   check box's state. */
#define NqPADISTRGM_LIFETIMERND 2874000
#define NqPADISTRGM_DISTRCOLOR 2874001

/* Nonzero when the class exists after the call. */
int NqRegisterParticleDistrGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
