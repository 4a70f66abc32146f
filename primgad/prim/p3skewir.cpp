// The skeleton wire gadget "p3skewir": whether bone constraint and angle handles are drawn.
#include "primgad/p3skewir.h"

#include "primgad/p3page.h"

namespace {

using namespace p3page;

// Label and tooltip entries share their key.
NqLOCALE locale[4] = {
    {(char *)"DrawConstraints", (char *)"Draw Constraints", 0},
    {(char *)"DrawConstraints", (char *)"Show bone constraint handles", 0},
    {(char *)"DrawAngles", (char *)"Draw Bone Angles", 0},
    {(char *)"DrawAngles", (char *)"Show bone angle handles", 0},
};

// The first number and the one given to with_tip are positions in locale: label 0 goes with tip 1,
// label 2 with tip 3. A row inserted or moved there means renumbering here.
constexpr Field fields[] = {
    with_tip(check_field(0, WINDOW, PAGE, NqSKA_DrawConstraints, NqSKELWIREPROPGM_CONSTRAINTS), 1),
    with_tip(check_field(2, WINDOW, PAGE, NqSKA_DrawAngles, NqSKELWIREPROPGM_ANGLES), 3),
};
// Holds the same two attributes the fields above show.
constexpr NqINT update_tags[] = {NqSKA_DrawConstraints, NqSKA_DrawAngles};

constexpr NqCLID models[] = {NqCLID_SKELETON};

NqCLASSREG skewir_reg;

// The 4 is the number of locale rows and must grow with them. The object class is passed as 0,
// since the skeleton class comes in through binding().
const Page page =
    p3page::define(NqCLID_SKELWIREGADGET, NqCLID_PROPERTIESGADGETS, "p3skewir", 0, nullptr, locale, 4, &skewir_reg)
        .with_fields(fields)
        .watching(update_tags)
        .binding(models, NqPRPGADT_WIRE)
        .registering_super(NqRegisterPropertiesGadgetsClass)
        .blind_to_transform();

} // namespace

int NqRegisterSkelWireGadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
