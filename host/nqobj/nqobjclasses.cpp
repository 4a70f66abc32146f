// The stand-in's scene object classes in the order the host registers them: every class
// after its superclass.
#include "nqobjstandin.h"

int NqRegisterObjClasses(NqAPP *app)
{
    return NqRegisterPrimitiveClass(app) && NqRegisterLevelClass(app) && NqRegisterConstructorClass(app) &&
           NqRegisterMoveConstructorClass(app) && NqRegisterRotConstructorClass(app) &&
           NqRegisterBendConstructorClass(app) && NqRegisterCoGroupClass(app) && NqRegisterMorphingClass(app) &&
           NqRegisterLatticeClass(app) && NqRegisterPathLevelClass(app) && NqRegisterFractalTreeClass(app) &&
           NqRegisterPhotonMapModelClass(app) && NqRegisterRotatorClass(app) && NqRegisterOutlineClass(app) &&
           NqRegisterInstanceClass(app) && NqRegisterInputPlaneClass(app) && NqRegisterTubeClass(app) &&
           NqRegisterGroupClass(app) && NqRegisterExtrudeClass(app) && NqRegisterFiberClass(app);
}
