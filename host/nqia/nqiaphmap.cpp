// The host's photon-tracing interactor (2933, "nqiaphmap"): an interactor that remembers whether
// its photons are added to the selected map (NqIAPHMAPA_Add).
#include "nqia/nqiaphmap.h"

#include "nqia/nqintact.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG iaphmap_reg;

struct PhotonIaData {
    NqINT add;
};

PhotonIaData *data_of(NqCLASS *cl, NqOBJ *obj) { return (PhotonIaData *)NqCL_IADDR(cl, obj); }

void *set_attrs(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    if (NqTAG *t = NqTagFind(NqIAPHMAPA_Add, tags)) data_of(cl, obj)->add = NqWordToInt(t->value) != 0;
    return NqDoSuperA3(cl, obj, NqRM_SET, p1, p2, tags);
}

void *get_attrs(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqTAG *t = NqTagFind(NqIAPHMAPA_Add, tags);
    if (!t) return NqDoSuperA3(cl, obj, NqRM_GET, p1, p2, tags);
    if (t->value) *(NqINT *)t->value = data_of(cl, obj)->add;
    NqDoSuperA3(cl, obj, NqRM_GET, p1, p2, tags);
    return t;
}

void *iaphmap_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&iaphmap_reg);
    if ((NqOBJ *)cl != obj) {
        if (method == NqRM_SET) return set_attrs(cl, obj, p1, p2, (NqTAG *)p3);
        if (method == NqRM_GET) return get_attrs(cl, obj, p1, p2, (NqTAG *)p3);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterIaPhotonMapClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_INTACT,
                                   NqCLID_IAPHOTONMAP,
                                   iaphmap_dispatch,
                                   (int)sizeof(PhotonIaData),
                                   "nqiaphmap",
                                   "nqia",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterIntactClass(app) && NqClassRegister(app, &def, &iaphmap_reg);
}
