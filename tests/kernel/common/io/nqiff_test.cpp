// The IFF class on real files: exact bytes of written files (against fixtures), reading them
// back, native and big-endian values, the end-of-chunk rules, 64-bit chunks, and a table of
// truncated and corrupt files that must each fail cleanly.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "support/file_fixture.h"

namespace {

using IffTest = KernelFileTest;

// Most of these are plain labels to the tests, but LIST has a meaning in this code: walk()
// descends into chunks of that identifier and skips the others.
const NqINT kHEAD = MakeID('H', 'E', 'A', 'D'), kLIST = MakeID('L', 'I', 'S', 'T'), kITEM = MakeID('I', 'T', 'E', 'M'),
            kNAME = MakeID('N', 'A', 'M', 'E'), kABCD = MakeID('A', 'B', 'C', 'D');

// Fills the bytes from the last to the first, taking the low 8 bits of v each time, so the highest
// byte comes first: be(18, 8) is seven zeros and then 18. A value too large for the width loses
// its high bytes without notice.
Bytes be(unsigned long long v, int width)
{
    Bytes b(static_cast<size_t>(width));
    for (int i = width - 1; i >= 0; --i, v >>= 8) b[static_cast<size_t>(i)] = static_cast<unsigned char>(v);
    return b;
}

// Takes the characters without the terminating zero, so that identifiers come out as exactly four
// bytes.
Bytes text(const char *s) { return Bytes(s, s + strlen(s)); }

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A chunk as a file holds it: identifier, big-endian size (data and pad), data, pad.
Bytes chunk(const char *id, const Bytes &data, int width = 8)
{
    // The pad is added before the size is taken, so the size field counts it: chunk("ITEM", {7})
    // gives the size 2 and the data 7, 0. A test that needs an odd size or a wrong one has to
    // build its chunk by hand with text() and be().
    Bytes padded = data;
    if (padded.size() & 1) padded.push_back(0);
    return cat({text(id), be(padded.size(), width), padded});
}

// Wraps chunks into the outer chunk of a file. The width picks the identifier, and the size also
// covers the four bytes of the form type: one padded two-byte chunk gives 4 + 4 + 8 + 2 = 18 with
// 8-byte sizes and 4 + 4 + 4 + 2 = 14 with 4-byte sizes. The chunks passed in must have been built
// with the same width.
Bytes form(const Bytes &chunks, int width = 8)
{
    return chunk(width == 8 ? "NqD8" : "FORM", cat({text("NqD4"), chunks}), width);
}

// Opens writers and readers on files in the test's directory and wraps the messages that the tests
// send most. The caller owns each object returned and has to delete it; for a writer this is also
// what ends the outer chunk.
class IffFiles : public IffTest {
  protected:
    NqOBJ *writer(const std::string &name, NqINT outer, int large = 1, int native = 1)
    {
        // The identifiers are passed by address, and both variables are gone once this function
        // returns, so they can only serve during creation.
        NqINT type = NqIFF_SCENE;
        return NqObjectCreate(NqCLID_IFF, NqFIA_FileName, path(name).c_str(), NqFIA_Mode, "wb", NqIFFA_ChunkID, &outer,
                              NqIFFA_SubID, &type, NqIFFA_Large, large, NqIFFA_Native, native, NqTAG_END);
    }

    NqOBJ *reader(const std::string &name, int native = 1, int *error = nullptr)
    {
        // Cleared first, so that a test comparing these fields sees what this open stored and not
        // what an earlier reader left there.
        outerId = 0;
        formType = 0;
        return NqObjectCreate(NqCLID_IFF, NqFIA_FileName, path(name).c_str(), NqFIA_Mode, "rb", NqIFFA_ChunkID,
                              &outerId, NqIFFA_SubID, &formType, NqIFFA_Native, native, NqRA_Error, error, NqTAG_END);
    }

    // Each call overwrites the same in.iff, so a reader from an earlier call should be deleted
    // before the next one is made.
    NqOBJ *readerOf(const Bytes &bytes, int *error = nullptr)
    {
        writeBytes(path("in.iff"), bytes);
        return reader("in.iff", 1, error);
    }

    // The position comes back in the pointer result itself; the pointer must not be followed.
    static long long tell(NqOBJ *f) { return reinterpret_cast<intptr_t>(NqSendMsgA(f, NqFM_TELL, nullptr)); }
    // False has two meanings: the enclosing chunk holds no further chunk, or the next header is
    // corrupt. Only the object's error code or the collected reports tell them apart.
    static bool begin(NqOBJ *f, NqINT *id) { return NqSendMsgA(f, NqIFFM_BEGINREAD, id) != nullptr; }
    static bool end(NqOBJ *f) { return NqSendMsgA(f, NqIFFM_ENDREAD, nullptr) != nullptr; }

    // Filled in by creation through the addresses that reader() passes, so they describe the file
    // opened last.
    NqINT outerId = 0, formType = 0;
};

// Writes the nested file of the fixtures: HEAD {LONG 1, WORD 2}, LIST {ITEM {7}, NAME {"ab"}}.
void writeNested(NqOBJ *w)
{
    // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
    // to compare the file.
    ASSERT_NE(w, nullptr);
    EXPECT_NE(NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(kHEAD)), nullptr);
    // Integers travel in the message argument itself, whereas floating-point values are passed by
    // address, as in writeMixed().
    EXPECT_TRUE(NqSendMsgA(w, NqFM_WRITELONG, nqword(1)));
    EXPECT_TRUE(NqSendMsgA(w, NqFM_WRITEWORD, nqword(2)));
    // ENDWRITE returns the object on success and null on failure, hence the comparison with w.
    EXPECT_EQ(NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr), w);
    NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(kLIST));
    NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(kITEM));
    // A single byte makes the chunk odd, so ending it has to add a pad.
    EXPECT_TRUE(NqSendMsgA(w, NqFM_WRITEBYTE, nqword(7)));
    EXPECT_EQ(NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr), w);
    NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(kNAME));
    EXPECT_TRUE(NqSendMsgA(w, NqFM_WRITESTR, const_cast<char *>("ab")));
    EXPECT_EQ(NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr), w);
    // NAME was ended just above, so this one ends LIST; chunks close from the innermost outwards.
    EXPECT_EQ(NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr), w);
    NqObjectDelete(w); // ends the outer chunk
}

TEST_F(IffFiles, SmallFilesHaveExactBytes)
{
    // The sizes are worked out by hand: 18 is the form type (4), the identifier (4), the size
    // field (8) and the padded data (2); with a 4-byte size field it is 14. The inner size is 2
    // because the pad counts.
    struct Case {
        NqINT outer;
        int large;
        Bytes expected;
    } cases[] = {
        {NqIFF_FORM64, 1, cat({text("NqD8"), be(18, 8), text("NqD4"), text("ABCD"), be(2, 8), {7, 0}})},
        {NqIFF_FORM32, 0, cat({text("FORM"), be(14, 4), text("NqD4"), text("ABCD"), be(2, 4), {7, 0}})},
    };
    for (const Case &c : cases) {
        NqOBJ *w = writer("small.iff", c.outer, c.large);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(kABCD)), nullptr);
        NqSendMsgA(w, NqFM_WRITEBYTE, nqword(7));
        NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr);
        NqObjectDelete(w);
        // The file is complete only after the delete above, which ends the outer chunk.
        EXPECT_EQ(readBytes(path("small.iff")), c.expected);
    }
}

TEST_F(IffFiles, NestedFileMatchesTheFixturesByteForByte)
{
    writeNested(writer("n64.iff", NqIFF_FORM64));
    EXPECT_EQ(readBytes(path("n64.iff")), fixture("nested64.iff"));
    // This variant differs from the first in two independent ways: 4-byte chunk sizes, and values
    // written big-endian instead of in native order.
    writeNested(writer("n32.iff", NqIFF_FORM32, 0, 0));
    EXPECT_EQ(readBytes(path("n32.iff")), fixture("nested32be.iff"));
}

// Writes the mixed file of the fixtures: every typed value with strings, a file name and an
// odd block in HEAD; a nested 32-bit form; lists of value chunks as a scene holds them; with
// `big`, chunks of more than one stream buffer (4 KiB) whose size fields lie behind bytes
// already written out.
void writeMixed(NqOBJ *w, bool big)
{
    ASSERT_NE(w, nullptr);
    // A third has no exact binary form, so its low bytes are not zero and a lost or swapped byte
    // shows in the comparison.
    NqFLOAT d = -1.0 / 3;
    NqFLOAT32 f = 6.5f;
    NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(kHEAD));
    NqSendMsgA(w, NqFM_WRITELONG, nqword(-123456));
    NqSendMsgA(w, NqFM_WRITEWORD, nqword(0x1234));
    NqSendMsgA(w, NqFM_WRITEBYTE, nqword(-5));
    // All eight bytes differ, so any wrong byte order is visible.
    NqSendMsgA(w, NqFM_WRITELONGLONG, nqword(0x0102030405060708LL));
    NqSendMsgA(w, NqFM_WRITEFLOAT, &d);
    NqSendMsgA(w, NqFM_WRITEFLOAT32, &f);
    // The two sizes take the two encodings: 77 is written as a count byte of 4 and four bytes, and
    // a size above 32 bits as a count byte of 8 and eight bytes.
    NqSendMsgA(w, NqFM_WRITESIZE, nqword(77));
    NqSendMsgA(w, NqFM_WRITESIZE, nqword((1LL << 32) + 1));
    NqSendMsgA(w, NqFM_WRITESTR, const_cast<char *>("name"));
    NqSendMsgA(w, NqFM_WRITEFILENAME, const_cast<char *>("a/b"));
    NqSendMsg(w, NqFM_WRITE, NqFIA_Buffer, "xyz", NqFIA_Size, 3, NqTAG_END);
    EXPECT_EQ(NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr), w);
    NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(NqIFF_FORM32));
    // BEGINWRITE on a form writes no form type, so it has to follow by hand; only the outer chunk
    // gets its type from NqIFFA_SubID.
    NqSendMsg(w, NqFM_WRITE, NqFIA_Buffer, "NqRF", NqFIA_Size, 4, NqTAG_END);
    NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(kITEM));
    // Two bytes and one byte make three, so this chunk is padded as well, here inside the inner
    // form.
    NqSendMsgA(w, NqFM_WRITEWORD, nqword(-2));
    NqSendMsgA(w, NqFM_WRITEBYTE, nqword(9));
    EXPECT_EQ(NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr), w);
    EXPECT_EQ(NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr), w);
    // With 120 values the three chunks of a list hold 120, 121 and 122 pairs of 12 bytes, 4356 in
    // all. With the extra byte, its pad and three 12-byte headers a LIST comes to 4394 bytes, more
    // than the 4096 of the buffer.
    const int lists = 2, values = big ? 120 : 3;
    for (int l = 0; l < lists; ++l) {
        NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(kLIST));
        for (int c = 0; c < 3; ++c) {
            NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(MakeID('D', 'A', 'T', 'A')));
            for (int v = 0; v < values + c; ++v) {
                // Multiples of a quarter are exact in binary, so the reading test can compute the
                // same expression and compare with ==.
                NqFLOAT x = v * 0.25 - l;
                NqSendMsgA(w, NqFM_WRITELONG, nqword(v * 1000 + c));
                NqSendMsgA(w, NqFM_WRITEFLOAT, &x);
            }
            if (c == 1) NqSendMsgA(w, NqFM_WRITEBYTE, nqword(c)); // odd: padded
            EXPECT_EQ(NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr), w);
        }
        EXPECT_EQ(NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr), w);
    }
    NqObjectDelete(w); // ends the outer chunk
}

TEST_F(IffFiles, MixedFileMatchesTheFixturesByteForByte)
{
    writeMixed(writer("m64.iff", NqIFF_FORM64), true);
    EXPECT_EQ(readBytes(path("m64.iff")), fixture("mixed64.iff"));
    writeMixed(writer("m32.iff", NqIFF_FORM32, 0, 0), false);
    EXPECT_EQ(readBytes(path("m32.iff")), fixture("mixed32be.iff"));
    // The streamed text is evaluated only when the check fails, that is when errors has an entry,
    // so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Reading the mixed fixtures gives back every value written, and each chunk ends exactly.
TEST_F(IffFiles, MixedFixturesReadBack)
{
    // native must be the value the fixture was written with, since the file does not record the
    // byte order of its values; big must match too, as it sets how many values are read.
    struct Case {
        const char *file;
        int native;
        bool big;
    } cases[] = {{"mixed64.iff", 1, true}, {"mixed32be.iff", 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // The fixture is copied first because reader() opens names in the test's own directory.
        writeBytes(path(c.file), fixture(c.file));
        NqOBJ *r = reader(c.file, c.native);
        ASSERT_NE(r, nullptr);
        NqINT id = 0;
        NqLONG l = 0;
        NqWORD s = 0;
        NqBYTE b = 0;
        NqLONGLONG ll = 0;
        NqFLOAT d = 0;
        NqFLOAT32 f = 0;
        NqSIZE z1 = 0, z2 = 0;
        char str[8] = "", name[256] = "";
        unsigned char block[3] = {};
        ASSERT_TRUE(begin(r, &id));
        EXPECT_EQ(id, kHEAD);
        // The reads must follow the order and types of writeMixed() exactly: the values carry no
        // type marks, so one wrong read shifts all that follow.
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READLONG, &l));
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READWORD, &s));
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READBYTE, &b));
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READLONGLONG, &ll));
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READFLOAT, &d));
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READFLOAT32, &f));
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READSIZE, &z1));
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READSIZE, &z2));
        NqSendMsg(r, NqFM_READSTR, NqFIA_Buffer, str, NqFIA_Size, 8, NqTAG_END);
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READFILENAME, name));
        EXPECT_TRUE(NqSendMsg(r, NqFM_READ, NqFIA_Buffer, block, NqFIA_Size, 3, NqTAG_END));
        // Succeeds only if the reads above used up the chunk, apart from a possible pad byte; this
        // proves that each value had the expected length.
        EXPECT_TRUE(end(r));
        EXPECT_EQ(l, -123456);
        EXPECT_EQ(s, 0x1234);
        EXPECT_EQ(b, -5);
        EXPECT_EQ(ll, 0x0102030405060708LL);
        EXPECT_EQ(d, -1.0 / 3);
        EXPECT_EQ(f, 6.5f);
        EXPECT_EQ(z1, 77u);
        EXPECT_EQ(z2, (1ull << 32) + 1);
        EXPECT_STREQ(str, "name");
        EXPECT_STREQ(name, "a/b");
        EXPECT_EQ(Bytes(block, block + 3), (Bytes{'x', 'y', 'z'}));

        ASSERT_TRUE(begin(r, &id));
        EXPECT_EQ(id, NqIFF_FORM32);
        char type[4] = {};
        // BEGINREAD stops right behind the size field, so the form type has to be read by hand.
        // Otherwise the next BEGINREAD would take "NqRF" for a chunk identifier.
        EXPECT_TRUE(NqSendMsg(r, NqFM_READ, NqFIA_Buffer, type, NqFIA_Size, 4, NqTAG_END));
        EXPECT_EQ(memcmp(type, "NqRF", 4), 0);
        ASSERT_TRUE(begin(r, &id));
        EXPECT_EQ(id, kITEM);
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READWORD, &s));
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READBYTE, &b));
        EXPECT_EQ(s, -2);
        EXPECT_EQ(b, 9);
        EXPECT_TRUE(end(r));
        // The inner form has no more chunks, but it is still open; the ENDREAD after this is
        // needed before the outer chunk can go on.
        EXPECT_FALSE(begin(r, &id));
        EXPECT_TRUE(end(r));

        // These counts and the expressions in the loops repeat those of writeMixed() and have to
        // change together with them.
        const int lists = 2, values = c.big ? 120 : 3;
        for (int li = 0; li < lists; ++li) {
            ASSERT_TRUE(begin(r, &id));
            EXPECT_EQ(id, kLIST);
            for (int ci = 0; ci < 3; ++ci) {
                ASSERT_TRUE(begin(r, &id));
                bool same = true;
                for (int v = 0; v < values + ci; ++v) {
                    NqFLOAT x = 0;
                    // same comes last in the condition, so after one wrong value both reads still
                    // run for the next pair and the position stays in step with the file. The
                    // result is checked once for each chunk.
                    same = NqSendMsgA(r, NqFM_READLONG, &l) && NqSendMsgA(r, NqFM_READFLOAT, &x) &&
                           l == v * 1000 + ci && x == v * 0.25 - li && same;
                }
                EXPECT_TRUE(same) << li << " " << ci;
                if (ci == 1) {
                    // Without this read two bytes would be left, the value and its pad, and
                    // ENDREAD forgives only one.
                    EXPECT_TRUE(NqSendMsgA(r, NqFM_READBYTE, &b));
                }
                EXPECT_TRUE(end(r));
            }
            EXPECT_FALSE(begin(r, &id));
            EXPECT_TRUE(end(r));
        }
        EXPECT_FALSE(begin(r, &id));
        EXPECT_TRUE(end(r));
        // The position after the outer chunk is the file size, so its size field covers the file
        // to the last byte.
        EXPECT_EQ(tell(r), static_cast<long long>(fixture(c.file).size()));
        NqObjectDelete(r);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(IffFiles, NestedFixturesReadBack)
{
    struct Case {
        const char *file;
        int native;
        NqINT outer;
    } cases[] = {{"nested64.iff", 1, NqIFF_FORM64}, {"nested32be.iff", 0, NqIFF_FORM32}};
    for (const Case &c : cases) {
        writeBytes(path(c.file), fixture(c.file));
        NqOBJ *r = reader(c.file, c.native);
        ASSERT_NE(r, nullptr) << c.file;
        // Creation has already read the outer header and the form type, so the first BEGINREAD
        // below meets HEAD.
        EXPECT_EQ(outerId, c.outer);
        EXPECT_EQ(formType, NqIFF_SCENE);
        NqINT id = 0;
        NqLONG l = 0;
        NqWORD w = 0;
        NqBYTE b = 0;
        char name[8] = "";
        ASSERT_TRUE(begin(r, &id));
        EXPECT_EQ(id, kHEAD);
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READLONG, &l));
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READWORD, &w));
        EXPECT_TRUE(end(r));
        ASSERT_TRUE(begin(r, &id));
        EXPECT_EQ(id, kLIST);
        ASSERT_TRUE(begin(r, &id));
        EXPECT_EQ(id, kITEM);
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READBYTE, &b));
        EXPECT_TRUE(end(r)); // reads the pad
        ASSERT_TRUE(begin(r, &id));
        EXPECT_EQ(id, kNAME);
        NqSendMsg(r, NqFM_READSTR, NqFIA_Buffer, name, NqFIA_Size, 8, NqTAG_END);
        EXPECT_TRUE(end(r));
        EXPECT_FALSE(begin(r, &id)); // the end of LIST
        EXPECT_TRUE(end(r));
        EXPECT_FALSE(begin(r, &id)); // the end of the form
        EXPECT_TRUE(end(r));
        EXPECT_EQ(l, 1);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(b, 7);
        EXPECT_STREQ(name, "ab");
        NqObjectDelete(r);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A "FORM" or "NqD8" chunk inside a file sets the size width of its own contents only: the
// chunks after it have the width of the enclosing chunk again, in the writer and in the
// reader, whether the reader descends into the inner form or skips it.
TEST_F(IffFiles, NestedFormSetsTheWidthOfItsOwnChunksOnly)
{
    // Each width is tried inside the other. For the 4-byte form in an 8-byte file, the inner data
    // is 4 + 4 + 4 + 2 = 14 and its chunk 22 bytes; HEAD and TAIL take 14 bytes each, so the outer
    // size is 4 + 14 + 22 + 14 = 54.
    struct Case {
        NqINT outer, inner;
        int outerWidth, innerWidth;
    } cases[] = {{NqIFF_FORM64, NqIFF_FORM32, 8, 4}, {NqIFF_FORM32, NqIFF_FORM64, 4, 8}};
    const NqINT kTAIL = MakeID('T', 'A', 'I', 'L');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outerWidth);
        const int ow = c.outerWidth, iw = c.innerWidth;
        const Bytes inner = chunk(iw == 8 ? "NqD8" : "FORM", cat({text("NqRF"), chunk("ITEM", {7}, iw)}), iw);
        const Bytes expected = form(cat({chunk("HEAD", {1, 2}, ow), inner, chunk("TAIL", {9, 9}, ow)}), ow);

        NqOBJ *w = writer("nf.iff", c.outer, ow == 8);
        ASSERT_NE(w, nullptr);
        NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(kHEAD));
        // Written in native order, 0x0201 gives the bytes 1, 2 that the expected HEAD holds on a
        // little-endian machine. The 0x0909 of TAIL reads the same in either order.
        NqSendMsgA(w, NqFM_WRITEWORD, nqword(0x0201));
        NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr);
        NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(c.inner));
        NqSendMsg(w, NqFM_WRITE, NqFIA_Buffer, "NqRF", NqFIA_Size, 4, NqTAG_END);
        NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(kITEM));
        NqSendMsgA(w, NqFM_WRITEBYTE, nqword(7));
        NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr);
        NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr);
        NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(kTAIL));
        NqSendMsgA(w, NqFM_WRITEWORD, nqword(0x0909));
        NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr);
        // A non-null result from the delete says that the outer chunk was ended and written
        // without an error.
        EXPECT_NE(NqObjectDelete(w), nullptr);
        EXPECT_EQ(readBytes(path("nf.iff")), expected);

        // Both ways have to arrive at TAIL. When the form is skipped the reader never opens ITEM,
        // so the width must be restored by ending the form itself.
        for (bool descend : {false, true}) {
            SCOPED_TRACE(descend ? "descend" : "skip");
            NqOBJ *r = readerOf(expected);
            ASSERT_NE(r, nullptr);
            NqINT id = 0;
            ASSERT_TRUE(begin(r, &id));
            // SKIP also closes the chunk, so no ENDREAD follows it.
            EXPECT_TRUE(NqSendMsgA(r, NqIFFM_SKIP, nullptr));
            ASSERT_TRUE(begin(r, &id));
            EXPECT_EQ(id, c.inner);
            if (descend) {
                char type[4];
                NqBYTE b = 0;
                NqSendMsg(r, NqFM_READ, NqFIA_Buffer, type, NqFIA_Size, 4, NqTAG_END);
                ASSERT_TRUE(begin(r, &id));
                EXPECT_EQ(id, kITEM);
                EXPECT_TRUE(NqSendMsgA(r, NqFM_READBYTE, &b));
                EXPECT_EQ(b, 7);
                EXPECT_TRUE(end(r));
                EXPECT_FALSE(begin(r, &id));
                EXPECT_TRUE(end(r));
            } else {
                EXPECT_TRUE(NqSendMsgA(r, NqIFFM_SKIP, nullptr));
            }
            // If the inner width were still in force, the size field of TAIL would be read with
            // the wrong number of bytes and the data would start at the wrong place.
            ASSERT_TRUE(begin(r, &id));
            EXPECT_EQ(id, kTAIL);
            NqWORD v = 0;
            EXPECT_TRUE(NqSendMsgA(r, NqFM_READWORD, &v));
            EXPECT_EQ(v, 0x0909);
            EXPECT_TRUE(end(r));
            EXPECT_FALSE(begin(r, &id));
            EXPECT_TRUE(end(r));
            EXPECT_EQ(errorOf(r), 0);
            NqObjectDelete(r);
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(IffFiles, TypedValuesNativeAndBigEndian)
{
    for (int native : {1, 0}) {
        // No chunk identifier is given, so the file has no outer chunk and the values start at
        // byte 0; this makes the offsets below plain sums.
        NqOBJ *w = NqObjectCreate(NqCLID_IFF, NqFIA_FileName, path("t").c_str(), NqFIA_Mode, "wb", NqIFFA_Native,
                                  native, NqTAG_END);
        ASSERT_NE(w, nullptr);
        NqFLOAT d = 1.0 / 3;
        NqFLOAT32 f = -7.25f;
        NqSendMsgA(w, NqFM_WRITELONG, nqword(1));
        NqSendMsgA(w, NqFM_WRITEWORD, nqword(-3));
        // Needs more than 32 bits, so a value cut to a long would not come back.
        NqSendMsgA(w, NqFM_WRITELONGLONG, nqword(-5000000000LL));
        NqSendMsgA(w, NqFM_WRITEFLOAT, &d);
        NqSendMsgA(w, NqFM_WRITEFLOAT32, &f);
        NqSendMsgA(w, NqFM_WRITESIZE, nqword(5));
        NqSendMsgA(w, NqFM_WRITESIZE, nqword(1LL << 32));
        NqSendMsgA(w, NqFM_WRITEFILENAME, const_cast<char *>("ab"));
        NqObjectDelete(w);

        Bytes got = readBytes(path("t"));
        // One term for each write above, in order. The two sizes take 1 + 4 and 1 + 8 bytes, and
        // the file name takes 2 for its length, 2 letters and a zero.
        ASSERT_EQ(got.size(), 4u + 2 + 8 + 8 + 4 + 5 + 9 + 5);
        Bytes head(got.begin(), got.begin() + 4);
        // The native expectations here and below are those of a little-endian machine.
        EXPECT_EQ(head, native ? (Bytes{1, 0, 0, 0}) : (Bytes{0, 0, 0, 1}));
        // The values before it take 4 + 2 + 8 + 8 + 4 = 26 bytes, so the first size lies at 26 to
        // 30 and the count byte of the second at 31. The count byte is a single byte and does not
        // depend on the byte order.
        Bytes size5(got.begin() + 26, got.begin() + 31);
        EXPECT_EQ(size5, native ? (Bytes{4, 5, 0, 0, 0}) : (Bytes{4, 0, 0, 0, 5}));
        EXPECT_EQ(got[31], 8);
        // The length in front of the name is 3 for "ab", because it counts the terminating zero.
        Bytes fname(got.end() - 5, got.end());
        EXPECT_EQ(fname, native ? (Bytes{3, 0, 'a', 'b', 0}) : (Bytes{0, 3, 'a', 'b', 0}));

        NqOBJ *r = NqObjectCreate(NqCLID_IFF, NqFIA_FileName, path("t").c_str(), NqFIA_Mode, "rb", NqIFFA_Native,
                                  native, NqTAG_END);
        NqLONG l = 0;
        NqWORD s = 0;
        NqLONGLONG ll = 0;
        NqFLOAT d2 = 0;
        NqFLOAT32 f2 = 0;
        NqSIZE z1 = 0, z2 = 0;
        char name[256] = "";
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READLONG, &l));
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READWORD, &s));
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READLONGLONG, &ll));
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READFLOAT, &d2));
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READFLOAT32, &f2));
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READSIZE, &z1));
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READSIZE, &z2));
        EXPECT_TRUE(NqSendMsgA(r, NqFM_READFILENAME, name));
        EXPECT_EQ(l, 1);
        EXPECT_EQ(s, -3);
        EXPECT_EQ(ll, -5000000000LL);
        EXPECT_EQ(d2, d);
        EXPECT_EQ(f2, f);
        EXPECT_EQ(z1, 5u);
        EXPECT_EQ(z2, 1ull << 32);
        EXPECT_STREQ(name, "ab");
        // Starts at a value that is neither setting, so an attribute that was not stored fails the
        // check.
        int got_native = -1;
        NqGetAttrs(r, NqIFFA_Native, &got_native, NqTAG_END);
        EXPECT_EQ(got_native, native);
        NqObjectDelete(r);
    }
}

TEST_F(IffFiles, ReadSizeAndFileNameRefuseHostileValues)
{
    // Two bad values in one file: a count byte of 9 at offset 0, where 4 and 8 are the counts a
    // writer produces, and at offset 5 a name length of ff 7f, which is 32767 in little-endian
    // order, with only two bytes behind it.
    writeBytes(path("h"), {9, 0, 0, 0, 0, 0xff, 0x7f, 'a', 0});
    NqOBJ *r = NqObjectCreate(NqCLID_IFF, NqFIA_FileName, path("h").c_str(), NqFIA_Mode, "rb", NqTAG_END);
    NqSIZE z = 77;
    EXPECT_FALSE(NqSendMsgA(r, NqFM_READSIZE, &z));
    // A refused read leaves the caller's variable as it was.
    EXPECT_EQ(z, 77u);
    EXPECT_EQ(errorOf(r), NqFERR_TOOBIG);
    // Goes straight to the name, so the test does not depend on how far the refused read got. The
    // offset is a long long literal because variable arguments are not converted to the type the
    // receiver expects.
    NqSendMsg(r, NqFM_SEEK, NqFIA_Offset, 5LL, NqFIA_Seek, 0, NqTAG_END);
    // Not empty to begin with, so the check below shows that the failed read cleared the buffer.
    char name[256] = "x";
    EXPECT_FALSE(NqSendMsgA(r, NqFM_READFILENAME, name)); // 32767 bytes announced
    EXPECT_STREQ(name, "");
    EXPECT_TRUE(errorContains("does not fit"));
    NqObjectDelete(r);
}

// ENDREAD consumes a missing last byte as the pad, moves to the end of a chunk read short,
// and puts a reader that went past the end back at it.
TEST_F(IffFiles, EndOfChunkRules)
{
    Bytes four = chunk("DATA", {1, 2, 3, 4}), next = chunk("NEXT", {9, 9});
    // One DATA chunk for each rule, and NEXT last to show that the reader still finds its place
    // after all of them.
    writeBytes(path("e.iff"), form(cat({four, four, four, next})));
    NqOBJ *r = reader("e.iff");
    ASSERT_NE(r, nullptr);
    NqINT id = 0;
    unsigned char buf[8];

    ASSERT_TRUE(begin(r, &id));
    NqSendMsg(r, NqFM_READ, NqFIA_Buffer, buf, NqFIA_Size, 3, NqTAG_END);
    EXPECT_TRUE(end(r)); // the fourth byte counts as the pad

    ASSERT_TRUE(begin(r, &id));
    NqSendMsg(r, NqFM_READ, NqFIA_Buffer, buf, NqFIA_Size, 2, NqTAG_END);
    // Two bytes are left, one more than a pad can explain, so this is an error; the reader still
    // moves to the end of the chunk, as the next BEGINREAD shows.
    EXPECT_FALSE(end(r));
    EXPECT_EQ(errorOf(r), NqIFFERR_CORRUPTED);

    ASSERT_TRUE(begin(r, &id)); // the third DATA, at its place
    EXPECT_EQ(id, MakeID('D', 'A', 'T', 'A'));
    // The four extra bytes are the identifier of NEXT. ENDREAD has to go back over them, or NEXT
    // could not be opened below.
    NqSendMsg(r, NqFM_READ, NqFIA_Buffer, buf, NqFIA_Size, 8, NqTAG_END); // 4 bytes too many
    // Drops the report of the chunk read short, so that the search below can match only the new
    // one.
    errors.clear();
    EXPECT_FALSE(end(r));
    EXPECT_TRUE(errorContains("beyond its end"));

    ASSERT_TRUE(begin(r, &id));
    EXPECT_EQ(id, MakeID('N', 'E', 'X', 'T'));
    // Inside NEXT only 2 bytes remain: no chunk fits, nothing is read.
    long long before = tell(r);
    EXPECT_FALSE(begin(r, &id));
    EXPECT_EQ(tell(r), before);
    // Succeeds although two bytes are unread, where ENDREAD would report a corrupt chunk: SKIP
    // expects the rest to be unread.
    EXPECT_TRUE(NqSendMsgA(r, NqIFFM_SKIP, nullptr));
    EXPECT_FALSE(begin(r, &id));
    EXPECT_TRUE(end(r));
    NqObjectDelete(r);
}

TEST_F(IffFiles, UnbalancedEndsAreReported)
{
    // Without an outer identifier no chunk is open, so each of the three messages meets an empty
    // stack of chunks. The reading messages go to a writer on purpose: the report is about the
    // balance, and each names its own pair.
    NqOBJ *w = NqObjectCreate(NqCLID_IFF, NqFIA_FileName, path("u").c_str(), NqFIA_Mode, "wb", NqTAG_END);
    EXPECT_EQ(NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr), nullptr);
    EXPECT_TRUE(errorContains("Unbalanced BEGINWRITE/ENDWRITE"));
    EXPECT_FALSE(NqSendMsgA(w, NqIFFM_ENDREAD, nullptr));
    EXPECT_TRUE(errorContains("Unbalanced BEGINREAD/ENDREAD"));
    EXPECT_FALSE(NqSendMsgA(w, NqIFFM_SKIP, nullptr));
    EXPECT_TRUE(errorContains("Unbalanced BEGINREAD/SKIP"));
    NqObjectDelete(w);
    // A refused ENDWRITE must not leave a stray size or pad in the file.
    EXPECT_EQ(readBytes(path("u")).size(), 0u);
}

// A writer deleted with chunks still open ends them all; a "FORM" file gets 4-byte sizes
// even when the size width was left at its default.
TEST_F(IffFiles, WriterKeepsFilesReadable)
{
    // The large flag contradicts the identifier here, and the identifier decides.
    NqOBJ *w = writer("open.iff", NqIFF_FORM32, 1);
    NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(kLIST));
    NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(kITEM));
    NqSendMsgA(w, NqFM_WRITEBYTE, nqword(7));
    NqObjectDelete(w);
    // Every level has to get its final size, from the inside out: ITEM 2, LIST 4 + 4 + 2 = 10, and
    // the form 4 + 4 + 4 + 10 = 22.
    EXPECT_EQ(readBytes(path("open.iff")), form(chunk("LIST", chunk("ITEM", {7}, 4), 4), 4));
}

// On a full disk (/dev/full) the chunk writes land in the stream's buffer and only ending
// the chunks meets the failure: ending them explicitly, or deleting the writer, fails with a
// report and the error set, instead of leaving a malformed file unnoticed.
TEST_F(IffFiles, FailedEndOfChunksIsReported)
{
    for (bool explicitEnd : {true, false}) {
        SCOPED_TRACE(explicitEnd ? "ENDWRITE" : "delete");
        errors.clear();
        NqINT outer = NqIFF_FORM64, type = NqIFF_SCENE;
        NqOBJ *w = NqObjectCreate(NqCLID_IFF, NqFIA_FileName, "/dev/full", NqFIA_Mode, "wb", NqIFFA_ChunkID, &outer,
                                  NqIFFA_SubID, &type, NqTAG_END);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(kHEAD)), nullptr);
        // Succeeds although the device takes no data, because the four bytes only go into the
        // buffer.
        EXPECT_TRUE(NqSendMsgA(w, NqFM_WRITELONG, nqword(1)));
        if (explicitEnd) {
            EXPECT_EQ(NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr), nullptr);
            EXPECT_EQ(errorOf(w), NqFERR_NOSPACE);
        }
        // Fails in both passes: after an explicit ENDWRITE the outer chunk is still open, and the
        // delete has to end it on the same full device.
        EXPECT_EQ(NqObjectDelete(w), nullptr);
        EXPECT_FALSE(errors.empty());
    }
}

// What the writer writes, the reader follows: a chunk of more than 4 GiB in a sparse file.
TEST_F(IffFiles, SixtyFourBitChunksRoundTrip)
{
    // Beyond 32 bits by a little, so a size cut to its low half would be a small and plausible
    // number instead of an obvious failure.
    const long long big = (1LL << 32) + 10;
    {
        // Only where the file system keeps holes: the test must not write gigabytes.
        FILE *probe = fopen(path("probe").c_str(), "wb");
        // Extends the file without writing data, which leaves a hole where the file system
        // supports one.
        ASSERT_EQ(ftruncate(fileno(probe), big), 0);
        fclose(probe);
        struct stat st;
        stat(path("probe").c_str(), &st);
        // Removed before the check, since GTEST_SKIP leaves the test at once.
        unlink(path("probe").c_str());
        // st_blocks counts units of 512 bytes that are really allocated; more than 1 MiB for an
        // empty probe means that the hole was filled.
        if (st.st_blocks * 512LL > (1 << 20)) GTEST_SKIP() << "no sparse files here";
    }
    for (int large : {1, 0}) {
        NqOBJ *w = writer("big.iff", large ? NqIFF_FORM64 : NqIFF_FORM32, large);
        ASSERT_NE(w, nullptr);
        NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(MakeID('B', 'I', 'G', ' ')));
        // Moves forward from the start of the data and leaves a hole. With the byte written next
        // the data has 4294967307 bytes, an odd number, so the pad makes the size 4294967308.
        NqSendMsg(w, NqFM_SEEK, NqFIA_Offset, big, NqFIA_Seek, 1, NqTAG_END);
        NqSendMsgA(w, NqFM_WRITEBYTE, nqword(1));
        void *ended = NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr);
        // That size does not fit into four bytes, so ending the chunk has to fail instead of
        // storing the low half.
        if (!large) {
            EXPECT_EQ(ended, nullptr);
            EXPECT_EQ(errorOf(w), NqIFFERR_NEEDS64BIT);
            NqObjectDelete(w);
            continue;
        }
        EXPECT_EQ(ended, w);
        NqSendMsgA(w, NqIFFM_BEGINWRITE, nqword(MakeID('T', 'A', 'I', 'L')));
        NqSendMsgA(w, NqFM_WRITELONG, nqword(42));
        NqSendMsgA(w, NqIFFM_ENDWRITE, nullptr);
        NqObjectDelete(w);

        NqOBJ *r = reader("big.iff");
        ASSERT_NE(r, nullptr);
        NqINT id = 0;
        ASSERT_TRUE(begin(r, &id));
        EXPECT_EQ(id, MakeID('B', 'I', 'G', ' '));
        EXPECT_TRUE(NqSendMsgA(r, NqIFFM_SKIP, nullptr));
        // Finding TAIL proves that all 64 bits of the size were used: cut to 32 bits it would be
        // 12, and the reader would look for a header inside the hole.
        ASSERT_TRUE(begin(r, &id));
        EXPECT_EQ(id, MakeID('T', 'A', 'I', 'L'));
        NqLONG v = 0;
        NqSendMsgA(r, NqFM_READLONG, &v);
        EXPECT_EQ(v, 42);
        EXPECT_TRUE(end(r));
        NqObjectDelete(r);
    }
    unlink(path("big.iff").c_str());
}

// Walks every chunk, descending into LIST chunks; at most `budget` chunks.
struct Walk {
    // Shared by all levels of the recursion, so the limit in walk() holds for the whole file and
    // not for each list.
    int chunks = 0;
    bool ended = true; // every ENDREAD and SKIP succeeded
};

// Reads the chunks of the chunk that is open at the call and leaves that chunk open; the caller
// ends it. It stops at the end of that chunk, at a corrupt header or at the limit of 1000, and the
// count alone does not say which.
void walk(NqOBJ *r, Walk &w, int depth)
{
    NqINT id = 0;
    while (w.chunks < 1000 && NqSendMsgA(r, NqIFFM_BEGINREAD, &id)) {
        ++w.chunks;
        // LIST chunks nested deeper than this are skipped as a whole, which bounds the recursion.
        // An inner form is not descended into either and counts as one chunk.
        if (id == kLIST && depth < 8) {
            walk(r, w, depth + 1);
            if (!NqSendMsgA(r, NqIFFM_ENDREAD, nullptr)) w.ended = false;
        } else if (!NqSendMsgA(r, NqIFFM_SKIP, nullptr)) {
            w.ended = false;
        }
    }
}

// The stored samples were written by earlier builds of the writer: each still reads whole,
// every chunk opening and ending where it did.
TEST_F(IffFiles, StoredSamplesStillReadWhole)
{
    // The counts follow from walk(): the nested file has HEAD, LIST, ITEM and NAME; the mixed one
    // has HEAD, the inner form and two lists with three chunks each, 1 + 1 + 2 * 4 = 10.
    struct Case {
        const char *file;
        NqINT outer;
        int chunks;
    } cases[] = {{"nested64.iff", NqIFF_FORM64, 4},
                 {"nested32be.iff", NqIFF_FORM32, 4},
                 {"records.iff", NqIFF_FORM64, 2},
                 {"mixed64.iff", NqIFF_FORM64, 10},
                 {"mixed32be.iff", NqIFF_FORM32, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes bytes = fixture(c.file);
        ASSERT_FALSE(bytes.empty());
        // Opened in native order, even the big-endian samples: the walk reads only chunk headers,
        // and those are big-endian in both kinds of file.
        NqOBJ *r = readerOf(bytes);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(outerId, c.outer);
        Walk w;
        walk(r, w, 0);
        EXPECT_EQ(w.chunks, c.chunks);
        EXPECT_TRUE(w.ended);
        // Ends the outer chunk, which creation opened and walk() leaves open.
        EXPECT_TRUE(end(r));
        EXPECT_EQ(tell(r), static_cast<long long>(bytes.size()));
        NqObjectDelete(r);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Truncated and corrupt files: each fails with its error, reads nothing outside the file or
// its chunks and ends.
TEST_F(IffFiles, HostileFilesFailCleanly)
{
    const Bytes good = form(cat({chunk("HEAD", {1, 2}), chunk("LIST", chunk("ITEM", {7}))}));
    // The whole file has 56 bytes and its outer size says 44; after the cut only 39 bytes follow
    // the outer header.
    Bytes truncated(good.begin(), good.end() - 5);
    // A bad outer header refuses the file at creation, while damage further in shows only during
    // the walk. An ITEM announcing 100 bytes is not counted, but LIST and the TAIL after it are,
    // so 2. Six stray bytes at the end of a form are passed over silently, while 10 bytes of a
    // 12-byte header are reported. An odd size is taken as it stands: TAIL starts right after the
    // three bytes.
    struct Case {
        const char *what;
        Bytes bytes;
        bool opens;        // creation succeeds
        const char *error; // expected in a report, or nullptr for none
        int code;          // expected error code of the object (when it opens), 0 for none
        int chunks;        // chunks the walk sees
    } cases[] = {
        {"empty file", {}, false, nullptr, 0, 0},
        {"three bytes", text("NqD"), false, nullptr, 0, 0},
        {"other format", cat({text("RIFF"), be(4, 4), text("WAVE")}), false, nullptr, 0, 0},
        {"truncated", truncated, false, "does not fit in", 0, 0},
        {"size beyond 63 bits", cat({text("NqD8"), be(0xfffffffffffffff0ull, 8), text("NqD4")}), false,
         "cannot be followed", 0, 0},
        {"outer size without form type", cat({text("FORM"), be(2, 4), {'N', 'q'}}), false, nullptr, 0, 0},
        {"chunk larger than its parent",
         form(cat({chunk("LIST", cat({text("ITEM"), be(100, 8), {1, 2}})), chunk("TAIL", {})})), true,
         "does not fit in", NqIFFERR_CORRUPTED, 2},
        {"32-bit size read unsigned", form(cat({text("ITEM"), be(0x80000000u, 4)}), 4), true, "2147483648",
         NqIFFERR_CORRUPTED, 0},
        {"header cut by its parent", form(chunk("LIST", cat({text("ITEM"), be(0, 4), {0, 0}}))), true,
         "runs past the end of its parent", NqIFFERR_CORRUPTED, 1},
        {"empty chunks", form(cat({chunk("A   ", {}), chunk("B   ", {}), chunk("LIST", {})})), true, nullptr, 0, 3},
        {"trailing bytes", form(cat({chunk("HEAD", {1, 2}), {1, 2, 3, 4, 5, 6}})), true, nullptr, 0, 1},
        {"odd size", form(cat({text("ODD "), be(3, 8), {1, 2, 3}, chunk("TAIL", {})})), true, nullptr, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        int error = 0;
        NqOBJ *r = readerOf(c.bytes, &error);
        if (!c.opens) {
            EXPECT_EQ(r, nullptr);
            // The object does not exist in this case, so the code can only come through the
            // NqRA_Error address; it is the same for every refused file, with or without a report.
            EXPECT_EQ(error, NqIFFERR_NOTIFF);
        } else {
            ASSERT_NE(r, nullptr);
            Walk w;
            walk(r, w, 0);
            EXPECT_EQ(w.chunks, c.chunks);
            // Read after the whole walk, so an error met early must still be set after later
            // chunks were read without trouble.
            EXPECT_EQ(errorOf(r), c.code);
            NqObjectDelete(r);
        }
        // A case without an expected text must be silent, so a needless report fails the test just
        // as a missing one does.
        if (c.error)
            EXPECT_TRUE(errorContains(c.error)) << (errors.empty() ? "no report" : errors.front());
        else
            EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

} // namespace
