// The host's weld (692, "nqweld"): a NURBS mesh with two weld sizes. The sizes live in the
// primitive's store; the table describes them so that the layer's journal keeps them as floats.
#include "nqobj/nqweld.h"

#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME weld_attrs[] = {
    number<NqWELDA_Size0>("Size0"),
    number<NqWELDA_Size1>("Size1"),
    NqTAGNAME{},
};

const NqATTRCLASS weld_class = table_of(weld_attrs, "Weld");

NqCLASSREG weld_reg;

void *weld_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &weld_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&weld_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterWeldClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_NUMESH, NqCLID_WELD, weld_dispatch, 0,   "nqweld", "nqobj",
                                   NULL,          0,           NULL,          NULL};
    return NqRegisterNurbsMeshClass(app) && NqClassRegister(app, &def, &weld_reg);
}
