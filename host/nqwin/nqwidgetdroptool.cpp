// The host's widget drop tool (870, "nqwidgetdroptool"): the drop tool that widget elements build on.
#include "nqwin/nqwidgetdroptool.h"

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG widgetdrop_reg;

// Its attributes are the drop tool's: the table holds none of its own.
const NqTAGNAME widgetdrop_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS widgetdrop_class = {widgetdrop_attrs, NULL, "WidgetDropTool", NULL, NULL, NULL};

void *widgetdrop_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &widgetdrop_class, &answer)) return answer;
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
