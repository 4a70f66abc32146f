/*
 * The NURBS Cut Pyramid tool 1849 ("nqnurbscutpyramidtool"): a creation tool (selgad/s3ctool.h) of the
 * NURBS group that starts the rectangle interactor 1400.
 */
#ifndef NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSCUTPYRAMIDTOOL_H
#define NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSCUTPYRAMIDTOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NURBSCUTPYRAMIDTOOL 1849u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterNURBSCutPyramidToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
