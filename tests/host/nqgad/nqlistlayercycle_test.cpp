// The list-layer cycle: it lists the named objects of its layer, filtered by its owner, with a
// None entry when asked, and chooses and names entries by label.
#include <string>

#include "nqgad/nqchannelgad.h"
#include "nqobj/nqcube.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

class ListLayerCycle : public LayerTest {
  protected:
    NqOBJ *win = nullptr, *owner = nullptr;
    void SetUp() override
    {
        LayerTest::SetUp();
        win = window();
        owner = probe();
        for (const char *name : {"chrome", "fog", "glass"}) named(name);
        add(NqCLID_CUBE, false); // an object without a name is no entry
    }
    void TearDown() override
    {
        probe_hook() = nullptr;
        answers().clear();
        NqObjectDelete(win);
        NqObjectDelete(owner);
        LayerTest::TearDown();
    }
    NqOBJ *named(const char *name)
    {
        NqOBJ *o = add(NqCLID_CUBE, false);
        NqSetAttrs(o, NqRA_Name, name, NqTAG_END);
        return o;
    }
    NqOBJ *cycle(bool none, bool filtered)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_LISTLAYERCYCLE, NqWGA_Parent, win, NqWGA_UserData, layer,
                                       NqLLCA_AddNoneSelection, W(none), filtered ? NqLLCA_FilterObject : NqTAG_IGNORE,
                                       owner, NqLLCA_FilterMethod, W(filtered ? PROBE_M2 : 0), NqTAG_END);
    }
    static std::vector<std::string> labels(NqOBJ *c)
    {
        char **l = nullptr;
        NqGetAttrs(c, NqMXILTGA_Labels, &l, NqTAG_END);
        std::vector<std::string> out;
        for (; l && *l; l++) out.push_back(*l);
        return out;
    }
    static std::string chosen(NqOBJ *c)
    {
        const char *label = "unset";
        NqGetAttrs(c, NqLLCA_ActiveByLabel, &label, NqTAG_END);
        return label ? label : "(none)";
    }
};

} // namespace

TEST_F(ListLayerCycle, ListsTheLayersNamedObjectsFilteredAndWithANoneEntry)
{
    // The owner's filter refuses "fog".
    probe_hook() = [](const Call &c) {
        const char *name = nullptr;
        NqGetAttrs((NqOBJ *)c.p3, NqRA_Name, &name, NqTAG_END);
        answers()[PROBE_M2] = W(!name || std::string(name) != "fog");
    };
    struct Case {
        bool none, filtered;
        std::vector<std::string> expected;
    } cases[] = {
        {false, false, {"chrome", "fog", "glass"}},
        {true, false, {"None", "chrome", "fog", "glass"}},
        {true, true, {"None", "chrome", "glass"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.size());
        calls().clear();
        NqOBJ *w = cycle(c.none, c.filtered);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(labels(w), c.expected);
        // The filter was asked once per candidate, the unnamed object included.
        EXPECT_EQ(calls_of(PROBE_M2).size(), c.filtered ? 4u : 0u);
        NqObjectDelete(w);
    }
}

TEST_F(ListLayerCycle, ChoosesAndNamesItsEntriesByLabel)
{
    NqOBJ *w = cycle(true, false);
    struct Case {
        const char *set;
        std::string read;
    } cases[] = {{"fog", "fog"}, {"glass", "glass"}, {"no such", "(none)"}, {nullptr, "(none)"}, {"", "(none)"}};
    for (const Case &c : cases) {
        NqSetAttrs(w, NqLLCA_ActiveByLabel, c.set, NqTAG_END);
        EXPECT_EQ(chosen(w), c.read) << (c.set ? c.set : "NULL");
    }
    NqObjectDelete(w);

    // Without a None entry an unknown label chooses the first entry.
    w = cycle(false, false);
    NqSetAttrs(w, NqLLCA_ActiveByLabel, "no such", NqTAG_END);
    EXPECT_EQ(chosen(w), labels(w).front());
    NqObjectDelete(w);
}

TEST_F(ListLayerCycle, ShowsTheSelectionsNameThroughTheStringRefresh)
{
    NqOBJ *w = cycle(true, false);
    NqOBJ *a = add(NqCLID_CUBE), *b = add(NqCLID_CUBE);
    const NqINT tag = NqTT_SMASK | 990501; // a text attribute of the selected objects
    NqSetAttrs(a, tag, "glass", NqTAG_END);
    NqSetAttrs(b, tag, "glass", NqTAG_END);
    EXPECT_EQ(NqOWuSetStringGad(list(), w, tag, NqLLCA_ActiveByLabel), 1);
    EXPECT_EQ(chosen(w), "glass");
    EXPECT_EQ(get_int(w, NqGA_Conflict), 0);
    NqObjectDelete(w);
}

namespace {

// A copy shows labels of its own: the original may go while the copy shows them, and a new
// list in one leaves the other's entries alone.
TEST_F(ListLayerCycle, ACopyShowsEntriesOfItsOwn)
{
    for (NqCLID clid : {NqCLID_LISTLAYERCYCLE, NqCLID_CHANNELGADGET}) {
        SCOPED_TRACE(clid);
        NqOBJ *w = (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, win, NqWGA_UserData, layer, NqLLCA_AddNoneSelection,
                                           W(1), NqTAG_END);
        ASSERT_NE(w, nullptr);
        NqSetAttrs(w, NqLLCA_ActiveByLabel, "fog", NqTAG_END);
        NqOBJ *c = (NqOBJ *)NqSendMsgA(w, NqRM_COPY, NULL);
        ASSERT_NE(c, nullptr);
        NqSetAttrs(w, NqLLCA_AddNoneSelection, W(0), NqTAG_END);
        EXPECT_EQ(labels(w), (std::vector<std::string>{"chrome", "fog", "glass"}));
        NqObjectDelete(w);
        EXPECT_EQ(labels(c), (std::vector<std::string>{"None", "chrome", "fog", "glass"}));
        EXPECT_EQ(chosen(c), "fog");
        NqObjectDelete(c);
    }
}

} // namespace
