// The kernel's one write path and one read path: the writers of the kernel (a whole block, a
// stream, a file object on the path's file, a copy) meet the common write cases; a target that
// is a link, a folder or a FIFO; the readers given a FIFO, a folder, a device and a link to a
// FIFO refuse at once; sizes against what a file holds; texts beyond their bound read past;
// names from files escaped for messages.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "oops/nqerror.h"
#include "oops/nqmem.h"
#include "oops/nqpersist.h"
#include "support/file_fixture.h"
#include "support/write_path_cases.h"

namespace fs = std::filesystem;

namespace {

class FileIoTest : public KernelFileTest {
  protected:
    nqtest::Reports reports()
    {
        return {[] { errors.clear(); }, [] { return !errors.empty(); }};
    }

    std::string folder(const std::string &name)
    {
        const std::string f = path(name);
        fs::create_directories(f);
        return f;
    }

    static bool close_object(NqOBJ *file) { return NqSendMsgA3(file, NqFM_CLOSE, nullptr, nullptr, nullptr); }
};

// A reader that blocks (a FIFO without a writer) ends the program rather than the whole run.
struct Deadline {
    explicit Deadline(unsigned seconds)
    {
        signal(SIGALRM, [](int) {
            static const char text[] = "a reader waited on a file that is no regular file\n";
            (void)!write(2, text, sizeof text - 1);
            _exit(3);
        });
        alarm(seconds);
    }
    ~Deadline()
    {
        alarm(0);
        signal(SIGALRM, SIG_DFL);
    }
};

const std::string kContent(3000, 'x');

} // namespace

TEST_F(FileIoTest, EveryKernelWriterGoesThroughTheWritePath)
{
    const std::string source = path("source");
    writeBytes(source, Bytes(kContent.begin(), kContent.end()));
    const nqtest::WriterCase writers[] = {
        {"a whole block", [this] { return folder("block") + "/out"; },
         [](const std::string &t, uid_t) {
             return NqWriteFileWhole(t.c_str(), kContent.data(), kContent.size(), NqWRITE_TARGETMODE) != 0;
         }},
        {"the path's stream", [this] { return folder("stream") + "/out"; },
         [](const std::string &t, uid_t) {
             NqWRITEFILE *w = NqWriteFileBegin(t.c_str(), NqWRITE_TARGETMODE);
             FILE *f = w ? NqWriteFileStream(w) : nullptr;
             const bool ok = f && fwrite(kContent.data(), 1, kContent.size(), f) == kContent.size();
             return w && NqWriteFileEnd(w, ok);
         }},
        {"a chunk file on the path's file", [this] { return folder("iff") + "/out.nqd"; },
         [](const std::string &t, uid_t) {
             NqWRITEFILE *w = NqWriteFileBegin(t.c_str(), NqWRITE_TARGETMODE);
             if (!w) return false;
             NqINT chunk = NqIFF_FORM, form = NqIFF_SCENE;
             NqOBJ *iff = NqObjectCreate(NqCLID_IFF, NqFIA_FileName, NqWriteFileName(w), NqFIA_Mode, "wb",
                                         NqIFFA_ChunkID, &chunk, NqIFFA_SubID, &form, NqTAG_END);
             NqTAG bytes[] = {{NqFIA_Buffer, const_cast<char *>(kContent.data())},
                              {NqFIA_Size, nqword(static_cast<long long>(kContent.size()))},
                              {NqTAG_END, nullptr}};
             bool ok = iff && NqSendMsgA3(iff, NqFM_WRITE, nullptr, nullptr, bytes) &&
                       NqSendMsgA3(iff, NqIFFM_ENDWRITE, nullptr, nullptr, nullptr) && close_object(iff);
             if (iff) NqObjectDelete(iff);
             return NqWriteFileEnd(w, ok) != 0;
         }},
        {"a copy", [this] { return folder("copy") + "/out"; },
         [source](const std::string &t, uid_t) {
             return NqSendClassMsgA3(NqCLID_FILE, NqFCM_COPYFILE, const_cast<char *>(source.c_str()), nullptr,
                                     const_cast<char *>(t.c_str())) != nullptr;
         }},
        {"private settings", [this] { return folder("private") + "/settings"; },
         [](const std::string &t, uid_t) {
             return NqWriteFileWhole(t.c_str(), kContent.data(), kContent.size(), NqWRITE_PRIVATE) != 0;
         },
         false, 0600},
    };
    for (const nqtest::WriterCase &w : writers) nqtest::check_writer(w, reports());
}

// A failed write, as the writer says at the end, removes the file made and keeps the target and
// the reason (errno) of the writer.
TEST_F(FileIoTest, AWriteThatFailedLeavesTheTargetAndTheReason)
{
    const std::string target = folder("failed") + "/out";
    writeBytes(target, {1, 2, 3});
    NqWRITEFILE *w = NqWriteFileBegin(target.c_str(), NqWRITE_TARGETMODE);
    ASSERT_NE(w, nullptr);
    const std::string made = NqWriteFileName(w);
    EXPECT_EQ(fs::path(made).parent_path(), fs::path(target).parent_path()) << "made beside the target";
    EXPECT_TRUE(fs::exists(made));
    fputs("half", NqWriteFileStream(w));
    errno = ENOSPC;
    EXPECT_FALSE(NqWriteFileEnd(w, FALSE));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(readBytes(target), (Bytes{1, 2, 3}));
    EXPECT_EQ(nqtest::writepath::entries(fs::path(target).parent_path()), std::set<std::string>{"out"});
}

// The file a link names is replaced, the link stays; what is no regular file is kept and the
// write refused before anything is made.
TEST_F(FileIoTest, TargetsThatAreLinksFoldersOrFifos)
{
    const std::string f = folder("targets");
    writeBytes(f + "/real", {1});
    fs::create_symlink(f + "/real", f + "/link");
    ASSERT_TRUE(NqWriteFileWhole((f + "/link").c_str(), "new", 3, NqWRITE_TARGETMODE));
    EXPECT_TRUE(fs::is_symlink(f + "/link"));
    EXPECT_EQ(readBytes(f + "/real"), (Bytes{'n', 'e', 'w'}));

    fs::create_directory(f + "/folder");
    ASSERT_EQ(mkfifo((f + "/fifo").c_str(), 0600), 0);
    fs::create_symlink(f + "/nothing", f + "/dangling");
    const std::set<std::string> before = nqtest::writepath::entries(f);
    for (const char *name : {"folder", "fifo", "dangling"}) {
        SCOPED_TRACE(name);
        errors.clear();
        Deadline deadline(5);
        EXPECT_FALSE(NqWriteFileWhole((f + "/" + name).c_str(), "new", 3, NqWRITE_TARGETMODE));
        EXPECT_TRUE(errorContains(name)) << "the refusal names the target";
    }
    EXPECT_TRUE(fs::is_directory(f + "/folder"));
    EXPECT_TRUE(fs::is_fifo(f + "/fifo"));
    EXPECT_EQ(nqtest::writepath::entries(f), before);
}

// The file made fits a file object's name even beside a long name; a folder too long for any
// file beside it is refused, never cut.
TEST_F(FileIoTest, TheFileMadeFitsAFileObjectsName)
{
    const std::string f = folder(std::string(200, 'd'));
    const std::string target = f + "/" + std::string(250 - f.size() % 50, 'n');
    NqWRITEFILE *w = NqWriteFileBegin(target.c_str(), NqWRITE_TARGETMODE);
    ASSERT_NE(w, nullptr);
    EXPECT_LT(strlen(NqWriteFileName(w)), sizeof(NqFILE::name));
    NqOBJ *file = openFile(NqWriteFileName(w), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(NqSendMsgA3(file, NqFM_WRITESTR, nullptr, nullptr, const_cast<char *>("text")));
    EXPECT_TRUE(close_object(file));
    NqObjectDelete(file);
    EXPECT_TRUE(NqWriteFileEnd(w, TRUE));
    EXPECT_EQ(readBytes(target).size(), 5u);

    const std::string deep = folder(std::string(200, 'a') + "/" + std::string(200, 'b'));
    errors.clear();
    EXPECT_EQ(NqWriteFileBegin((deep + "/x").c_str(), NqWRITE_TARGETMODE), nullptr);
    EXPECT_FALSE(errors.empty());
    EXPECT_TRUE(nqtest::writepath::entries(deep).empty());
}

// Every reader of the kernel refuses what is no regular file at once, with a message.
TEST_F(FileIoTest, ReadersRefuseWhatIsNoRegularFileAtOnce)
{
    const std::string f = folder("odd");
    ASSERT_EQ(mkfifo((f + "/fifo").c_str(), 0600), 0);
    fs::create_symlink(f + "/fifo", f + "/link");
    fs::create_directory(f + "/folder");
    const std::string target = path("copied");
    const struct {
        const char *name;
        std::function<bool(const std::string &)> read; // true when it read the file
    } readers[] = {
        {"the read path",
         [](const std::string &n) {
             FILE *s = NqOpenRegularStream(n.c_str(), "rb");
             if (s) fclose(s);
             return s != nullptr;
         }},
        {"a file object",
         [this](const std::string &n) {
             NqOBJ *o = openFile(n, "rb");
             if (o) NqObjectDelete(o);
             return o != nullptr;
         }},
        {"a file object along a search path",
         [](const std::string &n) {
             const std::string folder = fs::path(n).parent_path(), name = fs::path(n).filename();
             NqOBJ *o = NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name.c_str(), NqFIA_Mode, "rb", NqFIA_Paths,
                                       folder.c_str(), NqTAG_END);
             if (o) NqObjectDelete(o);
             return o != nullptr;
         }},
        {"a chunk file",
         [](const std::string &n) {
             NqINT chunk = 0, form = 0;
             NqOBJ *o = NqObjectCreate(NqCLID_IFF, NqFIA_FileName, n.c_str(), NqFIA_Mode, "rb", NqIFFA_ChunkID, &chunk,
                                       NqIFFA_SubID, &form, NqTAG_END);
             if (o) NqObjectDelete(o);
             return o != nullptr;
         }},
        {"a whole file",
         [](const std::string &n) {
             size_t size = 0;
             void *bytes = NqReadFileWhole(n.c_str(), 1 << 20, &size);
             if (bytes) NqFreeMem(bytes, size + 1);
             return bytes != nullptr;
         }},
        {"a copy's source",
         [target](const std::string &n) {
             return NqSendClassMsgA3(NqCLID_FILE, NqFCM_COPYFILE, const_cast<char *>(n.c_str()), nullptr,
                                     const_cast<char *>(target.c_str())) != nullptr;
         }},
    };
    for (const auto &r : readers)
        for (const std::string &name : {f + "/fifo", f + "/link", f + "/folder", std::string("/dev/zero")}) {
            SCOPED_TRACE(std::string(r.name) + " given " + name);
            errors.clear();
            const auto start = std::chrono::steady_clock::now();
            {
                Deadline deadline(5);
                EXPECT_FALSE(r.read(name));
            }
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
            EXPECT_TRUE(errorContains("not a regular file")) << (errors.empty() ? "" : errors.front());
        }
    EXPECT_FALSE(fs::exists(target));

    // Probing never opens: a FIFO is no member of anything, and the probe does not wait.
    Deadline deadline(5);
    EXPECT_FALSE(NqIsRegularFile(const_cast<char *>((f + "/fifo").c_str())));
    EXPECT_FALSE(NqIsRegularFile(const_cast<char *>((f + "/folder").c_str())));
    writeBytes(f + "/plain", {1});
    EXPECT_TRUE(NqIsRegularFile(const_cast<char *>((f + "/plain").c_str())));
}

// A file object that only writes may still write a device (a full disk is one), never a FIFO.
TEST_F(FileIoTest, AWritingFileObjectTakesADeviceButNoFifo)
{
    NqOBJ *null = openFile("/dev/null", "wb");
    EXPECT_NE(null, nullptr);
    if (null) NqObjectDelete(null);
    const std::string fifo = path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Deadline deadline(5);
    EXPECT_EQ(openFile(fifo, "wb"), nullptr);
    EXPECT_EQ(openFile(fifo, "ab"), nullptr);
}

// What a file still holds bounds what a count read from it may ask for.
TEST_F(FileIoTest, CountsAreCheckedAgainstWhatTheFileHolds)
{
    writeBytes(path("ten"), Bytes(10, 7));
    NqOBJ *f = openFile(path("ten"), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(NqFileBytesLeft(f), 10);
    EXPECT_TRUE(NqFileHolds(f, 5, 2));
    EXPECT_FALSE(NqFileHolds(f, 6, 2));
    EXPECT_FALSE(NqFileHolds(f, -1, 1));
    EXPECT_FALSE(NqFileHolds(f, 0x7fffffffffffffffLL, 8)) << "no overflow";
    NqLONG v = 0;
    ASSERT_TRUE(NqSendMsgA3(f, NqFM_READLONG, nullptr, nullptr, &v));
    EXPECT_EQ(NqFileBytesLeft(f), 6);
    NqObjectDelete(f);
}

// A text beyond its bound is read on to its end, so that the record around it can be refused
// with the file still in step.
TEST_F(FileIoTest, TextsBeyondTheirBoundAreReadPast)
{
    Bytes bytes;
    for (const std::string &t : {std::string("short"), std::string(300, 'L'), std::string("next")}) {
        bytes.insert(bytes.end(), t.begin(), t.end());
        bytes.push_back(0);
    }
    bytes.insert(bytes.end(), {'c', 'u', 't'});
    writeBytes(path("texts"), bytes);
    NqOBJ *f = openFile(path("texts"), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[256];
    EXPECT_EQ(NqFileReadText(f, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "short");
    EXPECT_EQ(NqFileReadText(f, buffer, sizeof buffer), -1);
    EXPECT_EQ(strlen(buffer), 255u);
    EXPECT_EQ(NqFileReadText(f, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "next") << "in step after the long text";
    EXPECT_EQ(NqFileReadText(f, buffer, sizeof buffer), 0) << "a text the file ends in";
    NqObjectDelete(f);
}

TEST_F(FileIoTest, NamesFromFilesAreEscapedForMessages)
{
    const struct {
        std::string text;
        size_t size;
        const char *shown;
    } cases[] = {
        {"plain name.nqd", 64, "plain name.nqd"},
        {"M\xF8x\x7FLink", 64, "M\\xF8x\\x7FLink"},
        {std::string("a\0b", 3), 64, "a\\x00b"},
        {"tab\there\n", 64, "tab\\x09here\\x0A"},
        {"abcdefghij", 8, "abcd..."},
        {"abc\x01", 8, "abc\\x01"},
        {"abcd\x01", 8, "abcd..."},
        {"abcdefgh", 4, "..."},
        {"abcdefgh", 2, "."},
        {"abcdefg", 8, "abcdefg"},
        {"", 8, ""},
    };
    for (const auto &c : cases) {
        char out[64];
        EXPECT_STREQ(NqEscapeBytes(out, c.size, c.text.data(), c.text.size()), c.shown);
    }
    char out[NqESCAPED_SIZE];
    EXPECT_STREQ(NqEscapeText(out, sizeof out, nullptr), "");
    EXPECT_STREQ(NqShown("\x1b[31mred").text, "\\x1B[31mred");

    // A record of a class that is not there names the object as the file holds it, escaped.
    Bytes record;
    for (NqLONG v : {NqLONG(999999), NqLONG(0)})
        record.insert(record.end(), (unsigned char *)&v, (unsigned char *)&v + sizeof v);
    record.insert(record.end(), {0, 0}); // the root's version ends the chain
    for (char c : std::string("M\xF8\x7F\x1b[2Jname")) record.push_back((unsigned char)c);
    record.push_back(0);
    writeBytes(path("record"), record);
    NqOBJ *f = openFile(path("record"), "rb");
    ASSERT_NE(f, nullptr);
    errors.clear();
    EXPECT_EQ(NqObjectLoad(nullptr, NqRA_FileObject, f, NqTAG_END), nullptr);
    NqObjectDelete(f);
    EXPECT_TRUE(errorContains("'M\\xF8\\x7F\\x1B[2Jname'")) << (errors.empty() ? "" : errors.front());
}
