// The shrink-wrap interactor's control-bar gadget (2865, plugins/objects/warp/nqshrinkig.h).
#include "plugins/objects/warp/nqshrinkig.h"

#include "nqwarpclass.h"

namespace {

s3cgad::Control control = {NqCLID_SHRINKTOOLGADGET, "nqshrinkig",          "nqwarp", "tools/construction/shrinktool",
                           &nqwarp::shrink_panel,   NqSHRINKTGM_SETSHRINK, true};

} // namespace

int NqRegisterShrinkToolGadgetClass(NqAPP *app) { return s3cgad::register_control(app, &control); }
