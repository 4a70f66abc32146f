// The warp deformer through the host's animator: controls equal to the box and shifted, with
// weights; 2D, Periodic against extrapolation, the Volume border, axes and coordinate systems,
// no control child, names; and the host's evaluation of several constructors on one attribute.
#include <math.h>

#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqparticles.h"
#include "plugins/objects/warp/nqwarp.h"
#include "support/constructor_fixture.h"
#include "support/hostile_dependent.h"
#include "support/record_bytes.h"

namespace {

// Fixture for driving a warp through the host. A test puts a warp and a point cloud in the scene,
// gives the warp a control cube as its child, binds the cloud and calls at(time) to run one pass,
// then reads the cloud's points back. The comparisons work because the control's displacement from
// the box is known, so each expected point can be worked out by hand.
class Warp : public ConstructorFixture {
  protected:
    void SetUp() override
    {
        ConstructorFixture::SetUp();
        load("libnqwarp");
    }
    // A warp over the unit box whose control is a unit cube moved by `shift`.
    NqOBJ *warp(NqVECTOR shift, NqFLOAT weight = 1, bool is2d = false, NqVECTOR p0 = {0, 0, 0})
    {
        // P1 to P3 are corner points, not edge vectors, so each one is p0 plus one unit along its
        // axis. A box moved to p0 = {2, 0, 0} would need p1 = {3, 0, 0}.
        NqVECTOR p1 = {p0.r + 1, p0.s, p0.t}, p2 = {p0.r, p0.s + 1, p0.t}, p3 = {p0.r, p0.s, p0.t + 1};
        NqOBJ *w = in_scene((NqOBJ *)NqObjectCreate(NqCLID_WARP, NqWARPBASEA_P0, &p0, NqWARPBASEA_P1, &p1,
                                                    NqWARPBASEA_P2, &p2, NqWARPBASEA_P3, &p3, NqWARPA_Weight, &weight,
                                                    NqWARPA_2D, nqw(is2d), NqTAG_END));
        // The control has the same size and orientation as the box, so the whole deformation is a
        // translation by `shift`. If creation failed, nothing is added and the null goes back to
        // the caller.
        if (w) add(w, cube({p0.r + shift.r, p0.s + shift.s, p0.t + shift.t}));
        return w;
    }
};

TEST_F(Warp, AFreshWarpHasItsDefaultsAndNumberedNames)
{
    // The names count creations, so these two must be the first warps made since the count began;
    // another one made earlier in this test would shift both numbers.
    NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_WARP, NqTAG_END), *b = (NqOBJ *)NqObjectCreate(NqCLID_WARP, NqTAG_END);
    const char *na = nullptr, *nb = nullptr;
    NqGetAttrs(a, NqRA_Name, &na, NqTAG_END);
    NqGetAttrs(b, NqRA_Name, &nb, NqTAG_END);
    EXPECT_STREQ(na, "Warp0");
    EXPECT_STREQ(nb, "Warp1");
    EXPECT_EQ(get_float(a, NqWARPA_Weight), 1.0);
    // 2D is on by default. A test that needs the third coordinate has to switch it off, which is
    // why the helper above passes NqWARPA_2D every time.
    EXPECT_EQ(get_int(a, NqWARPA_2D), 1);
    EXPECT_EQ(get_int(a, NqWARPA_Periodic), 0);
    EXPECT_EQ(get_int(a, NqWARPA_Volume), 0);
    // Both switches read back as a fixed value and not as the number set: 7 gives 2 for Periodic,
    // and 1 gives 4 for Volume. Compare them with zero or with these values, not with what was
    // passed in.
    NqSetAttrs(a, NqWARPA_Periodic, nqw(7), NqWARPA_Volume, nqw(1), NqTAG_END);
    EXPECT_EQ(get_int(a, NqWARPA_Periodic), 2);
    EXPECT_EQ(get_int(a, NqWARPA_Volume), 4);
    char name[64] = "";
    EXPECT_NE(NqSendMsgA3(a, NqRM_NAMEFORTAG, nqw(NqWARPA_Periodic), NULL, name), nullptr);
    EXPECT_STREQ(name, "Periodic");
    NqTAGNAME d = {};
    EXPECT_EQ(NqSendMsgA3(a, NqRM_FINDTAGDESCRBYNAME, (void *)"Volume", NULL, &d), nullptr) << "Volume is not public";
    // Neither warp was put in the scene, so the test deletes them itself.
    NqObjectDelete(a);
    NqObjectDelete(b);
}

// A point ends at its rest position plus weight times its displacement. With shift {0, 2, -1} and
// weight 2, the point {0.25, 0.5, 0.75} goes to {0.25, 4.5, -1.25}.
TEST_F(Warp, PointsMoveTowardsTheControlByTheWeight)
{
    struct Case {
        NqVECTOR shift;
        NqFLOAT weight;
        NqVECTOR moved;
    } cases[] = {
        {{0, 0, 0}, 1, {0, 0, 0}},     // a control equal to the box leaves points
        {{1, 0, 0}, 1, {1, 0, 0}},     // a shifted one takes them along
        {{1, 0, 0}, 0.5, {0.5, 0, 0}}, // by the weight
        {{0, 2, -1}, 0, {0, 0, 0}},    // weight 0: nothing moves
        {{0, 2, -1}, 2, {0, 4, -2}},   // weights are not clamped
    };
    for (const Case &c : cases) {
        NqOBJ *w = warp(c.shift, c.weight);
        // The second point lies outside the unit box, so each case also checks that extrapolation
        // moves it by the same amount as the point inside.
        NqOBJ *t = in_scene(cloud({{0.25, 0.5, 0.75}, {2, -1, 0.5}}));
        ASSERT_TRUE(bind(w, t));
        ASSERT_TRUE(at(1));
        const std::vector<NqVECTOR> p = points_of(t);
        ASSERT_EQ(p.size(), 2u);
        EXPECT_VEC_NEAR(p[0], (NqVECTOR{0.25 + c.moved.r, 0.5 + c.moved.s, 0.75 + c.moved.t}), 1e-9);
        EXPECT_VEC_NEAR(p[1], (NqVECTOR{2 + c.moved.r, -1 + c.moved.s, 0.5 + c.moved.t}), 1e-9);
        // The target and the warp both leave the scene before the next case, so no earlier warp
        // takes part in a later pass.
        NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, t);
        NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, w);
    }
}

TEST_F(Warp, In2DPointsDifferingOnlyAlongTheThirdEdgeLandTogether)
{
    NqOBJ *w = warp({0, 0, 0}, 1, true);
    // The points differ only in z, 0.1 against 0.9. With a control equal to the box, x and y stay
    // as they are and z drops to 0 for both.
    NqOBJ *t = in_scene(cloud({{0.3, 0.4, 0.1}, {0.3, 0.4, 0.9}}));
    bind(w, t);
    at(0);
    const std::vector<NqVECTOR> p = points_of(t);
    EXPECT_VEC_NEAR(p[0], (NqVECTOR{0.3, 0.4, 0}), 1e-9);
    EXPECT_VEC_NEAR(p[1], p[0], 1e-12);
}

TEST_F(Warp, PeriodicEvaluationKeepsToTheControlWhereExtrapolationGoesOn)
{
    // Outside the box the extrapolation of the control cube goes on along its edge; the
    // periodic evaluation keeps to the cube.
    NqOBJ *w = warp({1, 0, 0});
    // The box ends at x = 1 and the control covers x from 1 to 2. Extrapolation takes 1.5 to 1 +
    // 1.5 = 2.5, while the periodic evaluation stops at the control's far side, 2.
    NqOBJ *t = in_scene(cloud({{1.5, 0.5, 0.5}}));
    bind(w, t);
    at(0);
    EXPECT_VEC_NEAR(points_of(t)[0], (NqVECTOR{2.5, 0.5, 0.5}), 1e-9); // extrapolated: shifted too
    // The warp stays bound; the changed attribute takes effect in the next pass, which starts
    // again from x = 1.5 and not from the 2.5 just read.
    NqSetAttrs(w, NqWARPA_Periodic, nqw(1), NqTAG_END);
    at(1);
    EXPECT_VEC_NEAR(points_of(t)[0], (NqVECTOR{2, 0.5, 0.5}), 1e-9); // kept to the control's edge
}

TEST_F(Warp, VolumeDeformsOnlyPointsInsideTheBox)
{
    NqOBJ *w = warp({0, 1, 0});
    NqSetAttrs(w, NqWARPA_Volume, nqw(1), NqTAG_END);
    // The first point lies on two faces of the box, x = 1 and z = 0, and still counts as inside.
    // The second is 1e-7 beyond x = 1 and must come back exactly, hence its tolerance of 0.
    NqOBJ *t = in_scene(cloud({{1.0, 0.5, 0.0}, {1.0000001, 0.5, 0.5}}));
    bind(w, t);
    at(0);
    const std::vector<NqVECTOR> p = points_of(t);
    EXPECT_VEC_NEAR(p[0], (NqVECTOR{1, 1.5, 0}), 1e-9);
    EXPECT_VEC_NEAR(p[1], (NqVECTOR{1.0000001, 0.5, 0.5}), 0);
}

TEST_F(Warp, AxesKeepTheirLengthIn2DAndTakeTheDeformedOnesOtherwise)
{
    // A control cube twice as long along x: directions along x double unless 2D keeps them.
    for (bool is2d : {true, false}) {
        NqOBJ *w = in_scene((NqOBJ *)NqObjectCreate(NqCLID_WARP, NqWARPA_2D, nqw(is2d), NqTAG_END));
        add(w, cube({0, 0, 0}, {2, 1, 1}));
        // One particle with two vectors. The first is moved as a point in both modes, x going from
        // 0.25 to 0.5 in the doubled control; the second is a direction, which keeps its 0.25 in
        // 2D and becomes 0.5 otherwise.
        NqVECTOR axes[2] = {{0.25, 0.25, 0}, {0.25, 0, 0}};
        NqOBJ *t =
            in_scene((NqOBJ *)NqObjectCreate(NqCLID_PARTICLE2D, NqPAA_Count, nqw(1), NqPA2DA_Axes, axes, NqTAG_END));
        bind(w, t);
        at(0);
        NqVECTOR *v = nullptr;
        NqGetAttrs(t, NqPA2DA_Axes, &v, NqTAG_END);
        ASSERT_NE(v, nullptr);
        EXPECT_VEC_NEAR(v[0], (NqVECTOR{0.5, 0.25, 0}), 1e-9) << is2d;
        EXPECT_VEC_NEAR(v[1], (NqVECTOR{is2d ? 0.25 : 0.5, 0, 0}), 1e-9) << is2d;
        NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, t);
        NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, w);
    }
}

TEST_F(Warp, AWarpWithoutControlLeavesItsTargets)
{
    NqOBJ *w = in_scene((NqOBJ *)NqObjectCreate(NqCLID_WARP, NqWARPA_2D, nqw(0), NqTAG_END));
    NqOBJ *t = in_scene(cloud({{0.5, 0.5, 0.5}}));
    bind(w, t);
    at(0);
    // With no control there is nothing to evaluate, so the point has to be left alone and not
    // merely recomputed to nearly the same place; the tolerance is 0.
    EXPECT_VEC_NEAR(points_of(t)[0], (NqVECTOR{0.5, 0.5, 0.5}), 0);
}

TEST_F(Warp, ManyPointsLandWhereEachPointEvaluatedAloneLands)
{
    // A cube evaluates a block of points in one message; a subclass of it, which may evaluate
    // otherwise, is asked point by point. Over several blocks, with points inside and outside
    // a skewed box, the two controls move every point to the same place.
    NqCLASSREG reg{};
    // The definition names the cube as the base class and 39992 as the new class's own id. It adds
    // nothing to the cube, so both controls have the same geometry and only the way they are asked
    // differs.
    const NqCLASSDEF def = {NqCLID_CUBE, 39992, NULL, 0, "testcube", "tests", NULL, 0, NULL, NULL};
    ASSERT_TRUE(NqClassRegister(app, &def, &reg));
    std::vector<NqVECTOR> rest;
    // The coordinates run from -0.4 to 1.4, -0.1 to 1.1 and -0.2 to 1.0, so they straddle the box.
    // The cycle lengths 13, 7 and 5 share no factor, so positions repeat only after 455 points.
    for (int i = 0; i < 700; i++) rest.push_back({(i % 13) * 0.15 - 0.4, (i % 7) * 0.2 - 0.1, (i % 5) * 0.3 - 0.2});
    NqVECTOR c0 = {0.1, -0.2, 0.05}, c1 = {1.3, 0.1, 0}, c2 = {0, 1.1, 0.3}, c3 = {0.2, 0, 0.9};
    for (int periodic : {0, 1})
        for (int volume : {0, 1}) {
            std::vector<NqVECTOR> moved[2];
            // per_point picks the control's class, the slot in `moved` and the time of the pass.
            for (int per_point : {0, 1}) {
                NqVECTOR b1 = {1.2, 0.1, 0}, b2 = {-0.1, 1, 0}, b3 = {0, 0.2, 1.1}, b0 = {0, 0, 0};
                NqFLOAT weight = 0.7;
                NqOBJ *w = in_scene((NqOBJ *)NqObjectCreate(NqCLID_WARP, NqWARPBASEA_P0, &b0, NqWARPBASEA_P1, &b1,
                                                            NqWARPBASEA_P2, &b2, NqWARPBASEA_P3, &b3, NqWARPA_Weight,
                                                            &weight, NqWARPA_2D, nqw(0), NqWARPA_Periodic,
                                                            nqw(periodic), NqWARPA_Volume, nqw(volume), NqTAG_END));
                NqOBJ *control = (NqOBJ *)NqObjectCreate(per_point ? 39992 : NqCLID_CUBE, NqCUBEA_P0, &c0, NqCUBEA_P1,
                                                         &c1, NqCUBEA_P2, &c2, NqCUBEA_P3, &c3, NqTAG_END);
                ASSERT_NE(control, nullptr);
                add(w, control);
                NqOBJ *t = in_scene(cloud(rest));
                ASSERT_TRUE(bind(w, t));
                ASSERT_TRUE(at(per_point));
                moved[per_point] = points_of(t);
                NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, t);
                NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, w);
            }
            ASSERT_EQ(moved[0].size(), rest.size());
            ASSERT_EQ(moved[1].size(), rest.size());
            int left = 0;
            for (size_t i = 0; i < rest.size(); i++) {
                // The comparison is exact on purpose: the block and the single-point evaluation
                // must agree to the last bit, so a change to the order of arithmetic in one has to
                // be made in the other as well.
                EXPECT_EQ(moved[0][i].r, moved[1][i].r) << periodic << volume << " " << i;
                EXPECT_EQ(moved[0][i].s, moved[1][i].s) << periodic << volume << " " << i;
                EXPECT_EQ(moved[0][i].t, moved[1][i].t) << periodic << volume << " " << i;
                // Adds 1 only when all three coordinates equal their rest values exactly.
                left += moved[0][i].r == rest[i].r && moved[0][i].s == rest[i].s && moved[0][i].t == rest[i].t;
            }
            // Volume leaves the points outside the box, and only those.
            if (volume)
                EXPECT_GT(left, 0);
            else
                EXPECT_EQ(left, 0);
            // Checked with and without Volume: a warp that moved nothing would satisfy the Volume
            // check above, and this one catches it.
            EXPECT_LT(left, (int)rest.size());
        }
}

// ---- the host's evaluation ----

TEST_F(Warp, EachPassStartsFromTheRestValues)
{
    NqOBJ *w = warp({1, 0, 0});
    NqOBJ *t = in_scene(cloud({{0.5, 0.5, 0.5}}));
    bind(w, t);
    for (NqFLOAT time : {0.0, 1.0, 2.0}) {
        at(time);
        EXPECT_VEC_NEAR(points_of(t)[0], (NqVECTOR{1.5, 0.5, 0.5}), 1e-9) << time; // not 2.5, 3.5
    }
    // Filled with -1 so that a call that writes nothing cannot pass. The answer is the number of
    // bytes copied, here one point.
    NqVECTOR rest = {-1, -1, -1};
    EXPECT_EQ(NqHostRestValues(t, NqPRIMA_Points, &rest, sizeof rest), (int)sizeof rest);
    EXPECT_VEC_NEAR(rest, (NqVECTOR{0.5, 0.5, 0.5}), 0);
    // Unbinding puts the rest values back.
    EXPECT_NE(NqSendMsgA3(w, NqCONSTRUCTORM_UNBIND, NULL, NULL, t), nullptr);
    // No pass runs between the unbinding and this read, so it is the unbinding itself that
    // restores the point.
    EXPECT_VEC_NEAR(points_of(t)[0], (NqVECTOR{0.5, 0.5, 0.5}), 0);
}

TEST_F(Warp, TwoConstructorsActInBindingOrderWithTheirWeights)
{
    // A moves points 1 along x; B (Volume, its box the unit box) moves 1 along y what lies inside.
    NqOBJ *a = warp({1, 0, 0});
    NqOBJ *b = warp({0, 1, 0});
    NqSetAttrs(b, NqWARPA_Volume, nqw(1), NqTAG_END);
    NqOBJ *t = in_scene(cloud({{0.5, 0.5, 0.5}}));
    bind(a, t);
    bind(b, t);
    at(0);
    // A takes x from 0.5 to 1.5, past the end of B's box at 1, so B leaves the point and y stays
    // 0.5.
    EXPECT_VEC_NEAR(points_of(t)[0], (NqVECTOR{1.5, 0.5, 0.5}), 1e-9); // out of B's box before B
    NqSendMsgA3(a, NqCONSTRUCTORM_UNBIND, NULL, NULL, t);
    // Binding again appends A to the end of the list. B now meets the point at rest, inside its
    // box, and raises y to 1.5 before A moves x.
    bind(a, t); // now after B
    at(1);
    EXPECT_VEC_NEAR(points_of(t)[0], (NqVECTOR{1.5, 1.5, 0.5}), 1e-9);
    ASSERT_EQ(NqHostChorCount(t), 2);
    EXPECT_EQ(NqHostChorInput(t, 0), b);
    // Index 1 is A since the rebinding. Half of its shift gives x = 0.5 + 0.5 = 1.0, while B still
    // acts in full.
    EXPECT_TRUE(NqHostSetChorWeight(t, 1, 0.5)); // A's choreography at half weight
    at(2);
    EXPECT_VEC_NEAR(points_of(t)[0], (NqVECTOR{1.0, 1.5, 0.5}), 1e-9);
    EXPECT_EQ(get_int(t, NqTTA_CurrentChor), 1);
    EXPECT_NE(NqSendMsg(t, NqTTM_ISMANAGED, NqTTA_KiObj, a, NqTTA_AniTag, nqw(NqPRIMA_Points), NqTAG_END), nullptr);
}

TEST_F(Warp, ChoreographiesGoByTheirInput)
{
    NqOBJ *a = warp({1, 0, 0}), *b = warp({0, 0, 1});
    NqOBJ *t = in_scene(cloud({{0.5, 0.5, 0.5}}));
    bind(a, t);
    bind(b, t);
    // The answer is the number of choreographies removed, so a repeated call finds none and
    // returns 0.
    EXPECT_EQ(NqSendMsgA3(t, NqTTM_DELCHORBYINPUT, NULL, NULL, a), nqw(1));
    EXPECT_EQ(NqSendMsgA3(t, NqTTM_DELCHORBYINPUT, NULL, NULL, a), nqw(0));
    at(0);
    EXPECT_VEC_NEAR(points_of(t)[0], (NqVECTOR{0.5, 0.5, 1.5}), 1e-9);
    // A deleted constructor takes its choreographies along; a deleted target leaves the list.
    NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, b);
    EXPECT_EQ(NqHostChorCount(t), 0);
    EXPECT_EQ(get_int(t, NqTTA_CurrentChor), -1);
    // Read without a new pass: losing the last choreography already puts the rest values back.
    EXPECT_VEC_NEAR(points_of(t)[0], (NqVECTOR{0.5, 0.5, 0.5}), 0);
    NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, t);
    EXPECT_EQ(NqHostConstructorTargets(a, NULL, 0), 0);
    EXPECT_TRUE(at(1));
}

TEST_F(Warp, UndoAndRedoOfABindingTakeItsChoreographiesAlong)
{
    NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    ASSERT_NE(layer, nullptr);
    // The scene goes into the layer first, so that the edits below are made on an object whose
    // layer records undo steps.
    NqSendMsgA(layer, NqOLAYM_INSERT, scene);
    NqOBJ *w = warp({1, 0, 0});
    NqOBJ *t = in_scene(cloud({{0.5, 0.5, 0.5}}));
    const NqVECTOR rest = {0.5, 0.5, 0.5}, warped = {1.5, 0.5, 0.5};
    // Makes one edit as one undo step. The lock encloses the undo group and the group encloses the
    // edit, so a single UNDO on the layer takes back the whole binding or unbinding.
    auto in_step = [&](int method) {
        NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
        EXPECT_NE(NqSendMsgA3(w, method, NqIntToWord(1), NULL, t), nullptr) << method;
        NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    };
    // After each edit, its undo and its redo: the choreographies and what a pass does.
    auto expect_bound = [&](bool bound, NqFLOAT time, const char *what) {
        EXPECT_EQ(NqHostChorCount(t), bound ? 1 : 0) << what;
        EXPECT_EQ(NqHostConstructorTargets(w, NULL, 0), bound ? 1 : 0) << what;
        EXPECT_TRUE(at(time)) << what;
        EXPECT_VEC_NEAR(points_of(t)[0], bound ? warped : rest, 1e-9) << what;
    };
    // Goes up with every pass, six for each method, so the twelve passes run at times 0 to 11 and
    // no time is used twice.
    NqFLOAT time = 0;
    for (int method : {NqCONSTRUCTORM_BIND, NqCONSTRUCTORM_BINDOBJ}) {
        // Taken before the edit and compared straight after the undo, before another pass can
        // change the points. The second method also starts unbound, because the first round ends
        // by redoing an unbind.
        const std::string unbound = rtest::record_of(scene);
        in_step(method);
        expect_bound(true, time++, "bound");
        ASSERT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_EQ(rtest::record_of(scene), unbound) << method;
        expect_bound(false, time++, "bind undone");
        ASSERT_TRUE(NqHostLayerRedo(layer));
        expect_bound(true, time++, "bind redone");

        const std::string bound = rtest::record_of(scene);
        in_step(NqCONSTRUCTORM_UNBIND);
        // Has to come before expect_bound, whose pass would hide whether the unbinding restored
        // the points by itself.
        EXPECT_VEC_NEAR(points_of(t)[0], rest, 0) << "unbinding puts the rest values back";
        expect_bound(false, time++, "unbound");
        ASSERT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_EQ(rtest::record_of(scene), bound) << method;
        expect_bound(true, time++, "unbind undone");
        ASSERT_TRUE(NqHostLayerRedo(layer));
        expect_bound(false, time++, "unbind redone");
    }
    NqObjectDelete(layer);
}

TEST_F(Warp, AChoreographyThatUnbindsItsConstructorOrDeletesItsTargetMidPassIsClean)
{
    NqOBJ *a = warp({1, 0, 0}), *b = warp({0, 1, 0});
    NqOBJ *t = in_scene(cloud({{0.5, 0.5, 0.5}}));
    bind(a, t);
    // A second choreography of A unbinds A's siblings (t among them) when it runs; B comes after.
    NqSendMsg(t, NqTTM_MANAGETAG, NqTTA_AniTag, nqw(NqPRIMA_Points), NqTTA_KiObj, a, NqTTA_KiMth,
              nqw(NqCONSTRUCTORM_UNBINDSIBLINGS), NqTAG_END);
    bind(b, t);
    EXPECT_TRUE(at(0));
    EXPECT_EQ(NqHostChorCount(t), 1);
    EXPECT_EQ(NqHostConstructorTargets(a, NULL, 0), 0);
    EXPECT_TRUE(at(1));
    // Only B is left, so y rises by 1 and x stays at 0.5.
    EXPECT_VEC_NEAR(points_of(t)[0], (NqVECTOR{0.5, 1.5, 0.5}), 1e-9);
    // A choreography whose input has the scene delete the target it animates, before B acts.
    NqOBJ *u = in_scene(cloud({{0.5, 0.5, 0.5}}));
    NqOBJ *hostile = hostile::watch(u, hostile::Act::LevelDeletesModel, scene);
    NqSendMsg(u, NqTTM_MANAGETAG, NqTTA_AniTag, nqw(NqPRIMA_Points), NqTTA_KiObj, hostile, NqTTA_KiMth,
              nqw(NqRM_UPDATE), NqTAG_END);
    // Bound after the deleting choreography, so the target is gone before B's turn and B must drop
    // it from its own targets.
    bind(b, u);
    EXPECT_TRUE(at(2));
    EXPECT_EQ(NqHostLevelChildCount(scene), 3);         // a, b and t
    EXPECT_EQ(NqHostConstructorTargets(b, NULL, 0), 1); // t only
    // This object is not among the scene's three children, so the test has to release it.
    hostile::release(hostile);
}

TEST_F(Warp, PrepareBindsTheSiblingsOnceAndValidTargetsAreOtherPrimitives)
{
    NqOBJ *w = warp({1, 0, 0});
    NqOBJ *a = in_scene(cloud({{0.5, 0.5, 0.5}})), *b = in_scene(cloud({{0.25, 0.5, 0.5}}));
    EXPECT_EQ(NqSendMsgA3(w, NqCONSTRUCTORM_VALIDTARGET, nqw(NqPRIMA_Points), NULL, a), nqw(1));
    // A warp refuses itself as a target, and the scene in the next check is refused because it is
    // not a primitive.
    EXPECT_EQ(NqSendMsgA3(w, NqCONSTRUCTORM_VALIDTARGET, nqw(NqPRIMA_Points), NULL, w), nullptr);
    EXPECT_EQ(NqSendMsgA3(w, NqCONSTRUCTORM_VALIDTARGET, nqw(NqPRIMA_Points), NULL, scene), nullptr);
    auto prepare = [&](int force) {
        return NqSendMsg3(w, NqCONSTRUCTORM_PREPARE, nqw(NqPRIMA_Points), nqw(-1), NqCONSTRUCTORA_ChorMth,
                          nqw(NqCONSTRUCTORM_NEWCHOR), NqCONSTRUCTORA_ChorObj, w, NqCONSTRUCTORA_SiblingsOnly, nqw(1),
                          NqCONSTRUCTORA_Recursive, nqw(0), NqCONSTRUCTORA_Force, nqw(force), NqTAG_END);
    };
    // The answer counts the targets newly bound: the two clouds, without the warp itself. The
    // second call finds both already driven, returns 0 and adds no second choreography that would
    // apply the warp twice.
    EXPECT_EQ(prepare(0), nqw(2));
    EXPECT_EQ(prepare(0), nqw(0)) << "driven already";
    EXPECT_EQ(NqHostChorCount(a), 1);
    at(0);
    // The bindings made by PREPARE really drive the points: x goes from 0.25 to 1.25.
    EXPECT_VEC_NEAR(points_of(b)[0], (NqVECTOR{1.25, 0.5, 0.5}), 1e-9);
}

} // namespace
