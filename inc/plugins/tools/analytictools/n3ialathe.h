/*
 * The numeric lathe gadget 2817 ("n3ialathe", a numeric interactor gadget 1323) of the status bar:
 * the tangent angle, the depth and the radius of the next slice of the host's lathe interactor
 * 1678.
 */
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_N3IALATHE_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_N3IALATHE_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NUMIALATHEGADGET 2817u

#define NqNUMIALATHEGADM_ANGLE 2817000 /* the angle field's changes: p1 the event, p3 its value record */
#define NqNUMIALATHEGADM_R 2817001     /* the radius field's */
#define NqNUMIALATHEGADM_D 2817002     /* the depth field's */

/* The instance record. */
typedef struct nqnumialathegaddata {
    NqINT has_focus; /* the interactor, the converter and the parent are the base's */
    NqOBJ *angle, *d, *radius;
} NqNUMIALATHEGADDATA;

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterNumLatheGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
