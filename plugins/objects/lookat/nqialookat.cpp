// The look-at interactor (2438, "nqialookat", an n-point interactor): the first click places
// the position of a preview look-at whose up vector then follows the pointer, the second ends
// the up vector and makes the look-at, bound to the selected objects, as one undo step. An
// accept before the second click makes one with a short up vector: along the view's vertical
// axis at the view's origin without a point, along the construction plane's normal with one.
#include <string.h>

#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqcamera.h"
#include "oops/nqhold.h"
#include "plugins/objects/invkin/nqpointpair.h"
#include "plugins/objects/lookat/nqlookat.h"

namespace {

enum { T_ENTERPOS, T_ENTERDIR, T_READY, T_NOTREADY, T_COUNT };
NqLOCALE texts[T_COUNT] = {
    {(char *)"EnterPos", (char *)"Define start point for the up vector", 0},
    {(char *)"EnterDir", (char *)"Define end point for the up vector", 0},
    {(char *)"Ready", (char *)"Lookat constructor created", 0},
    {(char *)"NotReady", (char *)"Lookat constructor was not defined", 0},
};

NqCLASSREG ia_reg;

struct nqiapta {
    NqOBJ *ilayer; // the interactive layer holding the preview, NULL without one
};

nqiapta *idata(NqCLASS *cl, NqOBJ *obj) { return (nqiapta *)NqCL_IADDR(cl, obj); }

const char *text(int i) { return NqClassRegText(&ia_reg, i); }

const NqVECTOR *points_of(NqOBJ *obj)
{
    NqVECTOR *p = NULL;
    NqGetAttrs(obj, NqIANPA_Points, &p, NqTAG_END);
    return p;
}

void *enter(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // A click the base does not take (no point added: the input was accepted or cancelled)
    // changes nothing.
    const NqINT before = nqpair::point_count(obj);
    void *taken = NqDoSuperA3(cl, obj, NqIAM_ENTER, p1, p2, p3);
    if (!taken || nqpair::point_count(obj) == before) return taken;
    NqHeld held(obj);
    NqSendMsgA(obj, NqIAM_UPDATESTATUS, NULL);
    if (held.deleted()) return NULL;
    NqOBJ *interactive = NULL;
    NqGetAttrs(obj, NqIAA_InteractiveLayer, &interactive, NqTAG_END);
    const NqINT n = nqpair::point_count(obj);
    const NqVECTOR *pts = points_of(obj);
    if (!pts || n <= 0) return (void *)1;
    const NqVECTOR first = pts[0];
    if (!idata(cl, obj)->ilayer && interactive) {
        const NqFLOAT seen = 0.6;
        NqOBJ *preview =
            (NqOBJ *)NqObjectCreate(NqCLID_LOOKAT, NqLOOKATA_Position, &first, NqLOOKATA_Direction, &first,
                                    NqPRIMA_HideBoundingBox, NqIntToWord(1), NqPRIMA_HideRotateHandle, NqIntToWord(1),
                                    NqPRIMA_HideCoordSys, NqIntToWord(1), NqPRIMA_HiddenVisibility, &seen, NqTAG_END);
        nqpair::preview_insert(&idata(cl, obj)->ilayer, interactive, preview);
    }
    if (n == 2) return NqSendMsgA3(obj, NqIAM_ACCEPT, NULL, NULL, p3);
    nqpair::preview_update(idata(cl, obj)->ilayer, n, NqLOOKATA_Direction, &first);
    NqSendMsg(obj, NqMM_CHANGED, NqLOOKATA_Position, NULL, NqLOOKATA_Direction, NULL, NqTAG_END);
    return (void *)1;
}

void *move(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqIAM_MOVE, p1, p2, p3);
    const NqINT n = nqpair::point_count(obj);
    if (n == 0 || !p3) return (void *)1;
    nqpair::preview_update(idata(cl, obj)->ilayer, n, NqLOOKATA_Direction, (const NqVECTOR *)p3);
    NqSendMsg(obj, NqMM_CHANGED, NqLOOKATA_Direction, p3, NqTAG_END);
    return (void *)1;
}

// The two points of the look-at an accept makes: false when there is none (more than two
// points, equal points, or no view camera for fewer than two).
bool points_for(NqOBJ *obj, NqVECTOR *p, NqVECTOR *q)
{
    NqOBJ *vcam = NULL;
    NqCOORDSYS own;
    memset(&own, 0, sizeof own);
    NqGetAttrs(obj, NqIAA_VCam, &vcam, NqIAA_CoordSys, &own, NqTAG_END);
    const NqINT n = nqpair::point_count(obj);
    const NqVECTOR *pts = points_of(obj);
    if (n == 2 && pts) {
        *p = pts[0], *q = pts[1];
        return VDist(p, q) >= 1e-12;
    }
    if ((n != 0 && n != 1) || !vcam) return false;
    NqCOORDSYS view;
    NqFLOAT scale = 0;
    memset(&view, 0, sizeof view);
    NqGetAttrs(vcam, NqVCA_CoordSys, &view, NqVCA_Scale, &scale, NqTAG_END);
    NqVECTOR up = n == 0 ? view.vert : own.norm;
    VFMul(&up, scale * 0.01);
    *p = n == 0 ? view.origin : pts ? pts[0] : view.origin;
    VAdd(q, p, &up);
    return n == 0 || pts;
}

NqOBJ *make_lookat(NqOBJ *obj)
{
    NqOBJ *layer = NULL;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
    NqVECTOR p, q;
    if (!layer || !points_for(obj, &p, &q)) return NULL;
    NqOBJ *l = (NqOBJ *)NqObjectCreate(NqCLID_LOOKAT, NqLOOKATA_Position, &p, NqLOOKATA_Direction, &q,
                                       NqCONSTRUCTORA_Enabled, NqIntToWord(1), NqTAG_END);
    if (!l) return NULL;
    NqSendMsgA3(l, NqPRIMM_NORMALIZESPACE, NULL, NULL, NULL);
    NqHeld held(l);
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqOBJ *parent = (NqOBJ *)NqSendMsgA3(layer, NqPLAYM_GETPARENTOFSELECTED, NULL, NULL, NqIntToWord(1));
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    nqpair::each_selected(layer, [&](NqOBJ *s) {
        if (!held.deleted()) NqSendMsgA3(l, NqCONSTRUCTORM_BINDOBJ, NULL, NULL, s);
    });
    if (!held.deleted()) {
        NqSendMsgA3(layer, NqPLAYM_INSERTTO, parent, NULL, l);
        NqSendMsgA3(layer, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, l);
    }
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    return held.deleted() ? NULL : l;
}

void *accept(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqHeld held(obj);
    NqOBJ *made = make_lookat(obj);
    if (held.deleted()) return NULL;
    nqpair::preview_remove(&idata(cl, obj)->ilayer);
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, p3);
    if (!held.deleted()) nqpair::status(obj, text(made ? T_READY : T_NOTREADY));
    return answer;
}

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&ia_reg);
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        }
        if (method != NqRM_CREATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqTAG tags[] = {
            {NqRA_Name, (void *)"Rotation"}, {NqIANPA_NoDraw, NqIntToWord(1)}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, tags);
        if (o) memset(idata(cl, o), 0, sizeof(nqiapta));
        return o;
    }
    case NqRM_DELETE: nqpair::preview_remove(&idata(cl, obj)->ilayer); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqIAM_MOVE: return move(cl, obj, p1, p2, p3);
    case NqIAM_ENTER: return enter(cl, obj, p1, p2, p3);
    case NqIAM_ACCEPT: return accept(cl, obj, p1, p2, p3);
    case NqIAM_CANCEL: nqpair::preview_remove(&idata(cl, obj)->ilayer); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_UNDO: {
        NqHeld held(obj);
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (held.deleted()) return answer;
        if (nqpair::point_count(obj) == 0) nqpair::preview_remove(&idata(cl, obj)->ilayer);
        NqSendMsgA(obj, NqIAM_UPDATESTATUS, NULL);
        return answer;
    }
    case NqIAM_UPDATESTATUS: {
        const NqINT n = nqpair::point_count(obj);
        if (n == 0 || n == 1) nqpair::status(obj, text(n == 0 ? T_ENTERPOS : T_ENTERDIR));
        return (void *)1;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaLookAtClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IANP, NqCLID_IALOOKAT, ia_dispatch, (int)sizeof(nqiapta), "nqialookat", "nqlookat", texts, T_COUNT, NULL,
        NULL};
    if (ia_reg.cl && NqClassFind(NqCLID_IALOOKAT)) return 1;
    ia_reg.app = app;
    return NqRegisterIaNpClass(app) && NqClassRegister(app, &def, &ia_reg);
}
