// The stand-in's layer classes in the order the host registers them: the select list
// before the object layer that makes one for each layer.
#include "nqlayer/nqlistlayer.h"
#include "nqlayer/nqselectiter.h"
#include "nqlayerstandin.h"

int NqRegisterLayerClasses(NqAPP *app)
{
    return NqRegisterSelectListClass(app) && NqRegisterObjectLayerClass(app) && NqRegisterLayerClass(app) &&
           NqRegisterPrimLayerClass(app) && NqRegisterPrimEvalMethod(app) && NqRegisterClipboardClass(app) &&
           NqRegisterListLayerClass(app) && NqRegisterSelectListIteratorClass(app) && NqRegisterLayerListClass(app) &&
           NqRegisterNordClass(app);
}
