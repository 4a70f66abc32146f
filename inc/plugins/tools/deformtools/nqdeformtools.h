/*
 * The deformation tools (plug-in nqdeformtools): nine tool buttons in the tool group
 * "Deformation" (1872). Each is a subclass of the host's plain move, scale or rotate tool
 * (195, 196, 197); released, it starts the plain transform interactor (122, 113, 146) on its
 * layer through the macro recorder, switches the interactor's own deformation controls off,
 * names itself as the interactor's tool and has it make a deformation interactor: 184 (the
 * falloff along the projection onto an axis, the 1D tools), 182 (by the distance to an axis,
 * 2D) or 183 (by the distance to a point, 3D). Every step is a recorded message.
 *
 * Each registration answers 1 when its class is registered (also when it was before), 0 on
 * failure (a later call tries again).
 */
#ifndef NQ_PLUGINS_TOOLS_DEFORMTOOLS_NQDEFORMTOOLS_H
#define NQ_PLUGINS_TOOLS_DEFORMTOOLS_NQDEFORMTOOLS_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_DEFORMATIONGROUP 1872u

#define NqCLID_MOVE1DDEFORMATIONTOOL 1879u
#define NqCLID_MOVE2DDEFORMATIONTOOL 1880u
#define NqCLID_MOVE3DDEFORMATIONTOOL 1871u
#define NqCLID_SCALE1DDEFORMATIONTOOL 1877u
#define NqCLID_SCALE2DDEFORMATIONTOOL 1878u
#define NqCLID_SCALE3DDEFORMATIONTOOL 1873u
#define NqCLID_ROTATE1DDEFORMATIONTOOL 1875u
#define NqCLID_ROTATE2DDEFORMATIONTOOL 1876u
#define NqCLID_ROTATE3DDEFORMATIONTOOL 1874u

int NqRegisterMove1DDeformationToolClass(NqAPP *app);
int NqRegisterMove2DDeformationToolClass(NqAPP *app);
int NqRegisterMove3DDeformationToolClass(NqAPP *app);
int NqRegisterScale1DDeformationToolClass(NqAPP *app);
int NqRegisterScale2DDeformationToolClass(NqAPP *app);
int NqRegisterScale3DDeformationToolClass(NqAPP *app);
int NqRegisterRotate1DDeformationToolClass(NqAPP *app);
int NqRegisterRotate2DDeformationToolClass(NqAPP *app);
int NqRegisterRotate3DDeformationToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
