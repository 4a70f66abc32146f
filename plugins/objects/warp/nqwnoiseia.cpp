// The noise interactor (2851): the deformer interactor of the noise deformer
// (plugins/objects/warp/nqwnoiseia.h).
#include "plugins/objects/warp/nqwnoiseia.h"

#include "nqwarpclass.h"
#include "plugins/objects/warp/nqwnoise.h"

namespace {

// Builds the noise interactor class on the shared deformer interactor: the dispatcher only adds
// the constant kind, which names the noise deformer and this class record.
NqCLASSREG wnoiseia_reg;
const nqwarp::DeformerIa kind = {NqCLID_WNOISE, &wnoiseia_reg, false, false};

void *wnoiseia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return nqwarp::deformer_ia_dispatch(kind, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterIaWnoiseClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IAWARPBASE, NqCLID_IAWNOISE, wnoiseia_dispatch, 0, "nqwnoiseia", "nqwarp", NULL, 0, NULL, NULL};
    // Both the tool row and the control bar setup use this function, so a repeated call must
    // succeed without registering again.
    if (wnoiseia_reg.cl) return 1;
    return NqRegisterIaWarpBaseClass(app) && NqRegisterWnoiseClass(app) && NqClassRegister(app, &def, &wnoiseia_reg);
}
