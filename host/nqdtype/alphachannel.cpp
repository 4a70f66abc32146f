// The alpha channel class (423, "Alpha"): the id and name by which images and render
// outputs name their coverage channel. Its objects carry nothing.
#include "nqdtype/nqrawimage.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG alpha_reg;

const NqTAGNAME alpha_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS alpha_class = {alpha_attrs, nullptr, "AlphaChannel", nullptr, nullptr, nullptr};

void *alpha_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &alpha_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&alpha_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterAlphaChannelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_ALPHACHANNEL, alpha_dispatch, 0, "Alpha", "nqdtype", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &alpha_reg);
}
