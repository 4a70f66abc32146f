// Conversions between the application's values (4 x 4 matrices, vectors) and the multibody
// library's (coordinate systems, rotation matrices, vectors).
#pragma once

#include "chrono/chmath.h"
#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "core/nqvector4.h"

namespace chrono {

void NqVectToVect(const NqVECTOR *v, ChVector<double> &out);
void VectToNqVect(const ChVector<double> &v, NqVECTOR *out);
void QuatToNqVect4(const ChQuaternion<double> &q, NqVECTOR4 *out); // e0..e3 into x, y, z, w
void NqVect4ToQuat(const NqVECTOR4 *v, ChQuaternion<double> &out);
// A(r, c) = M[r][c] for r, c < 3; with p, p = the translation column of M.
void NqMatrix_To_Chrono(const NqMATRIX M, ChMatrix<double> &A, ChVector<double> *p = nullptr);
// The position of M's translation column and the quaternion of its upper-left 3 x 3.
void NqMatrix_To_Chrono(const NqMATRIX M, ChCoordsys<double> &cs);
// The matrix of the coordinate system: the rotation of its quaternion, translation its
// position, or about the centre c when one is given (pos + c - R c).
void NqMatrix_From_Chrono(NqMATRIX M, const ChCoordsys<double> &cs, const ChVector<double> *centre);
// The matrix whose axes are the columns of A and whose origin is p.
void MakeNordMatrix4(NqMATRIX M, const ChMatrix33<double> &A, const ChVector<double> &p);

} // namespace chrono
