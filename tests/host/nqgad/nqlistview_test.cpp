// The list view: it shows the nodes of its owner's list, selects a row by position (as a pick
// or a SET), answers the selected node, its name and a row's icon, and follows a list rebuilt
// under it.
#include <vector>

#include "nqgad/nqlistview.h"
#include "oops/nqlists.h"
#include "oops/nqmx.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

struct Row {
    NqNODE n;
    NqOBJ *icon;
};

class ListView : public LayerTest {
  protected:
    NqLIST list;
    std::vector<Row> rows;
    void fill(std::initializer_list<const char *> names, NqOBJ *icon)
    {
        rows.assign(names.size(), Row{});
        NqNewList(&list);
        size_t i = 0;
        for (const char *name : names) {
            rows[i].n.name = (char *)name;
            rows[i].icon = i == 1 ? icon : nullptr;
            NqAddTail(&list, &rows[i].n);
            i++;
        }
    }
};

TEST_F(ListView, SelectsRowsByPositionAndAnswersTheirNodesAndIcons)
{
    NqOBJ *win = window();
    NqOBJ *owner = probe();
    fill({"alpha", "beta", "gamma"}, owner);
    NqOBJ *view = (NqOBJ *)NqObjectCreate(NqCLID_LISTVIEW, NqWGA_Parent, win, NqGLVA_List, &list, NqGLVA_ObjectOffset,
                                          W(offsetof(Row, icon)), NqTAG_END);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(geti(view, NqMXGA_Active), -1);
    EXPECT_EQ(geti(view, NqGLVA_Count), 3);
    EXPECT_EQ(NqHostListViewIcon(view, 1), owner);
    EXPECT_EQ(NqHostListViewIcon(view, 0), nullptr);
    NqSendMsg(view, NqWGM_MAPCHANGES, NqWGA_MapToObj, owner, NqWGA_MapToMethod, W(PROBE_M1), NqTAG_END);
    struct Case {
        int pick;
        const char *selected; // nullptr: none
        bool reported;
    } cases[] = {{2, "gamma", true}, {5, "gamma", false}, {0, "alpha", true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.pick);
        calls().clear();
        NqHostClickGadget(view, k.pick);
        NqNODE *node = nullptr;
        char *name = nullptr;
        NqGetAttrs(view, NqGLVA_SelectedNode, &node, NqGLVA_SelectedString, &name, NqTAG_END);
        ASSERT_NE(node, nullptr);
        EXPECT_STREQ(node->name, k.selected);
        EXPECT_STREQ(name, k.selected);
        EXPECT_EQ(calls_of(PROBE_M1).size(), k.reported ? 1u : 0u);
    }
    // The owner rebuilds a shorter list: a position past it selects nothing.
    NqSetAttrs(view, NqMXGA_Active, W(2), NqTAG_END);
    fill({"alpha"}, owner);
    NqSetAttrs(view, NqGLVA_List, &list, NqTAG_END);
    NqNODE *node = (NqNODE *)1;
    NqGetAttrs(view, NqGLVA_SelectedNode, &node, NqTAG_END);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(geti(view, NqMXGA_Active), -1);
    NqObjectDelete(win);
    NqObjectDelete(owner);
}

} // namespace
