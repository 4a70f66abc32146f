// The classes nqhost registers that have no attribute table yet (oops/nqattrtable.h), by
// registered name: the class-table test lets them pass. A class moved onto its table comes off
// this list (the test fails while it is still listed). One name per line, in any order.
#pragma once

namespace nqtest {

// clang-format off
inline const char *const classes_without_table[] = {
    "nqmesmapping",
    "nqnurbs",
    "nqnurbs2",
    "nqnurbsmesh",
};
// clang-format on

} // namespace nqtest
