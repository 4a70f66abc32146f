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
#include "nqobjprivate.h"
#include "oops/nqhold.h"

using namespace nqobj;

namespace {

struct PhotonMapModelData {
    std::vector<NqPHOTON> *photons; // always NqPRIMA_PointCount of them
    NqUINT edits;
};

// The settings, kept by the primitive's store.
const NqTAGNAME model_attrs[] = {
    attr_descr("Sampling", NqPHOA_Sampling, NqTID_INTEGER),
    attr_descr("MaxDist", NqPHOA_MaxDist, NqTID_FLOAT),
    attr_descr("PhotonEnergy", NqPHOA_PhotonEnergy, NqTID_FLOAT),
    attr_descr("PreFiltered", NqPHOA_PreFiltered, NqTID_INTEGER),
    attr_descr("Balanced", NqPHOA_Balanced, NqTID_INTEGER),
    attr_descr("LocalSampling", NqPHOA_LocalSampling, NqTID_INTEGER),
    attr_descr("SharpenShadows", NqPHOA_SharpenShadows, NqTID_INTEGER),
    attr_descr("Intensity", NqLSA_Intensity, NqTID_FLOAT),
    NqTAGNAME{},
};

NqCLASSREG photonmap_reg;

PhotonMapModelData *data_of(NqCLASS *cl, NqOBJ *obj) { return (PhotonMapModelData *)NqCL_IADDR(cl, obj); }

bool is_own_tag(NqINT tag) { return tag == NqPHOA_Photons || tag == NqPHOA_PhotonEdits; }

std::vector<NqTAG> without_own(NqTAG *tags)
{
    std::vector<NqTAG> rest;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL)
        if (!is_own_tag(t->ident)) rest.push_back(*t);
    rest.push_back({NqTAG_END, NULL});
    return rest;
}

// After the primitive took the tags: the array follows the count, and photons given replace
// it. True when the photons changed.
bool take_photons(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    PhotonMapModelData *d = data_of(cl, obj);
    NqTAG *given = tags ? NqTagFind(NqPHOA_Photons, tags) : NULL;
    bool counted = tags && NqTagFind(NqPRIMA_PointCount, tags);
    if (!given && !counted) return false;
    NqINT count = 0;
    NqGetAttrs(obj, NqPRIMA_PointCount, &count, NqTAG_END);
    d->photons->resize((size_t)std::max<NqINT>(count, 0), NqPHOTON{});
    if (given && given->value && !d->photons->empty())
        std::memcpy(d->photons->data(), given->value, sizeof(NqPHOTON) * d->photons->size());
    else if (given)
        std::fill(d->photons->begin(), d->photons->end(), NqPHOTON{});
    d->edits++;
    return true;
}

void *model_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    std::vector<NqTAG> rest = without_own(tags);
    NqHeld held(obj); // the primitive announces what it took: a dependent may delete the map
    void *up = rest.size() > 1 ? NqDoSuperA(cl, obj, NqRM_SET, rest.data()) : NULL;
    if (held.deleted()) return up;
    if (!tags || !NqTagFind(NqPHOA_Photons, tags)) {
        take_photons(cl, obj, tags);
        return up;
    }
    take_photons(cl, obj, tags);
    NqTAG changed[2] = {{NqPHOA_Photons, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
    return obj;
}

void *model_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    PhotonMapModelData *d = data_of(cl, obj);
    std::vector<NqTAG> rest = without_own(tags);
    void *up = rest.size() > 1 ? NqDoSuperA(cl, obj, NqRM_GET, rest.data()) : NULL;
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (!is_own_tag(t->ident) || !t->value) continue;
        if (t->ident == NqPHOA_Photons)
            *(NqPHOTON **)t->value = d->photons->empty() ? NULL : d->photons->data();
        else
            *(NqUINT *)t->value = d->edits;
        result = t;
    }
    return up ? up : result;
}

void *photonmap_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&photonmap_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, model_attrs, &answer)) return answer;
    switch (method) {
    case NqRM_CREATE: {
        std::vector<NqTAG> rest = without_own((NqTAG *)p3);
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, rest.data());
        if (!o) return NULL;
        data_of(cl, o)->photons = new std::vector<NqPHOTON>;
        take_photons(cl, o, (NqTAG *)p3);
        data_of(cl, o)->edits = 0;
        return o;
    }
    case NqRM_COPY: {
        // The copy was made byte for byte: it gets photons of its own.
        NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (c) data_of(cl, c)->photons = new std::vector<NqPHOTON>(*data_of(cl, obj)->photons);
        return c;
    }
    case NqRM_DELETE:
        delete data_of(cl, obj)->photons;
        data_of(cl, obj)->photons = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return model_set(cl, obj, (NqTAG *)p3);
    case NqRM_GET: return model_get(cl, obj, (NqTAG *)p3);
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
