// The warp wireframe (2846, "nqwarpw"): a stripe wire that draws every box deformer as stripes
// over the face of its box spanned by P0, P1 and P2.
#include "plugins/objects/warp/nqwarpw.h"

#include "nqwire/nqstripewire.h"
#include "plugins/objects/warp/nqwarpb.h"

int NqRegisterWarpWireClass(NqAPP *app)
{
    static NqSTRIPEWIRE wire = {NqCLID_WARPWIRE,
                                NqCLID_WARPBASE,
                                NqWARPWM_WIREFOROBJECT,
                                NqWARPBASEA_P0,
                                NqWARPBASEA_P1,
                                NqWARPBASEA_P2,
                                "nqwarpw",
                                "nqwarp",
                                "Parallel Mapping",
                                NqRegisterWiBooleanClass,
                                {},
                                NqWIRECOLOR_START};
    return NqRegisterStripeWireClass(app, &wire);
}
