/*
 * A host widget that owns the packer its gadgets go in (its "gmanager") and keeps a few links to
 * other objects (unit converter, animator, interactor ...). The class maps each link tag to the
 * slot in its instance data (`field`, nullptr for other tags); these helpers answer SET and GET
 * of the links and of the packer, keep the packer under the widget's parent, make the packer with
 * the widget and release it with it. Tags that are no link go to the superclass.
 */
#ifndef NQ_HOST_NQWIN_NQPACKEDWIDGET_H
#define NQ_HOST_NQWIN_NQPACKEDWIDGET_H

#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace nqhost {

template <class Field>
void *packed_widget_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating, NqOBJ *gmanager, Field field)
{
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (NqOBJ **f = field(t->ident)) {
            *f = (NqOBJ *)t->value;
            result = t;
        } else {
            if (t->ident == NqWGA_Parent && gmanager && !creating)
                NqSetAttrs(gmanager, NqWGA_Parent, t->value, NqTAG_END);
            NqATTRSUPER(t->ident, t->value, creating);
        }
    }
    void *up = NqATTREND(cl, obj);
    return up ? up : result;
}

// GET: the links, and the packer under `gmanager_tag`.
template <class Field>
void *packed_widget_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, NqINT gmanager_tag, NqOBJ **gmanager, Field field)
{
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        NqOBJ **f = t->ident == gmanager_tag ? gmanager : field(t->ident);
        if (f) {
            if (t->value) *(NqOBJ **)t->value = *f;
            result = t;
        } else {
            NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    void *up = NqATTREND(cl, obj);
    return up ? up : result;
}

// The superclass creates the widget; then its packer (of the orientation given) is made under
// the widget's parent and kept in *gmanager_of(widget). A widget whose packer cannot be made is
// deleted (NULL).
template <class Slot>
NqOBJ *create_packed_widget(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, NqTAG *tags, NqUWORD orientation,
                            Slot gmanager_of)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, tags);
    if (!o) return NULL;
    NqTAG *parent = tags ? NqTagFind(NqWGA_Parent, tags) : NULL;
    NqOBJ *packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation), NqWGA_Parent,
                                            parent ? parent->value : NULL, NqTAG_END);
    if (!packer) {
        NqObjectDelete(o);
        return NULL;
    }
    *gmanager_of(o) = packer;
    NqSendMsgA(packer, NqRM_REF, NULL);
    return o;
}

// On DELETE: the packer leaves the window and the widget's reference on it is dropped.
inline void release_packer(NqOBJ **gmanager)
{
    if (!*gmanager) return;
    NqSetAttrs(*gmanager, NqWGA_Parent, NULL, NqTAG_END);
    NqSendMsgA(*gmanager, NqRM_UNREF, NULL);
    *gmanager = nullptr;
}

} // namespace nqhost

#endif
