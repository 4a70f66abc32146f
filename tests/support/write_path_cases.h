// The cases every writer of the tree meets, since each writes through the kernel's write path:
// a new file gets the user's mode (umask 022: 0644, umask 077: 0600), an existing file keeps its
// mode (0640), and a folder the writer may not write or a full disk leaves the old file whole,
// no file behind and a reported failure. A writer of the user's private settings gives 0600
// whatever the umask and whatever the file had.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace nqtest {

struct WriterCase {
    const char *name;
    // The file the writer writes; its folder is the writer's alone during the cases.
    std::function<std::string()> target;
    // One write of the target by the writer, as a user starts it; true when the writer says it
    // wrote. `user` is the user a writer in a process of its own runs as (-1: the test's own);
    // a writer in the test's process runs as the user the cases make it.
    std::function<bool(const std::string &target, uid_t user)> write;
    bool in_own_process = false;
    mode_t private_mode = 0; // the mode a writer of private settings gives, 0 for the user's
};

// What the cases ask of the test program: its error reports.
struct Reports {
    std::function<void()> clear;
    std::function<bool()> any;
};

namespace writepath {

inline std::string contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::set<std::string> entries(const std::string &folder)
{
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto &e : std::filesystem::directory_iterator(folder, ignored)) names.insert(e.path().filename());
    return names;
}

inline mode_t mode_of(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// The process's umask for the life of the object.
struct Umask {
    mode_t old;
    explicit Umask(mode_t mask) : old(umask(mask)) {}
    ~Umask() { umask(old); }
};

// The folder refuses new files: mode 0555, and for root (whom modes do not stop) the test's
// process works as the user nobody meanwhile, with the folders above it opened for searching.
// The file itself stays writable for that user: only the folder refuses.
struct ReadOnlyFolder {
    static constexpr uid_t kNobody = 65534;
    std::string folder, file;
    mode_t old_mode;
    bool as_nobody = geteuid() == 0;
    bool switched = false;
    std::vector<std::pair<std::string, mode_t>> opened;
    ReadOnlyFolder(const std::string &target, bool switch_user)
        : folder(std::filesystem::path(target).parent_path()), file(target), old_mode(mode_of(folder))
    {
        if (as_nobody) {
            for (std::filesystem::path p = std::filesystem::path(folder).parent_path(); p != p.root_path();
                 p = p.parent_path()) {
                const mode_t m = mode_of(p);
                if ((m & 0001) == 0 && chmod(p.c_str(), m | 0011) == 0) opened.push_back({p, m});
            }
            EXPECT_EQ(chown(file.c_str(), kNobody, static_cast<gid_t>(-1)), 0);
        }
        chmod(folder.c_str(), 0555);
        if (as_nobody && switch_user) switched = seteuid(kNobody) == 0;
        EXPECT_EQ(switched, as_nobody && switch_user);
    }
    ~ReadOnlyFolder()
    {
        if (switched) {
            EXPECT_EQ(seteuid(0), 0);
        }
        chmod(folder.c_str(), old_mode);
        if (as_nobody) {
            EXPECT_EQ(chown(file.c_str(), 0, static_cast<gid_t>(-1)), 0);
        }
        for (auto it = opened.rbegin(); it != opened.rend(); ++it) chmod(it->first.c_str(), it->second);
    }
    uid_t user() const { return as_nobody ? kNobody : static_cast<uid_t>(-1); }
};

// Files may grow to a few bytes only (as on a full disk, writes fail with EFBIG).
struct FullDisk {
    struct rlimit old;
    void (*old_handler)(int);
    FullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &old);
        old_handler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, old_handler);
    }
};

} // namespace writepath

// Runs the cases for one writer.
inline void check_writer(const WriterCase &w, const Reports &reports)
{
    using namespace writepath;
    SCOPED_TRACE(w.name);
    const std::string target = w.target();
    const std::string folder = std::filesystem::path(target).parent_path();
    const uid_t own = static_cast<uid_t>(-1);
    std::error_code ignored;

    struct {
        mode_t mask;
        mode_t expected;
    } fresh[] = {{022, 0644}, {077, 0600}};
    for (const auto &c : fresh) {
        SCOPED_TRACE(testing::Message() << "a new file under umask 0" << std::oct << c.mask);
        std::filesystem::remove(target, ignored);
        const std::set<std::string> before = entries(folder);
        {
            Umask mask(c.mask);
            ASSERT_TRUE(w.write(target, own));
        }
        EXPECT_EQ(mode_of(target), w.private_mode ? w.private_mode : c.expected);
        std::set<std::string> after = entries(folder);
        after.erase(std::filesystem::path(target).filename());
        EXPECT_EQ(after, before) << "the write left a file of its own";
    }

    {
        SCOPED_TRACE("an existing file of mode 0640");
        Umask mask(022);
        ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        ASSERT_TRUE(w.write(target, own));
        EXPECT_EQ(mode_of(target), w.private_mode ? w.private_mode : 0640);
    }

    const std::string old = contents(target);
    ASSERT_FALSE(old.empty());
    const std::set<std::string> before = entries(folder);
    for (int kind = 0; kind < 2; kind++) {
        SCOPED_TRACE(kind == 0 ? "a folder that may not be written" : "a full disk");
        reports.clear();
        bool wrote;
        if (kind == 0) {
            ReadOnlyFolder closed(target, !w.in_own_process);
            wrote = w.write(target, w.in_own_process ? closed.user() : own);
        } else {
            FullDisk full;
            wrote = w.write(target, own);
        }
        EXPECT_FALSE(wrote);
        EXPECT_EQ(contents(target), old) << "the old file is whole";
        EXPECT_EQ(entries(folder), before) << "no file is left behind";
        if (!w.in_own_process) {
            EXPECT_TRUE(reports.any()) << "the failure is reported";
        }
    }
}

} // namespace nqtest
