// The input plane gadget "p3iplane": current flag, origin and the heading, pitching and
// banking angles of input plane objects. A drag of the origin or of an angle is one undo step.
#include "primgad/p3iplane.h"

#include "nqobj/nqgeoprims.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

// Builds a page of one checkbox, one vector and three angle fields from constant tables. The
// enumerators index the text catalogue, the fields pair each attribute with the method that writes
// it, and a wider list names the attributes to watch. All of it meets in the page definition,
// which registration passes to page_register.
enum Entry {
    E_CURRENT,
    E_CURRENTTIP,
    E_ORIGIN,
    E_ORIGINTIP,
    E_HEADING,
    E_HEADINGTIP,
    E_PITCHING,
    E_PITCHINGTIP,
    E_BANKING,
    E_BANKINGTIP,
    E_COUNT
};

// Each label is followed by its tip, in the order of Entry: E_HEADING is 4 and finds "Heading",
// E_HEADINGTIP is 5 and finds its tip.
NqLOCALE locale[E_COUNT] = {
    {(char *)"Current", (char *)"Current", 0},
    {(char *)"CurrentTip", (char *)"Make the input plane object the current input plane", 0},
    {(char *)"Origin", (char *)"Origin", 0},
    {(char *)"OriginTip", (char *)"Control postion of the input plane", 0},
    {(char *)"Heading", (char *)"Heading", 0},
    {(char *)"HeadingTip", (char *)"Control heading angle", 0},
    {(char *)"Pitching", (char *)"Pitching", 0},
    {(char *)"PitchingTip", (char *)"Control pitching angle", 0},
    {(char *)"Banking", (char *)"Banking", 0},
    {(char *)"BankingTip", (char *)"Banking angle", 0},
};

// The angle fields offer -pi ... pi.
constexpr Field angle(int text, int tip, NqINT attribute, int method)
{
    // The limits are in radians, half a turn each way, so 180 degrees is the upper end at 3.14159.
    return with_tip(ranged(float_field(text, WINDOW, PAGE, 0, NqUNIU_ANGLE, attribute, method), -3.141592653589793,
                           3.141592653589793),
                    tip);
}

enum { F_CURRENT, F_ORIGIN, F_HEADING, F_PITCHING, F_BANKING };
// The origin is read from the general attribute NqPRIMA_TotalTranslate but written by the input
// plane's own method; the other fields use input plane attributes.
constexpr Field FIELDS[] = {
    with_tip(check_field(E_CURRENT, WINDOW, PAGE, NqIPLANEA_Current, NqIPLANEGM_CURRENT), E_CURRENTTIP),
    with_tip(vector_field(E_ORIGIN, WINDOW, PAGE, NqPRIMA_TotalTranslate, NqIPLANEGM_ORIGIN), E_ORIGINTIP),
    angle(E_HEADING, E_HEADINGTIP, NqIPLANEA_Heading, NqIPLANEGM_HEADING),
    angle(E_PITCHING, E_PITCHINGTIP, NqIPLANEA_Pitching, NqIPLANEGM_PITCHING),
    angle(E_BANKING, E_BANKINGTIP, NqIPLANEA_Banking, NqIPLANEGM_BANKING),
};
// Wider than FIELDS: the rectangle's points, width and height are watched as well, though no field
// shows them.
constexpr NqINT UPDATE[] = {
    NqRECTA_P0,        NqRECTA_P1,         NqRECTA_P2,        NqRECTA_Width,    NqRECTA_Height, NqPRIMA_TotalTranslate,
    NqIPLANEA_Heading, NqIPLANEA_Pitching, NqIPLANEA_Banking, NqIPLANEA_Current};

NqCLASSREG iplane_reg;

const Page PAGE_DEF = define(NqCLID_IPLANEPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3iplane", NqCLID_INPUTPLANEOBJECT,
                             "models/geometrics/primitives/inputplaneobject", locale, E_COUNT, &iplane_reg)
                          .with_fields(FIELDS)
                          .watching(UPDATE)
                          .converting(Converter::AFTER);

} // namespace

int NqRegisterInputPlanePropGadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
