// The host's axis-curve gadget (47, "nqAxiscurve"): the curve editor (39) over an axis. The
// stand-in draws nothing, so it edits and reports as the curve editor does.
#include "nqgad/nqaxiscurve.h"

#include "nqgadstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG axiscurve_reg;

// Its attributes are its superclass's: the table holds none of its own.
const NqTAGNAME axiscurve_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS axiscurve_class = {axiscurve_attrs, nullptr, "AxisCurveGadget", nullptr, nullptr, nullptr};

void *axiscurve_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &axiscurve_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&axiscurve_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterAxisCurveGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_CURVEGADGET, NqCLID_AXISCURVEGADGET, axiscurve_dispatch, 0, "nqAxiscurve", "nqgad", NULL, 0, NULL, NULL};
    return NqRegisterCurveGadgetClass(app) && NqClassRegister(app, &def, &axiscurve_reg);
}
