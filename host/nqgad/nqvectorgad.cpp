// The host's vector gadget (69): three values; reports an NqVECTGVAL *. NqVCGA_ConflictX/Y/Z mark the components that differ.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {
const ValueClass value_class = {NqCLID_VECTORGADGET, VK_VECTOR, NqVCGA_Vector, true};
NqCLASSREG value_reg;
} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterVectorGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_VECTORGADGET,
                                   dispatch,
                                   (int)sizeof(ValueData),
                                   "nqvectorgad",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
