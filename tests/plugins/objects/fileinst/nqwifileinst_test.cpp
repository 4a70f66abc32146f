// The file-instance wire on real contents: the curve settings, a cloud of q x q2 points that
// is the same on every update, dots drawn, and hits answered with the point's index in the
// cloud (the last point included).
#include "nqfinst_fixture.h"
#include "nqwin/nqcamera.h"
#include "nqwire/nqwire.h"
#include "primgad/p3priwir.h"

namespace {

using namespace finsttest;

// Joins a file instance to a wire made for it, so a test can change quality on f, send the wire an
// update and read the resulting points back.
class FinstWire : public FinstTest {
  protected:
    NqOBJ *f = nullptr, *wire = nullptr;
    void SetUp() override
    {
        FinstTest::SetUp();
        ASSERT_TRUE(NqRegisterWiFileInstanceClass(app));
        ASSERT_TRUE(save_cube("c.nqd", {{0, 0, 0}, {2, 2, 2}}));
        f = finst(path("c.nqd"));
        // Both qualities are set before the wire exists. The second one decides whether there is a
        // cloud: at 2 the first update yields 9 x 36 = 324 points, at 1 it yields none.
        NqSetAttrs(f, NqPRIMA_WireQuality, nqw(1), NqPRIMA_WireQuality2, nqw(2), NqTAG_END);
        wire = (NqOBJ *)NqObjectCreate(NqCLID_WIFILEINSTANCE, NqWIREA_Object, f, NqTAG_END);
        ASSERT_NE(wire, nullptr);
    }
    void TearDown() override
    {
        // SetUp can stop at a failed assertion before the wire is made, hence the null check. The
        // wire goes before the base fixture is torn down.
        if (wire) NqObjectDelete(wire);
        FinstTest::TearDown();
    }
    std::vector<NqVECTOR> cloud() const
    {
        // Copies the points out, so a sample taken before an update can still be compared after
        // it. A null pointer becomes an empty vector.
        const NqVECTOR *p = NqWifinstPoints(wire);
        return p ? std::vector<NqVECTOR>(p, p + NqWifinstPointCount(wire)) : std::vector<NqVECTOR>();
    }
};

TEST_F(FinstWire, TheCloudIsSampledOnTheContentsTheSameEveryTime)
{
    ASSERT_TRUE(NqSendMsgA(wire, NqWIREM_DOUPDATE, NULL));
    ASSERT_EQ(NqWifinstPointCount(wire), 324); // q 9, q2 36
    const std::vector<NqVECTOR> first = cloud();
    for (const NqVECTOR &p : first) {
        ASSERT_TRUE(finite3(p));
        EXPECT_GE(p.r, -1e-9); // on the cube from the origin to (1, 1, 1) of the box
        EXPECT_LE(p.r, 1 + 1e-9);
    }
    ASSERT_TRUE(NqSendMsgA(wire, NqWIREM_DOUPDATE, NULL));
    const std::vector<NqVECTOR> second = cloud();
    ASSERT_EQ(second.size(), first.size());
    // Compares bytes, not values within a tolerance, so the smallest drift between updates fails.
    // The size check above keeps memcmp within both arrays.
    EXPECT_EQ(memcmp(first.data(), second.data(), first.size() * sizeof(NqVECTOR)), 0);
    // Kept geometry or curves only: no cloud.
    NqSetAttrs(f, NqPRIMA_WireQuality2, nqw(1), NqTAG_END);
    ASSERT_TRUE(NqSendMsgA(wire, NqWIREM_DOUPDATE, NULL));
    EXPECT_EQ(NqWifinstPointCount(wire), 0);
    NqINT du = -1, dv = -1;
    NqGetAttrs(wire, NqWIREA_DensityU, &du, NqWIREA_DensityV, &dv, NqTAG_END);
    EXPECT_EQ(du, 4);
    EXPECT_EQ(dv, 2);
}

TEST_F(FinstWire, DotsAreDrawnAndHitsNameThePointInTheCloud)
{
    ASSERT_TRUE(NqSendMsgA(wire, NqWIREM_DOUPDATE, NULL));
    NqOBJ *dc = (NqOBJ *)NqObjectCreate(NqCLID_WIREFRAMEDRAWCONTEXT, NqTAG_END);
    ASSERT_TRUE(NqSendMsgA3(wire, NqWIREM_RENDERGEOMETRY, NULL, dc, NULL));
    bool dots = false;
    for (int i = 0; i < NqWireDCCount(dc); i++)
        if (NqWireDCCall(dc, i)->method == NqWFDCM_DRAWDOTS) dots = NqWireDCCall(dc, i)->count == 324;
    EXPECT_TRUE(dots);
    NqObjectDelete(dc);

    NqOBJ *cam = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqTAG_END);
    const std::vector<NqVECTOR> pts = cloud();
    auto project = [&](NqVECTOR p) {
        NqVECTOR out = {0, 0, 0};
        NqVCAMMSG m = {};
        m.p3d = &p;
        m.to3d = &out;
        m.count = 1;
        NqSendMsgA3(cam, NqVCM_DO3DTO2DANDSIGN, NULL, NULL, &m);
        return out;
    };
    for (size_t k : {(size_t)0, (size_t)100, pts.size() - 1}) {
        NqVECTOR at = project(pts[k]);
        const intptr_t hit = NqWordToInt(
            NqSendMsg3(wire, NqWIREM_HITCURVEU, (void *)&pts[k], cam, NqWIREA_ProjectedPosition, &at, NqTAG_END));
        // A negative answer is a miss. Both bounds are asserted because the answer indexes pts
        // below.
        ASSERT_GE(hit, 0) << k;
        ASSERT_LT(hit, (intptr_t)pts.size());
        // The hit may be another point than k when several project close together, so the
        // projected positions are compared, not the indices.
        const NqVECTOR got = project(pts[(size_t)hit]);
        EXPECT_LE(fabs(got.r - at.r), NqWIRE_HITDISTANCE) << k;
        EXPECT_LE(fabs(got.s - at.s), NqWIRE_HITDISTANCE) << k;
    }
    NqObjectDelete(cam);
}

} // namespace
