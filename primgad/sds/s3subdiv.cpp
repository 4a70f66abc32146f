// The subdivision-surface tool bar (1237, "s3subdiv"): its registration and the state its class
// keeps for all its bars.
#include "s3subdivdata.h"

namespace {

NqCLASSREG subdivtool_reg;
int invertiterations = 4;

} // namespace

namespace s3subdiv {

NqAPP *app() { return subdivtool_reg.app; }
const char *text(int n) { return NqClassRegText(&subdivtool_reg, n); }
int invert_iterations() { return invertiterations; }

} // namespace s3subdiv

int NqRegisterSubDivisionToolGadgetClass(NqAPP *app)
{
    (void)app;
    return 0;
}
