/*
 * The trajectory interactor (2894, "nqtrajectia", an interactor 126): accept creates a tracker for
 * the selected objects through the primitive layer's extension method "NqCreateTrajectode"
 * (p3 the tags NqTRAJECTA_Mode, _LineType, _MaxCount as ints, _LineWidth and _Step as NqFLOAT *;
 * defaults 0, 0, 1000000, 0.002, 0.0), which inserts the tracker into the level holding the
 * selection and binds every selected object, as one undo step, answering 1 (0: none made). The
 * status then says whether a tracker was made.
 */
#ifndef NQ_PLUGINS_OBJECTS_TRAJECT_NQTRAJECTIA_H
#define NQ_PLUGINS_OBJECTS_TRAJECT_NQTRAJECTIA_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TRAJECTIA 2894u

#define NqTRAJECTIAA_Mode 2894500      /* int 0..1, 0 */
#define NqTRAJECTIAA_MaxCount 2894501  /* int 4..10000000; 0 (no limit) until set */
#define NqTRAJECTIAA_LineType 2894502  /* int 0..2, 0 */
#define NqTRAJECTIAA_LineWidth 2894503 /* NqFLOAT * 0..10, 0.002 */
#define NqTRAJECTIAA_Tolerance 2894504 /* not kept */
#define NqTRAJECTIAA_Step 2894505      /* NqFLOAT * 0..10, 0.0 */

int NqRegisterTrajectIaClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
