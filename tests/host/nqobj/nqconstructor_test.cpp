// Binding objects to the host's constructors: one at a time and all siblings of its level,
// what each call acted on and what a second call does.
#include <vector>

#include "support/layer_fixture.h"
#include "nqobj/nqlevel.h"

using namespace ltest;

namespace {

// The level holds four-way ground for the tests: con is the constructor under test, a and b are
// its siblings. b is itself a level, so binding siblings has to take a nested level like any other
// child.
class ConstructorTest : public LayerTest {
  protected:
    NqOBJ *level = nullptr, *con = nullptr, *a = nullptr, *b = nullptr;
    void SetUp() override
    {
        LayerTest::SetUp();
        level = add(NqCLID_LEVEL);
        con = child(NqCLID_CONSTRUCTOR);
        a = child(NqCLID_PRIMITIVE);
        b = child(NqCLID_LEVEL);
        // Cleared last, so that nothing logged while the level was being filled can be taken for a
        // test's own call.
        NqHostClearObjOps();
    }
    void TearDown() override
    {
        NqHostClearObjOps();
        LayerTest::TearDown();
    }
    NqOBJ *child(NqCLID clid)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        NqSendMsgA(level, NqLEVM_ADDTAIL, o);
        return o;
    }
    static std::vector<NqOBJ *> targets(NqOBJ *c)
    {
        // Asked twice: with no array the host answers the count alone, which sizes the vector for
        // the call that fills it. The order of the targets is kept, and the tests compare it.
        std::vector<NqOBJ *> t((size_t)NqHostConstructorTargets(c, NULL, 0));
        NqHostConstructorTargets(c, t.data(), (int)t.size());
        return t;
    }
    static std::vector<NqOBJ *> logged(NqOBJ *c, int method)
    {
        std::vector<NqOBJ *> t((size_t)NqHostObjOpTargets(c, method, NULL, 0));
        NqHostObjOpTargets(c, method, t.data(), (int)t.size());
        return t;
    }
};

TEST_F(ConstructorTest, EachCallChangesTheTargetsOnceAndLogsWhatItChanged)
{
    using V = std::vector<NqOBJ *>;
    struct Step {
        int method;
        NqOBJ **object; // p3 (NULL for the sibling methods)
        intptr_t answer;
        V targets_after;
        V logged; // by this call
    };
    // One running sequence: a row starts from the targets the row above left, so rows can't be
    // moved or dropped alone.
    const Step steps[] = {
        {NqCONSTRUCTORM_BIND, &a, 1, {a}, {a}},
        {NqCONSTRUCTORM_BIND, &a, 0, {a}, {}}, // a second bind changes nothing
        {NqCONSTRUCTORM_BIND, &con, 0, {a}, {}},
        {NqCONSTRUCTORM_BINDSIBLINGS, nullptr, 1, {a, b}, {b}}, // a is bound already
        {NqCONSTRUCTORM_UNBIND, &b, 1, {a}, {b}},
        {NqCONSTRUCTORM_UNBIND, &b, 0, {a}, {}},
        {NqCONSTRUCTORM_BINDSIBLINGS, nullptr, 1, {a, b}, {b}},
        {NqCONSTRUCTORM_UNBINDSIBLINGS, nullptr, 2, {}, {a, b}},
        {NqCONSTRUCTORM_UNBINDSIBLINGS, nullptr, 0, {}, {}},
    };
    int n = 0;
    for (const Step &s : steps) {
        NqHostClearObjOps();
        void *answer = NqSendMsgA3(con, s.method, W(1), NULL, s.object ? *s.object : NULL);
        // The answer counts what changed, not what is bound. In the fourth row a is bound already
        // and b is new, so the answer is 1 and the log holds b; unbinding both siblings later
        // answers 2.
        EXPECT_EQ((intptr_t)answer, s.answer) << "step " << n;
        EXPECT_EQ(targets(con), s.targets_after) << "step " << n;
        EXPECT_EQ(logged(con, s.method), s.logged) << "step " << n;
        n++;
    }
}

TEST_F(ConstructorTest, AConstructorOutsideALevelHasNoSiblings)
{
    NqOBJ *alone = add(NqCLID_CONSTRUCTOR);
    // NULL here is a count of 0, not a failure to tell apart from one.
    EXPECT_EQ(NqSendMsgA(alone, NqCONSTRUCTORM_BINDSIBLINGS, NULL), nullptr);
    EXPECT_TRUE(targets(alone).empty());
}

TEST_F(ConstructorTest, ACopyKeepsTheTargetsInAListOfItsOwn)
{
    NqSendMsgA(con, NqCONSTRUCTORM_BINDSIBLINGS, NULL);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(con, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    // Were the list shared, con would lose a here as well and both would read {b}.
    NqSendMsgA(copy, NqCONSTRUCTORM_UNBIND, a);
    EXPECT_EQ(targets(copy), (std::vector<NqOBJ *>{b}));
    EXPECT_EQ(targets(con), (std::vector<NqOBJ *>{a, b}));
    NqObjectDelete(copy);
}

} // namespace
