// The ellipsoid-segment page "p3ellseg": the switches, the depth and the three axis lengths,
// then the segment's points and vectors in two columns with the sector angles and their
// derived points.
#include "primgad/p3ellseg.h"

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

enum {
    F_CENTER,
    F_B,
    F_P1,
    F_N1,
    F_M1,
    F_AS,
    F_AS3D,
    F_A,
    F_C,
    F_P2,
    F_N2,
    F_M2,
    F_AE,
    F_AE3D,
    F_SECTOR,
    F_UNCOVER1,
    F_UNCOVER2,
    F_LEN,
    F_LENGTHA,
    F_LENGTHB,
    F_LENGTHC,
    F_COUNT
};
constexpr Field fields[F_COUNT] = {
    vector_field(E_CENTER, WINDOW, LEFT, NqELLSEGA_Center, NqPESEGM_CCENTER),
    vector_field(E_B, WINDOW, LEFT, NqELLSEGA_B, NqPESEGM_CB),
    vector_field(E_P1, WINDOW, LEFT, NqELLSEGA_P1, NqPESEGM_CP1),
    vector_field(E_N1, WINDOW, LEFT, NqELLSEGA_N1, NqPESEGM_CN1),
    vector_field(E_M1, WINDOW, LEFT, NqELLSEGA_M1, NqPESEGM_CM1),
    float_field(E_AS, WINDOW, LEFT, FILLX, NqUNIU_ANGLE, NqELLSEGA_AS, NqPESEGM_CAS),
    shown_field(E_AS3D, WINDOW, LEFT, NqELLSEGA_AS3D),
    vector_field(E_A, WINDOW, RIGHT, NqELLSEGA_A, NqPESEGM_CA),
    vector_field(E_C, WINDOW, RIGHT, NqELLSEGA_C, NqPESEGM_CC),
    vector_field(E_P2, WINDOW, RIGHT, NqELLSEGA_P2, NqPESEGM_CP2),
    vector_field(E_N2, WINDOW, RIGHT, NqELLSEGA_N2, NqPESEGM_CN2),
    vector_field(E_M2, WINDOW, RIGHT, NqELLSEGA_M2, NqPESEGM_CM2),
    float_field(E_AE, WINDOW, RIGHT, FILLX, NqUNIU_ANGLE, NqELLSEGA_AE, NqPESEGM_CAE),
    shown_field(E_AE3D, WINDOW, RIGHT, NqELLSEGA_AE3D),
    check_field(E_SECTOR, WINDOW, PAGE, NqELLSEGA_Sector, NqPESEGM_SECTOR),
    no_help(check_field(E_UNCOVER1, WINDOW, PAGE, NqELLSEGA_Uncovered1, NqPESEGM_UNCOVER1, Route::UNCOVER)),
    no_help(check_field(E_UNCOVER2, WINDOW, PAGE, NqELLSEGA_Uncovered2, NqPESEGM_UNCOVER2, Route::UNCOVER)),
    float_field(E_AXISLEN, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqELLSEGA_Len, NqPESEGM_AXISLEN),
    float_field(E_LENGTHA, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqELLSEGA_LengthA, NqPESEGM_LENGTHA),
    float_field(E_LENGTHB, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqELLSEGA_LengthB, NqPESEGM_LENGTHB),
    float_field(E_LENGTHC, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqELLSEGA_LengthC, NqPESEGM_LENGTHC),
};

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
