// The directory walk and the path conversions.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "nqsystest.h"

namespace {

// The fixture gives the walk tests a recorder: NqExamineDir calls Record for an entry, and Record
// files it in the Walk that the test passes as the untyped data pointer.
class NqExamineDirTest : public NqSysTest {
  protected:
    struct Entry {
        int kind;
        std::string path;
        bool operator==(const Entry &o) const { return kind == o.kind && path == o.path; }
    };
    // The default of 1000 lies far above the size of the folders used here, so a walk runs to its
    // end unless a test lowers it.
    struct Walk {
        std::vector<Entry> seen;
        size_t stop_after = 1000;
    };
    // Answers 1 to go on and 0 to stop. The entry is stored before the count is compared, so with
    // stop_after 2 the first call answers 1 (1 < 2), the second 0, and two entries are kept.
    static int Record(int kind, char *path, void *data)
    {
        Walk &walk = *static_cast<Walk *>(data);
        walk.seen.push_back({kind, path});
        return walk.seen.size() < walk.stop_after ? 1 : 0;
    }
};

TEST_F(NqExamineDirTest, EveryEntryWithItsKindAndFullPath)
{
    std::string dir = home_ + "/tree";
    WriteFile(dir + "/b.so", "x");
    WriteFile(dir + "/sub/inner", "x");
    ASSERT_EQ(symlink("b.so", (dir + "/c-link").c_str()), 0);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Binding creates the socket's entry in the folder, which gives the walk something that is
    // neither file, link nor folder. The strict size check leaves room for the terminator that
    // strcpy writes.
    std::string socket_path = dir + "/d-socket";
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    strcpy(address.sun_path, socket_path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);

    Walk walk;
    EXPECT_EQ(NqExamineDir((dir + "/").c_str(), Record, &walk), 1);
    // The comparison depends on order: sub was made before the link and the socket but is expected
    // last, by name. The trailing slash given above must not be doubled in the paths.
    std::vector<Entry> expected = {
        {NqEDT_FILE, dir + "/b.so"},
        {NqEDT_LINK, dir + "/c-link"},
        {NqEDT_DEV, dir + "/d-socket"},
        {NqEDT_DIR, dir + "/sub"},
    };
    EXPECT_EQ(walk.seen, expected); // no "." or "..", not recursive
    close(fd);

    Walk stopped;
    stopped.stop_after = 2;
    EXPECT_EQ(NqExamineDir(dir.c_str(), Record, &stopped), 0);
    EXPECT_EQ(stopped.seen.size(), 2u);
}

TEST_F(NqExamineDirTest, EmptyAndMissingDirectories)
{
    std::string empty = home_ + "/empty";
    ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);
    Walk walk;
    EXPECT_EQ(NqExamineDir(empty.c_str(), Record, &walk), 1);
    EXPECT_TRUE(walk.seen.empty());
    EXPECT_EQ(NqExamineDir((home_ + "/missing").c_str(), Record, &walk), 0);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("missing"), std::string::npos);
    EXPECT_EQ(NqExamineDir("", Record, &walk), 0);
    EXPECT_TRUE(walk.seen.empty());
}

TEST_F(NqExamineDirTest, PathConversionsAreBoundedAndWorkInPlace)
{
    // Source and destination are the same buffer in the first conversion. In the second, eight
    // bytes hold seven characters and the terminator, so the path is cut to "/usr/lo".
    char buffer[8];
    strcpy(buffer, "a\\b\\c");
    EXPECT_STREQ(NqToSystemPath(buffer, buffer, sizeof buffer), "a/b/c");
    EXPECT_STREQ(NqFromSystemPath(buffer, "/usr/local/share", sizeof buffer), "/usr/lo");
    char native[NqNATIVE_NAME_SIZE];
    EXPECT_STREQ(NqFileNameToNative(native, "dir\\file.nqd"), "dir/file.nqd");
    EXPECT_TRUE(NqIsAbsolutePathName("/x"));
    EXPECT_FALSE(NqIsAbsolutePathName("x/y"));
    EXPECT_FALSE(NqIsAbsolutePathName(nullptr));
    EXPECT_STREQ(NqGetUserHome(), home_.c_str());
    setenv("HOME", "", 1);
    EXPECT_EQ(NqGetUserHome(), nullptr);
}

} // namespace
