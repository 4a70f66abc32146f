// Runs the application's deferred work to its end: the idle queue and the asynchronous
// time-tag calls, pumped in turn until both are empty, or until the time-out passes.
#pragma once

#include "nqobj/nqobjstandin.h"
#include "oops/nqidle.h"

namespace nqtest {

// True when everything was drained within `timeout_ms`.
inline bool pump_until_drained(NqAPP *app, int timeout_ms = 20000) { return NqHostAsyncDrain(app, timeout_ms) != 0; }

} // namespace nqtest
