// The host's outline text object (592): a primitive spelling NqOUTLA_Text.
#include "nqobj/nqgeoprims.h"
#include "nqobjprivate.h"

#define NqCLASSNAME "nqoutline"

namespace {
NqCLASS *the_class = nullptr;
}

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) the_class = nullptr;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterOutlineClass(NqAPP *app)
{
    if (the_class && NqClassFind(NqCLID_OUTLINE) == the_class) return 1;
    the_class = nullptr;
    if (!NqRegisterPrimitiveClass(app)) return 0;
    NqHostDeclareAttrKind(NqOUTLA_Text, NqATTRKIND_STRING);
    NqHostDeclareAttrKind(NqOUTLA_Thickness, NqATTRKIND_FLOAT);
    the_class = NqClassCreate(NqCLID_PRIMITIVE, NqCLID_OUTLINE, dispatch, 0, NqDEFAULTCLASSTAGS, NqTAG_END);
    return the_class != NULL;
}
