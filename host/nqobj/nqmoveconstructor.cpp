// The host's move constructor (1811): a constructor with a delta vector (NqMOVECONSTRUCTORA_Delta).
#include "nqobjprivate.h"

#define NqCLASSNAME "nqmoveconstructor"

namespace {
NqCLASS *the_class = nullptr;
}

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) the_class = nullptr;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterMoveConstructorClass(NqAPP *app)
{
    if (the_class && NqClassFind(NqCLID_MOVECONSTRUCTOR) == the_class) return 1;
    the_class = nullptr;
    if (!NqRegisterConstructorClass(app)) return 0;
    the_class = NqClassCreate(NqCLID_CONSTRUCTOR, NqCLID_MOVECONSTRUCTOR, dispatch, 0, NqDEFAULTCLASSTAGS, NqTAG_END);
    return the_class != NULL;
}
