// The entry points of the ImageMagick plug-in nqimagemagick: the file data type, then, where the
// host has their bases, the output settings with their gadget and their place in the selection
// windows, and the SVG icon loader.
#include "nqdtype/nqdtypegadget.h"
#include "nqdtype/nqselwin.h"
#include "nqsystem/nqicon.h"
#include "oops/nqoops.h"
#include "plugins/dtype/imagemagick/nqimagemagick.h"

namespace {

NqAPP *initialised = nullptr;

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (app == initialised) return 1;
    initialised = app;
    if (NqClassFind(201) && !NqRegisterImageMagickClass(app)) return 0;
    if (NqClassFind(548) && !NqRegisterImageMagickSettingsClass(app)) return 1;
    if (NqClassFind(NqCLID_OUTPUTGADGET) && !NqRegisterImageMagickSettingsGadgetClass(app)) return 1;
    if (NqClassFind(NqCLID_SELWIN))
        NqSendClassMsgA3(NqCLID_SELWIN, NqSELWINCM_REGISTEROUTPUTCLASS, NqIntToWord(NqCLID_IMAGEMAGICKSETTINGS),
                         nullptr, (void *)"IMAGEMAGICK");
    if (NqClassFind(NqCLID_SELWIN2))
        NqSendClassMsgA3(NqCLID_SELWIN2, NqSELWIN2CM_REGISTEROUTPUTCLASS, NqIntToWord(NqCLID_IMAGEMAGICKSETTINGS),
                         nullptr, (void *)"IMAGEMAGICK");
    if (NqClassFind(NqCLID_ICON))
        NqSendClassMsgA3(NqCLID_ICON, NqICONCM_REGISTERLOADER, nullptr, nullptr, (void *)&load_svg);
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (app == initialised) initialised = nullptr;
    return 1;
}

} // extern "C"
