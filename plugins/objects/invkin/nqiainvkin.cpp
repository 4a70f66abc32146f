// The inverse-kinematics interactor (2467, "nqiainvkin", an n-point interactor): the first
// click places the centre of a preview handle whose sphere then follows the pointer, the
// second fixes the radius and makes the handle, bound to the selected skeletons, as one undo
// step.
#include <string.h>

#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqskeleton.h"
#include "oops/nqhold.h"
#include "plugins/objects/invkin/nqinvkin.h"
#include "plugins/objects/invkin/nqpointpair.h"

namespace {

enum { T_ENTERPOS, T_ENTERRADIUS, T_READY, T_NOTREADY, T_COUNT };
NqLOCALE texts[T_COUNT] = {
    {(char *)"EnterPos", (char *)"Define IK position", 0},
    {(char *)"EnterRadius", (char *)"Define the radius of the IK modifier", 0},
    {(char *)"Ready", (char *)"IK modifier created", 0},
    {(char *)"NotReady", (char *)"IK modifier was not defined", 0},
};

NqCLASSREG ia_reg;

struct nqidata_iainvkin {
    NqOBJ *modobj;
    NqOBJ *ilayer; // the interactive layer holding the preview, NULL without one
};

nqidata_iainvkin *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_iainvkin *)NqCL_IADDR(cl, obj); }

const char *text(int i) { return NqClassRegText(&ia_reg, i); }

// Every skeleton the enumeration visits becomes a target.
int set_target_hierarchically(NqOBJ *obj, void *)
{
    if (NqObjectIsOfKind(obj, NqCLID_SKELETON)) NqSetAttrs(obj, NqCONSTRUCTORA_Target, NqIntToWord(1), NqTAG_END);
    return 1;
}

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
        NqOBJ *preview =
            (NqOBJ *)NqObjectCreate(NqCLID_INVKIN, NqINVKINA_Position, &first, NqINVKINA_Direction, &first, NqTAG_END);
        nqpair::preview_insert(&idata(cl, obj)->ilayer, interactive, preview);
    }
    if (n == 2) return NqSendMsgA3(obj, NqIAM_ACCEPT, NULL, NULL, p3);
    nqpair::preview_update(idata(cl, obj)->ilayer, n, NqINVKINA_Direction, &first);
    NqSendMsg(obj, NqMM_CHANGED, NqINVKINA_Position, NULL, NqINVKINA_Direction, NULL, NqTAG_END);
    return (void *)1;
}

void *move(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqIAM_MOVE, p1, p2, p3);
    const NqINT n = nqpair::point_count(obj);
    if (n == 0 || !p3) return (void *)1;
    nqpair::preview_update(idata(cl, obj)->ilayer, n, NqINVKINA_Direction, (const NqVECTOR *)p3);
    NqSendMsg(obj, NqMM_CHANGED, NqINVKINA_Direction, p3, NqTAG_END);
    return (void *)1;
}

// The handle of two distinct entered points, bound to the selected skeletons and inserted under the
// parent of the selection, as one undo step; NULL with fewer points.
NqOBJ *make_handle(NqOBJ *obj)
{
    NqOBJ *layer = NULL;
    NqCOORDSYS cs;
    memset(&cs, 0, sizeof cs);
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqIAA_CoordSys, &cs, NqTAG_END);
    const NqINT n = nqpair::point_count(obj);
    const NqVECTOR *pts = points_of(obj);
    if (n != 2 || !pts || !layer) return NULL;
    const NqVECTOR a = pts[0], b = pts[1];
    if (VDist(&a, &b) < 1e-12) return NULL; // a double click gives no sphere
    NqOBJ *h = (NqOBJ *)NqObjectCreate(NqCLID_INVKIN, NqINVKINA_Position, &a, NqINVKINA_Direction, &b,
                                       NqCONSTRUCTORA_Enabled, NqIntToWord(1), NqTAG_END);
    if (!h) return NULL;
    NqSendMsgA3(h, NqPRIMM_NORMALIZESPACE, NULL, NULL, &cs);
    NqHeld held(h);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqOBJ *parent = (NqOBJ *)NqSendMsgA3(layer, NqPLAYM_GETPARENTOFSELECTED, NULL, NULL, NqIntToWord(1));
    nqpair::each_selected(layer, [&](NqOBJ *s) {
        if (held.deleted() || !NqObjectIsOfKind(s, NqCLID_SKELETON)) return;
        NqSendMsg(s, NqPRIMM_ENUM, NqRA_Hook, (void *)&set_target_hierarchically, NqRA_HookData, NULL, NqTAG_END);
        NqSendMsgA3(h, NqCONSTRUCTORM_BIND, NqIntToWord(1), NULL, s);
        NqSetAttrs(s, NqSKA_PreferredAnimMth, NqIntToWord(2), NqTAG_END);
    });
    if (!held.deleted()) {
        NqSendMsgA3(layer, NqPLAYM_INSERTTO, parent, NULL, h);
        NqSendMsgA3(layer, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, h);
    }
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    return held.deleted() ? NULL : h;
}

void *accept(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqHeld held(obj);
    NqOBJ *h = make_handle(obj);
    if (held.deleted()) return NULL;
    nqpair::preview_remove(&idata(cl, obj)->ilayer);
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, p3);
    if (!held.deleted()) nqpair::status(obj, text(h ? T_READY : T_NOTREADY));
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
            {NqRA_Name, (void *)"Invkin"}, {NqIANPA_NoDraw, NqIntToWord(1)}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, tags);
        if (o) memset(idata(cl, o), 0, sizeof(nqidata_iainvkin));
        return o;
    }
    case NqRM_DELETE: nqpair::preview_remove(&idata(cl, obj)->ilayer); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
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
        if (n == 0 || n == 1) nqpair::status(obj, text(n == 0 ? T_ENTERPOS : T_ENTERRADIUS));
        return (void *)1;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaInvKinClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IANP,  NqCLID_IAINVKIN,
                                   ia_dispatch,  (int)sizeof(nqidata_iainvkin),
                                   "nqiainvkin", "nqinvkin",
                                   texts,        T_COUNT,
                                   NULL,         NULL};
    if (ia_reg.cl && NqClassFind(NqCLID_IAINVKIN)) return 1;
    ia_reg.app = app;
    return NqRegisterIaNpClass(app) && NqClassRegister(app, &def, &ia_reg);
}
