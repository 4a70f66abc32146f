// The shrink-wrap tool bar (2862, plugins/objects/warp/nqshrinkcg.h).
#include "plugins/objects/warp/nqshrinkcg.h"

#include "nqwarpclass.h"

namespace {

// Describes a tool bar as data, pointing at the shared nqwarp shrink panel and passing a watched
// list with its length of 1, and registers it through s3cgad.
const NqINT watched[] = {140081};
s3cgad::Bar bar = {NqCLID_SHRINKCONTROLGADGET,
                   "nqshrinkcg",
                   "nqwarp",
                   "Shrink gadget",
                   "tools/construction/shrinktool",
                   &nqwarp::shrink_panel,
                   NqSHRINKCGM_SHRINK,
                   watched,
                   1};

} // namespace

int NqRegisterShrinkControlGadgetClass(NqAPP *app) { return s3cgad::register_bar(app, &bar); }
