// The host's slider (29): NqGSLA_Level between NqGSLA_Min and NqGSLA_Max; a drag reports press, levels and release.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {
const ValueClass value_class = {NqCLID_SLIDER, VK_INT, NqGSLA_Level, false};
NqCLASSREG value_reg;
} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterSliderClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OSGADGET, NqCLID_SLIDER, dispatch, (int)sizeof(ValueData), "nqslider", "nqgad", NULL, 0, NULL, NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
