// The host's path level (781): a level that moves its children along a path (NqPALA_Type, NqPALA_ConstantSpeed).
#include "nqobjprivate.h"

#define NqCLASSNAME "nqpathlevel"

namespace {
NqCLASS *the_class = nullptr;
}

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) the_class = nullptr;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterPathLevelClass(NqAPP *app)
{
    if (the_class && NqClassFind(NqCLID_PATHLEVEL) == the_class) return 1;
    the_class = nullptr;
    if (!NqRegisterLevelClass(app)) return 0;
    the_class = NqClassCreate(NqCLID_LEVEL, NqCLID_PATHLEVEL, dispatch, 0, NqDEFAULTCLASSTAGS, NqTAG_END);
    return the_class != NULL;
}
