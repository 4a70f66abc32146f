/*
 * The NURBS Cone tool 1840 ("nqnurbsconetool"): a creation tool (selgad/s3ctool.h) of the
 * NURBS group that starts the circle interactor 1401.
 */
#ifndef NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSCONETOOL_H
#define NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSCONETOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NURBSCONETOOL 1840u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterNURBSConeToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
