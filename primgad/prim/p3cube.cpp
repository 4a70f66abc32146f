// The cube page "p3cube": the switches Infinite, No cover and No floor (left out when created
// with NqPCUBGA_HideCoveredOpts), the frame "Points" with the four corners and the frame
// "Dimensions" with width, height, depth and rounding. Infinite greys out the two cover
// switches while it is on. Pages of objects like cubes derive from it and append their widgets
// below the Dimensions frame.
#include "primgad/p3cube.h"

#include "nqobj/nqcube.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

// For the three switches the tip directly follows its caption, as with 0 and 1 for Infinite. The
// corners come last, at 12 to 15, although their fields are placed before the dimensions; only the
// match with the text table matters here.
enum Entry {
    E_INFINITE,
    E_INFINITE_TIP,
    E_UNCOV1,
    E_UNCOV1_TIP,
    E_UNCOV2,
    E_UNCOV2_TIP,
    E_POINTS,
    E_LENGTHS,
    E_WIDTH,
    E_HEIGHT,
    E_DEPTH,
    E_ROUNDING,
    E_P0,
    E_P1,
    E_P2,
    E_P3,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"Infinite", (char *)"Infinite", 0},
    {(char *)"InfiniteTip", (char *)"Makes cube infinitely long", 0},
    {(char *)"NoCover", (char *)"No cover", 0},
    {(char *)"NoCoverTip", (char *)"Removes top surface", 0},
    {(char *)"NoCover2", (char *)"No floor", 0},
    {(char *)"NoCover2Tip", (char *)"Removes bottom surface", 0},
    {(char *)"Points", (char *)"Points", 0},
    {(char *)"Dimensions", (char *)"Dimensions", 0},
    {(char *)"Width", (char *)"Width", 0},
    {(char *)"Height", (char *)"Height", 0},
    {(char *)"Depth", (char *)"Depth", 0},
    {(char *)"Rounding", (char *)"Rounding", 0},
    {(char *)"P0", (char *)"P0:", 0},
    {(char *)"P1", (char *)"P1:", 0},
    {(char *)"P2", (char *)"P2:", 0},
    {(char *)"P3", (char *)"P3:", 0},
};

enum { POINTS, DIMENSIONS };
// The frames take their titles from the text table, rows 6 and 7, and must stand in the order of
// POINTS and DIMENSIONS, because the fields refer to them by index.
constexpr Box boxes[] = {frame_box(E_POINTS, 3), frame_box(E_LENGTHS, 3)};

// These are positions in the field table and must follow its order. The first three are also
// handed to the page definition as numbers, so a field inserted before them without its name here
// would tie the greying to the wrong widgets.
enum { F_INFINITE, F_UNCOV1, F_UNCOV2, F_P0, F_P1, F_P2, F_P3, F_WIDTH, F_HEIGHT, F_DEPTH, F_ROUNDING, F_COUNT };
// Wrapping a switch in optional is what lets the page leave it out on creation; corners and
// dimensions are not wrapped and stay. A field inside a frame names that frame twice, whereas a
// cone field in a column names WINDOW first and its packer box second.
constexpr Field fields[F_COUNT] = {
    optional(with_tip(check_field(E_INFINITE, WINDOW, PAGE, NqCUBEA_Infinite, NqPCUBGM_INFINITE, Route::INFINITE),
                      E_INFINITE_TIP)),
    optional(with_tip(check_field(E_UNCOV1, WINDOW, PAGE, NqCUBEA_Uncovered1, NqPCUBGM_UNCOV1, Route::UNCOVER),
                      E_UNCOV1_TIP)),
    optional(with_tip(check_field(E_UNCOV2, WINDOW, PAGE, NqCUBEA_Uncovered2, NqPCUBGM_UNCOV2, Route::UNCOVER),
                      E_UNCOV2_TIP)),
    vector_field(E_P0, POINTS, POINTS, NqCUBEA_P0, NqPCUBGM_CPP0),
    vector_field(E_P1, POINTS, POINTS, NqCUBEA_P1, NqPCUBGM_CPP1),
    vector_field(E_P2, POINTS, POINTS, NqCUBEA_P2, NqPCUBGM_CPP2),
    vector_field(E_P3, POINTS, POINTS, NqCUBEA_P3, NqPCUBGM_CPP3),
    float_field(E_WIDTH, DIMENSIONS, DIMENSIONS, FILLX, NqUNIU_DISTANCE, NqCUBEA_Width, NqPCUBGM_WIDTH),
    float_field(E_HEIGHT, DIMENSIONS, DIMENSIONS, FILLX, NqUNIU_DISTANCE, NqCUBEA_Height, NqPCUBGM_HEIGHT),
    float_field(E_DEPTH, DIMENSIONS, DIMENSIONS, FILLX, NqUNIU_DISTANCE, NqCUBEA_Depth, NqPCUBGM_DEPTH),
    float_field(E_ROUNDING, DIMENSIONS, DIMENSIONS, FILLX, NqUNIU_DISTANCE, NqCUBEA_Rounding, NqPCUBGM_ROUNDING),
};

static_assert(F_COUNT <= MAX_FIELDS && countof(boxes) <= MAX_BOXES, "more fields or boxes than a page keeps");
// There is one range for the corners and one for the dimensions, matching the two frames. A new
// corner or dimension is covered only if its id falls within one of them.
constexpr TagRange update[] = {{NqCUBEA_P0, NqCUBEA_P3}, {NqCUBEA_Width, NqCUBEA_Rounding}};

NqCLASSREG cube_reg;

// The first index given to with_infinite is the controlling switch, the other two are the cover
// switches it greys out.
const Page page = p3page::define(NqCLID_CUBEPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3cube", NqCLID_CUBE,
                                 "models/geometrics/primitives/cubeobject", locale, E_COUNT, &cube_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(update)
                      .realizing(Realize::FRAMES)
                      .converting(Converter::AFTER)
                      .with_infinite(F_INFINITE, F_UNCOV1, F_UNCOV2);

} // namespace

// The result of page_register is passed on unchanged. A derived page can hand this function to
// registering_super, as the bend constructor page does with that of its own super class.
int NqRegisterCubepropgadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
