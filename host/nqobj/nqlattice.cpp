// The host's lattice (320): a level with U, V and W point counts (NqLATTA_Count*).
#include "nqobjprivate.h"

#define NqCLASSNAME "nqlattice"

namespace {
NqCLASS *the_class = nullptr;
}

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) the_class = nullptr;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterLatticeClass(NqAPP *app)
{
    if (the_class && NqClassFind(NqCLID_LATTICE) == the_class) return 1;
    the_class = nullptr;
    if (!NqRegisterLevelClass(app)) return 0;
    the_class = NqClassCreate(NqCLID_LEVEL, NqCLID_LATTICE, dispatch, 0, NqDEFAULTCLASSTAGS, NqTAG_END);
    return the_class != NULL;
}
