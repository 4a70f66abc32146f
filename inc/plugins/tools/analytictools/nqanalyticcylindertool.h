/*
 * The analytic Cylinder tool 1834 ("nqanalyticcylindertool"): a creation tool (selgad/s3ctool.h) of the
 * Analytic group that starts the circle interactor 1401.
 */
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICCYLINDERTOOL_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICCYLINDERTOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ANALYTICCYLINDERTOOL 1834u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterAnalyticCylinderToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
