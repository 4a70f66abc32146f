// The look-at constructor through the host's animator ("evaluate at t"): the heading, pitching
// and banking steps, opposite up vectors, a target at the position, the weight, a target
// without parent, the recorded configuration (kept in the record, recorded anew after
// unbinding the siblings), and passes that never compound.
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqparticles.h"
#include "plugins/objects/invkin/nqpointpair.h"
#include "plugins/objects/lookat/nqlookat.h"
#include "support/constructor_fixture.h"

namespace {

class LookAt : public ConstructorFixture {
  protected:
    NqOBJ *look = nullptr;
    void SetUp() override
    {
        ConstructorFixture::SetUp();
        load("nqlookat");
    }
    NqOBJ *make(NqVECTOR from, NqVECTOR to)
    {
        look = in_scene(
            (NqOBJ *)NqObjectCreate(NqCLID_LOOKAT, NqLOOKATA_Position, &from, NqLOOKATA_Direction, &to, NqTAG_END));
        return look;
    }
    NqOBJ *target_at(NqVECTOR p)
    {
        NqOBJ *t = in_scene(cube({-0.5, -0.5, -0.5}));
        NqSetAttrs(t, NqPRIMA_Position, &p, NqTAG_END);
        return t;
    }
    // Column i of the matrix is where the target's own axis i points in absolute space; the
    // translation sits in column 3 and plays no part. Normalising removes any scale, so the result
    // compares with unit vectors.
    static NqVECTOR axis(NqOBJ *t, int i)
    {
        NqMATRIX m;
        NqMxIdentity(m);
        NqSendMsgA3(t, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        NqVECTOR a = {m[0][i], m[1][i], m[2][i]};
        VNorm(&a);
        return a;
    }
    static void set(NqOBJ *o, NqINT tag, NqVECTOR v) { NqSetAttrs(o, tag, &v, NqTAG_END); }
    // The edges of the edge enumeration: the up vector, then the recorded configuration.
    static int edge_hook(void *data, NqOBJ *, NqVECTOR *pair, NqINT index, NqINT)
    {
        // Edge number index fills slots 2 * index and 2 * index + 1, so the recorded
        // configuration, edge 1, lands in slots 2 and 3. The four vectors of edges() have room for
        // indices 0 and 1.
        memcpy((NqVECTOR *)data + 2 * index, pair, 2 * sizeof(NqVECTOR));
        return 1;
    }
    static std::vector<NqVECTOR> edges(NqOBJ *l, NqINT space)
    {
        // Slots that no edge fills keep -9, so a missing edge can't pass for a point at the
        // origin.
        std::vector<NqVECTOR> pairs(4, NqVECTOR{-9, -9, -9});
        NqSendMsg(l, NqPRIMM_ENUMEDGES, NqRA_Hook, (void *)&edge_hook, NqRA_HookData, pairs.data(), NqPRIMA_PointSpace,
                  nqw(space), NqTAG_END);
        return pairs;
    }
    static std::vector<NqVECTOR> recorded(NqOBJ *l)
    {
        const std::vector<NqVECTOR> e = edges(l, NqSPACE_ABSOLUTE);
        return {e[2], e[3]};
    }
};

TEST_F(LookAt, TheStepsTurnTheTargetAboutItsOrigin)
{
    // Each row moves the look-at from its recorded state while the target sits at the origin.
    // Going from (5,0,0) to (0,5,0) is a quarter turn about z, so the x axis ends at (0,1,0);
    // going to (5,0,5) raises it by 45 degrees. Banking from up +z to +y takes the z axis to
    // (0,1,0). Opposite up vectors have a zero cross product, which gives no turning axis, yet the
    // z axis must still end at -z. Heading stays at its default, which the first row relies on.
    struct Case {
        const char *what;
        bool pitching, banking;
        NqVECTOR pos, dir; // the new position and direction point (recorded: (5,0,0), (5,0,1))
        int axis;
        NqVECTOR expected; // where that axis of the target points afterwards
    } cases[] = {
        {"heading only", false, false, {0, 5, 0}, {0, 5, 1}, 0, {0, 1, 0}},
        {"heading ignores height", false, false, {0, 5, 5}, {0, 5, 6}, 0, {0, 1, 0}},
        {"pitching", true, false, {5, 0, 5}, {5, 0, 6}, 0, {M_SQRT1_2, 0, M_SQRT1_2}},
        {"banking", false, true, {5, 0, 0}, {5, 1, 0}, 2, {0, 1, 0}},
        {"opposite up vectors", false, true, {5, 0, 0}, {5, 0, -1}, 2, {0, 0, -1}},
        {"a moved up vector alone", true, false, {5, 0, 0}, {5, 1, 0}, 2, {0, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *l = make({5, 0, 0}, {5, 0, 1});
        NqSetAttrs(l, NqLOOKATA_Pitching, nqw(c.pitching), NqLOOKATA_Banking, nqw(c.banking), NqTAG_END);
        NqOBJ *t = target_at({0, 0, 0});
        ASSERT_TRUE(bind(l, t));
        EXPECT_VEC_NEAR(get_vec(t, NqLOOKATA_OrigPosition), (NqVECTOR{0, 0, 0}), 1e-12);
        ASSERT_TRUE(at(0)); // records the configuration
        EXPECT_VEC_NEAR(axis(t, 0), (NqVECTOR{1, 0, 0}), 1e-9);
        set(l, NqLOOKATA_Position, c.pos);
        set(l, NqLOOKATA_Direction, c.dir);
        ASSERT_TRUE(at(1));
        EXPECT_VEC_NEAR(axis(t, c.axis), c.expected, 1e-6);
        EXPECT_VEC_NEAR(get_vec(t, NqPRIMA_Position), (NqVECTOR{0, 0, 0}), 1e-9) << "the origin stays";
        // Another pass of the same state gives the same turn: nothing compounds.
        ASSERT_TRUE(at(2));
        EXPECT_VEC_NEAR(axis(t, c.axis), c.expected, 1e-6);
        // Both objects leave the scene, so the next row's passes evaluate its own pair alone.
        NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, t);
        NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, l);
    }
}

TEST_F(LookAt, ATargetAtThePositionAndAZeroWeightStayFinite)
{
    NqOBJ *l = make({5, 0, 0}, {5, 0, 1});
    // This target lies exactly at the look-at's position when the configuration is recorded, so
    // the direction between them has zero length. The test asks for finite angles afterwards, not
    // for particular ones.
    NqOBJ *at_pos = target_at({5, 0, 0});
    NqOBJ *held = target_at({0, 0, 0});
    ASSERT_TRUE(bind(l, at_pos));
    ASSERT_TRUE(bind(l, held));
    // The weight belongs to the target's binding, here its input 0, so the other target of the
    // same look-at keeps its own.
    ASSERT_TRUE(NqHostSetChorWeight(held, 0, 0.0));
    ASSERT_TRUE(at(0));
    set(l, NqLOOKATA_Position, {0, 5, 0});
    ASSERT_TRUE(at(1));
    EXPECT_VEC_NEAR(axis(held, 0), (NqVECTOR{1, 0, 0}), 1e-12) << "weight 0 leaves the rotation";
    const NqVECTOR hpb = get_vec(at_pos, NqPRIMA_MatrixRotate);
    EXPECT_TRUE(NqValuesOk(&hpb.r, 3));
}

TEST_F(LookAt, ATargetWithoutParentBlendsTowardTheLastAngles)
{
    NqOBJ *l = make({5, 0, 0}, {5, 0, 1});
    // The cube isn't put into the scene, so it has no parent, and the test has to delete it
    // itself.
    NqOBJ *loose = cube();
    NqFLOAT w = 1;
    EXPECT_EQ(NqSendMsgA3(l, NqCONSTRUCTORM_BEGIN, loose, &w, NULL), (void *)1);
    NqVECTOR v = {1, 2, 3};
    // The 0.5 in the context is the blend: (1,2,3) goes halfway to zero and becomes (0.5,1,1.5).
    NqACPOINTCONTEXT ctx = {1, sizeof(NqVECTOR), NqTID_VECTOR, 0.5, NqPRIMA_MatrixRotate, 0, 0, NULL, NULL};
    EXPECT_EQ(NqSendMsgA3(l, NqCONSTRUCTORM_TRANSFORMATTR, loose, &ctx, &v), (void *)1);
    EXPECT_VEC_NEAR(v, (NqVECTOR{0.5, 1, 1.5}), 1e-12) << "halfway to the zero angles";
    // Same value and blend under another tag: a second blend would give (0.25,0.5,0.75), so the
    // unchanged vector shows that points are passed through.
    ctx.tag = NqPRIMA_Points;
    EXPECT_EQ(NqSendMsgA3(l, NqCONSTRUCTORM_TRANSFORMATTR, loose, &ctx, &v), (void *)1);
    EXPECT_VEC_NEAR(v, (NqVECTOR{0.5, 1, 1.5}), 1e-12) << "only the rotation is driven";
    NqObjectDelete(loose);
}

TEST_F(LookAt, TheRecordedConfigurationIsSavedAndRecordedAnewAfterUnbinding)
{
    NqOBJ *l = make({5, 0, 0}, {5, 0, 1});
    NqMATRIX moved;
    NqMxIdentity(moved);
    moved[0][3] = 2; // the look-at's space lies 2 along x: object and absolute space differ
    // The points are set again after the matrix, so the configuration still starts at (5,0,0) in
    // absolute space while its object space coordinates differ.
    NqSetAttrs(l, NqPRIMA_Matrix, moved, NqTAG_END);
    set(l, NqLOOKATA_Position, {5, 0, 0});
    set(l, NqLOOKATA_Direction, {5, 0, 1});
    NqOBJ *t = target_at({0, 0, 0});
    ASSERT_TRUE(bind(l, t));
    ASSERT_TRUE(at(0));
    for (NqINT space : {NqSPACE_ABSOLUTE, NqSPACE_OBJECT, NqSPACE_PARENT}) {
        const std::vector<NqVECTOR> e = edges(l, space);
        EXPECT_VEC_NEAR(e[2], e[0], 1e-12) << "edge 1 in the space of edge 0: " << space;
        EXPECT_VEC_NEAR(e[3], e[1], 1e-12) << space;
    }
    set(l, NqLOOKATA_Position, {0, 5, 0});
    // No pass has run since the position was moved, and the recorded pair still holds the old
    // place (5,0,0).
    std::vector<NqVECTOR> r = recorded(l);
    EXPECT_VEC_NEAR(r[0], (NqVECTOR{5, 0, 0}), 1e-12);
    EXPECT_VEC_NEAR(r[1], (NqVECTOR{5, 0, 1}), 1e-12);
    // Heading is switched off before saving so that the loaded 0 must come from the record;
    // banking is left alone and reads 1.
    NqSetAttrs(l, NqLOOKATA_Heading, nqw(0), NqTAG_END);
    ASSERT_TRUE(save(l, path("lookat.rec")));
    NqOBJ *back = in_scene(load_record(path("lookat.rec")));
    ASSERT_NE(back, nullptr);
    // Read before any pass runs on the loaded look-at, so the pair comes from the record and isn't
    // recorded afresh.
    r = recorded(back);
    EXPECT_VEC_NEAR(r[0], (NqVECTOR{5, 0, 0}), 1e-12);
    EXPECT_EQ(get_int(back, NqLOOKATA_Heading), 0);
    EXPECT_EQ(get_int(back, NqLOOKATA_Banking), 1);
    EXPECT_VEC_NEAR(get_vec(back, NqLOOKATA_Position), (NqVECTOR{0, 5, 0}), 1e-12);

    // The target keeps its origin of binding time through a scene file.
    ASSERT_TRUE(scene_round_trip("scene.nqd"));
    NqOBJ *loaded = nullptr;
    // Stops at the first child that isn't a look-at, which is the target; if there is none, loaded
    // ends as null and the assertion below fails.
    for (int i = 0; (loaded = child(scene, i)) != nullptr; i++)
        if (!NqObjectIsOfKind(loaded, NqCLID_LOOKAT)) break;
    ASSERT_NE(loaded, nullptr);
    EXPECT_VEC_NEAR(get_vec(loaded, NqLOOKATA_OrigPosition), (NqVECTOR{0, 0, 0}), 1e-12);

    NqOBJ *l2 = make({5, 0, 0}, {5, 0, 1});
    NqOBJ *t2 = target_at({0, 0, 0});
    ASSERT_TRUE(bind(l2, t2));
    ASSERT_TRUE(at(0));
    set(l2, NqLOOKATA_Position, {0, 5, 0});
    // Unbinding empties the target's inputs, and binding again finds the target without being told
    // which it was. The next pass then records the position of that moment, (0,5,0), instead of
    // the first one, (5,0,0).
    NqSendMsgA(l2, NqCONSTRUCTORM_UNBINDSIBLINGS, NULL);
    EXPECT_EQ(NqHostChorCount(t2), 0);
    NqSendMsgA(l2, NqCONSTRUCTORM_BINDSIBLINGS, NULL);
    EXPECT_EQ(NqHostChorCount(t2), 1);
    ASSERT_TRUE(at(1));
    r = recorded(l2);
    EXPECT_VEC_NEAR(r[0], (NqVECTOR{0, 5, 0}), 1e-12) << "recorded anew";
}

TEST_F(LookAt, TheSegmentEvaluatesBoxesAndSelectsAsAnEdge)
{
    NqOBJ *l = make({1, 1, 1}, {1, 1, 3});
    // A quarter of the way from z = 1 to z = 3 is 1 + 0.25 * 2 = 1.5.
    NqVECTOR uvw = {0.25, 0, 0}, got;
    ASSERT_TRUE(NqSendMsgA3(l, NqPRIMM_EVALUATE, nqw(NqSPACE_ABSOLUTE), &uvw, &got));
    EXPECT_VEC_NEAR(got, (NqVECTOR{1, 1, 1.5}), 1e-12);
    NqBOUNDINGBOX box;
    ASSERT_TRUE(NqSendMsgA3(l, NqPRIMM_COMPUTEBOUNDINGBOX, NULL, NULL, &box));
    // The segment has no extent along x, so the width there is the padding alone; along z the box
    // keeps the plain length 2.
    EXPECT_NEAR(box.maxx - box.minx, nqpair::BBOX_EXTRA, 1e-12);
    EXPECT_NEAR(box.maxz - box.minz, 2, 1e-12);
    // The steps build on each other. Selecting with value 0 means fully selected, 255, and an edge
    // sets both joints. Edge 1 and joint 3 don't exist, so those steps change nothing but still
    // return the object. Toggling the edge while just one joint is selected clears both.
    struct Step {
        int method;
        intptr_t index, value, type, expect0, expect1;
    } steps[] = {
        {NqPRIMM_SELECTHANDLE, 0, 0, NqLOOKATH_EDGE, 255, 255},
        {NqPRIMM_UNSELECTHANDLE, 1, 0, NqLOOKATH_EDGE, 255, 255},
        {NqPRIMM_UNSELECTHANDLE, 1, 0, NqLOOKATH_JOINT, 255, 0},
        {NqPRIMM_TOGGLEHANDLE, 0, 0, NqLOOKATH_EDGE, 0, 0},
        {NqPRIMM_SELECTHANDLE, 3, 9, NqLOOKATH_JOINT, 0, 0},
        {NqPRIMM_SELECTHANDLE, 1, 100, NqLOOKATH_JOINT, 0, 100},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(NqSendMsgA3(l, s.method, nqw(s.index), nqw(s.value), nqw(s.type)), l);
        EXPECT_EQ(NqWordToInt(NqSendMsgA3(l, NqPRIMM_HANDLESELECTED, nqw(0), NULL, NULL)), s.expect0);
        EXPECT_EQ(NqWordToInt(NqSendMsgA3(l, NqPRIMM_HANDLESELECTED, nqw(1), NULL, NULL)), s.expect1);
    }
    // An edge answers with the mean of its joints: 0 and 100 give 50.
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(l, NqPRIMM_HANDLESELECTED, nqw(0), NULL, nqw(NqLOOKATH_EDGE))), 50);
}

} // namespace
