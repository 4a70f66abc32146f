/*
 * The host's fiber objects (682): curves grown from the surface of the selected objects. Its
 * attributes live in the primitive's attribute store.
 */
#ifndef NQ_NQOBJ_NQFIBER_H
#define NQ_NQOBJ_NQFIBER_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_FIBER 682u

#define NqFIBERA_OrientationU 682500 /* curves in the U direction of the parameter space */
#define NqFIBERA_OrientationV 682501 /* curves in the V direction */
#define NqFIBERA_CurveCount 682502
#define NqFIBERA_PointCount 682503       /* points per curve */
#define NqFIBERA_Displacement 682504     /* NqFLOAT *: distance from the surface */
#define NqFIBERA_DisplacementClid 682505 /* class id of the channel the displacement is taken from */
#define NqFIBERA_DisplacementChannel 682506
#define NqFIBERA_DisplacementChannelName 682507 /* char * */

NQ_EXTERN_C_END

#endif
