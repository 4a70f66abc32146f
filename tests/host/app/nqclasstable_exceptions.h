// The classes nqhost registers that have no attribute table yet (oops/nqattrtable.h), by
// registered name: the class-table test lets them pass. A class moved onto its table comes off
// this list (the test fails while it is still listed). One name per line, in any order; the
// count is the number of names (an empty list is a list of 0).
#pragma once

#include <array>

namespace nqtest {

// clang-format off
inline const std::array<const char *, 1> classes_without_table = {
    "nqimageloader", // its creation answers an object of the file data type that reads the file
};
// clang-format on

} // namespace nqtest
