// The host's lattice (320): a level with U, V and W point counts (NqLATTA_Count*).
#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

// Adds three integer attributes to a level and no behaviour of its own: a message is offered to
// the attribute table first, and what that leaves goes on to the level class, which handles the
// children.
const NqTAGNAME lattice_attrs[] = {
    integer<NqLATTA_CountU>("CountU"),
    integer<NqLATTA_CountV>("CountV"),
    integer<NqLATTA_CountW>("CountW"),
    NqTAGNAME{},
};

const NqATTRCLASS lattice_class = table_of(lattice_attrs, "Lattice");

NqCLASSREG lattice_reg;

void *lattice_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &lattice_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&lattice_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterLatticeClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, NqCLID_LATTICE, lattice_dispatch, 0, "nqlattice", "nqobj", NULL, 0, NULL, NULL};
    // The superclass is registered first; if that fails, the lattice class is not registered.
    return NqRegisterLevelClass(app) && NqClassRegister(app, &def, &lattice_reg);
}
