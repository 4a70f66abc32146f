// The tabbed widget: it keeps its labels and the tab shown; a pick of a tab that exists shows it
// and reports its position to the mapped method, a pick past the labels changes nothing.
#include "nqgad/nqtabbed.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

typedef LayerTest Tabbed;

TEST_F(Tabbed, APickShowsTheTabAndReportsItsPosition)
{
    NqOBJ *win = window();
    NqOBJ *owner = probe();
    char *labels[] = {(char *)"One", (char *)"Two", (char *)"Three", nullptr};
    NqOBJ *tabs = (NqOBJ *)NqObjectCreate(NqCLID_TABBED, NqWGA_Parent, win, NqTABA_Labels, labels, NqTABA_Active, W(1),
                                          NqGA_Text, "One", NqTAG_END);
    ASSERT_NE(tabs, nullptr);
    char **kept = nullptr;
    NqGetAttrs(tabs, NqTABA_Labels, &kept, NqTAG_END);
    EXPECT_EQ(kept, labels);
    EXPECT_EQ(geti(tabs, NqTABA_Active), 1);
    NqSendMsg(tabs, NqWGM_MAPCHANGES, NqWGA_MapToObj, owner, NqWGA_MapToMethod, W(PROBE_M1), NqTAG_END);
    struct Case {
        int pick;
        int shown;
        bool reported;
    } cases[] = {{2, 2, true}, {0, 0, true}, {3, 0, false}, {-1, 0, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.pick);
        calls().clear();
        NqHostClickGadget(tabs, k.pick);
        EXPECT_EQ(geti(tabs, NqTABA_Active), k.shown);
        std::vector<Call> got = calls_of(PROBE_M1);
        ASSERT_EQ(got.size(), k.reported ? 1u : 0u);
        if (k.reported) {
            EXPECT_EQ(NqWordToInt(got[0].p3), k.pick);
        }
    }
    NqObjectDelete(win);
    NqObjectDelete(owner);
}

} // namespace
