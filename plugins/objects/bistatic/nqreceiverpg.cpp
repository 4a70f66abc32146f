// The receiver's property gadget 3010 ("nqreceiverpg", on the site page 3014): its fields on the page scheme, each edit recorded on "NqCurrentPrims".
#include "plugins/objects/bistatic/nqreceiverpg.h"

#include "plugins/objects/bistatic/nqreceiver.h"
#include "nqsitecheckpg.h"

namespace {

NqLOCALE texts[3] = {
    {(char *)"ClassDescription", (char *)"Bistatic receiver", 0},
    {(char *)"ShowBases", (char *)"Render bases", 0},
    {(char *)"ShowBasesTip", (char *)"Render bistatic bases", 0},
};

NqCLASSREG page_reg;

const nqradaredit::SiteCheckPage page(NqCLID_RECEIVERPROPGADGET, "nqreceiverpg", NqCLID_RECEIVER,
                                      "models/geometrics/receiver", texts, NqRECEIVERA_ShowBases,
                                      NqRECEIVERPGM_SHOWBASES, &page_reg);

} // namespace

int NqRegisterReceiverPropGadgetClass(NqAPP *app) { return page.register_class(app); }
