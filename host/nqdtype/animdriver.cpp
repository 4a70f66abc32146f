// The headless animation render: frames handed to animation output settings one after the
// other inside the animation bracket, as the renderer hands the frames of an animation.
#include "nqdtype/nqanimoutput.h"
#include "nqdtypeint.h"
#include "oops/nqerror.h"

int NqHostRenderAnimation(NqOBJ *settings, NqOBJ *const *frames, int count)
{
    if (!settings || !frames || count < 1) NqFAIL(0, "An animation needs its settings and at least one frame");
    NqINT w = 0, h = 0;
    NqGetAttrs(frames[0], NqDTYPEA_Width, &w, NqDTYPEA_Height, &h, NqTAG_END);
    if (!NqSendMsgA3(settings, NqANIMOSETM_BEGINANIMATION, NqIntToWord(w), NqIntToWord(h), nullptr)) return 0;
    bool ok = true;
    for (int f = 0; ok && f < count; ++f) ok = NqHostRenderToOutput(settings, frames[f]) != 0;
    ok = NqSendMsgA3(settings, NqANIMOSETM_ENDANIMATION, nullptr, nullptr, nullptr) && ok;
    return ok ? 1 : 0;
}
