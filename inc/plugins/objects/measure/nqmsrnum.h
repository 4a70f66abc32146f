/*
 * The numeric gadgets of the measuring plug-in, shown in the host's status bar while a
 * distance or angle interactor runs: one field that follows the length (2572, "n3iameasure")
 * or the angle (2581, "n3iaanglemeasure") as the pointer moves and takes a typed value, which
 * it hands to the interactor through the application's macro recorder. Both derive from the
 * host's numeric interactor gadget 1323.
 */
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRNUM_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRNUM_H

#include "oops/nqapp.h"
#include "plugins/objects/measure/nqmsria.h" /* the interactors the gadgets serve */

NQ_EXTERN_C_BEGIN

#define NqCLID_NUMIAMEASUREGADGET 2572u
#define NqCLID_NUMIAANGLEMEASUREGADGET 2581u

/* The methods the fields are mapped to (p1 event code, p2 widget, p3 NqFLOATGVAL *). */
#define NqNUMIAMEASUREGADM_LENGTH 2572000
#define NqNUMIAAMEGADM_ANGLE 2581000

/* Instance records (the angle gadget's first field is its angle field). The record owns
   nothing: the field is a child of the window, the rest belongs to the host. */
typedef struct nqnumiameasuregaddata {
    NqOBJ *length;         /* the float field */
    NqINT measure_enabled; /* the field takes input: the interactor's last point follows the pointer */
    NqINT focus;           /* the field has the keyboard focus */
    /* the interactor, the converter and the parent are the base's */
} NqNUMIAMEASUREGADDATA;

typedef struct nqnumiaanglemeasuregaddata {
    NqOBJ *angle;
    NqINT measure_enabled;
    NqINT focus;
} NqNUMIAANGLEMEASUREGADDATA;

int NqRegisterNumMeasureGadgetClass(NqAPP *app);
int NqRegisterNumAngleMeasureGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
