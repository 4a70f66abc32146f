// The rotation constructor gadget "p3rotconstructor": the angle about the constructor's axis.
#include "primgad/p3rotconstructor.h"

#include "nqobj/nqlevel.h"
#include "p3family.h"

namespace {

using p3::WriteKind;

NqLOCALE locale[] = {
    {(char *)"Angle", (char *)"Angle", 0},
    {(char *)"AngleTip", (char *)"Rotation angle about the axis", 0},
};

constexpr p3::FamilyWidget widgets[] = {
    {NqCLID_FLOATGADGET, 0, 1, NqFLGA_UnitType, NqUNIU_ANGLE, true, false, NqROTCONSTRUCTORGADM_SETANGLE,
     NqROTCONSTRUCTORA_Angle, WriteKind::FLOAT, NqFLGA_UnitConverter},
};

constexpr NqINT update_tags[] = {NqROTCONSTRUCTORA_Angle, NqPRIMM_TRANSFORM};

NqCLASSREG rotconstructor_reg;

const p3::Family family = {NqCLID_ROTCONSTRUCTORGADGET,
                           "p3rotconstructor",
                           NqCLID_ROTCONSTRUCTOR,
                           true,
                           false,
                           "models/geometrics/geometrics/RotateConstructor",
                           locale,
                           2,
                           widgets,
                           1,
                           update_tags,
                           2,
                           nullptr,
                           nullptr,
                           0,
                           &rotconstructor_reg};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return p3::family_dispatch(family, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterRotConstructorGadgetClass(NqAPP *app) { return p3::family_register(family, app, dispatch); }
