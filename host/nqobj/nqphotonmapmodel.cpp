// The host's photon map model (2930): the scene object that holds a photon map's settings and
// its photons. The settings live in the primitive's store; the photons are an array of the
// object's own that follows NqPRIMA_PointCount (kept by the primitive) and is replaced by a copy
// of every array given as NqPHOA_Photons. NqPHOA_PhotonEdits counts those changes and the writes
// into the array that NqPHOM_PHOTONSEDITED reports.
#include <algorithm>
#include <cstring>
#include <vector>

#include "nqobj/nqlevel.h"
#include "nqobj/nqlight.h"
#include "nqobj/nqphotonmap.h"
#include "nqderived.h"
#include "nqobjprivate.h"
#include "oops/nqhold.h"

using namespace nqobj;

namespace {

struct PhotonMapModelData {
    std::vector<NqPHOTON> *photons; // always NqPRIMA_PointCount of them
    NqUINT edits;
};

NqCLASSREG photonmap_reg;

PhotonMapModelData *data_of(NqCLASS *cl, NqOBJ *obj) { return (PhotonMapModelData *)NqCL_IADDR(cl, obj); }

// The count the primitive's store keeps; the array follows it.
int count_get(NqCLASS *, NqOBJ *obj, void *v) { return store_get(obj, NqPRIMA_PointCount, NqTID_INTEGER, v); }

int count_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    data_of(cl, obj)->photons->resize((size_t) * (const NqINT *)v, NqPHOTON{});
    return store_put(obj, NqPRIMA_PointCount, NqTID_INTEGER, v);
}

int photons_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    std::vector<NqPHOTON> &photons = *data_of(cl, obj)->photons;
    *(NqPHOTON **)v = photons.empty() ? NULL : photons.data();
    return 1;
}

// Photons given replace the array at its count (give the count first); none clear it.
int photons_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    std::vector<NqPHOTON> &photons = *data_of(cl, obj)->photons;
    const NqPHOTON *given = *(const NqPHOTON **)v;
    if (given && !photons.empty())
        std::memcpy(photons.data(), given, sizeof(NqPHOTON) * photons.size());
    else
        std::fill(photons.begin(), photons.end(), NqPHOTON{});
    return 1;
}

int edits_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)data_of(cl, obj)->edits;
    return 1;
}

// The settings the primitive's store keeps, the photons and the count of their changes.
const NqTAGNAME model_attrs[] = {
    integer<NqPHOA_Sampling>("Sampling"),
    number<NqPHOA_MaxDist>("MaxDist"),
    number<NqPHOA_PhotonEnergy>("PhotonEnergy"),
    integer<NqPHOA_PreFiltered>("PreFiltered"),
    integer<NqPHOA_Balanced>("Balanced"),
    integer<NqPHOA_LocalSampling>("LocalSampling"),
    integer<NqPHOA_SharpenShadows>("SharpenShadows"),
    number<NqLSA_Intensity>("Intensity"),
    NqAccess("PointCount", NqPRIMA_PointCount, NqTID_INTEGER, count_get, count_set).floor(0).hidden(),
    NqAccess("Photons", NqPHOA_Photons, NqTID_WORD, photons_get, photons_set)
        .flagged(NqTNF_ARRAY)
        .counted(NqPRIMA_PointCount)
        .hidden(),
    NqAccess("PhotonEdits", NqPHOA_PhotonEdits, NqTID_INTEGER, edits_get, nullptr).hidden(),
    NqTAGNAME{},
};

void new_photons(NqCLASS *cl, NqOBJ *obj) { data_of(cl, obj)->photons = new std::vector<NqPHOTON>; }

// A SET that changed the count or the photons is one edit of them.
void photons_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_SET && (NqTagFind(NqPRIMA_PointCount, taken) || NqTagFind(NqPHOA_Photons, taken)))
        data_of(cl, obj)->edits++;
}

const NqATTRCLASS model_class = {model_attrs, nullptr, "PhotonMapModel", new_photons, photons_changed, nullptr};

void *photonmap_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY) {
        // The copy was made byte for byte: it gets photons of its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &model_class);
        if (c) data_of(cl, c)->photons = new std::vector<NqPHOTON>(*data_of(cl, obj)->photons);
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &model_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&photonmap_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE:
        delete data_of(cl, obj)->photons;
        data_of(cl, obj)->photons = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPHOM_PHOTONSEDITED: data_of(cl, obj)->edits++; return obj;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterPhotonMapModelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_PRIMITIVE,
                                   NqCLID_PHOTONMAPMODEL,
                                   photonmap_dispatch,
                                   (int)sizeof(PhotonMapModelData),
                                   "nqphotonmapmodel",
                                   "nqobj",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &photonmap_reg);
}
