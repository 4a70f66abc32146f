// The knot wire gadget "p3knowir": whether the knots of NURBS curves are drawn.
#include "primgad/p3knowir.h"

#include "primgad/p3page.h"

namespace {

using namespace p3page;

// One checkbox set up from constant tables: its field finds label and tip at positions 0 and 1
// here, and the page definition, passed on by the registration function, joins it to the watched
// attribute.
NqLOCALE locale[2] = {
    {(char *)"ShowKnots", (char *)"Draw Knots", 0},
    {(char *)"ShowKnotsTip", (char *)"If set, curve knots are rendered", 0},
};

constexpr Field fields[] = {
    with_tip(check_field(0, WINDOW, PAGE, NqNUA_DrawKnots, NqKNOTWIREPROPGM_KNOT), 1),
};
constexpr NqINT update_tags[] = {NqNUA_DrawKnots};

// The only class the page is bound to; the definition itself gives 0 as object class.
constexpr NqCLID models[] = {NqCLID_NURBS};

NqCLASSREG knowir_reg;

const Page page =
    p3page::define(NqCLID_KNOTWIREGADGET, NqCLID_PROPERTIESGADGETS, "p3knowir", 0, nullptr, locale, 2, &knowir_reg)
        .with_fields(fields)
        .watching(update_tags)
        .binding(models, NqPRPGADT_WIRE)
        .registering_super(NqRegisterPropertiesGadgetsClass)
        .blind_to_transform();

} // namespace

int NqRegisterKnotWireGadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
