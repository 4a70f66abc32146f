// The drag gadget "p3drag": the friction and rebound of the selected drags, below the
// constructor gadget's widgets.
#include "primgad/p3drag.h"

#include "nqobj/nqdrag.h"
#include "primgad/p3constructor.h"
#include "primgad/p3page.h"

namespace {

enum Entry { E_FRICTION, E_FRICTIONTIP, E_REBOUND, E_REBOUNDTIP, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"Friction", (char *)"Friction", 0},
    {(char *)"FrictionTip", (char *)"Surface friction", 0},
    {(char *)"Rebound", (char *)"Rebound", 0},
    {(char *)"ReboundTip", (char *)"Rebound energy", 0},
};

NqCLASSREG drag_reg;

using namespace p3page;

// Plain numbers: the fields are given no unit type.
constexpr Field fields[] = {
    with_tip(float_field(E_FRICTION, WINDOW, PAGE, FILLX, -1, NqDRAGA_Friction, NqDRAGPROPGADM_SETFRICTION),
             E_FRICTIONTIP),
    with_tip(float_field(E_REBOUND, WINDOW, PAGE, FILLX, -1, NqDRAGA_Rebound, NqDRAGPROPGADM_SETREBOUND), E_REBOUNDTIP),
};

constexpr NqINT watched[] = {NqDRAGA_Friction, NqDRAGA_Rebound};

const Page page = define(NqCLID_DRAGPROPGADGET, NqCLID_CONSTRUCTORPROPERTYGADGET, "p3drag", NqCLID_DRAG,
                         "models/geometrics/geometrics/geometricsdrag", locale, E_COUNT, &drag_reg)
                      .with_fields(fields)
                      .watching(watched)
                      .registering_super(NqRegisterConstructorPropertyGadgetClass);

} // namespace

int NqRegisterDragPropGadgetClass(NqAPP *app) { return page_register(page, app); }
