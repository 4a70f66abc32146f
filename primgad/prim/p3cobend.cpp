// The bend constructor gadget "p3cobend": the bending axis, the bending arc and the angle.
// Packed as axis start, arc start, axis end, arc end, angle.
#include "primgad/p3cobend.h"

#include "nqobj/nqlevel.h"
#include "primgad/p3constructor.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

// The fields below name these rows by plain number, not by an enum: a caption sits at an even
// index and its tool tip at the next odd one. A row put in the middle shifts the later numbers in
// the fields.
NqLOCALE locale[] = {
    {(char *)"AxisBegin", (char *)"Axis Start", 0},
    {(char *)"AxisBeginTip", (char *)"Start point for the bending axis", 0},
    {(char *)"AxisEnd", (char *)"Axis End", 0},
    {(char *)"AxisEndTip", (char *)"End point of the bending axis", 0},
    {(char *)"ArcStart", (char *)"Arc Start", 0},
    {(char *)"ArcStartTip", (char *)"Start point for the bending arc", 0},
    {(char *)"ArcEnd", (char *)"Arc End", 0},
    {(char *)"ArcEndTip", (char *)"Arc End", 0},
    {(char *)"Angle", (char *)"Angle", 0},
    {(char *)"AngleTip", (char *)"Bending angle", 0},
};

// The order here is the packing order, not that of the text table. The second field is therefore
// the arc start with caption 4 and tip 5, while the axis end with caption 2 and tip 3 comes third.
constexpr Field fields[] = {
    with_tip(stretched(vector_field(0, WINDOW, PAGE, NqCOBENDA_AxisOrigin, NqBENDCONSTRUCTORGADM_SETORIGIN)), 1),
    with_tip(stretched(vector_field(4, WINDOW, PAGE, NqCOBENDA_ArcOrigin, NqBENDCONSTRUCTORGADM_SETCURRORIGIN)), 5),
    with_tip(stretched(vector_field(2, WINDOW, PAGE, NqCOBENDA_AxisEnd, NqBENDCONSTRUCTORGADM_SETFROM)), 3),
    with_tip(stretched(vector_field(6, WINDOW, PAGE, NqCOBENDA_ArcEnd, NqBENDCONSTRUCTORGADM_SETTO)), 7),
    with_tip(float_field(8, WINDOW, PAGE, FILLX, NqUNIU_ANGLE, NqCOBENDA_Angle, NqBENDCONSTRUCTORGADM_SETANGLE), 9),
};

constexpr NqINT update_tags[] = {NqCOBENDA_AxisOrigin, NqCOBENDA_AxisEnd, NqCOBENDA_ArcOrigin,
                                 NqCOBENDA_ArcEnd,     NqCOBENDA_Angle,   NqPRIMM_TRANSFORM};

NqCLASSREG cobend_reg;

// The count 10 is written by hand and must follow the rows of the text table. The super class
// brings the switches shared by constructors, so its own register function is handed over here.
const Page page =
    p3page::define(NqCLID_BENDCONSTRUCTORGADGET, NqCLID_CONSTRUCTORPROPERTYGADGET, "p3cobend", NqCLID_BENDCONSTRUCTOR,
                   "models/geometrics/geometrics/BendConstructor", locale, 10, &cobend_reg)
        .with_fields(fields)
        .watching(update_tags)
        .converting(Converter::AFTER)
        .registering_super(NqRegisterConstructorPropertyGadgetClass);

} // namespace

int NqRegisterBendConstructorGadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
