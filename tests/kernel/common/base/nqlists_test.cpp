// Intrusive lists: order, lookup, unique names and the cursor.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/nqtesthome.h"
#include "oops/nqapp.h"
#include "oops/nqerror.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"

namespace {

// Checks the intrusive lists by building small ones from a fixed set of nodes and comparing order,
// links and answers. The fixture gives each test an empty list and zeroed nodes; a test names a
// node, links it with one of the insert calls and reads the order back. The list stores no copies,
// so nodes and name strings have to live as long as they are linked. Two tests also install an
// application, because the kernel reports a bad seek code and a broken header through its error
// handler.
class Lists : public ::testing::Test {
  protected:
    void SetUp() override
    {
        NqNewList(&list_);
        // The size is fixed here and must not change during a test: the list links to the
        // elements, and a growing vector would move them.
        nodes_.resize(8);
        for (NqNODE &n : nodes_) memset(&n, 0, sizeof n);
    }

    NqNODE *node(int i) { return &nodes_[i]; }
    NqNODE *make(int i, const char *name, int pri = 0)
    {
        nodes_[i].name = const_cast<char *>(name);
        // Priorities are unsigned bytes, so 200 stays 200 and does not turn negative.
        nodes_[i].pri = (NqUBYTE)pri;
        return &nodes_[i];
    }

    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        // The end is the tail sentinel, the one node whose next is null. In an empty list head
        // already points to it, so the loop does not run.
        for (NqNODE *n = list_.head; n->next; n = n->next) out.push_back(n->name ? n->name : "-");
        return out;
    }

    // The header doubles as two overlapping nodes. Seen from its start, its next is head; seen
    // from tail, its next is the null in tail and its prev is pred. This needs next and prev to
    // come first in NqNODE.
    NqNODE *headSentinel() { return reinterpret_cast<NqNODE *>(&list_); }
    NqNODE *tailSentinel() { return reinterpret_cast<NqNODE *>(&list_.tail); }

    NqLIST list_;
    std::vector<NqNODE> nodes_;
};

using Strings = std::vector<std::string>;

TEST_F(Lists, EmptyListAndOneNode)
{
    EXPECT_TRUE(NqListIsEmpty(&list_));
    EXPECT_EQ(NqRemHead(&list_), nullptr);
    EXPECT_EQ(NqRemTail(&list_), nullptr);
    EXPECT_EQ(NqNodeCount(&list_), 0);
    // A sound header passes without effect. BrokenHeaderEndsTheProcess shows the other case.
    NqCheckListValidity(&list_);

    NqAddTail(&list_, make(0, "a"));
    EXPECT_EQ(list_.head, node(0));
    EXPECT_EQ(list_.pred, node(0));
    // tail stays null even when the list holds nodes, since it serves as the end mark. The last
    // node is found through pred.
    EXPECT_EQ(list_.tail, nullptr);
    EXPECT_EQ(node(0)->prev, headSentinel());
    EXPECT_EQ(node(0)->next, tailSentinel());
    EXPECT_TRUE(NqIsInList(&list_, node(0)));
    EXPECT_EQ(NqRemTail(&list_), node(0));
    EXPECT_TRUE(NqListIsEmpty(&list_));
}

TEST_F(Lists, HeadTailInsertRemove)
{
    NqAddTail(&list_, make(0, "b"));
    NqAddHead(&list_, make(1, "a"));
    NqAddTail(&list_, make(2, "d"));
    // The new node goes behind the one given, so "c" lands between "b" and "d".
    NqInsert(&list_, make(3, "c"), node(0));
    EXPECT_EQ(names(), (Strings{"a", "b", "c", "d"}));
    NqRemove(node(0));
    EXPECT_FALSE(NqIsInList(&list_, node(0)));
    EXPECT_EQ(NqRemHead(&list_), node(1));
    EXPECT_EQ(NqRemTail(&list_), node(2));
    EXPECT_EQ(names(), (Strings{"c"}));
}

TEST_F(Lists, PriorityOrderNewcomerBehindEquals)
{
    NqAddPri(&list_, make(0, "5old", 5));
    NqAddPri(&list_, make(1, "3", 3));
    NqAddPri(&list_, make(2, "5new", 5));
    NqAddPri(&list_, make(3, "0", 0));
    NqAddPri(&list_, make(4, "200", 200)); // unsigned: above every other
    // As a signed byte 200 would be -56 and come last. "5new" arrived after "5old" and stands
    // behind it, although "3" was already in the list.
    EXPECT_EQ(names(), (Strings{"200", "5old", "5new", "3", "0"}));
}

TEST_F(Lists, FindNameAndIndex)
{
    NqAddTail(&list_, make(0, "a"));
    NqAddTail(&list_, make(1, nullptr)); // unnamed nodes are skipped
    NqAddTail(&list_, make(2, "c"));
    NqAddTail(&list_, make(3, "c"));
    // A value no search can produce, so an untouched index is recognised after a failed search.
    int index = -7;
    EXPECT_EQ(NqFindNameAndIndex(&list_, "c", &index), node(2));
    // Unnamed nodes are passed over in the comparison but still counted: "a" is 0, the unnamed one
    // 1 and the first "c" 2.
    EXPECT_EQ(index, 2);
    index = -7;
    EXPECT_EQ(NqFindNameAndIndex(&list_, "zz", &index), nullptr);
    EXPECT_EQ(index, -7);
    // A null name finds nothing, not even the unnamed node.
    EXPECT_EQ(NqFindName(&list_, nullptr), nullptr);
    // A node in place of the header: the search goes on after it.
    EXPECT_EQ(NqFindName(reinterpret_cast<NqLIST *>(node(2)), "c"), node(3));
    EXPECT_EQ(NqFindName(reinterpret_cast<NqLIST *>(node(3)), "c"), nullptr);
}

TEST_F(Lists, SortedInsertKeepsArrivalOrderOfEqualNames)
{
    NqSortedInsert(&list_, make(0, "m"));
    NqSortedInsert(&list_, make(1, "b"));
    NqSortedInsert(&list_, make(2, "x"));
    NqSortedInsert(&list_, make(3, "m"));
    EXPECT_EQ(names(), (Strings{"b", "m", "m", "x"}));
    // Among equal names the sorted search answers with the one that arrived last, unlike
    // NqFindName, which goes forward from the head.
    EXPECT_EQ(NqFindSorted(&list_, "m"), node(3));
    EXPECT_EQ(NqFindSorted(&list_, "a"), nullptr);

    NqLIST other;
    NqNewList(&other);
    NqSortedInsertIgnoreCase(&other, make(4, "beta"));
    NqSortedInsertIgnoreCase(&other, make(5, "Alpha"));
    NqSortedInsertIgnoreCase(&other, make(6, "GAMMA"));
    EXPECT_EQ(other.head, node(5));
    // Compared by character code "GAMMA" would stand before "beta". Being last proves that case is
    // ignored.
    EXPECT_EQ(other.pred, node(6));
}

TEST(IndexName, Table)
{
    // The number replaces an old index, looked for from the third character on, and the name is
    // shortened until both fit. For "abcdef" with 7 and a limit of 4, three letters and the digit
    // remain: "abc7".
    struct {
        const char *name;
        int n, maxlen;
        int answer;
        const char *result;
    } cases[] = {
        {"abc12", 3, 20, 1, "abc3"},
        {"a1", 4, 20, 1, "a14"},        // a digit in second place stays
        {"box2copy", 5, 20, 1, "box5"}, // everything from the old index on goes
        {"abcdef", 7, 4, 1, "abc7"},    // shortened to make room
        {"abc", 12345, 3, 0, "abc"},    // number longer than maxlen
        {"abc", 1000000, 20, 0, "abc"}, // above 999999
        {"x", 0, 1, 1, "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[32];
        strcpy(buffer, c.name);
        EXPECT_EQ(NqIndexName(buffer, c.n, c.maxlen), c.answer);
        // Where the answer is 0 the buffer must still hold the name as it was passed in.
        EXPECT_STREQ(buffer, c.result);
    }
}

// The caller's name buffer holds maxlen + 1 bytes; each buffer here is allocated at exactly that
// size so that a write past it is caught.
TEST_F(Lists, SortedInsertIndexedUsesTheCallersBuffer)
{
    // Indices are tried upwards from 0 until the name is free: with "Cube" and "Cube0" taken,
    // "Cube" becomes "Cube1". At a limit of 4 the last letter gives way, so "Cub0" is tried first,
    // then "Cub1".
    struct {
        const char *taken; // names in the list, comma separated
        const char *name;
        int maxlen;
        const char *result;
    } cases[] = {
        {"Cube", "Cube", 20, "Cube0"},
        {"Cube,Cube0", "Cube", 20, "Cube1"},
        {"Cube,Cube0,Cube1", "Cube", 20, "Cube2"},
        {"A", "A", 20, "A0"},
        {"Sphere", "Cube", 20, "Cube"}, // unique: left alone
        {"Cube", "Cube", 4, "Cub0"},    // no room for the index: the name makes room
        {"Cube,Cub0", "Cube", 4, "Cub1"},
        {"Cylinder", "Cylinder", 5, "Cyli0"}, // longer than the buffer's text already
        {"ab", "ab", 1, "0"},
        {"ab,0", "ab", 1, "1"},
        {"ab", "ab", 0, "ab"}, // not even the index fits: inserted as it is
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.taken) + " + " + c.name);
        NqNewList(&list_);
        std::vector<std::string> taken;
        for (const char *p = c.taken; *p;) {
            const char *comma = strchr(p, ',');
            const size_t len = comma ? (size_t)(comma - p) : strlen(p);
            taken.emplace_back(p, len);
            p += len + (comma ? 1 : 0);
        }
        // The nodes point into the strings, so they are linked after the vector has stopped
        // growing. Node 7 is kept for the newcomer.
        for (size_t i = 0; i < taken.size(); i++) NqAddTail(&list_, make((int)i, taken[i].c_str()));

        // Room for the longer of limit and name, plus the final zero: 21 bytes for "Cube" with 20,
        // and 9 for "Cylinder" with 5.
        const size_t size = std::max((size_t)c.maxlen, strlen(c.name)) + 1;
        char *buffer = static_cast<char *>(malloc(size));
        memcpy(buffer, c.name, strlen(c.name) + 1);
        NqSortedInsertIndexed(&list_, make(7, buffer), c.maxlen);
        EXPECT_STREQ(buffer, c.result);
        EXPECT_TRUE(NqIsInList(&list_, node(7)));
        EXPECT_EQ(NqNodeCount(&list_), (int)taken.size() + 1);
        // Node 7 still points to the freed name here. The next round starts with NqNewList, which
        // forgets the nodes before the list is used again.
        free(buffer);
    }
}

struct ErrorLog {
    std::vector<std::string> texts;
    static int collect(char *, int, char *text, void *data)
    {
        static_cast<ErrorLog *>(data)->texts.push_back(text);
        return 0;
    }
};

TEST_F(Lists, SeekLimits)
{
    NqAddTail(&list_, make(0, "a"));
    NqAddTail(&list_, make(1, "b"));
    NqAddTail(&list_, make(2, "c"));
    NqNODE *cursor = nullptr;

    EXPECT_EQ(NqListSeek(&list_, &cursor, NqLSEEK_BEGINNING, 2), 1);
    EXPECT_EQ(cursor, node(2));
    // Three nodes have the positions 0 to 2. Seeking to 3 answers 0 and leaves the cursor on the
    // tail sentinel, which is not a real node.
    EXPECT_EQ(NqListSeek(&list_, &cursor, NqLSEEK_BEGINNING, 3), 0);
    EXPECT_EQ(cursor, tailSentinel());
    EXPECT_EQ(NqListSeek(&list_, &cursor, NqLSEEK_CURRENT, 1), 0) << "no step beyond the tail sentinel";
    EXPECT_EQ(cursor, tailSentinel());

    EXPECT_EQ(NqListSeek(&list_, &cursor, NqLSEEK_END, 0), 1);
    EXPECT_EQ(cursor, node(2));
    // Negative offsets go towards the head: two steps back from "c" reach "a", and one more ends
    // on the head sentinel with the answer 0.
    EXPECT_EQ(NqListSeek(&list_, &cursor, NqLSEEK_CURRENT, -2), 1);
    EXPECT_EQ(cursor, node(0));
    EXPECT_EQ(NqListSeek(&list_, &cursor, NqLSEEK_CURRENT, -1), 0);
    EXPECT_EQ(cursor, headSentinel());

    NqLIST empty;
    NqNewList(&empty);
    // A node from outside the list serves as a mark. In an empty list the seek answers 0 and does
    // not move the cursor.
    cursor = node(5);
    EXPECT_EQ(NqListSeek(&empty, &cursor, NqLSEEK_BEGINNING, 0), 0);
    EXPECT_EQ(cursor, node(5));
}

TEST_F(Lists, IllegalSeekCodeIsReported)
{
    NqTestHome home;
    ErrorLog errors;
    static NqAPP app;
    app.nqerror = ErrorLog::collect;
    app.nqerror_data = &errors;
    NqApplicationContext = &app;
    NqAddTail(&list_, make(0, "a"));
    NqNODE *cursor = node(0);
    EXPECT_EQ(NqListSeek(&list_, &cursor, 9, 1), 0);
    // An unknown code is reported once and leaves the cursor where it was.
    EXPECT_EQ(cursor, node(0));
    EXPECT_EQ(errors.texts, (Strings{"Illegal seek code"}));
    NqApplicationContext = nullptr;
}

TEST(ListsDeathTest, BrokenHeaderEndsTheProcess)
{
    NqLIST broken;
    NqNewList(&broken);
    // tail has to be null in a valid header, as it ends each walk over the list.
    broken.tail = reinterpret_cast<NqNODE *>(&broken);
    // Forked, so that the home made here is removed by this process after the child's abort.
    GTEST_FLAG_SET(death_test_style, "fast");
    NqTestHome home;
    static NqAPP app;
    // EXPECT_DEATH compares its pattern with what the child writes to standard error.
    app.nqerror = NqAppConsoleError; // the report reaches standard error
    NqApplicationContext = &app;
    EXPECT_DEATH(NqCheckListValidity(&broken), "Invalid list header");
    // The child alone is ended by the check, so this process goes on and must clear the pointer.
    NqApplicationContext = nullptr;
}

} // namespace
