/*
 * The analytic Polymid tool 1852 ("nqanalyticpolymidtool"): a creation tool (selgad/s3ctool.h) of the
 * Analytic group that starts the NURBS interactor 120.
 */
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICPOLYMIDTOOL_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICPOLYMIDTOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ANALYTICPOLYMIDTOOL 1852u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterAnalyticPolymidToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
