// The vertex normals of a subdivision surface's control mesh: each point's normal is the
// normalised sum of its faces' area-weighted normals.
#include <gtest/gtest.h>
#include <math.h>

#include <vector>

#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "support/host_classes.h"

namespace sdsnormals {

using SdsNormalsTest = HostClassesFixture;

// The surface writes one normal per control point into a buffer the test owns, so each kind of
// point can be checked by index: on one face, on the fold, or on no face.
TEST_F(SdsNormalsTest, EachPointHasTheNormalOfItsFaces)
{
    // Two quads folded along x = 1 (one in z = 0, one in x = 1 going up) and a point of no face.
    const std::vector<NqVECTOR> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}, {5, 5, 5}};
    std::vector<NqINT> a = {0, 1, 2, 3}, b = {1, 4, 5, 2};
    // Each face only points at its corner list, so a and b must stay alive and unresized while the
    // faces are read.
    NqSUBDIVFACE faces[] = {{4, a.data(), nullptr, nullptr, nullptr, 0}, {4, b.data(), nullptr, nullptr, nullptr, 0}};
    NqOBJ *sds =
        (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(7), NqSUBDIVA_Points,
                                points.data(), NqSUBDIVA_FaceCount, NqIntToWord(2), NqSUBDIVA_Faces, faces, NqTAG_END);
    ASSERT_NE(sds, nullptr);
    // Filled with 9s so that an entry the method leaves unwritten fails, above all the last one,
    // where zero is expected.
    std::vector<NqVECTOR> n(points.size(), NqVECTOR{9, 9, 9});
    ASSERT_TRUE(NqSendMsgA3(sds, NqSUBDIVM_CALCULATEVERTEXNORMALS, NULL, NULL, n.data()));
    auto near = [](const NqVECTOR &v, double x, double y, double z) {
        return fabs(v.r - x) < 1e-12 && fabs(v.s - y) < 1e-12 && fabs(v.t - z) < 1e-12;
    };
    EXPECT_TRUE(near(n[0], 0, 0, 1));
    EXPECT_TRUE(near(n[3], 0, 0, 1));
    // Face b runs from point 1 up to 4 and across to 5: (0, 0, 1) x (0, 1, 0) = (-1, 0, 0).
    EXPECT_TRUE(near(n[4], -1, 0, 0)) << n[4].r << " " << n[4].s << " " << n[4].t;
    // Both quads have area 1, so a fold point sums to (-1, 0, 1), of length sqrt(2).
    const double h = 1 / sqrt(2.0);
    EXPECT_TRUE(near(n[1], -h, 0, h)) << "shared by both faces";
    // A sum of zero length must stay zero: dividing it by its length would give NaN, which fails
    // every comparison in near.
    EXPECT_TRUE(near(n[6], 0, 0, 0)) << "a point of no face";
    NqObjectDelete(sds);
    NqOBJ *empty = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqTAG_END);
    ASSERT_NE(empty, nullptr);
    NqVECTOR none{};
    EXPECT_EQ(NqSendMsgA3(empty, NqSUBDIVM_CALCULATEVERTEXNORMALS, NULL, NULL, &none), nullptr);
    NqObjectDelete(empty);
}

// The surface as triangles: its points, each face fanned from its first corner, the point
// normals at every corner and the texture coordinates as (u, v) pairs; nothing without points.
TEST_F(SdsNormalsTest, TheSurfaceAsTrianglesCarriesThePointNormals)
{
    const std::vector<NqVECTOR> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
    std::vector<NqINT> quad = {0, 1, 2, 3}, tri = {1, 4, 2};
    NqSUBDIVFACE faces[] = {{4, quad.data(), nullptr, nullptr, nullptr, 0},
                            {3, tri.data(), nullptr, nullptr, nullptr, 0}};
    NqOBJ *sds =
        (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(5), NqSUBDIVA_Points,
                                points.data(), NqSUBDIVA_FaceCount, NqIntToWord(2), NqSUBDIVA_Faces, faces, NqTAG_END);
    ASSERT_NE(sds, nullptr);
    NqSDSTESSELLATION t;
    NqINT flag = 0;
    ASSERT_TRUE(NqSendMsgA3(sds, NqSUBDIVM_SMOOTHTOTRISETS, &t, NULL, &flag));
    ASSERT_EQ(t.pcount, 5);
    EXPECT_EQ(t.points[4].r, 2.0);
    EXPECT_EQ(t.uvpoints, nullptr) << "no texture coordinates of its own";
    ASSERT_EQ(t.facecount, 3);
    // A face of n corners gives n - 2 triangles, so the quad makes two and the triangle one, in
    // face order.
    const int expected[3][3] = {{0, 1, 2}, {0, 2, 3}, {1, 4, 2}};
    for (int f = 0; f < 3; f++)
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(t.faces[f].vertexind[k], expected[f][k]) << f << " " << k;
            // Both faces lie in z = 0 and run counter-clockwise, so every corner's normal is +z.
            EXPECT_DOUBLE_EQ(t.faces[f].normal[k].t, 1.0);
        }
    ASSERT_NE(t.vertexnormals, nullptr);
    EXPECT_DOUBLE_EQ(t.vertexnormals[3].t, 1.0);
    NqVECTOR uv[5] = {{0, 0, 0}, {0.5, 0, 0}, {0.5, 1, 0}, {0, 1, 0}, {1, 0.25, 0}};
    ASSERT_TRUE(NqSetAttrs(sds, NqSUBDIVA_PointwiseUVCoords, uv, NqTAG_END));
    ASSERT_TRUE(NqSendMsgA3(sds, NqSUBDIVM_SMOOTHTOTRISETS, &t, NULL, &flag));
    ASSERT_NE(t.uvpoints, nullptr);
    // Two numbers per point, the third coordinate dropped: point 4 has its u at 2 * 4 = 8 and its
    // v at 9.
    EXPECT_DOUBLE_EQ(t.uvpoints[8], 1.0);
    EXPECT_DOUBLE_EQ(t.uvpoints[9], 0.25);
    NqObjectDelete(sds);
    NqOBJ *empty = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqTAG_END);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(NqSendMsgA3(empty, NqSUBDIVM_SMOOTHTOTRISETS, &t, NULL, &flag), nullptr);
    NqObjectDelete(empty);
}

} // namespace sdsnormals
