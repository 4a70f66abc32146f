// The cone page "p3cone": the centre on a row of its own, the cone's vectors in two columns
// with the sector angles and their derived points, the switches, then the depth and the radii.
#include "primgad/p3cone.h"

#include "primgad/p3page.h"
#include "nqobj/nqanalytic.h"

namespace {

using namespace p3page;

// These are row numbers in the text table, so both must keep the same order. They are not field
// positions: E_UNCOVER is 12 and E_INFINITE 13, while F_INFINITE is 12 and F_UNCOVER 13.
enum Entry {
    E_CENTER,
    E_A,
    E_C,
    E_M,
    E_AS,
    E_AS3D,
    E_B,
    E_N,
    E_P,
    E_AE,
    E_AE3D,
    E_SECTOR,
    E_UNCOVER,
    E_INFINITE,
    E_LEN,
    E_R1,
    E_R2,
    E_COUNT
};

// E_COUNT fixes the size at 17 rows. A surplus row fails to compile, but a missing one only leaves
// an empty row at the end, and a swapped pair gives two widgets each other's caption.
NqLOCALE locale[E_COUNT] = {
    {(char *)"Center", (char *)"Center:", 0},
    {(char *)"A", (char *)"A:", 0},
    {(char *)"C", (char *)"C:", 0},
    {(char *)"M", (char *)"M:", 0},
    {(char *)"AS", (char *)"Start Angle:", 0},
    {(char *)"AS3D", (char *)"AS3D:", 0},
    {(char *)"B", (char *)"B:", 0},
    {(char *)"N", (char *)"N:", 0},
    {(char *)"P", (char *)"P:", 0},
    {(char *)"AE", (char *)"End Angle:", 0},
    {(char *)"AE3D", (char *)"AE3D:", 0},
    {(char *)"Sector", (char *)"Sector", 0},
    {(char *)"NoCover", (char *)"Open Base", 0},
    {(char *)"Infinite", (char *)"Infinite", 0},
    {(char *)"Depth", (char *)"Depth", 0},
    {(char *)"R1", (char *)"R1", 0},
    {(char *)"R2", (char *)"R2", 0},
};

// Each name is the index of its box in the table below. LEFT and RIGHT name ROW as their parent,
// which makes them the two columns of the horizontal box, so a box moved in the table needs its
// name moved too.
enum { ROW, LEFT, RIGHT };
constexpr Box boxes[] = {
    packer_box(NqPAOF_HORIZONTAL, PAGE, FILLX, 1),
    packer_box(NqPAOF_VERTICAL, ROW, COLUMN, 1),
    packer_box(NqPAOF_VERTICAL, ROW, COLUMN, 6),
};

enum {
    F_CENTER,
    F_A,
    F_C,
    F_M,
    F_AS,
    F_AS3D,
    F_B,
    F_N,
    F_P,
    F_AE,
    F_AE3D,
    F_SECTOR,
    F_INFINITE,
    F_UNCOVER,
    F_LEN,
    F_R1,
    F_R2,
    F_COUNT
};
// The third argument picks the place: PAGE for the full width, LEFT or RIGHT for a column. The two
// AS3D and AE3D fields carry no message id, since they display derived points and are not edited
// here. Sector angles go through the angle unit, the depth and radii through the distance unit.
constexpr Field fields[F_COUNT] = {
    vector_field(E_CENTER, WINDOW, PAGE, NqCONEA_Center, NqPCOGM_CCENTER),
    vector_field(E_A, WINDOW, LEFT, NqCONEA_A, NqPCOGM_CA),
    vector_field(E_C, WINDOW, LEFT, NqCONEA_C, NqPCOGM_CC),
    vector_field(E_M, WINDOW, LEFT, NqCONEA_M, NqPCOGM_CM),
    float_field(E_AS, WINDOW, LEFT, FILLX, NqUNIU_ANGLE, NqCONEA_AS, NqPCOGM_CAS),
    shown_field(E_AS3D, WINDOW, LEFT, NqCONEA_AS3D),
    vector_field(E_B, WINDOW, RIGHT, NqCONEA_B, NqPCOGM_CB),
    vector_field(E_N, WINDOW, RIGHT, NqCONEA_N, NqPCOGM_CN),
    vector_field(E_P, WINDOW, RIGHT, NqCONEA_P, NqPCOGM_CP),
    float_field(E_AE, WINDOW, RIGHT, FILLX, NqUNIU_ANGLE, NqCONEA_AE, NqPCOGM_CAE),
    shown_field(E_AE3D, WINDOW, RIGHT, NqCONEA_AE3D),
    check_field(E_SECTOR, WINDOW, PAGE, NqCONEA_Sector, NqPCOGM_SECTOR),
    no_help(check_field(E_INFINITE, WINDOW, PAGE, NqCONEA_Infinite, NqPCOGM_INFINITE)),
    no_help(check_field(E_UNCOVER, WINDOW, PAGE, NqCONEA_Uncovered, NqPCOGM_UNCOVER, Route::UNCOVER)),
    float_field(E_LEN, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqCONEA_Len, NqPCOGM_LEN, Route::EVENT),
    float_field(E_R1, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqCONEA_Radius, NqPCOGM_R1, Route::EVENT),
    float_field(E_R2, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqCONEA_Radius2, NqPCOGM_R2, Route::EVENT),
};

static_assert(F_COUNT <= MAX_FIELDS && countof(boxes) <= MAX_BOXES, "more fields or boxes than a page keeps");
// One pair of bounds stands for the cone's attributes, so it depends on their numeric ids. An
// attribute with an id outside the pair needs a range of its own to be watched.
constexpr TagRange update[] = {{NqCONEA_Center, NqCONEA_Radius2}};

NqCLASSREG cone_reg;

const Page page = p3page::define(NqCLID_CONEPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3cone", NqCLID_CONE,
                                 "models/geometrics/primitives/coneobject", locale, E_COUNT, &cone_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(update);

} // namespace

int NqRegisterConepropgadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
