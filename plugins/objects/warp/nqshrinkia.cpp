// The shrink-wrap interactor (2860, plugins/objects/warp/nqshrinkia.h).
#include "plugins/objects/warp/nqshrinkia.h"

#include <string.h>

#include <memory>
#include <vector>

#include "core/nqcoordsys.h"
#include "nqia/nqia2p.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqshrink.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqtags.h"
#include "primgad/p3priwir.h"

#ifndef NqIAM_SUSPEND
// Lets the user set two points for a shrink object, shows it as a preview in the interactive layer
// and puts it into the scene on accept. The point array belongs to the two-point superclass: moves
// and entered points go there first, then update_preview copies them into the object held in
// modobj. On accept that object leaves the interactive layer, or fitted builds one from the
// selection when there is none, and insert places it as one undo step. The interactor owns one
// reference to modobj, which drop_preview gives up.
#define NqIAM_SUSPEND 126020
#endif

namespace {

// The constants index texts through the class registration, so both must keep the same order.
enum { T_SHRINK, T_ENTER0, T_ENTER1, T_READY, T_FAILED, T_COUNT };
NqLOCALE texts[T_COUNT] = {
    {(char *)"Shrink", (char *)"Shrink", 0},
    {(char *)"Enter0", (char *)"Define the shrink vector", 0},
    {(char *)"Enter1", (char *)"Click to define the end point", 0},
    {(char *)"Ready", (char *)"Shrink wrap object created", 0},
    {(char *)"Failed", (char *)"No shrink wrap object was created", 0},
};
NqCLASSREG shrinkia_reg;

struct Data {
    NqINT type;
    NqFLOAT weight;
    // While this is non-null the interactor owns one reference to it; drop_preview clears the
    // pointer and gives the reference back.
    NqOBJ *modobj; // the preview or new shrink object, referenced
    // MOVE refreshes these for readers of the P0 and P1 attributes; the preview is built from the
    // superclass's point array, not from them.
    NqVECTOR p0, p1;
    NqINT accepted; // the accept ran: no preview is made any more
};

Data *data_of(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }
const char *text(int n) { return NqClassRegText(&shrinkia_reg, n); }

void changed(NqOBJ *obj, NqINT tag1, NqINT tag2 = 0)
{
    // Without a second tag its place is filled by NqTAG_IGNORE, so one argument list serves both
    // cases: changed(obj, NqIAM_UNDO) reports just that tag.
    NqSendMsg(obj, NqMM_CHANGED, tag1, NULL, tag2 ? tag2 : NqTAG_IGNORE, NULL, NqTAG_END);
}

// The settings of the shrink objects it makes, and the two points as they were entered.
const NqTAGNAME shrinkia_attrs[] = {
    NqField("Type", NqSHRINKIAA_Type, NqTID_INTEGER, NqIN(Data, type)),
    NqField("Weight", NqSHRINKIAA_Weight, NqTID_FLOAT, NqIN(Data, weight)),
    NqField("P0", NqSHRINKIAA_P0, NqTID_VECTOR, NqIN(Data, p0)),
    NqField("P1", NqSHRINKIAA_P1, NqTID_VECTOR, NqIN(Data, p1)),
    NqTAGNAME{},
};
// The values follow the field order of Data: type 0 (parallel), weight 1.0, no preview, both
// points at zero, not accepted.
const Data shrinkia_defaults = {0, 1.0, nullptr, {0, 0, 0}, {0, 0, 0}, 0};
const NqATTRCLASS shrinkia_class = {shrinkia_attrs, &shrinkia_defaults, "ShrinkInteractor", nullptr, nullptr, nullptr};

// The preview follows the point array.
void update_preview(NqOBJ *obj, Data *d)
{
    NqOBJ *interactive = NULL;
    NqINT count = 0;
    NqVECTOR *points = NULL;
    NqGetAttrs(obj, NqIAA_InteractiveLayer, &interactive, NqIA2PA_Count, &count, NqIA2PA_Points, &points, NqTAG_END);
    // Leaving before the lock is taken keeps lock and release paired; past this point both
    // branches run on to the release at the end.
    if (!interactive) return;
    NqSendMsgA(interactive, NqOLAYM_LOCKEXCLUSIVE, NULL);
    if (count < 1 || !points) {
        if (d->modobj) NqSetAttrs(d->modobj, NqPRIMA_WfInvisible, NqIntToWord(1), NqTAG_END);
        NqSendMsg(interactive, NqMM_CHANGED, NqSHRINKA_P0, NULL, NqTAG_END);
    } else {
        // The object is made on the first update that has a point and reused afterwards. points[1]
        // is read even when count is 1, so the superclass's array must hold two entries by then.
        if (!d->modobj) {
            NqFLOAT hidden = 0.6;
            NqOBJ *o = (NqOBJ *)NqObjectCreate(
                NqCLID_SHRINK, NqCONSTRUCTORA_Enabled, NqIntToWord(1), NqSHRINKA_Type, NqIntToWord(d->type),
                NqSHRINKA_P0, &points[0], NqSHRINKA_P1, &points[1], NqPRIMA_HiddenVisibility, &hidden, NqSHRINKA_Weight,
                &d->weight, NqPRIMA_HideRotateHandle, NqIntToWord(1), NqPRIMA_HideCoordSys, NqIntToWord(1), NqTAG_END);
            if (o) {
                // accept relies on this reference: it deletes the preview from the interactive
                // layer and then inserts the same object into the scene.
                NqSendMsgA(o, NqRM_REF, NULL);
                d->modobj = o;
                NqSendMsgA3(interactive, NqPLAYM_RAWINSERT, NULL, NULL, o);
                NqSendMsgA3(interactive, NqOLAYM_SELECTOBJ, NULL, NULL, o);
                changed(obj, NqSHRINKA_P0);
            }
        } else {
            NqSetAttrs(d->modobj, NqSHRINKA_Type, NqIntToWord(d->type), NqSHRINKA_P0, &points[0], NqSHRINKA_P1,
                       &points[1], NqTAG_END);
        }
        NqSendMsg(interactive, NqMM_CHANGED, NqSHRINKA_P0, NULL, NqSHRINKA_P1, NULL, NqTAG_END);
    }
    NqSendMsgA(interactive, NqOLAYM_RELEASE, NULL);
}

// The preview leaves the interactive layer (when it is there) and the interactor lets it go.
void drop_preview(NqOBJ *obj, Data *d, bool from_layer)
{
    if (!d->modobj) return;
    NqOBJ *o = d->modobj, *interactive = NULL;
    // Cleared before any message goes out, so that a nested call finds no preview and cannot
    // release it a second time.
    d->modobj = NULL;
    if (from_layer) NqGetAttrs(obj, NqIAA_InteractiveLayer, &interactive, NqTAG_END);
    if (interactive) {
        NqSendMsgA(interactive, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqSendMsgA3(interactive, NqOLAYM_DELETEOBJECT, NULL, NULL, o);
        NqSendMsgA(interactive, NqOLAYM_RELEASE, NULL);
    }
    // This comes last because o must stay valid while the layer deletes it.
    NqSendMsgA(o, NqRM_UNREF, NULL);
}

// A shrink object along the first axis of the first selected object's oriented box; NULL
// without a selection. It holds one reference.
NqOBJ *fitted(NqOBJ *layer, Data *d)
{
    NqOBJ *made = NULL;
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqOBJ *list = NULL, *first = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    NqCOORDSYS cs;
    memset(&cs, 0, sizeof cs);
    if (list) {
        NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
        NqLIST *nodes = NULL;
        NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
        // A node without a successor ends the walk and is not read as a selection entry. Entries
        // with a null object are passed over.
        for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next && !first; n = n->next)
            first = ((NqSELECTED *)n)->object;
        // An object that gives no box counts as no selection: the result is NULL and accept
        // reports failure.
        if (first && !NqSendMsgA3(first, NqPRIMM_GETORIENTEDBB, NULL, NULL, &cs)) first = NULL;
        NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    }
    if (first) {
        // The end point is the origin plus the first axis: origin (1, 2, 3) with hor (4, 0, 0)
        // gives p0 (1, 2, 3) and p1 (5, 2, 3).
        NqVECTOR p0 = cs.origin, p1 = {cs.origin.r + cs.hor.r, cs.origin.s + cs.hor.s, cs.origin.t + cs.hor.t};
        NqOBJ *parent = NULL;
        NqGetAttrs(first, NqPRIMA_Parent, &parent, NqTAG_END);
        // The box is treated as lying in the parent's space, so the parent converts both points;
        // without a parent they are used as they are.
        if (parent) {
            NqSendMsgA3(parent, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p0);
            NqSendMsgA3(parent, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p1);
        }
        made = (NqOBJ *)NqObjectCreate(NqCLID_SHRINK, NqCONSTRUCTORA_Enabled, NqIntToWord(1), NqSHRINKA_Type,
                                       NqIntToWord(d->type), NqSHRINKA_P0, &p0, NqSHRINKA_P1, &p1, NqSHRINKA_Weight,
                                       &d->weight, NqTAG_END);
        // The same reference that update_preview takes, so drop_preview can let go of a fitted
        // object and a preview alike.
        if (made) NqSendMsgA(made, NqRM_REF, NULL);
    }
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    return made;
}

// The shrink object goes into the scene: bound to the selection, its last object made a hidden
// child; one undo step.
void insert(NqOBJ *layer, NqOBJ *shrink)
{
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    // Asked first, while the selection is still the one the user accepted with; the new object is
    // selected further down.
    NqOBJ *parent = (NqOBJ *)NqSendMsgA3(layer, NqPLAYM_GETPARENTOFSELECTED, NULL, NULL, NqIntToWord(1));
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    // The selection is copied out so that the list's lock is not held during the binding, moving
    // and selecting below.
    std::vector<NqOBJ *> selected;
    NqOBJ *list = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (list) {
        NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
        NqLIST *nodes = NULL;
        NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
        for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next)
            if (((NqSELECTED *)n)->object) selected.push_back(((NqSELECTED *)n)->object);
        NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    }
    NqOBJ *geometry = NULL;
    // With A, B and C selected, A and B are bound to the shrink object and C becomes its child.
    // With one object nothing is bound, and with none the shrink object is inserted alone.
    if (!selected.empty()) {
        geometry = selected.back();
        selected.pop_back();
    }
    // Watches the objects from before the first bind, so that one deleted along the way is skipped
    // instead of used. held[i] belongs to selected[i], so both must keep the same order.
    std::vector<std::unique_ptr<NqHeld>> held;
    for (NqOBJ *o : selected) held.emplace_back(new NqHeld(o));
    NqHeld geometry_held(geometry);
    for (size_t i = 0; i < selected.size(); i++)
        if (!held[i]->deleted()) NqSendMsgA3(shrink, NqCONSTRUCTORM_BIND, NqIntToWord(1), NULL, selected[i]);
    // The shrink object has to be in the layer before the geometry can be put under it.
    NqSendMsgA3(layer, NqPLAYM_INSERTTO, parent, NULL, shrink);
    // Takes back the look of the preview: handle and axes are no longer hidden, and the hidden
    // visibility goes from 0.6 to 0.0.
    NqFLOAT visible = 0.0;
    NqSetAttrs(shrink, NqPRIMA_HideRotateHandle, NqIntToWord(0), NqPRIMA_HideCoordSys, NqIntToWord(0),
               NqPRIMA_HiddenVisibility, &visible, NqTAG_END);
    // If the last selected object is itself the parent, it stays where it is: moving it under the
    // shrink object, which was just inserted under it, would close a loop.
    if (geometry && geometry != parent && !geometry_held.deleted()) {
        NqCOORDSYS cs;
        NqCSIdentity(&cs);
        NqSendMsgA3(geometry, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &cs);
        NqSendMsgA3(shrink, NqPRIMM_NORMALIZESPACE, NqIntToWord(1), NULL, &cs);
        // Keeps the geometry alive between leaving its old place and arriving under the shrink
        // object; the matching release follows the insertion.
        NqSendMsgA(geometry, NqRM_REF, NULL);
        NqSendMsgA3(layer, NqOLAYM_REMOVE, NULL, NULL, geometry);
        NqSetAttrs(geometry, NqPRIMA_WfInvisible, NqIntToWord(1), NqPRIMA_RtInvisible, NqIntToWord(1), NqTAG_END);
        NqSendMsgA3(layer, NqPLAYM_INSERTTO, shrink, NULL, geometry);
        NqSendMsgA(geometry, NqRM_UNREF, NULL);
    }
    NqSendMsgA3(layer, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, shrink);
    NqSetAttrs(shrink, NqPRIMA_HideRotateHandle, NqIntToWord(0), NqPRIMA_HideCoordSys, NqIntToWord(0), NqTAG_END);
    // The undo step closes before the lock opens, the reverse of the order at the start, so the
    // whole step lies inside the lock.
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
}

void *accept(NqCLASS *cl, NqOBJ *obj, Data *d, void *p1, void *p2, void *p3)
{
    NqOBJ *layer = NULL, *interactive = NULL;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqIAA_InteractiveLayer, &interactive, NqTAG_END);
    // A preview is taken out of the interactive layer because it is about to join the scene. With
    // no preview, as when the user accepts before entering a point, the object is fitted to the
    // selection instead.
    if (d->modobj && interactive) {
        NqSendMsgA(interactive, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqSendMsgA3(interactive, NqOLAYM_DELETEOBJECT, NULL, NULL, d->modobj);
        NqSendMsgA(interactive, NqOLAYM_RELEASE, NULL);
    } else if (!d->modobj && layer) {
        d->modobj = fitted(layer, d);
    }
    // Nothing is made without a layer to put it in.
    const bool made = d->modobj && layer;
    // ENTER tests this once its superclass call returns; without it, the point that triggered the
    // accept would lead to another preview.
    d->accepted = 1;
    if (made) insert(layer, d->modobj);
    NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, (void *)text(made ? T_READY : T_FAILED));
    // The interactive layer was dealt with above, so just the interactor's reference is given up
    // here. That also lets go of a preview that had no layer to go into.
    drop_preview(obj, d, false);
    return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, p3);
}

void *shrinkia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG named[] = {{NqRA_Name, (void *)text(T_SHRINK)}, {NqTAG_MORE, p3}};
        return NqAttrCreate(cl, obj, p1, p2, named, &shrinkia_class);
    }
    if (method == NqRM_COPY) {
        // A copy makes a preview of its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &shrinkia_class);
        // The original still owns the one reference; with the pointer shared, both interactors
        // would release it.
        if (c) data_of(cl, c)->modobj = nullptr;
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &shrinkia_class, &answer)) return answer;
    // Messages to the class itself must be answered before data_of below, which is meant for
    // instances.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&shrinkia_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    Data *d = data_of(cl, obj);
    switch (method) {
    // Runs ahead of the superclass, because drop_preview still asks obj for its interactive layer.
    case NqRM_DELETE: drop_preview(obj, d, true); break;
    case NqIAM_MOVE: {
        // Guards against obj being deleted during the superclass call; obj and d may be touched
        // again only after the check.
        NqHeld held(obj);
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (held.deleted()) return NULL;
        NqVECTOR *points = NULL;
        NqGetAttrs(obj, NqIA2PA_Points, &points, NqTAG_END);
        // The start comes from the superclass's array and the end from the cursor position in p3;
        // a move without a position leaves p1 as it was.
        if (points) d->p0 = points[0];
        if (p3) d->p1 = *(NqVECTOR *)p3;
        update_preview(obj, d);
        changed(obj, NqSHRINKA_P0, NqSHRINKA_P1);
        return NqIntToWord(1);
    }
    case NqIAM_ENTER: {
        NqHeld held(obj);
        void *taken = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // When the superclass does not take the point, the preview is left alone and no change is
        // announced.
        if (!taken || held.deleted()) return NULL;
        // The second point accepts by itself: the shrink object is in the scene already.
        if (!d->accepted) update_preview(obj, d);
        changed(obj, NqIAM_ENTER);
        return NqIntToWord(1);
    }
    case NqIAM_UNDO:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        changed(obj, NqIAM_UNDO);
        return NqIntToWord(1);
    case NqIAM_CANCEL:
    case NqIAM_SUSPEND: drop_preview(obj, d, true); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_UPDATESTATUS: {
        NqINT count = 0;
        NqGetAttrs(obj, NqIA2PA_Count, &count, NqTAG_END);
        // No points asks for the vector, one point asks for the end point, and two or more show
        // the ready text.
        NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL,
                    (void *)text(count < 1    ? T_ENTER0
                                 : count == 1 ? T_ENTER1
                                              : T_READY));
        return NqIntToWord(1);
    }
    case NqIAM_ACCEPT: return accept(cl, obj, d, p1, p2, p3);
    // Lets ENTER update the preview again in the next round; the superclass then does its own
    // reset.
    case NqIAM_REINIT: d->accepted = 0; break;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterIaShrinkClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IA2P,
                                   NqCLID_IASHRINK,
                                   shrinkia_dispatch,
                                   (int)sizeof(Data),
                                   "nqshrinkia",
                                   "nqwarp",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    // A repeated call succeeds without registering twice.
    if (shrinkia_reg.cl) return 1;
    // The superclass and the shrink class come first, since this class derives from the one and
    // creates objects of the other; the first failure stops the chain and returns 0.
    return NqRegisterIa2PClass(app) && NqRegisterShrinkClass(app) && NqClassRegister(app, &def, &shrinkia_reg);
}
