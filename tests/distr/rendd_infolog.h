// The information object of the render daemon's tests: every line logged, as it was logged.
#pragma once

#include <chrono>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "nqcode/nqinfo.h"
#include "oops/nqoops.h"

namespace rendd_test {

// The information object: every line the daemon logs, with its level.
struct InfoLog {
    NqOBJECT header;
    std::mutex mutex;
    std::vector<std::string> lines;
    static void *dispatch(NqCLASS *, NqOBJ *obj, int method, void *, void *p2, void *p3)
    {
        InfoLog *self = reinterpret_cast<InfoLog *>(obj);
        if (method == NqIBM_ADDMSG && p2 == nullptr && p3) {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->lines.emplace_back(static_cast<char *>(p3));
        }
        return nullptr;
    }
    bool has(const std::string &line)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const std::string &l : lines)
            if (l == line) return true;
        return false;
    }
    // The daemon logs on its own thread: a line may come a little after the request's answer.
    bool wait_for(const std::string &line, int ms = 2000)
    {
        for (int waited = 0; waited <= ms; waited += 10) {
            if (has(line)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::vector<std::string> copy()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.clear();
    }
};

} // namespace rendd_test
using rendd_test::InfoLog;
