// The distant-gravity gadget "p3dgrav": the strength of the selected gravities.
#include "primgad/p3dgrav.h"

#include "nqobj/nqforces.h"
#include "primgad/p3page.h"

namespace {

// Defines a page with a single strength field, its label and its tip, and registers it with the
// page scheme; the entry number picks the text and the attribute links the field to the gravity.
enum Entry { E_STRENGTH, E_STRENGTHTIP, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"Strength", (char *)"Strength", 0},
    {(char *)"StrengthTip", (char *)"Strength of the gravity force in Newtons", 0},
};

NqCLASSREG dgrav_reg;

using namespace p3page;

// Strength is a float with an absolute unit, not a distance, so its unit type differs from that of
// length fields.
constexpr Field fields[] = {
    with_tip(float_field(E_STRENGTH, WINDOW, PAGE, FILLX, NqUNIU_ABSOLUTE, NqDGRAVA_Strength, NqDGRAVGADM_SETSTRENGTH),
             E_STRENGTHTIP)};

constexpr NqINT watched[] = {NqDGRAVA_Strength};

const Page page = define(NqCLID_DISTANTGRAVITYGADGET, NqCLID_PROPERTIESGADGETS, "p3dgrav", NqCLID_DISTANTGRAVITY,
                         "models/geometrics/primitives/gravityobject", locale, E_COUNT, &dgrav_reg)
                      .with_fields(fields)
                      .watching(watched)
                      .blind_to_transform();

} // namespace

int NqRegisterDistantGravityGadgetClass(NqAPP *app) { return page_register(page, app); }
