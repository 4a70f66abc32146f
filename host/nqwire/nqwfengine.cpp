// The host's wireframe engine (141, "nqwfengine"): the class the wireframe views draw through.
// The headless host draws no views; the class is there so that plug-ins that bind their wire
// classes when a wireframe engine exists find it.
#include "nqwire/nqwfengine.h"

#include "nqwire/nqwirestandin.h"
#include "oops/nqattrtable.h"

namespace {

NqCLASSREG wfengine_reg;

// Its attributes are its superclass's: the table holds none of its own.
const NqTAGNAME wfengine_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS wfengine_class = {wfengine_attrs, nullptr, "WfEngine", nullptr, nullptr, nullptr};

void *wfengine_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &wfengine_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&wfengine_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterWfEngineClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_WFENGINE, wfengine_dispatch, 0, "nqwfengine", "nqwire", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &wfengine_reg);
}
