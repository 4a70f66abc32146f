// The host's vector gadget (69): three values; reports an NqVECTGVAL *. NqVCGA_ConflictX/Y/Z mark the components that differ.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {
const ValueClass value_class = {NqCLID_VECTORGADGET, VK_VECTOR, NqVCGA_Vector};
NqCLASS *the_class = nullptr;
} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) the_class = nullptr;
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterVectorGadgetClass(NqAPP *app)
{
    return register_value_class(app, &the_class, value_class, dispatch, "nqvectorgad");
}
