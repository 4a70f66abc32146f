/*
 * The pyramid mapping gadget "p3pyrmap" (class 1559, a subclass of the mapping gadget 241), the
 * property gadget of pyramid mappings (NqCLID_PYRAMIDMAPPING 1557): below the mapping gadget's
 * widgets it shows the four control points of the mapping box and its width, height and depth,
 * on every selected pyramid mapping at once. A drag of a point or a size is one undo step.
 */
#ifndef NQ_PRIMGAD_P3PYRMAP_H
#define NQ_PRIMGAD_P3PYRMAP_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PYRAMIDMAPPROPGADGET 1559u

/* The methods its widgets are mapped to (p1 the event code, p3 the widget's value). */
#define NqPPYRMAPGM_CPP0 1559000   /* NqVECTGVAL * */
#define NqPPYRMAPGM_CPP1 1559001   /* NqVECTGVAL * */
#define NqPPYRMAPGM_CPP2 1559002   /* NqVECTGVAL * */
#define NqPPYRMAPGM_CPP3 1559003   /* NqVECTGVAL * */
#define NqPPYRMAPGM_WIDTH 1559004  /* NqFLOATGVAL * */
#define NqPPYRMAPGM_HEIGHT 1559005 /* NqFLOATGVAL * */
#define NqPPYRMAPGM_DEPTH 1559006  /* NqFLOATGVAL * */

/* Nonzero when the class exists after the call (the mapping gadget is registered first). */
int NqRegisterPyramidMappingpropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
