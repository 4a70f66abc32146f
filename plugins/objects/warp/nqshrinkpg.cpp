// The shrink-wrap page (2863, plugins/objects/warp/nqshrinkpg.h).
#include "plugins/objects/warp/nqshrinkpg.h"

#include "nqobj/nqlevel.h"
#include "nqobj/nqshrink.h"
#include "nqwarpclass.h"

namespace {

NqLOCALE texts[] = {{(char *)"ClassDescription", (char *)"Angle Measure Property Gadget", 0}};
// A change of the object's wiring (its targets) refreshes the page too.
const NqINT watched[] = {140081};
// The two counts of 1 are the lengths of texts and watched, written by hand, so a row added to
// either array needs its count raised too.
s3cgad::Page page = {NqCLID_SHRINKPROPGADGET,
                     "nqshrinkpg",
                     NqCLID_SHRINK,
                     "tools/construction/shrinktool",
                     "nqwarp",
                     texts,
                     1,
                     0,
                     &nqwarp::shrink_panel,
                     NqSHRINKPGM_SHRINK,
                     watched,
                     1};

} // namespace

int NqRegisterShrinkPropGadgetClass(NqAPP *app)
{
    // The shrink class goes first because the page names NqCLID_SHRINK; if that fails, && stops
    // here and the result is 0 with no page registered.
    return NqRegisterShrinkClass(app) && s3cgad::register_page(app, &page);
}
