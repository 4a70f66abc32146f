// The Boolean wire gadget "p3boowir": no wireframe computed for Boolean AND levels. The check
// box only means something for AND levels, so it is disabled for a selection of other types.
#include "primgad/p3boowir.h"

#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

NqLOCALE locale[2] = {
    {(char *)"NoAndWire", (char *)"AND wireframe off", 0},
    {(char *)"NoAndWireTip", (char *)"If set, no wire frame representation for Boolean AND is computed", 0},
};

constexpr Field fields[] = {
    shown_by_hook(with_tip(check_field(0, WINDOW, PAGE, NqLEVA_NoAndWire, NqBOOWIREPROPGM_BOO), 1)),
};
constexpr NqINT update_tags[] = {NqLEVA_NoAndWire};

void refresh(const Page &, Data *d, NqOBJ *list)
{
    NqOBJ *box = d->widgets[0];
    if (!box) return;
    NqINT conflict = 0;
    NqINT type = NqOWuGetIntVal(list, NqLEVA_Boolean, &conflict, NqBOOL_AND);
    NqOWuSetIntGad(list, box, NqLEVA_NoAndWire, NqGCBA_Checked);
    // The refresh of the check box sets its own mark from the flag alone; mixed Boolean types
    // keep the mark even where the flag agrees.
    if (conflict) NqSetAttrs(box, NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
    // Mixed types keep it enabled: some of the levels are AND levels.
    NqINT disabled = !conflict && type != NqBOOL_AND;
    NqSetAttrs(box, NqGA_Disabled, NqIntToWord(disabled), NqTAG_END);
}

constexpr NqCLID models[] = {NqCLID_LEVEL};

NqCLASSREG boowir_reg;

const Page page =
    p3page::define(NqCLID_BOOLEANWIREGADGET, NqCLID_PROPERTIESGADGETS, "p3boowir", 0, nullptr, locale, 2, &boowir_reg)
        .with_fields(fields)
        .watching(update_tags)
        .binding(models, NqPRPGADT_WIRE)
        .registering_super(NqRegisterPropertiesGadgetsClass)
        .refreshing_first(refresh)
        .blind_to_transform();

} // namespace

int NqRegisterBooleanWireGadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
