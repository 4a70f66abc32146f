/*
 * The analytic Cut Pyramid tool 1847 ("nqanalyticcutpyramidtool"): a creation tool (selgad/s3ctool.h) of the
 * Analytic group that starts the rectangle interactor 1400.
 */
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICCUTPYRAMIDTOOL_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICCUTPYRAMIDTOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ANALYTICCUTPYRAMIDTOOL 1847u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterAnalyticCutPyramidToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
