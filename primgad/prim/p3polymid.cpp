// The polymid page "p3polymid": appends the apex, the depth and the switches Infinite and No
// floor to the polygon page; Infinite greys out No floor while it is on.
#include "primgad/p3polymid.h"

#include "nqobj/nqpolygon.h"
#include "primgad/p3page.h"
#include "primgad/p3polygon.h"

namespace {

using namespace p3page;

enum Entry { E_APEX, E_APEX_TIP, E_DEPTH, E_DEPTH_TIP, E_NOFLOOR, E_NOFLOOR_TIP, E_INFINITE, E_INFINITE_TIP, E_COUNT };

// Rows follow the order of Entry, a label and then its tool tip, because the fields name their
// texts by these numbers.
NqLOCALE locale[E_COUNT] = {
    {(char *)"Apex", (char *)"Apex", 0},         {(char *)"ApexTip", (char *)"Peak coordinates", 0},
    {(char *)"Depth", (char *)"Depth", 0},       {(char *)"DepthTip", (char *)"Distance from base plane to apex", 0},
    {(char *)"NoFloor", (char *)"No floor", 0},  {(char *)"NoFloorTip", (char *)"Removes bottom surface", 0},
    {(char *)"Infinite", (char *)"Infinite", 0}, {(char *)"InfiniteTip", (char *)"Makes polymid infinitely high", 0},
};

// Positions in fields[], by which with_infinite() below picks its switches, so both must keep the
// same order. Entry puts No floor before Infinite; that does no harm, as each field carries its
// own entry numbers.
enum { F_APEX, F_DEPTH, F_INFINITE, F_NOFLOOR, F_COUNT };
constexpr Field fields[F_COUNT] = {
    with_tip(vector_field(E_APEX, WINDOW, PAGE, NqPOLYMIDA_Apex, NqPOLYMIDGDM_SETAPEX), E_APEX_TIP),
    with_tip(float_field(E_DEPTH, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqPOLYMIDA_Depth, NqPOLYMIDGDM_SETDEPTH),
             E_DEPTH_TIP),
    with_tip(check_field(E_INFINITE, WINDOW, PAGE, NqPOLYMIDA_Infinite, NqPOLYMIDGDM_INFINITE, Route::INFINITE),
             E_INFINITE_TIP),
    with_tip(check_field(E_NOFLOOR, WINDOW, PAGE, NqPOLYMIDA_NoFloor, NqPOLYMIDGDM_NOFLOOR, Route::UNCOVER),
             E_NOFLOOR_TIP),
};

static_assert(F_COUNT <= MAX_FIELDS, "more fields than a page keeps");
// A pair gives the first and last tag of a range, so a single message is written with both ends
// equal.
constexpr TagRange update[] = {{NqPOLYMIDA_Apex, NqPOLYMIDA_Depth},
                               {NqPRIMM_DELSELECTEDPOINTS, NqPRIMM_DELSELECTEDPOINTS},
                               {NqPRIMM_INSERTPOINT, NqPRIMM_INSERTPOINT}};

NqCLASSREG polymid_reg;

// The -1 stands in the place of a second cover switch: Infinite has only No floor to grey out
// here, where the polyhedron page names two.
const Page page = p3page::define(NqCLID_POLYMIDPROPGADGET, NqCLID_POLYGONPROPGADGET, "p3polymid", NqCLID_POLYMID,
                                 "models/geometrics/primitives/polymidobject", locale, E_COUNT, &polymid_reg)
                      .with_fields(fields)
                      .watching(update)
                      .converting(Converter::NEVER)
                      .with_infinite(F_INFINITE, F_NOFLOOR, -1);

} // namespace

int NqRegisterPolymidPropGadgetClass(NqAPP *app)
{
    // The apex field is a vector gadget, so its class is registered first; if that fails, the page
    // is not registered either.
    if (!NqRegisterVectorGadgetClass(app)) return FALSE;
    return p3page::page_register(page, app);
}
