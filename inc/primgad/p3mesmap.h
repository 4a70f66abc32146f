/*
 * The mesh mapping gadget "p3mesmap" (class 814, a subclass of the mapping gadget 241), the
 * property gadget of mesh mappings (NqCLID_MESHMAPPING 276). Below the mapping gadget's widgets
 * one row shows the points in U and in V, the index of the selected point and its position.
 * A new count re-parametrises every selected mapping through recorded macro commands on
 * "NqCurrentPrims" (lock, perform NqNUMM_REPARAM, release); an index selects that point as the
 * only handle; the position moves the selected points, a drag being one undo step.
 */
#ifndef NQ_PRIMGAD_P3MESMAP_H
#define NQ_PRIMGAD_P3MESMAP_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MESHMAPPROPGADGET 814u

#define NqPMESMAPGM_KNOTSU 814000      /* p1 a knot gadget's event; on NqKGM_SETKNOTS p3 the row (NqFLOAT *) */
#define NqPMESMAPGM_KNOTSV 814001      /* as KNOTSU, for the V knots */
#define NqPMESMAPGM_REPARAMU 814002    /* the U count field: p3 the new count */
#define NqPMESMAPGM_REPARAMV 814003    /* the V count field: p3 the new count */
#define NqPMESMAPGM_SELECTPOINT 814004 /* the Selected field: p3 the index */
#define NqPMESMAPGM_SETPOINT 814005    /* the position field: NqVECTGVAL * */

/* Nonzero when the class exists after the call (the mapping gadget is registered first). */
int NqRegisterMeshMappingpropgadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
