/*
 * What only the stand-in's material library has: the registration of each of its classes and,
 * for tests, giving a material a phase and what a material keeps of a property it allocated.
 */
#ifndef NQ_HOST_NQSHADE_NQSHADESTANDIN_H
#define NQ_HOST_NQSHADE_NQSHADESTANDIN_H

#include "nqshade/nqmaterial.h"
#include "nqshade/nqmatlib.h"

extern "C" {
int NqRegisterMaterialClass(NqAPP *app);
/* The property 45, the property level 396, the phases and the property classes of one table. */
int NqRegisterMaterialPropertyClasses(NqAPP *app);
int NqRegisterMaterialLibraryClass(NqAPP *app);
/* The colour, illumination and fade channels. */
int NqRegisterColorChannelClass(NqAPP *app);
int NqRegisterMpBitmapClass(NqAPP *app);
int NqRegisterMpTextureClass(NqAPP *app);

/* The channel name a property of `material` was allocated with (the material's copy), NULL
   when `prop` is not one of its properties. */
const char *NqHostMatpropChannelName(NqOBJ *material, NqOBJ *prop);
/* Gives `material` a phase of class `phase` (a surface or volume phase class) on `level`, as a
   material made volumetric has its volume phase on level 1: the phase (owned by the material,
   the one it had when it has one there already), NULL for a class that is no phase, a negative
   level or an object that is no material. */
NqOBJ *NqHostMaterialAddPhase(NqOBJ *material, int level, NqCLID phase);
/* Lists `obj` last in the property level `level` (what the material that owns both keeps). */
void NqHostMpLevelList(NqOBJ *level, NqOBJ *obj);
/* The phase level a property of `material` lies on, NULL when `prop` is not one of its. */
NqOBJ *NqHostMatpropParent(NqOBJ *material, NqOBJ *prop);
}

#endif
