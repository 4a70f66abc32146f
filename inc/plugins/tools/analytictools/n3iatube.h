/*
 * The numeric tube gadget 2826 ("n3iatube", a numeric interactor gadget 1323) of the status bar:
 * the bending angle of the running tube interactor, enabled from three points on.
 */
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_N3IATUBE_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_N3IATUBE_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NUMIATUBEGADGET 2826u

#define NqNUMIATUBEGADM_ANGLE 2826000 /* the angle field's changes: p1 the event, p3 its value record */

/* The instance record. */
typedef struct nqnumiatubegaddata {
    /* the interactor, the converter and the parent are the base's */
    NqINT focus_set, has_focus, angle_enabled;
    NqOBJ *angle;
} NqNUMIATUBEGADDATA;

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterNumTubeGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
