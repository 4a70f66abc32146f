// The angle interactor's numeric gadget 2581 ("n3iaanglemeasure"): the angle field of the
// status bar. It takes input once the base line is fixed (two points) and the third point
// follows the pointer; the angle is in radians, shown in the user's angle unit.
#include <limits.h>

#include "nqia/nqianp.h"
#include "nqia/nqiagad.h"
#include "nqmsrnum_util.h"

namespace {

NqLOCALE texts[msrnum::E_COUNT] = {
    {(char *)"Angle", (char *)"Angle", 0},
    {(char *)"AngleTip", (char *)"Angle between the lines", 0},
};

NqCLASSREG num_reg;

// The base line is fixed once two points are.
const msrnum::Def num = {&num_reg,    NqNUMIAAMEGADM_ANGLE, 1, NqIAAMEA_Angle,
                         NqIAAMEA_P2, NqIANPA_PointCount,   2, INT_MAX};

void *num_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return msrnum::dispatch(num, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterNumAngleMeasureGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_NUMINTERACTORGADGET,
                                   NqCLID_NUMIAANGLEMEASUREGADGET,
                                   num_dispatch,
                                   (int)sizeof(NqNUMIAANGLEMEASUREGADDATA),
                                   "n3iaanglemeasure",
                                   "nqmeasure",
                                   texts,
                                   msrnum::E_COUNT,
                                   nullptr,
                                   nullptr};
    return msrnum::register_class(app, def, &num_reg);
}
