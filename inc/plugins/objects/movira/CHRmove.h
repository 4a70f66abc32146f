// Moving host objects onto absolute matrices (the physics objects' and tools' moves, flagged as
// the plug-in's own), and the parameters of the point of a host curve or surface nearest to a
// point in space (for surfaces also the point at a given distance, and the contact of a wheel).
#pragma once

#include "chrono/chmath.h"
#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "oops/nqoops.h"

// The search record of the surface-point objective.
struct ChSurfPointSearch {
    NqOBJ *surface;
    NqVECTOR *target;
    int closed_u, closed_v;
    double radius;
};

// The search record of the wheel objective (the orientation is not used by the measure).
struct ChSurfWheelSearch {
    NqOBJ *surface;
    NqVECTOR *target;
    chrono::ChMatrix33<double> *orientation;
    int closed_u, closed_v;
    double radius;
};

// The parameter rule of the searches: below 0 it wraps (+1) when closed, else 0; above 1 it
// wraps (-1) when closed, else 1.
NQ_EXPORT double ChParamRule(double u, int closed);

// MoveObjToMatr (CHRutils.h) from a rotation and a position; 1.
NQ_EXPORT int MoveObjToCsys(NqOBJ *obj, chrono::ChMatrix33<double> *rot, chrono::ChVector<double> *pos);
// As MoveObjToMatr, with the object's frame taken as an orthonormal frame that keeps the
// direction of its Y axis: its scale and skew stay its own; 1.
NQ_EXPORT int MoveObjToMatrYaxis(NqOBJ *obj, NqMATRIX m);

// The curve parameter nearest to `P` in *u_out: 1 when the search met `tol`, 0 after its last
// pass (u written in both cases).
NQ_EXPORT int FindNearestLinePoint(NqOBJ *curve, NqVECTOR *P, double *u_out, double unused, double tol);
// The surface parameters of the point nearest to `P` (radius 0) or at `radius` from it; 1.
NQ_EXPORT int FindNearestSurfPoint(NqOBJ *surface, NqVECTOR *P, double *u_out, double *v_out, double unused1,
                                   double unused2, double tol, double radius);
// From (*u_io, *v_io): a short local search when that point is within 10 tol + radius of `P`,
// else (or when forced) a seeded global search; *zero_out = 0; 1.
NQ_EXPORT int FindNearestSurfWheel(NqOBJ *surface, NqVECTOR *P, chrono::ChMatrix33<double> *orientation, double *u_io,
                                   double *v_io, double *zero_out, int force, double tol, double radius);
// The objectives: x (two parameters) corrected by the parameter rule and written back.
NQ_EXPORT double calctestDistSurfPoint(double *x, void *search);
NQ_EXPORT double calctestDistSurfWheel(double *x, void *search);
// The number of genetic stages FindNearestSurfWheel ran since the process started (tests).
NQ_EXPORT long ChWheelGlobalSearches(void);
