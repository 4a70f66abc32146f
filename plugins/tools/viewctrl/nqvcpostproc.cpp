// The post-process tool: has the view apply its post effects; it records nothing.
#include "nqvcfamily.h"
#include "nqwin/nqview.h"
#include "nqwin/nqvmodel.h"
#include "plugins/tools/viewctrl/nqvctool.h"

namespace {

using namespace vcfamily;

// Reaches the view in two steps, since the tool follows a view model and not the view itself: it
// reads the view from the model and then sends that view one refresh message. No attribute is
// changed on the way, so there is no state for the button to show and the row takes no_update.
// Pressing again simply sends the message again.
const char *const picture[] = {"24 24 4 1",
                               "  c None",
                               ". c #000000",
                               "+ c #FFFFFF",
                               "% c #0000FF",
                               "                        ",
                               "                        ",
                               "                        ",
                               "   ..................   ",
                               "   .              + .   ",
                               "   . %    %    %   +.   ",
                               "   .+   %    %    % .   ",
                               "   . +%    %    %   .   ",
                               "   .  +  %    %     .   ",
                               "   .   +    %    %  .   ",
                               "   . %  + %    %    .   ",
                               "   .    %+   %    % .   ",
                               "   .  %   +%    %   .   ",
                               "   .     % +  %     .   ",
                               "   .   %    +    %  .   ",
                               "   . %    %  + %    .   ",
                               "   .    %    %+   % .   ",
                               "   .  %    %   +%   .   ",
                               "   .     %    % +   .   ",
                               "   .             +  .   ",
                               "   ..................   ",
                               "                        ",
                               "                        ",
                               "                        "};

// Gives back the tool even when no message was sent, so a caller can't read success from it.
void *action(const Row *, NqOBJ *tool, Data *d)
{
    // Must start at NULL: without a view model the read below is skipped, and the later test
    // relies on this value.
    NqOBJ *view = NULL;
    // A view model may have no view attached, so having a model is not enough to go on.
    if (d->viewmodel) NqGetAttrs(d->viewmodel, NqVMODA_View, &view, NqTAG_END);
    // Sent straight to the view, not through record_call as the reset tool does with its message.
    if (view) NqSendMsgA3(view, NqVM_REFRESHPOSTPROCESS, NULL, NULL, NULL);
    return tool;
}

Row row = {NqCLID_VCPOSTPROCTOOL,
           "nqvcpostproc",
           {"nqviewctrl/vcpostproc", picture},
           "PostProc",
           "Post",
           "Post Process",
           "Apply post effects to the view",
           "tools/viewctrl/vcpostproc",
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

int NqRegisterVcPostProcToolClass(NqAPP *app) { return register_row(app, &row); }
