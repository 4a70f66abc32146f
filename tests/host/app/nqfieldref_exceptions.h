// What the field-reference test (nqfieldref_test.cpp) lets pass for now, by registered name, each
// with the reason on its line. A listed entry that passes comes off its list (the test fails
// while it is still listed). One entry per line, in any order.
#pragma once

#include <array>

namespace nqtest {

// The pages, bars and control gadgets nqhost registers that show fields without a Sheet of the
// field reference yet (primgad/fieldref.h).
// clang-format off
inline const std::array<const char *, 0> classes_without_sheet = {};
// clang-format on

// Fields of a Sheet that show their attribute otherwise than its record has it: "class attribute"
// (the record's name of the attribute).
// clang-format off
inline const std::array<const char *, 6> fields_unlike_record = {
    "p3aniobj TimeCurve",        // a curve editor of the time curve, made as an integer field
    "p3camera AspectRatio",      // the camera-type cycle is worked out of the float aspect ratio
    "p3camera Flash",            // a colour field over the record's point
    "p3numesh SelectResolution", // the page offers point, face, curve; the record also has object
    "p3skel Joints",             // a menu of the joints, no value widget of the attribute
    "p3subdiv Type",             // its widget is not of the kind the record's type asks for (not traced yet)
};
// clang-format on

// Pages whose edit of a value over a mixed selection changes the objects without closing one
// undo step.
// clang-format off
inline const std::array<const char *, 16> pages_edit_not_one_step = {
    "p3camera", // its lens-flare field: a change without an undo step, not traced yet
    "p3cubmap", // its material chooser: a change without an undo step, not traced yet
    "p3cylmap", // its material chooser: a change without an undo step, not traced yet
    "p3defmap", // its material and channel choosers: a change without an undo step, not traced yet
    "p3dskmap", // its material chooser: a change without an undo step, not traced yet
    "p3map",    // its material chooser: a change without an undo step, not traced yet
    "p3mesmap", // its material chooser: a change without an undo step, not traced yet
    "p3parmap", // its material chooser: a change without an undo step, not traced yet
    "p3pyrmap", // its material chooser: a change without an undo step, not traced yet
    "p3sphmap", // its material chooser: a change without an undo step, not traced yet
    "p3lss",    // its material chooser: a change without an undo step, not traced yet
    "p3knowir", // its radius channel chooser: a change without an undo step, not traced yet
    "p3nrbwir", // its radius channel chooser: a change without an undo step, not traced yet
    "p3nurbs",  // its radius channel chooser: a change without an undo step, not traced yet
    "p3nurbs2", // its radius channel chooser: a change without an undo step, not traced yet
    "p3trmnrb", // its radius channel chooser: a change without an undo step, not traced yet
};
// clang-format on

} // namespace nqtest
