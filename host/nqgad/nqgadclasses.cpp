// The stand-in's gadget classes in the order the host registers them: the value widgets,
// then the property-gadget root and the properties window that shows its gadgets.
#include "nqgadstandin.h"

int NqRegisterGadClasses(NqAPP *app)
{
    return NqRegisterStringGadgetClass(app) && NqRegisterCheckboxClass(app) && NqRegisterSliderClass(app) &&
           NqRegisterCycleClass(app) && NqRegisterRadioButtonClass(app) && NqRegisterIntegerGadgetClass(app) &&
           NqRegisterAxisGadgetClass(app) && NqRegisterFloatGadgetClass(app) && NqRegisterVectorGadgetClass(app) &&
           NqRegisterKnotGadgetClass(app) && NqRegisterChannelValueGadgetClass(app) && NqRegisterTimeGadgetClass(app) &&
           NqRegisterIntValueGadgetClass(app) && NqRegisterPropertiesGadgetsClass(app) &&
           NqRegisterPropertiesWindowClass(app) && NqRegisterMxSuperGadgetClass(app);
}
