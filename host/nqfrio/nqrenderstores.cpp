// The four plain classes of the render daemon's registration: each is a root object under its
// own id and name, with one dispatcher that only forgets its registration when the class goes.
#include "nqfrio/nqrenderstores.h"

#include "oops/nqoops.h"

namespace {

struct Store {
    NqCLID clid;
    const char *name;
    NqCLASSREG reg;
};

Store stores[] = {
    {NqCLID_POSTRENDEREFFECT, "nqpostrender", {}},
    {NqCLID_FRAMEMAPCHANNEL, "nqframemapch", {}},
    {NqCLID_BITMAP, "nqbitmap", {}},
    {NqCLID_RSERVERLIST, "nqrserverlist", {}},
};

void *store_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS)
        for (Store &s : stores)
            if (s.reg.cl == cl) NqClassRegFree(&s.reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int register_store(NqAPP *app, Store &s)
{
    const NqCLASSDEF def = {NqCLID_ROOT, s.clid, store_dispatch, 0, s.name, "nqfrio", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &s.reg);
}

} // namespace

int NqRegisterPostRenderEffectClass(NqAPP *app) { return register_store(app, stores[0]); }
int NqRegisterFrameMapChannelClass(NqAPP *app) { return register_store(app, stores[1]); }
int NqRegisterBitmapClass(NqAPP *app) { return register_store(app, stores[2]); }
int NqRegisterRServerListClass(NqAPP *app) { return register_store(app, stores[3]); }
