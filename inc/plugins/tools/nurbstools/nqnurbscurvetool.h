/*
 * The NURBS Curve tool 1859 ("nqnurbscurvetool"): a creation tool (selgad/s3ctool.h) of the
 * NURBS group that starts the NURBS interactor 120.
 */
#ifndef NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSCURVETOOL_H
#define NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSCURVETOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NURBSCURVETOOL 1859u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterNURBSCurveToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
