// The host's render-server manager (class 1705): an attribute store for what a new
// render-server entry starts with.
#include "nqfrio/nqsrvdetect.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

// Keeps a port and a memory size as attributes of a root-derived object. The attribute table
// points at the fields of this struct, manager_class wraps the table, and the dispatcher offers
// each message to NqAttrHandle before the superclass sees it. The class has no methods of its own
// beyond that.
struct ManagerData {
    NqINT port;
    NqINT memory;
};

NqCLASSREG manager_reg;

const NqTAGNAME manager_attrs[] = {
    NqField("Port", NqRSMANA_Port, NqTID_INTEGER, NqIN(ManagerData, port)).range(0, 65535),
    NqField("Memory", NqRSMANA_Memory, NqTID_INTEGER, NqIN(ManagerData, memory)).floor(0).unit("MB"),
    NqTAGNAME{},
};
const NqATTRCLASS manager_class = {manager_attrs, nullptr, "RServerManager", nullptr, nullptr, nullptr};

void *manager_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // A message sent to the class itself arrives with cl equal to obj, so an instance cannot
    // release the registration. The message still goes on to the superclass afterwards.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&manager_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &manager_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterRServerManagerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_RSERVERMANAGER,
                                   manager_dispatch,
                                   (int)sizeof(ManagerData),
                                   "nqrsrvman",
                                   "nqfrio",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &manager_reg);
}
