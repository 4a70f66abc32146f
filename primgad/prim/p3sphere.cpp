// The sphere page "p3sphere": the frame "Axes" with the centre and the three axes, above the
// frame "Lengths" with the three axis lengths.
#include "primgad/p3sphere.h"

#include "primgad/p3page.h"
#include "nqobj/nqanalytic.h"

namespace {

using namespace p3page;

// Each value is the position of its row in locale, so both must keep the same order. E_COUNT sizes
// the table: a forgotten row still compiles and leaves a zeroed entry at the end.
enum Entry { E_AXES, E_LENGTHS, E_CENTER, E_AXISA, E_AXISB, E_AXISC, E_LENGTHA, E_LENGTHB, E_LENGTHC, E_COUNT };

// Rows are told apart by their key, as the texts repeat: "AxisA" and "LengthA" both read "A:".
NqLOCALE locale[E_COUNT] = {
    {(char *)"Axes", (char *)"Axes", 0},      {(char *)"Lengths", (char *)"Lengths", 0},
    {(char *)"Center", (char *)"Center:", 0}, {(char *)"AxisA", (char *)"A:", 0},
    {(char *)"AxisB", (char *)"B:", 0},       {(char *)"AxisC", (char *)"C:", 0},
    {(char *)"LengthA", (char *)"A:", 0},     {(char *)"LengthB", (char *)"B:", 0},
    {(char *)"LengthC", (char *)"C:", 0},
};

enum { AXES, LENGTHS };
// The 0 is the index of the field before which a box is made, so both frames exist before
// F_CENTER, and array order puts "Axes" first.
constexpr Box boxes[] = {frame_box(E_AXES, 0), frame_box(E_LENGTHS, 0)};

enum { F_CENTER, F_A, F_B, F_C, F_LENGTHA, F_LENGTHB, F_LENGTHC, F_COUNT };
// The box index fills both places where a page without frames has WINDOW and PAGE.
constexpr Field fields[F_COUNT] = {
    vector_field(E_CENTER, AXES, AXES, NqSPHA_Center, NqPSPGM_SCENTER),
    vector_field(E_AXISA, AXES, AXES, NqSPHA_A, NqPSPGM_SA),
    vector_field(E_AXISB, AXES, AXES, NqSPHA_B, NqPSPGM_SB),
    vector_field(E_AXISC, AXES, AXES, NqSPHA_C, NqPSPGM_SC),
    float_field(E_LENGTHA, LENGTHS, LENGTHS, FILLX, NqUNIU_DISTANCE, NqSPHA_LengthA, NqPSPGM_LENGTHA),
    float_field(E_LENGTHB, LENGTHS, LENGTHS, FILLX, NqUNIU_DISTANCE, NqSPHA_LengthB, NqPSPGM_LENGTHB),
    float_field(E_LENGTHC, LENGTHS, LENGTHS, FILLX, NqUNIU_DISTANCE, NqSPHA_LengthC, NqPSPGM_LENGTHC),
};

// F_COUNT is 7 and there are two boxes; outgrowing either limit stops the build.
static_assert(F_COUNT <= MAX_FIELDS && countof(boxes) <= MAX_BOXES, "more fields or boxes than a page keeps");
// The radius has no field, but a change of it changes the lengths shown.
constexpr TagRange update[] = {{NqSPHA_Center, NqSPHA_LengthC}};

NqCLASSREG sphere_reg;

const Page page = p3page::define(NqCLID_SPHEREPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3sphere", NqCLID_SPHERE,
                                 "models/geometrics/primitives/ellipsoidobject", locale, E_COUNT, &sphere_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(update)
                      .realizing(Realize::FRAMES);

} // namespace

int NqRegisterSpherepropgadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
