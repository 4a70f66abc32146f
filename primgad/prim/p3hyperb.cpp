// The hyperboloid page "p3hyperb": the hyperboloid's points and vectors in two columns, the
// sector angles with their derived points, the switches, and below them the depth, the two radii
// and the two asymptotic angles.
#include "primgad/p3hyperb.h"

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
    E_UNCOVER1,
    E_UNCOVER2,
    E_INFINITE,
    E_LEN,
    E_R1,
    E_R2,
    E_ANGLE1,
    E_ANGLE2,
    E_ANGLE_TIP,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"Center", (char *)"Center:", 0},
    {(char *)"B", (char *)"B:", 0},
    {(char *)"P1", (char *)"P1:", 0},
    {(char *)"N1", (char *)"N1:", 0},
    {(char *)"M1", (char *)"M1:", 0},
    {(char *)"AS", (char *)"Start Angle:", 0},
    {(char *)"AS3D", (char *)"AS3D:", 0},
    {(char *)"A", (char *)"A:", 0},
    {(char *)"C", (char *)"C:", 0},
    {(char *)"P2", (char *)"P2:", 0},
    {(char *)"N2", (char *)"N2:", 0},
    {(char *)"M2", (char *)"M2:", 0},
    {(char *)"AE", (char *)"End Angle:", 0},
    {(char *)"AE3D", (char *)"AE3D:", 0},
    {(char *)"Sector", (char *)"Sector", 0},
    {(char *)"NoCover1", (char *)"No Cover1", 0},
    {(char *)"NoCover2", (char *)"No Cover2", 0},
    {(char *)"Infinite", (char *)"Infinite", 0},
    {(char *)"Depth", (char *)"Depth", 0},
    {(char *)"R1", (char *)"R1", 0},
    {(char *)"R2", (char *)"R2", 0},
    {(char *)"Angle1", (char *)"Angle1", 0},
    {(char *)"Angle2", (char *)"Angle2", 0},
    {(char *)"AngleTip", (char *)"Asymptotic limit angle", 0},
};

enum { ROW, LEFT, RIGHT };
constexpr Box boxes[] = {
    packer_box(NqPAOF_HORIZONTAL, PAGE, FILLX, 0),
    packer_box(NqPAOF_VERTICAL, ROW, COLUMN, 0),
    reparented(packer_box(NqPAOF_VERTICAL, ROW, COLUMN, 7)),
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
    F_INFINITE,
    F_UNCOVER1,
    F_UNCOVER2,
    F_LEN,
    F_R1,
    F_R2,
    F_ANGLE1,
    F_ANGLE2,
    F_COUNT
};
constexpr Field fields[F_COUNT] = {
    vector_field(E_CENTER, WINDOW, LEFT, NqHYPA_Center, NqPHYPGM_CCENTER),
    vector_field(E_B, WINDOW, LEFT, NqHYPA_B, NqPHYPGM_CB),
    vector_field(E_P1, WINDOW, LEFT, NqHYPA_P1, NqPHYPGM_CP1),
    vector_field(E_N1, WINDOW, LEFT, NqHYPA_N1, NqPHYPGM_CN1),
    vector_field(E_M1, WINDOW, LEFT, NqHYPA_M1, NqPHYPGM_CM1),
    float_field(E_AS, WINDOW, LEFT, FILLX, NqUNIU_ANGLE, NqHYPA_AS, NqPHYPGM_CAS),
    shown_field(E_AS3D, WINDOW, LEFT, NqHYPA_AS3D),
    vector_field(E_A, WINDOW, RIGHT, NqHYPA_A, NqPHYPGM_CA),
    vector_field(E_C, WINDOW, RIGHT, NqHYPA_C, NqPHYPGM_CC),
    vector_field(E_P2, WINDOW, RIGHT, NqHYPA_P2, NqPHYPGM_CP2),
    vector_field(E_N2, WINDOW, RIGHT, NqHYPA_N2, NqPHYPGM_CN2),
    vector_field(E_M2, WINDOW, RIGHT, NqHYPA_M2, NqPHYPGM_CM2),
    float_field(E_AE, WINDOW, RIGHT, FILLX, NqUNIU_ANGLE, NqHYPA_AE, NqPHYPGM_CAE),
    shown_field(E_AE3D, WINDOW, RIGHT, NqHYPA_AE3D),
    check_field(E_SECTOR, WINDOW, RIGHT, NqHYPA_Sector, NqPHYPGM_SECTOR),
    no_help(check_field(E_INFINITE, WINDOW, RIGHT, NqHYPA_Infinite, NqPHYPGM_INFINITE)),
    no_help(check_field(E_UNCOVER1, WINDOW, LEFT, NqHYPA_Uncovered1, NqPHYPGM_UNCOVER1, Route::UNCOVER)),
    no_help(check_field(E_UNCOVER2, WINDOW, LEFT, NqHYPA_Uncovered2, NqPHYPGM_UNCOVER2, Route::UNCOVER)),
    float_field(E_LEN, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqHYPA_Len, NqPHYPGM_LEN, Route::EVENT),
    float_field(E_R1, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqHYPA_Radius, NqPHYPGM_R1, Route::EVENT),
    float_field(E_R2, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqHYPA_Radius2, NqPHYPGM_R2, Route::EVENT),
    with_tip(float_field(E_ANGLE1, WINDOW, PAGE, FILLX, NqUNIU_ANGLE, NqHYPA_Angle1, NqPHYPGM_ANGLE1, Route::EVENT),
             E_ANGLE_TIP),
    with_tip(float_field(E_ANGLE2, WINDOW, PAGE, FILLX, NqUNIU_ANGLE, NqHYPA_Angle2, NqPHYPGM_ANGLE2, Route::EVENT),
             E_ANGLE_TIP),
};

static_assert(F_COUNT <= MAX_FIELDS && countof(boxes) <= MAX_BOXES, "more fields or boxes than a page keeps");
constexpr TagRange update[] = {{NqHYPA_Center, NqHYPA_Angle2}};

NqCLASSREG hyperb_reg;

const Page page = p3page::define(NqCLID_HYPERBOLOIDPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3hyperb", NqCLID_HYPERBOLOID,
                                 "models/geometrics/primitives/hyperboloidobject", locale, E_COUNT, &hyperb_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(update);

} // namespace

int NqRegisterHyperboloidpropgadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
