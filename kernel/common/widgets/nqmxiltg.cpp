// The kind of mx gadget described by icons, labels and tool tips (828,
// "nqmxiltg"): no data of its own; its NqMXILTGA_ tags are the
// vocabulary of the easy group and the mx button.
#include "oops/nqmx.h"

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG mxiltg_reg;

// Its attributes are its subclasses': the table holds none of its own.
const NqTAGNAME mxiltg_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS mxiltg_class = {mxiltg_attrs, nullptr, "MxIltGadget", nullptr, nullptr, nullptr};

void *mxiltg_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &mxiltg_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&mxiltg_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterMxIltGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_MXGAD, NqCLID_MXILTGAD, mxiltg_dispatch, 0, "nqmxiltg", "nqcommon", nullptr, 0, nullptr, nullptr};
    return NqRegisterMxGadgetClass(app) && NqClassRegister(app, &def, &mxiltg_reg);
}
