// The angle measure gadget 2580 ("p3anglemeasure"): threshold and angle (at most a half turn)
// below the base gadget's fields. A drag of either field is one undo step.
#include "nqmsrgad_util.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/measure/nqmsrangle.h"
#include "plugins/objects/measure/nqmsrgad.h"

namespace {

enum Entry { E_DESC, E_ANGLE, E_ANGLETIP, E_THRESHOLD, E_THRESHOLDTIP, E_COUNT };

NqLOCALE texts[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"Angle Measure Property Gadget", 0},
    {(char *)"Angle", (char *)"Angle", 0},
    {(char *)"AngleTip", (char *)"Current Angle", 0},
    {(char *)"Threshold", (char *)"Threshold", 0},
    {(char *)"ThresholdTip", (char *)"Threshold for drawing the measuring object at low viewing angles", 0},
};

NqCLASSREG angle_reg;
const NqFLOAT HALF_TURN = 3.141592653589793;

using msrgad::Field;
#define AT(f) offsetof(NqANGLEMEASUREGADDATA, f)
const Field fields[] = {
    {AT(Threshold), msrgad::FLOAT, E_THRESHOLD, E_THRESHOLDTIP, NqAMEGM_Threshold, NqAMEA_Threshold, 4, false, nullptr,
     0, false},
    {AT(Angle), msrgad::FLOAT, E_ANGLE, E_ANGLETIP, NqAMEGM_Angle, NqAMEA_Angle, 1, false, &HALF_TURN, 0, false},
};
const NqINT needs[] = {0, NqPRIMM_TRANSFORM, NqAMEA_Angle, NqAMEA_Threshold};
const msrgad::Def gad = {&angle_reg, "models/geometrics/primitives/anglemeasureobject",
                         fields,     2,
                         AT(window), AT(model),
                         AT(packer), AT(undo_active),
                         needs,      4,
                         nullptr};
#undef AT

void update(void *rec, NqOBJ *list) { msrgad::refresh_all(gad, rec, list); }

void *angle_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return msrgad::dispatch(gad, update, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterAngleMeasureGadgetClass(NqAPP *app)
{
    if (angle_reg.cl) return 1;
    if (!NqRegisterMeasureBaseGadgetClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_MEASUREBASEGADGET,
                                   NqCLID_ANGLEMEASUREGADGET,
                                   angle_dispatch,
                                   (int)sizeof(NqANGLEMEASUREGADDATA),
                                   "p3anglemeasure",
                                   "nqmeasure",
                                   texts,
                                   E_COUNT,
                                   nullptr,
                                   nullptr};
    return msrgad::register_class(app, def, &angle_reg, NqRegisterAngleMeasureClass, NqCLID_ANGLEMEASURE);
}
