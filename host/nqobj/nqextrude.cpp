// The host's extrusion (326): a primitive sweeping its child curves, with bevelled edges (NqEXTRA_).
#include "nqobj/nqextrude.h"

#include "nqobjprivate.h"

#define NqCLASSNAME "nqextrude"

namespace {
NqCLASS *the_class = nullptr;
}

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) the_class = nullptr;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterExtrudeClass(NqAPP *app)
{
    if (the_class && NqClassFind(NqCLID_EXTRUDE) == the_class) return 1;
    the_class = nullptr;
    if (!NqRegisterPrimitiveClass(app)) return 0;
    // The store keeps words unless told otherwise.
    NqHostDeclareAttrKind(NqEXTRA_BevelRadius, NqATTRKIND_FLOAT);
    NqHostDeclareAttrKind(NqEXTRA_BevelDepth, NqATTRKIND_FLOAT);
    the_class = NqClassCreate(NqCLID_PRIMITIVE, NqCLID_EXTRUDE, dispatch, 0, NqDEFAULTCLASSTAGS, NqTAG_END);
    return the_class != NULL;
}
