// The cylinder page "p3cylind": the frame "Lengths" with the two radii and the depth, the frame
// "Points" with two columns of points and vectors and the sector angles below them, then the
// switches.
#include "primgad/p3cylind.h"

#include "primgad/p3page.h"
#include "nqobj/nqanalytic.h"

namespace {

using namespace p3page;

// Describes the cylinder's page as nested boxes and a field table, which the page scheme turns
// into widgets. The fields name their texts by entry number and their place by a frame and a box,
// so the box numbers, the box table and the field rows have to agree. The 3D points of the sector
// angles are only shown, while the other fields carry a method that writes their attribute. The
// page definition joins the tables, and the register function passes it to the scheme.
enum Entry {
    E_LENGTHS,
    E_POINTS,
    E_CENTER,
    E_AS3D,
    E_AE3D,
    E_P1,
    E_N1,
    E_M1,
    E_A,
    E_B,
    E_C,
    E_P2,
    E_N2,
    E_M2,
    E_AS,
    E_AE,
    E_RADIUS1,
    E_RADIUS2,
    E_AXIS,
    E_SECTOR,
    E_UNCOVER1,
    E_UNCOVER2,
    E_INFINITE,
    E_COUNT
};

// The first two rows are the frame titles, the others the field labels. Rows are found by
// position, so E_AXIS, number 18, gets the "Depth" text for the cylinder's length.
NqLOCALE locale[E_COUNT] = {
    {(char *)"Lengths", (char *)"Lengths", 0},
    {(char *)"Points", (char *)"Points", 0},
    {(char *)"Center", (char *)"Center:", 0},
    {(char *)"AS3D", (char *)"AS3D:", 0},
    {(char *)"AE3D", (char *)"AE3D:", 0},
    {(char *)"P1", (char *)"P1:", 0},
    {(char *)"N1", (char *)"N1:", 0},
    {(char *)"M1", (char *)"M1:", 0},
    {(char *)"A", (char *)"A:", 0},
    {(char *)"B", (char *)"B:", 0},
    {(char *)"C", (char *)"C:", 0},
    {(char *)"P2", (char *)"P2:", 0},
    {(char *)"N2", (char *)"N2:", 0},
    {(char *)"M2", (char *)"M2:", 0},
    {(char *)"AS", (char *)"Start Angle:", 0},
    {(char *)"AE", (char *)"End Angle:", 0},
    {(char *)"Radius1", (char *)"Radius1:", 0},
    {(char *)"Radius2", (char *)"Radius2:", 0},
    {(char *)"Depth", (char *)"Depth:", 0},
    {(char *)"Sector", (char *)"Sector", 0},
    {(char *)"NoCover1", (char *)"No Cover1", 0},
    {(char *)"NoCover2", (char *)"No Cover2", 0},
    {(char *)"Infinite", (char *)"Infinite", 0},
};

// The two frames; inside "Points" a row of two columns above a column of the angles.
enum { LENGTHS, POINTS, ROW, LEFT, RIGHT, ANGLES };
// Rows follow the box enum above, since parents are given by that number: ROW and ANGLES lie in
// POINTS, LEFT and RIGHT in ROW. Each parent stands before its children, an order to keep when
// adding a box.
constexpr Box boxes[] = {
    frame_box(E_LENGTHS, 0),
    frame_box(E_POINTS, 0),
    packer_box(NqPAOF_HORIZONTAL, POINTS, COLUMN, 0),
    packer_box(NqPAOF_VERTICAL, ROW, COLUMN, 0),
    packer_box(NqPAOF_VERTICAL, ROW, COLUMN, 0),
    packer_box(NqPAOF_VERTICAL, POINTS, COLUMN, 0),
};

// Field order differs from Entry order: F_INFINITE comes before the two cover switches, whereas
// E_INFINITE comes after them. An F_ number therefore cannot stand in for an E_ number.
enum {
    F_CENTER,
    F_AS3D,
    F_AE3D,
    F_P1,
    F_N1,
    F_M1,
    F_A,
    F_B,
    F_C,
    F_P2,
    F_N2,
    F_M2,
    F_AS,
    F_AE,
    F_RADIUS1,
    F_RADIUS2,
    F_LEN,
    F_SECTOR,
    F_INFINITE,
    F_UNCOVER1,
    F_UNCOVER2,
    F_COUNT
};
// Each row names a frame and then a box: Center gives POINTS and LEFT, Radius1 gives LENGTHS for
// both, and the switches give WINDOW and PAGE since they sit outside the frames. AS3D and AE3D
// have no method because they are derived from the angles and only displayed. The twelve vectors
// split into six per column.
constexpr Field fields[F_COUNT] = {
    vector_field(E_CENTER, POINTS, LEFT, NqCYLA_Center, NqPCYGM_CCENTER),
    shown_field(E_AS3D, POINTS, LEFT, NqCYLA_AS3D),
    shown_field(E_AE3D, POINTS, LEFT, NqCYLA_AE3D),
    vector_field(E_P1, POINTS, LEFT, NqCYLA_P1, NqPCYGM_CP1),
    vector_field(E_N1, POINTS, LEFT, NqCYLA_N1, NqPCYGM_CN1),
    vector_field(E_M1, POINTS, LEFT, NqCYLA_M1, NqPCYGM_CM1),
    vector_field(E_A, POINTS, RIGHT, NqCYLA_A, NqPCYGM_CA),
    vector_field(E_B, POINTS, RIGHT, NqCYLA_B, NqPCYGM_CB),
    vector_field(E_C, POINTS, RIGHT, NqCYLA_C, NqPCYGM_CC),
    vector_field(E_P2, POINTS, RIGHT, NqCYLA_P2, NqPCYGM_CP2),
    vector_field(E_N2, POINTS, RIGHT, NqCYLA_N2, NqPCYGM_CN2),
    vector_field(E_M2, POINTS, RIGHT, NqCYLA_M2, NqPCYGM_CM2),
    float_field(E_AS, POINTS, ANGLES, COLUMN, NqUNIU_ANGLE, NqCYLA_AS, NqPCYGM_CAS),
    float_field(E_AE, POINTS, ANGLES, COLUMN, NqUNIU_ANGLE, NqCYLA_AE, NqPCYGM_CAE),
    float_field(E_RADIUS1, LENGTHS, LENGTHS, COLUMN, NqUNIU_DISTANCE, NqCYLA_ALen, NqPCYGM_ALEN),
    float_field(E_RADIUS2, LENGTHS, LENGTHS, COLUMN, NqUNIU_DISTANCE, NqCYLA_BLen, NqPCYGM_BLEN),
    float_field(E_AXIS, LENGTHS, LENGTHS, COLUMN, NqUNIU_DISTANCE, NqCYLA_Len, NqPCYGM_LEN),
    check_field(E_SECTOR, WINDOW, PAGE, NqCYLA_Sector, NqPCYGM_SECTOR),
    check_field(E_INFINITE, WINDOW, PAGE, NqCYLA_Infinite, NqPCYGM_INFINITE),
    check_field(E_UNCOVER1, WINDOW, PAGE, NqCYLA_Uncovered1, NqPCYGM_UNCOVER1, Route::UNCOVER),
    check_field(E_UNCOVER2, WINDOW, PAGE, NqCYLA_Uncovered2, NqPCYGM_UNCOVER2, Route::UNCOVER),
};

// Checks 21 fields and 6 boxes against the scheme's limits at compile time.
static_assert(F_COUNT <= MAX_FIELDS && countof(boxes) <= MAX_BOXES, "more fields or boxes than a page keeps");
// A span of attribute numbers from Center to Sector, not a list, so renumbering either end changes
// what is watched.
constexpr TagRange update[] = {{NqCYLA_Center, NqCYLA_Sector}};

NqCLASSREG cylind_reg;

// Realize::FRAMES goes with the two frame boxes of this page.
const Page page = p3page::define(NqCLID_CYLINDERPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3cylind", NqCLID_CYLINDER,
                                 "models/geometrics/primitives/cylinderobject", locale, E_COUNT, &cylind_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(update)
                      .realizing(Realize::FRAMES);

} // namespace

int NqRegisterCylinderpropgadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
