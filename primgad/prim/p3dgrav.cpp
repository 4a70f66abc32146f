// The distant-gravity gadget "p3dgrav": the strength of the selected gravities.
#include "primgad/p3dgrav.h"

#include "nqobj/nqforces.h"
#include "p3physscheme.h"

namespace {

constexpr int ENTRIES = 2;

NqLOCALE locale[ENTRIES] = {
    {(char *)"Strength", (char *)"Strength", 0},
    {(char *)"StrengthTip", (char *)"Strength of the gravity force in Newtons", 0},
};

NqCLASSREG dgrav_reg;

constexpr NqINT UNIU_ABSOLUTE = 4;

constexpr p3phys::Row rows[] = {
    {NqCLID_FLOATGADGET, 0, 1, UNIU_ABSOLUTE, NqFLGA_UnitConverter, 0, -1, NqPAPF_FILLX, false, NqDGRAVGADM_SETSTRENGTH,
     NqDGRAVA_Strength, p3phys::Write::FLOAT_BRACKET, 0, 0},
};

constexpr NqINT update_tags[] = {NqDGRAVA_Strength};

const p3phys::Scheme scheme = {
    NqCLID_PROPERTIESGADGETS,
    NqCLID_DISTANTGRAVITYGADGET,
    "p3dgrav",
    p3::LIBRARY,
    locale,
    ENTRIES,
    (int)sizeof(p3phys::Data),
    -1,
    "models/geometrics/primitives/gravityobject",
    rows,
    1,
    {-1, false, 0, false, 0, false, 0},
    update_tags,
    1,
    false,
    nullptr,
    0,
    nullptr,
    0,
    true,
    nullptr,
    0,
    {},
    &dgrav_reg,
};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return p3phys::dispatch(scheme, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterDistantGravityGadgetClass(NqAPP *app)
{
    return p3phys::register_class(scheme, app, dispatch, NqCLID_DISTANTGRAVITY, NqPRPGADT_SPECIFIC, nullptr);
}
