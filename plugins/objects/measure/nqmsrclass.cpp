// What every measure class keeps alike on its class object: see nqmsrclass.h.
#include "nqmsrclass.h"

#include "oops/nqerror.h"

namespace nqmsr {

NqOBJ *record_file(NqTAG *tags, bool reading, const char *who)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    const char *method = reading ? "NqRM_READ" : "NqRM_WRITE";
    if (!file) NqFAIL(NULL, "%s: %s without a file object", who, method);
    // Only a read needs the table; a write without one passes.
    if (reading && !NqTagFind(NqRA_ClidVersionTagList, tags))
        NqFAIL(NULL, "%s: %s without a version table", who, method);
    return file;
}

int register_measure_class(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG *reg)
{
    // The base is the superclass of the classes registered here, so it goes first, and its failure
    // stops the registration. The description is set only once the class exists.
    if (!NqRegisterMeasureBaseClass(app) || !NqClassRegister(app, &def, reg)) return 0;
    NqSetClassAttrs(def.clid, NqRCA_Description, NqClassRegText(reg, 0), NqTAG_END);
    return 1;
}

} // namespace nqmsr
