// A hand-written attribute handler's tags: what the class takes is its own, the rest reaches
// the superclass in one message, and a refusal names the caller's entry.
#include <vector>

#include "oops/nqattrpass.h"
#include "oops_fixture.h"

namespace {

enum : NqCLID { CLID_LAMP = 3120, CLID_DIMMER = 3121 };
// Tags start at the class ID times 1000 plus 500, so the lamp's begin at 3120500 and the dimmer's
// at 3121500 without overlapping.
enum {
    LA_Watts = CLID_LAMP * 1000 + 500, // the lamp's
    LA_Bad,                            // a class attribute the lamp refuses
    DMA_Level = CLID_DIMMER * 1000 + 500,
};

// What the lamp saw: each message and the tags in it.
struct Seen {
    // One inner list per message, so the outer size counts messages and the inner order shows how
    // the tags arrived.
    std::vector<std::vector<NqINT>> messages;
    NqINT watts = 0;
} seen;

// Records the tags of each SET, GET and SETCLATTR and answers them here without going on to the
// root. Other methods, creation and deletion among them, must go up.
void *lamp_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != NqRM_SET && method != NqRM_GET && method != NqRM_SETCLATTR)
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    std::vector<NqINT> idents;
    NqTAG *state = (NqTAG *)p3, *t, *refused = NULL;
    while ((t = NqTagNext(&state)) != NULL) {
        idents.push_back(t->ident);
        if (t->ident == LA_Watts && method == NqRM_SET) seen.watts = NqWordToInt(t->value);
        // In a GET the tag's value is the address to fill, while in a SET it is the integer
        // itself.
        if (t->ident == LA_Watts && method == NqRM_GET) *(NqINT *)t->value = seen.watts;
        // Keeps the entry's address and not its ident, since a refusal is answered by pointer.
        if (t->ident == LA_Bad) refused = t;
    }
    seen.messages.push_back(idents);
    if (method == NqRM_SETCLATTR) return refused; // NULL when each tag was understood
    return (void *)1;
}

NqINT level = 0;

void *dimmer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != NqRM_SET && method != NqRM_GET && method != NqRM_SETCLATTR)
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // The callback returns true for a tag it has taken and false for one to be passed on. Anything
    // but a GET stores the level, so SETCLATTR changes it too.
    return NqAttrOwnOrPass(cl, obj, method, (NqTAG *)p3, [&](NqTAG *t) {
        if (t->ident != DMA_Level) return false;
        if (method == NqRM_GET)
            *(NqINT *)t->value = level;
        else
            level = NqWordToInt(t->value);
        return true;
    });
}

class AttrPass : public OopsTest {
  protected:
    NqOBJ *dimmer = nullptr;
    void SetUp() override
    {
        OopsTest::SetUp();
        // seen and level are globals shared by the tests, so each test has to start from fresh
        // ones.
        seen = Seen();
        level = 0;
        ASSERT_TRUE(NqClassCreate(NqCLID_ROOT, CLID_LAMP, lamp_dispatch, 0, NqTAG_END));
        ASSERT_TRUE(NqClassCreate(CLID_LAMP, CLID_DIMMER, dimmer_dispatch, 0, NqTAG_END));
        dimmer = (NqOBJ *)NqObjectCreate(CLID_DIMMER, NqTAG_END);
        ASSERT_TRUE(dimmer);
        // Drops whatever creation sent to the lamp, so the counts in a test cover its own messages
        // only.
        seen.messages.clear();
    }
    void TearDown() override
    {
        if (dimmer) NqObjectDelete(dimmer);
        OopsTest::TearDown();
    }
};

TEST_F(AttrPass, TheClassTakesItsOwnAndTheRestReachesTheSuperclassInOneMessage)
{
    // The dimmer's tag stands between two foreign ones, so the rest has to be joined in its order.
    // NqRA_Name must arrive although the lamp does not know it.
    NqSetAttrs(dimmer, LA_Watts, NqIntToWord(60), DMA_Level, NqIntToWord(3), NqRA_Name, "hall", NqTAG_END);
    ASSERT_EQ(seen.messages.size(), 1u);
    EXPECT_EQ(seen.messages[0], (std::vector<NqINT>{LA_Watts, NqRA_Name}));
    EXPECT_EQ(level, 3);
    EXPECT_EQ(seen.watts, 60);
    // A message of the class's tags alone sends nothing on.
    NqSetAttrs(dimmer, DMA_Level, NqIntToWord(5), NqTAG_END);
    EXPECT_EQ(seen.messages.size(), 1u);
    EXPECT_EQ(level, 5);
    NqINT w = 0, l = 0;
    NqGetAttrs(dimmer, DMA_Level, &l, LA_Watts, &w, NqTAG_END);
    EXPECT_EQ(l, 5);
    EXPECT_EQ(w, 60);
    ASSERT_EQ(seen.messages.size(), 2u);
    EXPECT_EQ(seen.messages[1], (std::vector<NqINT>{LA_Watts}));
}

TEST_F(AttrPass, ARefusalNamesTheCallersEntry)
{
    NqCLASS *cl = NqClassFind(CLID_DIMMER);
    NqTAG tags[] = {
        {DMA_Level, NqIntToWord(1)}, {LA_Watts, NqIntToWord(2)}, {LA_Bad, NqIntToWord(3)}, {NqTAG_END, NULL}};
    // The list the lamp walks lacks DMA_Level, yet the answer has to be the address of the third
    // entry in this array.
    EXPECT_EQ(NqSendMsgA3((NqOBJ *)cl, NqRM_SETCLATTR, NULL, NULL, tags), (void *)&tags[2]);
    NqTAG good[] = {{LA_Watts, NqIntToWord(2)}, {DMA_Level, NqIntToWord(1)}, {NqTAG_END, NULL}};
    EXPECT_EQ(NqSendMsgA3((NqOBJ *)cl, NqRM_SETCLATTR, NULL, NULL, good), nullptr);
    // Tags continued through NqTAG_MORE are handed on as one list too.
    NqTAG more[] = {{LA_Bad, NqIntToWord(1)}, {NqTAG_END, NULL}};
    // This list has no end tag of its own because NqTAG_MORE continues in the other array. The
    // refused entry is therefore expected at its place in that second array.
    NqTAG first[] = {{DMA_Level, NqIntToWord(4)}, {NqTAG_MORE, more}};
    // The two sends above were recorded as well and would spoil the count of one.
    seen.messages.clear();
    EXPECT_EQ(NqSendMsgA3((NqOBJ *)cl, NqRM_SETCLATTR, NULL, NULL, first), (void *)&more[0]);
    ASSERT_EQ(seen.messages.size(), 1u);
    EXPECT_EQ(seen.messages[0], (std::vector<NqINT>{LA_Bad}));
}

} // namespace
