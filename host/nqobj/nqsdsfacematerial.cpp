// The host's face-material object (1801, "nqsdsfacematerial"): a name (NqRA_Name, kept by the root
// class) that a drag of a face material of a subdivision surface carries.
#include "nqobj/nqsdsface.h"

#include "nqderived.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG facematerial_reg;

const NqATTRCLASS facematerial_class = nqobj::table_of(nqobj::no_attrs, "SDSFaceMaterial");

void *facematerial_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &facematerial_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&facematerial_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterSDSFaceMaterialClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_SDSFACEMATERIAL, facematerial_dispatch, 0, "nqsdsfacematerial", "nqobj", NULL, 0, NULL,
        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &facematerial_reg);
}
