/*
 * The earth's interactor 3027 ("nqiaearth", a constructor interactor 665) and tool 3028
 * ("nqearthtool", in the creation group). The interactor takes no input: on the next idle pass
 * after it starts it accepts, which makes one active earth under the parent of the selection,
 * selects it and attaches the active 3D view to its camera (NqVMODA_AttachToCamera 2), all in
 * one undo step, through the primitive layer's extension method "NqCreateEarth" (p1 the
 * view-model layer or NULL; answers the earth).
 */
#ifndef NQ_PLUGINS_OBJECTS_EARTH_NQIAEARTH_H
#define NQ_PLUGINS_OBJECTS_EARTH_NQIAEARTH_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IAEARTH 3027u
#define NqCLID_EARTHTOOL 3028u

int NqRegisterIaEarthClass(NqAPP *app);
int NqRegisterEarthToolClass(NqAPP *app);
void *NqCreateEarth(NqOBJ *layer, void *views, void *p2, void *p3);

NQ_EXTERN_C_END

#endif
