// A fresh temporary home directory for a test: HOME points to it and the user folder is
// formed, so that logs and catalogues written by the kernel stay inside the test.
#ifndef NQ_TESTS_KERNEL_COMMON_NQTESTHOME_H
#define NQ_TESTS_KERNEL_COMMON_NQTESTHOME_H

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "oops/nqapp.h"

class NqTestHome {
  public:
    NqTestHome()
    {
        char pattern[] = "/tmp/nqkerneltest-XXXXXX";
        if (mkdtemp(pattern)) path_ = pattern;
        setenv("HOME", path_.c_str(), 1);
        NqAppFormUserFolder(nullptr);
    }
    ~NqTestHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    NqTestHome(const NqTestHome &) = delete;
    NqTestHome &operator=(const NqTestHome &) = delete;

    const std::string &path() const { return path_; }
    std::string userFolder() const { return path_ + "/" + NqGetUserFolder(); }
    std::string logFolder() const { return userFolder() + "/logs"; }

  private:
    std::string path_;
};

#endif
