// The channel gadget: it offers the named channels of its channel list, shows a channel by name
// (a mixed selection with the conflict mark) and reports a pick as a tag item naming the channel.
#include <string>
#include <vector>

#include "nqgad/nqchannelgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqmapping.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

// Checks a channel gadget whose model is an object layer: which entries it offers, which one it
// shows and what a pick reports. SetUp fills the layer with two named cubes and an unnamed one.
// The helper gadget() then makes a gadget on that layer and maps its changes to the probe, while
// labels() and shown() read its state back. Tests delete their own gadgets, before TearDown
// deletes the window and the layer these were made on.
class ChannelGad : public LayerTest {
  protected:
    NqOBJ *win = nullptr, *channels = nullptr, *owner = nullptr;
    void SetUp() override
    {
        LayerTest::SetUp();
        win = window();
        owner = probe();
        channels = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        ASSERT_TRUE(win && owner && channels);
        for (const char *name : {"uv1", "uv2", (const char *)nullptr}) channel(name); // an unnamed object is no channel
    }
    void TearDown() override
    {
        NqObjectDelete(win);
        NqObjectDelete(owner);
        NqObjectDelete(channels);
        LayerTest::TearDown();
    }
    // A null name leaves the cube without one. Tests refer to the new object only through the
    // list, so its place there decides its entry.
    void channel(const char *name)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
        if (name) NqSetAttrs(o, NqRA_Name, name, NqTAG_END);
        NqSendMsgA(channels, NqOLAYM_INSERT, o);
    }
    // The mapping is made after creation, so nothing sent while the gadget is being built reaches
    // the probe through it. A null name turns its tag into NqTAG_IGNORE, which makes the tag list
    // skip the value that follows.
    NqOBJ *gadget(bool none, const char *name)
    {
        NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_CHANNELGADGET, NqWGA_Parent, win, NqWGA_Model, channels,
                                           NqCHANGA_NoneEnabled, W(none), name ? NqCHANGA_ChannelName : NqTAG_IGNORE,
                                           name, NqTAG_END);
        if (g) NqSendMsg(g, NqWGM_MAPCHANGES, NqWGA_MapToObj, owner, NqWGA_MapToMethod, W(PROBE_M1), NqTAG_END);
        return g;
    }
    // Copies the strings up to the null entry that ends the array, so a result stays valid after
    // the gadget changes its labels. A null array gives an empty vector.
    static std::vector<std::string> labels(NqOBJ *g)
    {
        char **l = nullptr;
        NqGetAttrs(g, NqMXILTGA_Labels, &l, NqTAG_END);
        std::vector<std::string> out;
        for (; l && *l; l++) out.push_back(*l);
        return out;
    }
    // A null pointer becomes "(null)", so a test can tell it from the empty name that stands for
    // no channel.
    static std::string shown(NqOBJ *g)
    {
        const char *name = nullptr;
        NqGetAttrs(g, NqCHANGA_ChannelName, &name, NqTAG_END);
        return name ? name : "(null)";
    }
};

} // namespace

TEST_F(ChannelGad, OffersTheNamedChannelsAndShowsOneByName)
{
    // Positions count the None entry: uv2 is at 1 in {uv1, uv2} but at 2 once None comes first. An
    // unknown name falls back to position 0, yet reads back unchanged.
    struct Case {
        bool none;
        const char *name;
        std::vector<std::string> labels;
        NqINT position;
        std::string shown;
    } cases[] = {
        {false, "uv2", {"uv1", "uv2"}, 1, "uv2"},
        {true, "uv2", {"None", "uv1", "uv2"}, 2, "uv2"},
        {true, nullptr, {"None", "uv1", "uv2"}, 0, ""},
        {true, "gone", {"None", "uv1", "uv2"}, 0, "gone"}, // a channel the list lacks keeps its name
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        NqOBJ *g = gadget(c.none, c.name);
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(g, NqCLID_LISTLAYERCYCLE));
        EXPECT_EQ(labels(g), c.labels);
        EXPECT_EQ(get_int(g, NqMXGA_Active), c.position);
        EXPECT_EQ(shown(g), c.shown);
        EXPECT_EQ(get_int(g, NqCHANGA_NoneEnabled), c.none ? 1 : 0);
        NqOBJ *model = nullptr;
        NqGetAttrs(g, NqWGA_Model, &model, NqTAG_END);
        EXPECT_EQ(model, channels);
        EXPECT_TRUE(calls_of(PROBE_M1).empty()); // showing reports nothing
        NqObjectDelete(g);
    }
}

TEST_F(ChannelGad, APickIsReportedAsATagItemNamingTheChannel)
{
    NqOBJ *g = gadget(true, "uv1");
    ASSERT_NE(g, nullptr);
    struct Case {
        NqINT position;
        std::string name;
    } cases[] = {{2, "uv2"}, {0, ""}, {1, "uv1"}};
    // The gadget starts on uv1, at position 1, and the picks go 2, 0, 1, so each one changes the
    // entry. None is reported as an empty string, not as a null value.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        calls().clear();
        ASSERT_TRUE(NqHostGadChooseInt(g, c.position));
        const std::vector<Call> picks = calls_of(PROBE_M1);
        ASSERT_EQ(picks.size(), 1u);
        EXPECT_EQ(I(picks[0].p1), NqOGM_GADGETUP);
        const NqTAG *item = (const NqTAG *)picks[0].p3;
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->ident, NqCHANGA_ChannelName);
        ASSERT_NE(item->value, nullptr);
        EXPECT_EQ(std::string((const char *)item->value), c.name);
        EXPECT_EQ(shown(g), c.name);
    }
    // A channel added to the list is offered once the gadget is refreshed.
    channel("bump");
    // Setting the name makes the gadget take up the list again: bump follows None, uv1 and uv2, so
    // it is active at 3.
    NqSetAttrs(g, NqCHANGA_ChannelName, "bump", NqTAG_END);
    EXPECT_EQ(labels(g), (std::vector<std::string>{"None", "uv1", "uv2", "bump"}));
    EXPECT_EQ(get_int(g, NqMXGA_Active), 3);
    NqObjectDelete(g);
}

TEST_F(ChannelGad, TheStringRefreshShowsTheSelectionsChannelOrTheConflict)
{
    NqOBJ *g = gadget(true, nullptr);
    NqOBJ *a = add(NqCLID_DEFAULTMAPPING), *b = add(NqCLID_DEFAULTMAPPING);
    struct Case {
        const char *a, *b;
        std::string shown;
        NqINT conflict;
    } cases[] = {{"uv2", "uv2", "uv2", 0}, {"uv1", "uv2", "uv1", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown + std::to_string(c.conflict));
        NqSetAttrs(a, NqDEFMAPA_Channel, c.a, NqTAG_END);
        NqSetAttrs(b, NqDEFMAPA_Channel, c.b, NqTAG_END);
        // The helper reads the mappings' channel attribute and hands it to the gadget as its
        // channel name. With uv1 and uv2 the gadget shows uv1, the value of the object added
        // first, and the conflict flag becomes 1.
        EXPECT_EQ(NqOWuSetStringGad(list(), g, NqDEFMAPA_Channel, NqCHANGA_ChannelName), 1);
        EXPECT_EQ(shown(g), c.shown);
        EXPECT_EQ(get_int(g, NqGA_Conflict), c.conflict);
    }
    EXPECT_TRUE(calls_of(PROBE_M1).empty());
    NqObjectDelete(g);
}
