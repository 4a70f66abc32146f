/*
 * The rectangular Trim Curve tool 1861 ("nqnurbsrectangulartrimcurvetool"): a creation tool (selgad/s3ctool.h) of the
 * NURBS group that starts the rectangle interactor 1400.
 */
#ifndef NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSRECTANGULARTRIMCURVETOOL_H
#define NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSRECTANGULARTRIMCURVETOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NURBSRECTANGULARTRIMCURVETOOL 1861u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterNURBSRectangularTrimCurveToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
