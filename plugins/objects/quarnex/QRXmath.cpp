// Host and multibody values.
#include "plugins/objects/quarnex/QRXmath.h"

// Converts vectors, quaternions and placements between the host's types and the multibody
// library's. Host matrices hold the rotation in their first three columns and the translation in
// the fourth, and all values pass through without a change of units.
void VectToNqVect(const chrono::ChVector<double> &v, NqVECTOR *out) { *out = {v.x, v.y, v.z}; }

void NqVectToVect(const NqVECTOR *v, chrono::ChVector<double> &out) { out = {v->r, v->s, v->t}; }

// The scalar part e0 goes into x and e3 into w; NqVect4ToQuat relies on the same order.
void QuatToNqVect4(const chrono::ChQuaternion<double> &q, NqVECTOR4 *out) { *out = {q.e0, q.e1, q.e2, q.e3}; }

void NqVect4ToQuat(const NqVECTOR4 *v, chrono::ChQuaternion<double> &out) { out = {v->x, v->y, v->z, v->w}; }

void GetNq_XYZaxis(const chrono::ChMatrix<double> &A, NqVECTOR *x, NqVECTOR *y, NqVECTOR *z)
{
    NqVECTOR *axes[3] = {x, y, z};
    for (int c = 0; c < 3; c++) *axes[c] = {A(0, c), A(1, c), A(2, c)};
}

void NqMatrix_To_Chrono(const NqMATRIX M, chrono::ChMatrix<double> &A)
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) A(r, c) = M[r][c];
}

void NqMatrix_To_Chrono(const NqMATRIX M, chrono::ChMatrix<double> &A, chrono::ChVector<double> &p)
{
    NqMatrix_To_Chrono(M, A);
    p = {M[0][3], M[1][3], M[2][3]};
}

void NqMatrix_To_Chrono(const NqMATRIX M, chrono::ChCoordsys<double> &c)
{
    chrono::ChMatrix33<double> R;
    NqMatrix_To_Chrono(M, R);
    c.pos = {M[0][3], M[1][3], M[2][3]};
    // A quaternion holds a rotation only, so M's 3 x 3 must be free of scale and shear.
    c.rot = R.Get_A_quaternion();
}

void NqMatrix_From_Chrono(NqMATRIX M, const chrono::ChCoordsys<double> &c, const chrono::ChVector<double> *centre)
{
    const chrono::ChMatrix33<double> R(c.rot);
    const chrono::ChVector<double> o = centre ? *centre : chrono::ChVector<double>();
    for (int r = 0; r < 3; r++) {
        double turned = 0;
        for (int k = 0; k < 3; k++) {
            M[r][k] = R(r, k);
            turned += R(r, k) * (k == 0 ? o.x : k == 1 ? o.y : o.z);
        }
        const double p = r == 0 ? c.pos.x : r == 1 ? c.pos.y : c.pos.z;
        const double oc = r == 0 ? o.x : r == 1 ? o.y : o.z;
        // The turn is about the centre o: p + o - R*o. With p = 0, o = (1, 0, 0) and a quarter
        // turn about z, R*o is (0, 1, 0), the translation is (1, -1, 0), and o stays where it is.
        M[r][3] = p + oc - turned;
    }
    M[3][0] = M[3][1] = M[3][2] = 0;
    M[3][3] = 1;
}

void MakeRealMatrix4(NqMATRIX M, const chrono::ChMatrix<double> &A, const chrono::ChVector<double> &p)
{
    NqVECTOR o = {p.x, p.y, p.z}, x, y, z;
    GetNq_XYZaxis(A, &x, &y, &z);
    NqMxSpace(M, &o, &x, &y, &z);
}
