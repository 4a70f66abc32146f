// The primitive layer's evaluation of an object into a polygonal subdivision surface: u by v
// faces over points of the object's own evaluation in absolute space, closed directions without
// a repeated seam, and NULL for what does not evaluate or asks too much.
#include <cmath>

#include <algorithm>
#include <vector>

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqsubdiv.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

class PrimEval : public LayerTest {
  protected:
    NqOBJ *prims = nullptr;
    void SetUp() override
    {
        LayerTest::SetUp();
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        ASSERT_NE(prims, nullptr);
    }
    void TearDown() override
    {
        NqObjectDelete(prims);
        LayerTest::TearDown();
    }
    NqOBJ *eval(long u, long v, NqOBJ *o)
    {
        return (NqOBJ *)NqSendEMsgA3(prims, (char *)"NqPrimEvalToSDS", NqIntToWord(u), NqIntToWord(v), o);
    }
    static NqINT count(NqOBJ *sds, NqINT tag)
    {
        NqINT n = -1;
        NqGetAttrs(sds, tag, &n, NqTAG_END);
        return n;
    }
};

// A sphere wraps in longitude (no seam column) and keeps both pole rows; a moved sphere's
// points are its absolute surface points.
TEST_F(PrimEval, ASphereBecomesUByVFacesOnItsSurface)
{
    const NqVECTOR at = {3, 0, 0};
    NqOBJ *sphere = (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqPRIMA_MatrixTranslate, &at, NqTAG_END);
    ASSERT_NE(sphere, nullptr);
    struct Case {
        long u, v;
    };
    for (const Case &c : {Case{3, 3}, Case{10, 10}, Case{4, 7}}) {
        SCOPED_TRACE(testing::Message() << c.u << " x " << c.v);
        NqOBJ *sds = eval(c.u, c.v, sphere);
        ASSERT_NE(sds, nullptr);
        EXPECT_EQ(count(sds, NqSUBDIVA_FaceCount), c.u * c.v);
        EXPECT_EQ(count(sds, NqSUBDIVA_PointCount), c.u * (c.v + 1));
        EXPECT_EQ(count(sds, NqSUBDIVA_Type), NqSUBDIVTYPE_POLYGONAL);
        NqVECTOR *p = nullptr;
        NqGetAttrs(sds, NqSUBDIVA_Points, &p, NqTAG_END);
        ASSERT_NE(p, nullptr);
        NqVECTOR uv = {1.0 / c.u, 2.0 / c.v, 0}, expected;
        ASSERT_TRUE(NqSendMsgA3(sphere, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_ABSOLUTE), &uv, &expected));
        const NqVECTOR &got = p[2 * c.u + 1];
        EXPECT_NEAR(got.r, expected.r, 1e-9);
        EXPECT_NEAR(got.s, expected.s, 1e-9);
        EXPECT_NEAR(got.t, expected.t, 1e-9);
        NqObjectDelete(sds);
    }
    NqObjectDelete(sphere);
}

// A cylinder evaluates around its axis from Center along C; open along the axis.
TEST_F(PrimEval, ACylinderEvaluatesAroundItsAxis)
{
    const NqVECTOR c = {1, 0, 0}, a = {0, 2, 0}, b = {0, 0, 2}, h = {5, 0, 0};
    NqOBJ *cyl = (NqOBJ *)NqObjectCreate(NqCLID_CYLINDER, NqCYLA_Center, &c, NqCYLA_A, &a, NqCYLA_B, &b, NqCYLA_C, &h,
                                         NqTAG_END);
    ASSERT_NE(cyl, nullptr);
    struct Case {
        NqVECTOR uv, point;
    };
    for (const Case &k : {Case{{0, 0, 0}, {1, 2, 0}}, Case{{0.25, 1, 0}, {6, 0, 2}}, Case{{1.5, 0.5, 0}, {3.5, -2, 0}},
                          Case{{0, 2, 0}, {6, 2, 0}}}) {
        NqVECTOR p = {0, 0, 0};
        ASSERT_TRUE(NqSendMsgA3(cyl, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_OBJECT), (void *)&k.uv, &p));
        EXPECT_NEAR(p.r, k.point.r, 1e-12);
        EXPECT_NEAR(p.s, k.point.s, 1e-12);
        EXPECT_NEAR(p.t, k.point.t, 1e-12);
    }
    NqOBJ *sds = eval(6, 3, cyl);
    ASSERT_NE(sds, nullptr);
    EXPECT_EQ(count(sds, NqSUBDIVA_PointCount), 6 * 4);
    NqObjectDelete(sds);
    NqObjectDelete(cyl);
}

// A bilinear mesh open in both directions keeps all its grid points; nothing comes of an object
// that does not evaluate, of no divisions, or of more divisions than are made at once.
TEST_F(PrimEval, OpenMeshesAndRefusals)
{
    NqVECTOR pts[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 1}, {2, 1, 0}};
    NqOBJ *mesh = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(3), NqNUMA_CountV, NqIntToWord(2),
                                          NqNUMA_OrderU, NqIntToWord(2), NqNUMA_OrderV, NqIntToWord(2), NqNUMA_Points3,
                                          pts, NqTAG_END);
    ASSERT_NE(mesh, nullptr);
    NqOBJ *sds = eval(2, 1, mesh);
    ASSERT_NE(sds, nullptr);
    EXPECT_EQ(count(sds, NqSUBDIVA_PointCount), 6);
    EXPECT_EQ(count(sds, NqSUBDIVA_FaceCount), 2);
    NqObjectDelete(sds);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    for (NqOBJ *o : {level, mesh}) {
        EXPECT_EQ(eval(0, 3, o), nullptr);
        EXPECT_EQ(eval(3, -1, o), nullptr);
        EXPECT_EQ(eval(5000, 5000, o), nullptr);
    }
    EXPECT_EQ(eval(3, 3, level), nullptr);
    EXPECT_EQ(eval(3, 3, nullptr), nullptr);
    NqObjectDelete(level);
    NqObjectDelete(mesh);
}

} // namespace

namespace {

struct Frame {
    NqVECTOR center, a, b, c;
};

// The round primitives the host evaluates beside the sphere and the cylinder, each with its axis
// along a different direction of its space.
NqOBJ *make_cone(const Frame &f)
{
    const NqVECTOR p = {f.center.r + f.c.r, f.center.s + f.c.s, f.center.t + f.c.t};
    return (NqOBJ *)NqObjectCreate(NqCLID_CONE, NqCONEA_Center, &f.center, NqCONEA_A, &f.a, NqCONEA_B, &f.b, NqCONEA_C,
                                   &f.c, NqCONEA_P, &p, NqCONEA_N, &f.a, NqCONEA_M, &f.b, NqTAG_END);
}
// The cut cone between the faces at the heights z1 and z2 along C, counted from the apex.
NqOBJ *make_cut_cone(const Frame &f, double z1, double z2)
{
    auto face = [&](double z) {
        return NqVECTOR{f.center.r + z * f.c.r, f.center.s + z * f.c.s, f.center.t + z * f.c.t};
    };
    auto scaled = [](const NqVECTOR &v, double z) { return NqVECTOR{z * v.r, z * v.s, z * v.t}; };
    const NqVECTOR p1 = face(z1), p2 = face(z2), n1 = scaled(f.a, z1), m1 = scaled(f.b, z1), n2 = scaled(f.a, z2),
                   m2 = scaled(f.b, z2);
    return (NqOBJ *)NqObjectCreate(NqCLID_CUTCONE, NqCUTCONEA_Center, &f.center, NqCUTCONEA_A, &f.a, NqCUTCONEA_B, &f.b,
                                   NqCUTCONEA_C, &f.c, NqCUTCONEA_P1, &p1, NqCUTCONEA_N1, &n1, NqCUTCONEA_M1, &m1,
                                   NqCUTCONEA_P2, &p2, NqCUTCONEA_N2, &n2, NqCUTCONEA_M2, &m2, NqTAG_END);
}
NqOBJ *make_ellipse(const Frame &f)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_ELLIPSE, NqELLIPSEA_Center, &f.center, NqELLIPSEA_A, &f.a, NqELLIPSEA_B, &f.b,
                                   NqTAG_END);
}
// A zone between the caps at the heights z1 and z2 along C, its caps framed as the surface
// meets them.
NqOBJ *make_zone(NqCLID clid, const Frame &f, double z1, double z2)
{
    const bool hyperboloid = clid == NqCLID_HYPERBOLOID;
    auto cap = [&](double z) {
        return NqVECTOR{f.center.r + z * f.c.r, f.center.s + z * f.c.s, f.center.t + z * f.c.t};
    };
    auto scaled = [&](const NqVECTOR &v, double z) {
        const double k = sqrt(hyperboloid ? 1 + z * z : std::max(0.0, 1 - z * z));
        return NqVECTOR{k * v.r, k * v.s, k * v.t};
    };
    const NqVECTOR p1 = cap(z1), p2 = cap(z2), n1 = scaled(f.a, z1), m1 = scaled(f.b, z1), n2 = scaled(f.a, z2),
                   m2 = scaled(f.b, z2);
    if (hyperboloid)
        return (NqOBJ *)NqObjectCreate(NqCLID_HYPERBOLOID, NqHYPA_Center, &f.center, NqHYPA_A, &f.a, NqHYPA_B, &f.b,
                                       NqHYPA_C, &f.c, NqHYPA_P1, &p1, NqHYPA_N1, &n1, NqHYPA_M1, &m1, NqHYPA_P2, &p2,
                                       NqHYPA_N2, &n2, NqHYPA_M2, &m2, NqTAG_END);
    return (NqOBJ *)NqObjectCreate(NqCLID_ELLIPSOIDSEGMENT, NqELLSEGA_Center, &f.center, NqELLSEGA_A, &f.a, NqELLSEGA_B,
                                   &f.b, NqELLSEGA_C, &f.c, NqELLSEGA_P1, &p1, NqELLSEGA_N1, &n1, NqELLSEGA_M1, &m1,
                                   NqELLSEGA_P2, &p2, NqELLSEGA_N2, &n2, NqELLSEGA_M2, &m2, NqTAG_END);
}

NqVECTOR evaluated(NqOBJ *o, NqVECTOR uv, int method = NqPRIMM_EVALUATE, intptr_t space = NqSPACE_OBJECT)
{
    NqVECTOR p = {NAN, NAN, NAN};
    EXPECT_TRUE(NqSendMsgA3(o, method, NqIntToWord(space), &uv, &p));
    return p;
}

#define EXPECT_POINT(got, want, eps)                                                                                   \
    do {                                                                                                               \
        const NqVECTOR g_ = (got), w_ = (want);                                                                        \
        EXPECT_NEAR(g_.r, w_.r, eps);                                                                                  \
        EXPECT_NEAR(g_.s, w_.s, eps);                                                                                  \
        EXPECT_NEAR(g_.t, w_.t, eps);                                                                                  \
    } while (0)

} // namespace

// The cone runs from its apex (the centre) to its base rim, the ellipse from its centre to its
// rim, the cut cone, the ellipsoid segment and the hyperboloid from the rim of the first face to
// that of the second; around the axis u makes one turn from A toward B and wraps, along it v is kept to its
// rims unless extrapolated.
TEST_F(PrimEval, RoundPrimitivesEvaluateFromRimToRim)
{
    const Frame cone = {{1, 0, 0}, {0, 2, 0}, {0, 0, 2}, {4, 0, 0}};
    const Frame ellipse = {{0, 0, 1}, {3, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    const Frame quadric = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 4}};
    const Frame waist = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 2, 0}};
    struct Point {
        NqVECTOR uv, at;
        int method = NqPRIMM_EVALUATE;
    };
    struct Case {
        const char *what;
        NqOBJ *object;
        std::vector<Point> points;
    };
    const int EXT = NqPRIMM_EVALUATEEXT;
    const Case cases[] = {
        {"cone",
         make_cone(cone),
         {{{0, 0, 0}, {1, 0, 0}},
          {{0.7, 0, 0}, {1, 0, 0}},
          {{0, 1, 0}, {5, 2, 0}},
          {{0.25, 1, 0}, {5, 0, 2}},
          {{0.5, 0.5, 0}, {3, -1, 0}},
          {{1, 1, 0}, {5, 2, 0}},
          {{1.25, 1, 0}, {5, 0, 2}},
          {{-0.75, 1, 0}, {5, 0, 2}},
          {{0.25, 3, 0}, {5, 0, 2}},
          {{0, 1.5, 0}, {7, 3, 0}, EXT},
          {{0, -0.5, 0}, {-1, -1, 0}, EXT}}},
        // Its base at the end of C, its top face halfway to the apex.
        {"cut cone",
         make_cut_cone(cone, 1, 0.5),
         {{{0, 0, 0}, {5, 2, 0}},
          {{0.25, 0, 0}, {5, 0, 2}},
          {{0.5, 1, 0}, {3, -1, 0}},
          {{0.75, 0.5, 0}, {4, 0, -1.5}},
          {{1, 1, 0}, {3, 1, 0}},
          {{0, 2, 0}, {3, 1, 0}},
          {{0, 2, 0}, {1, 0, 0}, EXT}}},
        {"ellipse",
         make_ellipse(ellipse),
         {{{0.3, 0, 0}, {0, 0, 1}},
          {{0, 1, 0}, {3, 0, 1}},
          {{0.25, 1, 0}, {0, 1, 1}},
          {{0.5, 0.5, 0}, {-1.5, 0, 1}},
          {{1, 1, 0}, {3, 0, 1}},
          {{0.75, 2, 0}, {0, -1, 1}},
          {{0, 2, 0}, {6, 0, 1}, EXT}}},
        {"ellipsoid segment",
         make_zone(NqCLID_ELLIPSOIDSEGMENT, quadric, -0.6, 0.6),
         {{{0, 0, 0}, {1.6, 0, -2.4}},
          {{0.25, 1, 0}, {0, 1.6, 2.4}},
          {{0.5, 0.5, 0}, {-2, 0, 0}},
          {{1, 0.5, 0}, {2, 0, 0}},
          {{0.25, -1, 0}, {0, 1.6, -2.4}}}},
        {"ellipsoid segment up to a pole",
         make_zone(NqCLID_ELLIPSOIDSEGMENT, quadric, 0, 1),
         {{{0, 0, 0}, {2, 0, 0}}, {{0.3, 1, 0}, {0, 0, 4}}, {{0.8, 1, 0}, {0, 0, 4}}, {{0.5, 2, 0}, {0, 0, 8}, EXT}}},
        {"hyperboloid",
         make_zone(NqCLID_HYPERBOLOID, waist, -0.75, 0.75),
         {{{0, 0, 0}, {1.25, -0.5, 0}},
          {{0.25, 1, 0}, {0, 2.5, 1.25}},
          {{0.5, 0.5, 0}, {-1, 1, 0}},
          {{0.75, 0.5, 0}, {0, 1, -1}},
          {{2, 1, 0}, {1.25, 2.5, 0}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.object, nullptr);
        for (const Point &p : c.points) {
            SCOPED_TRACE(testing::Message() << p.uv.r << ", " << p.uv.s << (p.method == EXT ? " extrapolated" : ""));
            EXPECT_POINT(evaluated(c.object, p.uv, p.method), p.at, 1e-12);
        }
        NqObjectDelete(c.object);
    }
}

// Every point of a zone lies on its quadric, between the heights of its two caps, whatever way its
// frame is turned: in the frame's own coordinates x^2 + y^2 + z^2 = 1 on the ellipsoid and
// x^2 + y^2 - z^2 = 1 on the hyperboloid; every point of a cone lies on x^2 + y^2 = z^2 with z
// from 0 at the apex to 1 at the base, the cut cone's between the heights of its two faces.
TEST_F(PrimEval, RoundPrimitivesLieOnTheirQuadrics)
{
    // A frame turned about (1, 1, 1): A, B and C stay perpendicular, of lengths 1.5, 0.5 and 2.
    const double k = 1 / sqrt(3.0), ct = cos(0.5), st = sin(0.5);
    auto turned = [&](NqVECTOR v, double len) {
        const NqVECTOR n = {k, k, k};
        const double d = v.r * n.r + v.s * n.s + v.t * n.t;
        const NqVECTOR x = {n.s * v.t - n.t * v.s, n.t * v.r - n.r * v.t, n.r * v.s - n.s * v.r};
        return NqVECTOR{len * (v.r * ct + x.r * st + n.r * d * (1 - ct)),
                        len * (v.s * ct + x.s * st + n.s * d * (1 - ct)),
                        len * (v.t * ct + x.t * st + n.t * d * (1 - ct))};
    };
    const Frame f = {{0.5, -1, 2}, turned({1, 0, 0}, 1.5), turned({0, 1, 0}, 0.5), turned({0, 0, 1}, 2)};
    auto coords = [&](const NqVECTOR &p, double out[3]) {
        const NqVECTOR d = {p.r - f.center.r, p.s - f.center.s, p.t - f.center.t};
        int i = 0;
        for (const NqVECTOR *axis : {&f.a, &f.b, &f.c})
            out[i++] = (d.r * axis->r + d.s * axis->s + d.t * axis->t) /
                       (axis->r * axis->r + axis->s * axis->s + axis->t * axis->t);
    };
    struct Case {
        const char *what;
        NqOBJ *object;
        double sign, rest; // x^2 + y^2 + sign z^2 = rest
        double z1, z2;
    };
    const Case cases[] = {
        {"cone", make_cone(f), -1, 0, 0, 1},
        {"cut cone", make_cut_cone(f, 1, 0.3), -1, 0, 1, 0.3},
        {"ellipsoid segment", make_zone(NqCLID_ELLIPSOIDSEGMENT, f, -0.9, 0.3), 1, 1, -0.9, 0.3},
        {"hyperboloid", make_zone(NqCLID_HYPERBOLOID, f, 1.5, -2), -1, 1, 1.5, -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.object, nullptr);
        for (int j = 0; j <= 8; j++)
            for (int i = 0; i <= 12; i++) {
                double x[3];
                coords(evaluated(c.object, {i / 12.0, j / 8.0, 0}), x);
                EXPECT_NEAR(x[0] * x[0] + x[1] * x[1] + c.sign * x[2] * x[2], c.rest, 1e-12) << i << " " << j;
                EXPECT_NEAR(x[2], c.z1 + (c.z2 - c.z1) * j / 8.0, 1e-12) << i << " " << j;
            }
        NqObjectDelete(c.object);
    }
}

// The five become u by v faces over their absolute surface points: closed around the axis (no
// seam column), open along it, the apex of the cone and the centre of the ellipse kept once per
// column as the sphere keeps its poles.
TEST_F(PrimEval, RoundPrimitivesBecomeSurfacesClosedAroundTheirAxis)
{
    const Frame f = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}};
    const NqVECTOR at = {2, -1, 0.5}, turn = {0.4, 0, 1};
    std::vector<NqOBJ *> objects = {make_cone(f), make_cut_cone(f, 1, 0.5), make_ellipse(f),
                                    make_zone(NqCLID_ELLIPSOIDSEGMENT, f, -1, 0.5),
                                    make_zone(NqCLID_HYPERBOLOID, f, -1, 1)};
    for (NqOBJ *o : objects) {
        ASSERT_NE(o, nullptr);
        NqSetAttrs(o, NqPRIMA_MatrixTranslate, &at, NqPRIMA_MatrixRotate, &turn, NqTAG_END);
        NqCLID clid = 0;
        NqGetAttrs(o, NqRA_ClassID, &clid, NqTAG_END);
        for (long n : {3L, 10L}) {
            SCOPED_TRACE(testing::Message() << "class " << clid << ", " << n << " x " << n);
            NqOBJ *sds = eval(n, n, o);
            ASSERT_NE(sds, nullptr);
            EXPECT_EQ(count(sds, NqSUBDIVA_FaceCount), n * n);
            ASSERT_EQ(count(sds, NqSUBDIVA_PointCount), n * (n + 1));
            NqVECTOR *p = nullptr;
            NqSUBDIVFACE *faces = nullptr;
            NqGetAttrs(sds, NqSUBDIVA_Points, &p, NqSUBDIVA_Faces, &faces, NqTAG_END);
            ASSERT_NE(p, nullptr);
            ASSERT_NE(faces, nullptr);
            for (long j = 0; j <= n; j++)
                for (long i = 0; i < n; i++)
                    EXPECT_POINT(p[j * n + i],
                                 evaluated(o, {(double)i / n, (double)j / n, 0}, NqPRIMM_EVALUATE, NqSPACE_ABSOLUTE),
                                 1e-9);
            // The last face of the first row closes the turn on the first column.
            const NqSUBDIVFACE &last = faces[n - 1];
            ASSERT_EQ(last.vcount, 4);
            EXPECT_EQ(last.vertexindices[1], 0);
            EXPECT_EQ(last.vertexindices[2], n);
            NqObjectDelete(sds);
        }
        NqObjectDelete(o);
    }
}
