/*
 * The effect gadget "p3effect" (class 389), the property gadget of effects: one list of the
 * post effects (the named objects of the layer given as NqPRPGADA_PostEffects), whose choice
 * names the post effect every selected effect stands for.
 *
 * The gadget follows the post-effects layer while it has one: the list is read again when the
 * layer changes, and a layer deleted before the gadget is forgotten.
 */
#ifndef NQ_PRIMGAD_P3EFFECT_H
#define NQ_PRIMGAD_P3EFFECT_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_EFFECTPROPGADGET 389u

/* The method the list is mapped to: p1 the event code. */
#define NqPEFGM_EFFECT 389000

/* Nonzero when the class exists after the call; it is installed as the page of the effect. */
int NqRegisterEffectPropertyGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
