// The "surface" and "emit" particle constructors through the host's advance driver: births on the
// surfaces of cubes, spheres' meshes and links, velocities along the normal, particles shared out
// among emitters, a boolean level's inside test, colours, the emission channel, time running back
// and growth kept to MaxCount.
#include "nqobj/nqlink.h"
#include "nqobj/nqnurbsmesh.h"
#include "support/partic_fixture.h"

namespace {

// Each test builds a system from a constructor's name, its emitters, a starting count, a MaxCount
// and a creation rate, advances it from one time to another and reads the particles back. The
// arrays run in parallel: entry i of the points, velocities, lifetimes and colours is the same
// particle. Checks test where a birth lies rather than exact coordinates, mostly with
// on_unit_cube. A lifetime above 0 marks a live particle, 0 a refused birth and -1 one without an
// emitter. Settings that shape the births are made before the first advance.
class Emitter : public ParticFixture {
  protected:
    // Whether p lies on the surface of the axis cube [lo, lo + 1]^3.
    static bool on_unit_cube(const NqVECTOR &p, NqVECTOR lo = {0, 0, 0})
    {
        const NqFLOAT c[3] = {p.r - lo.r, p.s - lo.s, p.t - lo.t};
        bool on_face = false;
        // All three coordinates must lie within 0 to 1 and at least one must sit on a bound: (0.3,
        // 1, 0.5) passes, (0.3, 0.5, 0.5) is inside and fails. The early return also rejects (1,
        // 2, 0), although its first coordinate had already matched a face.
        for (NqFLOAT v : c) {
            if (v < -1e-9 || v > 1 + 1e-9) return false;
            on_face = on_face || fabs(v) < 1e-9 || fabs(v - 1) < 1e-9;
        }
        return on_face;
    }
};

TEST_F(Emitter, SurfaceBirthsLieOnTheEmitter)
{
    NqOBJ *s = system("surface", {cube()}, 20, 20, 0);
    ASSERT_EQ(advance(s, 0, 0), 1);
    for (const NqVECTOR &p : points_of(s)) EXPECT_TRUE(on_unit_cube(p)) << p.r << " " << p.s << " " << p.t;
    for (const NqVECTOR &uvw : vectors(s, NqPRIMA_PointwiseUVCoords)) {
        EXPECT_GE(uvw.r, 0);
        EXPECT_LT(uvw.r, 1);
        EXPECT_EQ(uvw.t, 0);
    }
    EXPECT_TRUE(vectors(s, NqPAA_PointwiseVelocity).empty()) << "the distributor gives no velocities";
}

TEST_F(Emitter, EmittedVelocitiesFollowTheOutwardNormal)
{
    NqOBJ *s = system("emit", {cube()}, 30, 30, 0);
    NqFLOAT speed = 2;
    NqSetAttrs(s, NqPAA_Speed, &speed, NqTAG_END);
    // Requested before the advance in which the particles are born; the loop below pairs its
    // entries with the points.
    NqSendMsgA3(s, NqPAM_MAKEPOINTWISE, NqIntToWord(NqPAA_PointwiseVelocity), NULL, NqIntToWord(1));
    ASSERT_EQ(advance(s, 0, 0), 1);
    const std::vector<NqVECTOR> p = points_of(s), v = vectors(s, NqPAA_PointwiseVelocity);
    ASSERT_EQ(v.size(), p.size());
    for (size_t i = 0; i < p.size(); i++) {
        EXPECT_NEAR(sqrt(v[i].r * v[i].r + v[i].s * v[i].s + v[i].t * v[i].t), 2, 1e-9);
        // Moving along the velocity leaves the cube.
        const NqVECTOR out = {p[i].r + 0.01 * v[i].r, p[i].s + 0.01 * v[i].s, p[i].t + 0.01 * v[i].t};
        // At speed 2 the step is 0.02 long: from (1, 0.4, 0.5) an outward velocity (2, 0, 0) leads
        // to x = 1.02, while an inward one would give 0.98 and fail.
        EXPECT_FALSE(out.r > 0 && out.r < 1 && out.s > 0 && out.s < 1 && out.t > 0 && out.t < 1);
    }
}

TEST_F(Emitter, ParticlesAreSharedOutByIndex)
{
    // The cubes stand 5 apart and are 1 wide, so a point can lie on one of them only.
    NqOBJ *a = cube({0, 0, 0}), *b = cube({5, 0, 0}), *c = cube({10, 0, 0});
    NqOBJ *s = system("surface", {a, b, c}, 10, 10, 0);
    ASSERT_EQ(advance(s, 0, 0), 1);
    const std::vector<NqVECTOR> p = points_of(s);
    // Ten particles over three emitters give 10 / 3 = 3 each, in blocks: 0 to 2 on a, 3 to 5 on b,
    // 6 to 8 on c. For i = 5 the integer division gives 1, hence the cube at x = 5.
    for (int i = 0; i < 9; i++) EXPECT_TRUE(on_unit_cube(p[(size_t)i], {5.0 * (i / 3), 0, 0})) << i;
    EXPECT_EQ(floats(s, NqPAA_PointwiseLifeTime)[9], -1.0) << "the tenth particle belongs to no emitter";
}

TEST_F(Emitter, LinksLevelsAndParticleChildren)
{
    NqOBJ *source = cube({3, 0, 0});
    in_scene(source);
    NqOBJ *link = (NqOBJ *)NqObjectCreate(NqCLID_LINK, NqLINKA_SourceObj, source, NqTAG_END);
    NqOBJ *s = system("surface", {link}, 6, 6, 0);
    ASSERT_EQ(advance(s, 0, 0), 1);
    // The system holds only the link, so births at x from 3 to 4 show that the link was followed
    // to its source.
    for (const NqVECTOR &p : points_of(s)) EXPECT_TRUE(on_unit_cube(p, {3, 0, 0}));
    NqOBJ *empty = (NqOBJ *)NqObjectCreate(NqCLID_LINK, NqTAG_END);
    EXPECT_EQ(advance(system("surface", {empty}, 6, 6, 0), 0, 0), 0) << "a link without source adds no emitter";
    // A particle system below is no emitter, its point-carrying children are.
    NqOBJ *inner = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqTAG_END);
    add(inner, cube({7, 0, 0}));
    NqOBJ *outer = system("surface", {inner}, 4, 4, 0);
    ASSERT_EQ(advance(outer, 0, 0), 1);
    for (const NqVECTOR &p : points_of(outer)) EXPECT_TRUE(on_unit_cube(p, {7, 0, 0}));
}

TEST_F(Emitter, ABooleanLevelAsksForTheInsideTest)
{
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqLEVA_Boolean, NqIntToWord(NqBOOL_AND), NqTAG_END);
    NqFLOAT size = 1;
    NqSetAttrs(level, NqPRIMA_Size, &size, NqTAG_END);
    add(level, cube());
    NqOBJ *s = system("surface", {level}, 12, 12, 0);
    ASSERT_EQ(advance(s, 0, 0), 1);
    for (const NqVECTOR &p : points_of(s)) EXPECT_TRUE(on_unit_cube(p));
    // The full lifetime of 10 for each particle means that none was refused, so a point exactly on
    // the surface counts as inside.
    for (NqFLOAT life : floats(s, NqPAA_PointwiseLifeTime)) EXPECT_EQ(life, 10) << "the cube's surface points pass";
}

TEST_F(Emitter, ColourAndTheEmissionChannel)
{
    NqOBJ *source = cube();
    NqVECTOR blue = {0.1, 0.2, 0.9};
    NqSetAttrs(source, NqPRIMA_Color, &blue, NqTAG_END);
    NqOBJ *s = system("surface", {source}, 400, 400, 0);
    NqSetAttrs(s, NqPAA_EmitColor, NqIntToWord(1), NqPAA_EmitChannel, "glow", NqTAG_END);
    ASSERT_EQ(advance(s, 0, 0), 1);
    const std::vector<NqFLOAT> life = floats(s, NqPAA_PointwiseLifeTime);
    const std::vector<NqVECTOR> colour = vectors(s, NqPAA_PointwiseColor);
    int emitted = 0;
    for (size_t i = 0; i < life.size(); i++) {
        if (life[i] > 0) {
            emitted++;
            EXPECT_VEC_NEAR(colour[i], blue, 1e-12);
        } else {
            EXPECT_EQ(life[i], 0) << "refused: no life, tried again at the next call";
        }
    }
    // Half of 400 is 200, with a standard deviation of 10 for independent tries, so bounds 80 away
    // leave chance practically no way to fail the test.
    EXPECT_GT(emitted, 120) << "a channel of 1 emits about half of the tries";
    EXPECT_LT(emitted, 280);
    // Refused births keep their place in the count, which is why the arrays hold 400 entries and
    // not just the live ones.
    EXPECT_EQ(count_of(s), 400);
    // The count is already at MaxCount and the rate is 0, so no particle is added, and half a time
    // unit does not use up a lifetime of 10. More live particles can therefore only be former
    // refusals.
    ASSERT_EQ(advance(s, 0, 0.5), 1);
    int now = 0;
    for (NqFLOAT l : floats(s, NqPAA_PointwiseLifeTime)) now += l > 0;
    EXPECT_GT(now, emitted) << "the refused ones were tried again";
}

TEST_F(Emitter, TimeRunningBackAndGrowth)
{
    NqOBJ *e = system("emit", {cube()}, 5, 5, 0), *d = system("surface", {cube()}, 5, 5, 0);
    ASSERT_EQ(advance(e, 0, 0), 1);
    ASSERT_EQ(advance(d, 0, 0), 1);
    const std::vector<NqVECTOR> before = points_of(e);
    EXPECT_EQ(advance(e, 2, 1), 1);
    const std::vector<NqVECTOR> after = points_of(e);
    // The tolerance of 0 asks for identical positions: the emitter must not move its particles
    // when time runs back.
    for (size_t i = 0; i < before.size(); i++) EXPECT_VEC_NEAR(after[i], before[i], 0);
    EXPECT_EQ(advance(d, 2, 1), 1);
    // The step from 2 to 1 is -1, and taking it from the lifetime gives 10 - (-1) = 11.
    for (NqFLOAT l : floats(d, NqPAA_PointwiseLifeTime)) EXPECT_EQ(l, 11) << "the distributor ages backwards";
    NqOBJ *g = system("emit", {cube()}, 1, 30, 1000000);
    // A span of about 1e12 at a rate of 1000000 asks for some 1e18 births, more than a 32-bit
    // integer holds; the count must still go from 1 to exactly the MaxCount of 30.
    NqFLOAT long_ago = -1e12;
    NqSetAttrs(g, NqPAA_PrevCreateTime, &long_ago, NqTAG_END);
    ASSERT_EQ(advance(g, -1e12, 1), 1);
    EXPECT_EQ(count_of(g), 30);
    NqINT low = -1;
    NqSetAttrs(g, NqPAA_MaxCount, NqIntToWord(3), NqTAG_END);
    ASSERT_EQ(advance(g, 1, 2), 1);
    NqGetAttrs(g, NqPAA_MaxCount, &low, NqTAG_END);
    EXPECT_EQ(low, 30) << "MaxCount below the count is raised to it";
}

TEST_F(Emitter, AFlatMeshEmitsAlongItsNormal)
{
    // A 3 x 3 bilinear mesh over the unit square at z = 2 (weights 1).
    std::vector<NqVECTOR4> points;
    // The index u runs fastest, so entry 3 * v + u holds the point: entry 5 is v = 1, u = 2, at
    // (1, 0.5, 2). Dividing by 2.0 keeps the middle value 0.5, which integer division would turn
    // into 0.
    for (int v = 0; v < 3; v++)
        for (int u = 0; u < 3; u++) points.push_back(NqVECTOR4{u / 2.0, v / 2.0, 2, 1});
    // Order 2 is linear in both directions, so the surface stays in the plane of its points.
    NqOBJ *mesh = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_Points, points.data(), NqNUMA_OrderU, NqIntToWord(2),
                                          NqNUMA_OrderV, NqIntToWord(2), NqNUMA_CountU, NqIntToWord(3), NqNUMA_CountV,
                                          NqIntToWord(3), NqTAG_END);
    ASSERT_NE(mesh, nullptr);
    NqOBJ *s = system("emit", {mesh}, 10, 10, 0);
    NqFLOAT speed = 1;
    NqSetAttrs(s, NqPAA_Speed, &speed, NqTAG_END);
    NqSendMsgA3(s, NqPAM_MAKEPOINTWISE, NqIntToWord(NqPAA_PointwiseVelocity), NULL, NqIntToWord(1));
    ASSERT_EQ(advance(s, 0, 0), 1);
    const std::vector<NqVECTOR> p = points_of(s), v = vectors(s, NqPAA_PointwiseVelocity);
    for (size_t i = 0; i < p.size(); i++) {
        EXPECT_NEAR(p[i].t, 2, 1e-9);
        // The sign is left open because a flat mesh has no outside. With a speed of 1, a third
        // component of size 1 leaves nothing for a sideways motion.
        EXPECT_NEAR(fabs(v[i].t), 1, 1e-9) << "along the mesh's normal";
    }
}

} // namespace
