// The host's input plane object (1717): a primitive with an origin and three angles (NqIPLANEA_).
#include "nqobj/nqgeoprims.h"
#include "nqobjprivate.h"

#define NqCLASSNAME "nqinputplane"

namespace {
NqCLASS *the_class = nullptr;
}

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) the_class = nullptr;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterInputPlaneClass(NqAPP *app)
{
    if (the_class && NqClassFind(NqCLID_INPUTPLANEOBJECT) == the_class) return 1;
    the_class = nullptr;
    if (!NqRegisterPrimitiveClass(app)) return 0;
    NqHostDeclareAttrKind(NqIPLANEA_Heading, NqATTRKIND_FLOAT);
    NqHostDeclareAttrKind(NqIPLANEA_Pitching, NqATTRKIND_FLOAT);
    NqHostDeclareAttrKind(NqIPLANEA_Banking, NqATTRKIND_FLOAT);
    the_class = NqClassCreate(NqCLID_PRIMITIVE, NqCLID_INPUTPLANEOBJECT, dispatch, 0, NqDEFAULTCLASSTAGS, NqTAG_END);
    return the_class != NULL;
}
