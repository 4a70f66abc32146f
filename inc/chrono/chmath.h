// The multibody library's math: vectors, quaternions (e0 the scalar part), 3 x 3 rotation
// matrices, general matrices whose element access checks its bounds, coordinate systems and
// frames. Plain values throughout.
#pragma once

#include <cmath>
#include <vector>

namespace chrono {

template <class Real = double>
class ChVector {
  public:
    Real x = 0, y = 0, z = 0;
    ChVector() = default;
    ChVector(Real a, Real b, Real c) : x(a), y(b), z(c) {}
    ChVector operator+(const ChVector &o) const { return {x + o.x, y + o.y, z + o.z}; }
    ChVector operator-(const ChVector &o) const { return {x - o.x, y - o.y, z - o.z}; }
    ChVector operator-() const { return {-x, -y, -z}; }
    ChVector operator*(Real s) const { return {x * s, y * s, z * s}; }
    bool operator==(const ChVector &o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const ChVector &o) const { return !(*this == o); }
    Real Dot(const ChVector &o) const { return x * o.x + y * o.y + z * o.z; }
    ChVector Cross(const ChVector &o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    Real Length2() const { return Dot(*this); }
    Real Length() const { return std::sqrt(Length2()); }
    // Makes the vector unit length; a zero vector stays and answers false.
    bool Normalize()
    {
        Real l = Length();
        if (!(l > 0)) return false;
        x /= l, y /= l, z /= l;
        return true;
    }
    ChVector GetNormalized() const
    {
        ChVector v = *this;
        v.Normalize();
        return v;
    }
};

template <class Real = double>
class ChQuaternion {
  public:
    Real e0 = 0, e1 = 0, e2 = 0, e3 = 0;
    ChQuaternion() = default;
    ChQuaternion(Real a, Real b, Real c, Real d) : e0(a), e1(b), e2(c), e3(d) {}
    ChQuaternion(Real s, const ChVector<Real> &v) : e0(s), e1(v.x), e2(v.y), e3(v.z) {}
    ChQuaternion operator+(const ChQuaternion &o) const { return {e0 + o.e0, e1 + o.e1, e2 + o.e2, e3 + o.e3}; }
    // The Hamilton product a * b: as rotations, b first, then a.
    ChQuaternion operator*(const ChQuaternion &b) const
    {
        return {e0 * b.e0 - e1 * b.e1 - e2 * b.e2 - e3 * b.e3, e0 * b.e1 + e1 * b.e0 + e2 * b.e3 - e3 * b.e2,
                e0 * b.e2 - e1 * b.e3 + e2 * b.e0 + e3 * b.e1, e0 * b.e3 + e1 * b.e2 - e2 * b.e1 + e3 * b.e0};
    }
    bool operator==(const ChQuaternion &o) const { return e0 == o.e0 && e1 == o.e1 && e2 == o.e2 && e3 == o.e3; }
    ChQuaternion GetConjugate() const { return {e0, -e1, -e2, -e3}; }
    ChVector<Real> GetVector() const { return {e1, e2, e3}; }
    Real Length() const { return std::sqrt(e0 * e0 + e1 * e1 + e2 * e2 + e3 * e3); }
    // The vector turned by this unit quaternion.
    ChVector<Real> Rotate(const ChVector<Real> &v) const
    {
        return ((*this) * ChQuaternion(0, v) * GetConjugate()).GetVector();
    }
};

extern const ChVector<double> VNULL;
extern const ChVector<double> VECT_X, VECT_Y, VECT_Z;
extern const ChQuaternion<double> QUNIT;
extern const ChQuaternion<double> QNULL;

// The rotation by `angle` radians about `axis` (normalised here; a zero axis gives QUNIT).
ChQuaternion<double> Q_from_AngAxis(double angle, const ChVector<double> &axis);
// The time derivative of `q` turning at `angle_dt` about the absolute `axis`.
ChQuaternion<double> Qdt_from_AngAxis(const ChQuaternion<double> &q, double angle_dt, const ChVector<double> &axis);
// The second time derivative of `q` (with its derivative `q_dt`) under the angular
// acceleration `angle_dtdt` about the absolute `axis`.
ChQuaternion<double> Qdtdt_from_AngAxis(double angle_dtdt, const ChVector<double> &axis, const ChQuaternion<double> &q,
                                        const ChQuaternion<double> &q_dt);
ChQuaternion<double> Qsub(const ChQuaternion<double> &a, const ChQuaternion<double> &b);
ChQuaternion<double> Qscale(const ChQuaternion<double> &q, double s);
// `q` at unit length; a zero (or non-finite) quaternion gives QUNIT.
ChQuaternion<double> Qnorm(const ChQuaternion<double> &q);
// True when the four components are equal (no tolerance; q and -q differ).
bool Qequal(const ChQuaternion<double> &a, const ChQuaternion<double> &b);

// Reports an element access outside a matrix through the library's log.
void ChMatrixReportOutOfRange(int row, int col, int rows, int cols);

// A rows x cols matrix of doubles, row-major. An element access outside the matrix reports
// and reaches a scratch element: it never aborts and never touches memory outside.
template <class Real = double>
class ChMatrix {
  public:
    ChMatrix(int rows = 3, int cols = 3) : rows_(rows > 0 ? rows : 0), cols_(cols > 0 ? cols : 0)
    {
        data_.assign((size_t)rows_ * cols_, Real(0));
    }
    virtual ~ChMatrix() = default;
    int GetRows() const { return rows_; }
    int GetColumns() const { return cols_; }
    Real &Element(int r, int c)
    {
        if (!inside(r, c)) return scratch();
        return data_[(size_t)r * cols_ + c];
    }
    Real GetElement(int r, int c) const
    {
        if (!inside(r, c)) return scratch();
        return data_[(size_t)r * cols_ + c];
    }
    void SetElement(int r, int c, Real v) { Element(r, c) = v; }
    Real &operator()(int r, int c) { return Element(r, c); }
    Real operator()(int r, int c) const { return GetElement(r, c); }
    void FillElem(Real v) { data_.assign(data_.size(), v); }
    void FillDiag(Real v)
    {
        for (int i = 0; i < rows_ && i < cols_; i++) Element(i, i) = v;
    }

  private:
    bool inside(int r, int c) const
    {
        if (r >= 0 && c >= 0 && r < rows_ && c < cols_) return true;
        ChMatrixReportOutOfRange(r, c, rows_, cols_);
        return false;
    }
    static Real &scratch()
    {
        static thread_local Real cell;
        cell = Real(0);
        return cell;
    }
    int rows_, cols_;
    std::vector<Real> data_;
};

// A matrix whose size is chosen at run time (the size a stream or a caller gives).
template <class Real = double>
class ChMatrixDynamic : public ChMatrix<Real> {
  public:
    ChMatrixDynamic(int rows = 3, int cols = 3) : ChMatrix<Real>(rows, cols) {}
};

// A 3 x 3 matrix, mostly a rotation: its columns are the axes of a frame.
template <class Real = double>
class ChMatrix33 : public ChMatrix<Real> {
  public:
    ChMatrix33() : ChMatrix<Real>(3, 3) {}
    explicit ChMatrix33(const ChQuaternion<Real> &q) : ChMatrix<Real>(3, 3) { Set_A_quaternion(q); }
    // The rotation matrix of the unit quaternion q.
    void Set_A_quaternion(const ChQuaternion<Real> &q)
    {
        Real e0 = q.e0, e1 = q.e1, e2 = q.e2, e3 = q.e3;
        Real m[3][3] = {{2 * (e0 * e0 + e1 * e1) - 1, 2 * (e1 * e2 - e0 * e3), 2 * (e1 * e3 + e0 * e2)},
                        {2 * (e1 * e2 + e0 * e3), 2 * (e0 * e0 + e2 * e2) - 1, 2 * (e2 * e3 - e0 * e1)},
                        {2 * (e1 * e3 - e0 * e2), 2 * (e2 * e3 + e0 * e1), 2 * (e0 * e0 + e3 * e3) - 1}};
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) this->Element(r, c) = m[r][c];
    }
    // The unit quaternion of a rotation matrix (largest-component method, e0 >= 0 where it can).
    ChQuaternion<Real> Get_A_quaternion() const
    {
        const ChMatrix33 &A = *this;
        Real tr = A(0, 0) + A(1, 1) + A(2, 2);
        ChQuaternion<Real> q;
        if (tr > 0) {
            Real s = std::sqrt(tr + 1) * 2;
            q = {s / 4, (A(2, 1) - A(1, 2)) / s, (A(0, 2) - A(2, 0)) / s, (A(1, 0) - A(0, 1)) / s};
        } else if (A(0, 0) > A(1, 1) && A(0, 0) > A(2, 2)) {
            Real s = std::sqrt(1 + A(0, 0) - A(1, 1) - A(2, 2)) * 2;
            q = {(A(2, 1) - A(1, 2)) / s, s / 4, (A(0, 1) + A(1, 0)) / s, (A(0, 2) + A(2, 0)) / s};
        } else if (A(1, 1) > A(2, 2)) {
            Real s = std::sqrt(1 + A(1, 1) - A(0, 0) - A(2, 2)) * 2;
            q = {(A(0, 2) - A(2, 0)) / s, (A(0, 1) + A(1, 0)) / s, s / 4, (A(1, 2) + A(2, 1)) / s};
        } else {
            Real s = std::sqrt(1 + A(2, 2) - A(0, 0) - A(1, 1)) * 2;
            q = {(A(1, 0) - A(0, 1)) / s, (A(0, 2) + A(2, 0)) / s, (A(1, 2) + A(2, 1)) / s, s / 4};
        }
        if (q.e0 < 0) q = {-q.e0, -q.e1, -q.e2, -q.e3};
        return q;
    }
    void Set_A_axis(const ChVector<Real> &X, const ChVector<Real> &Y, const ChVector<Real> &Z)
    {
        const ChVector<Real> *axes[3] = {&X, &Y, &Z};
        for (int c = 0; c < 3; c++) {
            this->Element(0, c) = axes[c]->x;
            this->Element(1, c) = axes[c]->y;
            this->Element(2, c) = axes[c]->z;
        }
    }
    // Eulero angles (phi, theta, psi): the rotation Rz(phi) Rx(theta) Rz(psi).
    void Set_A_Eulero(const ChVector<Real> &a) { set_product(2, a.x, 0, a.y, 2, a.z); }
    // Cardano angles (a, b, c): the rotation Rz(a) Rx(b) Ry(c).
    void Set_A_Cardano(const ChVector<Real> &a) { set_product(2, a.x, 0, a.y, 1, a.z); }
    // Rodriguez parameters: the rotation's axis times the tangent of half its angle.
    void Set_A_Rodriguez(const ChVector<Real> &r)
    {
        const Real n = std::sqrt(1 + r.Length2());
        Set_A_quaternion(ChQuaternion<Real>(1 / n, r.x / n, r.y / n, r.z / n));
    }
    // The angles of the rotation (theta in [0, pi]; at theta 0 or pi the whole turn about z goes
    // to phi).
    ChVector<Real> Get_A_Eulero() const
    {
        const ChMatrix33 &A = *this;
        const Real c = A(2, 2) > 1 ? 1 : (A(2, 2) < -1 ? -1 : A(2, 2));
        const Real theta = std::acos(c);
        if (std::fabs(std::sin(theta)) < 1e-12) return {std::atan2(A(1, 0), A(0, 0)), theta, 0};
        return {std::atan2(A(0, 2), -A(1, 2)), theta, std::atan2(A(2, 0), A(2, 1))};
    }
    // b in [-pi/2, pi/2]; at +-pi/2 the turn about z goes to a.
    ChVector<Real> Get_A_Cardano() const
    {
        const ChMatrix33 &A = *this;
        const Real s = A(2, 1) > 1 ? 1 : (A(2, 1) < -1 ? -1 : A(2, 1));
        const Real b = std::asin(s);
        if (std::fabs(std::cos(b)) < 1e-12) return {std::atan2(A(1, 0), A(0, 0)), b, 0};
        return {std::atan2(-A(0, 1), A(1, 1)), b, std::atan2(-A(2, 0), A(2, 2))};
    }
    // Infinite for a half turn: the largest finite parameters are answered then.
    ChVector<Real> Get_A_Rodriguez() const
    {
        ChQuaternion<Real> q = Get_A_quaternion();
        const Real e0 = q.e0 > 1e-12 ? q.e0 : Real(1e-12);
        return {q.e1 / e0, q.e2 / e0, q.e3 / e0};
    }
    ChVector<Real> Get_A_Xaxis() const { return column(0); }
    ChVector<Real> Get_A_Yaxis() const { return column(1); }
    ChVector<Real> Get_A_Zaxis() const { return column(2); }
    ChVector<Real> Matr_x_Vect(const ChVector<Real> &v) const
    {
        const ChMatrix33 &A = *this;
        return {A(0, 0) * v.x + A(0, 1) * v.y + A(0, 2) * v.z, A(1, 0) * v.x + A(1, 1) * v.y + A(1, 2) * v.z,
                A(2, 0) * v.x + A(2, 1) * v.y + A(2, 2) * v.z};
    }
    ChVector<Real> MatrT_x_Vect(const ChVector<Real> &v) const
    {
        const ChMatrix33 &A = *this;
        return {A(0, 0) * v.x + A(1, 0) * v.y + A(2, 0) * v.z, A(0, 1) * v.x + A(1, 1) * v.y + A(2, 1) * v.z,
                A(0, 2) * v.x + A(1, 2) * v.y + A(2, 2) * v.z};
    }
    // this = A B, A^T B, A B^T.
    void MatrMultiply(const ChMatrix33 &A, const ChMatrix33 &B) { product(A, false, B, false); }
    void MatrTMultiply(const ChMatrix33 &A, const ChMatrix33 &B) { product(A, true, B, false); }
    void MatrMultiplyT(const ChMatrix33 &A, const ChMatrix33 &B) { product(A, false, B, true); }

  private:
    // this = R(axis1, a1) R(axis2, a2) R(axis3, a3), axes 0 x, 1 y, 2 z.
    void set_product(int ax1, Real a1, int ax2, Real a2, int ax3, Real a3)
    {
        ChMatrix33 r1 = elementary(ax1, a1), r2 = elementary(ax2, a2), r3 = elementary(ax3, a3), t;
        t.MatrMultiply(r1, r2);
        MatrMultiply(t, r3);
    }
    static ChMatrix33 elementary(int axis, Real a)
    {
        ChMatrix33 m;
        const Real c = std::cos(a), s = std::sin(a);
        const int i = (axis + 1) % 3, j = (axis + 2) % 3;
        m(axis, axis) = 1;
        m(i, i) = c, m(j, j) = c, m(i, j) = -s, m(j, i) = s;
        return m;
    }
    ChVector<Real> column(int c) const { return {(*this)(0, c), (*this)(1, c), (*this)(2, c)}; }
    void product(const ChMatrix33 &A, bool at, const ChMatrix33 &B, bool bt)
    {
        Real out[3][3];
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) {
                Real s = 0;
                for (int k = 0; k < 3; k++) s += (at ? A(k, r) : A(r, k)) * (bt ? B(c, k) : B(k, c));
                out[r][c] = s;
            }
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) this->Element(r, c) = out[r][c];
    }
};

// A position and a rotation.
template <class Real = double>
class ChCoordsys {
  public:
    ChVector<Real> pos;
    ChQuaternion<Real> rot = {1, 0, 0, 0};
    ChCoordsys() = default;
    ChCoordsys(const ChVector<Real> &p, const ChQuaternion<Real> &q = {1, 0, 0, 0}) : pos(p), rot(q) {}
    bool operator==(const ChCoordsys &o) const { return pos == o.pos && rot == o.rot; }
    ChVector<Real> TrasformLocalToParent(const ChVector<Real> &local) const { return pos + rot.Rotate(local); }
    ChVector<Real> TrasformParentToLocal(const ChVector<Real> &parent) const
    {
        return rot.GetConjugate().Rotate(parent - pos);
    }
};

extern const ChCoordsys<double> CSYSNORM;

// Moves points between a parent space and the local space of an origin and an alignment matrix.
template <class Real = double>
class ChTrasform {
  public:
    static ChVector<Real> TrasformParentToLocal(const ChVector<Real> &parent, const ChVector<Real> &origin,
                                                const ChMatrix33<Real> &alignment)
    {
        return alignment.MatrT_x_Vect(parent - origin);
    }
    static ChVector<Real> TrasformLocalToParent(const ChVector<Real> &local, const ChVector<Real> &origin,
                                                const ChMatrix33<Real> &alignment)
    {
        return origin + alignment.Matr_x_Vect(local);
    }
};

// A coordinate system with its rotation matrix kept in step.
template <class Real = double>
class ChFrame {
  public:
    ChFrame() { Amatrix.Set_A_quaternion(coord.rot); }
    explicit ChFrame(const ChCoordsys<Real> &cs) : coord(cs) { Amatrix.Set_A_quaternion(cs.rot); }
    ChFrame(const ChVector<Real> &p, const ChQuaternion<Real> &q) : ChFrame(ChCoordsys<Real>(p, q)) {}
    virtual ~ChFrame() = default;
    const ChCoordsys<Real> &GetCoord() const { return coord; }
    const ChVector<Real> &GetPos() const { return coord.pos; }
    const ChQuaternion<Real> &GetRot() const { return coord.rot; }
    const ChMatrix33<Real> &GetA() const { return Amatrix; }
    void SetCoord(const ChCoordsys<Real> &cs)
    {
        coord = cs;
        Amatrix.Set_A_quaternion(cs.rot);
    }
    void SetPos(const ChVector<Real> &p) { coord.pos = p; }
    void SetRot(const ChQuaternion<Real> &q)
    {
        coord.rot = q;
        Amatrix.Set_A_quaternion(q);
    }
    ChVector<Real> TrasformLocalToParent(const ChVector<Real> &local) const
    {
        return ChTrasform<Real>::TrasformLocalToParent(local, coord.pos, Amatrix);
    }
    ChVector<Real> TrasformParentToLocal(const ChVector<Real> &parent) const
    {
        return ChTrasform<Real>::TrasformParentToLocal(parent, coord.pos, Amatrix);
    }

  protected:
    ChCoordsys<Real> coord;
    ChMatrix33<Real> Amatrix;
};

} // namespace chrono
