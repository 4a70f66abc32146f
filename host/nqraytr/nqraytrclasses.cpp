// The classes of the host's render library, registered in dependency order.
#include "nqraytr/nq3dpaint.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqttag.h"
#include "nqraytr/nqpostproc.h"
#include "oops/nqoops.h"
#include "nqraytrstandin.h"

int NqRegisterRaytrClasses(NqAPP *app)
{
    if (!NqRegisterFRBaseClass(app) || !NqRegisterFREngineClass(app) || !NqRegister3DPaintClass(app) ||
        !NqRegisterVol2DLineClass(app) || !NqRegisterPostProcessingClass(app) ||
        !NqRegisterPhaseImageProcessingClass(app) || !NqRegisterPostProcessorClass(app))
        return 0;
    // The image effects live in an object layer and are animated models: where a host is made
    // without those libraries, it runs no image effects.
    if (NqClassFind(NqCLID_OBJECTLAYER) && !NqRegisterSpecialEffectLayerClass(app)) return 0;
    if (NqClassFind(NqCLID_TTAG) && !NqRegisterPostImageEffectModelClass(app)) return 0;
    return 1;
}
