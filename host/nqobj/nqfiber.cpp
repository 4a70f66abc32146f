// The host's fiber (682): curves grown from the surface of the selected objects (NqFIBERA_).
#include "nqobj/nqfiber.h"

#include "nqobjprivate.h"

#define NqCLASSNAME "nqfiber"

namespace {
NqCLASS *the_class = nullptr;
}

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) the_class = nullptr;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterFiberClass(NqAPP *app)
{
    if (the_class && NqClassFind(NqCLID_FIBER) == the_class) return 1;
    the_class = nullptr;
    if (!NqRegisterPrimitiveClass(app)) return 0;
    // The store keeps words unless told otherwise.
    NqHostDeclareAttrKind(NqFIBERA_Displacement, NqATTRKIND_FLOAT);
    NqHostDeclareAttrKind(NqFIBERA_DisplacementChannelName, NqATTRKIND_STRING);
    the_class = NqClassCreate(NqCLID_PRIMITIVE, NqCLID_FIBER, dispatch, 0, NqDEFAULTCLASSTAGS, NqTAG_END);
    return the_class != NULL;
}
