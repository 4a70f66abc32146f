/*
 * The analytic Cube tool 1833 ("nqanalyticcubetool"): a creation tool (selgad/s3ctool.h) of the
 * Analytic group that starts the rectangle interactor 1400.
 */
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICCUBETOOL_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICCUBETOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ANALYTICCUBETOOL 1833u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterAnalyticCubeToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
