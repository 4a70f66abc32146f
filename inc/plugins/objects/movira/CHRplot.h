// Numbers of the physics library or of scripts as host geometry of the current scene: a line
// between two points, polylines through points (also from x-y or polar pairs), and NURBS
// meshes from three grids of coordinates or from a height map laid on a host surface, with an
// optional alpha channel. Each answers the new object (the scene's once inserted), or NULL when
// nothing was made; inputs whose sizes do not fit are refused before anything is created.
#pragma once

#include "chrono/chmath.h"
#include "oops/nqoops.h"

// The most points one plot makes.
constexpr long CHPLOT_MAX_POINTS = 1L << 24;

// The curve through p1 and p2; with a level, the points are taken as absolute and the curve is
// added to the level.
NQ_EXPORT NqOBJ *ChMakeLine(const double p1[3], const double p2[3], NqOBJ *level);
// A polyline of order 2 through (X(i, 0), Y(i, 0), Z(i, 0)); NULL for differing row counts or
// no rows.
NQ_EXPORT NqOBJ *ChPlotXYZ(chrono::ChMatrix<double> &X, chrono::ChMatrix<double> &Y, chrono::ChMatrix<double> &Z);
NQ_EXPORT NqOBJ *ChPlotXY(chrono::ChMatrix<double> &X, chrono::ChMatrix<double> &Y);
// Radii R and angles T (radians).
NQ_EXPORT NqOBJ *ChPlotPolar(chrono::ChMatrix<double> &R, chrono::ChMatrix<double> &T);
// A mesh of X's columns along u and rows along v, of order max(order, 2) in both; A (NULL:
// none) gives a point-wise alpha channel and must be at least X's size. NULL for differing
// sizes or an empty grid.
NQ_EXPORT NqOBJ *ChPlotMeshXYZA(chrono::ChMatrix<double> &X, chrono::ChMatrix<double> &Y, chrono::ChMatrix<double> &Z,
                                chrono::ChMatrix<double> *A, int order);
NQ_EXPORT NqOBJ *ChPlotMeshXYZ(chrono::ChMatrix<double> &X, chrono::ChMatrix<double> &Y, chrono::ChMatrix<double> &Z,
                               int order);
// Heights H(r, c) along the surface's unit normal at (c / (columns - 1), r / (rows - 1)); NULL
// for a NULL surface or a height map of fewer than two rows or two columns.
NQ_EXPORT NqOBJ *ChPlotMeshOnSurfA(chrono::ChMatrix<double> &H, chrono::ChMatrix<double> *A, NqOBJ *surface, int order);
NQ_EXPORT NqOBJ *ChPlotMeshOnSurf(chrono::ChMatrix<double> &H, NqOBJ *surface, int order);
