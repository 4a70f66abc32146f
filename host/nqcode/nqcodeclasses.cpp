// The classes of the host's code library in the order the host registers them: every class
// after its superclass, one registration per line.
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqimpexp.h"
#include "nqcode/nqprogress.h"

int NqRegisterCodeClasses(NqAPP *app)
{
    static int (*const registrations[])(NqAPP *) = {
        NqRegisterInfoClass,     NqRegisterMacroRecorderClass,  NqRegisterMacroClass,
        NqRegisterProgressClass, NqRegisterUnitConversionClass, NqRegisterFilerClass,
        NqRegisterAnimatorClass, NqRegisterImportExportClass,
    };
    for (auto *registration : registrations)
        if (!registration(app)) return 0;
    return 1;
}
