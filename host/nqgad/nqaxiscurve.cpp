// The host's axis-curve gadget (47, "nqAxiscurve"): the curve editor (39) over an axis. The
// stand-in draws nothing, so it edits and reports as the curve editor does.
#include "nqgad/nqaxiscurve.h"

#include "nqgadstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG axiscurve_reg;

struct AxisCurveData {
    NqINT linked;
};

// Beyond its superclass's attributes it keeps what its owner gives it at creation.
const NqTAGNAME axiscurve_attrs[] = {
    NqField("Linked", NqAXCURA_Linked, NqTID_BOOLEAN, NqIN(AxisCurveData, linked)),
    NqTAGNAME{},
};
const AxisCurveData axiscurve_defaults = {1};
const NqATTRCLASS axiscurve_class = {axiscurve_attrs, &axiscurve_defaults, "AxisCurveGadget", nullptr, nullptr,
                                     nullptr};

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
    static const NqCLASSDEF def = {NqCLID_CURVEGADGET,
                                   NqCLID_AXISCURVEGADGET,
                                   axiscurve_dispatch,
                                   (int)sizeof(AxisCurveData),
                                   "nqAxiscurve",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterCurveGadgetClass(app) && NqClassRegister(app, &def, &axiscurve_reg);
}
