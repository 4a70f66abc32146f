// The group constructor gadget "p3cogroup": the weight with which the group moves its target
// points. The weight field takes no unit converter and shows no tool tip.
#include "primgad/p3cogroup.h"

#include "nqobj/nqlevel.h"
#include "primgad/p3constructor.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

NqLOCALE locale[] = {
    {(char *)"Weight", (char *)"Weight", 0},
    {(char *)"WeightTip", (char *)"Weight in which the object affects the target points", 0},
};

constexpr Field fields[] = {
    without_converter(float_field(0, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqCOGROUPA_Weight, NqCOGROUPGM_WEIGHT)),
};

constexpr NqINT update_tags[] = {NqCOGROUPA_Weight};

NqCLASSREG cogroup_reg;

const Page page =
    p3page::define(NqCLID_GROUPCONSTRUCTORGADGET, NqCLID_CONSTRUCTORPROPERTYGADGET, "p3cogroup", NqCLID_COGROUP,
                   "models/geometrics/geometrics/pointtranslator", locale, 2, &cogroup_reg)
        .with_fields(fields)
        .watching(update_tags)
        .converting(Converter::AFTER)
        .registering_super(NqRegisterConstructorPropertyGadgetClass);

} // namespace

int NqRegisterGroupConstructorGadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
