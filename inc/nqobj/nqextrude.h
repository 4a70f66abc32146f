/*
 * The host's extrusion objects (326): a primitive that sweeps its child curves along a depth,
 * with bevelled edges. Its attributes live in the primitive's attribute store.
 */
#ifndef NQ_NQOBJ_NQEXTRUDE_H
#define NQ_NQOBJ_NQEXTRUDE_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_EXTRUDE 326u

#define NqEXTRA_BevelType 326500       /* 0 none, 1 sharp edge, 2 rounding, 3 groove */
#define NqEXTRA_BevelRadius 326501     /* NqFLOAT * */
#define NqEXTRA_BevelDepth 326502      /* NqFLOAT * */
#define NqEXTRA_BevelDir 326503        /* curves are expanded for bevelling */
#define NqEXTRA_Independent 326507     /* one target level per sub object */
#define NqEXTRA_BevelBacklidOut 326508 /* the back lid is bevelled outwards */
#define NqEXTRA_Construct 326509       /* the shape is rebuilt when child curves change */

NQ_EXTERN_C_END

#endif
