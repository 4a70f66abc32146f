// The warp tool bar (2476, plugins/objects/warp/nqwarpcg.h).
#include "plugins/objects/warp/nqwarpcg.h"

#include "nqwarpclass.h"

namespace {

// Describes a tool bar around nqwarp::warp_panel purely as data; s3cgad::register_bar receives its
// address and registers the class.
s3cgad::Bar bar = {
    NqCLID_WARPCONTROLGADGET, "nqwarpcg", "nqwarp", "Warp gadget", "models/geometrics/warp", &nqwarp::warp_panel,
    NqWARPCGM_WARP,           NULL,       0};

} // namespace

int NqRegisterWarpControlGadgetClass(NqAPP *app) { return s3cgad::register_bar(app, &bar); }
