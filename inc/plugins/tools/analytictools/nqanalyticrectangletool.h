/*
 * The analytic Rectangle tool 1835 ("nqanalyticrectangletool"): a creation tool (selgad/s3ctool.h) of the
 * Analytic group that starts the rectangle interactor 1400.
 */
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICRECTANGLETOOL_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICRECTANGLETOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ANALYTICRECTANGLETOOL 1835u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterAnalyticRectangleToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
