// The classes of the host's interaction library, registered in dependency order: every class
// after its superclass, one registration per line.
#include "nqia/nqiamesh.h"
#include "nqiastandin.h"

int NqRegisterIaClasses(NqAPP *app)
{
    static int (*const registrations[])(NqAPP *) = {
        NqRegisterSelectGadgetClass,
        NqRegisterIaNuMeshBreakClass,
        NqRegisterIaNuMeshSharpenClass,
        NqRegisterIaNuMeshSetStartClass,
    };
    for (auto *registration : registrations)
        if (!registration(app)) return 0;
    return 1;
}
