/*
 * The parallel mapping gadget "p3parmap" (class 811, a subclass of the mapping gadget 241), the
 * property gadget of parallel mappings (NqCLID_PARALLELMAPPING 515): below the mapping gadget's
 * widgets it shows the roll switch, the four control points of the mapping box and its width,
 * height and depth, on every selected parallel mapping at once. A drag of a point or a size is
 * one undo step; the roll switch writes without a bracket.
 */
#ifndef NQ_PRIMGAD_P3PARMAP_H
#define NQ_PRIMGAD_P3PARMAP_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PARALLELMAPPROPGADGET 811u

/* The methods its widgets are mapped to (p1 the event code, p3 the widget's value). */
#define NqPPARMAPGM_CPP0 811000   /* NqVECTGVAL * */
#define NqPPARMAPGM_CPP1 811001   /* NqVECTGVAL * */
#define NqPPARMAPGM_CPP2 811002   /* NqVECTGVAL * */
#define NqPPARMAPGM_CPP3 811003   /* NqVECTGVAL * */
#define NqPPARMAPGM_WIDTH 811004  /* NqFLOATGVAL * */
#define NqPPARMAPGM_HEIGHT 811005 /* NqFLOATGVAL * */
#define NqPPARMAPGM_DEPTH 811006  /* NqFLOATGVAL * */
#define NqPPARMAPGM_ROLL 811007   /* int: the check state */

/* Nonzero when the class exists after the call (the mapping gadget is registered first). */
int NqRegisterParallelMappingpropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
