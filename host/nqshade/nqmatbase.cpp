// The host's material base (792, "nqmaterialbase", nqshade/nqmapsource.h): a named object
// and nothing more, the kind a mapping's NqMAPA_SourceBaseClid names.
#include "nqshade/nqmapsource.h"

#include "oops/nqoops.h"

namespace {

NqCLASSREG matbase_reg;

void *matbase_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&matbase_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterMaterialBaseClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_MATERIALBASE, matbase_dispatch, 0, "nqmaterialbase", "nqshade", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &matbase_reg);
}
