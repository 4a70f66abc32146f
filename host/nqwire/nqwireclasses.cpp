// The classes of the host's wire library in the order the host registers them: every class
// after its superclass.
#include "nqwire/nqwfengine.h"
#include "nqwire/nqwirestandin.h"

int NqRegisterWireClasses(NqAPP *app)
{
    static int (*const registrations[])(NqAPP *) = {
        NqRegisterWireClass,      NqRegisterWiBooleanClass, NqRegisterWireDrawContextClass,
        NqRegisterAsyncDrawClass, NqRegisterWfEngineClass,  NqRegisterWireObjManagerClass,
    };
    for (auto *registration : registrations)
        if (!registration(app)) return 0;
    return 1;
}
