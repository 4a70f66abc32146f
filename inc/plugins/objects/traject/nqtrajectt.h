/*
 * The trajectory tool (2897, "nqtrajectt"): a row of the tool design
 * (selgad/s3ctool.h) starting the trajectory interactor.
 */
#ifndef NQ_PLUGINS_OBJECTS_TRAJECT_NQTRAJECTT_H
#define NQ_PLUGINS_OBJECTS_TRAJECT_NQTRAJECTT_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TRAJECTTOOL 2897u

int NqRegisterTrajectToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
