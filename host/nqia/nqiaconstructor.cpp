// The host's constructor interactor base (665, "nqiaconstructor"): a rectangle interactor that
// passes every message on; and the host's tool groups, named at start so that plug-ins only
// install their tools into them.
#include "nqia/nqiacons.h"

#include "nqiastandin.h"
#include "nqia/nqtool.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG iacons_reg;

void *iacons_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &NqHostNoAttrClass, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&iacons_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterIaConstructorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IARECTANGLE, NqCLID_IACONSTRUCTOR, iacons_dispatch, 0, "nqiaconstructor", "nqia", NULL, 0, NULL, NULL};
    return NqRegisterIaRectangleClass(app) && NqClassRegister(app, &def, &iacons_reg);
}

int NqInstallHostToolGroups(NqAPP *app)
{
    static const struct {
        NqCLID id;
        const char *name;
    } groups[] = {{NqCLID_CREATIONGROUP, "Creation"},
                  {NqCLID_CONSTRUCTIONGROUP, "Construction"},
                  {NqCLID_SIMULATIONGROUP, "Simulation"},
                  {NqCLID_PARTICLEGROUP, "Particles"},
                  {NqCLID_BOOLEANGROUP, "Boolean"}};
    if (!NqRegisterToolClass(app)) return 0;
    for (const auto &g : groups)
        NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLGROUP, NqIntToWord(g.id), NULL, (void *)g.name);
    return 1;
}
