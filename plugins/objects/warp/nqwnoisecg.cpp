// The noise tool bar (2855, plugins/objects/warp/nqwnoisecg.h).
#include "plugins/objects/warp/nqwnoisecg.h"

#include "nqwarpclass.h"

namespace {

// Describes the Wnoise control gadget as one static row built on the shared nqwarp::wnoise_panel;
// registration hands the row's address to s3cgad::register_bar and returns its result unchanged.
s3cgad::Bar bar = {NqCLID_WNOISECONTROLGADGET,
                   "nqwnoisecg",
                   "nqwarp",
                   "Wnoise gadget",
                   "models/geometrics/warpnoise",
                   &nqwarp::wnoise_panel,
                   NqWNOISECGM_WNOISE,
                   NULL,
                   0};

} // namespace

int NqRegisterWnoiseControlGadgetClass(NqAPP *app) { return s3cgad::register_bar(app, &bar); }
