/*
 * The camera-backdrop gadget "p3cbackd" (class 273), the property gadget of camera backdrops:
 * one float field, the distance of the backdrop from its camera. A drag of the field is one
 * undo step.
 */
#ifndef NQ_PRIMGAD_P3CBACKD_H
#define NQ_PRIMGAD_P3CBACKD_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CAMERABACKDROPPROPGADGET 273u

/* The method the Distance field is mapped to: p1 the event code, p3 the float record. */
#define NqCBCOGM_DISTANCE 273000

/* Nonzero when the class exists after the call; it is installed as the page of the camera
   backdrop. */
int NqRegisterCamerabackdroppropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
