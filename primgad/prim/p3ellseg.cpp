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
    E_B,
    E_P1,
    E_N1,
    E_M1,
    E_AS,
    E_AS3D,
    E_A,
    E_C,
    E_P2,
    E_N2,
    E_M2,
    E_AE,
    E_AE3D,
    E_SECTOR,
    E_AXISLEN,
    E_UNCOVER1,
    E_UNCOVER2,
    E_LENGTHA,
    E_LENGTHB,
    E_LENGTHC,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"Center", (char *)"Center", 0},
    {(char *)"B", (char *)"B", 0},
    {(char *)"P1", (char *)"P1", 0},
    {(char *)"N1", (char *)"N1", 0},
    {(char *)"M1", (char *)"M1", 0},
    {(char *)"AS", (char *)"Start Angle", 0},
    {(char *)"AS3D", (char *)"AS3D", 0},
    {(char *)"A", (char *)"A", 0},
    {(char *)"C", (char *)"C", 0},
    {(char *)"P2", (char *)"P2", 0},
    {(char *)"N2", (char *)"N2", 0},
    {(char *)"M2", (char *)"M2", 0},
    {(char *)"AE", (char *)"End Angle", 0},
    {(char *)"AE3D", (char *)"AE3D", 0},
    {(char *)"Sector", (char *)"Sector", 0},
    {(char *)"Depth", (char *)"Depth", 0},
    {(char *)"NoCover1", (char *)"No Cover1", 0},
    {(char *)"NoCover2", (char *)"No Cover2", 0},
    {(char *)"LengthA", (char *)"A Length", 0},
    {(char *)"LengthB", (char *)"B Lenght", 0},
    {(char *)"LengthC", (char *)"C Length", 0},
};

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
                   "models/geometrics/primitives/ellipsoidobject", locale, E_COUNT, &ellseg_reg)
        .with_boxes(boxes)
        .with_fields(fields)
        .watching(update);

} // namespace

int NqRegisterEllipsoidsegmentpropgadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
