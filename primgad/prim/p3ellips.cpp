// The ellipse page "p3ellips": the centre, the frames "Axes" and "Lengths" with the two axes and
// their lengths, and the frame "Sector" with the switches and the sector angles (0 to 2 pi).
#include "primgad/p3ellips.h"

#include "primgad/p3page.h"
#include "nqobj/nqanalytic.h"

namespace {

using namespace p3page;

// Builds the ellipse property page from static tables and joins them into one Page, which the
// registration hands to p3page. Entry numbers the texts, boxes lists the frames, and fields ties
// each widget to an attribute and a gadget method, naming its text and its frame by index. The
// tables therefore rely on each other's order: when a row moves, the enum that numbers it must
// move too.
enum Entry {
    E_CENTER,
    E_AXES,
    E_AXESA,
    E_AXESB,
    E_LENGTHS,
    E_LENGTHSA,
    E_LENGTHSB,
    E_SECTORFRAME,
    E_SECTOR,
    E_STARTANGLE,
    E_ENDANGLE,
    E_INFINITE,
    E_COUNT
};

// Rows are found by position alone: row 7 titles the sector frame, and row 8, with the same text,
// labels the switch. A missing row still compiles and leaves the last entry empty.
NqLOCALE locale[E_COUNT] = {
    {(char *)"Center", (char *)"Center", 0},
    {(char *)"Axes", (char *)"Axes", 0},
    {(char *)"AxesA", (char *)"A:", 0},
    {(char *)"AxesB", (char *)"B:", 0},
    {(char *)"Lengths", (char *)"Lengths", 0},
    {(char *)"LengthsA", (char *)"A:", 0},
    {(char *)"LengthsB", (char *)"B:", 0},
    {(char *)"SectorFrame", (char *)"Sector", 0},
    {(char *)"Sector", (char *)"Sector", 0},
    {(char *)"Start Angle", (char *)"Start Angle:", 0},
    {(char *)"End Angle", (char *)"End Angle:", 0},
    {(char *)"Infinite", (char *)"Infinite", 0},
};

enum { AXES, LENGTHS, SECTOR };
// The numbers 1, 3 and 5 equal F_A, F_ALEN and F_SECTOR, the first field of each frame, so check
// them when fields move.
constexpr Box boxes[] = {frame_box(E_AXES, 1), frame_box(E_LENGTHS, 3), frame_box(E_SECTORFRAME, 5)};

// Follows the rows of fields, not Entry: Infinite is field 6 but text 11.
enum { F_CENTER, F_A, F_B, F_ALEN, F_BLEN, F_SECTOR, F_INFINITE, F_AS, F_AE, F_COUNT };
constexpr Field fields[F_COUNT] = {
    vector_field(E_CENTER, WINDOW, PAGE, NqELLIPSEA_Center, NqPELGM_CCENTER),
    vector_field(E_AXESA, AXES, AXES, NqELLIPSEA_A, NqPELGM_CA),
    vector_field(E_AXESB, AXES, AXES, NqELLIPSEA_B, NqPELGM_CB),
    float_field(E_LENGTHSA, LENGTHS, LENGTHS, FILLX, NqUNIU_DISTANCE, NqELLIPSEA_ALen, NqPELGM_CALEN),
    float_field(E_LENGTHSB, LENGTHS, LENGTHS, FILLX, NqUNIU_DISTANCE, NqELLIPSEA_BLen, NqPELGM_CBLEN),
    check_field(E_SECTOR, SECTOR, SECTOR, NqELLIPSEA_Sector, NqPELGM_SECTOR),
    no_help(check_field(E_INFINITE, SECTOR, SECTOR, NqELLIPSEA_Infinite, NqPELGM_INFINITE)),
    float_field(E_STARTANGLE, SECTOR, SECTOR, FILLX, NqUNIU_ANGLE, NqELLIPSEA_AS, NqPELGM_CAS),
    float_field(E_ENDANGLE, SECTOR, SECTOR, FILLX, NqUNIU_ANGLE, NqELLIPSEA_AE, NqPELGM_CAE),
};

static_assert(F_COUNT <= MAX_FIELDS && countof(boxes) <= MAX_BOXES, "more fields or boxes than a page keeps");
// Up to the sector switch; whether the ellipse is filled is not shown here.
constexpr TagRange update[] = {{NqELLIPSEA_Center, NqELLIPSEA_Sector}};

NqCLASSREG ellips_reg;

const Page page = p3page::define(NqCLID_ELLIPSEPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3ellips", NqCLID_ELLIPSE,
                                 "models/geometrics/primitives/ellipseobject", locale, E_COUNT, &ellips_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(update)
                      .realizing(Realize::FRAMES);

} // namespace

int NqRegisterEllipsepropgadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
