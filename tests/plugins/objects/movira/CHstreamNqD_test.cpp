// The library's binary streams on host files: the same bytes as the library's own stream, the
// typed values of the host file, and what a file that ends early or lies about a length gets.
#include <fstream>
#include <iterator>

#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "plugins/objects/movira/CHstreamNqD.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;

// Each test opens a host file through the library's object system, wraps it in a stream and checks
// the result either as raw bytes or by reading it back. The file names lie in the home folder of
// MoviraTest.
class MoviraStream : public MoviraTest {
  protected:
    std::string file_name(const char *name) const { return home.path() + "/" + name; }
    // The caller owns the returned object and ends it with NqObjectDelete; a failed open shows up
    // as NULL, which the tests assert against.
    NqOBJ *open(const std::string &name, const char *mode, NqCLID clid = NqCLID_FILE)
    {
        return (NqOBJ *)NqObjectCreate(clid, NqFIA_FileName, name.c_str(), NqFIA_Mode, mode, NqTAG_END);
    }
    // A file that cannot be opened gives an empty vector, not a failure.
    std::vector<char> bytes_of(const std::string &name) const
    {
        std::ifstream in(name, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }
    void write_bytes(const std::string &name, const std::vector<char> &bytes) const
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a test opens it. Earlier content is replaced.
        std::ofstream(name, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
    }
    // The same values into any binary stream of the library.
    static void values(ChStreamOutBinary &out)
    {
        ChBody body;
        body.SetName("wheel");
        body.SetIdentifier(42);
        body.SetMass(2.5);
        // The %s would come out changed if the text were ever used as a format. The 'q' behind it
        // reads back correctly only if the string consumed exactly its own bytes.
        out << 7 << -1.25 << true << std::string("axle %s") << 'q';
        out.VersionWrite(3);
        out.AbstractWrite(&body);
    }
};

TEST_F(MoviraStream, HostFileBytesEqualTheLibrarysOwnStream)
{
    ChStreamOutBinaryMemory memory;
    values(memory);
    const std::string name = file_name("plain.bin");
    NqOBJ *file = open(name, "wb");
    ASSERT_NE(file, nullptr);
    {
        ChStreamOutNqDBinaryFile out(file);
        values(out);
        out.Write("", 0); // nothing, no failure
    }
    // The bytes are compared after the file object is gone, so nothing can still be waiting in a
    // buffer of the host file.
    NqObjectDelete(file);
    EXPECT_EQ(bytes_of(name), memory.GetBytes());
}

TEST_F(MoviraStream, ValuesInsideAnIffChunkReadBackAsWritten)
{
    const std::string name = file_name("scene.iff");
    NqINT form = NqIFF_SCENE;
    NqOBJ *file = (NqOBJ *)NqObjectCreate(NqCLID_IFF, NqFIA_FileName, name.c_str(), NqFIA_Mode, "wb", NqIFFA_SubID,
                                          &form, NqTAG_END);
    ASSERT_NE(file, nullptr);
    // The chunk has to be open before the stream writes and is ended after the last value. Here
    // the id travels in the pointer argument itself, while BEGINREAD below gets an address to
    // store it in.
    ASSERT_NE(NqSendMsgA3(file, NqIFFM_BEGINWRITE, NULL, NULL, (void *)(intptr_t)MakeID('P', 'H', 'Y', 'S')), nullptr);
    {
        ChStreamOutNqDBinaryFile out(file);
        values(out);
        out.WriteNqDformat("typed");
        out.WriteNqDformat(2.75);
    }
    ASSERT_NE(NqSendMsgA3(file, NqIFFM_ENDWRITE, NULL, NULL, NULL), nullptr);
    NqObjectDelete(file);

    file = (NqOBJ *)NqObjectCreate(NqCLID_IFF, NqFIA_FileName, name.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    ASSERT_NE(file, nullptr);
    NqINT id = 0;
    ASSERT_NE(NqSendMsgA3(file, NqIFFM_BEGINREAD, NULL, NULL, &id), nullptr);
    EXPECT_EQ(id, MakeID('P', 'H', 'Y', 'S'));
    ChStreamInNqDBinaryFile in(file);
    int i = 0;
    double d = 0;
    bool b = false;
    std::string s;
    char c = 0;
    in >> i >> d >> b >> s >> c;
    EXPECT_EQ(i, 7);
    EXPECT_EQ(d, -1.25);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "axle %s");
    EXPECT_EQ(c, 'q');
    // There are no markers to search for, so the reads must follow the order of values() and then
    // the two typed values.
    EXPECT_EQ(in.VersionRead(), 3);
    ChBody *body = in.AbstractReadCreate<ChBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetName(), "wheel");
    EXPECT_EQ(body->GetMass(), 2.5);
    // The stream created this body for the caller, who gives up the reference once the checks are
    // done.
    body->RemoveRef();
    char text[16] = {};
    in.ReadNqDformat(text, (int)sizeof text);
    EXPECT_STREQ(text, "typed");
    in.ReadNqDformat(d);
    EXPECT_EQ(d, 2.75);
    NqObjectDelete(file);
}

TEST_F(MoviraStream, TypedValuesTakeTheHostFilesEncoding)
{
    const std::string name = file_name("typed.bin");
    NqOBJ *file = open(name, "wb");
    ASSERT_NE(file, nullptr);
    {
        ChStreamOutNqDBinaryFile out(file);
        out.WriteNqDformat(0x123456789L); // only the low 32 bits are stored
        out.WriteNqDformat('z');
        out.WriteNqDformat(-5);
        // This is above 2147483647, so reading it back as a signed 32-bit value would turn it
        // negative before it reached the unsigned long.
        out.WriteNqDformat(4000000000UL);
        out.WriteNqDformat(0.5);
        out.WriteNqDformat(77u);
        out.WriteNqDformat("");
    }
    NqObjectDelete(file);
    // In order: long 4, char 1, int 4, unsigned long 4, double 8, unsigned int 4, then 4 + 1 for
    // the text, 30 bytes together.
    EXPECT_EQ(bytes_of(name).size(), 4u + 1 + 4 + 4 + 8 + 4 + 4 + 1) << "the empty text: the int 1 and one zero";
    file = open(name, "rb");
    ChStreamInNqDBinaryFile in(file);
    long l = 0;
    char c = 0;
    int i = 0;
    unsigned long ul = 0;
    double d = 0;
    unsigned int u = 0;
    // Filled without a terminator, so the empty text found later can only come from the read.
    char text[4] = {'x', 'x', 'x', 'x'};
    in.ReadNqDformat(l);
    in.ReadNqDformat(c);
    in.ReadNqDformat(i);
    in.ReadNqDformat(ul);
    in.ReadNqDformat(d);
    in.ReadNqDformat(u);
    // The five bytes of the empty text are still unread here.
    EXPECT_FALSE(in.End_of_stream());
    in.ReadNqDformat(text, 4);
    EXPECT_TRUE(in.End_of_stream());
    // 0x123456789 loses its leading 1; bit 31 of the rest is clear, so the value stays positive.
    EXPECT_EQ(l, 0x23456789L);
    EXPECT_EQ(c, 'z');
    EXPECT_EQ(i, -5);
    EXPECT_EQ(ul, 4000000000UL);
    EXPECT_EQ(d, 0.5);
    EXPECT_EQ(u, 77u);
    EXPECT_STREQ(text, "");
    NqObjectDelete(file);
}

// A stored text length that the caller's buffer cannot hold, that is negative, or that the
// file cannot hold, is refused before a byte goes into the buffer; so is a library string or
// count longer than the file.
TEST_F(MoviraStream, LengthsAndCountsFromTheFileAreChecked)
{
    // Lowest byte first: 9 becomes 09 00 00 00 and -4 becomes FC FF FF FF.
    auto le = [](int v) {
        std::vector<char> b(4);
        for (int k = 0; k < 4; k++) b[k] = (char)((unsigned)v >> (8 * k));
        return b;
    };
    auto with = [&](std::vector<char> head, const std::string &tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // The capacity is what the reader is told, not the real buffer size of 16. In the last two
    // cases it is at least the stored length, so only the comparison with the file can refuse
    // them: 1000 fits into 2000, but three bytes follow.
    struct Case {
        const char *what;
        std::vector<char> bytes;
        int capacity;
    } cases[] = {
        {"above the capacity", with(le(9), std::string("too long\0", 9)), 8},
        {"negative", with(le(-4), "abcd"), 8},
        {"beyond the file", with(le(1000), "abc"), 2000},
        {"huge", with(le(0x7fffffff), "abc"), 0x7fffffff},
    };
    const std::string name = file_name("lengths.bin");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(name, c.bytes);
        NqOBJ *file = open(name, "rb");
        ASSERT_NE(file, nullptr);
        // The fill shows any byte written before the refusal.
        std::vector<char> buffer(16, '#');
        {
            ChStreamInNqDBinaryFile in(file);
            EXPECT_THROW(in.ReadNqDformat(buffer.data(), c.capacity), ChException);
        }
        EXPECT_EQ(buffer, std::vector<char>(16, '#'));
        // Back to the start, so the second stream meets the same length again.
        NqSendMsgA3(file, NqFM_SEEK, NULL, NULL, NULL);
        {
            ChStreamInNqDBinaryFile in(file);
            std::string s;
            // Picks the two lengths the file cannot hold. The first case is left out because its
            // nine bytes really are there, which makes it a valid library string.
            if (c.capacity > 8) {
                EXPECT_THROW(in >> s, ChException);
                EXPECT_TRUE(s.empty());
            }
        }
        NqObjectDelete(file);
    }
}

TEST_F(MoviraStream, AFileEndingInsideAValueThrows)
{
    const std::string name = file_name("short.bin");
    // Three bytes, where a double needs eight.
    write_bytes(name, {1, 2, 3});
    NqOBJ *file = open(name, "rb");
    ASSERT_NE(file, nullptr);
    {
        ChStreamInNqDBinaryFile in(file);
        EXPECT_FALSE(in.End_of_stream());
        double d = 0;
        // Written out instead of EXPECT_THROW because the message is checked too.
        try {
            in >> d;
            ADD_FAILURE() << "no exception";
        } catch (const ChException &e) {
            EXPECT_STREQ(e.what(), "Cannot read to NqD file");
        }
    }
    NqObjectDelete(file);
    EXPECT_THROW(ChStreamOutNqDBinaryFile(nullptr), ChException);
}

// A stored class name the factory does not know makes nothing.
TEST_F(MoviraStream, OnlyRegisteredClassesAreCreatedFromAFile)
{
    ChStreamOutBinaryMemory out;
    out << std::string("ChSystemOfSomethingElse") << 1;
    // The string at the front is taken as the class name, so the lookup fails before an object
    // exists.
    ChStreamInBinaryMemory in(out.GetBytes());
    EXPECT_THROW(in.AbstractReadCreate<ChObj>(), ChException);
}

} // namespace
