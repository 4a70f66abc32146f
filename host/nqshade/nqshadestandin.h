/*
 * What only the stand-in's material library has: the registration of each of its classes and,
 * for tests, what a material keeps of a property it allocated.
 */
#ifndef NQ_HOST_NQSHADE_NQSHADESTANDIN_H
#define NQ_HOST_NQSHADE_NQSHADESTANDIN_H

#include "nqshade/nqmaterial.h"

extern "C" {
int NqRegisterMaterialClass(NqAPP *app);
int NqRegisterSurfacePhaseClass(NqAPP *app);
int NqRegisterColorChannelClass(NqAPP *app);
int NqRegisterMpBitmapClass(NqAPP *app);
int NqRegisterMpTextureClass(NqAPP *app);

/* The channel name a property of `material` was allocated with (the material's copy), NULL
   when `prop` is not one of its properties. */
const char *NqHostMatpropChannelName(NqOBJ *material, NqOBJ *prop);
/* The phase level a property of `material` lies on, NULL when `prop` is not one of its. */
NqOBJ *NqHostMatpropParent(NqOBJ *material, NqOBJ *prop);
}

#endif
