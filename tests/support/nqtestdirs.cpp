#include "support/nqtestdirs.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace nqtest {

const char *binary_dir() { return NQ_TEST_BINARY_DIR; }
const char *data_dir() { return NQ_TEST_DATA_DIR; }
const char *plugin_dir() { return NQ_TEST_PLUGIN_DIR; }

} // namespace nqtest

namespace {

// Every test program runs in a home folder of its own, made fresh at its start and removed at
// its end: what the kernel and the host keep under the user's home (logs, registry, user folder)
// is never shared with another test program, another shard of the same program or a test run of
// another checkout, and the real home is left alone. Fixtures that need a home of their own
// still set HOME themselves. A child process the tests start inherits the folder; only the
// process that made it removes it.
class OwnHome {
  public:
    OwnHome() : owner_(getpid())
    {
        const char *tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/nqtesthome-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) return;
        path_ = name.data();
        setenv("HOME", path_.c_str(), 1);
    }
    ~OwnHome()
    {
        if (path_.empty() || getpid() != owner_) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    OwnHome(const OwnHome &) = delete;
    OwnHome &operator=(const OwnHome &) = delete;

  private:
    pid_t owner_;
    std::string path_;
};

const OwnHome own_home;

} // namespace
