// The ellipsoid-segment page "p3ellseg": the switches, the depth and the three axis lengths,
// then the segment's points and vectors in two columns with the sector angles and their
// derived points.
#include "primgad/p3ellseg.h"

#include "p3axis.h"
#include "primgad/p3page.h"
#include "nqobj/nqanalytic.h"

namespace {

using namespace p3page;

enum Entry {
    E_CENTER,
    E_SECTOR = E_CENTER + p3axis::FIELDS,
    E_AXISLEN,
    E_UNCOVER1,
    E_UNCOVER2,
    E_LENGTHA,
    E_LENGTHB,
    E_LENGTHC,
    E_COUNT
};

constexpr NqLOCALE own_entries[] = {
    {(char *)"Sector", (char *)"Sector", 0},      {(char *)"Depth", (char *)"Depth", 0},
    {(char *)"NoCover1", (char *)"No Cover1", 0}, {(char *)"NoCover2", (char *)"No Cover2", 0},
    {(char *)"LengthA", (char *)"A Length", 0},   {(char *)"LengthB", (char *)"B Lenght", 0},
    {(char *)"LengthC", (char *)"C Length", 0},
};
std::array<NqLOCALE, E_COUNT> locale = p3axis::catalogue<E_COUNT>(false, own_entries);

// The row of columns goes into the page below the switches and lengths, after all of them.
enum { ROW, LEFT, RIGHT };
constexpr Box boxes[] = {
    late(packer_box(NqPAOF_HORIZONTAL, PAGE, FILLX, 0)),
    packer_box(NqPAOF_VERTICAL, ROW, COLUMN, 0),
    packer_box(NqPAOF_VERTICAL, ROW, COLUMN, 7),
};

enum { F_SECTOR = p3axis::FIELDS, F_UNCOVER1, F_UNCOVER2, F_LEN, F_LENGTHA, F_LENGTHB, F_LENGTHC, F_COUNT };
constexpr Field rest[] = {
    check_field(E_SECTOR, WINDOW, PAGE, NqELLSEGA_Sector, NqPESEGM_SECTOR),
    no_help(check_field(E_UNCOVER1, WINDOW, PAGE, NqELLSEGA_Uncovered1, NqPESEGM_UNCOVER1, Route::UNCOVER)),
    no_help(check_field(E_UNCOVER2, WINDOW, PAGE, NqELLSEGA_Uncovered2, NqPESEGM_UNCOVER2, Route::UNCOVER)),
    float_field(E_AXISLEN, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqELLSEGA_Len, NqPESEGM_AXISLEN),
    float_field(E_LENGTHA, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqELLSEGA_LengthA, NqPESEGM_LENGTHA),
    float_field(E_LENGTHB, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqELLSEGA_LengthB, NqPESEGM_LENGTHB),
    float_field(E_LENGTHC, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqELLSEGA_LengthC, NqPESEGM_LENGTHC),
};
constexpr p3axis::Table<F_COUNT> table =
    p3axis::fields<F_COUNT>(E_CENTER, NqELLSEGA_Center, NqPESEGM_CCENTER, LEFT, RIGHT, true, rest);
constexpr const Field (&fields)[F_COUNT] = table.fields;

static_assert(F_COUNT <= MAX_FIELDS && countof(boxes) <= MAX_BOXES, "more fields or boxes than a page keeps");
// The segment's radius has no field: its tag is left to the superclass.
constexpr TagRange update[] = {{NqELLSEGA_Center, NqELLSEGA_Uncovered2}, {NqELLSEGA_LengthA, NqELLSEGA_LengthC}};

NqCLASSREG ellseg_reg;

const Page page =
    p3page::define(NqCLID_ELLIPSOIDSEGMENTPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3ellseg", NqCLID_ELLIPSOIDSEGMENT,
                   "models/geometrics/primitives/ellipsoidobject", locale.data(), E_COUNT, &ellseg_reg)
        .with_boxes(boxes)
        .with_fields(fields)
        .watching(update);

} // namespace

int NqRegisterEllipsoidsegmentpropgadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
