// The host's slider as the light bars use it: its range, the events it reports while dragged
// with and without NqGA_ReportActive, and the selection's level shown in it.
#include "nqobj/nqlight.h"
#include "nqwin/nqosgadget.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

class Slider : public LayerTest {
  protected:
    NqOBJ *win = nullptr, *receiver = nullptr;
    void SetUp() override
    {
        LayerTest::SetUp();
        win = window();
        receiver = probe();
    }
    void TearDown() override
    {
        NqObjectDelete(win);
        NqObjectDelete(receiver);
        LayerTest::TearDown();
    }
    // A quality slider from 0 to 1000, reporting while active when `active`, mapped to the receiver.
    NqOBJ *slider(bool active)
    {
        NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_SLIDER, NqWGA_Parent, win, NqGSLA_Min, W(0), NqGSLA_Max, W(1000),
                                           NqGA_ReportActive, W(active), NqTAG_END);
        NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, receiver, NqWGA_MapToMethod, W(PROBE_M1), NqTAG_END);
        calls().clear();
        return w;
    }
    // The event codes and levels reported.
    std::vector<std::pair<int, int>> reported() const
    {
        std::vector<std::pair<int, int>> out;
        for (const Call &c : calls_of(PROBE_M1)) out.push_back({I(c.p1), I(c.p3)});
        return out;
    }
    static void event(NqOBJ *w, int method)
    {
        NqWINDOWEVENT ev = {};
        ev.type = method;
        ev.object = w;
        ev.u.gadget.gadget = w;
        NqSendMsgA3(w, method, NULL, NULL, &ev);
    }
};

} // namespace

TEST_F(Slider, KeepsItsRangeAndReportsItsActivationOnlyWhenAsked)
{
    for (bool active : {false, true}) {
        SCOPED_TRACE(active);
        NqOBJ *w = slider(active);
        EXPECT_EQ(get_int(w, NqGSLA_Max), 1000);
        EXPECT_EQ(get_int(w, NqGA_ReportActive), active ? 1 : 0);
        event(w, NqOGM_ACTIVE);
        EXPECT_EQ(reported().size(), active ? 1u : 0u);
        NqObjectDelete(w);
    }
}

TEST_F(Slider, ADragReportsThePressEveryLevelAndTheRelease)
{
    NqOBJ *w = slider(true);
    NqSetAttrs(w, NqGSLA_Level, W(10), NqTAG_END);
    NqHostGadPress(w);
    NqHostGadDragInt(w, 20);
    NqHostGadDragInt(w, 30);
    NqHostGadRelease(w);
    const std::vector<std::pair<int, int>> expected = {
        {NqOGM_GADGETDOWN, 10}, {NqVALGAD_DRAG, 20}, {NqVALGAD_DRAG, 30}, {NqOGM_GADGETUP, 30}};
    EXPECT_EQ(reported(), expected);
    EXPECT_EQ(get_int(w, NqGSLA_Level), 30);
    NqObjectDelete(w);
}

TEST_F(Slider, ShowsTheSelectedLightsQualityAndMarksADisagreement)
{
    NqOBJ *w = slider(true);
    NqOBJ *a = add(NqCLID_LIGHTPOINT), *b = add(NqCLID_LIGHTPOINT);
    struct Case {
        NqINT qa, qb;
        int answer; // nonzero when they disagree
    } cases[] = {{400, 400, 0}, {400, 700, 1}};
    for (const Case &c : cases) {
        NqSetAttrs(a, NqLSPA_Quality, W(c.qa), NqTAG_END);
        NqSetAttrs(b, NqLSPA_Quality, W(c.qb), NqTAG_END);
        EXPECT_EQ(NqOWuSetIntGad(list(), w, NqLSPA_Quality, NqGSLA_Level), c.answer);
        EXPECT_EQ(get_int(w, NqGSLA_Level), c.qa);
        EXPECT_EQ(get_int(w, NqGA_Conflict), c.answer);
    }
    NqObjectDelete(w);
}

// A copy of an integer value widget keeps its own state: it shows the original's value, the
// original goes without taking the copy's state with it, and the copy changes on its own.
TEST_F(Slider, ACopyOfAnIntegerWidgetShowsItsValueFromAStateOfItsOwn)
{
    struct Case {
        NqCLID clid;
        NqINT value_tag;
    };
    for (const Case &c : {Case{NqCLID_SLIDER, NqGSLA_Level}, Case{NqCLID_CHECKBOX, NqGCBA_Checked},
                          Case{NqCLID_INTEGER, NqGIA_Number}, Case{NqCLID_CYCLE, NqMXGA_Active}}) {
        SCOPED_TRACE(c.clid);
        NqOBJ *w = (NqOBJ *)NqObjectCreate(c.clid, NqWGA_Parent, win, c.value_tag, W(1), NqTAG_END);
        ASSERT_TRUE(w);
        NqOBJ *copy = (NqOBJ *)NqSendMsgA(w, NqRM_COPY, NULL);
        ASSERT_TRUE(copy);
        NqObjectDelete(w);
        EXPECT_EQ(get_int(copy, c.value_tag), 1);
        NqSetAttrs(copy, c.value_tag, W(0), NqTAG_END);
        EXPECT_EQ(get_int(copy, c.value_tag), 0);
        NqObjectDelete(copy);
    }
}
