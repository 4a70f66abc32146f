// The polyhedron page "p3polyhed": appends the extrusion vector and depth and the switches
// Infinite, No cover and No floor to the polygon page; Infinite greys out the two cover
// switches while it is on.
#include "primgad/p3polyhed.h"

#include "nqobj/nqpolygon.h"
#include "primgad/p3page.h"
#include "primgad/p3polygon.h"

namespace {

using namespace p3page;

enum Entry {
    E_EXTRUSION,
    E_EXTRUSION_TIP,
    E_DEPTH,
    E_DEPTH_TIP,
    E_INFINITE,
    E_INFINITE_TIP,
    E_UNCOV1,
    E_UNCOV1_TIP,
    E_UNCOV2,
    E_UNCOV2_TIP,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"Extrusion", (char *)"Extrusion", 0}, {(char *)"ExtrusionTip", (char *)"Extrusion vector", 0},
    {(char *)"Depth", (char *)"Depth", 0},         {(char *)"DepthTip", (char *)"Depth of the polyhedron", 0},
    {(char *)"Infinite", (char *)"Infinite", 0},   {(char *)"InfiniteTip", (char *)"Makes object infinitely long", 0},
    {(char *)"NoCover", (char *)"No cover", 0},    {(char *)"NoCoverTip", (char *)"Removes top surface", 0},
    {(char *)"NoCover2", (char *)"No floor", 0},   {(char *)"NoCover2Tip", (char *)"Removes bottom surface", 0},
};

enum { F_EXTRUSION, F_DEPTH, F_INFINITE, F_UNCOV1, F_UNCOV2, F_COUNT };
constexpr Field fields[F_COUNT] = {
    with_tip(vector_field(E_EXTRUSION, WINDOW, PAGE, NqPOLYHEDRONA_Extrusion, NqPOLYHEDRONGDM_SETEXTRUSION),
             E_EXTRUSION_TIP),
    with_tip(float_field(E_DEPTH, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqPOLYHEDRONA_ExtrusionDepth,
                         NqPOLYHEDRONGDM_SETDEPTH),
             E_DEPTH_TIP),
    with_tip(check_field(E_INFINITE, WINDOW, PAGE, NqPOLYHEDRONA_Infinite, NqPOLYHEDRONGDM_INFINITE, Route::INFINITE),
             E_INFINITE_TIP),
    with_tip(check_field(E_UNCOV1, WINDOW, PAGE, NqPOLYHEDRONA_Uncovered1, NqPOLYHEDRONGDM_UNCOV1, Route::UNCOVER),
             E_UNCOV1_TIP),
    with_tip(check_field(E_UNCOV2, WINDOW, PAGE, NqPOLYHEDRONA_Uncovered2, NqPOLYHEDRONGDM_UNCOV2, Route::UNCOVER),
             E_UNCOV2_TIP),
};

static_assert(F_COUNT <= MAX_FIELDS, "more fields than a page keeps");
// The solid's own attributes and the point edits that change its shape; the other point
// messages are the polygon page's.
constexpr TagRange update[] = {{NqPOLYHEDRONA_Extrusion, NqPOLYHEDRONA_Uncovered2},
                               {NqPRIMM_DELSELECTEDPOINTS, NqPRIMM_DELSELECTEDPOINTS},
                               {NqPRIMM_INSERTPOINT, NqPRIMM_INSERTPOINT}};

NqCLASSREG polyhed_reg;

const Page page = p3page::define(NqCLID_POLYHEDRONPROPGADGET, NqCLID_POLYGONPROPGADGET, "p3polyhed", NqCLID_POLYHEDRON,
                                 "models/geometrics/primitives/polyhedronobject", locale, E_COUNT, &polyhed_reg)
                      .with_fields(fields)
                      .watching(update)
                      .converting(Converter::NEVER)
                      .with_infinite(F_INFINITE, F_UNCOV1, F_UNCOV2);

} // namespace

int NqRegisterPolyhedronPropGadgetClass(NqAPP *app)
{
    if (!NqRegisterVectorGadgetClass(app)) return FALSE;
    return p3page::page_register(page, app);
}
