// The host's photon-tracing interactor (2933, "nqiaphmap"): an interactor that remembers whether
// its photons are added to the selected map (NqIAPHMAPA_Add).
#include "nqia/nqiaphmap.h"

#include "nqia/nqintact.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Adds one stored flag to the general interactor and changes nothing else in its behaviour. The
// flag is set and read through the attribute table, and nothing here acts on it; whoever runs the
// photon tracing has to ask for it. Methods the attribute handler does not answer go to the
// superclass.
NqCLASSREG iaphmap_reg;

struct PhotonIaData {
    NqINT add;
};

// The flag is limited to 0 and 1, and the empty entry ends the table.
const NqTAGNAME iaphmap_attrs[] = {
    NqField("Add", NqIAPHMAPA_Add, NqTID_BOOLEAN, NqIN(PhotonIaData, add)).range(0, 1),
    NqTAGNAME{},
};
const NqATTRCLASS iaphmap_class = {iaphmap_attrs, nullptr, "PhotonInteractor", nullptr, nullptr, nullptr};

void *iaphmap_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &iaphmap_class, &answer)) return answer;
    // The record is released when the class itself is freed, not with an interactor.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&iaphmap_reg);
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
