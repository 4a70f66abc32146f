// The warp page (2848, plugins/objects/warp/nqwarppg.h).
#include "plugins/objects/warp/nqwarppg.h"

#include "nqwarpclass.h"
#include "plugins/objects/warp/nqwarp.h"

namespace {

// Describes a property page for NqCLID_WARP objects as data, reusing the tool bar's warp_panel;
// s3cgad::register_page receives its address.
NqLOCALE texts[] = {{(char *)"ClassDescription", (char *)"Angle Measure Property Gadget", 0}};
// The 1 after texts is its row count and must follow the table.
s3cgad::Page page = {NqCLID_WARPPROPGADGET,
                     "nqwarppg",
                     NqCLID_WARP,
                     "models/geometrics/warp",
                     "nqwarp",
                     texts,
                     1,
                     0,
                     &nqwarp::warp_panel,
                     NqWARPPGM_WARP,
                     NULL,
                     0};

} // namespace

int NqRegisterWarpPropGadgetClass(NqAPP *app) { return s3cgad::register_page(app, &page); }
