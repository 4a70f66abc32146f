// The "entropizer" particle constructor, registered by its exported function: the reset at time
// 0, one bit of one component per step, the rate adding particles, and counts of 0 and negative
// rates that never ask for fewer than none.
#include "support/partic_fixture.h"

namespace {

class Entropizer : public ParticFixture {
  protected:
    void SetUp() override
    {
        ParticFixture::SetUp();
        ASSERT_EQ(call("NqPaRegisterToeter"), 1);
    }
};

// How many components differ between two rows of vectors, and whether each change is a power of two.
int changed_components(const std::vector<NqVECTOR> &a, const std::vector<NqVECTOR> &b, bool *powers)
{
    int n = 0;
    *powers = true;
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        for (NqFLOAT d : {a[i].r - b[i].r, a[i].s - b[i].s, a[i].t - b[i].t})
            if (d != 0) {
                n++;
                const int m = (int)fabs(d);
                *powers = *powers && m > 0 && (m & (m - 1)) == 0 && m <= 16384 && fabs(d) == m;
            }
    return n;
}

TEST_F(Entropizer, ResetThenOneBitPerStep)
{
    NqOBJ *s = system("entropizer", {}, 5, 5, 0);
    ASSERT_EQ(advance(s, 0, 0), 1);
    for (const NqVECTOR &v : vectors(s, NqPRIMA_PointwiseUVCoords)) EXPECT_VEC_NEAR(v, (NqVECTOR{0, 0, 0}), 0);
    for (const NqVECTOR &p : points_of(s)) EXPECT_VEC_NEAR(p, (NqVECTOR{0, 0, 0}), 0);
    for (int step = 1; step <= 20; step++) {
        const std::vector<NqVECTOR> before = vectors(s, NqPRIMA_PointwiseUVCoords);
        ASSERT_EQ(advance(s, step - 1, step), 1);
        const std::vector<NqVECTOR> after = vectors(s, NqPRIMA_PointwiseUVCoords);
        bool powers = false;
        EXPECT_EQ(changed_components(before, after, &powers), 1);
        EXPECT_TRUE(powers);
        EXPECT_VEC_NEAR(points_of(s)[4], after[4], 0) << "each particle sits at its entropy vector";
    }
    const std::vector<NqVECTOR> v = vectors(s, NqPRIMA_PointwiseUVCoords);
    EXPECT_VEC_NEAR(v[4], (NqVECTOR{0, 0, 0}), 0) << "the last particle is chosen only for a draw of exactly 1";
}

TEST_F(Entropizer, RatesAddAndRemoveParticlesCleanly)
{
    NqOBJ *s = system("entropizer", {}, 2, 2, 3);
    ASSERT_EQ(advance(s, 0, 1), 1);
    EXPECT_EQ(count_of(s), 5);
    ASSERT_EQ(advance(s, 1, 2), 1);
    EXPECT_EQ(count_of(s), 8) << "no upper bound";
    NqOBJ *shrinking = system("entropizer", {}, 3, 3, -5);
    EXPECT_EQ(advance(shrinking, 0, 1), 0) << "no particles left: nothing to walk";
    EXPECT_EQ(count_of(shrinking), 0);
    EXPECT_EQ(advance(system("entropizer", {}, 0, 0, 0), 0, 1), 0);
    NqOBJ *back = system("entropizer", {}, 3, 3, 0);
    ASSERT_EQ(advance(back, 0, 0), 1);
    ASSERT_EQ(advance(back, 5, 4), 1) << "time ran back: one bit flips, nothing moves";
    for (const NqVECTOR &p : points_of(back)) EXPECT_VEC_NEAR(p, (NqVECTOR{0, 0, 0}), 0);
}

} // namespace
