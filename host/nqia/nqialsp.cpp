// The host's point-light creation interactor (303, "nqialsp"): two clicks, the centre and the
// point the light shines toward; the second accepts and inserts the light its class makes.
#include "nqia/nqialsp.h"

#include "core/nqvector.h"
#include "nqia/nqia2p.h"
#include "nqia/nqintact.h"
#include "nqiastandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlight.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"

namespace {

// Makes a point light out of the two points its superclass collects and puts it into the target
// layer when the input is accepted. The acceptance reads the points, sends the object
// NqIALSPM_NEWLIGHT to get a light, inserts and selects that light under the layer's exclusive
// lock, then passes the acceptance to the superclass.
NqCLASSREG lsp_reg;

NqOBJ *target_layer(NqOBJ *ia)
{
    NqOBJ *layer = NULL;
    NqGetAttrs(ia, NqIAA_Layer, &layer, NqTAG_END);
    return layer;
}

// The light the two points make, inserted into the target layer; the acceptance passes on.
void *accept(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The messages sent below may end in the deletion of this object, so it is watched and tested
    // before each later use.
    NqHeld held(obj);
    NqINT count = 0;
    NqVECTOR *points = NULL;
    NqGetAttrs(obj, NqIA2PA_Count, &count, NqIA2PA_Points, &points, NqTAG_END);
    NqOBJ *layer = target_layer(obj);
    // An acceptance with fewer than two points, without a layer or while not running inserts
    // nothing but still reaches the superclass.
    if (count >= 2 && points && layer && NqIaState(obj) == NqIASTATE_RUNNING) {
        NqVECTOR centre = points[0], ray;
        VSub(&ray, &points[1], &points[0]);
        // Made through a message rather than directly, so a subclass can answer with another
        // light; p1 carries the ray and p3 the centre.
        NqOBJ *light = (NqOBJ *)NqSendMsgA3(obj, NqIALSPM_NEWLIGHT, &ray, NULL, &centre);
        if (held.deleted()) return NULL;
        if (light) {
            NqHeld kept(layer);
            NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
            NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, light);
            if (!kept.deleted()) NqSendMsgA3(layer, NqOLAYM_SELECTOBJ, NULL, NULL, light);
            if (!kept.deleted()) NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
        }
    }
    if (held.deleted()) return NULL;
    return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, p3);
}

void *lsp_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG tags[] = {{NqRA_Name, (void *)"PointLight"}, {NqTAG_MORE, p3}};
        return NqAttrCreate(cl, obj, p1, p2, tags, &NqHostNoAttrClass);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &NqHostNoAttrClass, &answer)) return answer;
    // Here the class object itself is addressed, not an interactor, so the interactor methods
    // below are skipped.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&lsp_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIAM_ACCEPT: return accept(cl, obj, p1, p2, p3);
    case NqIALSPM_NEWLIGHT: {
        if (!p1 || !p3) return NULL;
        return NqObjectCreate(NqCLID_LIGHTPOINT, NqLSPA_Center, p3, NqLSPA_Ray, p1, NqTAG_END);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaLightPointClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IA2P, NqCLID_IALSPOINT, lsp_dispatch, 0, "nqialsp", "nqia", NULL, 0, NULL,
                                   NULL};
    return NqRegisterIa2PClass(app) && NqRegisterPointLightClass(app) && NqClassRegister(app, &def, &lsp_reg);
}
