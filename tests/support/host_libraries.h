// The host's libraries registered in nqhost's order, without any plug-in: the start of every
// test and benchmark that needs the whole host.
#pragma once

#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqshade/nqmaterial.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqapp.h"

namespace nqtest {

// False as soon as one library fails to register.
inline bool register_host_libraries(NqAPP *app)
{
    int (*const libraries[])(NqAPP *) = {
        NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterDTypeClasses, NqRegisterWinClasses,
        NqRegisterGadClasses,    NqRegisterObjClasses,  NqRegisterLayerClasses, NqRegisterRaytrClasses,
        NqRegisterShadeClasses,  NqRegisterIaClasses,   NqRegisterWireClasses,  NqRegisterRequesterClasses,
    };
    for (auto reg : libraries)
        if (!reg(app)) return false;
    return true;
}

} // namespace nqtest
