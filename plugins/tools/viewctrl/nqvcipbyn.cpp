// The surface-normal input-plane tool: a click on a surface puts the input plane on it.
#include "nqvcfamily.h"
#include "nqwin/nqvmodel.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// Arms a mode rather than moving the input plane itself: a press records one transform type on the
// followed view model, and nothing else happens here. The row ties the class id, the icon, the
// texts and the callbacks together, and the registration function at the end hands it to
// register_row. Everything else sits in an unnamed namespace, so the sibling tools can reuse the
// names picture, action and row without clashing at link time.
const char *const picture[] = {"24 24 4 1",
                               "  c None",
                               ". c #000000",
                               "+ c #FFFFFF",
                               "% c #0000FF",
                               "                        ",
                               "                        ",
                               "                        ",
                               "   ..................   ",
                               "   .    +           .   ",
                               "   .  %  +  %  %  % .   ",
                               "   .  %  %+ %  %  % .   ",
                               "   .  %  % +%  %  % .   ",
                               "   .  %  %  +  %  % .   ",
                               "   .  %  %  %+ %  % .   ",
                               "   .  %  %  % +%  % .   ",
                               "   .  %  %  %  +  % .   ",
                               "   .  %  %  %  %+ % .   ",
                               "   .  %  %  %  % +% .   ",
                               "   .  %  %  %  %  + .   ",
                               "   .  %  %  %  %  %+.   ",
                               "   .+ %  %  %  %  % .   ",
                               "   . +%  %  %  %  % .   ",
                               "   .  +  %  %  %  % .   ",
                               "   .   +            .   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

void *action(const Row *, NqOBJ *tool, Data *d)
{
    // The transform type is a single value, so this replaces the mode that another tool, such as
    // pan and zoom, may have set. Without a view model the press does nothing, yet the tool is
    // still returned.
    if (d->viewmodel) record_set(d->viewmodel, "NqCurrentView", {{NqVMODA_TransformType, NqVMTT_DEFINEZBYRAYHIT}});
    return tool;
}

// The initialiser is positional: entries must keep the order in which Row declares its members.
Row row = {NqCLID_VCIPBYNTOOL,
           "nqvcipbyn",
           {"nqviewctrl/vcipbyn", picture},
           "Ipbyn",
           "IPN",
           "Define input plane by the surface normal",
           "IP by Surface Normal",
           "tools/viewctrl/vcipbyn",
           NONE,
           NqVCTT_3D,
           no_update,
           action,
           nullptr,
           0,
           false,
           {},
           {},
           nullptr};

} // namespace

int NqRegisterVcIpbyNToolClass(NqAPP *app) { return register_row(app, &row); }
