// The classes of the host's data-type library, registered in dependency order.
#include "nqdtype/nqchannel.h"
#include "nqdtype/nqanimoutput.h"
#include "nqdtype/nqdtanim.h"
#include "nqdtype/nqdtypegadget.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqdtype/nqbmp.h"
#include "nqdtype/nqimageloader.h"
#include "nqdtype/nqimgrgba.h"
#include "nqdtype/nqoutput.h"
#include "nqdtype/nqrimage.h"
#include "nqdtype/nqrawimage.h"
#include "nqdtype/nqscaledimage.h"
#include "nqdtype/nqselwin.h"
#include "nqdtype/nqthumbnail.h"

// Registers the whole data-type library as one chain that stops at the first failure and then
// answers 0, leaving the classes registered so far in place. Base classes stand before those built
// on them. Some steps also register their own base, as NqRegisterRawDTypeClass does with
// NqRegisterDTFileClass, so a registration function has to cope with being called more than once
// for the same app.
int NqRegisterDTypeClasses(NqAPP *app)
{
    return NqRegisterDataTypeClass(app) && NqRegisterDTFileClass(app) && NqRegisterRawDTypeClass(app) &&
           NqRegisterRawImageClass(app) && NqRegisterImageRGBAClass(app) && NqRegisterRawFileClass(app) &&
           NqRegisterBMPClass(app) && NqRegisterRenderImageClass(app) && NqRegisterScaledImageClass(app) &&
           NqRegisterThumbNailClass(app) && NqRegisterFloatChannelClass(app) && NqRegisterLscChannelClass(app) &&
           NqRegisterUserChannelClasses(app) && NqRegisterImageLoaderClass(app) && NqRegisterOutputClass(app) &&
           NqRegisterSelectionWindowClasses(app) && NqRegisterDtAnimationClass(app) &&
           NqRegisterAnimOutputSettingsClass(app) && NqRegisterAnimSettingsGadgetClass(app);
}
