// What the radar tool bars and pages share of an edit: the selection of the primitive layer,
// whether a value would change any selected object, and one commit of a check box, cycle or
// float field recorded on "NqCurrentPrims" (lock, NqOLAYM_SETONSELECTEDA, release) through
// s3cgad::record_set_on_selected: the attribute typed INT, a float value typed FLOAT by address.
// A commit that changes no selected object records nothing.
#pragma once

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqvalcheck.h"
#include "oops/nqwriteguard.h"
#include "selgad/s3cgad.h"

namespace nqradaredit {

// On the primitive layer, inside the lock of a recorded bracket: one new object of class `clid`
// inserted in it, one undo step; 1, or NULL when the object could not be made.
inline void *insert_new(NqOBJ *prims, NqCLID clid)
{
    if (!prims) return NULL;
    NqHeld held(prims);
    NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqOBJ *made = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
    if (made && !held.deleted()) NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, made);
    if (!held.deleted()) {
        NqSendMsg(prims, NqMM_CHANGED, NqOLAYM_INSERT, NULL, NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    }
    return made ? (void *)1 : NULL;
}

// The selected objects of `prims` (of kind `clid`, 0: any), in list order, read under the select
// list's shared lock.
inline std::vector<NqOBJ *> selected(NqOBJ *prims, NqCLID clid = 0)
{
    std::vector<NqOBJ *> out;
    NqOBJ *list = NULL;
    if (prims) NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return out;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (o && (!clid || NqObjectIsOfKind(o, clid))) out.push_back(o);
    }
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    return out;
}

// Whether giving `value` to `attr` would change a selected object that has the attribute.
inline bool changes_float(NqOBJ *prims, NqINT attr, NqFLOAT value)
{
    for (NqOBJ *o : selected(prims)) {
        NqFLOAT now = value; // an object without the attribute keeps it
        NqGetAttrs(o, attr, &now, NqTAG_END);
        if (now != value) return true;
    }
    return false;
}
inline bool changes_int(NqOBJ *prims, NqINT attr, NqINT value)
{
    for (NqOBJ *o : selected(prims)) {
        NqINT now = value; // an object without the attribute keeps it
        NqGetAttrs(o, attr, &now, NqTAG_END);
        if (now != value) return true;
    }
    return false;
}

inline bool commits(NqINT event, bool on_inactive)
{
    return event == NqOGM_GADGETUP || (on_inactive && event == NqOGM_INACTIVE);
}

// A check box's or cycle's report (p1 the event, p3 the new state) committed into `attr` of the
// selection of `prims`: on the release (and with `on_inactive` on a loss of focus).
inline void commit_int(NqAPP *app, NqOBJ *prims, NqINT attr, void *p1, void *p3, bool on_inactive = false)
{
    if (!prims || !commits((NqINT)NqWordToInt(p1), on_inactive)) return;
    const NqINT value = (NqINT)NqWordToInt(p3);
    if (changes_int(prims, attr, value))
        s3cgad::record_set_on_selected(app, prims, attr, NqIntToWord(value), NqMCTP_INT);
}

// A float field's report (p1 the event, p3 its NqFLOATGVAL) committed into `attr`: a typed
// value as given; the release or loss of focus that ends a drag gives what `field` shows once
// the drag moved it (a field marking differing values gives nothing). A press, a move, a loss
// of focus without typing and a value that is not a number give nothing.
inline void commit_float(NqAPP *app, NqOBJ *prims, NqINT attr, NqOBJ *field, void *p1, void *p3, bool on_inactive)
{
    const NqINT event = (NqINT)NqWordToInt(p1);
    const NqFLOATGVAL *v = (const NqFLOATGVAL *)p3;
    if (!prims || !v || !commits(event, on_inactive)) return;
    NqFLOAT value = v->f;
    if (v->relative) {
        NqINT conflict = 0;
        if (!field) return;
        NqGetAttrs(field, NqFLGA_Float, &value, NqGA_Conflict, &conflict, NqTAG_END);
        if (conflict || v->f != 0) return;
    } else if (!NqWriteGuardCarriesChange(NqWGK_FLOAT, (int)event, v)) {
        return;
    }
    if (!NqValueOk(value) || !changes_float(prims, attr, value)) return;
    s3cgad::record_set_on_selected(app, prims, attr, &value, NqMCTP_FLOAT);
}

} // namespace nqradaredit

// The unit of powers of the value widgets.
#ifndef NqUNIU_POWER
#define NqUNIU_POWER 8
#endif

#include "primgad/p3page.h"

namespace nqradaredit {

// A field's report of a radar page committed into the selection of the page's model: a check
// box's or cycle's new state, a float field's value, on the release or the loss of focus. No
// model: 0 and nothing recorded; else the page. The radar pages' write handler.
inline void *page_commit(const p3page::Page &p, NqCLASS *, NqOBJ *obj, p3page::Data *d, const p3page::Field &f,
                         void *p1, void *p3)
{
    if (!d->model) return NqIntToWord(0);
    NqAPP *app = p.reg->app;
    const ptrdiff_t i = &f - p.fields;
    NqOBJ *widget = i >= 0 && i < p.nfields ? d->widgets[i] : NULL;
    if (f.kind == fieldref::Kind::FLOAT)
        commit_float(app, d->model, f.attribute, widget, p1, p3, true);
    else
        commit_int(app, d->model, f.attribute, p1, p3); // a choice only on its release
    return obj;
}

} // namespace nqradaredit
