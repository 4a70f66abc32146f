// The classes of the host's material library, registered in dependency order.
#include "nqshade/nqmapsource.h"
#include "nqshade/nquserimage.h"
#include "nqshadestandin.h"

// Chains the registrations with &&, so the first failure ends the run with 0 and nothing
// registered before it is undone here. A superclass must precede its subclasses, as the bitmap
// does the texture.
int NqRegisterShadeClasses(NqAPP *app)
{
    return NqRegisterMaterialPropertyClasses(app) && NqRegisterColorChannelClass(app) && NqRegisterMpBitmapClass(app) &&
           NqRegisterMpTextureClass(app) && NqRegisterMaterialClass(app) && NqRegisterMaterialLibraryClass(app) &&
           NqRegisterMaterialBaseClass(app) && NqRegisterPostParticleEffectClass(app) &&
           NqRegisterUserImageClass(app) && NqRegisterZChannelClass(app) && NqRegisterBumpedNormalChannelClass(app);
}
