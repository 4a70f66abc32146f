// The lattice gadget "p3lattic": the point counts of a lattice in U, V and W. Its registration
// binds it to no object class.
#include "primgad/p3lattic.h"

#include "nqobj/nqlevel.h"
#include "p3family.h"

namespace {

using p3::WriteKind;

NqLOCALE locale[] = {
    {(char *)"CountU", (char *)"Point count in U", 0},
    {(char *)"CountV", (char *)"Point count in V", 0},
    {(char *)"CountW", (char *)"Point count in W", 0},
};

constexpr p3::FamilyWidget widgets[] = {
    {NqCLID_INTEGER, 0, -1, 0, 0, false, false, NqLATPGM_SETCOUNTU, NqLATTA_CountU, WriteKind::INT, 0},
    {NqCLID_INTEGER, 1, -1, 0, 0, false, false, NqLATPGM_SETCOUNTV, NqLATTA_CountV, WriteKind::INT, 0},
    {NqCLID_INTEGER, 2, -1, 0, 0, false, false, NqLATPGM_SETCOUNTW, NqLATTA_CountW, WriteKind::INT, 0},
};

constexpr NqINT update_tags[] = {NqLATTA_CountU, NqLATTA_CountV, NqLATTA_CountW};

NqCLASSREG lattic_reg;

const p3::Family family = {NqCLID_LATTICEPROPGAD,
                           "p3lattic",
                           NqCLID_LATTICE,
                           false,
                           true,
                           "models/geometrics/geometrics/geometriclattice",
                           locale,
                           3,
                           widgets,
                           3,
                           update_tags,
                           3,
                           nullptr,
                           nullptr,
                           0,
                           &lattic_reg};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return p3::family_dispatch(family, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterLatticePropGadgetClass(NqAPP *app) { return p3::family_register(family, app, dispatch); }
