// The hyperboloid page "p3hyperb": the hyperboloid's points and vectors in two columns, the
// sector angles with their derived points, the switches, and below them the depth, the two radii
// and the two asymptotic angles.
#include "primgad/p3hyperb.h"

#include "p3axis.h"
#include "primgad/p3page.h"
#include "nqobj/nqanalytic.h"

namespace {

using namespace p3page;

// The block's entries from E_CENTER on, then the solid's (p3axis::E_SECTOR ... E_R2), then the
// page's own.
enum Entry { E_CENTER, E_ANGLE1 = p3axis::E_SOLID_END, E_ANGLE2, E_ANGLE_TIP, E_COUNT };

// Rows follow E_ANGLE1, E_ANGLE2 and E_ANGLE_TIP, which start at p3axis::E_SOLID_END, so a new row
// needs its enumerator at the same place before E_COUNT.
constexpr NqLOCALE own_entries[] = {
    {(char *)"Angle1", (char *)"Angle1", 0},
    {(char *)"Angle2", (char *)"Angle2", 0},
    {(char *)"AngleTip", (char *)"Asymptotic limit angle", 0},
};
std::array<NqLOCALE, E_COUNT> locale = p3axis::solid_catalogue<E_COUNT>(own_entries);

using p3axis::LEFT;
using p3axis::RIGHT;
// A reference to an array of exactly three keeps the bound for countof below, and stops the build
// if SOLID_BOXES changes size.
constexpr const Box (&boxes)[3] = p3axis::SOLID_BOXES;

// Numbering goes on from the block's own fields: F_SECTOR equals p3axis::FIELDS, and with the nine
// fields here F_COUNT is p3axis::FIELDS + 9.
enum { F_SECTOR = p3axis::FIELDS, F_INFINITE, F_UNCOVER1, F_UNCOVER2, F_LEN, F_R1, F_R2, F_ANGLE1, F_ANGLE2, F_COUNT };
// Same order as the F_ names above, since a field's place is its number. Both angles share the one
// tip entry.
constexpr Field rest[] = {
    check_field(p3axis::E_SECTOR, WINDOW, RIGHT, NqHYPA_Sector, NqPHYPGM_SECTOR),
    no_help(check_field(p3axis::E_INFINITE, WINDOW, RIGHT, NqHYPA_Infinite, NqPHYPGM_INFINITE)),
    no_help(check_field(p3axis::E_UNCOVER1, WINDOW, LEFT, NqHYPA_Uncovered1, NqPHYPGM_UNCOVER1, Route::UNCOVER)),
    no_help(check_field(p3axis::E_UNCOVER2, WINDOW, LEFT, NqHYPA_Uncovered2, NqPHYPGM_UNCOVER2, Route::UNCOVER)),
    float_field(p3axis::E_LEN, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqHYPA_Len, NqPHYPGM_LEN, Route::EVENT),
    float_field(p3axis::E_R1, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqHYPA_Radius, NqPHYPGM_R1, Route::EVENT),
    float_field(p3axis::E_R2, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqHYPA_Radius2, NqPHYPGM_R2, Route::EVENT),
    with_tip(float_field(E_ANGLE1, WINDOW, PAGE, FILLX, NqUNIU_ANGLE, NqHYPA_Angle1, NqPHYPGM_ANGLE1, Route::EVENT),
             E_ANGLE_TIP),
    with_tip(float_field(E_ANGLE2, WINDOW, PAGE, FILLX, NqUNIU_ANGLE, NqHYPA_Angle2, NqPHYPGM_ANGLE2, Route::EVENT),
             E_ANGLE_TIP),
};
// Joins the block's fields for centre and vectors with rest at compile time; F_COUNT has to match
// the two together.
constexpr p3axis::Table<F_COUNT> table =
    p3axis::fields<F_COUNT>(E_CENTER, NqHYPA_Center, NqPHYPGM_CCENTER, LEFT, RIGHT, true, rest);
constexpr const Field (&fields)[F_COUNT] = table.fields;

static_assert(F_COUNT <= MAX_FIELDS && countof(boxes) <= MAX_BOXES, "more fields or boxes than a page keeps");
// One range given by its two end tags instead of a list; a field whose attribute lies outside it
// needs an entry of its own here.
constexpr TagRange update[] = {{NqHYPA_Center, NqHYPA_Angle2}};

NqCLASSREG hyperb_reg;

const Page page = p3page::define(NqCLID_HYPERBOLOIDPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3hyperb", NqCLID_HYPERBOLOID,
                                 "models/geometrics/primitives/hyperboloidobject", locale.data(), E_COUNT, &hyperb_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(update);

} // namespace

int NqRegisterHyperboloidpropgadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
