/*
 * Host values and the multibody library's: copies and the standard conversions. A host matrix
 * acts on column vectors with its translation in column 3; the library's matrices given here
 * have at least three rows and three columns.
 */
#ifndef QRX_MATH_H
#define QRX_MATH_H

#include "chrono/chmath.h"
#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "core/nqvector4.h"
#include "oops/nqtypes.h"

void VectToNqVect(const chrono::ChVector<double> &v, NqVECTOR *out);
void NqVectToVect(const NqVECTOR *v, chrono::ChVector<double> &out);
/* e0, e1, e2, e3 to x, y, z, w in that order, and back. */
void QuatToNqVect4(const chrono::ChQuaternion<double> &q, NqVECTOR4 *out);
void NqVect4ToQuat(const NqVECTOR4 *v, chrono::ChQuaternion<double> &out);
/* The three columns of A's upper-left 3 x 3. */
void GetNq_XYZaxis(const chrono::ChMatrix<double> &A, NqVECTOR *x, NqVECTOR *y, NqVECTOR *z);
/* A(r, c) = M[r][c] for r, c < 3; with p, p = M's translation. */
void NqMatrix_To_Chrono(const NqMATRIX M, chrono::ChMatrix<double> &A);
void NqMatrix_To_Chrono(const NqMATRIX M, chrono::ChMatrix<double> &A, chrono::ChVector<double> &p);
/* Position = M's translation, rotation = the quaternion of M's 3 x 3. */
void NqMatrix_To_Chrono(const NqMATRIX M, chrono::ChCoordsys<double> &c);
/* M = the rotation of c.rot about `centre` (the origin when NULL), then the move by c.pos. */
void NqMatrix_From_Chrono(NqMATRIX M, const chrono::ChCoordsys<double> &c,
                          const chrono::ChVector<double> *centre = nullptr);
/* NqMxSpace with origin p and A's columns as the axes. */
void MakeRealMatrix4(NqMATRIX M, const chrono::ChMatrix<double> &A, const chrono::ChVector<double> &p);

#endif
