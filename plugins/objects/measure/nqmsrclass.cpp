// What every measure class keeps alike on its class object: see nqmsrclass.h.
#include "nqmsrclass.h"

namespace nqmsr {

int register_measure_class(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG *reg)
{
    if (!NqRegisterMeasureBaseClass(app) || !NqClassRegister(app, &def, reg)) return 0;
    NqSetClassAttrs(def.clid, NqRCA_Description, NqClassRegText(reg, 0), NqTAG_END);
    return 1;
}

} // namespace nqmsr
