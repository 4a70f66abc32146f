// The angle measure gadget 2580 ("p3anglemeasure"): threshold and angle (at most a half turn)
// below the base gadget's fields. A drag of either field is one undo step.
#include "nqmsrgad_util.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/measure/nqmsrangle.h"
#include "plugins/objects/measure/nqmsrgad.h"

namespace {

using namespace p3page;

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
// The angle has a maximum and no minimum.
const NqTAG at_most_half_turn[] = {{NqFLGA_Max, (void *)&HALF_TURN}, {NqTAG_END, nullptr}};

const Field fields[] = {
    with_tip(float_field(E_THRESHOLD, WINDOW, PAGE, 0, NqUNIU_ABSOLUTE, NqAMEA_Threshold, NqAMEGM_Threshold),
             E_THRESHOLDTIP),
    with_tags(with_tip(float_field(E_ANGLE, WINDOW, PAGE, 0, NqUNIU_ANGLE, NqAMEA_Angle, NqAMEGM_Angle), E_ANGLETIP),
              at_most_half_turn),
};
constexpr NqINT watched[] = {NqAMEA_Angle, NqAMEA_Threshold};

const Page page = msrgad::measure_page(NqCLID_ANGLEMEASUREGADGET, "p3anglemeasure", NqCLID_ANGLEMEASURE,
                                       "models/geometrics/primitives/anglemeasureobject", texts, E_COUNT, &angle_reg)
                      .with_fields(fields)
                      .watching(watched);

} // namespace

int NqRegisterAngleMeasureGadgetClass(NqAPP *app)
{
    return msrgad::register_page(page, app, NqRegisterAngleMeasureClass);
}
