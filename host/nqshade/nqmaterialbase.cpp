// The host's material base (792, "nqmaterialbase", nqshade/nqmapsource.h): a named object
// and nothing more, the kind a mapping's NqMAPA_SourceBaseClid names.
#include "nqshade/nqmapsource.h"

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG matbase_reg;

// It keeps no attributes of its own: the table holds none.
const NqTAGNAME matbase_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS matbase_class = {matbase_attrs, nullptr, "MaterialBase", nullptr, nullptr, nullptr};

void *matbase_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &matbase_class, &answer)) return answer;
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
