// The stand-in's gadget classes in the order the host registers them: the value widgets,
// then the property-gadget root and the properties window that shows its gadgets.
#include "nqgad/nqaxiscurve.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqcanvasgad.h"
#include "nqgad/nqchannelgad.h"
#include "nqgad/nqcurvegad.h"
#include "nqgad/nqenumcycle.h"
#include "nqgad/nqeditmode.h"
#include "nqcode/nqprogmodel.h"
#include "nqgad/nqguimodel.h"
#include "nqgad/nqimageeffectgad.h"
#include "nqgad/nqjointed.h"
#include "nqgad/nqlistview.h"
#include "nqgad/nqrenamelv.h"
#include "nqgad/nqsdstypegad.h"
#include "nqgad/nqtabbed.h"
#include "nqgad/nqtreeview.h"
#include "nqgadstandin.h"

// Brings the gadget classes into being by walking one table of registration functions from top to
// bottom, passing each the same application. The first entry that answers 0 ends the walk and the
// whole call answers 0; entries after it are not run, and the classes registered before it are
// left as they are, since nothing is undone here. An entry may stand for several classes, as
// NqRegisterGuiGadgetClasses does with two. A new class joins by adding its function to the table,
// which needs the common signature: application in, nonzero for success.
int NqRegisterGadClasses(NqAPP *app)
{
    // clang-format off
    static int (*const registrations[])(NqAPP *) = {
        NqRegisterStringGadgetClass,
        NqRegisterCheckboxClass,
        NqRegisterSliderClass,
        NqRegisterCycleClass,
        NqRegisterListLayerCycleClass,
        NqRegisterChannelGadgetClass,
        NqRegisterRadioButtonClass,
        NqRegisterIntegerGadgetClass,
        NqRegisterAxisGadgetClass,
        NqRegisterFloatGadgetClass,
        NqRegisterVectorGadgetClass,
        NqRegisterColorGadgetClass,
        NqRegisterKnotGadgetClass,
        NqRegisterChannelValueGadgetClass,
        NqRegisterTimeGadgetClass,
        NqRegisterIntValueGadgetClass,
        NqRegisterPropertiesGadgetsClass,
        NqRegisterPropertiesWindowClass,
        NqRegisterEditModeGadgetClass,
        NqRegisterMxSuperGadgetClass,
        NqRegisterTabbedClass,
        NqRegisterListViewClass,
        NqRegisterRenameListViewClass,
        NqRegisterCurveGadgetClass,
        NqRegisterAxisGradientGadgetClass,
        NqRegisterAxisCurveGadgetClass,
        NqRegisterJointGadgetClass,
        NqRegisterSDSTypeGadgetClass,
        NqRegisterBrowseGadgetClass,
        NqRegisterGuiModelClass,
        NqRegisterGuiGadgetClasses,
        NqRegisterProgressGadgetClass,
        NqRegisterTreeViewClass,
        NqRegisterEnumCycleClass,
        NqRegisterPostImageEffectModelGadgetClass,
        NqRegisterImageEffectGadgetClass,
        NqRegisterUserImageGadgetClass,
        NqRegisterCanvasGadgetClass,
    };
    // clang-format on
    for (auto *registration : registrations)
        if (!registration(app)) return 0;
    // Reached only when no entry answered 0, so 1 vouches for the whole table and not just for its
    // last entry.
    return 1;
}
