// The host's bend constructor (1782): a constructor with its axis, arc and angle (NqCOBENDA_).
#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

// Four points and one stored angle; no row derives the angle from the points, so a caller that
// moves them sets it too.
const NqTAGNAME bend_attrs[] = {
    point<NqCOBENDA_AxisOrigin>("AxisOrigin"), point<NqCOBENDA_AxisEnd>("AxisEnd"),
    point<NqCOBENDA_ArcOrigin>("ArcOrigin"),   point<NqCOBENDA_ArcEnd>("ArcEnd"),
    number<NqCOBENDA_Angle>("Angle"),          NqTAGNAME{},
};

const NqATTRCLASS bend_class = table_of(bend_attrs, "BendConstructor");

NqCLASSREG bend_reg;

void *bend_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // The table gets the first chance at each method, and what it does not handle falls through to
    // the lines below.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &bend_class, &answer)) return answer;
    // Runs for the class object only, so that freeing never happens on behalf of an instance.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&bend_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterBendConstructorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_CONSTRUCTOR,
                                   NqCLID_BENDCONSTRUCTOR,
                                   bend_dispatch,
                                   0,
                                   "nqbendconstructor",
                                   "nqobj",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    // Registers the constructor before its subclass; a failure there skips the second call and
    // returns 0.
    return NqRegisterConstructorClass(app) && NqClassRegister(app, &def, &bend_reg);
}
