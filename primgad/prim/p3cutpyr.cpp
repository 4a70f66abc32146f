// The cut-pyramid page "p3cutpyr": the six points, the widths and heights of the two end faces,
// the depth and the two cover switches, each straight in the page.
#include "primgad/p3cutpyr.h"

#include "primgad/p3page.h"
#include "nqobj/nqpyramid.h"

namespace {

using namespace p3page;

// Lays out the cut pyramid's page as a table of thirteen fields, with no boxes, so that fields are
// placed in the page itself in table order. Each row ties a text, an attribute and a setter method
// together; lengths are routed as events and the cover switches through the uncover route. The
// page definition joins this table with the texts and the watched attribute range, and the
// register function hands it to the scheme.
enum Entry {
    E_P0,
    E_P1,
    E_P2,
    E_P3,
    E_P4,
    E_P5,
    E_WIDTH1,
    E_HEIGHT1,
    E_WIDTH2,
    E_HEIGHT2,
    E_DEPTH,
    E_UNCOVER1,
    E_UNCOVER2,
    E_COUNT
};

// Indexed by Entry, so the row order is fixed by that enum: E_DEPTH is 10 and picks the eleventh
// row, "Depth".
NqLOCALE locale[E_COUNT] = {
    {(char *)"P0", (char *)"P0:", 0},
    {(char *)"P1", (char *)"P1:", 0},
    {(char *)"P2", (char *)"P2:", 0},
    {(char *)"P3", (char *)"P3:", 0},
    {(char *)"P4", (char *)"P4:", 0},
    {(char *)"P5", (char *)"P5:", 0},
    {(char *)"Width1", (char *)"Width1", 0},
    {(char *)"Height1", (char *)"Height1", 0},
    {(char *)"Width2", (char *)"Width2", 0},
    {(char *)"Height2", (char *)"Height2", 0},
    {(char *)"Depth", (char *)"Depth", 0},
    {(char *)"NoCover1", (char *)"No Cover1", 0},
    {(char *)"NoCover2", (char *)"No Cover2", 0},
};

// Field positions, here in the same order as Entry. F_COUNT comes out as 13 and sizes the table
// below, so a name without a row would leave a zeroed field at the end.
enum {
    F_P0,
    F_P1,
    F_P2,
    F_P3,
    F_P4,
    F_P5,
    F_WIDTH1,
    F_HEIGHT1,
    F_WIDTH2,
    F_HEIGHT2,
    F_DEPTH,
    F_UNCOVER1,
    F_UNCOVER2,
    F_COUNT
};
// Six vectors, five distances and two switches, 6 + 5 + 2 = 13 rows. The distances are floats that
// fill the width and carry a distance unit.
constexpr Field fields[F_COUNT] = {
    vector_field(E_P0, WINDOW, PAGE, NqCUTPA_P0, NqPCPGM_CPP0),
    vector_field(E_P1, WINDOW, PAGE, NqCUTPA_P1, NqPCPGM_CPP1),
    vector_field(E_P2, WINDOW, PAGE, NqCUTPA_P2, NqPCPGM_CPP2),
    vector_field(E_P3, WINDOW, PAGE, NqCUTPA_P3, NqPCPGM_CPP3),
    vector_field(E_P4, WINDOW, PAGE, NqCUTPA_P4, NqPCPGM_CPP4),
    vector_field(E_P5, WINDOW, PAGE, NqCUTPA_P5, NqPCPGM_CPP5),
    float_field(E_WIDTH1, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqCUTPA_Width1, NqPCPGM_W1, Route::EVENT),
    float_field(E_HEIGHT1, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqCUTPA_Height1, NqPCPGM_H1, Route::EVENT),
    float_field(E_WIDTH2, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqCUTPA_Width2, NqPCPGM_W2, Route::EVENT),
    float_field(E_HEIGHT2, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqCUTPA_Height2, NqPCPGM_H2, Route::EVENT),
    float_field(E_DEPTH, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqCUTPA_Depth, NqPCPGM_DEPTH, Route::EVENT),
    check_field(E_UNCOVER1, WINDOW, PAGE, NqCUTPA_Uncovered1, NqPCPGM_UNCOVER1, Route::UNCOVER),
    check_field(E_UNCOVER2, WINDOW, PAGE, NqCUTPA_Uncovered2, NqPCPGM_UNCOVER2, Route::UNCOVER),
};

// Only the field limit needs checking, as the page defines no boxes.
static_assert(F_COUNT <= MAX_FIELDS, "more fields than a page keeps");
// Covers the attributes by number from P0 to Depth, so the range holds only as long as those two
// stay its lowest and highest ends.
constexpr TagRange update[] = {{NqCUTPA_P0, NqCUTPA_Depth}};

NqCLASSREG cutpyr_reg;

const Page page = p3page::define(NqCLID_CUTPYRAMIDPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3cutpyr", NqCLID_CUTPYRAMID,
                                 "models/geometrics/primitives/cutpyramidobject", locale, E_COUNT, &cutpyr_reg)
                      .with_fields(fields)
                      .watching(update);

} // namespace

int NqRegisterCutpyramidpropgadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
