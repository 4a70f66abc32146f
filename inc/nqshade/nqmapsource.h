/*
 * The kinds of what a texture mapping maps (NqMAPA_SourceBaseClid, nqobj/nqmapping.h): the
 * material base 792 ("nqmaterialbase") and the post-particle effect model 296
 * ("nqpostparticleeffect"). Both are named objects (NqRA_Name), kept in the scene's materials
 * and post-effects layers.
 */
#ifndef NQ_NQSHADE_NQMAPSOURCE_H
#define NQ_NQSHADE_NQMAPSOURCE_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MATERIALBASE 792u
#define NqCLID_POSTPARTICLEEFFECTMODEL 296u

/* Nonzero when the class exists after the call. */
int NqRegisterMaterialBaseClass(NqAPP *app);
int NqRegisterPostParticleEffectClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
