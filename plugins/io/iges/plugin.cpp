// The IGES plug-in's entry: the format announced to the filer, the options model and gadgets
// bound to the requesters where the host has them, and the option store of the process.
#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqigespriv.h"
#include "oops/nqoops.h"
#include "plugins/io/iges/nqiges.h"

namespace nqiges {

CConfiguration *g_Config = nullptr;
NqAPP *g_PluginApp = nullptr;

} // namespace nqiges

using namespace nqiges;

int NqLibraryInit(NqAPP *app)
{
    if (g_PluginApp) return 1;
    g_PluginApp = app;
    if (RegisterIGESClass(app)) CreateConfig();
    return 1;
}

int NqLibraryFree(NqAPP *)
{
    if (g_PluginApp) DeleteConfig();
    g_PluginApp = nullptr;
    return 0;
}

int RegisterIGESClass(NqAPP *app)
{
    if (!RegisterIGESFormatClass(app)) return 0;
    NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERSAVER, (void *)NqIGES_FORMATNAME, NULL, NqIntToWord(NqCLID_IGES));
    NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERLOADER, (void *)NqIGES_FORMATNAME, NULL, NqIntToWord(NqCLID_IGES));
    // Without a save requester there is no GUI: no model and no gadgets.
    if (!NqClassFind(NqCLID_FILESAVE)) return 1;
    if (!RegisterIGESModelClass(app) || !RegisterIGESExportGadgetClass(app) || !RegisterIGESImportGadgetClass(app))
        return 0;
    NqSendClassMsgA3(NqCLID_FILESAVE, NqCSAVEM_REGISTERGADGET, NqIntToWord(NqCLID_IGES), NqIntToWord(NqCLID_IGESMODEL),
                     NqIntToWord(NqCLID_IGESEXPORTGADGET));
    if (NqClassFind(NqCLID_FILELOAD))
        NqSendClassMsgA3(NqCLID_FILELOAD, NqFLOADCM_REGISTEROPTIONS, NqIntToWord(NqCLID_IGES),
                         NqIntToWord(NqCLID_IGESMODEL), NqIntToWord(NqCLID_IGESIMPORTGADGET));
    return 1;
}

void CreateConfig(void)
{
    DeleteConfig();
    g_Config = new CConfiguration();
    CConvert::c_Config = g_Config;
}

void DeleteConfig(void)
{
    if (CConvert::c_Config == g_Config) CConvert::c_Config = nullptr;
    delete g_Config;
    g_Config = nullptr;
}
