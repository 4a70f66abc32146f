// The settings a table's end row carries (oops/nqattrtable.h, NqTableEnd): a store for the tags
// no row keeps, answers that name the refused entry, the end of the superclass chain and a SET
// that announces nothing.
#include <math.h>

#include <map>
#include <vector>

#include "oops/nqattrtable.h"
#include "oops/nqmodel.h"
#include "oops_fixture.h"

namespace tableend {

enum : NqCLID { CLID_UPPER = 3110, CLID_KEEPER = 3111, CLID_LAST = 3112, CLID_HUSH = 3113 };
enum {
    UPA_Level = CLID_UPPER * 1000 + 500, // int the superclass keeps
    KA_Count = CLID_KEEPER * 1000 + 500, // int 0..10, refused beyond
    KA_Width,                            // float listed (kept by the store), at least 0
    KA_Fixed,                            // read-only int
    KA_Picky,                            // int through an accessor that refuses 13
    KA_Kept,                             // a tag of no row: the store keeps it
    KA_Other,                            // a tag of no row the store keeps too
    KA_Banned,                           // a tag of no row the store refuses
};

struct KeeperData {
    NqINT count;
    NqINT fixed;
};

struct Seen {
    int upper_sets = 0, upper_gets = 0, announcements = 0, hooks = 0;
    std::vector<NqINT> announced, hooked, upper_got;
    std::vector<int> store_why;
};
Seen seen;
std::map<NqINT, intptr_t> store; // the class's own store, by tag
NqINT picky = 0;

int picky_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqINT *)v = picky;
    return 1;
}
int picky_set(NqCLASS *, NqOBJ *, void *v)
{
    if (*(const NqINT *)v == 13) return 0;
    picky = *(const NqINT *)v;
    return 1;
}

// The width is stored as the float's bits, the rest as their words.
int store_set(NqCLASS *, NqOBJ *, NqTAG *entry, int why)
{
    seen.store_why.push_back(why);
    if (entry->ident == KA_Banned) return NqREST_REFUSED;
    if (entry->ident != KA_Kept && entry->ident != KA_Other && entry->ident != KA_Width) return NqREST_PASS;
    intptr_t word = (intptr_t)entry->value;
    if (entry->ident == KA_Width) memcpy(&word, entry->value, sizeof word);
    auto it = store.find(entry->ident);
    const bool same = it != store.end() && it->second == word;
    store[entry->ident] = word;
    return same ? NqREST_SAME : NqREST_TAKEN;
}
int store_get(NqCLASS *, NqOBJ *, NqTAG *entry, int why)
{
    seen.store_why.push_back(why);
    auto it = store.find(entry->ident);
    if (it == store.end()) return entry->ident == KA_Banned ? NqREST_REFUSED : NqREST_PASS;
    if (entry->ident == KA_Width)
        memcpy(entry->value, &it->second, sizeof(NqFLOAT));
    else
        *(NqINT *)entry->value = (NqINT)it->second;
    return NqREST_TAKEN;
}

void keeper_changed(NqCLASS *, NqOBJ *, NqTAG *taken, int)
{
    seen.hooks++;
    for (NqTAG *t = taken; t->ident != NqTAG_END; t++) seen.hooked.push_back(t->ident);
}

const NqTAGNAME keeper_attrs[] = {
    NqField("Count", KA_Count, NqTID_INTEGER, NqIN(KeeperData, count)).range(0, 10).refused(),
    NqListed("Width", KA_Width, NqTID_FLOAT).floor(0),
    NqField("Fixed", KA_Fixed, NqTID_INTEGER, NqIN(KeeperData, fixed)).readonly(),
    NqAccess("Picky", KA_Picky, NqTID_INTEGER, picky_get, picky_set),
    NqTableEnd().rest_to(store_set, store_get).answers_refused(),
};
const NqATTRCLASS keeper_class = {keeper_attrs, nullptr, "Keeper", nullptr, keeper_changed, nullptr};

// The same rows at the end of the chain: nothing goes up.
const NqTAGNAME last_attrs[] = {
    NqField("Count", KA_Count, NqTID_INTEGER, NqIN(KeeperData, count)).range(0, 10).refused(),
    NqTableEnd().rest_to(store_set, store_get).answers_refused().chain_end(),
};
const NqATTRCLASS last_class = {last_attrs, nullptr, "Last", nullptr, keeper_changed, nullptr};

// And as bookkeeping: its SET announces nothing.
const NqTAGNAME hush_attrs[] = {
    NqField("Count", KA_Count, NqTID_INTEGER, NqIN(KeeperData, count)),
    NqTableEnd().quiet(),
};
const NqATTRCLASS hush_class = {hush_attrs, nullptr, "Hush", nullptr, keeper_changed, nullptr};

// The superclass: a model that keeps one int, counts what it is sent and refuses other tags.
void *upper_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_SET || method == NqRM_GET) {
        (method == NqRM_SET ? seen.upper_sets : seen.upper_gets)++;
        NqINT *level = (NqINT *)NqCL_IADDR(cl, obj);
        void *refused = NULL;
        NqTAG *state = (NqTAG *)p3, *t;
        while ((t = NqTagNext(&state)) != NULL) {
            seen.upper_got.push_back(t->ident);
            if (t->ident != UPA_Level)
                refused = t;
            else if (method == NqRM_SET)
                *level = NqWordToInt(t->value);
            else
                *(NqINT *)t->value = *level;
        }
        return refused;
    }
    if (method == NqMM_CHANGED) {
        seen.announcements++;
        NqTAG *state = (NqTAG *)p3, *t;
        while ((t = NqTagNext(&state)) != NULL) seen.announced.push_back(t->ident);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

template <const NqATTRCLASS *AC>
void *table_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, AC, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class TableEnd : public OopsTest {
  protected:
    NqOBJ *k = nullptr;
    void SetUp() override
    {
        OopsTest::SetUp();
        seen = Seen();
        store.clear();
        picky = 0;
        ASSERT_TRUE(NqRegisterModelClass(&app));
        ASSERT_TRUE(NqClassCreate(NqCLID_MODEL, CLID_UPPER, upper_dispatch, (int)sizeof(NqINT), NqTAG_END));
        ASSERT_TRUE(
            NqClassCreate(CLID_UPPER, CLID_KEEPER, table_dispatch<&keeper_class>, (int)sizeof(KeeperData), NqTAG_END));
        ASSERT_TRUE(
            NqClassCreate(CLID_UPPER, CLID_LAST, table_dispatch<&last_class>, (int)sizeof(KeeperData), NqTAG_END));
        ASSERT_TRUE(
            NqClassCreate(CLID_UPPER, CLID_HUSH, table_dispatch<&hush_class>, (int)sizeof(KeeperData), NqTAG_END));
        k = (NqOBJ *)NqObjectCreate(CLID_KEEPER, NqTAG_END);
        ASSERT_TRUE(k);
        seen = Seen();
    }
    void TearDown() override
    {
        if (k) NqObjectDelete(k);
        OopsTest::TearDown();
    }
    NqINT get_int(NqOBJ *o, NqINT tag) const
    {
        NqINT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
};

// Tags no row keeps go to the store in the caller's order; what it passes goes on to the
// superclass in one message; what it takes is announced and hooked with the rows' tags, what it
// already held or refuses is not.
TEST_F(TableEnd, TheStoreTakesWhatNoRowKeepsBeforeTheSuperclass)
{
    store[KA_Other] = 5;
    const double width = 2.5;
    NqSetAttrs(k, KA_Kept, NqIntToWord(7), KA_Count, NqIntToWord(3), UPA_Level, NqIntToWord(4), KA_Other,
               NqIntToWord(5), KA_Banned, NqIntToWord(1), KA_Width, &width, NqTAG_END);
    EXPECT_EQ(store[KA_Kept], 7);
    EXPECT_EQ(seen.upper_sets, 1);
    EXPECT_EQ(seen.upper_got, std::vector<NqINT>{UPA_Level});
    EXPECT_EQ(get_int(k, UPA_Level), 4);
    EXPECT_EQ(seen.announcements, 1);
    const std::vector<NqINT> changed = {KA_Kept, KA_Count, KA_Width};
    EXPECT_EQ(seen.announced, changed);
    EXPECT_EQ(seen.hooked, changed);
    EXPECT_EQ(get_int(k, KA_Kept), 7);
    NqFLOAT got = -1;
    NqGetAttrs(k, KA_Width, &got, NqTAG_END);
    EXPECT_EQ(got, 2.5);
    // A listed row's value is checked before the store has it.
    const double bad[] = {NAN, INFINITY, -1};
    for (double b : bad) {
        NqSetAttrs(k, KA_Width, &b, NqTAG_END);
        got = -1;
        NqGetAttrs(k, KA_Width, &got, NqTAG_END);
        EXPECT_EQ(got, b < 0 ? 0.0 : 2.5) << b; // the floor clamps, what is no number is refused
    }
}

TEST_F(TableEnd, CreationHandsTheStoreItsTagsAndAnnouncesNothing)
{
    NqOBJ *o = (NqOBJ *)NqObjectCreate(CLID_KEEPER, KA_Kept, NqIntToWord(9), NqTAG_END);
    ASSERT_TRUE(o);
    EXPECT_EQ(store[KA_Kept], 9);
    EXPECT_EQ(seen.store_why, std::vector<int>{NqACH_CREATE});
    EXPECT_EQ(seen.announcements, 0);
    NqObjectDelete(o);
}

// A SET or GET answers NULL when each tag was taken, else the caller's entry of the one refused.
TEST_F(TableEnd, TheAnswerIsTheEntryRefused)
{
    struct Case {
        const char *what;
        NqINT tag;
        intptr_t value;
        bool refused;
    };
    const Case cases[] = {
        {"a row's value", KA_Count, 5, false},
        {"a value beyond the row's bound", KA_Count, 11, true},
        {"a read-only row", KA_Fixed, 1, true},
        {"a value the accessor takes", KA_Picky, 12, false},
        {"a value the accessor refuses", KA_Picky, 13, true},
        {"a tag the store keeps", KA_Kept, 1, false},
        {"a tag the store refuses", KA_Banned, 1, true},
        {"the superclass's tag", UPA_Level, 2, false},
        {"a tag the superclass refuses", 424242, 1, true},
    };
    for (const Case &c : cases) {
        NqTAG tags[] = {{KA_Count, NqIntToWord(1)}, {c.tag, (void *)c.value}, {NqTAG_END, NULL}};
        void *answer = NqSetAttrsA(k, tags);
        EXPECT_EQ(answer, c.refused ? (void *)&tags[1] : nullptr) << c.what;
    }
    NqINT count = 0, level = 0, banned = 0;
    NqTAG fine[] = {{KA_Count, &count}, {UPA_Level, &level}, {NqTAG_END, NULL}};
    EXPECT_EQ(NqGetAttrsA(k, fine), nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(level, 2);
    NqTAG refused[] = {{KA_Count, &count}, {KA_Banned, &banned}, {NqTAG_END, NULL}};
    EXPECT_EQ(NqGetAttrsA(k, refused), (void *)&refused[1]);
}

// At the end of the chain nothing goes up: a tag neither the rows nor the store take is refused.
TEST_F(TableEnd, AtTheEndOfTheChainNothingIsPassedUp)
{
    NqOBJ *o = (NqOBJ *)NqObjectCreate(CLID_LAST, NqTAG_END); // its creation stays the class's
    ASSERT_TRUE(o);
    seen = Seen();
    NqTAG tags[] = {
        {KA_Count, NqIntToWord(4)}, {KA_Kept, NqIntToWord(3)}, {UPA_Level, NqIntToWord(2)}, {NqTAG_END, NULL}};
    EXPECT_EQ(NqSetAttrsA(o, tags), (void *)&tags[2]);
    NqINT level = -1;
    NqTAG get[] = {{UPA_Level, &level}, {NqTAG_END, NULL}};
    EXPECT_EQ(NqGetAttrsA(o, get), (void *)&get[0]);
    EXPECT_EQ(seen.upper_sets + seen.upper_gets, 0);
    EXPECT_EQ(level, -1);
    EXPECT_EQ(get_int(o, KA_Count), 4);
    EXPECT_EQ(store[KA_Kept], 3);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(o, NqRM_COPY, NULL); // the class's own, too
    ASSERT_TRUE(copy);
    EXPECT_EQ(get_int(copy, KA_Count), 4);
    NqObjectDelete(copy);
    NqObjectDelete(o);
}

TEST_F(TableEnd, AQuietTableAnnouncesNothingButItsHookSeesTheChange)
{
    NqOBJ *o = (NqOBJ *)NqObjectCreate(CLID_HUSH, NqTAG_END);
    ASSERT_TRUE(o);
    seen = Seen();
    NqSetAttrs(o, KA_Count, NqIntToWord(6), NqTAG_END);
    EXPECT_EQ(get_int(o, KA_Count), 6);
    EXPECT_EQ(seen.announcements, 0);
    EXPECT_EQ(seen.hooked, std::vector<NqINT>{KA_Count});
    NqObjectDelete(o);
}

} // namespace tableend
