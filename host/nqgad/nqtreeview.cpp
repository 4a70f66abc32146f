// The host's tree view (281, "nqtreeview"): rows are the nodes of a tree its owner keeps, found
// through the child-list offset it was given. The picked row is a position, resolved at each
// read, so the owner may rebuild the tree while the view shows it.
#include "nqgad/nqtreeview.h"

#include "nqgadstandin.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqattrtable.h"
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

int picked_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const TreeViewData *d = tdata(cl, obj);
    *(NqNODE **)v = row_node(d, d->picked);
    return 1;
}

int row_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = row_count(tdata(cl, obj));
    return 1;
}

#define TREE_INT(name, tag, field) NqField(name, tag, NqTID_INTEGER, NqIN(TreeViewData, field))

// The nodes are the caller's list.
const NqTAGNAME treeview_attrs[] = {
    NqField("Nodes", NqTVA_Nodes, NqTID_LIST, NqIN(TreeViewData, nodes)),
    TREE_INT("ChildOffset", NqTVA_ChildOffset, child_offset),
    TREE_INT("StateOffset", NqTVA_StateOffset, state_offset),
    TREE_INT("Option9", NqTVA_Option9, option9),
    TREE_INT("Option14", NqTVA_Option14, option14),
    NqAccess("PickedNode", NqTVA_PickedNode, NqTID_LIST, picked_get, nullptr),
    NqAccess("RowCount", NqTVA_RowCount, NqTID_INTEGER, row_count_get, nullptr),
    NqTAGNAME{},
};
const TreeViewData treeview_defaults = {nullptr, -1, -1, -1, 0, 0};
const NqATTRCLASS treeview_class = {treeview_attrs, &treeview_defaults, "TreeView", nullptr, nullptr, nullptr};

void *treeview_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &treeview_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&treeview_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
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
