// The solid-modelling plug-in's stream over plain files, nothing, and host file objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "plugins/objects/quarnex/QRXfile.h"
#include "support/file_fixture.h"

namespace {

// Runs QrxFile over three kinds of backing: nothing at all, a plain file opened by name, and a
// host file object from host_file. A test that produces a file through a stream does so in an
// inner scope, so that the stream is gone before the bytes are read back. The return codes carry
// the checks: 1 for a value transferred, 0 for one refused or not available, -1 when the text
// parser meets the end.
class QrxFileTest : public KernelFileTest {
  protected:
    std::string path(const char *name) { return dir + "/" + name; }

    // A host file object on `name` in `mode`.
    NqOBJ *host_file(const std::string &name, const char *mode)
    {
        // The tags come in name and value pairs up to NqTAG_END. The caller checks the result for
        // null and deletes the object once the QrxFile on it is gone.
        return (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name.c_str(), NqFIA_Mode, mode, NqTAG_END);
    }
};

TEST_F(QrxFileTest, ANullStreamTakesNothingAndCreatesNoFile)
{
    // Mode "wb" on a plain file would create it, so the missing file at the end shows that this
    // kind opens nothing.
    QrxFile f(path("never").c_str(), "wb", QRXFILE_NULL);
    EXPECT_EQ(f.CanWrite(), 0);
    EXPECT_EQ(f.Write(3), 0);
    EXPECT_EQ(f.BinWrite(3), 0);
    int v = 0;
    EXPECT_EQ(f.BinRead(&v), 0);
    EXPECT_FALSE(std::filesystem::exists(path("never")));
}

TEST_F(QrxFileTest, TextOutputFollowsTheNumberFormat)
{
    const std::string name = path("text");
    {
        QrxFile f(name.c_str(), "w", QRXFILE_LATER);
        EXPECT_FALSE(std::filesystem::exists(name)) << "kind 3 opens at the first write";
        ASSERT_EQ(f.Write(chrono::ChVector<double>(1, 2, 3)), 1);
        f.SetNumFormat("%10.3f%%%%"); // ten characters: too long, "%g" stays
        EXPECT_STREQ(f.NumFormat(), "%g");
        f.SetNumFormat("%s"); // not a double's conversion
        EXPECT_STREQ(f.NumFormat(), "%g");
        // In force for later writes only: the vector above went out with "%g", so 0.5 becomes 0.50
        // while 1, 2 and 3 stay bare.
        f.SetNumFormat("%.2f");
        ASSERT_EQ(f.Write(0.5), 1);
    }
    const Bytes b = readBytes(name);
    EXPECT_EQ(std::string(b.begin(), b.end()), "1  2  3  0.50");
}

TEST_F(QrxFileTest, TheParserSkipsCommentsAndReportsTheEndAndOverlongTokens)
{
    const std::string name = path("parse");
    const std::string longtoken(60, 'x');
    // The comment runs to the end of its line, so the first number is 5, not 7. Blank, tab and
    // newline each end a token.
    const std::string text = "# 7 is a comment\n5 2.5 word\t" + longtoken + " 8\n1 2 3";
    writeBytes(name, Bytes(text.begin(), text.end()));
    QrxFile f(name.c_str(), "r", QRXFILE_PLAIN);
    int i = 0;
    double d = 0;
    char word[QRXFILE_TOKEN];
    ASSERT_EQ(f.ParseNext(&i), 1);
    EXPECT_EQ(i, 5);
    ASSERT_EQ(f.ParseNext(&d), 1);
    EXPECT_EQ(d, 2.5);
    ASSERT_EQ(f.ParseNext(word), 1);
    EXPECT_STREQ(word, "word");
    EXPECT_EQ(f.ParseNext(word), 0) << "a token of 60 characters";
    ASSERT_EQ(f.ParseNext(&i), 1) << "the parser goes on after it";
    EXPECT_EQ(i, 8);
    chrono::ChQuaternion<double> q;
    // The quaternion uses up 1, 2 and 3 before it meets the end, so the next call has nothing left
    // and also answers -1.
    EXPECT_EQ(f.ParseNext(&q), -1) << "three numbers for four components";
    EXPECT_EQ(f.ParseNext(&i), -1);
}

TEST_F(QrxFileTest, AMatrixIsStoredAsItsSizeThenItsElementsRowByRow)
{
    const std::string name = path("matrix");
    chrono::ChMatrix<double> m(2, 3);
    // Each value tells its place: by rows the file holds 0, 1, 2, 10, 11, 12. Stored by columns,
    // e[1] would be 10 and e[3] 11.
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 3; c++) m(r, c) = r * 10 + c;
    {
        QrxFile f(name.c_str(), "wb", QRXFILE_PLAIN);
        ASSERT_EQ(f.BinWrite(&m), 1);
    }
    const Bytes b = readBytes(name);
    // Two four-byte counts and six doubles: 8 + 48.
    ASSERT_EQ(b.size(), 56u);
    int rows, cols;
    double e[6];
    memcpy(&rows, b.data(), 4);
    memcpy(&cols, b.data() + 4, 4);
    memcpy(e, b.data() + 8, 48);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 3);
    EXPECT_EQ(e[1], 1);
    EXPECT_EQ(e[3], 10);
    QrxFile in(name.c_str(), "rb", QRXFILE_PLAIN);
    chrono::ChMatrixDynamic<double> *back = nullptr;
    ASSERT_EQ(in.BinRead(&back), 1);
    std::unique_ptr<chrono::ChMatrixDynamic<double>> owned(back);
    EXPECT_EQ(back->GetRows(), 2);
    EXPECT_EQ(back->GetElement(1, 2), 12);
}

// Counted items that the file cannot hold are refused before anything is taken for them.
TEST_F(QrxFileTest, CountsPastWhatTheFileHoldsAreRefused)
{
    struct Case {
        const char *what;
        int first, second;
    } cases[] = {
        {"a matrix of 2^30 elements", 1 << 15, 1 << 15},
        {"a matrix of no rows", 0, 3},
        {"a matrix of 2^31 - 1 rows", INT32_MAX, 1},
    };
    // Each file holds two counts and one double, 16 bytes. A matrix of 2^15 by 2^15 doubles needs
    // 2^33 bytes, a size that wraps to 0 in 32 bits, so the case also covers overflow.
    for (const Case &c : cases) {
        const std::string name = path("counts");
        {
            QrxFile f(name.c_str(), "wb", QRXFILE_PLAIN);
            ASSERT_EQ(f.BinWrite(c.first), 1);
            ASSERT_EQ(f.BinWrite(c.second), 1);
            ASSERT_EQ(f.BinWrite(1.0), 1);
        }
        QrxFile in(name.c_str(), "rb", QRXFILE_PLAIN);
        chrono::ChMatrixDynamic<double> *m = nullptr;
        EXPECT_EQ(in.BinRead(&m), 0) << c.what;
        EXPECT_EQ(m, nullptr) << c.what;
    }
    // A text longer than the room given, or than the file.
    const std::string name = path("text");
    {
        QrxFile f(name.c_str(), "wb", QRXFILE_PLAIN);
        // 21 characters and the closing zero, behind a four-byte length. The 1000 written next
        // stands where the following text's length is expected.
        ASSERT_EQ(f.BinWrite("a text of 22 bytes..."), 1);
        ASSERT_EQ(f.BinWrite(1000), 1);
    }
    QrxFile in(name.c_str(), "rb", QRXFILE_PLAIN);
    char small[8], big[64];
    EXPECT_EQ(in.BinRead(small, sizeof small), 0);
    QrxFile again(name.c_str(), "rb", QRXFILE_PLAIN);
    ASSERT_EQ(again.BinRead(big, sizeof big), 1);
    EXPECT_STREQ(big, "a text of 22 bytes...");
    EXPECT_EQ(again.BinRead(big, sizeof big), 0) << "a length of 1000 with nothing behind it";
}

// Through a host file object: each value by the file class's methods, and a record cut short
// fails where it ends (the file object's answer, not 1).
TEST_F(QrxFileTest, AHostFileCarriesValuesAndACutRecordFails)
{
    const std::string name = path("host");
    NqOBJ *out = host_file(name, "wb");
    ASSERT_NE(out, nullptr);
    {
        QrxFile f(out);
        EXPECT_EQ(f.CanWrite(), 1);
        EXPECT_EQ(f.BinWrite(7L), 1);
        EXPECT_EQ(f.BinWrite(2.25), 1);
        EXPECT_EQ(f.BinWrite(chrono::ChCoordsys<double>({1, 2, 3}, {1, 0, 0, 0})), 1);
        EXPECT_EQ(f.BinWrite("name"), 1);
    }
    NqObjectDelete(out);
    Bytes b = readBytes(name);
    // The long takes four bytes in the file, the coordinate system seven doubles (position and
    // rotation), and the text its length plus five bytes with the closing zero: 77 in all.
    ASSERT_EQ(b.size(), 4u + 8u + 7 * 8u + 4u + 5u);

    NqOBJ *in = host_file(name, "rb");
    ASSERT_NE(in, nullptr);
    {
        QrxFile f(in);
        long l = 0;
        double d = 0;
        chrono::ChCoordsys<double> c;
        char text[16];
        ASSERT_EQ(f.BinRead(&l), 1);
        ASSERT_EQ(f.BinRead(&d), 1);
        ASSERT_EQ(f.BinRead(&c), 1);
        ASSERT_EQ(f.BinRead(text, sizeof text), 1);
        EXPECT_EQ(l, 7);
        EXPECT_EQ(d, 2.25);
        EXPECT_EQ(c.pos.z, 3);
        EXPECT_STREQ(text, "name");
        EXPECT_EQ(f.BinRead(&d), 0) << "past the end";
    }
    NqObjectDelete(in);

    // 20 bytes keep the long (4), the double (8) and one of the coordinate system's seven doubles,
    // so two reads succeed and the third fails.
    b.resize(20); // the coordinate system cut short
    writeBytes(name, b);
    in = host_file(name, "rb");
    ASSERT_NE(in, nullptr);
    {
        QrxFile f(in);
        long l = 0;
        double d = 0;
        chrono::ChCoordsys<double> c;
        ASSERT_EQ(f.BinRead(&l), 1);
        ASSERT_EQ(f.BinRead(&d), 1);
        EXPECT_EQ(f.BinRead(&c), 0);
    }
    NqObjectDelete(in);
}

} // namespace
