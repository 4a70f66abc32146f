// The memory pool: a fixed set of cleared items, taken and given back by any thread; an item
// that is not out, or not the pool's, is refused.
#include "nqsystem/nqmpool.h"

#include <gtest/gtest.h>
#include <string.h>

#include <thread>
#include <vector>

#include "support/host_classes.h"

namespace {

// The pool is driven only through messages and attributes. make answers null when the class
// refuses the count or the item size, which the bounds test relies on.
struct MemPool : HostClassesFixture {
    MemPool() { load_plugins = false; }
    NqOBJ *make(int count, int size)
    {
        return NqObjectCreate(NqCLID_MPOOL, NqMPOOLA_Count, nqw(count), NqMPOOLA_ItemSize, nqw(size), NqTAG_END);
    }
};

TEST_F(MemPool, HandsOutTheItemsItWasMadeWithClearedAndTakesThemBack)
{
    NqOBJ *pool = make(10, 80);
    ASSERT_NE(pool, nullptr);
    std::vector<char *> items;
    for (int i = 0; i < 10; i++) {
        char *item = (char *)NqSendMsgA(pool, NqMPOOLM_TAKE, NULL);
        ASSERT_NE(item, nullptr);
        for (int b = 0; b < 80; b++) ASSERT_EQ(item[b], 0);
        // Filling the item with a non-zero pattern gives the later check its meaning: zeros after
        // the second take can then only come from clearing.
        memset(item, 0x5a, 80);
        items.push_back(item);
    }
    EXPECT_EQ(NqSendMsgA(pool, NqMPOOLM_TAKE, NULL), nullptr) << "the eleventh item";
    // Starts at -1 so that an attribute nobody answers is not mistaken for an empty pool.
    NqINT free_items = -1;
    NqGetAttrs(pool, NqMPOOLA_Free, &free_items, NqTAG_END);
    EXPECT_EQ(free_items, 0);
    // With the other nine items still out, this is the only free one, so the next take must answer
    // it whatever order the pool uses. All ten are then out again, and the loop below can give
    // each back once.
    EXPECT_NE(NqSendMsgA(pool, NqMPOOLM_RETURN, items[3]), nullptr);
    char *again = (char *)NqSendMsgA(pool, NqMPOOLM_TAKE, NULL);
    ASSERT_EQ(again, items[3]);
    for (int b = 0; b < 80; b++) EXPECT_EQ(again[b], 0) << "cleared when taken again";
    for (char *item : items) EXPECT_NE(NqSendMsgA(pool, NqMPOOLM_RETURN, item), nullptr);
    NqObjectDelete(pool);
}

TEST_F(MemPool, RefusesWhatItDidNotHandOut)
{
    NqOBJ *pool = make(2, 32);
    ASSERT_NE(pool, nullptr);
    char *item = (char *)NqSendMsgA(pool, NqMPOOLM_TAKE, NULL);
    char outside[32];
    struct {
        void *given;
        const char *what;
    } cases[] = {{outside, "memory of no pool"}, {item + 1, "the inside of an item"}, {nullptr, "nothing"}};
    // The pointer one byte into an item lies within the pool's memory, so a plain range check
    // would not be enough to refuse it. The refusals must also leave the real item out, as the
    // next return has to succeed.
    for (const auto &c : cases) EXPECT_EQ(NqSendMsgA(pool, NqMPOOLM_RETURN, c.given), nullptr) << c.what;
    EXPECT_NE(NqSendMsgA(pool, NqMPOOLM_RETURN, item), nullptr);
    EXPECT_EQ(NqSendMsgA(pool, NqMPOOLM_RETURN, item), nullptr) << "given back twice";
    EXPECT_TRUE(reported("twice"));
    NqObjectDelete(pool);
}

TEST_F(MemPool, ACopyIsAPoolOfItsOwnWithEveryItemFree)
{
    NqOBJ *pool = make(2, 24);
    ASSERT_NE(pool, nullptr);
    // This item stays out while the copy is made, so two successful takes from the copy of two
    // show that the original's state was not carried over.
    void *taken = NqSendMsgA(pool, NqMPOOLM_TAKE, NULL);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(pool, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    NqINT count = 0, size = 0;
    NqGetAttrs(copy, NqMPOOLA_Count, &count, NqMPOOLA_ItemSize, &size, NqTAG_END);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(size, 24);
    void *a = NqSendMsgA(copy, NqMPOOLM_TAKE, NULL), *b = NqSendMsgA(copy, NqMPOOLM_TAKE, NULL);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_NE(a, taken);
    EXPECT_EQ(NqSendMsgA(copy, NqMPOOLM_RETURN, taken), nullptr) << "the original's item";
    NqSendMsgA(pool, NqMPOOLM_RETURN, taken);
    NqObjectDelete(copy);
    NqObjectDelete(pool);
}

TEST_F(MemPool, IsMadeOnlyWithinItsBounds)
{
    // Each pair is a count and an item size with one value just outside what is allowed. The pool
    // made afterwards shows that the largest count itself is accepted.
    const int cases[][2] = {{0, 80}, {-1, 80}, {10, 0}, {NqMPOOL_MAXCOUNT + 1, 8}, {1, NqMPOOL_MAXITEM + 1}};
    for (const auto &c : cases) EXPECT_EQ(make(c[0], c[1]), nullptr) << c[0] << " items of " << c[1];
    NqOBJ *pool = make(NqMPOOL_MAXCOUNT, 8);
    EXPECT_NE(pool, nullptr);
    NqObjectDelete(pool);
}

TEST_F(MemPool, ThreadsShareItWithoutHandingOutAnItemTwice)
{
    NqOBJ *pool = make(64, 16);
    ASSERT_NE(pool, nullptr);
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread changes only its own inner list and the lists
    // need no lock; they are read together only after the joins.
    std::vector<std::vector<void *>> taken(4);
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&, t] {
            // Even rounds keep their item and odd rounds give it straight back. Four threads would
            // keep up to 400 items from a pool of 64, so it runs dry and a null take is an
            // expected result, not a failure.
            for (int round = 0; round < 200; round++) {
                void *item = NqSendMsgA(pool, NqMPOOLM_TAKE, NULL);
                if (!item) continue;
                taken[t].push_back(item);
                if (round % 2) {
                    NqSendMsgA(pool, NqMPOOLM_RETURN, taken[t].back());
                    taken[t].pop_back();
                }
            }
        });
    for (auto &t : threads) t.join();
    std::vector<void *> all;
    for (auto &list : taken) all.insert(all.end(), list.begin(), list.end());
    // Sorting brings equal pointers next to each other, which adjacent_find needs to notice an
    // item held by two threads.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "an item out twice";
    for (void *item : all) EXPECT_NE(NqSendMsgA(pool, NqMPOOLM_RETURN, item), nullptr);
    NqObjectDelete(pool);
}

} // namespace
