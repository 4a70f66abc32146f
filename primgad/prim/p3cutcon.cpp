// The cut-cone page "p3cutcon": the cut cone's points and vectors in two columns, the sector
// angles with their derived points, the switches, and below them the depth and the four radii.
#include "primgad/p3cutcon.h"

#include "p3axis.h"
#include "primgad/p3page.h"
#include "nqobj/nqanalytic.h"

namespace {

using namespace p3page;

// The block's entries from E_CENTER on, then the solid's (p3axis::E_SECTOR ... E_R2), then the
// page's own.
enum Entry { E_CENTER, E_R3 = p3axis::E_SOLID_END, E_R4, E_COUNT };

// Only the rows the shared solid catalogue lacks. Their order must be that of E_R3 and E_R4, which
// are numbered from p3axis::E_SOLID_END.
constexpr NqLOCALE own_entries[] = {
    {(char *)"R3", (char *)"R3", 0},
    {(char *)"R4", (char *)"R4", 0},
};
// Left non-const because define() is given a plain pointer to its rows through data().
std::array<NqLOCALE, E_COUNT> locale = p3axis::solid_catalogue<E_COUNT>(own_entries);

using p3axis::LEFT;
using p3axis::RIGHT;
// A reference to the array, not a pointer, keeps the extent 3 in the type, which countof(boxes)
// below relies on.
constexpr const Box (&boxes)[3] = p3axis::SOLID_BOXES;

// The page's own fields are numbered on from the shared block's p3axis::FIELDS. Nine names follow,
// matching the nine rows of `rest` in order, so F_COUNT is p3axis::FIELDS + 9; a new row needs a
// new name before F_COUNT.
enum { F_SECTOR = p3axis::FIELDS, F_INFINITE, F_UNCOVER1, F_UNCOVER2, F_LEN, F_R1, F_R2, F_R3, F_R4, F_COUNT };
constexpr Field rest[] = {
    check_field(p3axis::E_SECTOR, WINDOW, RIGHT, NqCUTCONEA_Sector, NqPCCGM_SECTOR),
    check_field(p3axis::E_INFINITE, WINDOW, RIGHT, NqCUTCONEA_Infinite, NqPCCGM_INFINITE),
    check_field(p3axis::E_UNCOVER1, WINDOW, LEFT, NqCUTCONEA_Uncovered1, NqPCCGM_UNCOVER1, Route::UNCOVER),
    check_field(p3axis::E_UNCOVER2, WINDOW, LEFT, NqCUTCONEA_Uncovered2, NqPCCGM_UNCOVER2, Route::UNCOVER),
    float_field(p3axis::E_LEN, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqCUTCONEA_Len, NqPCCGM_LEN, Route::EVENT),
    float_field(p3axis::E_R1, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqCUTCONEA_Radius, NqPCCGM_R1, Route::EVENT),
    float_field(p3axis::E_R2, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqCUTCONEA_Radius2, NqPCCGM_R2, Route::EVENT),
    float_field(E_R3, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqCUTCONEA_Radius3, NqPCCGM_R3, Route::EVENT),
    float_field(E_R4, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqCUTCONEA_Radius4, NqPCCGM_R4, Route::EVENT),
};
// Builds the complete field table at compile time from the shared block, which starts at the
// Center entry, attribute and method, and from `rest`.
constexpr p3axis::Table<F_COUNT> table =
    p3axis::fields<F_COUNT>(E_CENTER, NqCUTCONEA_Center, NqPCCGM_CCENTER, LEFT, RIGHT, false, rest);
constexpr const Field (&fields)[F_COUNT] = table.fields;

// Stops the build when the tables outgrow the page's fixed limits, so a new field or box cannot
// pass them unnoticed.
static_assert(F_COUNT <= MAX_FIELDS && countof(boxes) <= MAX_BOXES, "more fields or boxes than a page keeps");
// One range of attribute numbers replaces a list, so it depends on their numeric order: an
// attribute numbered outside Center to Radius4 would need a range of its own.
constexpr TagRange update[] = {{NqCUTCONEA_Center, NqCUTCONEA_Radius4}};

NqCLASSREG cutcon_reg;

const Page page = p3page::define(NqCLID_CUTCONEPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3cutcon", NqCLID_CUTCONE,
                                 "models/geometrics/primitives/cutcone", locale.data(), E_COUNT, &cutcon_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(update);

} // namespace

int NqRegisterCutconepropgadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
