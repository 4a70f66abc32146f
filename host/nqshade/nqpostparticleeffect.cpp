// The host's post-particle effect model (296, "nqpostparticleeffect", nqshade/nqmapsource.h): a named object
// and nothing more, the kind a mapping's NqMAPA_SourceBaseClid names.
#include "nqshade/nqmapsource.h"

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

NqCLASSREG postparticle_reg;

// It keeps no attributes of its own: the table holds none.
const NqTAGNAME postparticle_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS postparticle_class = {postparticle_attrs, nullptr, "PostParticleEffect", nullptr, nullptr, nullptr};

void *postparticle_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &postparticle_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&postparticle_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterPostParticleEffectClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_POSTPARTICLEEFFECTMODEL,
                                   postparticle_dispatch,
                                   0,
                                   "nqpostparticleeffect",
                                   "nqshade",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &postparticle_reg);
}
