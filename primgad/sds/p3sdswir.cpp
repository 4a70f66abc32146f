// The subdivision-surface wire gadget "p3sdswir": how materials are rendered on the selected
// surfaces and whether their tessellation is forced.
#include "sdsgad/p3sdswir.h"

#include "nqobj/nqsubdiv.h"
#include "p3physscheme.h"

namespace {

constexpr const char *LIBRARY = "nqsdsgad";

constexpr int ENTRIES = 6;

NqLOCALE locale[ENTRIES] = {
    {(char *)"MaterialRendering", (char *)"Material Rendering", 0},
    {(char *)"MaterialRenderingTip", (char *)"How materials are rendered", 0},
    {(char *)"MaterialRenderingSingle", (char *)"Single", 0},
    {(char *)"MaterialRenderingFull", (char *)"Full", 0},
    {(char *)"ForceTessellation", (char *)"Force Tessellation", 0},
    {(char *)"ForceTessellationTip", (char *)"Force Tessellation", 0},
};

NqCLASSREG sdswire_reg;

// Position 0 single (NqSDSMATREN_SINGLE), 1 full (NqSDSMATREN_FULL).
constexpr int rendering_entries[] = {2, 3};
char *rendering_slots[3];
p3phys::LabelSet labels[] = {{rendering_entries, 2, rendering_slots}};

using p3phys::Row;
using p3phys::Write;

// Both widgets sit in the properties gadget's manager; a choice writes every selected surface.
// A cycle or check box reports its choice as a release (or a scroll); the press and the loss of
// focus carry only the shown value, which over surfaces that differ is the first one's, so
// they write nothing.
constexpr Row rows[] = {
    {NqCLID_CYCLE, 0, 1, -1, 0, 0, 0, 0, false, NqSDSWIREPROPGM_MATERIALRENDERING, NqSUBDIVA_MaterialRendering,
     Write::INT_ON_RELEASE, 0, 0},
    {NqCLID_CHECKBOX, 4, 5, -1, 0, 0, -1, 0, false, NqSDSWIREPROPGM_FORCETESSELLATION, NqSUBDIVA_ForceTessellation,
     Write::INT_ON_RELEASE, 0, 0},
};

constexpr NqINT update_tags[] = {NqSUBDIVA_MaterialRendering, NqSUBDIVA_ForceTessellation};

const p3phys::Scheme scheme = {
    NqCLID_PROPERTIESGADGETS,
    NqCLID_SDSWIREGADGET,
    "p3sdswir",
    LIBRARY,
    locale,
    ENTRIES,
    (int)sizeof(p3phys::Data),
    -1,
    "models/geometrics/primitives/sdsobject",
    rows,
    (int)(sizeof(rows) / sizeof(rows[0])),
    {-1, false, 0, false, 0, false, 0},
    update_tags,
    (int)(sizeof(update_tags) / sizeof(update_tags[0])),
    false,
    labels,
    1,
    nullptr,
    0,
    false,
    nullptr,
    0,
    {},
    &sdswire_reg,
};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return p3phys::dispatch(scheme, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterSDSWireGadgetClass(NqAPP *app)
{
    if (sdswire_reg.cl) return 1;
    if (!NqRegisterPropertiesGadgetsClass(app)) return 0;
    return p3phys::register_class(scheme, app, dispatch, NqCLID_SUBDIVISION, NqPRPGADT_WIRE, nullptr);
}
