// The host's move constructor (1811): a constructor with a delta vector (NqMOVECONSTRUCTORA_Delta).
#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

// The empty entry ends the table, so new rows go above it.
const NqTAGNAME move_attrs[] = {
    point<NqMOVECONSTRUCTORA_Delta>("Delta"),
    NqTAGNAME{},
};

const NqATTRCLASS move_class = table_of(move_attrs, "MoveConstructor");

NqCLASSREG move_reg;

void *move_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &move_class, &answer)) return answer;
    // A class record gets messages as an object too. Only this class's own record equals cl, so a
    // subclass's record on its way up does not free the registration.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&move_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterMoveConstructorClass(NqAPP *app)
{
    // The 0 is the instance size: the class adds no data to its objects, so copy and delete need
    // no case here.
    static const NqCLASSDEF def = {NqCLID_CONSTRUCTOR,
                                   NqCLID_MOVECONSTRUCTOR,
                                   move_dispatch,
                                   0,
                                   "nqmoveconstructor",
                                   "nqobj",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    // The superclass is registered first, and its failure stops the second call.
    return NqRegisterConstructorClass(app) && NqClassRegister(app, &def, &move_reg);
}
