// The host's axis-gradient curve (1866, "nqaxisgradient"): the curve editor (39) drawn over an
// axis with a colour gradient. The stand-in draws nothing, so it behaves as the curve editor.
#include "nqgad/nqcurvegad.h"

#include "nqgadstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG gradient_reg;

// Its attributes are its superclass's: the table holds none of its own.
const NqTAGNAME gradient_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS gradient_class = {gradient_attrs, nullptr, "AxisGradientGadget", nullptr, nullptr, nullptr};

void *gradient_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gradient_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&gradient_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterAxisGradientGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_CURVEGADGET,
                                   NqCLID_AXISGRADIENTGADGET,
                                   gradient_dispatch,
                                   0,
                                   "nqaxisgradient",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterCurveGadgetClass(app) && NqClassRegister(app, &def, &gradient_reg);
}
