// The photon-map wire gadget "p3phmapwi": the stepping (drawing density) of the photons shown
// in the view. A drag of the field is one undo step.
#include "primgad/p3phmapwi.h"

#include "nqobj/nqlevel.h"
#include "p3wirefamily.h"

namespace {

NqLOCALE locale[2] = {
    {(char *)"WireStepping", (char *)"Wire Stepping", 0},
    {(char *)"WireSteppingTip", (char *)"Controls drawing density of photons", 0},
};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

p3wire::WireDef def = {
    NqCLID_PHOTONMAPWIREGADGET,
    "p3phmapwi",
    locale,
    2,
    {NqCLID_PHOTONMAPMODEL},
    {{NqCLID_INTGADGET, 0, 1, NqPHMAPWGM_STEP, NqPHOA_Stepping, NqINTGA_Int, p3wire::Write::STEPPING}},
    {NqPHOA_Stepping},
    "models/geometrics/geometrics/photonmapobject",
    true,
    nullptr,
    nullptr,
    {},
    dispatch};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return p3wire::dispatch(def, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterPhotonMapWireGadgetClass(NqAPP *app)
{
    if (!NqRegisterPropertiesGadgetsClass(app)) return FALSE;
    if (!NqRegisterPhotonMapModelClass(app)) return FALSE;
    return p3wire::register_class(def, app);
}
