/*
 * The analytic Sphere tool 1836 ("nqanalyticspheretool"): a creation tool (selgad/s3ctool.h) of the
 * Analytic group that starts the sphere interactor 1370.
 */
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICSPHERETOOL_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICSPHERETOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ANALYTICSPHERETOOL 1836u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterAnalyticSphereToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
