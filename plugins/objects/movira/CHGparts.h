// What the physics plug-in's value gadgets and control gadgets share: the creation pass that
// hands a gadget's init its window and texts, the copy that makes parts of its own, the rows
// that give the layout to the gadget's root packer, the visible flag, and the frame held while
// the gadget lives.
//
// A gadget's instance data starts with a `Parts` record (CHG_PARTS_FIRST checks it).
#pragma once

#include <stddef.h>

#include <initializer_list>
#include <vector>

#include "nqwin/nqframe.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgmanag.h"
#include "oops/nqpacker.h"
#include "oops/nqgadget.h"
#include "oops/nqhold.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace chg {

// The widgets every gadget has: its frame (held, so that the window's deletion does not free it
// under the gadget), its root packer (referenced while the gadget lives) and the visible flag.
struct Parts {
    NqKEPTHOLD frame;
    NqOBJ *root;
    NqINT visible;
    NqINT created; // 1 once creation is done
};
#define CHG_PARTS_FIRST(D) static_assert(offsetof(D, parts) == 0, "the gadget's parts come first")

inline Parts *parts_of(NqCLASS *cl, NqOBJ *obj) { return (Parts *)NqCL_IADDR(cl, obj); }
inline NqOBJ *frame_of(Parts *p) { return (NqOBJ *)NqHoldLive(&p->frame); }

// What a gadget is created with, for the class's init.
struct Creation {
    NqOBJ *window;
    const char *text, *tip;
};
inline const Creation *&current_creation()
{
    static thread_local const Creation *c = nullptr;
    return c;
}

// Creates through the table with the creation's window and texts at hand for `init`; a gadget
// without a window is reported (source `source`) and none is made; one whose init made no root
// packer is deleted.
inline void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, const NqATTRCLASS *ac, const char *source,
                    const char *no_window = NULL)
{
    NqTAG *tags = (NqTAG *)p3;
    const Creation c = {(NqOBJ *)NqTagVal(tags, NqWGA_Parent, NULL), (const char *)NqTagVal(tags, NqGA_Text, NULL),
                        (const char *)NqTagVal(tags, NqGA_ToolTip, NULL)};
    if (!c.window) {
        NqErrPos(source, __LINE__);
        Nq_Error("%s", no_window ? no_window : "No window for gadget");
        return NULL;
    }
    const Creation *outer = current_creation();
    current_creation() = &c;
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, ac);
    current_creation() = outer;
    if (!o) return NULL;
    if (!parts_of(cl, o)->root) {
        NqObjectDelete(o);
        return NULL;
    }
    parts_of(cl, o)->created = 1;
    return o;
}

// A copy with parts of its own in the original's window (the copied data named the original's
// widgets: `forget` clears them), built by the class's init as a creation is; NULL when they
// cannot be made.
inline void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, const NqATTRCLASS *ac,
                  void (*forget)(NqCLASS *, NqOBJ *))
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, ac);
    if (!c) return NULL;
    Parts *p = parts_of(cl, c);
    p->frame = NqKEPTHOLD{};
    p->root = NULL;
    p->created = 0;
    forget(cl, c);
    NqOBJ *window = NULL;
    const char *text = NULL;
    NqGetAttrs(obj, NqWGA_Parent, &window, NqTAG_END);
    if (NqOBJ *frame = frame_of(parts_of(cl, obj))) NqGetAttrs(frame, NqGA_Text, &text, NqTAG_END);
    const Creation made = {window, text, NULL};
    const Creation *outer = current_creation();
    current_creation() = &made;
    if (window && ac->init) ac->init(cl, c);
    current_creation() = outer;
    if (!p->root) {
        NqObjectDelete(c);
        return NULL;
    }
    p->created = 1;
    if (ac->changed) {
        NqTAG none[] = {{NqTAG_END, NULL}};
        ac->changed(cl, c, none, NqACH_CREATE);
    }
    return c;
}

// Releases the root packer and deletes the frame (its widgets go with it).
inline void release(Parts *p)
{
    if (p->root) NqSendMsgA3(p->root, NqRM_UNREF, NULL, NULL, NULL);
    p->root = NULL;
    if (NqOBJ *frame = frame_of(p)) NqObjectDelete(frame);
    NqHoldDrop(&p->frame);
}

// The gadget's frame in `window`, titled `text` and held in `p`, and the packer of orientation
// `orientation` that it frames; NULL, the frame deleted, when either cannot be made.
inline NqOBJ *framed_packer(Parts *p, NqOBJ *window, const char *text, int orientation)
{
    NqOBJ *frame = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, window, NqFRA_Style, NqIntToWord(5), NqGA_Text,
                                           text, NqTAG_END);
    if (!frame) return NULL;
    NqHoldKeep(&p->frame, frame);
    NqOBJ *packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation), NqGMA_Frame,
                                            frame, NqTAG_END);
    if (!packer) release(p);
    return packer;
}

// The defaults of a gadget's data: zero, and shown.
template <class D>
D shown_defaults()
{
    D d{};
    reinterpret_cast<Parts *>(&d)->visible = 1;
    return d;
}

// The layout tags are the root packer's: read and set there.
template <NqINT TAG>
int root_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    if (NqOBJ *root = parts_of(cl, obj)->root) NqGetAttrs(root, TAG, v, NqTAG_END);
    return 1;
}
template <NqINT TAG>
int root_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    if (NqOBJ *root = parts_of(cl, obj)->root) NqSetAttrs(root, TAG, NqIntToWord(*(const NqINT *)v), NqTAG_END);
    return 1;
}
template <NqINT TAG>
NqAttr root_row(const char *name)
{
    return NqAccess(name, TAG, NqTID_INTEGER, root_get<TAG>, root_set<TAG>).hidden();
}

// Visible: kept and given to the root packer; the class's changed hook updates on a nonzero one.
inline int visible_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = parts_of(cl, obj)->visible;
    return 1;
}
inline int visible_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Parts *p = parts_of(cl, obj);
    p->visible = *(const NqINT *)v ? 1 : 0;
    if (p->root) NqSetAttrs(p->root, NqWGA_Visible, NqIntToWord(p->visible), NqTAG_END);
    return 1;
}

// After creation a text is taken and ignored (the frame shows the title given at creation).
inline int text_after_creation(NqCLASS *cl, NqOBJ *obj, const NqTAG *) { return parts_of(cl, obj)->created ? 0 : 1; }

// The frame moves with the gadget to another window, ahead of the widget base.
inline int parent_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    Parts *p = parts_of(cl, obj);
    if (NqOBJ *frame = p->created ? frame_of(p) : NULL) NqSetAttrs(frame, NqWGA_Parent, given->value, NqTAG_END);
    return 1;
}

// True when a SET took NqWGA_Visible with a nonzero value.
inline bool made_visible(const NqTAG *taken)
{
    for (const NqTAG *t = taken; t->ident != NqTAG_END; t++)
        if (t->ident == NqWGA_Visible && t->value) return true;
    return false;
}
// A SET that showed the gadget asks for an update; any other change is shown by `show`.
inline void show_change(NqCLASS *cl, NqOBJ *obj, const NqTAG *taken, void (*show)(NqCLASS *, NqOBJ *))
{
    if (made_visible(taken))
        NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NULL);
    else
        show(cl, obj);
}
inline bool took(const NqTAG *taken, NqINT tag)
{
    for (const NqTAG *t = taken; t->ident != NqTAG_END; t++)
        if (t->ident == tag) return true;
    return false;
}

// Shown: the gadget's own flag and the widget base's answer (its windows shown).
inline bool is_visible(NqCLASS *cl, NqOBJ *obj)
{
    return parts_of(cl, obj)->visible && NqDoSuperA3(cl, obj, NqWGM_ISVISIBLE, NULL, NULL, NULL) != NULL;
}

// Inserts a slave into a packer with its pack flags and anchor.
inline void pack(NqOBJ *packer, NqOBJ *slave, NqINT flags, NqINT anchor)
{
    NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_PackFlags, NqIntToWord(flags), NqPA_Anchor,
              NqIntToWord(anchor), NqTAG_END);
}

// Maps a widget's changes to a method of the gadget, and takes the mapping off again.
inline void map_to(NqOBJ *widget, NqOBJ *gadget, int method)
{
    if (widget)
        NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}
inline void unmap_from(NqOBJ *widget, NqOBJ *gadget, int method)
{
    if (widget)
        NqSendMsg(widget, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method),
                  NqTAG_END);
}

// Disabled and Conflict are kept and handed to the gadget's inner widgets, which the class names
// with an overload `inner_widgets(D *)` answering them (NULL entries passed over).
template <class D, NqINT D::*FLAG>
int inner_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = ((D *)NqCL_IADDR(cl, obj))->*FLAG;
    return 1;
}
template <class D, NqINT TAG, NqINT D::*FLAG>
int inner_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    D *d = (D *)NqCL_IADDR(cl, obj);
    d->*FLAG = *(const NqINT *)v ? 1 : 0;
    for (NqOBJ *w : inner_widgets(d))
        if (w) NqSetAttrs(w, TAG, NqIntToWord(d->*FLAG), NqTAG_END);
    return 1;
}

// What the dispatch of every gadget answers alike: creation, copy, the table, the class
// methods, deletion, update, refresh and visibility.
struct Kind {
    const NqATTRCLASS *ac;
    const char *source;
    NqCLASSREG *reg;
    void (*forget)(NqCLASS *, NqOBJ *);  // the copied data names the original's widgets
    void (*update)(NqCLASS *, NqOBJ *);  // NqRM_UPDATE
    void (*destroy)(NqCLASS *, NqOBJ *); // before the superclass's deletion
    const char *no_window = NULL;        // the report of a creation without window (NULL: the common one)
};
// True when `*answer` holds the answer; false leaves the method to the class.
inline bool answer_common(const Kind &k, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3,
                          void **answer)
{
    const bool instance = (NqOBJ *)cl != obj;
    if (method == NqRM_CREATE) {
        *answer = create(cl, obj, p1, p2, p3, k.ac, k.source, k.no_window);
        return true;
    }
    if (instance && method == NqRM_COPY) {
        *answer = copy(cl, obj, p1, p2, p3, k.ac, k.forget);
        return true;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, k.ac, answer)) return true;
    if (!instance) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(k.reg);
        *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return true;
    }
    switch (method) {
    case NqRM_DELETE:
        k.destroy(cl, obj);
        release(parts_of(cl, obj));
        k.forget(cl, obj);
        *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return true;
    case NqRM_UPDATE:
        k.update(cl, obj);
        *answer = NqIntToWord(1);
        return true;
    case NqWGM_REFRESH:
        if (NqOBJ *root = parts_of(cl, obj)->root) NqSendMsgA3(root, method, p1, p2, p3);
        k.update(cl, obj);
        *answer = NqIntToWord(1);
        return true;
    case NqWGM_ISVISIBLE: *answer = NqIntToWord(is_visible(cl, obj) ? 1 : 0); return true;
    default: return false;
    }
}

// Registers a gadget class on the gadget base once the host classes it is made of exist.
inline int register_gadget(NqAPP *app, std::initializer_list<NqCLID> needed, NqCLID super, NqCLID clid,
                           NqDISPATCHER dispatch, int size, const char *name, NqCLASSREG *reg)
{
    for (NqCLID n : needed)
        if (!NqClassFind(n)) return 0;
    const NqCLASSDEF def = {super, clid, dispatch, size, name, "movira", NULL, 0, NULL, NULL};
    return NqClassRegister(app, &def, reg);
}

} // namespace chg

// The Disabled and Conflict rows of a gadget whose data D has the fields `disabled` and
// `conflict`.
#define CHG_INNER_ROWS(D)                                                                                              \
    NqAccess("Disabled", NqGA_Disabled, NqTID_BOOLEAN, chg::inner_get<D, &D::disabled>,                                \
             chg::inner_set<D, NqGA_Disabled, &D::disabled>)                                                           \
        .hidden(),                                                                                                     \
        NqAccess("Conflict", NqGA_Conflict, NqTID_BOOLEAN, chg::inner_get<D, &D::conflict>,                            \
                 chg::inner_set<D, NqGA_Conflict, &D::conflict>)                                                       \
            .hidden()

// The rows every gadget has: the layout and the visible flag through the root packer, and the
// parent followed (by `before`, for a gadget whose widgets beside its packer follow it too).
#define CHG_LAYOUT_ROWS_FOLLOWING(before)                                                                              \
    chg::root_row<NqWGA_Left>("Left"), chg::root_row<NqWGA_Top>("Top"), chg::root_row<NqWGA_Width>("Width"),           \
        chg::root_row<NqWGA_Height>("Height"), chg::root_row<NqWGA_MinWidth>("MinWidth"),                              \
        chg::root_row<NqWGA_MinHeight>("MinHeight"), chg::root_row<NqWGA_AlignX>("AlignX"),                            \
        chg::root_row<NqWGA_AlignY>("AlignY"),                                                                         \
        NqAccess("Visible", NqWGA_Visible, NqTID_BOOLEAN, chg::visible_get, chg::visible_set).hidden(),                \
        NqFollowed("Parent", NqWGA_Parent, NqTID_OBJECT, before).hidden()
#define CHG_LAYOUT_ROWS CHG_LAYOUT_ROWS_FOLLOWING(chg::parent_before)
// A text given after creation is taken and ignored.
#define CHG_CREATION_TEXT_ROW NqFollowed("Text", NqGA_Text, NqTID_STRING, chg::text_after_creation).hidden()
