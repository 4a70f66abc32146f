// The Boolean wire gadget "p3boowir": no wireframe computed for Boolean AND levels. The check
// box only means something for AND levels, so it is disabled for a selection of other types.
#include "primgad/p3boowir.h"

#include "nqobj/nqlevel.h"
#include "p3wirefamily.h"

namespace {

NqLOCALE locale[2] = {
    {(char *)"NoAndWire", (char *)"AND wireframe off", 0},
    {(char *)"NoAndWireTip", (char *)"If set, no wire frame representation for Boolean AND is computed", 0},
};

void refresh(p3wire::nqidata *d, NqOBJ *list)
{
    NqOBJ *box = d->widgets[0];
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

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

p3wire::WireDef def = {
    NqCLID_BOOLEANWIREGADGET,
    "p3boowir",
    locale,
    2,
    {NqCLID_LEVEL},
    {{NqCLID_CHECKBOX, 0, 1, NqBOOWIREPROPGM_BOO, NqLEVA_NoAndWire, NqGCBA_Checked, p3wire::Write::SET_INT}},
    {NqLEVA_NoAndWire},
    nullptr,
    false,
    nullptr,
    refresh,
    {},
    dispatch};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return p3wire::dispatch(def, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterBooleanWireGadgetClass(NqAPP *app) { return p3wire::register_class(def, app); }
