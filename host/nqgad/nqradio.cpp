// The host's radio buttons (33): one of the NqMXILTGA_Labels, the chosen position in
// NqMXGA_Active; a pick reports NqOGM_GADGETUP with the position.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {
const ValueClass value_class = {NqCLID_RADIO, VK_INT, NqMXGA_Active};
NqCLASS *the_class = nullptr;
} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) the_class = nullptr;
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterRadioButtonClass(NqAPP *app)
{
    return register_value_class(app, &the_class, value_class, dispatch, "nqradio");
}
