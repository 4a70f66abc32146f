// The subdivision-surface wire gadget "p3sdswir": how materials are rendered on the selected
// surfaces and whether their tessellation is forced.
#include "sdsgad/p3sdswir.h"

#include "nqobj/nqsubdiv.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

enum Entry { E_RENDERING, E_RENDERINGTIP, E_SINGLE, E_FULL, E_FORCE, E_FORCETIP, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"MaterialRendering", (char *)"Material Rendering", 0},
    {(char *)"MaterialRenderingTip", (char *)"How materials are rendered", 0},
    {(char *)"MaterialRenderingSingle", (char *)"Single", 0},
    {(char *)"MaterialRenderingFull", (char *)"Full", 0},
    {(char *)"ForceTessellation", (char *)"Force Tessellation", 0},
    {(char *)"ForceTessellationTip", (char *)"Force Tessellation", 0},
};

NqCLASSREG sdswire_reg;

// Position 0 single (NqSDSMATREN_SINGLE), 1 full (NqSDSMATREN_FULL).
const int rendering_entries[] = {E_SINGLE, E_FULL};
char *rendering_slots[3];
const Choices renderings = {rendering_entries, nullptr, 2, rendering_slots, nullptr};

// Both widgets sit in the properties gadget's manager; a choice writes every selected surface
// on its release alone (the press and the loss of focus carry only the shown value, which over
// surfaces that differ is the first one's).
constexpr Field fields[] = {
    with_tip(cycle_field(E_RENDERING, WINDOW, PAGE, NqSUBDIVA_MaterialRendering, NqSDSWIREPROPGM_MATERIALRENDERING),
             E_RENDERINGTIP),
    with_tip(check_field(E_FORCE, WINDOW, PAGE, NqSUBDIVA_ForceTessellation, NqSDSWIREPROPGM_FORCETESSELLATION),
             E_FORCETIP),
};
constexpr NqINT watched[] = {NqSUBDIVA_MaterialRendering, NqSUBDIVA_ForceTessellation};

// Without a model a choice writes nothing, and is still answered by the gadget (as one with a model).
bool unmodelled(const Page &, NqCLASS *cl, NqOBJ *obj, int method, void *, void *, void *, void **result)
{
    if (method != NqSDSWIREPROPGM_MATERIALRENDERING && method != NqSDSWIREPROPGM_FORCETESSELLATION) return false;
    if (data_of(cl, obj)->model) return false;
    *result = obj;
    return true;
}

constexpr NqCLID surfaces[] = {NqCLID_SUBDIVISION};

const Page page = p3page::define(NqCLID_SDSWIREGADGET, NqCLID_PROPERTIESGADGETS, "p3sdswir", 0,
                                 "models/geometrics/primitives/sdsobject", locale, E_COUNT, &sdswire_reg)
                      .with_fields(fields)
                      .watching(watched)
                      .with_choices(&renderings)
                      .answering(unmodelled)
                      .from_library("nqsdsgad")
                      .binding(surfaces, NqPRPGADT_WIRE);

} // namespace

int NqRegisterSDSWireGadgetClass(NqAPP *app)
{
    if (sdswire_reg.cl) return 1;
    if (!NqRegisterPropertiesGadgetsClass(app)) return 0;
    return p3page::page_register(page, app);
}
