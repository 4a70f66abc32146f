// The entry points of nqtblur: the model and the renderer where the host runs image effects,
// the gadget where it edits them, and the effect announced to the effect editor and the
// selection windows.
#include "nqdtype/nqselwin.h"
#include "nqraytr/nqpostproc.h"
#include "nqraytr/nqrender.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqoops.h"
#include "plugins/postproc/timeblur/nqtblur.h"
#include "nqgad/nqimageeffectgad.h"

namespace {

NqLOCALE plugin_texts[] = {{(char *)"frameblur", (char *)"FrameBlur", 0}};
NqLOCALE *opened = nullptr;

const char *effect_name(NqAPP *app)
{
    if (!opened) opened = NqAppOpenLocale(app, "nqtblur", "plugin", plugin_texts, 1);
    return opened ? opened[0].value : plugin_texts[0].value;
}

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(NqCLID_SPECIALEFFECTLAYER) && !NqRegisterTimeBlurModelClass(app)) return 0;
    if (NqClassFind(NqCLID_POSTPROCESSING) && !NqRegisterTimeBlurRenderClass(app)) return 0;
    if (NqClassFind(NqCLID_POSTIMAGEEFFECTMODELGADGET)) {
        if (!NqRegisterTimeBlurGadgetClass(app)) return 1;
        if (!NqSendClassMsgA3(NqCLID_POSTIMAGEEFFECTMODELGADGET, NqPIEMGCM_REGISTEREFFECT,
                              NqIntToWord(NqCLID_TIMEBLURMODEL), (void *)effect_name(app),
                              NqIntToWord(NqCLID_TIMEBLURGADGET)))
            return 1;
    }
    if (NqClassFind(NqCLID_SELWIN))
        NqSendClassMsgA3(NqCLID_SELWIN, NqSELWINCM_REGISTERIMAGEEFFECTCLASS, NqIntToWord(NqCLID_TIMEBLURMODEL), nullptr,
                         (void *)effect_name(app));
    if (NqClassFind(NqCLID_SELWIN2))
        NqSendClassMsgA3(NqCLID_SELWIN2, NqSELWIN2CM_REGISTERIMAGEEFFECTCLASS, NqIntToWord(NqCLID_TIMEBLURMODEL),
                         nullptr, (void *)effect_name(app));
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (opened) NqAppCloseLocale(app, opened, 1);
    opened = nullptr;
    return 0;
}

} // extern "C"
