// The host's constructor (1810): a level that deforms, moves or animates its targets; its switches (NqCONSTRUCTORA_Enabled, Target, Animator) live in the primitive's attribute store.
#include "nqobjprivate.h"

#define NqCLASSNAME "nqconstructor"

namespace {
NqCLASS *the_class = nullptr;
}

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) the_class = nullptr;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterConstructorClass(NqAPP *app)
{
    if (the_class && NqClassFind(NqCLID_CONSTRUCTOR) == the_class) return 1;
    the_class = nullptr;
    if (!NqRegisterLevelClass(app)) return 0;
    the_class = NqClassCreate(NqCLID_LEVEL, NqCLID_CONSTRUCTOR, dispatch, 0, NqDEFAULTCLASSTAGS, NqTAG_END);
    return the_class != NULL;
}
