// The entry of libnqvulkan: the Vulkan window (with its draw context), the settings model as
// the Vulkan canvas's extension of every view model, and its page in the window-properties
// classes, each registered only where the host has what it builds on.
#include <stdio.h>

#include "nqwin/nqviewbar.h"
#include "nqwin/nqvmodel.h"
#include "oops/nqoops.h"
#include "plugins/canvas/vulkan/nqvulkan.h"

#include "nqsystem/nqsystem.h"

namespace {
NqLOCALE plugin_texts[1] = {{(char *)"Vulkan", (char *)"Vulkan", 0}};
NqLOCALE *plugin_locale;
} // namespace

int NqLibraryInit(NqAPP *app)
{
    printf("Vulkan plugin called\n");
    if (NqClassFind(NqCLID_CANVAS) && !NqRegisterVulkanClass(app)) return 0;
    if (NqClassFind(NqCLID_VMODEL)) {
        if (!NqRegisterVulkanModelClass(app)) return 1;
        if (!plugin_locale) plugin_locale = NqAppOpenLocale(app, "nqvulkan", "plugin", plugin_texts, 1);
        NqSendClassMsgA3(NqCLID_VMODEL, NqVMODCM_REGISTEREXTENSION, plugin_locale[0].value,
                         NqIntToWord(NqCLID_VULKANMODEL), NULL);
    }
    if (NqClassFind(NqCLID_WINPROPS)) {
        if (!NqRegisterVulkanGadgetClass(app)) return 1;
        NqSendClassMsgA3(NqCLID_WINPROPS, NqWINPROPSCM_INSTALLCANVASPAGE, NqIntToWord(NqCLID_VULKANCANVAS),
                         NqIntToWord(NqCLID_VULKANMODEL), NqIntToWord(NqCLID_VULKANGADGET));
        NqSendClassMsgA3(NqCLID_UVWINPROPS, NqUVWINPROPSCM_INSTALLCANVASPAGE, NqIntToWord(NqCLID_VULKANCANVAS),
                         NqIntToWord(NqCLID_VULKANMODEL), NqIntToWord(NqCLID_VULKANGADGET));
    }
    if (NqClassFind(NqCLID_CANVASPROPS))
        NqSendClassMsgA3(NqCLID_CANVASPROPS, NqCANVASPROPSCM_INSTALLCANVASPAGE, NqIntToWord(NqCLID_VULKANCANVAS),
                         NqIntToWord(NqCLID_VULKANMODEL), NqIntToWord(NqCLID_VULKANGADGET));
    printf("Vulkan plugin succesfully intialized\n");
    fflush(stdout);
    return 1;
}

int NqLibraryFree(NqAPP *app)
{
    if (plugin_locale) NqAppCloseLocale(app, plugin_locale, 1);
    plugin_locale = NULL;
    return 1;
}
