// The "fill" particle constructor through the host's advance driver: the grid over the source's
// box, inside tests on a sphere with relocation inside it (also in a system placed away from the
// origin), rebirth at time 0 and when life runs out, rates 0 and negative, and growth kept to
// MaxCount however far back the creation time lies.
#include <set>
#include <tuple>

#include "support/partic_fixture.h"

namespace {

class Filler : public ParticFixture {};

NqVECTOR abs_of(NqOBJ *s, NqVECTOR p)
{
    NqSendMsgA3(s, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
    return p;
}

TEST_F(Filler, GridOverTheSourceBox)
{
    struct Case {
        NqINT count;
        int last_row; // particles in the row at z = y = (side - 1) / side
        NqFLOAT step; // the grid step of the other rows
    };
    const Case cases[] = {{27, 3, 1.0 / 3}, {64, 40, 1.0 / 3}, {5, 5, 1.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        NqOBJ *s = system("fill", {cube({0, 0, 0}, {2, 2, 2})}, c.count, c.count, 0);
        ASSERT_EQ(advance(s, 0, 0), 1);
        const std::vector<NqVECTOR> p = points_of(s);
        ASSERT_EQ((NqINT)p.size(), c.count);
        const NqFLOAT top = 2 * (1 - c.step);
        int last = 0;
        for (const NqVECTOR &v : p) {
            if (fabs(v.t - (c.step < 1 ? top : 0)) < 1e-9 && fabs(v.s - (c.step < 1 ? top : 0)) < 1e-9) last++;
            EXPECT_GE(v.r, 0);
            EXPECT_LT(v.r, 2);
        }
        EXPECT_EQ(last, c.last_row);
        for (NqFLOAT life : floats(s, NqPAA_PointwiseLifeTime)) EXPECT_EQ(life, 10);
        for (const NqVECTOR &uvw : vectors(s, NqPRIMA_PointwiseUVCoords)) EXPECT_GT(uvw.r, 0);
    }
}

TEST_F(Filler, InsideASphereWithRelocationAlsoAwayFromTheOrigin)
{
    for (NqFLOAT at : {0.0, 5.0}) {
        SCOPED_TRACE(at);
        NqOBJ *s = system("fill", {sphere({0, 0, 0}, 1)}, 64, 64, 0);
        NqVECTOR place = {at, 0, 0};
        NqSetAttrs(s, NqPRIMA_Position, &place, NqTAG_END);
        ASSERT_EQ(advance(s, 0, 0), 1);
        // The sphere is the system's child: it lies around the system's origin.
        for (const NqVECTOR &v : points_of(s)) {
            const NqVECTOR a = abs_of(s, v);
            EXPECT_LT(dist(a, {at, 0, 0}), 1.0) << a.r << " " << a.s << " " << a.t;
        }
    }
}

TEST_F(Filler, LifeRunsOutAndIsRebornAtTimeZero)
{
    NqOBJ *s = system("fill", {cube({0, 0, 0}, {1, 1, 1})}, 8, 8, 0);
    ASSERT_EQ(advance(s, 0, 0), 1);
    const std::vector<NqVECTOR> uvw = vectors(s, NqPRIMA_PointwiseUVCoords);
    ASSERT_EQ(advance(s, 0, 3), 1);
    for (NqFLOAT life : floats(s, NqPAA_PointwiseLifeTime)) EXPECT_EQ(life, 7);
    ASSERT_EQ(advance(s, 3, 12), 1);
    for (NqFLOAT life : floats(s, NqPAA_PointwiseLifeTime)) EXPECT_EQ(life, 10) << "reborn";
    const std::vector<NqVECTOR> kept = vectors(s, NqPRIMA_PointwiseUVCoords);
    for (size_t i = 0; i < kept.size(); i++) EXPECT_EQ(kept[i].r, uvw[i].r) << "a reborn particle keeps its UVW";
    ASSERT_EQ(advance(s, 12, 0), 1) << "time ran back: nothing is aged";
    ASSERT_EQ(advance(s, 0, 0), 1);
    for (NqFLOAT life : floats(s, NqPAA_PointwiseLifeTime)) EXPECT_EQ(life, 10);
}

TEST_F(Filler, RatesZeroAndNegative)
{
    NqOBJ *still = system("fill", {cube()}, 8, 20, 0);
    ASSERT_EQ(advance(still, 0, 0), 1);
    ASSERT_EQ(advance(still, 0, 50), 1);
    EXPECT_EQ(count_of(still), 8) << "rate 0: no growth";
    NqOBJ *dying = system("fill", {cube()}, 8, 20, 0);
    ASSERT_EQ(advance(dying, 0, 0), 1);
    NqSetAttrs(dying, NqPAA_CreationRate, NqIntToWord(-5), NqTAG_END);
    ASSERT_EQ(advance(dying, 0, 5), 1);
    EXPECT_EQ(count_of(dying), 8);
    ASSERT_EQ(advance(dying, 5, 11), 1);
    EXPECT_EQ(count_of(dying), 0) << "a negative rate lets the dead go";
}

TEST_F(Filler, GrowthStopsAtMaxCount)
{
    NqOBJ *s = system("fill", {cube()}, 0, 10, 3);
    EXPECT_EQ(advance(s, 0, 0), 0) << "nothing grown, nothing to fill";
    ASSERT_EQ(advance(s, 0, 2), 1);
    EXPECT_EQ(count_of(s), 6);
    EXPECT_EQ(get_float(s, NqPAA_PrevCreateTime), 2);
    ASSERT_EQ(advance(s, 2, 100), 1);
    EXPECT_EQ(count_of(s), 10);
    // A creation time far back asks for more particles than an int holds.
    NqOBJ *far = system("fill", {cube()}, 1, 50, 1000000);
    NqFLOAT long_ago = -1e12;
    NqSetAttrs(far, NqPAA_PrevCreateTime, &long_ago, NqTAG_END);
    ASSERT_EQ(advance(far, -1e12, 1), 1);
    EXPECT_EQ(count_of(far), 50);
    // Time before the creation time: nothing happens.
    NqOBJ *back = system("fill", {cube()}, 2, 10, 3);
    NqFLOAT five = 5;
    NqSetAttrs(back, NqPAA_PrevCreateTime, &five, NqTAG_END);
    EXPECT_EQ(advance(back, 5, 2), 1);
    EXPECT_EQ(count_of(back), 2);
}

TEST_F(Filler, ColoursFromTheSourceSurface)
{
    NqOBJ *source = cube();
    NqVECTOR red = {0.9, 0.1, 0.2};
    NqSetAttrs(source, NqPRIMA_Color, &red, NqTAG_END);
    NqOBJ *s = system("fill", {source}, 8, 8, 0);
    NqSetAttrs(s, NqPAA_EmitColor, NqIntToWord(1), NqTAG_END);
    ASSERT_EQ(advance(s, 0, 0), 1);
    const std::vector<NqVECTOR> colours = vectors(s, NqPAA_PointwiseColor);
    ASSERT_EQ(colours.size(), 8u) << "the colour array is made in the same call";
    for (const NqVECTOR &c : colours) EXPECT_VEC_NEAR(c, red, 1e-12);
}

TEST_F(Filler, NoSourceOrNoParticlesFails)
{
    EXPECT_EQ(advance(system("fill", {}, 8, 8, 0), 0, 0), 0);
    EXPECT_EQ(advance(system("fill", {cube()}, 0, 0, 0), 0, 0), 0);
    EXPECT_EQ(advance(system("nosuch", {cube()}, 8, 8, 0), 0, 0), 0) << "an unregistered constructor";
}

} // namespace
