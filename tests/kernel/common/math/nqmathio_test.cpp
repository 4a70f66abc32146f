// Vectors, matrices, frames and colours through real files: component order,
// round trips, and reads that stop at the first failure.
#include <cstring>

#include "support/file_fixture.h"
#include "math_testutil.h"

using namespace mathtest;

// Checks that the write functions put plain doubles into a file in field order and that the read
// functions take them back. doublesOf looks at the file without the kernel's record readers, so an
// ordering error that writer and reader share still shows. The second test reads from a file
// holding a single double: the first component arrives, the call returns 0 and the fields checked
// after it keep their earlier values.
class MathPersist : public KernelFileTest {
  protected:
    std::vector<double> doublesOf(const std::string &name)
    {
        const Bytes bytes = readBytes(path(name));
        // Bytes beyond the last whole double are dropped: 20 bytes give 2 values.
        std::vector<double> values(bytes.size() / sizeof(double));
        // An empty vector may return a null data(), which memcpy must not get even for 0 bytes.
        if (!values.empty()) memcpy(values.data(), bytes.data(), values.size() * sizeof(double));
        return values;
    }
};

TEST_F(MathPersist, RecordsRoundTripInDeclarationOrder)
{
    const NqVECTOR v = Vec(1, 2, 3);
    const NqVECTOR4 v4 = {4, 5, 6, 7};
    NqMATRIX M;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) M[i][j] = 8 + 4 * i + j; // row after row: 8 .. 23
    const NqCOORDSYS cs = {Vec(24, 25, 26), Vec(27, 28, 29), Vec(30, 31, 32), Vec(33, 34, 35)};
    const NqFLOATCOLOR c = {36, 37, 38, 39};
    const NqFLOATCOLOR3 c3 = {40, 41, 42};

    NqOBJ *w = openFile(path("records"), "wb");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(NqVectorWrite(&v, w), 1);
    EXPECT_EQ(NqVector4Write(&v4, w), 1);
    EXPECT_EQ(NqMxWrite(M, w), 1);
    EXPECT_EQ(NqCsWrite(&cs, w), 1);
    EXPECT_EQ(NqColorWrite(&c, w), 1);
    EXPECT_EQ(NqColor3Write(&c3, w), 1);
    EXPECT_EQ(NqVector2Write(&v, w), 1);
    NqObjectDelete(w);

    std::vector<double> expect;
    // The values run on from record to record, so a swapped or missing field breaks the sequence:
    // 3 + 4 + 16 + 12 + 4 + 3 = 42 doubles.
    for (int k = 1; k <= 42; k++) expect.push_back(k);
    expect.push_back(1);
    expect.push_back(2);
    EXPECT_EQ(doublesOf("records"), expect);

    NqOBJ *r = openFile(path("records"), "rb");
    ASSERT_NE(r, nullptr);
    // 99 marks the component that NqVector2Read must leave alone.
    NqVECTOR v2, v2d = Vec(0, 0, 99);
    NqVECTOR4 v42;
    NqMATRIX M2;
    NqCOORDSYS cs2;
    NqFLOATCOLOR cc;
    NqFLOATCOLOR3 cc3;
    // The file holds no tags between records, so the reads must follow the order of the writes.
    EXPECT_EQ(NqVectorRead(&v2, r), 1);
    EXPECT_EQ(NqVector4Read(&v42, r), 1);
    EXPECT_EQ(NqMxRead(M2, r), 1);
    EXPECT_EQ(NqCsRead(&cs2, r), 1);
    EXPECT_EQ(NqColorRead(&cc, r), 1);
    EXPECT_EQ(NqColor3Read(&cc3, r), 1);
    EXPECT_EQ(NqVector2Read(&v2d, r), 1);
    NqObjectDelete(r);
    EXPECT_TRUE(VEq(&v2, &v));
    EXPECT_EQ(memcmp(&v42, &v4, sizeof v4), 0);
    EXPECT_TRUE(NqMxEqual(M2, M));
    EXPECT_TRUE(NqCsEq(&cs2, &cs));
    EXPECT_EQ(memcmp(&cc, &c, sizeof c), 0);
    EXPECT_EQ(memcmp(&cc3, &c3, sizeof c3), 0);
    EXPECT_TRUE(Near(v2d, Vec(1, 2, 99), 0)); // two components only
}

TEST_F(MathPersist, ReadStopsAtTheFirstFailure)
{
    const double one = 5;
    writeBytes(path("short"), Bytes((const unsigned char *)&one, (const unsigned char *)&one + sizeof one));
    NqOBJ *r = openFile(path("short"), "rb");
    ASSERT_NE(r, nullptr);
    // Negative marks tell an untouched component from one that was set to 0.
    NqVECTOR v = Vec(-1, -2, -3);
    EXPECT_EQ(NqVectorRead(&v, r), 0);
    NqObjectDelete(r);
    EXPECT_EQ(v.r, 5);
    EXPECT_EQ(v.s, -2); // untouched
    EXPECT_EQ(v.t, -3);

    r = openFile(path("short"), "rb");
    NqMATRIX M;
    NqMxIdentity(M);
    EXPECT_EQ(NqMxRead(M, r), 0);
    EXPECT_EQ(M[0][0], 5);
    EXPECT_EQ(M[0][1], 0);
    EXPECT_EQ(M[3][3], 1);
    NqObjectDelete(r);

    // A copy, so the partial read changes this frame and not the shared _nqcs_abs.
    NqCOORDSYS cs = _nqcs_abs;
    r = openFile(path("short"), "rb");
    EXPECT_EQ(NqCsRead(&cs, r), 0);
    NqObjectDelete(r);
    EXPECT_EQ(cs.origin.r, 5);
    EXPECT_TRUE(Near(cs.hor, Vec(1, 0, 0), 0));

    // A file opened for reading refuses writes; no file object at all is refused too.
    r = openFile(path("short"), "rb");
    const NqFLOATCOLOR c = {1, 2, 3, 4};
    EXPECT_EQ(NqColorWrite(&c, r), 0);
    NqObjectDelete(r);
    EXPECT_EQ(NqVectorWrite(&v, nullptr), 0);
    EXPECT_EQ(NqVectorRead(&v, nullptr), 0);
}
