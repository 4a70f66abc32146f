// The choreography gadget "p3choreo": the animated-object gadget's widgets for choreographers;
// it adds none of its own.
#include "primgad/p3choreo.h"

#include "nqobj/nqaniobj.h"
#include "p3physscheme.h"
#include "primgad/p3aniobj.h"

namespace {

constexpr int ENTRIES = 1;

NqLOCALE locale[ENTRIES] = {
    {(char *)"Foo", (char *)"Foo", 0},
};

NqCLASSREG choreo_reg;

const p3phys::Scheme scheme = {
    NqCLID_ANIMOBJECTGADGET,
    NqCLID_CHOREOGADGET,
    "p3choreo",
    p3::LIBRARY,
    locale,
    ENTRIES,
    (int)sizeof(p3phys::Data),
    -1,
    nullptr,
    nullptr,
    0,
    {-1, false, 0, false, 0, false, 0},
    nullptr,
    0,
    false,
    nullptr,
    0,
    nullptr,
    0,
    false,
    nullptr,
    0,
    {},
    &choreo_reg,
};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return p3phys::dispatch(scheme, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterChoreographyGadgetClass(NqAPP *app)
{
    if (choreo_reg.cl) return 1;
    if (!NqRegisterChoreographerClass(app) || !NqRegisterAnimObjectGadgetClass(app)) return 0;
    return p3phys::register_class(scheme, app, dispatch, NqCLID_CHOREOGRAPHER, NqPRPGADT_SPECIFIC, nullptr);
}
