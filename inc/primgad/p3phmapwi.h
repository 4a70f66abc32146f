/*
 * The photon-map wire gadget "p3phmapwi" (class 2936), installed for photon map models
 * (2930): the stepping (drawing density) of the photons shown. A wire-option gadget (type NqPRPGADT_WIRE) writes its option to all selected objects of its
 * layer and shows the selection's common value (or a conflict mark). Widget methods get p1 the
 * widget's event code and p3 its value (an NqINTGVAL *
 * of the stepping field).
 */
#ifndef NQ_PRIMGAD_P3PHMAPWI_H
#define NQ_PRIMGAD_P3PHMAPWI_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PHOTONMAPWIREGADGET 2936u

/* Wire option of the edited objects. */
#define NqPHOA_Stepping 1227667319 /* int ('I' mark over 2930551), 1..1000 offered */

/* Widget method. */
#define NqPHMAPWGM_STEP 2936000

/* Nonzero when the class exists after the call. */
int NqRegisterPhotonMapWireGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
