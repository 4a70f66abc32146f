// The distance interactor's numeric gadget 2572 ("n3iameasure"): the length field of the
// status bar. It takes input once the first point is fixed and the second follows the pointer.
#include "nqia/nqia2p.h"
#include "nqia/nqiagad.h"
#include "nqmsrnum_util.h"

namespace {

NqLOCALE texts[msrnum::E_COUNT] = {
    {(char *)"Length", (char *)"Length", 0},
    {(char *)"LengthTip", (char *)"Length of the line", 0},
};

NqCLASSREG num_reg;

// The second point follows the pointer once exactly one point is fixed.
const msrnum::Def num = {&num_reg, NqNUMIAMEASUREGADM_LENGTH, 0, NqIAMEASUREA_Length, NqIAMEASUREA_P2, NqIA2PA_Count, 1,
                         1};

void *num_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return msrnum::dispatch(num, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterNumMeasureGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_NUMINTERACTORGADGET,
                                   NqCLID_NUMIAMEASUREGADGET,
                                   num_dispatch,
                                   (int)sizeof(NqNUMIAMEASUREGADDATA),
                                   "n3iameasure",
                                   "nqmeasure",
                                   texts,
                                   msrnum::E_COUNT,
                                   nullptr,
                                   nullptr};
    return msrnum::register_class(app, def, &num_reg);
}
