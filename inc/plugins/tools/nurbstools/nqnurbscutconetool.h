/*
 * The NURBS Cut Cone tool 1850 ("nqnurbscutconetool"): a creation tool (selgad/s3ctool.h) of the
 * NURBS group that starts the circle interactor 1401.
 */
#ifndef NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSCUTCONETOOL_H
#define NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSCUTCONETOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NURBSCUTCONETOOL 1850u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterNURBSCutConeToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
