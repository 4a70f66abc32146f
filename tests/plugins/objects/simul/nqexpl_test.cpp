// The explosion constructor through the host's animator and simulation controller: the cells of
// each part kind and mode, the explode time, impacts, time running back, generations, life time,
// motion bounds, the part limit over several objects, and the record in a scene file.
#include <fstream>
#include <iterator>

#include "nqobj/nqanalytic.h"
#include "nqobj/nqgeomfuncs.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqsimctl.h"
#include "plugins/objects/simul/nqexpl.h"
#include "primgad/p3simtgs.h"
#include "support/constructor_fixture.h"

namespace {

class Expl : public ConstructorFixture {
  protected:
    NqOBJ *expl = nullptr;
    void SetUp() override
    {
        ConstructorFixture::SetUp();
        load("nqsimul");
        NqRandomSeed(7);
        expl = in_scene((NqOBJ *)NqObjectCreate(NqCLID_EXPL, NqTAG_END));
        ASSERT_NE(expl, nullptr);
    }
    // A unit cube at x bound to the constructor.
    NqOBJ *bound_cube(NqFLOAT x = 0)
    {
        NqOBJ *c = in_scene(cube({x, 0, 0}));
        EXPECT_TRUE(NqSendMsgA3(expl, NqCONSTRUCTORM_BINDOBJ, NULL, NULL, c));
        return c;
    }
    void set_int(NqINT tag, NqINT v) { NqSetAttrs(expl, tag, NqIntToWord(v), NqTAG_END); }
    void set_float(NqINT tag, NqFLOAT v) { NqSetAttrs(expl, tag, &v, NqTAG_END); }
    // The scene's children that are parts of an explosion.
    std::vector<NqOBJ *> parts() const
    {
        std::vector<NqOBJ *> out;
        for (int i = 0; NqOBJ *c = child(scene, i); i++) {
            NqFLOAT created = 0;
            if (NqSendMsgA3(c, NqTTM_FINDTAG, NULL, NULL, NqIntToWord(NqEXPLA_Creation))) out.push_back(c);
            (void)created;
        }
        return out;
    }
    static NqOBJ *parent_of(NqOBJ *o)
    {
        NqOBJ *p = nullptr;
        NqGetAttrs(o, NqPRIMA_Parent, &p, NqTAG_END);
        return p;
    }
};

TEST_F(Expl, CellsPerKindAndMode)
{
    struct Case {
        NqINT type, mode, n;
        size_t parts;
        NqCLID kind;
    } cases[] = {
        {NqEXPLT_BOOLEAN, NqEXPLOM_SURFACE, 2, 8, NqCLID_LEVEL},
        {NqEXPLT_BOOLEAN, NqEXPLOM_VOLUME, 3, 9, NqCLID_LEVEL},
        {NqEXPLT_CUBE, NqEXPLOM_SURFACE, 3, 9, NqCLID_CUBE},
        {NqEXPLT_SPHERE, NqEXPLOM_SURFACE, 2, 4, NqCLID_SPHERE},
        {NqEXPLT_NUMESH, NqEXPLOM_VOLUME, 2, 4, NqCLID_NUMESH},
        {NqEXPLT_BOOLEAN, NqEXPLOM_SURFACE, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " mode " << c.mode << " n " << c.n);
        NqOBJ *e = in_scene((NqOBJ *)NqObjectCreate(NqCLID_EXPL, NqEXPLA_PartType, nqw(c.type), NqEXPLA_Mode,
                                                    nqw(c.mode), NqEXPLA_PartCount, nqw(c.n), NqTAG_END));
        NqOBJ *target = in_scene(cube({0, 0, 0}));
        ASSERT_TRUE(NqSendMsgA3(e, NqCONSTRUCTORM_BINDOBJ, NULL, NULL, target));
        ASSERT_TRUE(at(2.5)); // past the explode time 2: marked
        EXPECT_EQ(get_int(target, NqEXPLA_Status), NqEXPLS_ORIGINAL | NqEXPLS_EXPLODING);
        ASSERT_TRUE(at(2.6)); // exploded, stored under the constructor
        EXPECT_EQ(parent_of(target), e);
        EXPECT_EQ(get_int(target, NqEXPLA_Status), NqEXPLS_ORIGINAL | NqEXPLS_BACKUP);
        std::vector<NqOBJ *> made = parts();
        EXPECT_EQ(made.size(), c.parts);
        for (NqOBJ *p : made) {
            EXPECT_TRUE(NqObjectIsOfKind(p, c.kind));
            EXPECT_EQ(get_int(p, NqEXPLA_Generation), 1);
            EXPECT_DOUBLE_EQ(get_float(p, NqEXPLA_Creation), 2.6);
        }
        // Time runs back: the parts go and the object comes back whole.
        ASSERT_TRUE(at(1.0));
        EXPECT_TRUE(parts().empty());
        EXPECT_EQ(parent_of(target), scene);
        EXPECT_EQ(get_int(target, NqEXPLA_Status), NqEXPLS_ORIGINAL);
        EXPECT_DOUBLE_EQ(get_float(target, NqEXPLA_ActualExplodeTime), -10000000.0);
        NqSendMsgA3(e, NqCONSTRUCTORM_UNBIND, NULL, NULL, target);
        NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, target);
        NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, e);
    }
}

// An impact before the explode time explodes the object once: it stays stored while time goes
// on (it was marked after t), and comes back only when time runs back before that moment.
TEST_F(Expl, ImpactBeforeTheExplodeTimeExplodesOnce)
{
    set_int(NqEXPLA_PartCount, 2);
    set_float(NqEXPLA_ExplodeTime, 50.0);
    set_int(NqEXPLA_ExplodeAtImpact, 1);
    NqOBJ *target = bound_cube();
    ASSERT_TRUE(at(1.0));
    EXPECT_EQ(get_int(target, NqEXPLA_Status), NqEXPLS_ORIGINAL);
    NqSetAttrs(target, NqPRIMA_Impact, nqw(1), NqTAG_END);
    ASSERT_TRUE(at(2.0));
    ASSERT_TRUE(at(3.0));
    EXPECT_EQ(parts().size(), 8u);
    for (NqFLOAT t : {4.0, 5.0, 6.0}) {
        ASSERT_TRUE(at(t));
        EXPECT_EQ(parent_of(target), expl) << t;
        EXPECT_EQ(parts().size(), 8u) << t;
    }
    ASSERT_TRUE(at(1.5));
    EXPECT_EQ(parent_of(target), scene);
    EXPECT_TRUE(parts().empty());
}

// Objects marked together each add parts; one explosion ends right after the part that takes
// the count above the limit, and a huge grid ends as soon.
TEST_F(Expl, PartLimitOverSeveralObjects)
{
    set_int(NqEXPLA_PartCount, 2);
    set_int(NqEXPLA_MaxCount, 3);
    bound_cube(0);
    bound_cube(5);
    ASSERT_TRUE(at(2.5));
    ASSERT_TRUE(at(2.6));
    EXPECT_EQ(parts().size(), 5u); // 4 from the first, 1 from the second

    NqOBJ *big = in_scene(
        (NqOBJ *)NqObjectCreate(NqCLID_EXPL, NqEXPLA_PartCount, nqw(2000), NqEXPLA_MaxCount, nqw(2), NqTAG_END));
    NqOBJ *target = in_scene(cube({20, 0, 0}));
    NqSendMsgA3(big, NqCONSTRUCTORM_BINDOBJ, NULL, NULL, target);
    ASSERT_TRUE(at(2.7));
    ASSERT_TRUE(at(2.8));
    EXPECT_EQ(parts().size(), 5u + 3u);
}

// Generations, life time and the motion of the parts.
TEST_F(Expl, GenerationsLifeTimeAndMotion)
{
    set_int(NqEXPLA_PartCount, 1);
    set_int(NqEXPLA_MaxGenerations, 2);
    set_float(NqEXPLA_ExplodeTime, 1.0);
    set_float(NqEXPLA_LifeTime, 10.0);
    set_float(NqEXPLA_Randomness, 0.5);
    set_float(NqEXPLA_Velocity, 2.0);
    NqOBJ *target = bound_cube();
    NqVECTOR own = {1, 0, 0};
    NqSetAttrs(target, NqPRIMA_Velocity, &own, NqTAG_END);
    ASSERT_TRUE(at(1.5));
    ASSERT_TRUE(at(1.6));
    std::vector<NqOBJ *> first = parts();
    ASSERT_EQ(first.size(), 1u);
    const NqFLOAT life = get_float(first[0], NqPRIMA_LifeTime);
    EXPECT_GE(life, 10.0);
    EXPECT_LE(life, 15.0);
    EXPECT_DOUBLE_EQ(get_float(first[0], NqPRIMA_ExplodeTime), 2.6);
    const NqVECTOR v = get_vec(first[0], NqPRIMA_Velocity);
    EXPECT_LE(fabs(v.r - 1.0), 0.5 * 1.5 * 2.0);
    EXPECT_LE(fabs(v.s), 0.5 * 1.5 * 2.0);
    const NqVECTOR w = get_vec(first[0], NqPRIMA_Spin); // the spin scale is pi
    for (NqFLOAT c : {w.r, w.s, w.t}) EXPECT_LE(fabs(c), 0.5 * 1.5 * M_PI);
    // The simulation moves the part by its velocity from its first evaluation on.
    ASSERT_TRUE(at(2.0));
    const NqVECTOR before = get_vec(first[0], NqPRIMA_MatrixTranslate);
    ASSERT_TRUE(at(2.4));
    const NqVECTOR after = get_vec(first[0], NqPRIMA_MatrixTranslate);
    EXPECT_NEAR(after.r - before.r, v.r * 0.4, 1e-6);
    // Past its explode time the part explodes into the second generation, which does not.
    ASSERT_TRUE(at(2.7));
    ASSERT_TRUE(at(2.8));
    std::vector<NqOBJ *> second = parts();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(get_int(second[0], NqEXPLA_Generation), 2);
    ASSERT_TRUE(at(4.0));
    ASSERT_TRUE(at(4.1));
    EXPECT_EQ(parts().size(), 1u);
    // Past its life time it goes.
    ASSERT_TRUE(at(30.0));
    EXPECT_TRUE(parts().empty());
}

// A part moves from the moment it was made, whichever times the user evaluates after it:
// jumping to a time, going back and stepping there again give the same place.
TEST_F(Expl, PartsMoveFromTheirCreationWhateverTimesAreEvaluated)
{
    set_int(NqEXPLA_PartCount, 1);
    set_float(NqEXPLA_ExplodeTime, 1.0);
    set_float(NqEXPLA_Velocity, 2.0);
    bound_cube();
    ASSERT_TRUE(at(1.5));
    ASSERT_TRUE(at(1.6)); // made here
    std::vector<NqOBJ *> made = parts();
    ASSERT_EQ(made.size(), 1u);
    NqOBJ *p = made[0];
    const NqFLOAT created = get_float(p, NqEXPLA_Creation);
    const NqVECTOR rest = get_vec(p, NqPRIMA_MatrixTranslate), v = get_vec(p, NqPRIMA_Velocity);
    ASSERT_GT(fabs(v.r) + fabs(v.s) + fabs(v.t), 0.0);
    auto expect_at = [&](NqFLOAT t) {
        ASSERT_TRUE(at(t));
        const NqVECTOR now = get_vec(p, NqPRIMA_MatrixTranslate);
        const NqFLOAT dt = t - created;
        EXPECT_VEC_NEAR(now, (NqVECTOR{rest.r + v.r * dt, rest.s + v.s * dt, rest.t + v.t * dt}), 1e-9) << t;
    };
    expect_at(2.4);                                           // jumped to
    expect_at(2.0);                                           // back
    for (NqFLOAT t = 2.04; t < 2.41; t += 0.04) expect_at(t); // stepped frame by frame
}

// Cells too small for a part are passed over without being visited one by one, and the parts
// are those a visit of every cell makes: a fine grid over a tiny object ends at once.
TEST_F(Expl, EmptyCellsArePassedOverAndThePartsStayTheSame)
{
    struct Case {
        NqINT type, n;
        bool round; // a sphere, whose cells shrink towards its poles; else a cube
        NqFLOAT size;
    } cases[] = {
        {NqEXPLT_CUBE, 20, false, 1.0},    {NqEXPLT_SPHERE, 12, false, 1.0},
        {NqEXPLT_CUBE, 40, false, 0.003},  {NqEXPLT_CUBE, 40, true, 0.002},
        {NqEXPLT_SPHERE, 40, true, 0.004}, {NqEXPLT_CUBE, 10000, false, 0.001}, // 10^8 cells, none of them a part
    };
    NqFLOAT t = 2.5;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " n " << c.n << (c.round ? " sphere " : " cube ")
                                        << c.size);
        NqOBJ *e = in_scene((NqOBJ *)NqObjectCreate(NqCLID_EXPL, NqEXPLA_PartType, nqw(c.type), NqEXPLA_PartCount,
                                                    nqw(c.n), NqEXPLA_MaxCount, nqw(1000000), NqTAG_END));
        NqVECTOR centre = {0, 0, 0}, a = {c.size, 0, 0}, b = {0, c.size, 0}, axis = {0, 0, c.size};
        NqOBJ *target = in_scene(c.round ? (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqSPHA_Center, &centre, NqSPHA_A, &a,
                                                                   NqSPHA_B, &b, NqSPHA_C, &axis, NqTAG_END)
                                         : cube({0, 0, 0}, {c.size, c.size, c.size}));
        // What a visit of every cell makes.
        size_t expected = 0;
        if (c.n <= 200)
            for (NqINT j = 0; j < c.n; j++)
                for (NqINT i = 0; i < c.n; i++) {
                    NqVECTOR cell = {(NqFLOAT)i / c.n, (NqFLOAT)j / c.n, 0};
                    if (NqOBJ *part = (NqOBJ *)NqSendMsgA3(e, NqEXPLM_CREATEPART, target, nqw(c.n), &cell)) {
                        expected++;
                        NqObjectDelete(part);
                    }
                }
        ASSERT_TRUE(NqSendMsgA3(e, NqCONSTRUCTORM_BINDOBJ, NULL, NULL, target));
        ASSERT_TRUE(at(t));
        ASSERT_TRUE(at(t + 0.1));
        EXPECT_EQ(parent_of(target), e);
        EXPECT_EQ(parts().size(), expected);

        ASSERT_TRUE(at(1.0)); // back: the parts go
        EXPECT_TRUE(parts().empty());
        NqSendMsgA3(e, NqCONSTRUCTORM_UNBIND, NULL, NULL, target);
        NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, target);
        NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, e);
    }
}

// The record through a real scene file; a record cut short is refused.
TEST_F(Expl, RecordThroughASceneFileAndTruncated)
{
    set_int(NqEXPLA_PartCount, 7);
    set_int(NqEXPLA_PartType, 9);        // clamped to 3
    set_float(NqEXPLA_LifeTime, 5000.0); // clamped to 1000
    set_int(NqEXPLA_Volume, 1);
    EXPECT_EQ(get_int(expl, NqEXPLA_PartType), 3);
    EXPECT_EQ(get_int(expl, NqEXPLA_Volume), 4);
    ASSERT_TRUE(scene_round_trip("expl.nq"));
    NqOBJ *loaded = child(scene, 0);
    ASSERT_TRUE(loaded && NqObjectIsOfKind(loaded, NqCLID_EXPL));
    EXPECT_EQ(get_int(loaded, NqEXPLA_PartCount), 7);
    EXPECT_EQ(get_int(loaded, NqEXPLA_PartType), 3);
    EXPECT_DOUBLE_EQ(get_float(loaded, NqEXPLA_LifeTime), 1000.0);
    EXPECT_EQ(get_int(loaded, NqEXPLA_Volume), 4);

    const std::string file = path("expl.rec");
    ASSERT_TRUE(save(loaded, file));
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ASSERT_GT(bytes.size(), 20u);
    for (size_t cut : {(size_t)4, (size_t)12, (size_t)30}) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), (std::streamsize)(bytes.size() - cut));
        out.close();
        NqOBJ *bad = load_record(file);
        EXPECT_EQ(bad, nullptr) << cut;
        if (bad) NqObjectDelete(bad);
    }
}

// Parts loaded with a scene were never counted by the constructor: disposing them keeps the
// count of live parts at 0, so the part limit holds for the next explosion. The loaded scene
// keeps its bindings: the parts go before their creation and the original comes back.
TEST_F(Expl, CountNeverNegativeAfterReloadingParts)
{
    set_int(NqEXPLA_PartCount, 2);
    set_int(NqEXPLA_MaxCount, 3);
    bound_cube();
    ASSERT_TRUE(at(2.5));
    ASSERT_TRUE(at(2.6));
    ASSERT_EQ(parts().size(), 4u);
    ASSERT_TRUE(scene_round_trip("parts.nq"));
    NqOBJ *loaded = nullptr;
    for (int i = 0; NqOBJ *c = child(scene, i); i++)
        if (NqObjectIsOfKind(c, NqCLID_EXPL)) loaded = c;
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(parts().size(), 4u);
    EXPECT_EQ(NqHostConstructorTargets(loaded, NULL, 0), 5); // the original and its parts
    ASSERT_TRUE(at(1.0)); // before their creation: the loaded parts go, the original is back
    EXPECT_TRUE(parts().empty());
    EXPECT_EQ(NqHostLevelChildCount(scene), 2);
    NqOBJ *fresh = in_scene(cube({9, 0, 0}));
    NqSendMsgA3(loaded, NqCONSTRUCTORM_BINDOBJ, NULL, NULL, fresh);
    ASSERT_TRUE(at(2.5));
    ASSERT_TRUE(at(2.6));
    EXPECT_EQ(parts().size(), 5u); // as for two objects marked together: 4 from the first, 1 from the second
}

// Default names count from the loading of the class; an explode time of 0 leaves only the
// switch and impacts, and at t = 0 nothing is marked.
TEST_F(Expl, NamesAndTheExplodeTimeZero)
{
    char *name = nullptr;
    NqGetAttrs(expl, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "Explode0");
    NqOBJ *second = in_scene((NqOBJ *)NqObjectCreate(NqCLID_EXPL, NqTAG_END));
    NqGetAttrs(second, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "Explode1");

    set_float(NqEXPLA_ExplodeTime, 0.0);
    set_int(NqEXPLA_PartCount, 1);
    NqOBJ *target = bound_cube();
    ASSERT_TRUE(at(100.0));
    EXPECT_EQ(get_int(target, NqEXPLA_Status), NqEXPLS_ORIGINAL);
    NqSetAttrs(target, NqPRIMA_Explode, nqw(1), NqTAG_END); // the switch
    ASSERT_TRUE(at(0.0));
    EXPECT_EQ(get_int(target, NqEXPLA_Status), NqEXPLS_ORIGINAL | NqEXPLS_EXPLODING);
    ASSERT_TRUE(at(1.0));
    EXPECT_EQ(parent_of(target), expl);
    EXPECT_EQ(parts().size(), 1u);
}

} // namespace
