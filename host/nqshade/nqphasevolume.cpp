// The host's volume phase (491, "nqphasevolume"): the phase level of a volumetric material on
// which its volume properties are allocated. It keeps nothing of its own; the material owns it.
#include "nqshadestandin.h"
#include "oops/nqattrtable.h"

namespace {

NqCLASSREG phase_reg;

// It keeps no attributes of its own: the table holds none.
const NqTAGNAME phase_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS phase_class = {phase_attrs, nullptr, "VolumePhase", nullptr, nullptr, nullptr};

void *phase_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &phase_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&phase_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterVolumePhaseClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_PHASEVOLUME, phase_dispatch, 0, "nqphasevolume", "nqshade", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &phase_reg);
}
