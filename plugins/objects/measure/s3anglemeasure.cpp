// The angle measure's tool bar 2662 ("s3anglemeasure"): one angle field that shows the selected
// measures' angle and writes a change into every one of them.
#include "nqmsrbar_util.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/measure/nqmsrbar.h"
#include "selgad/s3primgd.h"
#include "plugins/objects/measure/nqmsrangle.h"

namespace {

enum Entry { E_ANGLE, E_COUNT };

NqLOCALE texts[E_COUNT] = {{(char *)"Angle", (char *)"Angle", 0}};

NqCLASSREG bar_reg;

#define AT(f) offsetof(NqANGLEMEASURETOOLDATA, f)
const msrbar::Field fields[] = {
    {AT(gad_Angle), p3page::Kind::FLOAT, E_ANGLE, -1, NqAMEATGM_Angle, NqAMEA_Angle, 1, false, true},
};
const NqINT needs[] = {0, NqPRIMM_TRANSFORM, NqAMEA_Angle};
const msrbar::Def bar = {&bar_reg,
                         "models/geometrics/primitives/anglemeasureobject",
                         fields,
                         1,
                         {AT(window), AT(packer), AT(layer), AT(prims)},
                         needs,
                         3,
                         nullptr,
                         -1,
                         NqCLID_ANGLEMEASURE};
#undef AT

} // namespace

int NqRegisterAngleMeasureToolGadgetClass(NqAPP *app)
{
    return msrbar::register_bar<bar>(app, NqCLID_ANGLEMEASURETOOLGADGET, (int)sizeof(NqANGLEMEASURETOOLDATA),
                                     "s3anglemeasure", texts, E_COUNT);
}
