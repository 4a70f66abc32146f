/*
 * The circular Trim Curve tool 1862 ("nqnurbscirculartrimcurvetool"): a creation tool (selgad/s3ctool.h) of the
 * NURBS group that starts the circle interactor 1401.
 */
#ifndef NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSCIRCULARTRIMCURVETOOL_H
#define NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSCIRCULARTRIMCURVETOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NURBSCIRCULARTRIMCURVETOOL 1862u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterNURBSCircularTrimCurveToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
