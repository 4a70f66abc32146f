// The drag gadget "p3drag": the friction and rebound of the selected drags, below the
// constructor gadget's widgets.
#include "primgad/p3drag.h"

#include "nqobj/nqdrag.h"
#include "p3physscheme.h"
#include "primgad/p3constructor.h"
#include "primgad/p3level.h"

namespace {

constexpr int ENTRIES = 4;

NqLOCALE locale[ENTRIES] = {
    {(char *)"Friction", (char *)"Friction", 0},
    {(char *)"FrictionTip", (char *)"Surface friction", 0},
    {(char *)"Rebound", (char *)"Rebound", 0},
    {(char *)"ReboundTip", (char *)"Rebound energy", 0},
};

NqCLASSREG drag_reg;

using p3phys::Row;
using p3phys::Write;

constexpr Row rows[] = {
    {NqCLID_FLOATGADGET, 0, 1, -1, NqFLGA_UnitConverter, 0, -1, NqPAPF_FILLX, false, NqDRAGPROPGADM_SETFRICTION,
     NqDRAGA_Friction, Write::FLOAT_BRACKET, 0, 0},
    {NqCLID_FLOATGADGET, 2, 3, -1, NqFLGA_UnitConverter, 0, -1, NqPAPF_FILLX, false, NqDRAGPROPGADM_SETREBOUND,
     NqDRAGA_Rebound, Write::FLOAT_BRACKET, 0, 0},
};

constexpr NqINT update_tags[] = {NqDRAGA_Friction, NqDRAGA_Rebound, NqPRIMM_TRANSFORM};

const p3phys::Scheme scheme = {
    NqCLID_CONSTRUCTORPROPERTYGADGET,
    NqCLID_DRAGPROPGADGET,
    "p3drag",
    p3::LIBRARY,
    locale,
    ENTRIES,
    (int)sizeof(p3phys::Data),
    -1,
    "models/geometrics/geometrics/geometricsdrag",
    rows,
    2,
    {-1, false, 0, false, 0, false, 0},
    update_tags,
    3,
    false,
    nullptr,
    0,
    nullptr,
    0,
    true,
    nullptr,
    0,
    {},
    &drag_reg,
};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return p3phys::dispatch(scheme, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterDragPropGadgetClass(NqAPP *app)
{
    if (!NqRegisterConstructorPropertyGadgetClass(app)) return 0;
    return p3phys::register_class(scheme, app, dispatch, NqCLID_DRAG, NqPRPGADT_SPECIFIC, nullptr);
}
