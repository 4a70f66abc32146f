// Memory blocks, bounded strings, wildcard matching and the allocation-failure report.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/nqtesthome.h"
#include "oops/nqapp.h"
#include "oops/nqappstr.h"
#include "oops/nqmem.h"

namespace {

// Runs the base library's matcher, allocator and string helpers against fixed expectations.
// Buffers are first filled with a marker byte, so a write that goes too far or stops too early
// shows up. The failure tests ask for 2^62 bytes in a child process: recordFailure, installed in
// an NqAPP, copies what the library reports into a FailureReport, reportIs compares it, and the
// verdict returns as the exit code. NqApplicationContext is the shared state, and it must point at
// the filled NqAPP before the failing request is made.
struct MatchCase {
    const char *string;
    const char *pattern;
    int exact;       // NqStringMatch
    int ignore_case; // NqStringMatchIgnoreCase
};

// Sets stay case-sensitive even in the case-blind matcher: Q fails [a-z] in both, while the
// escaped letter in \a still matches A there. A range may run backwards, so [c-a] accepts b. An
// empty set, an unclosed set and a lone backslash at the end match nothing in these rows, and a
// dash just before the closing bracket stands for itself.
const MatchCase kMatchCases[] = {
    {"abc", "abc", 1, 1},
    {"abc", "ab", 0, 0},
    {"ab", "abc", 0, 0},
    {"apple", "a*", 1, 1},
    {"banana", "a*", 0, 0},
    {"", "*", 1, 1},
    {"", "**", 1, 1},
    {"", "?", 0, 0},
    {"x", "?", 1, 1},
    {"xy", "?", 0, 0},
    {"b", "[c-a]", 1, 1},
    {"b", "[a-c]", 1, 1},
    {"d", "[c-a]", 0, 0},
    {"q", "[xyq]", 1, 1},
    {"a", "[]", 0, 0},
    {"]", "[]", 0, 0},
    {"a", "[abc", 0, 0},
    {"", "[abc", 0, 0},
    {"-", "[a-]", 1, 1},
    {"a", "[a-]", 1, 1},
    {"*", "\\*", 1, 1},
    {"x", "\\*", 0, 0},
    {"a", "a\\", 0, 0},
    {"", "\\", 0, 0},
    {"HELLO", "h?llo", 0, 1},
    {"A", "\\a", 0, 1},
    {"Q", "[a-z]", 0, 0},
    {"A", "[a]", 0, 0},
    {"Toolbar", "tool*", 0, 1},
    {"1", "\\1", 1, 1},
    {"mississippi", "m*iss*ppi", 1, 1},
    {"mississippi", "m*iss*x", 0, 0},
    {"abc", "*?*?*?*", 1, 1},
    {"ab", "*?*?*?*", 0, 0},
    {"Cannot load libfoo.so", "*libfoo.so", 1, 1},
    {"Cannot load libfoo.so.1", "*libfoo.so", 0, 0},
    {"abcd", "a*[c-d]", 1, 1},
    {"abce", "a*[c-d]", 0, 0},
    {"\xe4", "[\xe0-\xef]", 1, 1}, // bytes above 127: ranges compare signed bytes consistently
    // Many stars against a long near-miss: must finish at once, not try every split.
    {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "a*a*a*a*a*a*a*a*a*a*a*a*b", 0, 0},
};

TEST(StringMatch, TableOfPatterns)
{
    for (const MatchCase &c : kMatchCases) {
        // All rows share the two expectations below, so the trace is what names the failing row.
        SCOPED_TRACE(std::string("string \"") + c.string + "\" pattern \"" + c.pattern + "\"");
        EXPECT_EQ(NqStringMatch(c.string, c.pattern), c.exact);
        EXPECT_EQ(NqStringMatchIgnoreCase(c.string, c.pattern), c.ignore_case);
    }
}

TEST(Memory, SmallRequestsGetEightUsableBytes)
{
    // A request for zero bytes is valid and yields a real block, which the caller must free.
    char *plain = static_cast<char *>(NqAllocMem(0, 0));
    ASSERT_NE(plain, nullptr);
    memset(plain, 0xab, NqMEM_MINBLOCK); // the sanitizer catches a smaller block
    NqFreeMem(plain, 0);

    unsigned char *cleared = static_cast<unsigned char *>(NqAllocMem(1, NqMEMF_CLEAR));
    ASSERT_NE(cleared, nullptr);
    // Clearing must cover the whole minimum block, not just the one byte asked for.
    for (int i = 0; i < NqMEM_MINBLOCK; i++) EXPECT_EQ(cleared[i], 0) << "byte " << i;
    NqFreeMem(cleared, 1);
}

TEST(Memory, ResizeKeepsContentsAndClearsGrowth)
{
    void *same = NqAllocMem(16, 0);
    EXPECT_EQ(NqReAllocMem(same, 16, 16, 0), same);
    EXPECT_EQ(NqReAllocMem(same, 4, 6, 0), same) << "both sizes are the 8-byte minimum";
    NqFreeMem(same, 16);
    // Nothing resized to nothing stays NULL, unlike NqAllocMem(0, 0), which returns a block.
    EXPECT_EQ(NqReAllocMem(nullptr, 0, 0, 0), nullptr);

    unsigned char *block = static_cast<unsigned char *>(NqAllocMem(4, 0));
    ASSERT_NE(block, nullptr);
    // Only 4 bytes were requested, but all 8 usable ones are filled. The resize must count the old
    // block as 8 bytes: bytes 4 to 7 survive, and clearing starts at 8, not at 4.
    memset(block, 0xab, NqMEM_MINBLOCK);
    block = static_cast<unsigned char *>(NqReAllocMem(block, 4, 20, NqMEMF_CLEAR));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 8; i++) EXPECT_EQ(block[i], 0xab) << "kept byte " << i;
    for (int i = 8; i < 20; i++) EXPECT_EQ(block[i], 0) << "cleared byte " << i;
    NqFreeMem(block, 20);

    // With no old block the resize acts as a plain allocation, and the flag then clears from byte
    // 0 up to the last one, 11.
    char *fresh = static_cast<char *>(NqReAllocMem(nullptr, 0, 12, NqMEMF_CLEAR));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh[11], 0);
    NqFreeMem(fresh, 12);
}

TEST(Strings, DuplicateAllocateFree)
{
    EXPECT_EQ(NqStrDup(nullptr), nullptr);
    // Size 0 gives NULL here, while any block from the call with size 5 starts out as an empty
    // string.
    EXPECT_EQ(NqStrAlloc(0), nullptr);
    char *copy = NqStrDup("cube");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "cube");
    NqStrFree(copy);
    char *empty = NqStrAlloc(5);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    NqStrFree(empty);
    NqStrFree(nullptr);
}

TEST(Strings, BoundedCopyFillsTheWholeBuffer)
{
    char buffer[8];
    memset(buffer, 'x', sizeof buffer);
    // The limit counts the terminator, so 4 leaves room for three characters.
    NqStrCpy(buffer, "abcdef", 4);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'x') << "nothing past max bytes";

    memset(buffer, 'x', sizeof buffer);
    NqStrCpy(buffer, "ab", 6);
    EXPECT_STREQ(buffer, "ab");
    // The rest of the limit is padded with zeros, as strncpy does: "ab" with limit 6 writes zeros
    // to bytes 2 to 5 and leaves byte 6 alone.
    for (int i = 2; i < 6; i++) EXPECT_EQ(buffer[i], '\0') << "byte " << i;
    EXPECT_EQ(buffer[6], 'x');
}

TEST(Strings, BoundedConcatenation)
{
    // One byte longer than the limit of 10 used below, so that buffer[10] can serve as a guard.
    char buffer[11];
    memset(buffer, 'x', sizeof buffer);
    strcpy(buffer, "abcdefgh");
    // The limit is the size of the whole buffer, not of the added part: eight letters and the
    // terminator leave room for one more, so only the x of "xyz" fits.
    NqStrCat(buffer, "xyz", 10);
    EXPECT_STREQ(buffer, "abcdefghx");
    EXPECT_EQ(buffer[10], 'x') << "nothing past max bytes";

    char full[5] = {'a', 'b', 'c', 'd', 'z'}; // no terminator within max 4
    // When no terminator lies within the limit, the last byte inside it becomes one. The d is
    // lost, and nothing of "more" is added.
    NqStrCat(full, "more", 4);
    EXPECT_STREQ(full, "abc");

    char room[16] = "ab";
    NqStrCat(room, "cd", sizeof room);
    EXPECT_STREQ(room, "abcd");
}

TEST(Strings, CaseBlindComparison)
{
    // Only the first three characters count; the difference between e and i in the fourth is not
    // reached.
    EXPECT_EQ(NqStrNCaseCmp("CUBe", "cubic", 3), 0);
    EXPECT_EQ(NqStrNCaseCmp("abc", "xyz", 0), 0);
    EXPECT_LT(NqStrCaseCmp("Cube", "cubf"), 0);
    EXPECT_EQ(NqStrCaseCmp("Sphere", "sPHERE"), 0);
    EXPECT_LT(NqStrCaseCmp("ab", "abc"), 0);
    EXPECT_GT(NqStrCaseCmp("abc", "ab"), 0);
    // Bytes above 127 are looked up as unsigned values: they sort after the letters.
    EXPECT_GT(NqStrCaseCmp("\xe4", "a"), 0);
    // The hex escape ends at the x, which is no hex digit, so the first string holds two bytes.
    EXPECT_GT(NqStrNCaseCmp("\xe4x", "ax", 2), 0);
}

TEST(Strings, RemoveCharsOfKind)
{
    char text[] = "a-b--c-";
    // The text is shortened in place, so it must be a writable array and not a literal. Runs of
    // the character and one at the end go as well.
    NqStrRemoveCharsOfKind(text, '-');
    EXPECT_STREQ(text, "abc");
}

// ---- the allocation-failure report ----

constexpr size_t kHugeRequest = size_t(1) << 62;

// The starting line of -1 differs from the 0 that a real report carries, so an untouched record
// cannot pass for one. The strings are copies and stay valid after the handler returns.
struct FailureReport {
    int calls = 0;
    std::string file, text;
    int line = -1;
    void *data = nullptr;
};

// Fits NqAPP's nqerror callback; data is whatever nqerror_data holds and must point to a
// FailureReport. Both file and text must be real strings, since assigning a null char pointer to
// std::string is undefined.
int recordFailure(char *file, int line, char *text, void *data)
{
    FailureReport *report = static_cast<FailureReport *>(data);
    report->calls++;
    report->file = file;
    report->line = line;
    report->text = text;
    report->data = data;
    return 0;
}

// Returns a bool and prints the mismatch itself, because it runs in the child process, where a
// failed EXPECT would not fail the parent's test. Two reports count as wrong even when the text is
// right.
bool reportIs(const FailureReport &report, const std::string &text)
{
    bool ok = report.calls == 1 && report.file.empty() && report.line == 0 && report.text == text;
    if (!ok)
        fprintf(stderr, "calls %d, file \"%s\", line %d, text \"%s\"; wanted \"%s\"\n", report.calls,
                report.file.c_str(), report.line, report.text.c_str(), text.c_str());
    return ok;
}

// A sanitizer's allocator aborts on a huge request unless it was told at start to answer
// NULL, so these checks run in a fresh copy of the test program started with that option.
void runWithNullAllocator(const std::function<bool()> &check)
{
    // The "threadsafe" style starts the program anew, so the sanitizer reads its options again. A
    // plain fork would keep those already read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char *sanitizer : {"ASAN_OPTIONS", "TSAN_OPTIONS"}) { // the address or the thread sanitizer's
        const char *options = getenv(sanitizer);
        // Appending after a colon keeps the options that are already set.
        std::string with_null = std::string(options ? options : "") + ":allocator_may_return_null=1";
        setenv(sanitizer, with_null.c_str(), 1);
    }
    EXPECT_EXIT(exit(check() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// The "english" folder must match the language set in the NqAPP. The temporary stream closes at
// the end of its statement, so the file is complete when NqAppInitStrings runs, and each call
// replaces the previous text.
void writeKernelCatalogue(const std::string &home, const std::string &text)
{
    std::filesystem::path dir = std::filesystem::path(home) / NqGetUserFolder() / "locale" / "english";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "nqcommon.cat") << "[nqappstr]\nNotEnoughMemory=" << text << "\n";
}

TEST(AllocFailure, ReportedToHandlerWithSizeAndLetterU)
{
    runWithNullAllocator([] {
        NqTestHome home;
        FailureReport report;
        // Static, because NqApplicationContext still points at it after the lambda has returned
        // and exit() runs.
        static NqAPP app;
        app.appname = const_cast<char *>("MemTest");
        app.nqerror = recordFailure;
        app.nqerror_data = &report;
        NqApplicationContext = &app;

        bool ok = NqAllocMem(kHugeRequest, NqMEMF_CLEAR) == nullptr;
        // 1 << 62 is 4611686018427387904, and the built-in text puts a literal u behind it. Since
        // ok stands last, reportIs still runs and prints after an earlier failure.
        ok = reportIs(report, "Cannot allocate 4611686018427387904u bytes") && ok;
        ok = report.data == &report && ok;

        report = FailureReport();
        ok = NqAllocSilent(kHugeRequest, 0) == nullptr && ok;
        ok = report.calls == 0 && ok; // the silent form reports nothing

        char *block = static_cast<char *>(NqAllocMem(8, 0));
        // A failed resize is silent too, so the call count must still be 0.
        ok = NqReAllocMem(block, 8, kHugeRequest, 0) == nullptr && report.calls == 0 && ok;
        NqFreeMem(block, 8); // still the caller's after the failed resize
        return ok;
    });
}

TEST(AllocFailure, LocalisedTextUsedOnlyWithOneIntegerConversion)
{
    runWithNullAllocator([] {
        NqTestHome home;
        FailureReport report;
        static NqAPP app;
        app.appname = const_cast<char *>("MemTest");
        strcpy(app.language, "english");
        app.nqerror = recordFailure;
        app.nqerror_data = &report;
        NqApplicationContext = &app;

        // Accepted texts hold exactly one plain integer conversion, which is filled with the full
        // 64-bit size; %% does not count, and a width of 5 cuts nothing from the 19 digits. A %s,
        // a second conversion, none at all, a length modifier or a star width brings back the
        // built-in text.
        struct {
            const char *catalogue;
            const char *shown;
        } cases[] = {
            {"Kein Speicher: %d Bytes", "Kein Speicher: 4611686018427387904 Bytes"},
            {"%% frei, %5u fehlen", "% frei, 4611686018427387904 fehlen"},
            {"Kein Speicher: %s", "Cannot allocate 4611686018427387904u bytes"},
            {"%d von %d Bytes", "Cannot allocate 4611686018427387904u bytes"},
            {"Kein Speicher", "Cannot allocate 4611686018427387904u bytes"},
            {"%ld Bytes", "Cannot allocate 4611686018427387904u bytes"},
            {"%*d Bytes", "Cannot allocate 4611686018427387904u bytes"},
        };
        bool ok = true;
        for (const auto &c : cases) {
            writeKernelCatalogue(home.path(), c.catalogue);
            NqAppInitStrings(&app);
            // Confirms that the catalogue was really loaded. Without this, the rows expecting the
            // built-in text would pass even if the file had never been read.
            bool localised = strcmp(NqAppStr(NqAPPS_ERR_NOTENOUGHMEMORY), c.catalogue) == 0;
            report = FailureReport();
            ok = NqAllocMem(kHugeRequest, 0) == nullptr && localised && reportIs(report, c.shown) && ok;
            NqAppCloseStrings(&app);
        }
        return ok;
    });
}

} // namespace
