/*
 * The analytic Polyhedron tool 1853 ("nqanalyticpolyhedrontool"): a creation tool (selgad/s3ctool.h) of the
 * Analytic group that starts the NURBS interactor 120.
 */
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICPOLYHEDRONTOOL_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICPOLYHEDRONTOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_ANALYTICPOLYHEDRONTOOL 1853u

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterAnalyticPolyhedronToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
