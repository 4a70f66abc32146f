/*
 * The NURBS Rectangle tool 1845 ("nqnurbsrectangletool"): a creation tool (selgad/s3ctool.h) of the
 * NURBS group that starts the rectangle interactor 1400.
 */
#ifndef NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSRECTANGLETOOL_H
#define NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSRECTANGLETOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NURBSRECTANGLETOOL 1845u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterNURBSRectangleToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
