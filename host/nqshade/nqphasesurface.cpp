// The host's surface phase (489, "nqphasesurface"): the phase level of a material on which its
// surface properties are allocated. It keeps nothing of its own; the material owns it.
#include "nqshadestandin.h"

namespace {

NqCLASSREG phase_reg;

void *phase_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&phase_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterSurfacePhaseClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_PHASESURFACE, phase_dispatch, 0, "nqphasesurface", "nqshade", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &phase_reg);
}
