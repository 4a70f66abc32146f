// The target's property gadget 3001 ("nqtargetpg", on the site page 3014): its fields on the page scheme, each edit recorded on "NqCurrentPrims".
#include "plugins/objects/bistatic/nqtargetpg.h"

#include "plugins/objects/bistatic/nqtarget.h"
#include "nqsitecheckpg.h"

namespace {

NqLOCALE texts[3] = {
    {(char *)"ClassDescription", (char *)"Radar target", 0},
    {(char *)"EnableTracking", (char *)"Tracking", 0},
    {(char *)"EnableTrackingTip", (char *)"Enable tracking", 0},
};

NqCLASSREG page_reg;

const nqradaredit::SiteCheckPage page(NqCLID_TARGETPROPGADGET, "nqtargetpg", NqCLID_TARGET, "models/geometrics/target",
                                      texts, NqTARGETA_Tracking, NqTARGETPGM_TRACKING, &page_reg);

} // namespace

int NqRegisterTargetPropGadgetClass(NqAPP *app) { return page.register_class(app); }
