// The geometry-manager wire (2587, "nqwigm"): a stripe wire that draws a manager as stripes
// across the face of its box spanned by the edges P0-P1 and P0-P2.
#include "plugins/objects/gmanag/nqwigm.h"

#include "nqwire/nqstripewire.h"
#include "plugins/objects/gmanag/nqgm.h"

int NqRegisterWiGmClass(NqAPP *app)
{
    static NqSTRIPEWIRE wire = {NqCLID_WIGM,
                                NqCLID_GM,
                                NqWIGMM_WIREFOROBJECT,
                                NqGMA_P0,
                                NqGMA_P1,
                                NqGMA_P2,
                                "nqwigm",
                                "nqgmanag",
                                "Geometry manager wire",
                                NqRegisterWiBooleanClass,
                                {},
                                NqWIRECOLOR_START};
    return NqRegisterStripeWireClass(app, &wire);
}
