/*
 * What only the stand-in's data-type library has: the registration of the
 * classes that only the host itself asks for. Host code and tests include it
 * as "nqdtype/nqdtypestandin.h".
 */
#ifndef NQ_HOST_NQDTYPE_NQDTYPESTANDIN_H
#define NQ_HOST_NQDTYPE_NQDTYPESTANDIN_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

/* Registers every class of the data-type library in dependency order; 1 when all of them exist. */
int NqRegisterDTypeClasses(NqAPP *app);

/* The base classes of the data types: the data type (201), the file data type (204), the raw
   data type (784) and the raw image (558). */
int NqRegisterDataTypeClass(NqAPP *app);
int NqRegisterDTFileClass(NqAPP *app);
int NqRegisterRawDTypeClass(NqAPP *app);
int NqRegisterRawImageClass(NqAPP *app);

/* A rendering as the renderer hands it to an output, without a scene: `image` is a raw data
   type whose colour (431) and alpha (423) channels stand for the rendered channels. The output's
   bindings (its default ones when it has none) say where each goes: for each image channel of
   the output that a binding names, in the order of the bindings, the output selects it by name
   and receives every row in its own layout (NqOUTPA_SubCount samples of NqOUTPA_StorageType,
   full scale NqOUTPA_NormValue), each bound sub-channel taken from the rendered channel's
   sub-channel of that name. BEGIN and END surround it all. 1 when every step succeeded. */
int NqHostRenderToOutput(NqOBJ *output, NqOBJ *image);

/* An animation as the renderer hands it to animation output settings (569): the bracket
   NqANIMOSETM_BEGINANIMATION / NqANIMOSETM_ENDANIMATION around the `count` frames, each
   rendered as NqHostRenderToOutput renders a still. 1 when every step succeeded. */
int NqHostRenderAnimation(NqOBJ *settings, NqOBJ *const *frames, int count);

/* The refresh rate NqGetCurrentMonitorFPS answers from now on (60 when not above 0). */
void NqHostSetMonitorFPS(int fps);

NQ_EXTERN_C_END

#endif
