/*
 * The photon-map gadget "p3phmap" (class 2937, below the property-gadget root 167), the
 * property gadget of photon maps (2930): the photon count, and the sampling count, brightness,
 * search radius and shadow sharpening of every selected map. The end of a change of the sampling
 * count runs and records the prim layer's "NqEstimateRadiusPhotonMap", which estimates the
 * search radius anew in the background.
 */
#ifndef NQ_PRIMGAD_P3PHMAP_H
#define NQ_PRIMGAD_P3PHMAP_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PHOTONMAPGADGET 2937u

/* Methods the widgets are mapped to: p1 the event code, p3 the slider's level (int), the float
   field's value record or the check box's state (int). */
#define NqPHOTONMAPGM_SAMPLING 2937000
#define NqPHOTONMAPGM_MAXRAD 2937001
#define NqPHOTONMAPGM_SETINTENSITY 2937002
#define NqPHOTONMAPGM_SHARPEN 2937003

/* Nonzero when the class exists after the call. */
int NqRegisterPhotonMapGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
