// The classes of the host's render library, registered in dependency order.
#include "nqraytr/nq3dpaint.h"
#include "nqraytrstandin.h"

int NqRegisterRaytrClasses(NqAPP *app)
{
    return NqRegisterFRBaseClass(app) && NqRegisterFREngineClass(app) && NqRegister3DPaintClass(app) &&
           NqRegisterVol2DLineClass(app);
}
