/*
 * The analytic Polygon tool 1851 ("nqanalyticpolygontool"): a creation tool (selgad/s3ctool.h) of the
 * Analytic group that starts the NURBS interactor 120.
 */
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICPOLYGONTOOL_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICPOLYGONTOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ANALYTICPOLYGONTOOL 1851u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterAnalyticPolygonToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
