/*
 * The sphere page "p3sphere", the property page of spheres (131).
 * Its fields are mapped to the methods below: p1 the widget's event code, p3 the value record
 * (a check box's state).
 */
#ifndef NQ_PRIMGAD_P3SPHERE_H
#define NQ_PRIMGAD_P3SPHERE_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SPHEREPROPGADGET 168u

#define NqPSPGM_SCENTER 168000
#define NqPSPGM_SA 168001
#define NqPSPGM_SB 168002
#define NqPSPGM_SC 168003
#define NqPSPGM_LENGTHA 168004
#define NqPSPGM_LENGTHB 168005
#define NqPSPGM_LENGTHC 168006

/* Nonzero when the class exists after the call. */
int NqRegisterSpherepropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
