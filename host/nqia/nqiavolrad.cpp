// The host's volume-radius interactor (1624, "nqiavolrad", nqia/nqiavolrad.h): a two-point
// interactor whose accept gives every selected skeleton of the target layer the distance of
// the two points as the radius of its mapping volume.
#include "nqia/nqiavolrad.h"

#include <cmath>
#include <vector>

#include "nqia/nqia2p.h"
#include "nqia/nqintact.h"
#include "nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqskeleton.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Measures the distance between an interactor's two points on accept and writes it to the selected
// skeletons of its target layer. iavolrad_dispatch sends the accept of an instance to accept,
// which calls set_radius and then the superclass. Nothing is stored per object: points, state and
// layer are read from the interactor each time.
NqCLASSREG iavolrad_reg;

// The caller's accept bracket makes the writes one undo step.
void set_radius(NqOBJ *ia, NqFLOAT radius)
{
    NqOBJ *layer = nullptr, *list = nullptr;
    NqGetAttrs(ia, NqIAA_Layer, &layer, NqTAG_END);
    if (!layer) {
        NqError("the volume-radius interactor has no target layer");
        return;
    }
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    // Collects the skeletons first, so that setting attributes can't disturb the walk through the
    // selection. Other selected objects are left out.
    std::vector<NqOBJ *> skeletons;
    for (int i = 0; i < NqSelectListCount(list); i++)
        if (NqOBJ *o = NqSelectListGet(list, i))
            if (NqObjectIsOfKind(o, NqCLID_SKELETON)) skeletons.push_back(o);
    // The radius is passed by address, and the same value goes to each skeleton.
    for (NqOBJ *skel : skeletons) NqSetAttrs(skel, NqSKA_MapRadius, &radius, NqTAG_END);
}

void *accept(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, const NqVECTOR *pos)
{
    NqINT count = 0;
    NqVECTOR *points = nullptr;
    NqGetAttrs(obj, NqIA2PA_Count, &count, NqIA2PA_Points, &points, NqTAG_END);
    // Writes only with both points set and the interactor still running, so the state is read
    // before the superclass handles the accept. Points (0,0,0) and (3,4,0) give radius 5;
    // coinciding points give 0, which is written too.
    if (count == 2 && points && NqIaState(obj) == NqIASTATE_RUNNING) {
        const NqVECTOR d = {points[1].r - points[0].r, points[1].s - points[0].s, points[1].t - points[0].t};
        set_radius(obj, std::sqrt(d.r * d.r + d.s * d.s + d.t * d.t));
    }
    // Runs whether or not a radius was written.
    return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, (void *)pos);
}

void *iavolrad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &NqHostNoAttrClass, &answer)) return answer;
    switch (method) {
    case NqIAM_ACCEPT:
        if ((NqOBJ *)cl != obj) return accept(cl, obj, p1, p2, (const NqVECTOR *)p3);
        break;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&iavolrad_reg);
        break;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterIaVolumeRadiusClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IA2P, NqCLID_IAVOLUMERADIUS, iavolrad_dispatch, 0, "nqiavolrad", "nqia", NULL, 0, NULL, NULL};
    // The two-point class is this one's superclass, so it is registered first.
    return NqRegisterIa2PClass(app) && NqClassRegister(app, &def, &iavolrad_reg);
}
