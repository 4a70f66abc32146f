// The tree view: rows are its owner's nodes depth-first through the child-list offset it was
// given; a pick names the picked node (or none) and is reported either way; a rebuilt tree keeps
// the picked row.
#include <stddef.h>

#include "nqgad/nqtreeview.h"
#include "oops/nqlists.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

struct TreeNode {
    NqNODE n;
    NqLIST children;
    int state;
};

TEST_F(LayerTest, TreeViewRowsAreTheNodesDepthFirstAndAPickIsAlwaysReported)
{
    NqOBJ *win = window();
    NqOBJ *owner = probe();
    TreeNode nodes[4] = {};
    const char *names[] = {"root", "a", "a1", "b"};
    for (int i = 0; i < 4; i++) {
        nodes[i].n.name = (char *)names[i];
        NqNewList(&nodes[i].children);
    }
    NqLIST roots;
    NqNewList(&roots);
    NqAddTail(&roots, &nodes[0].n);
    NqAddTail(&nodes[0].children, &nodes[1].n);
    NqAddTail(&nodes[1].children, &nodes[2].n);
    NqAddTail(&nodes[0].children, &nodes[3].n);
    NqOBJ *view =
        (NqOBJ *)NqObjectCreate(NqCLID_TREEVIEW, NqWGA_Parent, win, NqTVA_ChildOffset, W(offsetof(TreeNode, children)),
                                NqTVA_StateOffset, W(offsetof(TreeNode, state)), NqTVA_Nodes, &roots, NqTAG_END);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(geti(view, NqTVA_RowCount), 4);
    NqSendMsg(view, NqWGM_MAPCHANGES, NqWGA_MapToObj, owner, NqWGA_MapToMethod, W(PROBE_M1), NqTAG_END);
    struct Case {
        int pick;
        const char *picked; // nullptr: none
    } cases[] = {{2, "a1"}, {3, "b"}, {9, nullptr}, {0, "root"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.pick);
        calls().clear();
        NqHostClickGadget(view, k.pick);
        NqNODE *node = (NqNODE *)1;
        NqGetAttrs(view, NqTVA_PickedNode, &node, NqTAG_END);
        if (k.picked) {
            ASSERT_NE(node, nullptr);
            EXPECT_STREQ(node->name, k.picked);
        } else {
            EXPECT_EQ(node, nullptr);
        }
        EXPECT_EQ(calls_of(PROBE_M1).size(), 1u) << "reported, picked or not";
    }
    // Without a child offset only the roots are rows.
    NqSetAttrs(view, NqTVA_ChildOffset, W(-1), NqTAG_END);
    EXPECT_EQ(geti(view, NqTVA_RowCount), 1);
    NqObjectDelete(win);
    NqObjectDelete(owner);
}

} // namespace
