// The host's widget drop tool (870, "nqwidgetdroptool"): the drop tool that widget elements build on.
#include "nqwin/nqwidgetdroptool.h"

#include "oops/nqoops.h"

namespace {

NqCLASSREG widgetdrop_reg;

void *widgetdrop_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&widgetdrop_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterWidgetDropToolClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_DROPTOOL,
                                   NqCLID_WIDGETDROPTOOL,
                                   widgetdrop_dispatch,
                                   0,
                                   "nqwidgetdroptool",
                                   "nqwin",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterDropToolClass(app) && NqRegisterDropMessageClass(app) &&
           NqClassRegister(app, &def, &widgetdrop_reg);
}
