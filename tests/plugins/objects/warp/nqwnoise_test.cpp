// The noise deformer through the host's animator: the displacement of the noise formula,
// nothing along the third edge in 2D, weight scaling, the same move each time, and its record.
#include "core/nqmatrix.h"
#include "core/nqnoise.h"
#include "plugins/objects/warp/nqwnoise.h"
#include "support/constructor_fixture.h"

namespace {

class Noise : public ConstructorFixture {
  protected:
    void SetUp() override
    {
        ConstructorFixture::SetUp();
        load("libnqwarp");
    }
    // A noise deformer over the box from (1, 0, -1) with edges 2, 3 and 4.
    NqOBJ *noise(NqFLOAT weight, bool is2d)
    {
        NqVECTOR p0 = {1, 0, -1}, p1 = {3, 0, -1}, p2 = {1, 3, -1}, p3 = {1, 0, 3};
        return in_scene((NqOBJ *)NqObjectCreate(NqCLID_WNOISE, NqWARPBASEA_P0, &p0, NqWARPBASEA_P1, &p1, NqWARPBASEA_P2,
                                                &p2, NqWARPBASEA_P3, &p3, NqWNOISEA_Weight, &weight, NqWNOISEA_2D,
                                                nqw(is2d), NqTAG_END));
    }
    // The formula: unit coordinates, the noise centred on 0, back to the box, by the weight.
    static NqVECTOR oracle(NqVECTOR p, NqFLOAT weight, bool is2d)
    {
        const NqVECTOR u = {(p.r - 1) / 2, p.s / 3, (p.t + 1) / 4};
        NqVECTOR n;
        NqVectorNoise3D(&n, &u, 4, 2.0);
        NqVECTOR d = {(n.r - 0.5) * 2, (n.s - 0.5) * 3, is2d ? 0 : (n.t - 0.5) * 4};
        return {p.r + weight * d.r, p.s + weight * d.s, p.t + weight * d.t};
    }
};

const std::vector<NqVECTOR> POINTS = {{1.5, 0.5, 0}, {2.9, 2.9, 2.9}, {-3, 7, 11}, {1.5, 0.5, 0}};

TEST_F(Noise, PointsMoveAsTheNoiseFormulaSays)
{
    struct Case {
        NqFLOAT weight;
        bool is2d;
    } cases[] = {{1, false}, {1, true}, {2, false}, {0, false}, {-0.5, true}};
    for (const Case &c : cases) {
        NqOBJ *n = noise(c.weight, c.is2d);
        NqOBJ *t = in_scene(cloud(POINTS));
        ASSERT_TRUE(bind(n, t));
        for (NqFLOAT time : {0.0, 1.0}) { // the same move at each evaluation
            at(time);
            const std::vector<NqVECTOR> p = points_of(t);
            for (size_t i = 0; i < POINTS.size(); i++) {
                const NqVECTOR want = oracle(POINTS[i], c.weight, c.is2d);
                EXPECT_VEC_NEAR(p[i], want, 1e-9) << i << " weight " << c.weight << " 2D " << c.is2d;
                if (c.is2d) {
                    EXPECT_NEAR(p[i].t, POINTS[i].t, 1e-12);
                }
            }
            EXPECT_VEC_NEAR(p[3], p[0], 0); // a point given twice moves the same
        }
        NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, t);
        NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, n);
    }
}

TEST_F(Noise, ANewNoiseIs2DWithWeightOne)
{
    NqOBJ *n = (NqOBJ *)NqObjectCreate(NqCLID_WNOISE, NqTAG_END);
    EXPECT_EQ(get_float(n, NqWNOISEA_Weight), 1.0);
    EXPECT_EQ(get_int(n, NqWNOISEA_2D), 1);
    const char *name = nullptr;
    NqGetAttrs(n, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "Noise0");
    NqObjectDelete(n);
}

TEST_F(Noise, ADegenerateBoxLeavesPointsAlone)
{
    NqVECTOR p0 = {0, 0, 0}, p1 = {1, 0, 0}, p2 = {0, 1, 0}, p3 = {0, 0, 1e-12};
    NqOBJ *n = in_scene((NqOBJ *)NqObjectCreate(NqCLID_WNOISE, NqWARPBASEA_P0, &p0, NqWARPBASEA_P1, &p1, NqWARPBASEA_P2,
                                                &p2, NqWARPBASEA_P3, &p3, NqTAG_END));
    NqOBJ *t = in_scene(cloud({{0.5, 0.5, 0}}));
    bind(n, t);
    at(0);
    EXPECT_VEC_NEAR(points_of(t)[0], (NqVECTOR{0.5, 0.5, 0}), 0);
}

TEST_F(Noise, TheRecordKeepsTheWeightAndTheWholeFlagsWord)
{
    NqOBJ *n = noise(0.75, false);
    ASSERT_TRUE(scene_round_trip("noise.nq"));
    NqOBJ *back = child(scene, 0);
    ASSERT_TRUE(back && NqObjectIsOfKind(back, NqCLID_WNOISE));
    EXPECT_EQ(get_float(back, NqWNOISEA_Weight), 0.75);
    EXPECT_EQ(get_int(back, NqWNOISEA_2D), 0);
    (void)n;
}

} // namespace
