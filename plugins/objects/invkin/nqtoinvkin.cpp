// The inverse-kinematics tool (2469, "nqtoinvkin"): the construction tool that starts the
// interactor 2467, a row of the tool design. It has defaults only while its
// interactor runs on its layer; a macro dragged then is named "Inv.Kin_0", else "Inv.Kin".
#include "nqia/nqtool.h"
#include "nqinvkinpicture.h"
#include "plugins/objects/invkin/nqinvkin.h"
#include "selgad/s3ctool.h"

namespace {

const char *const invkin_xpm[] = {NQINVKIN_PICTURE("32", "    ")};

s3ctool::Tool invkin_tool = {NqCLID_INVKINTOOL,
                             "nqtoinvkin",
                             "nqinvkin",
                             NqCLID_IAINVKIN,
                             NqRegisterIaInvKinClass,
                             {"nqinvkin1/invkin", invkin_xpm, 32},
                             "tools/construction/InvKin",
                             {"Tool", "Inv.Kin", "Create a Inverse Kinematics object", "Inv. Kinem object", "Inv.Kin"},
                             {},
                             {},
                             NULL,
                             true};

} // namespace

int NqRegisterInvKinToolClass(NqAPP *app)
{
    if (!NqRegisterToolClass(app) || !s3ctool::register_tool(app, &invkin_tool)) return 0;
    s3ctool::install_tool(&invkin_tool, NqCLID_CONSTRUCTIONGROUP);
    return 1;
}
