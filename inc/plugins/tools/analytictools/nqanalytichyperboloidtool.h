/*
 * The analytic Hyperboloid/Ellipsoid segment tool 1858 ("nqanalytichyperboloidtool"): a creation tool (selgad/s3ctool.h) of the
 * Analytic group that starts the circle interactor 1401.
 */
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICHYPERBOLOIDTOOL_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICHYPERBOLOIDTOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ANALYTICHYPERBOLOIDTOOL 1858u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterAnalyticHyperboloidToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
