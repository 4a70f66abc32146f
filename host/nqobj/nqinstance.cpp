// The host's instance (132): a primitive repeating a source object (NqINSTANCEA_).
#include "nqobj/nqgeoprims.h"
#include "nqobjprivate.h"

#define NqCLASSNAME "nqinstance"

namespace {
NqCLASS *the_class = nullptr;
}

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) the_class = nullptr;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterInstanceClass(NqAPP *app)
{
    if (the_class && NqClassFind(NqCLID_INSTANCE) == the_class) return 1;
    the_class = nullptr;
    if (!NqRegisterPrimitiveClass(app)) return 0;
    the_class = NqClassCreate(NqCLID_PRIMITIVE, NqCLID_INSTANCE, dispatch, 0, NqDEFAULTCLASSTAGS, NqTAG_END);
    return the_class != NULL;
}
