// What the measuring plug-in's interactors do alike: the preview (an object of the class the
// interactor creates, shown as the only object of its interactive layer and moved with the
// pointer), the creation of the measure in the target layer as one undo step, the messages
// they answer the same way (class free, undo, cancel, reinit, status, accept) and their creation
// through their attribute tables.
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRIA_UTIL_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRIA_UTIL_H

#include "nqia/nqintact.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/measure/nqmsria.h"
#include "plugins/objects/measure/nqmsrprim.h"

namespace msria {

inline void *send(NqOBJ *obj, int method, void *p3 = NULL) { return NqSendMsgA3(obj, method, NULL, NULL, p3); }

// The preview of an interactor whose record keeps the interactive layer in *ilayer: nothing
// while one is shown; otherwise a new object of `clid` becomes the only (and selected) object
// of the interactor's interactive layer. A preview that cannot be made leaves *ilayer NULL, so
// that the updates are skipped.
inline void insert_preview(NqOBJ *ia, NqOBJ **ilayer, NqCLID clid)
{
    if (*ilayer) return;
    NqOBJ *layer = NULL;
    NqGetAttrs(ia, NqIAA_InteractiveLayer, &layer, NqTAG_END);
    if (!layer) return;
    NqOBJ *preview = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
    if (!preview) return;
    NqFLOAT visibility = 0.6;
    NqSetAttrs(preview, NqPRIMA_HideBoundingBox, NqIntToWord(1), NqPRIMA_HideRotateHandle, NqIntToWord(1),
               NqPRIMA_HideCoordSys, NqIntToWord(1), NqPRIMA_HiddenVisibility, &visibility, NqTAG_END);
    send(layer, NqOLAYM_LOCKEXCLUSIVE);
    send(layer, NqPLAYM_DELETEROOT);
    if (send(layer, NqPLAYM_RAWINSERT, preview)) {
        send(layer, NqOLAYM_SELECTOBJ, preview);
        *ilayer = layer;
    } else {
        NqObjectDelete(preview); // the layer did not take it
    }
    send(layer, NqOLAYM_RELEASE);
}

// The preview takes the points (as many as its class has).
inline void update_preview(NqOBJ *ilayer, const NqVECTOR *points)
{
    if (!ilayer) return;
    NqTAG tags[] = {{NqPRIMA_Points, (void *)points}, {NqTAG_END, NULL}};
    send(ilayer, NqOLAYM_LOCKEXCLUSIVE);
    send(ilayer, NqOLAYM_SETONSELECTED, tags);
    send(ilayer, NqOLAYM_RELEASE);
}

inline void delete_preview(NqOBJ **ilayer)
{
    if (!*ilayer) return;
    send(*ilayer, NqOLAYM_LOCKEXCLUSIVE);
    send(*ilayer, NqPLAYM_DELETEROOT);
    send(*ilayer, NqOLAYM_RELEASE);
    *ilayer = NULL;
}

// The measure the interactor accepted: an object of `clid` with the points, invisible to the
// ray tracer, inserted into the interactor's target layer under its lock and inside one
// atomic-undo bracket (closed whether or not the measure was made). A measure the layer does
// not take is deleted; without a target layer nothing is made.
inline void create_in_target(NqOBJ *ia, NqCLID clid, const NqVECTOR *points)
{
    NqOBJ *layer = NULL;
    NqGetAttrs(ia, NqIAA_Layer, &layer, NqTAG_END);
    if (!layer) return;
    send(layer, NqOLAYM_LOCKEXCLUSIVE);
    send(layer, NqOLAYM_BEGINATOMARYUNDO);
    NqOBJ *measure =
        (NqOBJ *)NqObjectCreate(clid, NqPRIMA_Points, points, NqPRIMA_RtInvisible, NqIntToWord(1), NqTAG_END);
    if (measure) {
        send(measure, NqPRIMM_NORMALIZESPACE);
        if (!send(layer, NqOLAYM_INSERT, measure)) NqObjectDelete(measure);
    }
    send(layer, NqOLAYM_ENDATOMARYUNDO);
    send(layer, NqOLAYM_RELEASE);
}

// The construction plane of the interactor.
inline NqCOORDSYS coord_sys(NqOBJ *ia)
{
    NqCOORDSYS cs = {};
    NqGetAttrs(ia, NqIAA_CoordSys, &cs, NqTAG_END);
    return cs;
}

inline NqINT get_int(NqOBJ *ia, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(ia, tag, &v, NqTAG_END);
    return v;
}

inline const NqVECTOR *get_points(NqOBJ *ia, NqINT tag)
{
    NqVECTOR *p = NULL;
    NqGetAttrs(ia, tag, &p, NqTAG_END);
    return p;
}

// Notifies the interactor's dependents of a change of `tag`, through the superclass.
inline void changed_up(NqCLASS *cl, NqOBJ *obj, NqINT tag)
{
    NqTAG tags[] = {{tag, NULL}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqMM_CHANGED, NULL, NULL, tags);
}

// Undo as the interactors answer it: back one click in the superclass, then the dependents are
// told (NqIAM_UNDO serves as the change tag) and the status is shown again.
inline void *undo(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    void *answer = NqDoSuperA3(cl, obj, NqIAM_UNDO, NULL, NULL, p3);
    NqTAG tags[] = {{NqIAM_UNDO, NULL}, {NqTAG_END, NULL}};
    send(obj, NqMM_CHANGED, tags);
    send(obj, NqIAM_UPDATESTATUS);
    return answer;
}

// A message to the class object itself: its free releases the registration, any other goes to
// the superclass.
inline void *class_message(NqCLASSREG *reg, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS) {
        NqClassRegFree(reg);
        return NULL;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The status line: the catalogue text `entry` of the class.
inline void *show_status(NqOBJ *obj, NqCLASSREG *reg, int entry)
{
    send(obj, NqIAM_STATUSMSG, NqClassRegText(reg, entry));
    return NqIntToWord(1);
}

// The messages every measuring interactor answers alike for its instance record `d` (one with
// `done` and `ilayer`): undo, cancel (the preview goes) and reinit. Answers false, leaving
// *answer alone, for any other message.
template <class Data>
inline bool common_method(NqCLASS *cl, NqOBJ *obj, int method, void *p3, Data *d, void **answer)
{
    switch (method) {
    case NqIAM_UNDO: *answer = undo(cl, obj, p3); return true;
    case NqIAM_CANCEL:
        delete_preview(&d->ilayer);
        *answer = NqDoSuperA3(cl, obj, NqIAM_CANCEL, NULL, NULL, NULL);
        return true;
    case NqIAM_REINIT:
        // A preview still shown is cleared by the next one, which empties the layer first.
        d->ilayer = NULL;
        d->done = 0;
        *answer = NqDoSuperA3(cl, obj, NqIAM_REINIT, NULL, NULL, NULL);
        return true;
    default: return false;
    }
}

// Accepting the input: the record is done and the status says so, the measure of `clid` with
// `points` is created in the target layer, the preview goes and the superclass accepts `pos`.
template <class Data>
inline void *accept(NqCLASS *cl, NqOBJ *obj, Data *d, NqCLID clid, const NqVECTOR *points, const NqVECTOR *pos)
{
    d->done = 1;
    send(obj, NqIAM_UPDATESTATUS);
    create_in_target(obj, clid, points);
    delete_preview(&d->ilayer);
    return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, (void *)pos);
}

// A new interactor created through the class's table `ac`, named `name` (a caller's name wins),
// with `extra` tags before the caller's.
inline void *create_named(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, const char *name,
                          const NqATTRCLASS *ac, NqINT extra_tag = NqTAG_IGNORE, void *extra_value = NULL)
{
    NqTAG named[] = {{NqRA_Name, (void *)name}, {extra_tag, extra_value}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
    return NqAttrCreate(cl, obj, p1, p2, named, ac);
}

// NqRM_COPY: a new interactor of the object's class, with a state of its own in the host's
// interactor classes (a copy of their data would share the interactive layer the original
// owns), taking the original's record `Data`; the preview stays with the original.
template <class Data>
inline void *copy(NqCLASS *cl, NqOBJ *obj)
{
    NqOBJ *c = (NqOBJ *)NqObjectCreate(((NqOBJECT *)obj)->clid, NqTAG_END);
    if (!c) return NULL;
    Data *to = (Data *)NqCL_IADDR(cl, c);
    *to = *(const Data *)NqCL_IADDR(cl, obj);
    to->ilayer = NULL;
    return c;
}

} // namespace msria

#endif
