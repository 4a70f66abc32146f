// The classes of the host's material library, registered in dependency order.
#include "nqshadestandin.h"

int NqRegisterShadeClasses(NqAPP *app)
{
    return NqRegisterSurfacePhaseClass(app) && NqRegisterVolumePhaseClass(app) && NqRegisterColorChannelClass(app) &&
           NqRegisterMpBitmapClass(app) && NqRegisterMpTextureClass(app) && NqRegisterMaterialClass(app) &&
           NqRegisterMaterialLibraryClass(app);
}
