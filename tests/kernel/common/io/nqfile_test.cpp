// The file class on real files: opening with search paths, typed transfers and their exact
// bytes, strings and file names (hostile lengths included), errors and their texts, the
// path functions, the file-system class methods and one-shot compression.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>

#include "support/file_fixture.h"
#include "oops/nqcompress.h"

namespace fs = std::filesystem;

namespace {

using FileTest = KernelFileTest;

// Creation without a file name gives an object that has no stream yet. Setting the name and mode
// does not open it either; NqFM_OPEN does, with the values set by then.
TEST_F(FileTest, UnopenedObjectOpensLaterWithNameAndMode)
{
    writeBytes(path("later"), {1, 2, 3});
    NqOBJ *f = NqObjectCreate(NqCLID_FILE, NqFIA_Mode, "rb", NqTAG_END);
    ASSERT_NE(f, nullptr);
    // The pointer starts as a non-null dummy, so that the null seen below must have been written
    // by the GET.
    FILE *fp = reinterpret_cast<FILE *>(1);
    NqGetAttrs(f, NqRA_SysObject, &fp, NqTAG_END);
    EXPECT_EQ(fp, nullptr);

    NqSetAttrs(f, NqFIA_FileName, path("later").c_str(), NqFIA_Mode, "rb", NqTAG_END);
    // A successful OPEN answers the object itself, which is why the result is compared with f.
    EXPECT_EQ(NqSendMsgA(f, NqFM_OPEN, nullptr), f);
    EXPECT_EQ(NqSendMsgA(f, NqFM_OPEN, nullptr), f); // already open: unchanged
    NqBYTE b = 0;
    EXPECT_TRUE(NqSendMsgA(f, NqFM_READBYTE, &b));
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(NqSendMsgA(f, NqFM_CLOSE, nullptr));
    // Closing drops the stream but keeps the object, so it can still be asked for its attributes
    // and must still be deleted.
    NqGetAttrs(f, NqRA_SysObject, &fp, NqTAG_END);
    EXPECT_EQ(fp, nullptr);
    NqObjectDelete(f);
}

// The names tried are the name, then each element of the list with the name appended.
TEST_F(FileTest, SearchPathsAreTriedInOrder)
{
    struct Case {
        std::vector<std::string> present; // where x exists, relative to the work directory
        std::string expected;             // the name opened
    } cases[] = {
        {{"b/x"}, dir + "/b/x"},
        {{"b/x", "c/x"}, dir + "/b/x"},
        {{"c/x"}, "c/x"}, // the empty element tries the bare name again, then c/x
        {{"x", "b/x"}, "x"},
    };
    // The bare name x and the element c are relative, so the work directory must be the one the
    // files are written in.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    for (const Case &c : cases) {
        for (const char *d : {"a", "b", "c"}) fs::create_directories(path(d));
        for (const std::string &p : c.present) writeBytes(path(p), {42});
        // With these four elements the names tried are x, dir/a/x, dir/b/x, x again and c/x. The
        // second element ends in a slash to show that none is doubled: the name opened is dir/b/x,
        // not dir/b//x.
        std::string paths = dir + "/a;" + dir + "/b/;;c";
        char full[256] = "";
        // NqFIA_FullName gives a buffer of the caller that receives the name opened. The object's
        // own NqFIA_FileName changes to the same name, so it no longer answers the plain x it was
        // created with, unless that is the name that opened.
        NqOBJ *f = NqObjectCreate(NqCLID_FILE, NqFIA_FileName, "x", NqFIA_Mode, "rb", NqFIA_Paths, paths.c_str(),
                                  NqFIA_FullName, full, NqTAG_END);
        ASSERT_NE(f, nullptr) << c.expected;
        EXPECT_EQ(std::string(full), c.expected);
        char *name = nullptr;
        NqGetAttrs(f, NqFIA_FileName, &name, NqTAG_END);
        EXPECT_EQ(std::string(name), c.expected);
        NqObjectDelete(f);
        // What a case leaves behind would decide the next one: a b/x kept from the first case
        // would be found before the c/x of the third. The x in the list is the file itself in the
        // work directory.
        for (const char *d : {"a", "b", "c", "x"}) fs::remove_all(path(d));
    }
}

TEST_F(FileTest, OpenFailuresGiveMappedErrors)
{
    int error = 0;
    // A failed creation leaves no object to ask, so the code goes to an int of the caller named by
    // NqRA_Error.
    EXPECT_EQ(NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path("missing").c_str(), NqFIA_Mode, "rb", NqRA_Error, &error,
                             NqTAG_END),
              nullptr);
    EXPECT_EQ(error, NqFERR_NOFILE);
    EXPECT_EQ(NqObjectCreate(NqCLID_FILE, NqFIA_FileName, dir.c_str(), NqFIA_Mode, "wb", NqRA_Error, &error, NqTAG_END),
              nullptr);
    EXPECT_EQ(error, NqFERR_ISDIR);
    error = 0;
    // An empty name is not the same as no name: the open is tried and fails, where a creation
    // without NqFIA_FileName gives an unopened object.
    EXPECT_EQ(NqObjectCreate(NqCLID_FILE, NqFIA_FileName, "", NqFIA_Mode, "rb", NqRA_Error, &error, NqTAG_END),
              nullptr);
    EXPECT_EQ(error, NqFERR_NOFILE);

    // An error number without a code of its own keeps the code recorded first.
    NqOBJ *f = NqObjectCreate(NqCLID_FILE, NqFIA_Mode, "rb", NqTAG_END);
    NqSetAttrs(f, NqFIA_FileName, path("missing").c_str(), NqTAG_END);
    EXPECT_EQ(NqSendMsgA(f, NqFM_OPEN, nullptr), nullptr);
    EXPECT_EQ(errorOf(f), NqFERR_NOFILE);
    // The file exists now, so the mode alone can make the second open fail. The NqFERR_NOFILE read
    // afterwards is still the one of the first open.
    writeBytes(path("there"), {1});
    NqSetAttrs(f, NqFIA_FileName, path("there").c_str(), NqFIA_Mode, "bad mode", NqTAG_END);
    EXPECT_EQ(NqSendMsgA(f, NqFM_OPEN, nullptr), nullptr); // EINVAL
    EXPECT_EQ(errorOf(f), NqFERR_NOFILE);
    NqObjectDelete(f);
}

// A name holds 255 characters. A longer path is refused, however it reaches the object:
// neither the file at its 255-character prefix nor the one it names is written or read.
TEST_F(FileTest, PathsLongerThanANameHoldsAreRefused)
{
    // The lengths below are unsigned subtractions from 230, so a long work directory would wrap
    // around. With a directory of 20 characters the folder name has 210, and the slash between
    // makes 231.
    ASSERT_LT(dir.size(), 200u);
    const std::string sub = path(std::string(230 - dir.size(), 's')); // 231 characters
    fs::create_directories(sub);
    // The long path is 231 characters, a slash and 205 times f, together 437. No single part
    // exceeds 255, so the file system itself would accept the name.
    const std::string longPath = sub + "/" + std::string(437 - sub.size() - 1, 'f');
    ASSERT_EQ(longPath.size(), 437u);
    // The prefix ends inside the last part, after 23 of the f characters. It therefore names a
    // file in a folder that exists, and a name cut at 255 would open it without an error.
    const std::string prefix = longPath.substr(0, 255);
    const std::string fitting = sub + "/" + std::string(255 - sub.size() - 1, 'g');
    ASSERT_EQ(fitting.size(), 255u);

    enum How { Create, SetAndOpen };
    struct Case {
        const char *mode;
        How how;
    } cases[] = {{"wb", Create}, {"rb", Create}, {"wb", SetAndOpen}, {"rb", SetAndOpen}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.how == Create ? " at creation" : " set, then opened"));
        errors.clear();
        // Both files go before each case, so that what exists afterwards was made by this case.
        fs::remove(prefix);
        fs::remove(longPath);
        // For reading, both files are there with different contents, which leaves the length as
        // the reason for a refusal and not a missing file.
        if (c.mode[0] == 'r') {
            writeBytes(prefix, {1});
            writeBytes(longPath, {2});
        }
        int error = 0;
        NqOBJ *f = nullptr;
        if (c.how == Create) {
            f = NqObjectCreate(NqCLID_FILE, NqFIA_FileName, longPath.c_str(), NqFIA_Mode, c.mode, NqRA_Error, &error,
                               NqTAG_END);
            EXPECT_EQ(f, nullptr);
            EXPECT_NE(error, 0);
        } else {
            NqOBJ *o = NqObjectCreate(NqCLID_FILE, NqFIA_Mode, c.mode, NqTAG_END);
            NqSetAttrs(o, NqFIA_FileName, longPath.c_str(), NqTAG_END);
            f = static_cast<NqOBJ *>(NqSendMsgA(o, NqFM_OPEN, nullptr));
            EXPECT_EQ(f, nullptr);
            // Here the object outlives the failed open and holds the error itself; at creation the
            // code had to come back through NqRA_Error.
            EXPECT_NE(errorOf(o), 0);
            NqObjectDelete(o);
        }
        if (f) NqObjectDelete(f);
        EXPECT_TRUE(errorContains("longer than 255")) << (errors.empty() ? "no report" : errors.front());
        if (c.mode[0] == 'w') {
            EXPECT_FALSE(fs::exists(prefix));
            EXPECT_FALSE(fs::exists(longPath));
        } else {
            EXPECT_EQ(readBytes(prefix), Bytes{1});
        }
    }

    // 255 characters fit, whether given at creation or set.
    NqOBJ *w = openFile(fitting, "wb");
    ASSERT_NE(w, nullptr);
    char *name = nullptr;
    NqGetAttrs(w, NqFIA_FileName, &name, NqTAG_END);
    EXPECT_EQ(std::string(name), fitting);
    NqObjectDelete(w);
    // This half opens for reading and so depends on the file that the creation above has just made
    // under the same name.
    NqOBJ *later = NqObjectCreate(NqCLID_FILE, NqFIA_Mode, "rb", NqTAG_END);
    NqSetAttrs(later, NqFIA_FileName, fitting.c_str(), NqTAG_END);
    EXPECT_EQ(NqSendMsgA(later, NqFM_OPEN, nullptr), later);
    NqObjectDelete(later);
}

// Native order, no padding: the bytes a reader on another machine relies on.
TEST_F(FileTest, TypedValuesHaveExactBytesAndRoundTrip)
{
    // Integers travel in the message argument itself, floats by their address. A call with the
    // wrong one of the two would write part of a pointer or read from a number used as an address.
    NqOBJ *w = openFile(path("typed"), "wb");
    ASSERT_NE(w, nullptr);
    NqFLOAT d = -2.5;
    NqFLOAT32 f = 0.75f;
    EXPECT_TRUE(NqSendMsgA(w, NqFM_WRITELONG, nqword(1)));
    EXPECT_TRUE(NqSendMsgA(w, NqFM_WRITEWORD, nqword(-2)));
    EXPECT_TRUE(NqSendMsgA(w, NqFM_WRITEBYTE, nqword(7)));
    EXPECT_TRUE(NqSendMsgA(w, NqFM_WRITELONGLONG, nqword(0x0102030405060708LL)));
    EXPECT_TRUE(NqSendMsgA(w, NqFM_WRITEFLOAT, &d));
    EXPECT_TRUE(NqSendMsgA(w, NqFM_WRITEFLOAT32, &f));
    EXPECT_TRUE(NqSendMsgA(w, NqFM_WRITESTR, const_cast<char *>("abc")));
    // A null string is written as a lone NUL and so reads back as an empty string.
    EXPECT_TRUE(NqSendMsgA(w, NqFM_WRITESTR, nullptr));
    // A file name is stored with a two-byte length in front that counts the NUL: "ab" becomes 3,
    // 0, 'a', 'b', 0.
    EXPECT_TRUE(NqSendMsgA(w, NqFM_WRITEFILENAME, const_cast<char *>("ab")));
    // The refused type must leave no bytes behind; the exact comparison below would show them.
    EXPECT_FALSE(NqSendMsgA(w, NqFM_WRITESIZE, nqword(5)));
    EXPECT_TRUE(errorContains("not supported in file"));
    NqObjectDelete(w);

    // The integers are spelled out low byte first: 1 as 1 0 0 0, -2 as fe ff, then 7, then the
    // eight bytes of the long long from 08 down to 01. The floats are copied from memory instead,
    // in whatever form the machine holds them.
    Bytes expected = {1, 0, 0, 0, 0xfe, 0xff, 7, 8, 7, 6, 5, 4, 3, 2, 1};
    unsigned char raw[8];
    memcpy(raw, &d, 8);
    expected.insert(expected.end(), raw, raw + 8);
    memcpy(raw, &f, 4);
    expected.insert(expected.end(), raw, raw + 4);
    // These ten bytes are "abc" with its NUL, the NUL of the null string, the length 3 in two
    // bytes, and "ab" with its NUL.
    for (unsigned char c : {'a', 'b', 'c', '\0', '\0', '\3', '\0', 'a', 'b', '\0'}) expected.push_back(c);
    EXPECT_EQ(readBytes(path("typed")), expected);

    NqOBJ *r = openFile(path("typed"), "rb");
    NqLONG l = 0;
    NqWORD s = 0;
    NqBYTE b = 0;
    NqLONGLONG ll = 0;
    NqFLOAT d2 = 0;
    NqFLOAT32 f2 = 0;
    char text[16] = "", name[256] = "";
    // The reads must come in the order of the writes, since nothing in the file marks the type of
    // a value.
    EXPECT_TRUE(NqSendMsgA(r, NqFM_READLONG, &l));
    EXPECT_TRUE(NqSendMsgA(r, NqFM_READWORD, &s));
    EXPECT_TRUE(NqSendMsgA(r, NqFM_READBYTE, &b));
    EXPECT_TRUE(NqSendMsgA(r, NqFM_READLONGLONG, &ll));
    EXPECT_TRUE(NqSendMsgA(r, NqFM_READFLOAT, &d2));
    EXPECT_TRUE(NqSendMsgA(r, NqFM_READFLOAT32, &f2));
    // NqFM_READSTR answers the bytes taken including the NUL: 4 for "abc", 1 for the empty string.
    // The second read goes to text + 8 so that the first result survives for the check below.
    EXPECT_EQ(NqSendMsg(r, NqFM_READSTR, NqFIA_Buffer, text, NqFIA_Size, 16, NqTAG_END), nqword(4));
    EXPECT_EQ(NqSendMsg(r, NqFM_READSTR, NqFIA_Buffer, text + 8, NqFIA_Size, 8, NqTAG_END), nqword(1));
    EXPECT_TRUE(NqSendMsgA(r, NqFM_READFILENAME, name));
    EXPECT_EQ(l, 1);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(ll, 0x0102030405060708LL);
    EXPECT_EQ(d2, d);
    EXPECT_EQ(f2, f);
    EXPECT_STREQ(text, "abc");
    EXPECT_STREQ(name, "ab");
    NqLONG past = 99;
    EXPECT_FALSE(NqSendMsgA(r, NqFM_READLONG, &past)); // the end: a short read
    EXPECT_EQ(errorOf(r), NqFERR_EOF);
    NqObjectDelete(r);
}

TEST_F(FileTest, ReadStrStopsAtSizeNulOrEnd)
{
    writeBytes(path("s"), {'a', 'b', 'c', 'd', 0});
    NqOBJ *r = openFile(path("s"), "rb");
    char buf[8];
    // The filling makes a byte written past the limit visible, and shows that a full read adds no
    // NUL.
    memset(buf, 'x', sizeof buf);
    // Three of the five bytes are taken. An answer equal to Size can mean that the text goes on,
    // and the caller then has to terminate it.
    EXPECT_EQ(NqSendMsg(r, NqFM_READSTR, NqFIA_Buffer, buf, NqFIA_Size, 3, NqTAG_END), nqword(3));
    EXPECT_EQ(std::string(buf, 4), "abcx"); // unterminated, nothing written past Size
    // Reading resumes where the last call stopped, at 'd', so the answer is 2: the letter and its
    // NUL.
    EXPECT_EQ(NqSendMsg(r, NqFM_READSTR, NqFIA_Buffer, buf, NqFIA_Size, 8, NqTAG_END), nqword(2));
    EXPECT_STREQ(buf, "d");
    // At the end of the file the answer is 1 with an empty string, the same as for a stored empty
    // string. The error code is what tells the two apart.
    EXPECT_EQ(NqSendMsg(r, NqFM_READSTR, NqFIA_Buffer, buf, NqFIA_Size, 8, NqTAG_END), nqword(1));
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(errorOf(r), NqFERR_EOF);
    // A negative size is refused with 0 and a report, before it can be taken for a huge unsigned
    // count.
    EXPECT_EQ(NqSendMsg(r, NqFM_READSTR, NqFIA_Buffer, buf, NqFIA_Size, -5, NqTAG_END), nqword(0));
    EXPECT_TRUE(errorContains("NqFM_READSTR"));
    NqObjectDelete(r);
}

// A stored length is checked against the buffer before anything is read into it.
TEST_F(FileTest, ReadFileNameRefusesHostileLengths)
{
    // The first two bytes of a row are the stored length, low byte first: 2c 01 is 0x012c, so 300,
    // and ff ff is -1. A null bufferSize stands for the default of 256; the last row stores 5 for
    // a buffer of 4.
    struct Case {
        Bytes bytes;
        void *bufferSize;
    } cases[] = {
        {{0x2c, 0x01}, nullptr},         // 300 bytes into the 256-byte default
        {{0xff, 0xff, 'a', 0}, nullptr}, // negative
        {{0x00, 0x00}, nullptr},         // no NUL at all
        {{0x05, 0x00, 'a', 'b', 'c', 'd', 0}, nqword(4)},
    };
    for (const Case &c : cases) {
        writeBytes(path("fn"), c.bytes);
        NqOBJ *r = openFile(path("fn"), "rb");
        char name[256];
        // After a refusal the name must be an empty string, and the x at index 5 shows that the
        // stored bytes were not copied in.
        memset(name, 'x', sizeof name);
        errors.clear();
        EXPECT_FALSE(NqSendMsgA2(r, NqFM_READFILENAME, c.bufferSize, name));
        EXPECT_EQ(name[0], 0);
        EXPECT_EQ(name[5], 'x');
        EXPECT_TRUE(errorContains("does not fit"));
        NqObjectDelete(r);
    }
}

TEST_F(FileTest, BlockTransfersSeekTellAndStreams)
{
    // The mode w+b allows reading back through the same object. A C stream needs a seek or flush
    // between writing and reading, which the NqFM_SEEK below provides.
    NqOBJ *w = openFile(path("blocks"), "w+b");
    char data[] = "0123456789";
    int actual = -1;
    EXPECT_TRUE(NqSendMsg(w, NqFM_WRITE, NqFIA_Buffer, data, NqFIA_Size, 10, NqFIA_ActualCount, &actual, NqTAG_END));
    EXPECT_EQ(actual, 10);
    EXPECT_EQ(NqSendMsgA(w, NqFM_TELL, nullptr), nqword(10));
    EXPECT_EQ(NqSendMsg(w, NqFM_SEEK, NqFIA_Offset, 2LL, NqFIA_Seek, 0, NqTAG_END), nqword(0));
    int items[3] = {};
    EXPECT_EQ(NqSendMsgA3(w, NqFM_FREAD, nqword(4), nqword(3), items), nqword(2)); // 8 bytes left: 2 whole items
    // Origin 2 counts from the end, so -3 puts the position at 7 of 10 bytes. The READ of 5 then
    // finds 3: it answers false, while NqFIA_ActualCount still tells how many arrived.
    EXPECT_EQ(NqSendMsg(w, NqFM_SEEK, NqFIA_Offset, -3LL, NqFIA_Seek, 2, NqTAG_END), nqword(0));
    char rest[8] = "";
    EXPECT_FALSE(NqSendMsg(w, NqFM_READ, NqFIA_Buffer, rest, NqFIA_Size, 5, NqFIA_ActualCount, &actual, NqTAG_END));
    EXPECT_EQ(actual, 3);
    EXPECT_STREQ(rest, "789");
    EXPECT_FALSE(NqSendMsg(w, NqFM_READ, NqFIA_Size, -1, NqTAG_END));
    // 7 is no valid origin, and the seek answers -1 where a successful one answers 0.
    EXPECT_EQ(NqSendMsg(w, NqFM_SEEK, NqFIA_Offset, 0LL, NqFIA_Seek, 7, NqTAG_END), nqword(-1));

    // The scratch buffer: filled by SET, used by READ without a buffer.
    NqSetAttrs(w, NqFIA_Buffer, "hello", NqTAG_END);
    char *scratch = nullptr;
    NqGetAttrs(w, NqFIA_Buffer, &scratch, NqTAG_END);
    EXPECT_STREQ(scratch, "hello");
    NqSendMsg(w, NqFM_SEEK, NqFIA_Offset, 0LL, NqFIA_Seek, 0, NqTAG_END);
    // Four bytes from the start of the file go over "hello" and no NUL follows, so the o of the
    // old text is still there: "0123o". Text read into the scratch buffer this way is not
    // terminated at the count.
    EXPECT_TRUE(NqSendMsg(w, NqFM_READ, NqFIA_Size, 4, NqTAG_END));
    NqGetAttrs(w, NqFIA_Buffer, &scratch, NqTAG_END);
    EXPECT_EQ(std::string(scratch, 5), "0123o");

    // The next byte after the four just read is '4', so the scratch read has moved the position
    // like one into a caller's buffer.
    EXPECT_EQ(NqSendMsgA(w, NqFM_GETC, nullptr), nqword('4'));
    EXPECT_EQ(NqSendMsgA(w, NqFM_FLUSH, nullptr), nqword(0));
    NqObjectDelete(w);

    writeBytes(path("lines"), {'1', '2', ' ', '3', '\n', 'x', '\n'});
    NqOBJ *r = openFile(path("lines"), "r");
    int a = 0, b = 0;
    // Each NqFIA_ScanParam supplies the address for one conversion, in order. The line gives 12
    // and 3, and the answer is the number of values converted.
    EXPECT_EQ(
        NqSendMsg2(r, NqFM_SCAN, const_cast<char *>("%d %d"), NqFIA_ScanParam, &a, NqFIA_ScanParam, &b, NqTAG_END),
        nqword(2));
    EXPECT_EQ(a + b, 15);
    char line[16];
    // The scan stops right after the 3, so NqFM_GETS returns the rest of that line, a lone
    // newline. It answers the buffer it was given.
    EXPECT_EQ(NqSendMsg(r, NqFM_GETS, NqFIA_Buffer, line, NqFIA_Size, 16, NqTAG_END), line);
    EXPECT_STREQ(line, "\n");
    NqTAG many[12];
    // Eleven parameters are too many even though the format uses one. The next text is x, on which
    // %d would convert nothing and answer 0 as well, so the report is what proves the refusal.
    for (int i = 0; i < 11; ++i) many[i] = {NqFIA_ScanParam, &a};
    many[11] = {NqTAG_END, nullptr};
    EXPECT_EQ(NqSendMsgA2(r, NqFM_SCAN, const_cast<char *>("%d"), many), nqword(0));
    EXPECT_TRUE(errorContains("Too many parameters"));
    NqObjectDelete(r);
}

// Writes into the stream's buffer succeed on a full disk (/dev/full); the bytes are lost at
// the flush, and whatever flushes them must answer that failure with the error set.
TEST_F(FileTest, FailedFlushOrCloseIsAFailure)
{
    enum How { Flush, Close, Delete };
    for (How how : {Flush, Close, Delete}) {
        SCOPED_TRACE(how);
        NqOBJ *f = openFile("/dev/full", "wb");
        ASSERT_NE(f, nullptr);
        // 500 values of 4 bytes are 2000 bytes, few enough to stay in the stream's buffer. That is
        // why these writes succeed and the failure appears later.
        for (int i = 0; i < 500; ++i) ASSERT_TRUE(NqSendMsgA(f, NqFM_WRITELONG, nqword(i)));
        // After a delete there is no object left to ask for an error, so the report, with the file
        // name in it, is how the loss is made known. The checks behind the continue would use the
        // deleted object.
        if (how == Delete) {
            errors.clear();
            EXPECT_EQ(NqObjectDelete(f), nullptr);
            EXPECT_TRUE(errorContains("/dev/full: the last bytes could not be written"));
            continue;
        }
        // The two messages fail differently: NqFM_FLUSH answers EOF, as fflush does, and
        // NqFM_CLOSE answers false.
        if (how == Flush)
            EXPECT_EQ(NqSendMsgA(f, NqFM_FLUSH, nullptr), nqword(EOF));
        else
            EXPECT_FALSE(NqSendMsgA(f, NqFM_CLOSE, nullptr));
        // The code is read from the object even after the failed close, which leaves the object in
        // place for its own delete.
        EXPECT_EQ(errorOf(f), NqFERR_NOSPACE);
        NqObjectDelete(f);
    }
}

TEST_F(FileTest, RemoveDeletesTheFileAndTheObject)
{
    NqOBJ *w = openFile(path("gone"), "wb");
    // The message takes the object away together with the file, so w must not be used or deleted
    // after it.
    EXPECT_EQ(NqSendMsgA(w, NqFM_REMOVE, nullptr), nullptr);
    EXPECT_FALSE(fs::exists(path("gone")));
}

TEST_F(FileTest, ErrorTextsWithTheFileName)
{
    char text[256];
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_CREATEFILEERRORSTRING, nqword(NqFERR_NOFILE), text,
                                 const_cast<char *>("a.nq")));
    EXPECT_STREQ(text, "No such file or directory");
    // This text has a place for the file name, while the one for NqFERR_NOFILE has none and comes
    // out the same whatever name is passed.
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_CREATEFILEERRORSTRING, nqword(NqIFFERR_CORRUPTED), text,
                                 const_cast<char *>("a.nq")));
    EXPECT_STREQ(text, "'a.nq' file is corrupted");
    // An unknown code answers false and empties the buffer, so the text of the call before cannot
    // be mistaken for its own.
    EXPECT_FALSE(
        NqSendClassMsgA3(NqCLID_FILE, NqFCM_CREATEFILEERRORSTRING, nqword(4242), text, const_cast<char *>("a.nq")));
    EXPECT_STREQ(text, "");
    // A text with other conversions is shown as it stands, never used as a format.
    NqSendClassMsgA3(NqCLID_ERRORDATABASE, NqERRDBCM_REGISTERERROR, nqword(4243), nullptr,
                     const_cast<char *>("%d of %s at %x"));
    EXPECT_TRUE(
        NqSendClassMsgA3(NqCLID_FILE, NqFCM_CREATEFILEERRORSTRING, nqword(4243), text, const_cast<char *>("f")));
    EXPECT_STREQ(text, "%d of f at %x");
}

TEST_F(FileTest, PathFunctions)
{
    // Both slashes count as a root, with or without a drive in front. A drive alone does not: D:x
    // is relative to the drive's current directory.
    struct Abs {
        const char *path;
        int absolute;
    } abs[] = {{"/x", 1}, {"\\x", 1}, {"D:/x", 1}, {"x/y", 0}, {"D:x", 0}};
    for (const Abs &a : abs) EXPECT_EQ(NqIsAbsolutePath(const_cast<char *>(a.path)), a.absolute) << a.path;

    struct Two {
        const char *in, *out;
    };
    // A slash, a backslash and a colon all end the directory part. When nothing follows the colon,
    // as in "D:", the whole path is the answer rather than an empty name.
    for (const Two &t : {Two{"a/b\\c", "c"}, Two{"D:x", "x"}, Two{"D:", "D:"}, Two{"a\\b/c.t", "c.t"}})
        EXPECT_STREQ(NqFileNameOfPath(const_cast<char *>(t.in)), t.out) << t.in;
    char d[256];
    // The device is dropped from the directory. A name without a separator gives ".", but a file
    // directly under the root gives an empty string, so a caller must tell these two apart.
    for (const Two &t : {Two{"D:/a/b", "/a"}, Two{"file", "."}, Two{"/file", ""}, Two{"a/b/c", "a/b"}})
        EXPECT_STREQ(NqDirectoryOfPath(const_cast<char *>(t.in), d), t.out) << t.in;
    // The slash after the device goes as well, and so does a leading slash without a device: the
    // result is a relative path.
    for (const Two &t : {Two{"D:/a/b", "a/b"}, Two{"dev:x", "x"}, Two{"/a", "a"}, Two{"a", "a"}})
        EXPECT_STREQ(NqSkipDevicePartOfPath(const_cast<char *>(t.in)), t.out) << t.in;

    // A slash is inserted only where it is needed: not after a colon, not after a slash, and not
    // after an empty path. A null file gives the path alone.
    struct Join {
        const char *path, *file, *out;
    } joins[] = {{"D:", "x", "D:x"}, {"a/", "x", "a/x"}, {"a", "x", "a/x"}, {"", "x", "x"}, {"a", nullptr, "a"}};
    char r[256];
    for (const Join &j : joins) {
        NqMakeFileName(r, const_cast<char *>(j.path), const_cast<char *>(j.file));
        EXPECT_STREQ(r, j.out);
    }
    // "dir", a slash and 300 characters make 304, which is more than the 255 that fit in r with
    // the NUL.
    std::string longName(300, 'n');
    NqMakeFileName(r, const_cast<char *>("dir"), const_cast<char *>(longName.c_str()));
    EXPECT_STREQ(r, ""); // refused, not cut or overflowed
    EXPECT_TRUE(errorContains("longer than 255"));

    // The extension is compared without regard to case and up to the end of the name, so .TIF
    // takes name.tif but not name.tiff. A null pattern accepts the name whatever it is.
    EXPECT_TRUE(NqFileMatchExtension(const_cast<char *>(".TIF"), const_cast<char *>("name.tif")));
    EXPECT_FALSE(NqFileMatchExtension(const_cast<char *>(".TIF"), const_cast<char *>("name.tiff")));
    EXPECT_TRUE(NqFileMatchExtension(nullptr, const_cast<char *>("anything")));
    EXPECT_EQ(NqCmpFileNames(const_cast<char *>("a/B"), const_cast<char *>("a/b")), 0);
}

TEST_F(FileTest, MakeDirMakesEveryMissingLevel)
{
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_MAKEDIR, nullptr, nullptr, const_cast<char *>("a/b/c")));
    EXPECT_TRUE(fs::is_directory(path("a/b/c")));
    std::string absolute = dir + "/x/y";
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_MAKEDIR, nullptr, nullptr, const_cast<char *>(absolute.c_str())));
    EXPECT_TRUE(fs::is_directory(absolute));
    // The last level exists already: nothing made.
    EXPECT_FALSE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_MAKEDIR, nullptr, nullptr, const_cast<char *>("a/b/c")));
    // A name without a separator makes no directory and answers false.
    EXPECT_FALSE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_MAKEDIR, nullptr, nullptr, const_cast<char *>("plain")));
    EXPECT_FALSE(fs::exists(path("plain")));
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_REMOVEDIR, nullptr, nullptr, const_cast<char *>("a/b/c")));
    EXPECT_FALSE(fs::exists(path("a/b/c")));
}

TEST_F(FileTest, StatusRenameRemoveExists)
{
    // The parentheses matter: Bytes(1234, 1) is 1234 bytes of value 1, while braces would make a
    // vector of two elements.
    writeBytes(path("f"), Bytes(1234, 1));
    NqFILESTATUS st;
    memset(&st, 0, sizeof st);
    std::string f = path("f"), g = path("g");
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_GETSTATUS, const_cast<char *>(f.c_str()), nullptr, &st));
    EXPECT_EQ(st.size, 1234u);
    // The file was written a moment ago; the five seconds allow for a slow run and for coarse file
    // times.
    EXPECT_NEAR(st.modified, time(nullptr), 5);
    EXPECT_FALSE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_GETSTATUS, const_cast<char *>(g.c_str()), nullptr, &st));
    // The old name goes in the first argument and the new one in the last. The two EXISTS calls
    // that follow check both ends of the move.
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_RENAME, const_cast<char *>(f.c_str()), nullptr,
                                 const_cast<char *>(g.c_str())));
    EXPECT_FALSE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_EXISTS, nullptr, nullptr, const_cast<char *>(f.c_str())));
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_EXISTS, nullptr, nullptr, const_cast<char *>(g.c_str())));
    std::string dirSlash = dir + "/";
    EXPECT_TRUE(nqfcm_exists(nullptr, nullptr, const_cast<char *>(dirSlash.c_str())));
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_REMOVE, nullptr, nullptr, const_cast<char *>(g.c_str())));
    EXPECT_FALSE(fs::exists(g));
    EXPECT_FALSE(nqfcm_exists(nullptr, nullptr, const_cast<char *>("")));

    // A name longer than the 511 characters converted is refused, not taken for its prefix.
    std::string deep = path(std::string(200, 'a')) + "/" + std::string(200, 'b');
    fs::create_directories(deep);
    deep += "/" + std::string(600 - deep.size() - 1, 'c');
    // Only the file at the 511-character prefix is made; the one with 600 characters does not
    // exist. An answer of true could therefore come only from a name that was cut.
    writeBytes(deep.substr(0, 511), {1});
    EXPECT_FALSE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_EXISTS, nullptr, nullptr, const_cast<char *>(deep.c_str())));
}

TEST_F(FileTest, CopyFileIsCompleteOrLeavesTheDestinationAlone)
{
    std::string src = path("src"), dst = path("dst");
    // 10000 bytes are more than the 4096 allowed further down, so the limited copy must fail part
    // of the way. The values i * 7 repeat only after 256 bytes, which makes a lost or displaced
    // block show.
    Bytes content(10000);
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<unsigned char>(i * 7);
    writeBytes(src, content);
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_COPYFILE, const_cast<char *>(src.c_str()), nullptr,
                                 const_cast<char *>(dst.c_str())));
    EXPECT_EQ(readBytes(dst), content);
    EXPECT_FALSE(fs::exists(dst + "_temp"));
    // Copying a file onto itself is refused.
    EXPECT_FALSE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_COPYFILE, const_cast<char *>(src.c_str()), nullptr,
                                  const_cast<char *>(src.c_str())));

    // A source that cannot be read (a directory opens, but reading it fails): no truncated copy.
    writeBytes(dst, {9, 9, 9});
    EXPECT_FALSE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_COPYFILE, const_cast<char *>(dir.c_str()), nullptr,
                                  const_cast<char *>(dst.c_str())));
    EXPECT_EQ(readBytes(dst), (Bytes{9, 9, 9}));
    EXPECT_FALSE(fs::exists(dst + "_temp"));

    // A write that fails half-way (the file-size limit of the process): no truncated copy.
    signal(SIGXFSZ, SIG_IGN);
    // Writing past the limit raises SIGXFSZ, which would end the process; ignored, it turns into a
    // failed write. The hard limit stays as it was, because an unprivileged process could not
    // raise it again afterwards.
    struct rlimit saved, small = {4096, 4096};
    getrlimit(RLIMIT_FSIZE, &saved);
    small.rlim_max = saved.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit is lifted, so that the limit covers the copy
    // and not the test's own output.
    bool copied = NqSendClassMsgA3(NqCLID_FILE, NqFCM_COPYFILE, const_cast<char *>(src.c_str()), nullptr,
                                   const_cast<char *>(dst.c_str())) != nullptr;
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(copied);
    EXPECT_EQ(readBytes(dst), (Bytes{9, 9, 9}));
    EXPECT_FALSE(fs::exists(dst + "_temp"));

    // A replaced destination keeps its permissions.
    chmod(dst.c_str(), 0600);
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_COPYFILE, const_cast<char *>(src.c_str()), nullptr,
                                 const_cast<char *>(dst.c_str())));
    struct stat st;
    stat(dst.c_str(), &st);
    // The mask drops the file type that st_mode also carries and leaves the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(readBytes(dst), content);
}

TEST_F(FileTest, CleanUpDirRemovesOnlyOldPlainFiles)
{
    std::string old1 = path("old1"), old2 = path("old2"), fresh = path("fresh");
    for (const std::string &p : {old1, old2, fresh}) writeBytes(p, {1});
    fs::create_directories(path("sub"));
    // The pair holds the access and the modification time, both set an hour back, well beyond the
    // 60 seconds given to the clean-up.
    struct timeval back[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimes(old1.c_str(), back), 0);
    ASSERT_EQ(utimes(old2.c_str(), back), 0);
    // The folder is made as old as the two files, so its survival comes from being a folder and
    // not from its age.
    ASSERT_EQ(utimes(path("sub").c_str(), back), 0);
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_FILE, NqFCM_CLEANUPDIR, const_cast<char *>(dir.c_str()), nullptr, nqword(60)));
    EXPECT_FALSE(fs::exists(old1));
    EXPECT_FALSE(fs::exists(old2));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(path("sub")));
}

TEST_F(FileTest, ClassTimeOutAttribute)
{
    int t = 0;
    EXPECT_EQ(NqGetClassAttrs(NqCLID_FILE, NqFICA_TimeOut, &t, NqTAG_END), 0);
    EXPECT_EQ(t, 60);
    NqSetClassAttrs(NqCLID_FILE, NqFICA_TimeOut, 5, NqTAG_END);
    NqGetClassAttrs(NqCLID_FILE, NqFICA_TimeOut, &t, NqTAG_END);
    EXPECT_EQ(t, 5);
    // The value belongs to the class and outlives the test, so the 60 found at the start is put
    // back for whatever runs next in this process.
    NqSetClassAttrs(NqCLID_FILE, NqFICA_TimeOut, 60, NqTAG_END);
}

// A SET answers NULL when it took every value, else the caller's entry of the one refused.
TEST_F(FileTest, SetAnswersTheEntryItRefuses)
{
    const std::string longName(300, 'n');
    struct Case {
        const char *what;
        NqINT tag;
        const void *value;
        bool refused;
    } cases[] = {
        {"a name that fits", NqFIA_FileName, "fits", false},
        {"a name longer than the field", NqFIA_FileName, longName.c_str(), true},
        {"a mode", NqFIA_Mode, "rb", false},
        {"the error code", NqRA_Error, nullptr, false},
        {"a text for the buffer", NqFIA_Buffer, "text", false},
        {"a socket's switch on a file", NqFIA_NonBlocking, reinterpret_cast<void *>(1), true},
        {"a socket's wait on a file", NqFIA_TimeOut, reinterpret_cast<void *>(3), true},
        {"the port, which is read only", NqFIA_TcpPort, reinterpret_cast<void *>(80), true},
        {"a tag of no class", 987654, nullptr, true},
    };
    // One object serves all the cases in order, so the values checked at the end are the result of
    // the whole table.
    NqOBJ *f = NqObjectCreate(NqCLID_FILE, NqTAG_END);
    ASSERT_NE(f, nullptr);
    for (const Case &c : cases) {
        // The tag under test stands second, behind a mode that is accepted. The answer must then
        // be the address of tags[1] in this very array, which neither the first entry nor a copy
        // of the list would match.
        NqTAG tags[] = {
            {NqFIA_Mode, const_cast<char *>("wb")}, {c.tag, const_cast<void *>(c.value)}, {NqTAG_END, nullptr}};
        EXPECT_EQ(NqSetAttrsA(f, tags), c.refused ? &tags[1] : nullptr) << c.what;
    }
    char *name = nullptr, *buffer = nullptr;
    NqGetAttrs(f, NqFIA_FileName, &name, NqFIA_Buffer, &buffer, NqTAG_END);
    EXPECT_STREQ(name, ""); // the name too long left none
    EXPECT_STREQ(buffer, "text");
    NqObjectDelete(f);
}

// A copy names the file but holds none of the original's stream or buffers: both go without
// closing the other's stream.
TEST_F(FileTest, ACopyHoldsNoStreamOfTheOriginal)
{
    NqOBJ *f = openFile(path("copied"), "wb");
    ASSERT_NE(f, nullptr);
    NqSetAttrs(f, NqFIA_Buffer, "scratch", NqTAG_END);
    NqOBJ *c = static_cast<NqOBJ *>(NqSendMsgA(f, NqRM_COPY, nullptr));
    ASSERT_NE(c, nullptr);
    // The stream and buffer pointers start as non-null dummies, so the nulls expected must come
    // from the GET.
    FILE *fp = reinterpret_cast<FILE *>(1);
    char *name = nullptr, *buffer = reinterpret_cast<char *>(1);
    NqGetAttrs(c, NqRA_SysObject, &fp, NqFIA_FileName, &name, NqFIA_Buffer, &buffer, NqTAG_END);
    EXPECT_EQ(fp, nullptr);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(std::string(name), path("copied"));
    // The copy goes first; the write that follows succeeds only if this delete left the original's
    // stream open.
    NqObjectDelete(c);
    EXPECT_TRUE(NqSendMsgA3(f, NqFM_WRITEBYTE, nullptr, nullptr, NqIntToWord(7)));
    // Deleting the original flushes its stream, so the byte can be read back from the file only
    // after this.
    NqObjectDelete(f);
    EXPECT_EQ(readBytes(path("copied")), Bytes{7});
}

// ---- one-shot compression ----

TEST(Compress, RoundTripAndRefusals)
{
    Bytes source(5000);
    // Runs of ten equal bytes that repeat every 70 compress well, which is what makes the bound of
    // 1000 for 5000 bytes reasonable.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<unsigned char>((i / 10) % 7);
    Bytes packed(6000);
    // The length works both ways: the room in the destination before the call, the bytes used
    // after a success.
    int packedLen = static_cast<int>(packed.size());
    ASSERT_EQ(NqCompress(packed.data(), &packedLen, source.data(), static_cast<int>(source.size())), 1);
    EXPECT_LT(packedLen, 1000);

    Bytes out(source.size());
    int outLen = static_cast<int>(out.size());
    ASSERT_EQ(NqUnCompress(out.data(), &outLen, packed.data(), packedLen), 1);
    EXPECT_EQ(outLen, static_cast<int>(source.size()));
    EXPECT_EQ(out, source);

    // One byte too little is refused as a whole, and the length keeps the caller's value instead
    // of a partial count.
    int tooSmall = static_cast<int>(source.size()) - 1;
    EXPECT_EQ(NqUnCompress(out.data(), &tooSmall, packed.data(), packedLen), 0);
    EXPECT_EQ(tooSmall, static_cast<int>(source.size()) - 1);
    // Without its last three bytes the packed data has no proper end, and that counts as a failure
    // even though the destination has room.
    int truncated = static_cast<int>(out.size());
    EXPECT_EQ(NqUnCompress(out.data(), &truncated, packed.data(), packedLen - 3), 0);
    Bytes corrupt = packed;
    corrupt[packedLen / 2] ^= 0x5a;
    corrupt[2] ^= 0xff;
    int corruptLen = static_cast<int>(out.size());
    EXPECT_EQ(NqUnCompress(out.data(), &corruptLen, corrupt.data(), packedLen), 0);

    // Four bytes cannot hold the result. As with unpacking, a refusal leaves the length as it was.
    int destLen = 4;
    EXPECT_EQ(NqCompress(packed.data(), &destLen, source.data(), static_cast<int>(source.size())), 0);
    EXPECT_EQ(destLen, 4);

    // The two sizes mark the border: 127 bytes are refused and 128 accepted, though zeros pack
    // equally well in both. The 0xaa filling shows that the refusal writes nothing, and the second
    // call reuses len without setting it again.
    Bytes small(127, 0), zeros(128, 0);
    Bytes dest(64, 0xaa);
    int len = static_cast<int>(dest.size());
    EXPECT_EQ(NqCompress(dest.data(), &len, small.data(), 127), 0);
    EXPECT_EQ(dest, Bytes(64, 0xaa));
    EXPECT_EQ(NqCompress(dest.data(), &len, zeros.data(), 128), 1);
    EXPECT_LT(len, 20);
}

} // namespace
