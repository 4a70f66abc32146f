// The entry points of the movie plug-in libnqffmpeg: the movie data type, then, where the host
// has their bases, the movie settings, their gadget and their place in the selection window.
#include "nqdtype/nqselwin.h"
#include "oops/nqoops.h"
#include "plugins/dtype/ffmpeg/nqffmpeg.h"

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(201) && !NqRegisterFfmpegClass(app)) return 0;
    if (NqClassFind(548) && !NqRegisterFfmpegSettingsClass(app)) return 0;
    if (NqClassFind(547) && !NqRegisterFfmpegSettingsGadgetClass(app)) return 0;
    if (NqClassFind(62) && !NqSendClassMsgA3(NqCLID_SELWIN, NqSELWINCM_REGISTEROUTPUTCLASS,
                                             NqIntToWord(NqCLID_FFMPEGSETTINGS), nullptr, (void *)"FFmpeg"))
        return 0;
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *) { return 1; }

} // extern "C"
