/*
 * The mission tool 3016 ("nqmissiont"): a push button of the radar tool group. Its release runs
 * and records, on "NqCurrentPrims" inside the primitive layer's exclusive lock, the extension
 * method "nqmission_newmission" of the primitive layer: one empty mission created and inserted
 * in the layer, one undo step. Its drag records the same three events as the macro "Varkelon".
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQMISSIONT_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQMISSIONT_H

#include "oops/nqapp.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MISSIONTOOL 3016u
#define NqMISSION_NEWMISSION "nqmission_newmission"

/* Registers the mission class first; 1 when the tool class exists. */
int NqRegisterMissionToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
