// The classes of the host's code library, registered in dependency order.
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqprogress.h"

int NqRegisterCodeClasses(NqAPP *app)
{
    return NqRegisterInfoClass(app) && NqRegisterMacroRecorderClass(app) && NqRegisterMacroClass(app) &&
           NqRegisterProgressClass(app);
}
