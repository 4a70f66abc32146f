// The bistatic interactor (2990, "nqbistaticia", an n-point interactor): the first click places
// the receiver, the second the transmitter, the third the target of a bistatic object that the
// interactive layer previews meanwhile (the points not yet fixed follow the pointer); the third
// click accepts, moving the object into the scene layer as one undo step.
#include "plugins/objects/bistatic/nqbistaticia.h"

#include <string.h>

#include "core/nqcoordsys.h"
#include "core/nqvector.h"
#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "plugins/objects/bistatic/nqbistatic.h"

#ifndef NqIAM_SUSPEND
#define NqIAM_SUSPEND 126020
#endif

namespace {

NqLOCALE ia_texts[] = {
    {(char *)"EnterFocus1", (char *)"Define the position for the first focus point", 0},
    {(char *)"EnterFocus2", (char *)"Define the position for the second focus point", 0},
    {(char *)"EnterTarget", (char *)"Define the position for the target", 0},
    {(char *)"Ready", (char *)"Bistatic ellipsoid created", 0},
};
enum { T_FOCUS1, T_FOCUS2, T_TARGET, T_READY, T_COUNT };

NqCLASSREG ia_reg;

struct nqidata_bistaticia {
    NqOBJ *object; // the preview, referenced once; NULL until the first move or click
    NqFLOAT width; // metres, what the object's BistaticWidth is given
};

nqidata_bistaticia *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_bistaticia *)NqCL_IADDR(cl, obj); }
nqidata_bistaticia *idata(NqOBJ *obj) { return idata(ia_reg.cl, obj); }

NqOBJ *layer_of(NqOBJ *ia, NqINT tag)
{
    NqOBJ *l = NULL;
    NqGetAttrs(ia, tag, &l, NqTAG_END);
    return l;
}

NqINT point_count(NqOBJ *ia)
{
    NqINT n = 0;
    NqGetAttrs(ia, NqIANPA_PointCount, &n, NqTAG_END);
    return n;
}

void status(NqOBJ *ia, int text) { NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(&ia_reg, text)); }

// A width change reaches the preview at once, inside the interactive layer's lock.
void ia_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why != NqACH_SET || !NqTagFind(NqBISTATICIAA_Width, taken)) return;
    NqOBJ *object = idata(cl, obj)->object, *ilayer = layer_of(obj, NqIAA_InteractiveLayer);
    if (!object || !ilayer) return;
    const NqFLOAT width = idata(cl, obj)->width;
    NqSendMsgA(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSetAttrs(object, NqBISTATICA_BistaticWidth, &width, NqTAG_END);
    NqSendMsgA(ilayer, NqOLAYM_RELEASE, NULL);
}

const NqTAGNAME ia_attrs[] = {
    NqField("Width", NqBISTATICIAA_Width, NqTID_FLOAT, NqIN(nqidata_bistaticia, width)).unit("m").hidden(),
    NqTAGNAME{},
};
const nqidata_bistaticia ia_defaults = {NULL, 1.0};
const NqATTRCLASS ia_class = {ia_attrs, &ia_defaults, "BistaticInteractor", nullptr, ia_changed, nullptr};

// The object made without points: receiver at the default space's origin, transmitter at the
// end of its horizontal axis, target half the axis' length beside the transmitter, horizontally
// perpendicular to the axis.
NqOBJ *make_object(NqOBJ *ia)
{
    NqCOORDSYS cs;
    memset(&cs, 0, sizeof cs);
    NqGetAttrs(ia, NqIAA_DefaultCoordSys, &cs, NqTAG_END);
    NqVECTOR t, u = cs.hor, p, q, g, side;
    VAdd(&t, &cs.origin, &cs.hor);
    const NqFLOAT length = VLen(&cs.hor);
    VNorm(&u);
    VGetPerpVect(&u, &p, &q);
    VMul(&side, &p, 0.5 * length);
    VAdd(&g, &t, &side);
    const NqFLOAT width = idata(ia)->width;
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_BISTATIC, NqBISTATICA_ReceiverPosition, &cs.origin,
                                       NqBISTATICA_TransmitterPosition, &t, NqBISTATICA_TargetPosition, &g,
                                       NqBISTATICA_BistaticWidth, &width, NqTAG_END);
    if (o) NqSendMsgA3(o, NqPRIMM_NORMALIZESPACE, NULL, NULL, NULL);
    return o;
}

// The preview follows the point p: before the first click all three points, then the
// transmitter, then the target.
void preview(NqOBJ *ia, const NqVECTOR *p)
{
    NqOBJ *ilayer = layer_of(ia, NqIAA_InteractiveLayer);
    const NqINT n = point_count(ia);
    if (!ilayer) return;
    NqHeld held(ia);
    NqSendMsgA(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    if (!idata(ia)->object) {
        if (NqOBJ *o = make_object(ia)) {
            NqSendMsgA(o, NqRM_REF, NULL);
            idata(ia)->object = o;
            NqSendMsgA3(ilayer, NqPLAYM_RAWINSERT, NULL, NULL, o);
            NqSendMsgA3(ilayer, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        }
    }
    NqOBJ *o = held.deleted() ? NULL : idata(ia)->object;
    if (o && p) {
        const NqFLOAT width = idata(ia)->width;
        if (n == 0)
            NqSetAttrs(o, NqBISTATICA_ReceiverPosition, p, NqBISTATICA_TransmitterPosition, p,
                       NqBISTATICA_TargetPosition, p, NqBISTATICA_BistaticWidth, &width, NqTAG_END);
        else if (n == 1)
            NqSetAttrs(o, NqBISTATICA_TransmitterPosition, p, NqTAG_END);
        else if (n == 2)
            NqSetAttrs(o, NqBISTATICA_TargetPosition, p, NqTAG_END);
    }
    NqSendMsg(ilayer, NqMM_CHANGED, NqPRIMA_Points, NULL, NqTAG_END);
    NqSendMsgA(ilayer, NqOLAYM_RELEASE, NULL);
}

// The interactive layer shows nothing any more.
void clear(NqOBJ *ilayer)
{
    if (!ilayer) return;
    NqSendMsgA(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA(ilayer, NqPLAYM_DELETEROOT, NULL);
    NqSendMsgA(ilayer, NqOLAYM_RELEASE, NULL);
}

// The interactor lets go of its preview; `shown` takes it out of the interactive layer too.
void drop(NqOBJ *ia, bool shown)
{
    NqOBJ *o = idata(ia)->object;
    if (!o) return;
    idata(ia)->object = NULL;
    if (shown) clear(layer_of(ia, NqIAA_InteractiveLayer));
    NqSendMsgA(o, NqRM_UNREF, NULL);
}

void *accept(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqHeld held(obj);
    NqOBJ *layer = layer_of(obj, NqIAA_Layer), *ilayer = layer_of(obj, NqIAA_InteractiveLayer);
    NqOBJ *o = idata(cl, obj)->object;
    const bool kept = o != NULL;
    if (kept)
        clear(ilayer); // the interactor's reference keeps the object meanwhile
    else
        o = make_object(obj);
    if (o && layer) {
        NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
        NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, o);
        NqSendMsgA3(o, NqPRIMM_NORMALIZESPACE, NqIntToWord(1), NULL, NULL);
        NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    } else if (o && !kept) {
        NqObjectDelete(o); // made for a scene that is not there
    }
    if (held.deleted()) return NULL;
    if (kept) {
        idata(cl, obj)->object = NULL;
        NqSendMsgA(o, NqRM_UNREF, NULL);
    }
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, p3);
    if (!held.deleted()) status(obj, T_READY);
    return answer;
}

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG tags[] = {{NqRA_Name, (void *)"Bistatic"}, {NqIANPA_NoDraw, NqIntToWord(1)}, {NqTAG_MORE, p3}};
        return NqAttrCreate(cl, obj, p1, p2, tags, &ia_class);
    }
    if (method == NqRM_COPY) {
        // A copy shows no preview of the original's.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &ia_class);
        if (c) idata(cl, c)->object = NULL;
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ia_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&ia_reg);
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: drop(obj, false); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_CANCEL: drop(obj, true); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_SUSPEND: drop(obj, true); return NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
    case NqIAM_MOVE: {
        NqHeld held(obj);
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!held.deleted()) preview(obj, (const NqVECTOR *)p3);
        return (void *)1;
    }
    case NqIAM_ENTER: {
        NqHeld held(obj);
        preview(obj, (const NqVECTOR *)p3);
        if (held.deleted()) return NULL;
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (held.deleted()) return NULL;
        NqSendMsgA(obj, NqIAM_UPDATESTATUS, NULL);
        if (held.deleted()) return NULL;
        if (point_count(obj) > 2) return NqSendMsgA3(obj, NqIAM_ACCEPT, NULL, NULL, p3);
        return (void *)1;
    }
    case NqIAM_ACCEPT: return accept(cl, obj, p1, p2, p3);
    case NqIAM_UNDO: {
        NqHeld held(obj);
        answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!held.deleted()) NqSendMsgA(obj, NqIAM_UPDATESTATUS, NULL);
        return answer;
    }
    case NqIAM_UPDATESTATUS: {
        const NqINT n = point_count(obj);
        if (n >= 0 && n <= 2) status(obj, n == 0 ? T_FOCUS1 : n == 1 ? T_FOCUS2 : T_TARGET);
        return (void *)1;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterBistaticIaClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IANP,    NqCLID_BISTATICIA,
                                   ia_dispatch,    (int)sizeof(nqidata_bistaticia),
                                   "nqbistaticia", "nqbistatic",
                                   ia_texts,       T_COUNT,
                                   NULL,           NULL};
    if (ia_reg.cl && NqClassFind(NqCLID_BISTATICIA)) return 1;
    ia_reg.app = app;
    return NqRegisterIaNpClass(app) && NqRegisterBistaticClass(app) && NqClassRegister(app, &def, &ia_reg);
}
