// The host's effect (387, "nqeffect"): a primitive naming the post effect it stands for.
#include "nqobj/nqeffect.h"

#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

// The name is handled as a string value in the primitive's store; nothing here looks up or checks
// the effect it names.
const NqTAGNAME effect_attrs[] = {
    text<NqEFA_EffectName>("EffectName"),
    NqTAGNAME{},
};

const NqATTRCLASS effect_class = table_of(effect_attrs, "Effect");

NqCLASSREG effect_reg;

void *effect_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // answer is left unset until the table handles the message, so it may be read only when the
    // call returns true.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &effect_class, &answer)) return answer;
    // There is no return here: the free message must still reach the superclass.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&effect_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterEffectClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_PRIMITIVE, NqCLID_EFFECT, effect_dispatch, 0, "nqeffect", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &effect_reg);
}
