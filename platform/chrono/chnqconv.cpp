// Conversions between the application's matrices and vectors and the library's values.
#include "chrono/chnqconv.h"

namespace chrono {

void NqVectToVect(const NqVECTOR *v, ChVector<double> &out) { out = {v->r, v->s, v->t}; }

void VectToNqVect(const ChVector<double> &v, NqVECTOR *out) { *out = {v.x, v.y, v.z}; }

void QuatToNqVect4(const ChQuaternion<double> &q, NqVECTOR4 *out) { *out = {q.e0, q.e1, q.e2, q.e3}; }

void NqVect4ToQuat(const NqVECTOR4 *v, ChQuaternion<double> &out) { out = {v->x, v->y, v->z, v->w}; }

void NqMatrix_To_Chrono(const NqMATRIX M, ChMatrix<double> &A, ChVector<double> *p)
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) A(r, c) = M[r][c];
    if (p) *p = {M[0][3], M[1][3], M[2][3]};
}

// A coordinate system has no scale: the axes are taken at unit length before the rotation is
// read, so a uniformly scaled matrix gives its rotation.
void NqMatrix_To_Chrono(const NqMATRIX M, ChCoordsys<double> &cs)
{
    ChMatrix33<double> A;
    NqMatrix_To_Chrono(M, A, &cs.pos);
    for (int c = 0; c < 3; c++) {
        ChVector<double> axis(A(0, c), A(1, c), A(2, c));
        if (!axis.Normalize()) continue;
        A(0, c) = axis.x, A(1, c) = axis.y, A(2, c) = axis.z;
    }
    cs.rot = Qnorm(A.Get_A_quaternion());
}

void NqMatrix_From_Chrono(NqMATRIX M, const ChCoordsys<double> &cs, const ChVector<double> *centre)
{
    ChMatrix33<double> R(cs.rot);
    ChVector<double> t = cs.pos;
    if (centre) t = t + *centre - R.Matr_x_Vect(*centre);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) M[r][c] = R(r, c);
    M[0][3] = t.x, M[1][3] = t.y, M[2][3] = t.z;
    M[3][0] = M[3][1] = M[3][2] = 0;
    M[3][3] = 1;
}

void MakeNordMatrix4(NqMATRIX M, const ChMatrix33<double> &A, const ChVector<double> &p)
{
    NqVECTOR o = {p.x, p.y, p.z};
    NqVECTOR h = {A(0, 0), A(1, 0), A(2, 0)}, v = {A(0, 1), A(1, 1), A(2, 1)}, n = {A(0, 2), A(1, 2), A(2, 2)};
    NqMxSpace(M, &o, &h, &v, &n);
}

} // namespace chrono
