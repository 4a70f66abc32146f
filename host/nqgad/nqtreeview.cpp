// The host's tree view (281, "nqtreeview"): rows are the nodes of a tree its owner keeps, found
// through the child-list offset it was given. The picked row is a position, resolved at each
// read, so the owner may rebuild the tree while the view shows it.
#include "nqgad/nqtreeview.h"

#include "nqgadstandin.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct TreeViewData {
    NqLIST *nodes;
    NqINT child_offset; // -1: nodes have no children
    NqINT state_offset;
    NqINT picked; // row, -1 for none
    NqINT option9, option14;
};

NqCLASSREG treeview_reg;

TreeViewData *tdata(NqCLASS *cl, NqOBJ *obj) { return (TreeViewData *)NqCL_IADDR(cl, obj); }

NqLIST *children_of(const TreeViewData *d, NqNODE *node)
{
    return d->child_offset >= (NqINT)sizeof(NqNODE) ? (NqLIST *)((char *)node + d->child_offset) : nullptr;
}

// Walks the rows depth-first: the node at row `want` (counting in *row), or NULL with *row the
// rows seen.
NqNODE *walk(const TreeViewData *d, NqLIST *list, int depth, int want, int *row)
{
    if (!list || depth > NqTV_MAXDEPTH) return nullptr;
    for (NqNODE *node = list->head; node && node->next && *row < NqTV_MAXROWS; node = node->next) {
        if ((*row)++ == want) return node;
        if (NqNODE *found = walk(d, children_of(d, node), depth + 1, want, row)) return found;
    }
    return nullptr;
}

NqNODE *row_node(const TreeViewData *d, int want)
{
    int row = 0;
    return want >= 0 ? walk(d, d->nodes, 0, want, &row) : nullptr;
}

int row_count(const TreeViewData *d)
{
    int row = 0;
    walk(d, d->nodes, 0, -1, &row);
    return row;
}

void *treeview_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    TreeViewData *d = tdata(cl, obj);
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqTVA_Nodes: d->nodes = (NqLIST *)t->value; break;
        case NqTVA_ChildOffset: d->child_offset = NqWordToInt(t->value); break;
        case NqTVA_StateOffset: d->state_offset = NqWordToInt(t->value); break;
        case NqTVA_Option9: d->option9 = NqWordToInt(t->value); break;
        case NqTVA_Option14: d->option14 = NqWordToInt(t->value); break;
        default: NqATTRSUPER(t->ident, t->value, creating); continue;
        }
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

void *treeview_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    TreeViewData *d = tdata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (!t->value) {
            NqATTRSUPER(t->ident, t->value, 0);
            continue;
        }
        switch (t->ident) {
        case NqTVA_Nodes: *(NqLIST **)t->value = d->nodes; break;
        case NqTVA_PickedNode: *(NqNODE **)t->value = row_node(d, d->picked); break;
        case NqTVA_ChildOffset: *(NqINT *)t->value = d->child_offset; break;
        case NqTVA_StateOffset: *(NqINT *)t->value = d->state_offset; break;
        case NqTVA_Option9: *(NqINT *)t->value = d->option9; break;
        case NqTVA_Option14: *(NqINT *)t->value = d->option14; break;
        case NqTVA_RowCount: *(NqINT *)t->value = row_count(d); break;
        default: NqATTRSUPER(t->ident, t->value, 0); continue;
        }
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return up ? up : result;
}

void *treeview_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&treeview_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        tdata(cl, o)->picked = -1;
        tdata(cl, o)->child_offset = -1;
        tdata(cl, o)->state_offset = -1;
        treeview_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_SET: return treeview_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return treeview_get(cl, obj, (NqTAG *)p3);
    case NqOGM_GADGETUP: {
        // A pick outside every row picks nothing; both are reported.
        const NqWINDOWEVENT *ev = (const NqWINDOWEVENT *)p3;
        TreeViewData *d = tdata(cl, obj);
        d->picked = ev && row_node(d, ev->u.gadget.data) ? ev->u.gadget.data : -1;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterTreeViewClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_TREEVIEW,
                                   treeview_dispatch,
                                   (int)sizeof(TreeViewData),
                                   "nqtreeview",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterOSGadgetBase(app) && NqClassRegister(app, &def, &treeview_reg);
}
