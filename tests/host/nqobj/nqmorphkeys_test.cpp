// The morphing keys of the host's primitives: a context reads and writes the points of the
// object it is sent to, as they are when each key is asked for.
#include <math.h>

#include <vector>

#include "nqobj/nqmorphkeys.h"
#include "nqobj/nqparticles.h"

#include "support/layer_fixture.h"

using namespace ltest;

namespace {

typedef LayerTest MorphKeys;

NqOBJ *cloud(NqINT count) { return (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, W(count), NqTAG_END); }

void *set_key(NqOBJ *o, void *ctx, NqINT m, NqVECTOR v)
{
    return NqSendMsgA3(o, NqPRIMM_SETMORPHINGKEY, W(m), ctx, &v);
}

NqVECTOR point(NqOBJ *o, NqINT m)
{
    NqVECTOR *p = nullptr;
    NqGetAttrs(o, NqPRIMA_Points, &p, NqTAG_END);
    return p ? p[m] : NqVECTOR{NAN, NAN, NAN};
}

TEST_F(MorphKeys, KeysAreTheObjectsPointsWithinItsCountAndOpenContextsOnly)
{
    NqOBJ *a = cloud(3), *b = cloud(2);
    NqINT n = 0;
    void *ctx = NqSendMsgA3(a, NqPRIMM_BEGINMORPHING, W(1), NULL, &n);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(n, 3);
    EXPECT_NE(set_key(a, ctx, 2, {1, 2, 3}), nullptr);
    EXPECT_EQ(point(a, 2).s, 2);
    NqVECTOR got = {0, 0, 0};
    EXPECT_NE(NqSendMsgA3(a, NqPRIMM_GETMORPHINGKEY, W(2), ctx, &got), nullptr);
    EXPECT_EQ(got.t, 3);
    EXPECT_EQ(set_key(a, ctx, 3, {1, 1, 1}), nullptr) << "past the end";
    EXPECT_EQ(set_key(a, ctx, -1, {1, 1, 1}), nullptr);
    EXPECT_EQ(set_key(a, ctx, 0, {NAN, 0, 0}), nullptr) << "no number";
    EXPECT_EQ(point(a, 0).r, 0);
    // Another object's keys through this context: bounded by that object's own points.
    EXPECT_NE(set_key(b, ctx, 1, {4, 4, 4}), nullptr);
    EXPECT_EQ(point(b, 1).r, 4);
    EXPECT_EQ(set_key(b, ctx, 2, {4, 4, 4}), nullptr);
    EXPECT_NE(NqSendMsgA3(a, NqPRIMM_ENDMORPHING, NULL, NULL, ctx), nullptr);
    EXPECT_EQ(set_key(a, NULL, 0, {1, 1, 1}), nullptr) << "no context";
    EXPECT_EQ(NqHostMorphContextsOpen(), 0u);
    NqObjectDelete(a);
    NqObjectDelete(b);
}

// The points move while the context is open (a larger count, new points given): the keys that
// follow are the points the object holds then.
TEST_F(MorphKeys, AContextFollowsPointsThatMovedWhileItWasOpen)
{
    NqOBJ *a = cloud(4);
    NqINT n = 0;
    void *ctx = NqSendMsgA3(a, NqPRIMM_BEGINMORPHING, W(1), NULL, &n);
    ASSERT_NE(ctx, nullptr);
    EXPECT_NE(set_key(a, ctx, 3, {3, 3, 3}), nullptr);
    NqSetAttrs(a, NqPAA_Count, W(1000), NqTAG_END);
    EXPECT_NE(set_key(a, ctx, 999, {9, 9, 9}), nullptr);
    EXPECT_EQ(point(a, 999).r, 9);
    EXPECT_EQ(point(a, 3).r, 3);
    NqSetAttrs(a, NqPAA_Count, W(2), NqTAG_END);
    EXPECT_EQ(set_key(a, ctx, 3, {1, 1, 1}), nullptr);
    std::vector<NqVECTOR> given(5000, NqVECTOR{1, 1, 1});
    NqSetAttrs(a, NqPAA_Count, W(5000), NqPA1DA_Points, given.data(), NqTAG_END);
    EXPECT_NE(set_key(a, ctx, 4999, {7, 7, 7}), nullptr);
    EXPECT_EQ(point(a, 4999).r, 7);
    EXPECT_EQ(point(a, 4998).r, 1);
    EXPECT_NE(NqSendMsgA3(a, NqPRIMM_ENDMORPHING, NULL, NULL, ctx), nullptr);
    NqObjectDelete(a);
}

} // namespace
