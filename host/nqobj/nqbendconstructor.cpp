// The host's bend constructor (1782): a constructor with its axis, arc and angle (NqCOBENDA_).
#include "nqobjprivate.h"

#define NqCLASSNAME "nqbendconstructor"

namespace {
NqCLASS *the_class = nullptr;
}

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) the_class = nullptr;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterBendConstructorClass(NqAPP *app)
{
    if (the_class && NqClassFind(NqCLID_BENDCONSTRUCTOR) == the_class) return 1;
    the_class = nullptr;
    if (!NqRegisterConstructorClass(app)) return 0;
    the_class = NqClassCreate(NqCLID_CONSTRUCTOR, NqCLID_BENDCONSTRUCTOR, dispatch, 0, NqDEFAULTCLASSTAGS, NqTAG_END);
    return the_class != NULL;
}
