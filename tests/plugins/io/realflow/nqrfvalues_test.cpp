// The little-endian values of RealFlow files, moved by the functions the plug-in exports,
// against bytes written field by field here.
#include <stdio.h>

#include "rftest_support.h"

namespace {

using rftest::Bytes;

// The plug-in's exported functions, found in the loaded module.
struct Functions : HostClassesFixture {
    // Stays null when SetUp fails, and TearDown still runs then, so the handle is tested before it
    // is closed.
    void *module = nullptr;
    template <typename F>
    F find(const char *name)
    {
        // The cast is unchecked: F must match the exported signature exactly. An unknown name
        // gives null, so each test asserts its pointers before calling them.
        return (F)dlsym(module, name);
    }
    void SetUp() override
    {
        HostClassesFixture::SetUp();
        const std::string file = std::string(nqtest::plugin_dir()) + "/libnqrealflow.so";
        // RTLD_NOLOAD gives a handle only if the library is already in the process, so the tests
        // reach the loaded copy and never bring in a second one. The handle counts as a reference,
        // which TearDown gives back.
        module = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(module, nullptr) << file << " is not loaded";
    }
    void TearDown() override
    {
        if (module) dlclose(module);
        HostClassesFixture::TearDown();
    }
    static FILE *stream_of(const Bytes &b)
    {
        FILE *fp = tmpfile();
        fwrite(b.b.data(), 1, b.size(), fp);
        // Without this the first read would start at the end of what was just written.
        rewind(fp);
        return fp;
    }
    static std::string bytes_of(FILE *fp)
    {
        std::string out;
        // A stream needs repositioning between writing and reading. Afterwards it stands at its
        // end, so a caller that reads it again must rewind first.
        rewind(fp);
        // An int keeps the byte 0xff distinct from EOF.
        for (int c; (c = fgetc(fp)) != EOF;) out.push_back((char)c);
        return out;
    }
};

TEST_F(Functions, VectorsAndFloatsReadAsDoubles)
{
    auto readvector = find<int (*)(NqVECTOR *, int, FILE *)>("nqrf_readvector");
    auto readfloat = find<int (*)(float *, int, FILE *)>("nqrf_readfloat");
    auto readshort = find<int (*)(short *, int, FILE *)>("nqrf_readshort");
    ASSERT_TRUE(readvector && readfloat && readshort);
    Bytes b;
    // 12 + 4 + 2 + 2 = 20 bytes, which the reads below use up exactly, so one more read meets the
    // end.
    b.vec(1.5f, -2.0f, 0.25f).f32(3.75f).i16(-2).i16(0x7fff);
    FILE *fp = stream_of(b);
    NqVECTOR v{};
    float f = 0;
    short s[2] = {0, 0};
    ASSERT_EQ(readvector(&v, 1, fp), 1);
    EXPECT_EQ(v.r, 1.5);
    EXPECT_EQ(v.s, -2.0);
    EXPECT_EQ(v.t, 0.25);
    ASSERT_EQ(readfloat(&f, 1, fp), 1);
    EXPECT_EQ(f, 3.75f);
    // The result is 1 for success, not the number of values: two shorts also give 1.
    ASSERT_EQ(readshort(s, 2, fp), 1);
    EXPECT_EQ(s[0], -2);
    EXPECT_EQ(s[1], 0x7fff);
    EXPECT_EQ(readfloat(&f, 1, fp), 0) << "the stream has ended";
    fclose(fp);
}

// Stored rows (1,0,0), (0,1,0), (0,0,1), (5,6,7): the host matrix has the translation in its last
// column and the bottom row (0, 0, 0, 1); written back, the same 48 bytes.
TEST_F(Functions, AMatrixWithATranslationReadsAndWritesBackTheSameBytes)
{
    auto readmatrix = find<int (*)(NqMATRIX, FILE *)>("nqrf_readmatrix");
    auto writematrix = find<int (*)(const NqMATRIX, FILE *)>("nqrf_writematrix");
    auto readmatrix4 = find<int (*)(NqMATRIX, FILE *)>("nqrf_readmatrix4x4");
    auto writematrix4 = find<int (*)(const NqMATRIX, FILE *)>("nqrf_writematrix4x4");
    ASSERT_TRUE(readmatrix && writematrix && readmatrix4 && writematrix4);
    Bytes stored;
    stored.vec(1, 0, 0).vec(0, 1, 0).vec(0, 0, 1).vec(5, 6, 7);
    FILE *in = stream_of(stored);
    NqMATRIX M;
    // All bits set make each element a NaN, which equals nothing, so an element the reader leaves
    // unset fails the comparison. The bottom row matters most, as the 48 bytes don't hold it.
    memset(M, 0xff, sizeof M);
    ASSERT_EQ(readmatrix(M, in), 1);
    fclose(in);
    const NqMATRIX expected = {{1, 0, 0, 5}, {0, 1, 0, 6}, {0, 0, 1, 7}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) EXPECT_EQ(M[i][j], expected[i][j]) << i << "," << j;
    FILE *out = tmpfile();
    ASSERT_EQ(writematrix(M, out), 1);
    EXPECT_EQ(bytes_of(out), stored.b);
    fclose(out);

    // A 4x4 form is the plain transpose: element j of stored row i is M[j][i].
    const NqMATRIX A = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {0, 0, 0, 1}};
    FILE *four = tmpfile();
    ASSERT_EQ(writematrix4(A, four), 1);
    const std::string bytes = bytes_of(four);
    ASSERT_EQ(bytes.size(), 64u);
    // Byte 4 is element 1 of stored row 0, that is A[1][0] = 5.
    EXPECT_EQ(rftest::float_at(bytes, 4), 5.0f) << "stored row 0 holds the first column";
    // Float 12 is element 0 of stored row 3, that is A[0][3] = 4.
    EXPECT_EQ(rftest::float_at(bytes, 12 * 4), 4.0f) << "stored row 3 holds the translation";
    rewind(four);
    NqMATRIX B;
    ASSERT_EQ(readmatrix4(B, four), 1);
    // A bytewise comparison holds because these small whole numbers pass through float without
    // loss.
    EXPECT_EQ(memcmp(A, B, sizeof A), 0);
    fclose(four);
}

TEST_F(Functions, AStreamEndingInsideTheThirdIntReturnsZeroWithTwoStored)
{
    auto readint = find<int (*)(int *, int, FILE *)>("nqrf_readint");
    ASSERT_TRUE(readint);
    Bytes b;
    // 4 + 4 + 2 = 10 bytes: the third int has only two of its four.
    b.i32(-7).i32(0x01020304).c8(1).c8(2);
    FILE *fp = stream_of(b);
    // The 9s show which elements were touched. v[2], where the read breaks off, is deliberately
    // not checked.
    int v[4] = {9, 9, 9, 9};
    EXPECT_EQ(readint(v, 4, fp), 0);
    EXPECT_EQ(v[0], -7);
    EXPECT_EQ(v[1], 0x01020304);
    EXPECT_EQ(v[3], 9) << "nothing is stored past the failure";
    fclose(fp);
}

// Doubles are narrowed to floats by nqrf_writefloat; vectors go as three floats.
TEST_F(Functions, WritersNarrowDoublesToLittleEndianFloats)
{
    auto writefloat = find<int (*)(const double *, int, FILE *)>("nqrf_writefloat");
    auto writevector = find<int (*)(const NqVECTOR *, int, FILE *)>("nqrf_writevector");
    auto writeint = find<int (*)(const int *, int, FILE *)>("nqrf_writeint");
    auto writedouble = find<int (*)(const double *, int, FILE *)>("nqrf_writedouble");
    ASSERT_TRUE(writefloat && writevector && writeint && writedouble);
    FILE *fp = tmpfile();
    // Both values are exact as floats, so the expected bytes involve no rounding.
    const double d[2] = {0.5, -1e3};
    const NqVECTOR v = {1, 2, 3};
    const int i = -2;
    ASSERT_EQ(writefloat(d, 2, fp), 1);
    ASSERT_EQ(writevector(&v, 1, fp), 1);
    ASSERT_EQ(writeint(&i, 1, fp), 1);
    // Only d[0] is written, at its full eight bytes, unlike the narrowed pair above.
    ASSERT_EQ(writedouble(d, 1, fp), 1);
    Bytes expected;
    expected.f32(0.5f).f32(-1000.0f).vec(1, 2, 3).i32(-2).f64(0.5);
    EXPECT_EQ(bytes_of(fp), expected.b);
    fclose(fp);
}

} // namespace
