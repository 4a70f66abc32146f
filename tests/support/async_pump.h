// Runs the application's deferred work to its end: the idle queue and the asynchronous
// time-tag calls, pumped in turn until both are empty, or until the time-out passes.
#pragma once

#include <chrono>
#include <thread>

#include "nqobj/nqobjstandin.h"
#include "oops/nqidle.h"

namespace nqtest {

// True when everything was drained within `timeout_ms`.
inline bool pump_until_drained(NqAPP *app, int timeout_ms = 20000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int quiet = 0;
    while (std::chrono::steady_clock::now() < end) {
        const bool delivered = NqAppDoIdle(app) != 0;
        if (!delivered && NqHostAsyncOutstanding() == 0 && !NqAppIdleMessagesPending(app)) {
            if (++quiet >= 3) return true;
        } else {
            quiet = 0;
        }
        if (!delivered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace nqtest
