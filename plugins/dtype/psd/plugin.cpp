// The entry points of the PSD plug-in nqpsdfmt: the file data type, then, where the host has
// their bases, the render output, its settings gadget and its place in the selection windows.
#include "nqdtype/nqdtypegadget.h"
#include "nqdtype/nqselwin.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqoops.h"
#include "plugins/dtype/psd/nqpsdfmt.h"

namespace {

NqLOCALE plugin_texts[] = {{(char *)"Photoshop", (char *)"Photoshop", 0}};
NqLOCALE *opened = nullptr;

const char *output_name(NqAPP *app)
{
    if (!opened) opened = NqAppOpenLocale(app, "nqpsdfmt", "plugin", plugin_texts, 1);
    return opened ? opened[0].value : plugin_texts[0].value;
}

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(201) && !RegisterPhotoshopFileClass(app)) return 0;
    if (NqClassFind(548) && !RegisterPhotoshopOutputClass(app)) return 1;
    if (NqClassFind(NqCLID_OUTPUTGADGET) && !RegisterPhotoshopSettingsGadgetClass(app)) return 1;
    if (NqClassFind(NqCLID_SELWIN))
        NqSendClassMsgA3(NqCLID_SELWIN, NqSELWINCM_REGISTEROUTPUTCLASS, NqIntToWord(NqCLID_PHOTOSHOPOUTPUT), nullptr,
                         (void *)output_name(app));
    if (NqClassFind(NqCLID_SELWIN2))
        NqSendClassMsgA3(NqCLID_SELWIN2, NqSELWIN2CM_REGISTEROUTPUTCLASS, NqIntToWord(NqCLID_PHOTOSHOPOUTPUT), nullptr,
                         (void *)output_name(app));
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (opened) NqAppCloseLocale(app, opened, 1);
    opened = nullptr;
    return 1;
}

} // extern "C"
