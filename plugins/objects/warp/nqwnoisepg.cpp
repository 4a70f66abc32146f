// The noise page (2854, plugins/objects/warp/nqwnoisepg.h).
#include "plugins/objects/warp/nqwnoisepg.h"

#include "nqwarpclass.h"
#include "plugins/objects/warp/nqwnoise.h"

namespace {

// Describes the noise property page as one static row for objects of class NqCLID_WNOISE; it
// reuses nqwarp::wnoise_panel instead of listing widgets of its own, and registration passes the
// row to s3cgad::register_page.
NqLOCALE texts[] = {{(char *)"ClassDescription", (char *)"Angle Measure Property Gadget", 0}};
s3cgad::Page page = {NqCLID_WNOISEPROPGADGET,
                     "nqwnoisepg",
                     NqCLID_WNOISE,
                     "models/geometrics/warpnoise",
                     "nqwarp",
                     texts,
                     1,
                     0,
                     &nqwarp::wnoise_panel,
                     NqWNOISEPGM_WNOISE,
                     NULL,
                     0};

} // namespace

int NqRegisterWnoisePropGadgetClass(NqAPP *app) { return s3cgad::register_page(app, &page); }
