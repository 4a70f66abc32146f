// The host's simulation controller (2332, "nqsimctl"): one object per application drives the
// translation and rotation of the objects handed to the simulation by their own velocity and
// spin, and marks objects whose boxes meet with the impact flag (nqobj/nqsimctl.h).
#include <algorithm>

#include "core/nqvector.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqsimctl.h"
#include "nqobj/nqttag.h"
#include "nqderived.h"
#include "nqobjprivate.h"
#include "oops/nqhold.h"
#include "oops/nqvalcheck.h"
#include "primgad/p3simtgs.h"

namespace {

NqCLASSREG simctl_reg;
NqOBJ *controller = NULL; // the application's controller, referenced until the class goes

const NqATTRCLASS simctl_class = nqobj::table_of(nqobj::no_attrs, "SimulationController");

// The object's box in absolute space (the hull of its eight mapped corners); false when the
// object knows no box.
bool absolute_box(NqOBJ *obj, NqBOUNDINGBOX *out)
{
    NqBOUNDINGBOX b = {0, 0, 0, 0, 0, 0};
    if (!NqSendMsgA3(obj, NqPRIMM_BOUNDINGBOX, NULL, NULL, &b)) return false;
    bool first = true;
    for (int i = 0; i < 8; i++) {
        NqVECTOR c = {(i & 1) ? b.maxx : b.minx, (i & 2) ? b.maxy : b.miny, (i & 4) ? b.maxz : b.minz};
        NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &c);
        if (first) {
            *out = {c.r, c.r, c.s, c.s, c.t, c.t};
            first = false;
        }
        out->minx = std::min(out->minx, c.r), out->maxx = std::max(out->maxx, c.r);
        out->miny = std::min(out->miny, c.s), out->maxy = std::max(out->maxy, c.s);
        out->minz = std::min(out->minz, c.t), out->maxz = std::max(out->maxz, c.t);
    }
    return true;
}

bool boxes_meet(const NqBOUNDINGBOX &a, const NqBOUNDINGBOX &b)
{
    return a.minx <= b.maxx && b.minx <= a.maxx && a.miny <= b.maxy && b.miny <= a.maxy && a.minz <= b.maxz &&
           b.minz <= a.maxz;
}

// Marks the object and every sibling it meets: a sibling that is no constructor and that the
// simulation does not move, whose box meets the object's box.
void detect_impacts(NqOBJ *obj)
{
    NqOBJ *parent = NULL;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
    NqBOUNDINGBOX own;
    if (!parent || !absolute_box(obj, &own)) return;
    NqHeld held(parent);
    for (int i = 0; !held.deleted(); i++) {
        NqOBJ *other = (NqOBJ *)NqSendMsgA3(parent, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!other) break;
        if (other == obj || NqObjectIsOfKind(other, NqCLID_CONSTRUCTOR)) continue;
        // Objects the simulation moves too (the parts of one explosion start side by side) are
        // no obstacles to each other.
        if (NqSendMsg(other, NqTTM_ISMANAGED, NqTTA_AniClid, NqIntToWord(NqCLID_ACSIMULATION), NqTAG_END)) continue;
        NqBOUNDINGBOX box;
        if (!absolute_box(other, &box) || !boxes_meet(own, box)) continue;
        NqSetAttrs(obj, NqPRIMA_Impact, NqIntToWord(1), NqTAG_END);
        NqSetAttrs(other, NqPRIMA_Impact, NqIntToWord(1), NqTAG_END);
    }
}

// One driven attribute of `obj` at the context's time: the rest value plus the motion since the
// object's start.
void *integrate(NqOBJ *obj, const NqACPOINTCONTEXT *ctx, NqVECTOR *values)
{
    if (!obj || !ctx || !values || ctx->numvals < 1 || ctx->psize < (NqINT)sizeof(NqVECTOR)) return NULL;
    if (ctx->tag != NqPRIMA_MatrixTranslate && ctx->tag != NqPRIMA_MatrixRotate) return (void *)1;
    const NqFLOAT t = ctx->time;
    if (!NqValueOk(t)) return NULL;
    NqFLOAT start = t;
    if (NqSendMsgA3(obj, NqTTM_FINDTAG, NULL, NULL, NqIntToWord(NqACSIMA_Start)))
        NqGetAttrs(obj, NqACSIMA_Start, &start, NqTAG_END);
    else
        NqSetAttrs(obj, NqACSIMA_Start, &start, NqTAG_END);
    const NqFLOAT dt = std::max<NqFLOAT>(0.0, t - start) * ctx->weight;
    NqVECTOR motion = {0, 0, 0};
    NqGetAttrs(obj, ctx->tag == NqPRIMA_MatrixTranslate ? NqPRIMA_Velocity : NqPRIMA_Spin, &motion, NqTAG_END);
    const NqVECTOR moved = {values->r + motion.r * dt, values->s + motion.s * dt, values->t + motion.t * dt};
    if (NqValuesOk(&moved.r, 3)) *values = moved;
    // The pass writes its values once all are computed; the object is put at its new place at
    // once, so that the impact test, which comes with the rotation after the translation, sees
    // it standing there.
    if (ctx->tag == NqPRIMA_MatrixTranslate && NqValuesOk(&moved.r, 3))
        NqSetAttrs(obj, NqPRIMA_MatrixTranslate, &moved, NqTAG_END);
    if (ctx->tag == NqPRIMA_MatrixRotate && dt > 0) detect_impacts(obj);
    return (void *)1;
}

void *simctl_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &simctl_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            if (controller) NqSendMsgA(controller, NqRM_UNREF, NULL);
            controller = NULL;
            NqClassRegFree(&simctl_reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (method == NqACSIMM_INTEGRATE) return integrate((NqOBJ *)p1, (const NqACPOINTCONTEXT *)p2, (NqVECTOR *)p3);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

NqOBJ *NqSimulationController(void)
{
    if (controller && !NqObjectIsDeleted(controller)) return controller;
    controller = NULL;
    if (!NqClassFind(NqCLID_ACSIMULATION)) return NULL;
    controller = (NqOBJ *)NqObjectCreate(NqCLID_ACSIMULATION, NqTAG_END);
    if (controller) NqSendMsgA(controller, NqRM_REF, NULL);
    return controller;
}

int NqRegisterSimulationControllerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_ACSIMULATION, simctl_dispatch, 0, "nqsimctl", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &simctl_reg);
}
