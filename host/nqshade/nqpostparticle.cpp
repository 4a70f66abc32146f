// The host's post-particle effect model (296, "nqpostparticleeffect", nqshade/nqmapsource.h): a named object
// and nothing more, the kind a mapping's NqMAPA_SourceBaseClid names.
#include "nqshade/nqmapsource.h"

#include "oops/nqoops.h"

namespace {

// Registers a class on the root class with an instance size of 0; its dispatcher passes messages
// on to the superclass. Its one step of its own is at class teardown, when it releases the
// registration record.
NqCLASSREG postparticle_reg;

void *postparticle_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Comparing obj with cl limits this to the freeing of this very class.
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
    // The superclass goes first; when it fails, this class is not tried.
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &postparticle_reg);
}
