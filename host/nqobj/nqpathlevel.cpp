// The host's path level (781): a level that moves its children along a path (NqPALA_Type, NqPALA_ConstantSpeed).
#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

// Adds two attributes to the level class, with no instance data of its own. The dispatcher offers
// a method to the attribute table first and hands whatever that leaves to the superclass.
const NqTAGNAME path_attrs[] = {
    integer<NqPALA_Type>("Type"),
    on_off<NqPALA_ConstantSpeed>("ConstantSpeed"),
    NqTAGNAME{},
};

const NqATTRCLASS path_class = table_of(path_attrs, "PathLevel");

NqCLASSREG path_reg;

void *path_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &path_class, &answer)) return answer;
    // On the class object itself cl and obj coincide, so freeing an instance cannot release the
    // registration.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&path_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterPathLevelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, NqCLID_PATHLEVEL, path_dispatch, 0, "nqpathlevel", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterLevelClass(app) && NqClassRegister(app, &def, &path_reg);
}
