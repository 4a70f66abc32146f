// Helpers of the math tests: comparisons with tolerances and conversions of
// the kernel's records to the oracles' types (Eigen, GLM).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <eigen3/Eigen/Dense>
#include <random>

#include "core/nqmath.h"

namespace mathtest {

// Gives the math tests tolerance checks and a bridge from the kernel's vectors and matrices to
// Eigen. Matrices go through ToEigen with row and column indices kept, vectors become column
// vectors, and Near compares component by component. Rx, Ry and Rz build the reference rotations
// that kernel results are set against.
constexpr double kPi = 3.14159265358979323846;

inline Eigen::Matrix4d ToEigen(const NqMATRIX M)
{
    Eigen::Matrix4d e;
    // Copying by index keeps rows as rows; a block copy would transpose, since Eigen stores
    // columns first by default.
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) e(i, j) = M[i][j];
    return e;
}

inline Eigen::Vector3d ToEigen(const NqVECTOR &v) { return Eigen::Vector3d(v.r, v.s, v.t); }
inline NqVECTOR Vec(double x, double y, double z) { return NqVECTOR{x, y, z}; }

inline ::testing::AssertionResult Near(const NqVECTOR &a, const NqVECTOR &b, double eps = 1e-9)
{
    // A NaN component makes its comparison false, so it counts as a failure; eps = 0 asks for
    // equal values.
    if (std::fabs(a.r - b.r) <= eps && std::fabs(a.s - b.s) <= eps && std::fabs(a.t - b.t) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.s << ", " << a.t << ") vs (" << b.r << ", " << b.s
                                         << ", " << b.t << ")";
}

inline ::testing::AssertionResult Near(const Eigen::MatrixXd &a, const Eigen::MatrixXd &b, double eps = 1e-9)
{
    if ((a - b).cwiseAbs().maxCoeff() <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n" << a << "\nvs\n" << b;
}

// The return type copies the block, so nothing refers to the temporary 4 x 4 afterwards.
inline Eigen::Matrix3d Upper3(const NqMATRIX M) { return ToEigen(M).topLeftCorner<3, 3>(); }

// Right-handed elementary rotations.
inline Eigen::Matrix3d Rx(double a) { return Eigen::AngleAxisd(a, Eigen::Vector3d::UnitX()).toRotationMatrix(); }
inline Eigen::Matrix3d Ry(double a) { return Eigen::AngleAxisd(a, Eigen::Vector3d::UnitY()).toRotationMatrix(); }
inline Eigen::Matrix3d Rz(double a) { return Eigen::AngleAxisd(a, Eigen::Vector3d::UnitZ()).toRotationMatrix(); }

inline Eigen::Matrix3d AxesMatrix(const NqVECTOR &x, const NqVECTOR &y, const NqVECTOR &z)
{
    Eigen::Matrix3d m;
    m.col(0) = ToEigen(x);
    m.col(1) = ToEigen(y);
    m.col(2) = ToEigen(z);
    return m;
}

} // namespace mathtest
