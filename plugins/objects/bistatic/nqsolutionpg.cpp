// The solution's property gadget 3007 ("nqsolutionpg", on the site page 3014): its fields on the page scheme, each edit recorded on "NqCurrentPrims".
#include "plugins/objects/bistatic/nqsolutionpg.h"

#include "plugins/objects/bistatic/nqsolution.h"
#include "nqsitecheckpg.h"

namespace {

NqLOCALE texts[3] = {
    {(char *)"ClassDescription", (char *)"Radar solution", 0},
    {(char *)"ShowBases", (char *)"Render bases", 0},
    {(char *)"ShowBasesTip", (char *)"Render bistatic bases", 0},
};

NqCLASSREG page_reg;

const nqradaredit::SiteCheckPage page(NqCLID_SOLUTIONPROPGADGET, "nqsolutionpg", NqCLID_SOLUTION,
                                      "models/geometrics/solution", texts, NqSOLUTIONA_ShowBases,
                                      NqSOLUTIONPGM_SHOWBASES, &page_reg);

} // namespace

int NqRegisterSolutionPropGadgetClass(NqAPP *app) { return page.register_class(app); }
