// The host's material library (847, "nqmatlib"): a named entry of the material layer that is a
// material by class and keeps nothing beyond what a material keeps.
#include "nqshadestandin.h"
#include "oops/nqattrtable.h"

namespace {

NqCLASSREG matlib_reg;

// It keeps no attributes of its own: the table holds none.
const NqTAGNAME matlib_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS matlib_class = {matlib_attrs, nullptr, "MaterialLibrary", nullptr, nullptr, nullptr};

void *matlib_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &matlib_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&matlib_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterMaterialLibraryClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_VOV, NqCLID_MATERIALLIBRARY, matlib_dispatch, 0, "nqmatlib", "nqshade", NULL, 0, NULL, NULL};
    return NqRegisterMaterialClass(app) && NqClassRegister(app, &def, &matlib_reg);
}
