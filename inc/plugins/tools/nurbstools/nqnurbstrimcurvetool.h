/*
 * The NURBS Trim Curve tool 1860 ("nqnurbstrimcurvetool"): a creation tool (selgad/s3ctool.h) of the
 * NURBS group that starts the NURBS interactor 120.
 */
#ifndef NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSTRIMCURVETOOL_H
#define NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSTRIMCURVETOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NURBSTRIMCURVETOOL 1860u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterNURBSTrimCurveToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
