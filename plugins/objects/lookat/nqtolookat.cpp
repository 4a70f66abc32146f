// The look-at tool (2439, "nqtolookat"): the construction tool that starts the interactor
// 2438, a row of the tool design; it also registers the look-at's point handles
// with the host's selected-edge helper, edited by the move interactor. It has defaults only
// while its interactor runs on its layer; a macro dragged then is named "Lookat_0".
#include "nqia/nqiaregistry.h"
#include "nqia/nqtool.h"
#include "nqlookatpicture.h"
#include "plugins/objects/lookat/nqlookat.h"
#include "selgad/s3ctool.h"

namespace {

const char *const lookat_xpm[] = {NQLOOKAT_PICTURE("32", "    ")};

s3ctool::Tool lookat_tool = {NqCLID_LOOKATTOOL,
                             "nqtolookat",
                             "nqlookat",
                             NqCLID_IALOOKAT,
                             NqRegisterIaLookAtClass,
                             {"nqlookat1/lookat", lookat_xpm, 32},
                             "tools/construction/LookAt",
                             {"Tool", "Look At", "Create a Look At constructor object", "Look At rotator", "Lookat"},
                             {},
                             {},
                             NULL,
                             true};

} // namespace

int NqRegisterLookAtToolClass(NqAPP *app)
{
    if (!NqRegisterToolClass(app) || !s3ctool::register_tool(app, &lookat_tool)) return 0;
    s3ctool::install_tool(&lookat_tool, NqCLID_CONSTRUCTIONGROUP);
    if (NqClassFind(NqCLID_SELHELPSELECTEDGE))
        NqSendClassMsg3(NqCLID_SELHELPSELECTEDGE, NqSHSECM_REGISTERHANDLE, NqIntToWord(NqCLID_LOOKAT),
                        NqIntToWord(NqLOOKATH_EDGE), NqIASEA_Interactor, NqIntToWord(NqCLID_IAMOVE), NqTAG_END);
    return 1;
}
