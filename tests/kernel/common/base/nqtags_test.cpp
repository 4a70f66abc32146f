// Tag lists: iterator control entries, lookups, copies, sized queries and the gathering of
// variable arguments with its 255-pair limit.
#include <gtest/gtest.h>

#include <stdarg.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "support/nqtesthome.h"
#include "oops/nqapp.h"
#include "oops/nqtags.h"

namespace {

// Walks, searches, copies and queries tag lists, then drives the gathering of variable arguments
// to its limit. Several tests compare the identifiers that walk collects through NqTagNext, so a
// change in the iterator also shows in the copy and gathering tests. NqTAG_MORE hands over to
// another list, and entries behind it are not visited. The Gathering fixture points
// NqApplicationContext at an NqAPP whose error callback collects texts, so a test can check both
// the stored list and the complaint.
constexpr NqINT A = 1001, B = 1002, C = 1003, D = 1004;

// NqTagNext moves the cursor in state, also across chained lists, and returns the entry it found.
// The list must end in NqTAG_END or a NULL chain, or the loop would run past its end.
std::vector<NqINT> walk(NqTAG *list)
{
    std::vector<NqINT> idents;
    NqTAG *state = list, *t;
    while ((t = NqTagNext(&state)) != nullptr) idents.push_back(t->ident);
    // The end is sticky: a further call answers NULL again.
    EXPECT_EQ(NqTagNext(&state), nullptr);
    return idents;
}

using Idents = std::vector<NqINT>;

TEST(TagNext, ControlEntries)
{
    // The value of a closing entry means nothing to the iterator; 99 is there to show that.
    NqTAG empty[] = {{NqTAG_END, NqIntToWord(99)}};
    // Used from its second entry on, so the walk goes through a chain straight to a closing entry.
    // B behind the chain must not appear.
    NqTAG chained_end[] = {{A, NqIntToWord(1)}, {NqTAG_MORE, empty}, {B, NqIntToWord(2)}, {NqTAG_END, nullptr}};
    NqTAG tail[] = {{NqTAG_IGNORE, NqIntToWord(7)}, {C, NqIntToWord(3)}, {NqTAG_END, nullptr}};
    struct {
        const char *what;
        std::vector<NqTAG> list;
        Idents expected;
    } cases[] = {
        {"ignored entry",
         {{A, NqIntToWord(1)}, {NqTAG_IGNORE, NqIntToWord(5)}, {B, NqIntToWord(2)}, {NqTAG_END, nullptr}},
         {A, B}},
        {"NULL chain ends the list",
         {{A, NqIntToWord(1)}, {NqTAG_MORE, nullptr}, {B, NqIntToWord(2)}, {NqTAG_END, nullptr}},
         {A}},
        {"chain to an empty list", {{NqTAG_MORE, chained_end + 1}}, {}},
        {"chain continues",
         {{A, NqIntToWord(1)}, {NqTAG_MORE, tail}, {D, NqIntToWord(4)}, {NqTAG_END, nullptr}},
         {A, C}},
        {"line and file are ordinary",
         {{NqTAG_LINE, NqIntToWord(1)}, {NqTAG_FILE, NqIntToWord(2)}, {NqTAG_END, nullptr}},
         {NqTAG_LINE, NqTAG_FILE}},
        {"empty", {{NqTAG_END, nullptr}}, {}},
    };
    // Not const, because walk takes a pointer to modifiable entries.
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(walk(c.list.data()), c.expected);
    }

    // The state stays on the closing entry.
    NqTAG list[] = {{A, NqIntToWord(1)}, {NqTAG_END, nullptr}};
    NqTAG *state = list;
    NqTagNext(&state);
    EXPECT_EQ(NqTagNext(&state), nullptr);
    EXPECT_EQ(state, list + 1);
    NqTAG *chained = list + 1, *gone = nullptr;
    NqTAG more_null[] = {{NqTAG_MORE, nullptr}};
    gone = more_null;
    // A NULL chain leaves the cursor itself NULL. The extra call in walk then passes such a
    // cursor, so NqTagNext must accept it and answer NULL again.
    EXPECT_EQ(NqTagNext(&gone), nullptr);
    EXPECT_EQ(gone, nullptr);
    (void)chained;
}

TEST(TagNext, SizedEntriesWalkTheSameWay)
{
    NqSTAG tail[] = {{C, nullptr, 4}, {NqTAG_END, nullptr, 0}};
    // This query needs no closing entry of its own, since the chain leaves it for tail and does
    // not come back.
    NqSTAG query[] = {{A, nullptr, 4}, {NqTAG_IGNORE, nullptr, 0}, {NqTAG_MORE, tail, 0}};
    NqSTAG *state = query;
    // The iterator returns the entry itself and not a copy, so addresses can be compared.
    EXPECT_EQ(NqTagNextS(&state), query);
    EXPECT_EQ(NqTagNextS(&state), tail);
    EXPECT_EQ(NqTagNextS(&state), nullptr);
}

TEST(TagVal, FirstMatchControlEntriesAndDefault)
{
    NqTAG only_end[] = {{NqTAG_END, NqIntToWord(5)}};
    // The closing entry's own value, 5, must not be taken for an answer; the caller's default of
    // 77 comes back.
    EXPECT_EQ(NqTagVal(only_end, A, NqIntToWord(77)), NqIntToWord(77));

    NqTAG tail[] = {{C, NqIntToWord(30)}, {NqTAG_END, nullptr}};
    NqTAG list[] = {{A, NqIntToWord(10)}, {NqTAG_IGNORE, NqIntToWord(55)}, {A, NqIntToWord(11)}, {NqTAG_MORE, tail}};
    EXPECT_EQ(NqTagVal(list, A, nullptr), NqIntToWord(10)) << "the first of two";
    EXPECT_EQ(NqTagVal(list, C, nullptr), NqIntToWord(30)) << "through the chain";
    // NqTagVal also answers for control entries: NqTAG_IGNORE gives the value stored with it, and
    // NqTAG_MORE gives the chained list. NqTagFind below goes by the iterator and finds no ignored
    // entry.
    EXPECT_EQ(NqTagVal(list, NqTAG_IGNORE, nullptr), NqIntToWord(55));
    EXPECT_EQ(NqTagVal(list, NqTAG_MORE, nullptr), static_cast<void *>(tail));
    EXPECT_EQ(NqTagVal(list, D, NqIntToWord(-1)), NqIntToWord(-1));

    NqTAG null_chain[] = {{NqTAG_MORE, nullptr}};
    EXPECT_EQ(NqTagVal(null_chain, A, NqIntToWord(3)), NqIntToWord(3));

    EXPECT_EQ(NqTagFind(A, list), list);
    // The result points into the chained list, not into the list that was passed.
    EXPECT_EQ(NqTagFind(C, list), tail);
    EXPECT_EQ(NqTagFind(NqTAG_IGNORE, list), nullptr) << "the iterator passes over ignored entries";
}

TEST(TagCopy, CopyFlattensAndConcatAppendsAtTheChainEnd)
{
    NqTAG tail[] = {{NqTAG_IGNORE, NqIntToWord(0)}, {B, NqIntToWord(2)}, {NqTAG_END, nullptr}};
    NqTAG src[] = {{A, NqIntToWord(1)}, {NqTAG_MORE, tail}};
    NqTAG flat[8];
    // The copy has neither chain nor ignored entries: two entries in src and three in tail become
    // A, B and the closing entry.
    NqTagCopyA(flat, src);
    EXPECT_EQ(flat[0].ident, A);
    EXPECT_EQ(flat[1].ident, B);
    EXPECT_EQ(flat[1].value, NqIntToWord(2));
    EXPECT_EQ(flat[2].ident, NqTAG_END);

    NqTAG rest[8] = {{C, NqIntToWord(3)}, {NqTAG_END, nullptr}};
    NqTAG dst[8] = {{D, NqIntToWord(4)}, {NqTAG_MORE, rest}};
    // The new entries land in the last chained list, so it is rest and not dst that needs the
    // room: C stays at 0, A and B go to 1 and 2, and the end moves to 3.
    NqTagConcatA(dst, src);
    EXPECT_EQ(walk(dst), (Idents{D, C, A, B}));
    EXPECT_EQ(rest[3].ident, NqTAG_END) << "appended where the chained list ended";

    NqTAG ends_in_null[8] = {{D, NqIntToWord(4)}, {NqTAG_MORE, nullptr}};
    // A NULL chain left in place would end the walk after D, so the new pair must take over from
    // it.
    NqTagConcat(ends_in_null, A, NqIntToWord(1), 0);
    EXPECT_EQ(walk(ends_in_null), (Idents{D, A}));

    NqTAG pairs[8];
    // The bare 0 closes the arguments and has no value behind it. The ignored pair is dropped,
    // which puts the closing entry at index 2.
    NqTagCopy(pairs, A, NqIntToWord(1), B, NqIntToWord(2), NqTAG_IGNORE, NqIntToWord(0), 0);
    EXPECT_EQ(walk(pairs), (Idents{A, B}));
    EXPECT_EQ(pairs[2].ident, NqTAG_END);
}

TEST(TagGetSA, DeliversTheLowBytesOfTheValueWord)
{
    NqTAG list[] = {{A, NqIntToWord(0x1122334455667788)}, {NqTAG_END, nullptr}};
    struct {
        NqINT size;
        int delivered;
    } cases[] = {{1, 1}, {2, 2}, {4, 4}, {8, 8}, {12, 8}, {0, 0}, {-3, 0}};
    // A size of 12 still delivers 8 bytes, because the value word holds no more. Sizes 0 and -3
    // write nothing, yet the query answers 1, since the tag was found.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        unsigned char out[16];
        memset(out, 0xee, sizeof out);
        NqSTAG query[] = {{A, out, c.size}, {NqTAG_END, nullptr, 0}};
        EXPECT_EQ(NqTagGetSA(list, query), 1);
        // Low byte first, as on a little-endian machine: a size of 2 delivers 0x88 and 0x77.
        const unsigned char expected[8] = {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
        for (int i = 0; i < 16; i++) EXPECT_EQ(out[i], i < c.delivered ? expected[i] : 0xee) << "byte " << i;
    }
}

TEST(TagGetS, MissingTagsAnswerZeroAndKeepTheirDestination)
{
    NqTAG tail[] = {{B, NqIntToWord(-2)}, {NqTAG_END, nullptr}};
    NqTAG list[] = {{A, NqIntToWord(7)}, {NqTAG_MORE, tail}};
    NqINT a = 0, missing = 123;
    void *b = nullptr;
    // The casts matter: variable arguments are not converted to the type the callee reads, and
    // sizeof yields a size_t where the other calls pass an int.
    EXPECT_EQ(NqTagGetS(list, A, &a, (int)sizeof a, B, &b, (int)sizeof b, 0), 1);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, NqIntToWord(-2));
    a = 0;
    EXPECT_EQ(NqTagGetS(list, C, &missing, 4, A, &a, 4, 0), 0);
    EXPECT_EQ(missing, 123);
    EXPECT_EQ(a, 7) << "found ones are still delivered";

    NqSTAG more[] = {{B, &b, 8}, {NqTAG_END, nullptr, 0}};
    b = nullptr;
    // In a sized query the chain takes only a pointer, with no size and no closing 0 after it.
    // Both lists must be satisfied for the answer to be 1.
    EXPECT_EQ(NqTagGetS(list, A, &a, 4, NqTAG_MORE, more), 1);
    EXPECT_EQ(b, NqIntToWord(-2));
}

TEST(TagIds, TypeLetterAndNameCharacters)
{
    const NqINT id = NqTT_MAKEID('S', 'p', 'o', 's');
    EXPECT_EQ(NqTT_TYPE(id), NqTT_S);
    EXPECT_EQ(id & NqTT_MASK(0xff), NqTT_SMASK);
    // Name characters are counted from behind the type letter, so index 0 is p and index 2 is the
    // last s.
    EXPECT_EQ(NqTT_NAMECHAR(id, 0), 'p');
    EXPECT_EQ(NqTT_NAMECHAR(id, 2), 's');
    EXPECT_TRUE(NqTT_HASNAME(id));
    // One character that cannot be part of a name, here the value 1, is enough to lose it.
    EXPECT_FALSE(NqTT_HASNAME(NqTT_MAKEID('S', 'p', 1, 's')));
    // A plain small number carries no type letter and counts as regular.
    EXPECT_EQ(NqTT_TYPE(4711), NqTT_REGULAR);
}

// ---- gathering (tag, value, ..., 0) arguments ----

struct ErrorLog {
    std::vector<std::string> texts;
    // Static, so it can serve as a plain callback; data must point to an ErrorLog.
    static int collect(char *, int, char *text, void *data)
    {
        static_cast<ErrorLog *>(data)->texts.push_back(text);
        return 0;
    }
};

class Gathering : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A value-initialised NqAPP, so that fields not set below hold no leftovers.
        app_ = NqAPP();
        app_.nqerror = ErrorLog::collect;
        app_.nqerror_data = &errors_;
        app_.appname = const_cast<char *>("TagTest");
        NqApplicationContext = &app_;
        // The filler is neither zero nor a valid list, so a closing entry that was not written
        // shows up.
        memset(gathered_, 0xcd, sizeof gathered_);
    }
    // app_ dies with the fixture, so the global pointer must not outlive it.
    void TearDown() override { NqApplicationContext = nullptr; }

    // What a variadic wrapper does; the gathered list is kept for the checks.
    static int gather(NqTAG *out, NqINT first_tag, ...)
    {
        va_list ap;
        // first_tag is a named parameter, so ap starts at the value that belongs to it. If
        // first_tag is 0, there is nothing to read.
        va_start(ap, first_tag);
        int count = NqTagGatherV(out, first_tag, ap);
        va_end(ap);
        return count;
    }

    NqTestHome home_;
    NqAPP app_;
    ErrorLog errors_;
    // The tests read up to index 255: 255 pairs and the closing entry.
    NqTAG gathered_[NqMAX_TAGS];
};

// 254 pairs of (NqTAG_FIRST, 1), written out by the preprocessor.
#define NQT_PAIR NqTAG_FIRST, NqIntToWord(1)
#define NQT_PAIRS2 NQT_PAIR, NQT_PAIR
#define NQT_PAIRS8 NQT_PAIRS2, NQT_PAIRS2, NQT_PAIRS2, NQT_PAIRS2
#define NQT_PAIRS32 NQT_PAIRS8, NQT_PAIRS8, NQT_PAIRS8, NQT_PAIRS8
#define NQT_PAIRS128 NQT_PAIRS32, NQT_PAIRS32, NQT_PAIRS32, NQT_PAIRS32
// The sum is 128 + 3 * 32 + 3 * 8 + 3 * 2 = 254, one short of the limit, so each test adds the
// pairs that decide its case.
#define NQT_PAIRS254                                                                                                   \
    NQT_PAIRS128, NQT_PAIRS32, NQT_PAIRS32, NQT_PAIRS32, NQT_PAIRS8, NQT_PAIRS8, NQT_PAIRS8, NQT_PAIRS2, NQT_PAIRS2,   \
        NQT_PAIRS2

TEST_F(Gathering, PairsEndMoreStopsAndLaterPairsAreNotRead)
{
    NqTAG other[] = {{C, NqIntToWord(3)}, {NqTAG_END, nullptr}};
    // The chain counts as a pair and ends the gathering, hence 2. It also ends the stored list, so
    // B is not taken over.
    EXPECT_EQ(gather(gathered_, A, NqIntToWord(1), NqTAG_MORE, other, B, NqIntToWord(2), 0), 2);
    EXPECT_EQ(gathered_[1].ident, NqTAG_MORE);
    EXPECT_EQ(gathered_[1].value, static_cast<void *>(other));
    EXPECT_EQ(walk(gathered_), (Idents{A, C}));

    EXPECT_EQ(gather(gathered_, 0), 0);
    EXPECT_EQ(gathered_[0].ident, NqTAG_END);
    EXPECT_TRUE(errors_.texts.empty());
}

TEST_F(Gathering, ExactlyTwoHundredFiftyFivePairsFit)
{
    EXPECT_EQ(gather(gathered_, NQT_PAIRS254, D, NqIntToWord(99), 0), 255);
    EXPECT_EQ(gathered_[254].ident, D);
    EXPECT_EQ(gathered_[254].value, NqIntToWord(99));
    EXPECT_EQ(gathered_[255].ident, NqTAG_END);
    EXPECT_TRUE(errors_.texts.empty());
}

TEST_F(Gathering, TheTwoHundredFiftySixthPairIsReportedAndDropped)
{
    // 254 + 1 pairs fill the list, which makes D the 256th. The returned count is that of the
    // stored pairs, not of those passed.
    EXPECT_EQ(gather(gathered_, NQT_PAIRS254, NQT_PAIR, D, NqIntToWord(99), 0), 255);
    EXPECT_EQ(gathered_[254].ident, NqTAG_FIRST);
    EXPECT_EQ(gathered_[255].ident, NqTAG_END);
    EXPECT_EQ(NqTagVal(gathered_, D, nullptr), nullptr);
    EXPECT_EQ(errors_.texts, (std::vector<std::string>{"too many tags"}));

    // A chain as the 256th pair does not fit either.
    errors_.texts.clear();
    NqTAG other[] = {{C, NqIntToWord(3)}, {NqTAG_END, nullptr}};
    // No 0 follows the chain, because a chain ends the arguments by itself.
    EXPECT_EQ(gather(gathered_, NQT_PAIRS254, NQT_PAIR, NqTAG_MORE, other), 255);
    EXPECT_EQ(gathered_[255].ident, NqTAG_END);
    EXPECT_EQ(errors_.texts.size(), 1u);
}

TEST_F(Gathering, CopyWithTooManyPairsStillCopiesTheFirst255)
{
    static NqTAG copy[NqMAX_TAGS + 4];
    NqTagCopy(copy, NQT_PAIRS254, NQT_PAIR, D, NqIntToWord(99), 0);
    // Too many pairs do not spoil the copy: it stays a closed list of 255 entries, with one
    // report.
    EXPECT_EQ(walk(copy).size(), 255u);
    EXPECT_EQ(errors_.texts.size(), 1u);
}

// Expands to a variable named sink, which the test using it must declare; all triples write to
// that same place.
#define NQT_TRIPLE NqTAG_FIRST, &sink, 4
#define NQT_TRIPLES2 NQT_TRIPLE, NQT_TRIPLE
#define NQT_TRIPLES8 NQT_TRIPLES2, NQT_TRIPLES2, NQT_TRIPLES2, NQT_TRIPLES2
#define NQT_TRIPLES32 NQT_TRIPLES8, NQT_TRIPLES8, NQT_TRIPLES8, NQT_TRIPLES8
#define NQT_TRIPLES128 NQT_TRIPLES32, NQT_TRIPLES32, NQT_TRIPLES32, NQT_TRIPLES32
#define NQT_TRIPLES254                                                                                                 \
    NQT_TRIPLES128, NQT_TRIPLES32, NQT_TRIPLES32, NQT_TRIPLES32, NQT_TRIPLES8, NQT_TRIPLES8, NQT_TRIPLES8,             \
        NQT_TRIPLES2, NQT_TRIPLES2, NQT_TRIPLES2

TEST_F(Gathering, SizedTriplesHaveTheSameLimit)
{
    NqTAG list[] = {{NqTAG_FIRST, NqIntToWord(5)}, {D, NqIntToWord(42)}, {NqTAG_END, nullptr}};
    NqINT sink = 0, last = 0;
    // D is the 255th triple here and is still answered.
    EXPECT_EQ(NqTagGetS(list, NQT_TRIPLES254, D, &last, 4, 0), 1);
    EXPECT_EQ(last, 42);
    EXPECT_TRUE(errors_.texts.empty());

    last = 0;
    // One more triple in front makes D the 256th, so its destination keeps the 0 set just before.
    NqTagGetS(list, NQT_TRIPLES254, NQT_TRIPLE, D, &last, 4, 0);
    EXPECT_EQ(last, 0) << "the 256th triple is dropped";
    EXPECT_EQ(sink, 5);
    EXPECT_EQ(errors_.texts, (std::vector<std::string>{"too many tags"}));
}

} // namespace
