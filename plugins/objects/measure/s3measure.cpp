// The distance measure's tool bar 2661 ("s3measure"): one length field that shows the selected
// measures' length and writes a change into every one of them.
#include "nqmsrbar_util.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/measure/nqmsrbar.h"
#include "selgad/s3primgd.h"
#include "plugins/objects/measure/nqmsrdist.h"

namespace {

enum Entry { E_LENGTH, E_COUNT };

NqLOCALE texts[E_COUNT] = {{(char *)"Length", (char *)"Length", 0}};

NqCLASSREG bar_reg;

#define AT(f) offsetof(NqMEASURETOOLDATA, f)
const msrbar::Field fields[] = {
    {AT(gad_Length), p3page::Kind::FLOAT, E_LENGTH, -1, NqMEASURETGM_Length, NqMEASUREA_Length, 0, false, true},
};
const NqINT needs[] = {0, NqPRIMM_TRANSFORM, NqMEASUREA_Length};
const msrbar::Def bar = {&bar_reg,
                         "models/geometrics/primitives/measureobject",
                         fields,
                         1,
                         {AT(window), AT(packer), AT(layer), AT(prims)},
                         needs,
                         3,
                         nullptr,
                         -1,
                         NqCLID_MEASURE};
#undef AT

} // namespace

int NqRegisterMeasureToolGadgetClass(NqAPP *app)
{
    return msrbar::register_bar<bar>(app, NqCLID_MEASURETOOLGADGET, (int)sizeof(NqMEASURETOOLDATA), "s3measure", texts,
                                     E_COUNT);
}
