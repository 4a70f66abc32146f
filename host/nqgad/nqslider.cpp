// The host's slider (29): NqGSLA_Level between NqGSLA_Min and NqGSLA_Max; a drag reports press, levels and release.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {
const ValueClass value_class = {NqCLID_SLIDER, VK_INT, NqGSLA_Level};
NqCLASS *the_class = nullptr;
} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) the_class = nullptr;
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterSliderClass(NqAPP *app)
{
    return register_value_class(app, &the_class, value_class, dispatch, "nqslider");
}
