/*
 * The analytic Cut Cone tool 1848 ("nqanalyticcutconetool"): a creation tool (selgad/s3ctool.h) of the
 * Analytic group that starts the circle interactor 1401.
 */
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICCUTCONETOOL_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICCUTCONETOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ANALYTICCUTCONETOOL 1848u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterAnalyticCutConeToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
