/*
 * The analytic Circle tool 1830 ("nqanalyticcircletool"): a creation tool (selgad/s3ctool.h) of the
 * Analytic group that starts the circle interactor 1401.
 */
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICCIRCLETOOL_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICCIRCLETOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ANALYTICCIRCLETOOL 1830u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterAnalyticCircleToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
