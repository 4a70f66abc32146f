// The kind shared by all mutually exclusive gadgets (395, "nqmxgad"): a gadget
// without data of its own; its subclasses answer NqMXGA_Active.
#include "oops/nqmx.h"

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG mxgad_reg;

// Its attributes are its subclasses': the table holds none of its own.
const NqTAGNAME mxgad_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS mxgad_class = {mxgad_attrs, nullptr, "MxGadget", nullptr, nullptr, nullptr};

void *mxgad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &mxgad_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&mxgad_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterMxGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_GADGET, NqCLID_MXGAD, mxgad_dispatch, 0, "nqmxgad", "nqcommon", nullptr, 0,
                                   nullptr,       nullptr};
    return NqRegisterGadgetClass(app) && NqClassRegister(app, &def, &mxgad_reg);
}
