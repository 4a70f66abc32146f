// The group constructor gadget "p3cogroup": the weight with which the group moves its target
// points. The weight field takes no unit converter and shows no tool tip.
#include "primgad/p3cogroup.h"

#include "nqobj/nqlevel.h"
#include "p3family.h"

namespace {

using p3::WriteKind;

NqLOCALE locale[] = {
    {(char *)"Weight", (char *)"Weight", 0},
    {(char *)"WeightTip", (char *)"Weight in which the object affects the target points", 0},
};

constexpr p3::FamilyWidget widgets[] = {
    {NqCLID_FLOATGADGET, 0, -1, 0, 0, true, false, NqCOGROUPGM_WEIGHT, NqCOGROUPA_Weight, WriteKind::FLOAT, 0},
};

constexpr NqINT update_tags[] = {NqCOGROUPA_Weight};

NqCLASSREG cogroup_reg;

const p3::Family family = {NqCLID_GROUPCONSTRUCTORGADGET,
                           "p3cogroup",
                           NqCLID_COGROUP,
                           true,
                           false,
                           "models/geometrics/geometrics/pointtranslator",
                           locale,
                           2,
                           widgets,
                           1,
                           update_tags,
                           1,
                           nullptr,
                           nullptr,
                           0,
                           &cogroup_reg};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return p3::family_dispatch(family, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterGroupConstructorGadgetClass(NqAPP *app) { return p3::family_register(family, app, dispatch); }
