// The move constructor gadget "p3moveconstructor": the delta a move constructor adds.
#include "primgad/p3moveconstructor.h"

#include "nqobj/nqlevel.h"
#include "p3family.h"

namespace {

using p3::WriteKind;

NqLOCALE locale[] = {
    {(char *)"Delta", (char *)"Delta", 0},
    {(char *)"DeltaTip", (char *)"Delta", 0},
};

constexpr p3::FamilyWidget widgets[] = {
    {NqCLID_VECTORGADGET, 0, 1, NqVCGA_UnitType, NqUNIU_DISTANCE, true, false, NqMOVECONSTRUCTORGADM_SETDELTA,
     NqMOVECONSTRUCTORA_Delta, WriteKind::VECTOR, NqVCGA_UnitConverter},
};

constexpr NqINT update_tags[] = {NqMOVECONSTRUCTORA_Delta, NqPRIMM_TRANSFORM};

NqCLASSREG moveconstructor_reg;

const p3::Family family = {NqCLID_MOVECONSTRUCTORGADGET,
                           "p3moveconstructor",
                           NqCLID_MOVECONSTRUCTOR,
                           true,
                           false,
                           "models/geometrics/geometrics/MoveConstructor",
                           locale,
                           2,
                           widgets,
                           1,
                           update_tags,
                           2,
                           nullptr,
                           nullptr,
                           0,
                           &moveconstructor_reg};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return p3::family_dispatch(family, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterMoveConstructorGadgetClass(NqAPP *app) { return p3::family_register(family, app, dispatch); }
