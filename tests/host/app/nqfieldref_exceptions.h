// The pages, bars and control gadgets nqhost registers that show fields without a Sheet of the
// field reference yet (primgad/fieldref.h), by registered name: the field-reference test lets
// them pass. A class that enlists its Sheet comes off this list (the test fails while it is
// still listed). One name per line, in any order.
#pragma once

#include <array>

namespace nqtest {

// clang-format off
inline const std::array<const char *, 0> classes_without_sheet = {};
// clang-format on

} // namespace nqtest
