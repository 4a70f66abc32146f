// The inverse-kinematics handle in the host: binding the joints of skeletons inside its sphere
// (inside levels and skeletons, once), the choreographies it adds, the pull of an evaluation
// pass with weights, snap-to and matrix changes, unbinding, the sphere as a surface, the
// handles, and the record of every version.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "nqobj/nqobjstandin.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqskeleton.h"
#include "plugins/objects/invkin/nqinvkin.h"
#include "plugins/objects/invkin/nqpointpair.h"
#include "support/constructor_fixture.h"

namespace {

class InvKin : public ConstructorFixture {
  protected:
    void SetUp() override
    {
        ConstructorFixture::SetUp();
        load("nqinvkin");
    }
    static NqOBJ *handle(NqVECTOR from, NqVECTOR to)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_INVKIN, NqINVKINA_Position, &from, NqINVKINA_Direction, &to, NqTAG_END);
    }
    // A chain of joints at the given points, each hanging from the one before.
    static NqOBJ *skeleton(const std::vector<NqVECTOR> &at)
    {
        NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_SKELETON, NqTAG_END);
        std::vector<NqJOINT> joints(at.size());
        for (size_t i = 0; i < at.size(); i++) {
            joints[i].position = at[i];
            joints[i].parent = (NqINT)i - 1;
        }
        NqSetAttrs(s, NqSKA_JointCount, nqw((intptr_t)at.size()), NqSKA_Joints, joints.data(), NqTAG_END);
        return s;
    }
    static NqJOINT joint(NqOBJ *s, int i)
    {
        NqJOINT *j = nullptr;
        NqGetAttrs(s, NqSKA_Joints, &j, NqTAG_END);
        return j ? j[i] : NqJOINT{};
    }
    static bool driven(NqOBJ *s, NqOBJ *h, int i)
    {
        return NqSendMsg(s, NqTTM_ISMANAGED, NqTTA_AniTag, nqw(NqSKA_IKPosition), NqTTA_AniTagIndex, nqw(i),
                         NqTTA_KiObj, h, NqTAG_END) != nullptr &&
               (joint(s, i).flags & NqJOINTF_IK);
    }
    static void move_to(NqOBJ *h, NqVECTOR p) { NqSetAttrs(h, NqINVKINA_Position, &p, NqTAG_END); }
    std::vector<unsigned char> bytes_of(const std::string &name)
    {
        std::ifstream in(path(name.c_str()), std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }
    void put_bytes(const std::string &name, const std::vector<unsigned char> &b)
    {
        std::ofstream out(path(name.c_str()), std::ios::binary);
        out.write((const char *)b.data(), (std::streamsize)b.size());
    }
};

const std::vector<NqVECTOR> line4 = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};

TEST_F(InvKin, BindsTheJointsInsideTheSphereOnceWithInitThenIK)
{
    struct Case {
        NqFLOAT radius;
        std::vector<int> bound;
    } cases[] = {{1.0, {2, 3}}, {0.999, {3}}, {3.0, {0, 1, 2, 3}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radius);
        NqOBJ *s = in_scene(skeleton(line4));
        NqOBJ *h = in_scene(handle({3, 0, 0}, {3, c.radius, 0}));
        ASSERT_EQ(NqHostChorCount(s), 0);
        ASSERT_TRUE(bind(h, s));
        for (int i = 0; i < 4; i++) EXPECT_EQ(driven(s, h, i), std::count(c.bound.begin(), c.bound.end(), i) == 1) << i;
        // An "init" choreography without input, then the handle's "I.K".
        ASSERT_EQ(NqHostChorCount(s), 2);
        EXPECT_EQ(NqHostChorInput(s, 0), nullptr);
        EXPECT_EQ(NqHostChorInput(s, 1), h);
        EXPECT_EQ(get_int(s, NqSKA_AnimRootPos), 0);
        // Binding again adds nothing.
        NqSendMsgA3(h, NqCONSTRUCTORM_NEWCHOR, NULL, NULL, s);
        EXPECT_EQ(NqHostChorCount(s), 2);
    }
}

TEST_F(InvKin, SkeletonsInLevelsAndSkeletonsAreBound)
{
    NqOBJ *level = in_scene((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    NqOBJ *outer = skeleton({{0, 0, 0}, {0, 5, 0}});
    NqOBJ *inner = skeleton({{0, 0, 0}, {0, 0.5, 0}});
    add(level, outer);
    add(outer, inner);
    NqOBJ *h = in_scene(handle({0, 0, 0}, {0.75, 0, 0}));
    ASSERT_TRUE(bind(h, level));
    EXPECT_TRUE(driven(outer, h, 0));
    EXPECT_FALSE(driven(outer, h, 1));
    EXPECT_TRUE(driven(inner, h, 0));
    EXPECT_TRUE(driven(inner, h, 1));
}

TEST_F(InvKin, ThePassPullsTheJointsByTheWeightsOrOntoTheCentre)
{
    struct Case {
        NqFLOAT weight;
        bool snap;
        NqVECTOR expected;
    } cases[] = {
        {1.0, false, {1.3, 1.0, 0}}, // centre plus the bound offset
        {1.0, true, {1.5, 1.0, 0}},  // the centre itself
        {0.5, false, {1.75 - 0.1, 0.5, 0}},
        {0.0, false, {2, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.weight);
        SCOPED_TRACE(c.snap);
        NqOBJ *s = in_scene(skeleton({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
        NqOBJ *h = in_scene(handle({2.2, 0, 0}, {2.2, 0.5, 0}));
        ASSERT_TRUE(bind(h, s));
        ASSERT_TRUE(driven(s, h, 2));
        ASSERT_FALSE(driven(s, h, 1));
        NqSetAttrs(h, NqINVKINA_Weight, &c.weight, NqINVKINA_Snapto, nqw(c.snap), NqTAG_END);
        move_to(h, {1.5, 1.0, 0});
        ASSERT_TRUE(at(0));
        EXPECT_VEC_NEAR(joint(s, 2).position, c.expected, 1e-3);
        EXPECT_VEC_NEAR(joint(s, 0).position, (NqVECTOR{0, 0, 0}), 1e-12) << "the root stays";
        // A second pass from the same rest values lands on the same place.
        ASSERT_TRUE(at(1));
        EXPECT_VEC_NEAR(joint(s, 2).position, c.expected, 1e-3);
    }
}

// The skeleton's solver reaches as far up the chain as its depth and no anchored joint allow:
// with one joint up, the last bone turns about its own start toward the target.
TEST_F(InvKin, TheChainStopsAtItsDepthAndAtAnAnchor)
{
    const NqFLOAT len = sqrt(0.5 * 0.5 + 1.0);
    const NqVECTOR turned = {1 + 0.5 / len, 1 / len, 0};
    struct Case {
        const char *what;
        NqINT depth;
        bool anchor;
        NqVECTOR expected;
    } cases[] = {{"whole chain", 0, false, {1.5, 1, 0}}, {"depth 1", 1, false, turned}, {"anchored", 0, true, turned}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *s = in_scene(skeleton({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
        NqSetAttrs(s, NqSKA_IKDepth, nqw(c.depth), NqTAG_END);
        if (c.anchor) NqSendMsgA3(s, NqSKM_SETJOINTFLAGBYINDEX, nqw(1), nqw(NqJOINTF_ANCHOR), nqw(1));
        NqOBJ *h = in_scene(handle({2, 0, 0}, {2, 0.5, 0}));
        ASSERT_TRUE(bind(h, s));
        move_to(h, {1.5, 1, 0});
        ASSERT_TRUE(at(0));
        EXPECT_VEC_NEAR(joint(s, 2).position, c.expected, 1e-3);
        if (c.depth || c.anchor) {
            EXPECT_VEC_NEAR(joint(s, 1).position, (NqVECTOR{1, 0, 0}), 1e-9) << "the joint above stays";
        }
    }
}

TEST_F(InvKin, OnlyTwoOffsetsAreRecordedAndLaterJointsStay)
{
    NqOBJ *s = in_scene(skeleton({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}}));
    NqOBJ *h = in_scene(handle({0, 0, 2}, {0, 0, 3.5}));
    ASSERT_TRUE(bind(h, s));
    for (int i = 1; i < 4; i++) EXPECT_TRUE(driven(s, h, i)) << "every joint inside is flagged";
    // Nothing moved: each driven value lands on its own start (centre plus offset); the third
    // driven joint has no target of its own and keeps its value.
    ASSERT_TRUE(at(0));
    for (int i = 1; i < 4; i++) EXPECT_VEC_NEAR(joint(s, i).position, (NqVECTOR{0, 0, (NqFLOAT)i}), 1e-6) << i;
    ASSERT_TRUE(save(h, path("three.rec")));
    const std::vector<unsigned char> b = bytes_of("three.rec");
    NqINT count = -1;
    memcpy(&count, &b[b.size() - sizeof(NqINT)], sizeof count);
    EXPECT_EQ(count, 2);
}

TEST_F(InvKin, OffsetsFollowThePreconcatenatedMatrixAndUnbindingForgetsThem)
{
    NqOBJ *s = in_scene(skeleton({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
    NqOBJ *h = in_scene(handle({2.2, 0, 0}, {2.2, 0.5, 0}));
    ASSERT_TRUE(bind(h, s));
    NqMATRIX turn;
    NqMxIdentity(turn);
    turn[0][0] = 0, turn[0][1] = -1, turn[1][0] = 1, turn[1][1] = 0; // a quarter turn about z
    NqSendMsgA3(h, NqPRIMM_PRECONCATMATRIX, NULL, NULL, turn);
    ASSERT_TRUE(save(h, path("turned.rec")));
    std::vector<unsigned char> b = bytes_of("turned.rec");
    // points (6 floats), then the first offset: the quarter turn of (-0.2, 0, 0).
    const size_t tail = 15 * sizeof(NqFLOAT) + sizeof(NqINT) + sizeof(NqFLOAT) + sizeof(NqINT);
    NqVECTOR delta;
    memcpy(&delta, &b[b.size() - tail + 6 * sizeof(NqFLOAT)], sizeof delta);
    NqVECTOR turned = {-0.2, 0, 0};
    NqMxFTransformL(&turned, turn);
    EXPECT_VEC_NEAR(delta, turned, 1e-12);

    ASSERT_NE(NqSendMsgA3(h, NqCONSTRUCTORM_UNBIND, NULL, NULL, s), nullptr);
    EXPECT_EQ(NqHostChorCount(s), 1) << "the I.K choreography goes, init stays";
    ASSERT_TRUE(save(h, path("unbound.rec")));
    b = bytes_of("unbound.rec");
    NqINT count = -1;
    memcpy(&count, &b[b.size() - sizeof(NqINT)], sizeof count);
    EXPECT_EQ(count, 0);
}

TEST_F(InvKin, TheSphereEvaluatesBoxesAndMeasuresItsRadius)
{
    NqOBJ *h = in_scene(handle({1, 2, 3}, {1, 2, 5})); // r 2, normal +Z
    NqCOORDSYS cs;
    NqGetAttrs(h, NqPRIMA_DefaultObjectSpace, &cs, NqTAG_END);
    struct Case {
        NqFLOAT u, v;
        NqVECTOR offset; // from the centre, in units of the axes
        int axis;        // 0 hor, 1 vert, 2 norm
        NqFLOAT sign;
    } cases[] = {{0, 0.5, {}, 0, 1}, {0.25, 0.5, {}, 1, 1}, {0.7, 0, {}, 2, 1}, {0.3, 1, {}, 2, -1}};
    for (const Case &c : cases) {
        NqVECTOR uv = {c.u, c.v, 0}, got;
        ASSERT_TRUE(NqSendMsgA3(h, NqPRIMM_EVALUATE, nqw(NqSPACE_OBJECT), &uv, &got));
        const NqVECTOR &axis = c.axis == 0 ? cs.hor : c.axis == 1 ? cs.vert : cs.norm;
        const NqVECTOR want = {1 + 2 * c.sign * axis.r, 2 + 2 * c.sign * axis.s, 3 + 2 * c.sign * axis.t};
        EXPECT_VEC_NEAR(got, want, 1e-9) << c.u << " " << c.v;
    }
    NqBOUNDINGBOX box;
    ASSERT_TRUE(NqSendMsgA3(h, NqPRIMM_COMPUTEBOUNDINGBOX, NULL, NULL, &box));
    EXPECT_NEAR(box.minx, -1, 1e-9);
    EXPECT_NEAR(box.maxz, 5, 1e-9);

    NqOBJ *point = in_scene(handle({4, 4, 4}, {4, 4, 4}));
    ASSERT_TRUE(NqSendMsgA3(point, NqPRIMM_COMPUTEBOUNDINGBOX, NULL, NULL, &box));
    EXPECT_NEAR(box.maxx - box.minx, nqpair::BBOX_EXTRA, 1e-12);
    EXPECT_NEAR(box.maxz - box.minz, nqpair::BBOX_EXTRA, 1e-12);
    NqFLOAT r = 3;
    NqSetAttrs(point, NqINVKINA_Radius, &r, NqTAG_END);
    EXPECT_VEC_NEAR(get_vec(point, NqINVKINA_Direction), (NqVECTOR{7, 4, 4}), 1e-9) << "along absolute +X";

    // In a space scaled by 2 the radius reads twice the object-space distance, and binding
    // uses the object-space one.
    NqMATRIX twice;
    NqMxIdentity(twice);
    twice[0][0] = twice[1][1] = twice[2][2] = 2;
    NqOBJ *scaled = in_scene(handle({0, 0, 0}, {0.6, 0, 0}));
    NqSetAttrs(scaled, NqPRIMA_Matrix, twice, NqTAG_END);
    NqFLOAT abs_r = get_float(scaled, NqINVKINA_Radius);
    NqVECTOR from = get_vec(scaled, NqINVKINA_Position), to = get_vec(scaled, NqINVKINA_Direction);
    EXPECT_NEAR(abs_r, VDist(&from, &to), 1e-9);
    NqVECTOR *p = nullptr;
    NqGetAttrs(scaled, NqPRIMA_Points, &p, NqTAG_END);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(abs_r, 2 * VDist(&p[0], &p[1]), 1e-9);
    // The joints are compared in the handle's object space, where the sphere has its
    // object-space radius: the binding sphere is the one drawn.
    NqOBJ *s = in_scene(skeleton({{0, 0, 0}, {abs_r * 0.95, 0, 0}, {abs_r * 1.05, 0, 0}}));
    ASSERT_TRUE(bind(scaled, s));
    EXPECT_TRUE(driven(s, scaled, 1));
    EXPECT_FALSE(driven(s, scaled, 2));
}

TEST_F(InvKin, PointHandlesSelectOnlyTheirTwoIndexes)
{
    NqOBJ *h = in_scene(handle({0, 0, 0}, {1, 0, 0}));
    struct Step {
        int method;
        intptr_t index, value, expect0, expect1;
    } steps[] = {
        {NqPRIMM_SELECTHANDLE, 0, 0, 255, 0}, {NqPRIMM_SELECTHANDLE, 1, 7, 255, 7},
        {NqPRIMM_SELECTHANDLE, 2, 9, 255, 7}, {NqPRIMM_TOGGLEHANDLE, 1, 0, 255, 0},
        {NqPRIMM_TOGGLEHANDLE, 5, 0, 255, 0}, {NqPRIMM_UNSELECTHANDLE, -1, 0, 255, 0},
        {NqPRIMM_UNSELECTHANDLE, 0, 0, 0, 0}, {NqPRIMM_TOGGLEHANDLE, 0, 0, 255, 0},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(NqSendMsgA3(h, s.method, nqw(s.index), nqw(s.value), NULL), h);
        EXPECT_EQ(NqWordToInt(NqSendMsgA3(h, NqPRIMM_HANDLESELECTED, nqw(0), NULL, NULL)), s.expect0);
        EXPECT_EQ(NqWordToInt(NqSendMsgA3(h, NqPRIMM_HANDLESELECTED, nqw(1), NULL, NULL)), s.expect1);
        EXPECT_EQ(NqSendMsgA3(h, NqPRIMM_HANDLESELECTED, nqw(2), NULL, NULL), nullptr);
    }
    const char *a = nullptr, *b = nullptr;
    NqOBJ *second = in_scene(handle({0, 0, 0}, {1, 0, 0}));
    NqGetAttrs(h, NqRA_Name, &a, NqTAG_END);
    NqGetAttrs(second, NqRA_Name, &b, NqTAG_END);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(strncmp(a, "invkin", 6), 0);
    EXPECT_EQ(atoi(b + 6), atoi(a + 6) + 1);
}

// The record of every version: version 3 written, older ones made by cutting the fields they
// lack and changing the class's version entry.
TEST_F(InvKin, RecordsOfEveryVersionReadBack)
{
    NqOBJ *s = in_scene(skeleton({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
    NqOBJ *h = in_scene(handle({1.5, 0, 0}, {1.5, 0.7, 0}));
    ASSERT_TRUE(bind(h, s)); // two offsets: (-0.5, 0, 0) and (0.5, 0, 0)
    const NqFLOAT weight = 0.25;
    NqSetAttrs(h, NqINVKINA_Weight, &weight, NqINVKINA_Snapto, nqw(1), NqTAG_END);
    ASSERT_TRUE(save(h, path("v3.rec")));
    const std::vector<unsigned char> v3 = bytes_of("v3.rec");
    const size_t F = sizeof(NqFLOAT), L = sizeof(NqINT), size = 15 * F + L + F + L;
    const unsigned char entry[] = {0xa2, 0x09, 0, 0, 3, 0}; // class 2466, version 3
    for (int version = 0; version <= 3; version++) {
        SCOPED_TRACE(version);
        std::vector<unsigned char> b = v3;
        auto at_entry = std::search(b.begin(), b.end(), std::begin(entry), std::end(entry));
        ASSERT_NE(at_entry, b.end());
        at_entry[4] = (unsigned char)version;
        const std::vector<unsigned char> fields(b.end() - size, b.end());
        b.resize(b.size() - size);
        auto keep = [&](size_t from, size_t n) { b.insert(b.end(), fields.begin() + from, fields.begin() + from + n); };
        keep(0, 6 * F);                            // points
        keep(6 * F, version >= 3 ? 9 * F : 3 * F); // offsets
        keep(15 * F, L);                           // flags
        if (version >= 2) keep(15 * F + L, F);     // weight
        if (version >= 3) keep(16 * F + L, L);     // offset count
        put_bytes("v.rec", b);
        NqOBJ *back = load_record(path("v.rec"));
        ASSERT_NE(back, nullptr);
        in_scene(back);
        EXPECT_EQ(get_int(back, NqINVKINA_Snapto), 1);
        EXPECT_EQ(get_float(back, NqINVKINA_Weight), version >= 2 ? 0.25 : 1.0);
        EXPECT_VEC_NEAR(get_vec(back, NqINVKINA_Position), (NqVECTOR{1.5, 0, 0}), 1e-12);
        // The loaded offsets drive a fresh skeleton only when their count was stored.
        NqOBJ *fresh = in_scene(skeleton({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
        NqSendMsgA3(fresh, NqTTM_NEWCHOR, nqw(NqCLID_ACPOINT), nqw(0), (void *)"I.K");
        NqSendMsg(fresh, NqTTM_SETKEYFRAMEINPUTOBJECT, NqTTA_KiChoreographyIndex, nqw(0), NqTTA_KiObj, back,
                  NqTTA_KiBeginMth, nqw(NqCONSTRUCTORM_BEGIN), NqTTA_KiMth, nqw(NqCONSTRUCTORM_TRANSFORMATTR),
                  NqTTA_KiEndMth, nqw(NqCONSTRUCTORM_END), NqTAG_END);
        NqANIMATEDTAG *tag = (NqANIMATEDTAG *)NqSendMsgA3(fresh, NqTTM_NEWANIMTAG, nqw(NqSKA_IKPosition), NULL, nqw(2));
        NqSendMsgA3(fresh, NqTTM_NEWCHOROBJ, tag, NULL, nqw(0));
        NqSetAttrs(back, NqINVKINA_Weight, &weight, NqTAG_END);
        NqFLOAT one = 1;
        NqSetAttrs(back, NqINVKINA_Weight, &one, NqINVKINA_Snapto, nqw(0), NqTAG_END);
        move_to(back, {1.5, 0.5, 0});
        ASSERT_TRUE(at(0));
        // Version 3: the first offset (-0.5, 0, 0) applies; older ones leave the joint alone.
        const NqVECTOR want = version >= 3 ? NqVECTOR{1.0, 0.5, 0} : NqVECTOR{2, 0, 0};
        EXPECT_VEC_NEAR(joint(fresh, 2).position, want, 1e-3);
    }
    // A record cut short is refused.
    std::vector<unsigned char> cut(v3.begin(), v3.end() - 4);
    put_bytes("cut.rec", cut);
    EXPECT_EQ(load_record(path("cut.rec")), nullptr);
}

} // namespace
