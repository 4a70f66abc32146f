// The pyramid page "p3pyrami": the frame "Points" with the four base corners, the frame
// "Dimensions" with width, height and depth, then the switches Infinite and No floor; Infinite
// greys out No floor while it is on.
#include "primgad/p3pyrami.h"

#include "primgad/p3page.h"
#include "nqobj/nqpyramid.h"

namespace {

using namespace p3page;

// Describes a property page for pyramid objects in static tables and leaves the running of it to
// p3page. The entries below are indexes into the locale table; boxes and fields name their texts
// by them, and each field ties a text to a pyramid attribute and a method id of the gadget. The
// builder chain gathers the tables into page, which the registration function at the end passes to
// page_register.
enum Entry {
    E_P0,
    E_P1,
    E_P2,
    E_P3,
    E_WIDTH,
    E_HEIGHT,
    E_DEPTH,
    E_NOFLOOR,
    E_NOFLOOR_TIP,
    E_INFINITE,
    E_INFINITE_TIP,
    E_POINTS,
    E_LENGTHS,
    E_COUNT
};

// Rows stand in the order of Entry, since a text is found by index alone: E_WIDTH is 4, so the
// fifth row must be the width. Swapped rows still compile but put the wrong text on a widget.
NqLOCALE locale[E_COUNT] = {
    {(char *)"P0", (char *)"P0:", 0},
    {(char *)"P1", (char *)"P1:", 0},
    {(char *)"P2", (char *)"P2:", 0},
    {(char *)"P3", (char *)"P3:", 0},
    {(char *)"Width", (char *)"Width", 0},
    {(char *)"Height", (char *)"Height", 0},
    {(char *)"Depth", (char *)"Depth", 0},
    {(char *)"NoFloor", (char *)"No floor", 0},
    {(char *)"NoFloorTip", (char *)"Removes bottom surface", 0},
    {(char *)"Infinite", (char *)"Infinite", 0},
    {(char *)"InfiniteTip", (char *)"Makes pyramid infinitely high", 0},
    {(char *)"Points", (char *)"Points", 0},
    {(char *)"Dimensions", (char *)"Dimensions", 0},
};

// Indexes into boxes, so they follow its order; the fields use them to name their frame.
enum { POINTS, DIMENSIONS };
constexpr Box boxes[] = {frame_box(E_POINTS, 0), frame_box(E_LENGTHS, 0)};

// Indexes into fields. with_infinite picks the two switches by these numbers, so a row moved in
// the table must move here too.
enum { F_INFINITE, F_NOFLOOR, F_P0, F_P1, F_P2, F_P3, F_WIDTH, F_HEIGHT, F_DEPTH, F_COUNT };
constexpr Field fields[F_COUNT] = {
    with_tip(check_field(E_INFINITE, WINDOW, PAGE, NqPYRAA_Infinite, NqPGPYRM_INFINITE, Route::INFINITE),
             E_INFINITE_TIP),
    with_tip(check_field(E_NOFLOOR, WINDOW, PAGE, NqPYRAA_NoFloor, NqPGPYRM_NOFLOOR, Route::UNCOVER), E_NOFLOOR_TIP),
    vector_field(E_P0, POINTS, POINTS, NqPYRAA_P0, NqPGPYRM_CPP0),
    vector_field(E_P1, POINTS, POINTS, NqPYRAA_P1, NqPGPYRM_CPP1),
    vector_field(E_P2, POINTS, POINTS, NqPYRAA_P2, NqPGPYRM_CPP2),
    vector_field(E_P3, POINTS, POINTS, NqPYRAA_P3, NqPGPYRM_CPP3),
    float_field(E_WIDTH, DIMENSIONS, DIMENSIONS, FILLX, NqUNIU_DISTANCE, NqPYRAA_Width, NqPGPYRM_WIDTH),
    float_field(E_HEIGHT, DIMENSIONS, DIMENSIONS, FILLX, NqUNIU_DISTANCE, NqPYRAA_Height, NqPGPYRM_HEIGHT),
    float_field(E_DEPTH, DIMENSIONS, DIMENSIONS, FILLX, NqUNIU_DISTANCE, NqPYRAA_Depth, NqPGPYRM_DEPTH),
};

// Checked at compile time, so a table that outgrows the page's limits stops the build; now there
// are 9 fields and 2 boxes.
static_assert(F_COUNT <= MAX_FIELDS && countof(boxes) <= MAX_BOXES, "more fields or boxes than a page keeps");
// One range given by its two end tags, so it relies on the ids of the attributes in between lying
// between these two.
constexpr TagRange update[] = {{NqPYRAA_P0, NqPYRAA_Infinite}};

NqCLASSREG pyrami_reg;

const Page page = p3page::define(NqCLID_PYRAMIDPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3pyrami", NqCLID_PYRAMID,
                                 "models/geometrics/primitives/pyramidobject", locale, E_COUNT, &pyrami_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(update)
                      .realizing(Realize::FRAMES)
                      .with_infinite(F_INFINITE, F_NOFLOOR, -1);

} // namespace

int NqRegisterPyramidpropgadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
