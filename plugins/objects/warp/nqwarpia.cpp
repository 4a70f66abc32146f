// The warp interactor (2374): the deformer interactor of the warp (plugins/objects/warp/nqwarpia.h).
#include "plugins/objects/warp/nqwarpia.h"

#include "nqwarpclass.h"
#include "plugins/objects/warp/nqwarp.h"

namespace {

// Binds the shared deformer interactor to the warp: the constant kind holds the choices, and the
// dispatcher passes each message on with it.
NqLOCALE texts[] = {{(char *)"DefaultName", (char *)"Warp", 0}};
NqCLASSREG warpia_reg;
const nqwarp::DeformerIa kind = {NqCLID_WARP, &warpia_reg, true, true};

void *warpia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return nqwarp::deformer_ia_dispatch(kind, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterIaWarpClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IAWARPBASE, NqCLID_IAWARP, warpia_dispatch, 0, "nqwarpia", "nqwarp", texts, 1, NULL, NULL};
    if (warpia_reg.cl) return 1;
    // The superclass and the deformer class that kind names are registered first; the first
    // failure stops the chain.
    return NqRegisterIaWarpBaseClass(app) && NqRegisterWarpClass(app) && NqClassRegister(app, &def, &warpia_reg);
}
