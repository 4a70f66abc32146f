// The shrink-wrap interactor's control-bar gadget (2865, plugins/objects/warp/nqshrinkig.h).
#include "plugins/objects/warp/nqshrinkig.h"

#include "nqwarpclass.h"
#include "plugins/objects/warp/nqshrinkia.h"

namespace {

// The settings shown are the shrink-wrap interactor's, as its record describes them.
s3cgad::Control make_control()
{
    s3cgad::Control c = {NqCLID_SHRINKTOOLGADGET, "nqshrinkig",          "nqwarp", "tools/construction/shrinktool",
                         &nqwarp::shrink_panel,   NqSHRINKTGM_SETSHRINK, true};
    c.interactor = NqCLID_IASHRINK;
    return c;
}

s3cgad::Control control = make_control();

} // namespace

int NqRegisterShrinkToolGadgetClass(NqAPP *app) { return s3cgad::register_control(app, &control); }
