// The host's list view (34, "nqlistview"): rows are the nodes of a list the owner keeps. The
// selected row is a position (NqMXGA_Active, -1 for none); a pick (NqOGM_GADGETUP whose event
// carries a row's position) selects it and reports it. Positions are counted at each read, so
// the owner may rebuild its list while the view shows it.
#include "nqgad/nqlistview.h"

#include "nqgadstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqmx.h"
#include "oops/nqtags.h"

namespace {

struct ListViewData {
    NqLIST *list;
    NqINT active;
    NqINT object_offset; // of a row's icon object in its node, -1 for none
};

NqCLASSREG listview_reg;

ListViewData *ldata(NqCLASS *cl, NqOBJ *obj) { return (ListViewData *)NqCL_IADDR(cl, obj); }

int row_count(const ListViewData *d)
{
    int n = 0;
    if (d->list)
        for (NqNODE *node = d->list->head; node && node->next; node = node->next) n++;
    return n;
}

NqNODE *row(const ListViewData *d, int position)
{
    if (!d->list || position < 0) return nullptr;
    for (NqNODE *node = d->list->head; node && node->next; node = node->next)
        if (position-- == 0) return node;
    return nullptr;
}

// The row at vertical position `y` (-1 for none) and the place inside it, 0 to 100.
void *hit(const ListViewData *d, int *within, intptr_t y)
{
    if (within) *within = 0;
    if (y < 0 || !row(d, (int)(y / NQ_LISTVIEW_ROWHEIGHT))) return NqIntToWord(-1);
    if (within) *within = (int)(y % NQ_LISTVIEW_ROWHEIGHT) * 100 / (NQ_LISTVIEW_ROWHEIGHT - 1);
    return NqIntToWord(y / NQ_LISTVIEW_ROWHEIGHT);
}

int selected_node_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ListViewData *d = ldata(cl, obj);
    *(NqNODE **)v = row(d, d->active);
    return 1;
}

int selected_string_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ListViewData *d = ldata(cl, obj);
    NqNODE *selected = row(d, d->active);
    *(char **)v = selected ? selected->name : nullptr;
    return 1;
}

int count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = row_count(ldata(cl, obj));
    return 1;
}

// The row shown as chosen; -1 while it names no row.
int active_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const ListViewData *d = ldata(cl, obj);
    *(NqINT *)v = row(d, d->active) ? d->active : -1;
    return 1;
}

int active_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ldata(cl, obj)->active = *(NqINT *)v;
    return 1;
}

// The rows are the caller's list.
const NqTAGNAME listview_attrs[] = {
    NqField("List", NqGLVA_List, NqTID_LIST, NqIN(ListViewData, list)),
    NqAccess("Active", NqMXGA_Active, NqTID_INTEGER, active_get, active_set),
    NqField("ObjectOffset", NqGLVA_ObjectOffset, NqTID_INTEGER, NqIN(ListViewData, object_offset)),
    NqAccess("SelectedNode", NqGLVA_SelectedNode, NqTID_LIST, selected_node_get, nullptr),
    NqAccess("SelectedString", NqGLVA_SelectedString, NqTID_STRING, selected_string_get, nullptr),
    NqAccess("Count", NqGLVA_Count, NqTID_INTEGER, count_get, nullptr),
    NqTAGNAME{},
};
const ListViewData listview_defaults = {nullptr, -1, -1};
const NqATTRCLASS listview_class = {listview_attrs, &listview_defaults, "ListView", nullptr, nullptr, nullptr};

void *listview_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &listview_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&listview_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqOGM_GADGETUP: {
        // A pick of a row that exists selects it; the report carries the position.
        const NqWINDOWEVENT *ev = (const NqWINDOWEVENT *)p3;
        ListViewData *d = ldata(cl, obj);
        if (!ev || !row(d, ev->u.gadget.data)) return NqIntToWord(0);
        d->active = ev->u.gadget.data;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqGLVM_HIT: return hit(ldata(cl, obj), (int *)p1, NqWordToInt(p3));
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterListViewClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_LISTVIEW,
                                   listview_dispatch,
                                   (int)sizeof(ListViewData),
                                   "nqlistview",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterOSGadgetBase(app) && NqClassRegister(app, &def, &listview_reg);
}

NqOBJ *NqHostListViewIcon(NqOBJ *view, int position)
{
    if (!view || !listview_reg.cl || !NqObjectIsOfKind(view, NqCLID_LISTVIEW)) return nullptr;
    const ListViewData *d = ldata(listview_reg.cl, view);
    NqNODE *node = row(d, position);
    if (!node || d->object_offset < 0) return nullptr;
    return *(NqOBJ **)((char *)node + d->object_offset);
}

int NqHostListViewDragDrop(NqOBJ *source, NqOBJ *target, int y, int drop, NqOBJ **cursor)
{
    if (cursor) *cursor = NULL;
    NqOBJ *from = NULL, *to = NULL;
    NqINT drag_method = 0, can_method = 0, drop_method = 0;
    void *source_data = NULL, *target_data = NULL;
    if (source)
        NqGetAttrs(source, NqWGA_DragSourceObj, &from, NqWGA_DragSourceMth, &drag_method, NqWGA_DragSourceData,
                   &source_data, NqTAG_END);
    NqOBJ *dragged = from && drag_method ? (NqOBJ *)NqSendMsgA3(from, drag_method, NULL, NULL, source_data) : NULL;
    if (!dragged) return -1;
    if (target)
        NqGetAttrs(target, NqWGA_DropTargetObj, &to, NqWGA_CanDropMth, &can_method, NqWGA_DropMth, &drop_method,
                   NqWGA_DropTargetData, &target_data, NqTAG_END);
    NqOBJ *shown = to && can_method ? (NqOBJ *)NqSendMsgA3(to, can_method, dragged, NqIntToWord(y), target_data) : NULL;
    if (cursor) *cursor = shown;
    const bool dropped = drop && shown && to && drop_method &&
                         NqSendMsgA3(to, drop_method, dragged, NqIntToWord(y), target_data) != NULL;
    // A drag object the target did not take is the drag's own: it ends with the drag.
    if (!dropped) NqObjectDelete(dragged);
    return dropped ? 1 : 0;
}
