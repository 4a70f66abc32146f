// The host's group constructor (point translator): the points of its targets it refers to,
// inverted, excluded by another translator, and selected.
#include <vector>

#include "support/layer_fixture.h"
#include "nqobj/nqlevel.h"

using namespace ltest;

namespace {

using Indices = std::vector<int>;

// Two translators are bound to the same two targets, so a test can change one translator and check
// that the other keeps its references. Besides the references, the tests read a log of the targets
// each operation touched.
class CoGroupTest : public LayerTest {
  protected:
    NqOBJ *first = nullptr, *second = nullptr, *target = nullptr, *other = nullptr;
    void SetUp() override
    {
        LayerTest::SetUp();
        first = add(NqCLID_COGROUP);
        second = add(NqCLID_COGROUP);
        target = add(NqCLID_PRIMITIVE);
        other = add(NqCLID_PRIMITIVE);
        // The point counts bound what an inversion can yield: indices 0 to 4 here and 0 to 2 on
        // the other target.
        NqSetAttrs(target, NqPRIMA_PointCount, W(5), NqTAG_END);
        NqSetAttrs(other, NqPRIMA_PointCount, W(3), NqTAG_END);
        for (NqOBJ *g : {first, second})
            for (NqOBJ *t : {target, other}) NqSendMsgA(g, NqCONSTRUCTORM_BIND, t);
        NqHostClearObjOps();
    }
    void TearDown() override
    {
        // The log is cleared without naming a layer or object, so entries left here could carry
        // over into the next test.
        NqHostClearObjOps();
        LayerTest::TearDown();
    }
    static void refer(NqOBJ *g, NqOBJ *t, Indices i) { NqHostCoGroupRefer(g, t, i.data(), (int)i.size()); }
    // The first call, with no buffer, only returns the count; the second fills a vector of that
    // size. The log reader below works the same way.
    static Indices refs(NqOBJ *g, NqOBJ *t)
    {
        Indices i((size_t)NqHostCoGroupReferences(g, t, NULL, 0));
        NqHostCoGroupReferences(g, t, i.data(), (int)i.size());
        return i;
    }
    static std::vector<NqOBJ *> logged(NqOBJ *g, int method)
    {
        std::vector<NqOBJ *> t((size_t)NqHostObjOpTargets(g, method, NULL, 0));
        NqHostObjOpTargets(g, method, t.data(), (int)t.size());
        return t;
    }
};

TEST_F(CoGroupTest, EachOperationChangesTheReferencesOfTheReceiverOnly)
{
    // A null p3 means the operation needs no second translator, and the loop sends 1 in its place.
    // With {1, 3} referred to out of five points, inverting gives {0, 2, 4}. Exclusive or against
    // {3, 4} drops the shared 3 and does not add 4, leaving {1}.
    struct Case {
        const char *what;
        int method;
        NqOBJ **p3;
        Indices first_target, first_other; // the receiver's references after
        std::vector<NqOBJ **> logged;
    } cases[] = {
        {"invert", NqCOGROUPM_INVERTREFERENCES, nullptr, {0, 2, 4}, {0, 1, 2}, {&target, &other}},
        {"exclusive or", NqCOGROUPM_XOR, &second, {1}, {}, {&second}},
        {"select", NqCOGROUPM_SELECTTARGETPOINTS, nullptr, {1, 3}, {}, {&target, &other}},
    };
    for (const Case &c : cases) {
        // All four reference sets are set again for each row, because the operations change the
        // receiver's sets.
        refer(first, target, {1, 3});
        refer(first, other, {});
        refer(second, target, {3, 4});
        refer(second, other, {0});
        NqHostClearObjOps();
        EXPECT_NE(NqSendMsgA3(first, c.method, NULL, NULL, c.p3 ? *c.p3 : W(1)), nullptr) << c.what;
        EXPECT_EQ(refs(first, target), c.first_target) << c.what;
        EXPECT_EQ(refs(first, other), c.first_other) << c.what;
        EXPECT_EQ(refs(second, target), (Indices{3, 4})) << c.what;
        std::vector<NqOBJ *> expected;
        for (NqOBJ **o : c.logged) expected.push_back(*o);
        // The vectors are compared in order, so the targets must be logged in the order they were
        // bound.
        EXPECT_EQ(logged(first, c.method), expected) << c.what;
        EXPECT_TRUE(logged(second, c.method).empty()) << c.what;
    }
}

TEST_F(CoGroupTest, ExclusiveOrWithAnythingButAnotherTranslatorIsRefused)
{
    refer(first, target, {1, 3});
    // Null, an object that is no translator and the receiver itself are each refused with a null
    // result, and the references stay as they were.
    for (NqOBJ *p3 : {(NqOBJ *)nullptr, target, first}) EXPECT_EQ(NqSendMsgA(first, NqCOGROUPM_XOR, p3), nullptr);
    EXPECT_EQ(refs(first, target), (Indices{1, 3}));
}

TEST_F(CoGroupTest, InvertingTwiceGivesTheReferencesBack)
{
    // With five points, {0, 4} inverts to {1, 2, 3} and then back to {0, 4}.
    refer(first, target, {0, 4});
    NqSendMsgA(first, NqCOGROUPM_INVERTREFERENCES, NULL);
    NqSendMsgA(first, NqCOGROUPM_INVERTREFERENCES, NULL);
    EXPECT_EQ(refs(first, target), (Indices{0, 4}));
}

} // namespace
