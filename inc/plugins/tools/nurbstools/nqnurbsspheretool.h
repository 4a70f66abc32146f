/*
 * The NURBS Sphere tool 1846 ("nqnurbsspheretool"): a creation tool (selgad/s3ctool.h) of the
 * NURBS group that starts the sphere interactor 1370.
 */
#ifndef NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSSPHERETOOL_H
#define NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSSPHERETOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_NURBSSPHERETOOL 1846u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterNURBSSphereToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
