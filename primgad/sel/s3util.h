// Pieces the tool bars of libnqselgad share: the icon data their buttons receive, one-tag set
// and get, and the clean-up of what the base made for a bar whose creation failed.
#ifndef NQ_SELGAD_S3UTIL_H
#define NQ_SELGAD_S3UTIL_H

#include <stdio.h>

#include <initializer_list>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqgadget.h"
#include "oops/nqwidget.h"
#include "primgad/s3bar.h"
#include "selgad/s3primgd.h"

namespace s3util {

// What NqICONA_Data receives: the icon's name and its picture.
using IconData = s3bar::Icon;

// A button picture of 24 x 24, one character a pixel: a frame with four rows of a mark of its
// own across the middle (S3_FRAME_ICON), kept with its name in one record.
#define S3_FRAME_ICON(mark)                                                                                            \
    "24 24 2 1", ". c None", "# c #000000", "########################", "#......................#",                    \
        "#......................#", "#......................#", "#......................#",                            \
        "#......................#", "#......................#", "#......................#",                            \
        "#......................#", "#......................#", mark, mark, mark, mark, "#......................#",    \
        "#......................#", "#......................#", "#......................#",                            \
        "#......................#", "#......................#", "#......................#",                            \
        "#......................#", "#......................#", "########################"
struct FramedIcon {
    const char *name;
    const char *xpm[27];
};

// Whether the application can start an interactor of class `clid`; when it cannot, says so
// (`bar` and `what` name the bar and the button) so that a press never starts nothing silently.
inline bool can_start_interactor(NqCLID clid, const char *bar, const char *what)
{
    if (NqClassFind(clid)) return true;
    NqError("%s: \"%s\" needs the interactor class %u, which this application has not installed", bar, what ? what : "",
            (unsigned)clid);
    return false;
}

// The objects selected on `layer`, copied under a shared lock of its select list (what the
// caller then does to them may change the list). Empty without a select list.
inline std::vector<NqOBJ *> selected_objects(NqOBJ *layer)
{
    std::vector<NqOBJ *> out;
    NqOBJ *list = NULL;
    if (layer) NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return out;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next)
        if (((NqSELECTED *)n)->object) out.push_back(((NqSELECTED *)n)->object);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    return out;
}

// Sets one attribute of `obj`.
inline void *set_one(NqOBJ *obj, NqINT tag, void *value)
{
    NqTAG one[2] = {{tag, value}, {NqTAG_END, NULL}};
    return NqSendMsgA3(obj, NqRM_SET, NULL, NULL, one);
}

// Sends `method` with the one tag `tag` = `value` to the superclass of `cl`.
inline void *super_one(NqCLASS *cl, NqOBJ *obj, int method, NqINT tag, void *value)
{
    NqTAG one[2] = {{tag, value}, {NqTAG_END, NULL}};
    return NqDoSuperA3(cl, obj, method, NULL, NULL, one);
}

// Has the superclass create a bar that shows the standard RT- and WF-invisible buttons but no
// reset button; `tags` (may be NULL) follow.
inline NqOBJ *super_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqTAG up[] = {{NqPTGA_ShowResetHandles, NqIntToWord(0)},
                  {NqPTGA_ShowRTInvisible, NqIntToWord(1)},
                  {NqPTGA_ShowWfInvisible, NqIntToWord(1)},
                  {tags ? NqTAG_MORE : NqTAG_END, tags}};
    return (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, up);
}

// Stops `widget` sending its changes to `method` of `bar`.
inline void unmap(NqOBJ *bar, NqOBJ *widget, int method)
{
    NqSendMsg(widget, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, bar, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

// Runs `show(list)` with the select list of `prims` under its shared lock (a bar's refresh of
// its fields); nothing without a prim layer or a select list.
template <typename Show>
inline void with_selection(NqOBJ *prims, Show show)
{
    NqOBJ *list = NULL;
    if (prims) NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    show(list);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
}

// Closes the undo step of a field drag that has not ended (the bar goes while a field is held):
// `undo_active` is the bar's bracket state kept by the host's event write.
inline void close_drag_step(NqOBJ *prims, NqINT &undo_active)
{
    if (undo_active && prims) {
        NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
        NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
    }
    undo_active = 0;
}

// The handler of a widget row (s3bar::Row::handled_by) whose widget writes its event into
// `attribute` of the selected objects of the record's prim layer (Record::prims) through the
// host's event write, the value of kind `type`: a click writes nothing, a drag is one undo step
// (Record::undo_active holds its bracket). Answers the bar.
template <typename Record, NqINT attribute, int type>
void *write_event(NqOBJ *bar, void *rec, void *p1, void *p3)
{
    Record *d = (Record *)rec;
    if (d->prims)
        NqSetModelAttributeFromGadgetEvent(NULL, d->prims, NULL, attribute, p3, type, NqWordToInt(p1), 1,
                                           &d->undo_active);
    return bar;
}

// How a widget row shows `attribute` of the selection (s3bar::Row::shown_with): a float field,
// a colour field, an integer widget's `widget_attribute`.
template <NqINT attribute>
int show_float(NqOBJ *list, NqOBJ *widget)
{
    return NqOWuSetFloatGad(list, widget, attribute);
}
template <NqINT attribute>
int show_color3(NqOBJ *list, NqOBJ *widget)
{
    return NqOWuSetColor3Gad(list, widget, attribute);
}
template <NqINT attribute, NqINT widget_attribute>
int show_int(NqOBJ *list, NqOBJ *widget)
{
    return NqOWuSetIntGad(list, widget, attribute, widget_attribute);
}

// Answers each tag of a GET: `own(tag)` fills in the tags the bar answers itself and says so;
// every other tag is asked of the superclass alone. Answers the last tag answered, NULL if none.
template <typename Own>
void *get_own_or_super(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, Own own)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL)
        if (own(t) || super_one(cl, obj, NqRM_GET, t->ident, t->value)) result = t;
    return result;
}

// Deletes the standard buttons and the separators the base bar made for `bar`, leaving their
// slots empty; used when the creation of a bar fails after the base made them.
void delete_base_widgets(NqOBJ *bar);

// A widget of a bar and the method its changes are mapped to.
struct MappedWidget {
    NqOBJ *widget;
    int method;
};

// Those of `all` whose widget was made.
inline std::vector<MappedWidget> existing(std::initializer_list<MappedWidget> all)
{
    std::vector<MappedWidget> out;
    for (const MappedWidget &m : all)
        if (m.widget) out.push_back(m);
    return out;
}

// What a click records and a drag makes: the one copy is the bar scheme's.
using s3bar::drag_macro;
using s3record::run_on_prims;

} // namespace s3util

#endif
