// The path-level gadget "p3pathle": how a path level turns its targets along the path, and
// whether the path is travelled at constant speed.
#include "primgad/p3pathle.h"

#include "nqobj/nqlevel.h"
#include "p3family.h"

namespace {

using p3::WriteKind;

NqLOCALE locale[] = {
    {(char *)"LevelType", (char *)"Path rotation type", 0},
    {(char *)"TipLevelType", (char *)"Defines how the the path rotates target objects", 0},
    {(char *)"ConstantSpeed", (char *)"Constant Speed", 0},
    {(char *)"TipConstantSpeed", (char *)"Path is travelled at constant speed", 0},
    {(char *)"NoBanking", (char *)"No banking", 0},
    {(char *)"Curvature", (char *)"Banking by curvature", 0},
    {(char *)"Cumulative", (char *)"Cumulative banking", 0},
    {(char *)"Aeroplane", (char *)"Aeroplane banking", 0},
    {(char *)"NoRotation", (char *)"No rotation", 0},
};

// The cycle's position is the path level's type.
char *type_labels[6];
constexpr int type_entries[] = {4, 5, 6, 7, 8};

constexpr p3::FamilyWidget widgets[] = {
    {NqCLID_CYCLE, 0, 1, 0, 0, false, true, NqPALGM_SETTYPE, NqPALA_Type, WriteKind::INT, 0},
    {NqCLID_CHECKBOX, 2, 3, 0, 0, true, false, NqPALGM_SETCONSTANTSPEED, NqPALA_ConstantSpeed, WriteKind::INT, 0},
};

constexpr NqINT update_tags[] = {NqPALA_Type, NqPALA_ConstantSpeed};

NqCLASSREG pathle_reg;

const p3::Family family = {NqCLID_PATHLEVELGADGET,
                           "p3pathle",
                           NqCLID_PATHLEVEL,
                           true,
                           true,
                           "models/geometrics/primitives/pathlevelobject",
                           locale,
                           9,
                           widgets,
                           2,
                           update_tags,
                           2,
                           type_labels,
                           type_entries,
                           5,
                           &pathle_reg};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return p3::family_dispatch(family, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterPathLevelGadgetClass(NqAPP *app) { return p3::family_register(family, app, dispatch); }
