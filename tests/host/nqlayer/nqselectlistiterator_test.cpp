// The select-list iterator walks the selection in order and goes on with the follower when the
// object it stands on leaves the selection during the walk.
#include <vector>

#include "nqlayer/nqselectiter.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

typedef LayerTest SelectIter;

TEST_F(SelectIter, WalksInOrderAndSurvivesTheRemovalOfTheCurrentObject)
{
    std::vector<NqOBJ *> selected;
    for (int i = 0; i < 4; i++) selected.push_back(add(NqCLID_PRIMITIVE));
    struct Case {
        int remove_at; // position whose object is deselected while it is current, -1: none
        std::vector<int> visited;
    } cases[] = {{-1, {0, 1, 2, 3}}, {1, {0, 1, 2, 3}}, {3, {0, 1, 2, 3}}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.remove_at);
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        for (NqOBJ *o : selected) NqSendMsgA(layer, NqOLAYM_SELECTOBJ, o);
        NqOBJ *it = (NqOBJ *)NqObjectCreate(NqCLID_SELECTLISTITERATOR, NqITERA_Container, list(), NqTAG_END);
        ASSERT_NE(it, nullptr);
        std::vector<int> visited;
        for (NqOBJ *o = (NqOBJ *)NqSendMsgA3(it, NqITERM_CURRENT, NULL, NULL, NULL); o;
             o = (NqOBJ *)NqSendMsgA3(it, NqITERM_NEXT, NULL, NULL, NULL)) {
            int at = -1;
            for (size_t i = 0; i < selected.size(); i++)
                if (selected[i] == o) at = (int)i;
            visited.push_back(at);
            if (at == k.remove_at) NqSendMsgA3(layer, NqOLAYM_UNSELECTOBJ, NULL, NULL, o);
        }
        EXPECT_EQ(visited, k.visited);
        EXPECT_EQ(NqSendMsgA3(it, NqITERM_NEXT, NULL, NULL, NULL), nullptr) << "past the end it stays there";
        NqObjectDelete(it);
    }
    NqOBJ *empty = (NqOBJ *)NqObjectCreate(NqCLID_SELECTLISTITERATOR, NqITERA_Container, NULL, NqTAG_END);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(NqSendMsgA3(empty, NqITERM_CURRENT, NULL, NULL, NULL), nullptr);
    NqObjectDelete(empty);
}

} // namespace
