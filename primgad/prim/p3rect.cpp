// The rectangle page "p3rect": the frame "Points" with the centre and the two corners, above the
// frame "Lengths" with the width, the height and the Infinite switch. The switch is offered only
// when a selected rectangle can be infinite (lacks the uncovered flag).
#include "primgad/p3rect.h"

#include "primgad/p3page.h"
#include "nqobj/nqgeoprims.h"

namespace {

using namespace p3page;

enum Entry { E_POINTS, E_LENGTHS, E_CENTER, E_LEFT, E_RIGHT, E_WIDTH, E_HEIGHT, E_INFINITE, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"Points", (char *)"Points", 0},  {(char *)"Lengths", (char *)"Lengths", 0},
    {(char *)"Center", (char *)"Center:", 0}, {(char *)"Left", (char *)"Left:", 0},
    {(char *)"Right", (char *)"Right:", 0},   {(char *)"Width", (char *)"Width:", 0},
    {(char *)"Height", (char *)"Height:", 0}, {(char *)"Infinite", (char *)"Infinite", 0},
};

enum { POINTS, LENGTHS };
constexpr Box boxes[] = {frame_box(E_POINTS, 0), frame_box(E_LENGTHS, 0)};

enum { F_P0, F_P1, F_P2, F_WIDTH, F_HEIGHT, F_INFINITE, F_COUNT };
constexpr Field fields[F_COUNT] = {
    vector_field(E_CENTER, POINTS, POINTS, NqRECTA_P0, NqPREGM_CPP0),
    vector_field(E_LEFT, POINTS, POINTS, NqRECTA_P1, NqPREGM_CPP1),
    vector_field(E_RIGHT, POINTS, POINTS, NqRECTA_P2, NqPREGM_CPP2),
    float_field(E_WIDTH, LENGTHS, LENGTHS, FILLX, NqUNIU_DISTANCE, NqRECTA_Width, NqPREGM_WIDTH),
    float_field(E_HEIGHT, LENGTHS, LENGTHS, FILLX, NqUNIU_DISTANCE, NqRECTA_Height, NqPREGM_HEIGHT),
    no_help(check_field(E_INFINITE, LENGTHS, LENGTHS, NqRECTA_Infinite, NqPREGM_INFINITE)),
};

static_assert(F_COUNT <= MAX_FIELDS && countof(boxes) <= MAX_BOXES, "more fields or boxes than a page keeps");
constexpr TagRange update[] = {{NqRECTA_P0, NqRECTA_Infinite}};

NqCLASSREG rect_reg;

const Page page = p3page::define(NqCLID_RECTPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3rect", NqCLID_RECT,
                                 "models/geometrics/primitives/rectangleobject", locale, E_COUNT, &rect_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(update)
                      .realizing(Realize::FRAMES)
                      .with_infinite(F_INFINITE, -1, -1, true);

} // namespace

int NqRegisterRectpropgadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
