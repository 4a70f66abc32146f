// The rotation constructor gadget "p3rotconstructor": the angle about the constructor's axis.
#include "primgad/p3rotconstructor.h"

#include "nqobj/nqlevel.h"
#include "primgad/p3constructor.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

// Describes a gadget with a single angle field for rotation constructors, built on the constructor
// property gadget and registered through p3page. There is no entry enum, so the rows are addressed
// by number: 0 is the label, 1 the tip.
NqLOCALE locale[] = {
    {(char *)"Angle", (char *)"Angle", 0},
    {(char *)"AngleTip", (char *)"Rotation angle about the axis", 0},
};

// The leading 0 and the closing 1 are rows of locale.
constexpr Field fields[] = {
    with_tip(float_field(0, WINDOW, PAGE, FILLX, NqUNIU_ANGLE, NqROTCONSTRUCTORA_Angle, NqROTCONSTRUCTORGADM_SETANGLE),
             1),
};

// Besides the angle's own attribute the page watches the transform tag.
constexpr NqINT update_tags[] = {NqROTCONSTRUCTORA_Angle, NqPRIMM_TRANSFORM};

NqCLASSREG rotconstructor_reg;

// The 2 is the number of locale rows, written out, so it must change when a text is added.
const Page page = p3page::define(NqCLID_ROTCONSTRUCTORGADGET, NqCLID_CONSTRUCTORPROPERTYGADGET, "p3rotconstructor",
                                 NqCLID_ROTCONSTRUCTOR, "models/geometrics/geometrics/RotateConstructor", locale, 2,
                                 &rotconstructor_reg)
                      .with_fields(fields)
                      .watching(update_tags)
                      .converting(Converter::AFTER)
                      .registering_super(NqRegisterConstructorPropertyGadgetClass);

} // namespace

int NqRegisterRotConstructorGadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
