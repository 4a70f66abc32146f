// What the field-reference test (nqfieldref_test.cpp) lets pass for now, by registered name, each
// with the reason on its line. A listed entry that passes comes off its list (the test fails
// while it is still listed). One entry per line, in any order.
#pragma once

#include <array>

namespace nqtest {

// The pages, bars and control gadgets nqhost registers that show fields without a Sheet of the
// field reference yet (primgad/fieldref.h).
// clang-format off
inline const std::array<const char *, 1> classes_without_sheet = {
    "nqialspgad", // the host's point-light gadget shows no field of its own; libnqhost keeps no Sheets
};
// clang-format on

// Fields of a Sheet that show their attribute otherwise than its record has it: "class attribute"
// (the record's name of the attribute).
// clang-format off
inline const std::array<const char *, 0> fields_unlike_record = {
};
// clang-format on

// Pages whose edit of a value over a mixed selection changes the objects without closing one
// undo step.
// clang-format off
inline const std::array<const char *, 0> pages_edit_not_one_step = {
};
// clang-format on

} // namespace nqtest
