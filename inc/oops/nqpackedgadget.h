/* The attribute rows of a gadget that is a packer of widgets it makes itself: the options
 * gadgets of the file formats are built this way.
 *
 * Its place, size and visibility are its packer's; what it measures goes to the gadget class
 * (the layout reads it from there); a new window takes its widgets along; it is a dependent of
 * the model it shows; Disabled and Conflict are kept and passed on to the widgets that show them;
 * its text is its own. A gadget describes itself with a frame description:
 *
 *   struct Frame : nqpacked::Plain<Frame> {
 *       using Data = GadgetData; // the instance data: window, packer, model, created, disabled, conflict
 *       template <class F> static void widgets(Data *, F); // each widget a window takes along
 *   };
 *   const NqATTRCLASS gadget_class = {nqpacked::Rows<Frame>::table, ...};
 *
 * Plain<Frame> passes Disabled and Conflict to every one of those widgets and reads AlignX and
 * AlignY from the packer; a frame may say otherwise with its own `flagged(Data *, F)` (the widgets
 * that show the flags) and `kAlignReadsZero` (AlignX and AlignY read 0).
 */
#pragma once

#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace nqpacked {

template <class Frame>
struct Plain {
    template <class Data, class F>
    static void flagged(Data *d, F f)
    {
        Frame::widgets(d, f);
    }
    static constexpr bool kAlignReadsZero = false;
};

template <class Frame>
typename Frame::Data *data_of(NqCLASS *cl, NqOBJ *obj)
{
    return (typename Frame::Data *)NqCL_IADDR(cl, obj);
}

template <class Frame, NqINT TAG>
int packer_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    if (NqOBJ *packer = data_of<Frame>(cl, obj)->packer) NqGetAttrs(packer, TAG, v, NqTAG_END);
    return 1;
}
template <class Frame, NqINT TAG>
int packer_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    if (NqOBJ *packer = data_of<Frame>(cl, obj)->packer)
        NqSetAttrs(packer, TAG, NqIntToWord(*(const NqINT *)v), NqTAG_END);
    return 1;
}
template <NqINT TAG>
int super_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqTAG one[] = {{TAG, NqIntToWord(*(const NqINT *)v)}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, one);
    return 1;
}
inline int zero_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqINT *)v = 0;
    return 1;
}
inline int ignored(NqCLASS *, NqOBJ *, const NqTAG *) { return 0; }

template <class Frame, NqINT TAG>
NqAttr placed(const char *name, NqTYPEID type = NqTID_INTEGER)
{
    return NqAccess(name, TAG, type, packer_get<Frame, TAG>, packer_set<Frame, TAG>).hidden();
}
template <class Frame, NqINT TAG>
NqAttr measured(const char *name)
{
    return NqAccess(name, TAG, NqTID_INTEGER, packer_get<Frame, TAG>, super_set<TAG>).hidden();
}
template <class Frame, NqINT TAG>
NqAttr aligned(const char *name)
{
    if (Frame::kAlignReadsZero) return NqAccess(name, TAG, NqTID_INTEGER, zero_get, super_set<TAG>).hidden();
    return measured<Frame, TAG>(name);
}

// A new window takes the widgets along (once they are made).
template <class Frame>
int parent_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    auto *d = data_of<Frame>(cl, obj);
    NqOBJ *window = (NqOBJ *)given->value;
    if (window == d->window) return 0;
    d->window = window;
    if (!d->created) return 1;
    Frame::widgets(d, [window](NqOBJ *w) { NqSetAttrs(w, NqWGA_Parent, window, NqTAG_END); });
    return 1;
}

// The gadget is a dependent of the model it shows, without a reference of its own.
template <class Data>
void follow_model(NqOBJ *obj, Data *d, NqOBJ *model)
{
    if (model == d->model) return;
    if (d->model) NqSendMsgA3(d->model, NqMM_REMOVEDEPENDENT, NULL, NULL, obj);
    d->model = model;
    if (model) NqSendMsgA3(model, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC | NqMF_NOREF), NULL, obj);
}
template <class Frame>
int model_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    auto *d = data_of<Frame>(cl, obj);
    if (d->created) follow_model(obj, d, (NqOBJ *)given->value);
    return 1;
}

template <class Frame, NqINT TAG>
NqINT &flag_of(typename Frame::Data *d)
{
    return TAG == NqGA_Disabled ? d->disabled : d->conflict;
}
template <class Frame, NqINT TAG>
int flag_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = flag_of<Frame, TAG>(data_of<Frame>(cl, obj));
    return 1;
}
template <class Frame, NqINT TAG>
int flag_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    auto *d = data_of<Frame>(cl, obj);
    NqINT on = flag_of<Frame, TAG>(d) = *(const NqINT *)v ? 1 : 0;
    Frame::flagged(d, [on](NqOBJ *w) { NqSetAttrs(w, TAG, NqIntToWord(on), NqTAG_END); });
    return 1;
}
template <class Frame, NqINT TAG>
NqAttr flag(const char *name)
{
    return NqAccess(name, TAG, NqTID_BOOLEAN, flag_get<Frame, TAG>, flag_set<Frame, TAG>).hidden();
}

// What every such gadget answers alike. A copy is a gadget of its own in the same window,
// showing `model`; a refresh is its packer's.
template <class Frame>
void *copy_of(NqCLASS *cl, NqOBJ *obj, NqOBJ *model)
{
    return NqObjectCreate(((NqOBJECT *)obj)->clid, NqWGA_Parent, data_of<Frame>(cl, obj)->window, NqWGA_Model, model,
                          NqTAG_END);
}
template <class Frame>
void *refresh_packer(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *packer = data_of<Frame>(cl, obj)->packer;
    return packer ? NqSendMsgA3(packer, NqWGM_REFRESH, p1, p2, p3) : NULL;
}
// The end of its creation, its widgets made: it follows the model its superclass was given, and
// a window realized already realizes its packer.
template <class Frame>
void started(NqCLASS *cl, NqOBJ *obj, typename Frame::Data *d)
{
    d->created = 1;
    NqOBJ *model = NULL;
    NqTAG ask[] = {{NqWGA_Model, &model}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, ask);
    follow_model(obj, d, model);
    NqINT realized = 0;
    if (d->window) NqGetAttrs(d->window, NqWGA_Realized, &realized, NqTAG_END);
    if (realized && d->packer) NqSendMsgA3(d->packer, NqWGM_REALIZE, NULL, NULL, NULL);
}

// The end of its deletion: the model no longer followed, the packer let go (its widgets go with
// it; the caller forgets the ones it kept).
template <class Frame>
void let_go(NqOBJ *obj, typename Frame::Data *d)
{
    follow_model(obj, d, NULL);
    if (d->packer) NqSendMsgA3(d->packer, NqRM_UNREF, NULL, NULL, NULL);
    d->packer = NULL;
}

// The whole table of such a gadget.
template <class Frame>
struct Rows {
    static inline const NqTAGNAME table[] = {
        placed<Frame, NqWGA_Left>("Left"),
        placed<Frame, NqWGA_Top>("Top"),
        placed<Frame, NqWGA_Width>("Width"),
        placed<Frame, NqWGA_Height>("Height"),
        placed<Frame, NqWGA_Visible>("Visible", NqTID_BOOLEAN),
        measured<Frame, NqWGA_MinWidth>("MinWidth"),
        measured<Frame, NqWGA_MinHeight>("MinHeight"),
        aligned<Frame, NqWGA_AlignX>("AlignX"),
        aligned<Frame, NqWGA_AlignY>("AlignY"),
        NqFollowed("Parent", NqWGA_Parent, NqTID_OBJECT, parent_before<Frame>).hidden(),
        NqFollowed("Model", NqWGA_Model, NqTID_OBJECT, model_before<Frame>).hidden(),
        NqFollowed("Text", NqGA_Text, NqTID_STRING, ignored).hidden(),
        flag<Frame, NqGA_Disabled>("Disabled"),
        flag<Frame, NqGA_Conflict>("Conflict"),
        NqTAGNAME{},
    };
};

} // namespace nqpacked
