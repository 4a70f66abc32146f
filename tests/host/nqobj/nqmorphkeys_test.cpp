// The morphing keys of the host's primitives: a context reads and writes the points of the
// object it is sent to, as they are when each key is asked for.
#include <math.h>

#include <vector>

#include "nqobj/nqmorphkeys.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqparticles.h"

#include "support/layer_fixture.h"

using namespace ltest;

namespace {

// Tests on the layer fixture, under a suite name of their own. The helpers below write keys
// through messages and read points through attributes, so that the two ways check each other.
typedef LayerTest MorphKeys;

// Creates a one-dimensional particle object with the given number of points; the caller deletes
// it.
NqOBJ *cloud(NqINT count) { return (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, W(count), NqTAG_END); }

void *set_key(NqOBJ *o, void *ctx, NqINT m, NqVECTOR v)
{
    // The index goes through unchecked, so that tests can send keys out of range. v is a by-value
    // copy, which lives until the message has returned; a null answer means that the key was
    // refused.
    return NqSendMsgA3(o, NqPRIMM_SETMORPHINGKEY, W(m), ctx, &v);
}

NqVECTOR point(NqOBJ *o, NqINT m)
{
    // The array is asked for on every call, because a change of the count may have moved it. m is
    // not checked here and must lie within the object's count; without points the NAN answer makes
    // any equality check fail.
    NqVECTOR *p = nullptr;
    NqGetAttrs(o, NqPRIMA_Points, &p, NqTAG_END);
    return p ? p[m] : NqVECTOR{NAN, NAN, NAN};
}

TEST_F(MorphKeys, KeysAreTheObjectsPointsWithinItsCountAndOpenContextsOnly)
{
    NqOBJ *a = cloud(3), *b = cloud(2);
    NqINT n = 0;
    // Opening the context also writes the number of keys, here the three points of a, to n.
    void *ctx = NqSendMsgA3(a, NqPRIMM_BEGINMORPHING, W(1), NULL, &n);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(n, 3);
    EXPECT_NE(set_key(a, ctx, 2, {1, 2, 3}), nullptr);
    EXPECT_EQ(point(a, 2).s, 2);
    NqVECTOR got = {0, 0, 0};
    EXPECT_NE(NqSendMsgA3(a, NqPRIMM_GETMORPHINGKEY, W(2), ctx, &got), nullptr);
    EXPECT_EQ(got.t, 3);
    // With three points the valid keys are 0 to 2, so 3 is the first one refused.
    EXPECT_EQ(set_key(a, ctx, 3, {1, 1, 1}), nullptr) << "past the end";
    EXPECT_EQ(set_key(a, ctx, -1, {1, 1, 1}), nullptr);
    EXPECT_EQ(set_key(a, ctx, 0, {NAN, 0, 0}), nullptr) << "no number";
    // The refused writes must leave nothing behind: point 0 still has the zero it was created
    // with, although a key with NAN in one component was sent to it.
    EXPECT_EQ(point(a, 0).r, 0);
    // Another object's keys through this context: bounded by that object's own points.
    EXPECT_NE(set_key(b, ctx, 1, {4, 4, 4}), nullptr);
    EXPECT_EQ(point(b, 1).r, 4);
    // Key 2 exists in a, for which the context was opened, but not in b, which has only keys 0 and
    // 1. The object that receives the message sets the bound.
    EXPECT_EQ(set_key(b, ctx, 2, {4, 4, 4}), nullptr);
    EXPECT_NE(NqSendMsgA3(a, NqPRIMM_ENDMORPHING, NULL, NULL, ctx), nullptr);
    EXPECT_EQ(set_key(a, NULL, 0, {1, 1, 1}), nullptr) << "no context";
    // Counts the contexts still open on the host, so one that ENDMORPHING had failed to release
    // would show here.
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
    // Growing from 4 to 1000 points may move the array. The context must reach key 999 without
    // being opened again, and point 3 must keep the value written before the growth.
    NqSetAttrs(a, NqPAA_Count, W(1000), NqTAG_END);
    EXPECT_NE(set_key(a, ctx, 999, {9, 9, 9}), nullptr);
    EXPECT_EQ(point(a, 999).r, 9);
    EXPECT_EQ(point(a, 3).r, 3);
    // The bound follows a smaller count as well: key 3 was valid a moment ago and is refused now
    // that only keys 0 and 1 are left.
    NqSetAttrs(a, NqPAA_Count, W(2), NqTAG_END);
    EXPECT_EQ(set_key(a, ctx, 3, {1, 1, 1}), nullptr);
    std::vector<NqVECTOR> given(5000, NqVECTOR{1, 1, 1});
    // Count and points change in one call. Key 4999 is then written over the new array, and its
    // neighbour 4998 must still hold the 1 that was given.
    NqSetAttrs(a, NqPAA_Count, W(5000), NqPA1DA_Points, given.data(), NqTAG_END);
    EXPECT_NE(set_key(a, ctx, 4999, {7, 7, 7}), nullptr);
    EXPECT_EQ(point(a, 4999).r, 7);
    EXPECT_EQ(point(a, 4998).r, 1);
    EXPECT_NE(NqSendMsgA3(a, NqPRIMM_ENDMORPHING, NULL, NULL, ctx), nullptr);
    NqObjectDelete(a);
}

// A run of keys written in one message lands as each key written alone lands, on objects
// whose points are bare positions (particles) and on points with a weight after them (a
// NURBS curve, whose weights stay).
struct RunCase {
    const char *what;
    // Index of the first key of the run, kept as wide as a message parameter.
    intptr_t first;
    std::vector<NqVECTOR> keys;
    // How many keys of the run fall within the object's keys. A key that is no number still
    // counts, although it is not written.
    NqINT taken;
};

TEST_F(MorphKeys, ARunOfKeysIsWrittenAsEachKeyAloneAndBoundedByTheObjectsKeys)
{
    // Each object has four keys, 0 to 3. A run of three from key 3 has room for one, and a run
    // from key 4 for none; both are still answered as done, with the number taken telling the
    // difference.
    const RunCase cases[] = {
        {"inside", 1, {{1, 1, 1}, {2, 2, 2}}, 2},
        {"past the end: only the keys there are", 3, {{3, 3, 3}, {4, 4, 4}, {5, 5, 5}}, 1},
        {"from the end: none", 4, {{6, 6, 6}}, 0},
        {"a key that is no number is left, the others are written", 0, {{7, 7, 7}, {NAN, 0, 0}, {8, 8, 8}}, 3},
        {"an infinite value too", 2, {{INFINITY, 0, 0}, {9, 9, 9}}, 2},
        {"empty", 0, {}, 0},
    };
    // A weight of 0.5 differs from the usual 1, so a run that overwrote or reset the fourth value
    // of a point would be noticed at the end.
    std::vector<NqVECTOR4> weighted(4, NqVECTOR4{0, 0, 0, 0.5});
    NqOBJ *objects[] = {cloud(4), (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, W(4), NqNUA_Order, W(2),
                                                          NqNUA_Points, weighted.data(), NqTAG_END)};
    for (NqOBJ *o : objects) {
        ASSERT_NE(o, nullptr);
        for (const RunCase &c : cases) {
            SCOPED_TRACE(c.what);
            NqINT n = 0;
            void *run_ctx = NqSendMsgA3(o, NqPRIMM_BEGINMORPHING, W(1), NULL, &n);
            ASSERT_NE(run_ctx, nullptr);
            // The state before the case is kept because the case is played twice, first key by key
            // and then as a run, and both must start from the same points.
            std::vector<NqVECTOR> before(4), expected(4);
            for (NqINT m = 0; m < 4; m++)
                ASSERT_NE(NqSendMsgA3(o, NqPRIMM_GETMORPHINGKEY, W(m), run_ctx, &before[(size_t)m]), nullptr);
            // What key-by-key writing gives, written back afterwards.
            for (size_t i = 0; i < c.keys.size(); i++) set_key(o, run_ctx, (NqINT)(c.first + (intptr_t)i), c.keys[i]);
            // The result of the single writes becomes the expectation for the run; the line after
            // it then puts the old points back.
            for (NqINT m = 0; m < 4; m++) NqSendMsgA3(o, NqPRIMM_GETMORPHINGKEY, W(m), run_ctx, &expected[(size_t)m]);
            for (NqINT m = 0; m < 4; m++) set_key(o, run_ctx, m, before[(size_t)m]);
            // The record needs a pointer to writable keys, and the case itself is const.
            std::vector<NqVECTOR> keys = c.keys;
            // The -1 makes sure that the number taken is written by the message, even for a run
            // that takes none.
            NqMORPHKEYS run = {(NqINT)keys.size(), keys.data(), -1};
            EXPECT_NE(NqSendMsgA3(o, NqPRIMM_SETMORPHINGKEYS, W(c.first), run_ctx, &run), nullptr);
            EXPECT_EQ(run.taken, c.taken);
            std::vector<NqVECTOR> got(4, NqVECTOR{-1, -1, -1});
            // Reads all four keys back with the matching read message, whose first key is the NULL
            // parameter, that is 0.
            NqMORPHKEYS all = {4, got.data(), 0};
            EXPECT_NE(NqSendMsgA3(o, NqPRIMM_GETMORPHINGKEYS, NULL, run_ctx, &all), nullptr);
            EXPECT_EQ(all.taken, 4);
            for (size_t m = 0; m < 4; m++) {
                EXPECT_EQ(got[m].r, expected[m].r) << "key " << m;
                EXPECT_EQ(got[m].s, expected[m].s) << "key " << m;
                EXPECT_EQ(got[m].t, expected[m].t) << "key " << m;
            }
            // Leaves the object as it was found, so that the next case does not depend on this
            // one.
            for (NqINT m = 0; m < 4; m++) set_key(o, run_ctx, m, before[(size_t)m]);
            EXPECT_NE(NqSendMsgA3(o, NqPRIMM_ENDMORPHING, NULL, NULL, run_ctx), nullptr);
        }
    }
    NqVECTOR4 *w = nullptr;
    NqGetAttrs(objects[1], NqNUA_Points, &w, NqTAG_END);
    ASSERT_NE(w, nullptr);
    for (int m = 0; m < 4; m++) EXPECT_EQ(w[m].w, 0.5) << "the weights stay";
    for (NqOBJ *o : objects) NqObjectDelete(o);
}

// A run that is not whole, or a context that is not open, is refused; another object's keys
// through a context are bounded by that object's own.
TEST_F(MorphKeys, ARunIsRefusedWithoutAnOpenContextOrAWholeRecord)
{
    // Both objects are needed: a receives the refused runs, and b, which is shorter, shows whose
    // count bounds a run.
    NqOBJ *a = cloud(3), *b = cloud(2);
    NqINT n = 0;
    void *ctx = NqSendMsgA3(a, NqPRIMM_BEGINMORPHING, W(1), NULL, &n);
    ASSERT_NE(ctx, nullptr);
    NqVECTOR keys[3] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    // Each row spoils one thing and leaves the rest valid, so the refusal can only come from that
    // one. The last row passes a real, non-null address that is no context.
    const struct {
        const char *what;
        intptr_t first;
        NqMORPHKEYS run;
        void *context;
    } refused[] = {
        {"a negative first key", -1, {1, keys, 0}, ctx},
        {"a negative count", 0, {-1, keys, 0}, ctx},
        {"keys missing", 0, {2, nullptr, 0}, ctx},
        {"no context", 0, {1, keys, 0}, nullptr},
        {"a context that was never opened", 0, {1, keys, 0}, (void *)keys},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        // A fresh copy, because the rows are const and the messages take a writable record.
        NqMORPHKEYS run = r.run;
        EXPECT_EQ(NqSendMsgA3(a, NqPRIMM_SETMORPHINGKEYS, W(r.first), r.context, &run), nullptr);
        EXPECT_EQ(NqSendMsgA3(a, NqPRIMM_GETMORPHINGKEYS, W(r.first), r.context, &run), nullptr);
    }
    EXPECT_EQ(NqSendMsgA3(a, NqPRIMM_SETMORPHINGKEYS, NULL, ctx, nullptr), nullptr) << "no record";
    EXPECT_EQ(point(a, 0).r, 0) << "nothing was written";
    // Three keys offered to an object with two: the run is shortened to 2 and not refused, and key
    // 1 receives (2, 2, 2).
    NqMORPHKEYS other = {3, keys, 0};
    EXPECT_NE(NqSendMsgA3(b, NqPRIMM_SETMORPHINGKEYS, NULL, ctx, &other), nullptr);
    EXPECT_EQ(other.taken, 2);
    EXPECT_EQ(point(b, 1).r, 2);
    EXPECT_NE(NqSendMsgA3(a, NqPRIMM_ENDMORPHING, NULL, NULL, ctx), nullptr);
    // The pointer value is the same one that worked above; after ENDMORPHING it must no longer be
    // accepted.
    NqMORPHKEYS closed = {1, keys, 0};
    EXPECT_EQ(NqSendMsgA3(a, NqPRIMM_SETMORPHINGKEYS, NULL, ctx, &closed), nullptr) << "a context ended";
    NqObjectDelete(a);
    NqObjectDelete(b);
}

} // namespace
