// The primitive layer's evaluation of an object into a polygonal subdivision surface: u by v
// faces over points of the object's own evaluation in absolute space, closed directions without
// a repeated seam, and NULL for what does not evaluate or asks too much.
#include <cmath>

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
