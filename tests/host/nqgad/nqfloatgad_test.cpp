// The host's float field: which toolkit events it reports, as made with or without its report
// flags and its slider, and how it takes and gives back the keyboard focus.
#include <functional>

#include "nqwin/nqosgadget.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

// Checks what a float field reports to a probe when it is pressed, dragged, typed into, entered or
// given the focus. Input comes in two ways: event() sends a toolkit event straight to the field,
// and the NqHostGad functions act as the user does. The reports are then read from the probe's
// calls, with the event code in p1 and the address of the value in p3. TwoValueField builds on
// this fixture for fields that show two numbers, and tests that make a field delete it before the
// window goes.
class FloatField : public LayerTest {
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
    // A field without a slider, with the report flag `flag` (0: none), mapped to the receiver.
    NqOBJ *field(NqINT flag)
    {
        // With flag 0 the tag becomes NqTAG_IGNORE and its value is skipped, so the field is made
        // without a report flag.
        NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, win, NqFLGA_NoSlider, W(1),
                                           flag ? flag : NqTAG_IGNORE, W(1), NqTAG_END);
        NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, receiver, NqWGA_MapToMethod, W(PROBE_M1), NqTAG_END);
        calls().clear();
        return w;
    }
    // Keeps the order of the reports, so one comparison checks their number, kind and sequence.
    std::vector<int> reported() const
    {
        std::vector<int> out;
        for (const Call &c : calls_of(PROBE_M1)) out.push_back(I(c.p1));
        return out;
    }
    // The event record is the last argument and names the field twice, as the event's object and
    // as its gadget. The rest of the record stays zero.
    static void event(NqOBJ *w, int method)
    {
        NqWINDOWEVENT ev = {};
        ev.type = method;
        ev.object = w;
        ev.u.gadget.gadget = w;
        NqSendMsgA3(w, method, NULL, NULL, &ev);
    }
};

TEST_F(FloatField, AFieldReportsPressFocusAndEnterOnlyWithTheirFlags)
{
    const struct {
        int event;
        NqINT flag;
    } cases[] = {{NqOGM_GADGETDOWN, NqGA_ReportGadgetDown},
                 {NqOGM_ACTIVE, NqGA_ReportActive},
                 {NqOGM_ACCEPT, NqGA_ReportAccept}};
    // Each event goes to a field without flags, which must stay silent, and then to one with only
    // the matching flag, which must report exactly that event.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.event);
        NqOBJ *plain = field(0);
        event(plain, c.event);
        EXPECT_TRUE(reported().empty());
        NqObjectDelete(plain);
        NqOBJ *flagged = field(c.flag);
        event(flagged, c.event);
        EXPECT_EQ(reported(), std::vector<int>{c.event});
        NqObjectDelete(flagged);
    }
}

TEST_F(FloatField, ASilentPressStillMakesTheReleaseAReleaseOfNoChange)
{
    NqOBJ *w = field(0);
    NqFLOAT shown = 2;
    NqSetAttrs(w, NqFLGA_Float, &shown, NqTAG_END);
    // The press is not reported but the field still remembers it. The release therefore carries a
    // relative 0 and not the shown 2, so a receiver that adds relative values changes nothing.
    NqHostGadPress(w);
    NqHostGadRelease(w);
    std::vector<Call> up = calls_of(PROBE_M1);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(I(up[0].p1), NqOGM_GADGETUP);
    EXPECT_TRUE(((NqFLOATGVAL *)up[0].p3)->relative);
    EXPECT_DOUBLE_EQ(((NqFLOATGVAL *)up[0].p3)->f, 0);
    NqObjectDelete(w);
}

TEST_F(FloatField, ASliderReportsItsPressAsTheStartOfADrag)
{
    // Neither NqFLGA_NoSlider nor a report flag is given, so the slider alone accounts for the
    // reported press.
    NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, win, NqTAG_END);
    NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, receiver, NqWGA_MapToMethod, W(PROBE_M1), NqTAG_END);
    calls().clear();
    NqHostGadPress(w);
    EXPECT_EQ(reported(), std::vector<int>{NqOGM_GADGETDOWN});
    NqObjectDelete(w);
}

TEST_F(FloatField, EnterCarriesTheTypedValue)
{
    NqOBJ *w = field(NqGA_ReportAccept);
    // FALSE makes 2.5 an absolute value. The calls are cleared afterwards, so only the report of
    // Enter is counted.
    NqHostGadDragFloat(w, 2.5, FALSE);
    calls().clear();
    event(w, NqOGM_ACCEPT);
    std::vector<Call> got = calls_of(PROBE_M1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_DOUBLE_EQ(((NqFLOATGVAL *)got[0].p3)->f, 2.5);
    EXPECT_FALSE(((NqFLOATGVAL *)got[0].p3)->relative);
    NqObjectDelete(w);
}

// Enter after text the field refused reports nothing; text it takes afterwards is entered.
TEST_F(FloatField, EnterAfterRefusedTextReportsNothing)
{
    NqOBJ *w = field(NqGA_ReportAccept);
    NqHostGadDragFloat(w, 2.5, FALSE);
    // A well-formed number can be refused too, as 1e300 shows. The field held 2.5 before, and
    // Enter must not report that older value in place of the refused text.
    for (const char *text : {"nan", "1e300", "one"}) {
        calls().clear();
        EXPECT_FALSE(NqHostGadType(w, text)) << text;
        event(w, NqOGM_ACCEPT);
        EXPECT_TRUE(calls_of(PROBE_M1).empty()) << text;
    }
    calls().clear();
    // Accepted text ends the refusal, so the next Enter reports 1.5.
    ASSERT_TRUE(NqHostGadType(w, "1.5"));
    event(w, NqOGM_ACCEPT);
    std::vector<Call> got = calls_of(PROBE_M1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_DOUBLE_EQ(((NqFLOATGVAL *)got[0].p3)->f, 1.5);
    NqObjectDelete(w);
}

// A field shows its unit converter's decimals unless it is given 0 to 9 of its own; a count
// beyond them is brought to the nearest end.
TEST_F(FloatField, ItsDecimalsAreItsConvertersUnlessGivenWithinTheirRange)
{
    NqOBJ *w = field(0);
    auto decimals = [w] {
        // Starts at -2, which the field never gives back here, so an unanswered read fails the
        // checks.
        NqINT d = -2;
        NqGetAttrs(w, NqFLGA_NumDecimals, &d, NqTAG_END);
        return d;
    };
    // -1 means that the field has no count of its own and uses its converter's.
    EXPECT_EQ(decimals(), -1);
    for (NqINT given : {0, 4, 9}) {
        NqSetAttrs(w, NqFLGA_NumDecimals, W(given), NqTAG_END);
        EXPECT_EQ(decimals(), given);
    }
    const struct {
        NqINT given, kept;
    } beyond[] = {{10, 9}, {-2, -1}};
    // The lower end is -1 and not 0: 10 becomes 9, while -2 becomes -1 and so returns the field to
    // its converter's decimals.
    for (const auto &c : beyond) {
        NqSetAttrs(w, NqFLGA_NumDecimals, W(c.given), NqTAG_END);
        EXPECT_EQ(decimals(), c.kept) << c.given;
    }
    NqObjectDelete(w);
}

TEST_F(FloatField, SetAndRestoreFocusReportTheFocusOnceEach)
{
    NqOBJ *w = field(NqGA_ReportActive);
    NqSendMsgA(w, NqWGM_SETFOCUS, NULL);
    NqSendMsgA(w, NqWGM_SETFOCUS, NULL); // it has the focus already
    NqSendMsgA(w, NqWGM_RESTOREFOCUS, NULL);
    NqSendMsgA(w, NqWGM_RESTOREFOCUS, NULL); // given back already
    // Four messages give two reports, because each repeated one finds the focus already where it
    // should be.
    EXPECT_EQ(reported(), (std::vector<int>{NqOGM_ACTIVE, NqOGM_INACTIVE}));
    // A field the user clicked into has the focus: SETFOCUS changes nothing.
    calls().clear();
    event(w, NqOGM_ACTIVE);
    NqSendMsgA(w, NqWGM_SETFOCUS, NULL);
    // The one report comes from the click itself; the SETFOCUS after it adds none.
    EXPECT_EQ(reported(), std::vector<int>{NqOGM_ACTIVE});
    NqObjectDelete(w);
}

// A field made with NqFLGA_Display2Floats shows two values and reports both: each event's value
// is the address of two records, the first as the one-value field reports it and the second the
// other value (typed: absolute; a drag moves only the first, so the second is no change).
class TwoValueField : public FloatField {
  protected:
    NqOBJ *w = nullptr;
    void SetUp() override
    {
        // The base must run first, since it makes the window and the receiver used below.
        FloatField::SetUp();
        w = (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, win, NqFLGA_Display2Floats, W(1),
                                    NqGA_ReportAccept, W(1), NqTAG_END);
        ASSERT_NE(w, nullptr);
        NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, receiver, NqWGA_MapToMethod, W(PROBE_M1), NqTAG_END);
        calls().clear();
    }
    void TearDown() override
    {
        // The field goes before the base deletes the window that is its parent.
        NqObjectDelete(w);
        FloatField::TearDown();
    }
    // Setting the values is only preparation, so the calls are cleared after it and a test starts
    // with none.
    void show(NqFLOAT first, NqFLOAT second)
    {
        NqSetAttrs(w, NqFLGA_Float, &first, NqFLGA_Float2, &second, NqTAG_END);
        calls().clear();
    }
};

TEST_F(TwoValueField, KeepsBothValuesByAddress)
{
    NqFLOAT width = 2, height = 3;
    NqOBJ *made = (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, win, NqFLGA_Display2Floats, W(1),
                                          NqFLGA_Float, &width, NqFLGA_Float2, &height, NqTAG_END);
    ASSERT_NE(made, nullptr);
    // Creation was given the address of this variable. The field must have copied the 3 it held
    // then, so the later 99 must not show.
    height = 99; // kept as a value
    NqFLOAT got1 = 0, got2 = 0;
    NqGetAttrs(made, NqFLGA_Float, &got1, NqFLGA_Float2, &got2, NqTAG_END);
    EXPECT_EQ(got1, 2);
    EXPECT_EQ(got2, 3);
    NqFLOAT again = 0.5;
    // Only the second value is passed, so the first must keep its 2.
    NqSetAttrs(made, NqFLGA_Float2, &again, NqTAG_END);
    NqGetAttrs(made, NqFLGA_Float, &got1, NqFLGA_Float2, &got2, NqTAG_END);
    EXPECT_EQ(got1, 2) << "the first value stays";
    EXPECT_EQ(got2, 0.5);
    EXPECT_TRUE(calls().empty()) << "a programmatic SET reports nothing";
    NqObjectDelete(made);
}

TEST_F(TwoValueField, EachEventDeliversBothRecords)
{
    const struct {
        const char *what;
        std::function<void(NqOBJ *)> act;
        int code;
        NqFLOATGVAL first, second;
    } steps[] = {
        {"Enter", [](NqOBJ *f) { event(f, NqOGM_ACCEPT); }, NqOGM_ACCEPT, {1.5, FALSE}, {2.5, FALSE}},
        {"a typed release", [](NqOBJ *f) { NqHostGadRelease(f); }, NqOGM_GADGETUP, {1.5, FALSE}, {2.5, FALSE}},
        {"a press", [](NqOBJ *f) { NqHostGadPress(f); }, NqOGM_GADGETDOWN, {0, TRUE}, {0, TRUE}},
        {"a drag", [](NqOBJ *f) { NqHostGadDragFloat(f, 0.25, TRUE); }, NqVALGAD_DRAG, {0.25, TRUE}, {0, TRUE}},
        {"the release", [](NqOBJ *f) { NqHostGadRelease(f); }, NqOGM_GADGETUP, {0, TRUE}, {0, TRUE}},
        {"Enter after the drag", [](NqOBJ *f) { event(f, NqOGM_ACCEPT); }, NqOGM_ACCEPT, {1.75, FALSE}, {2.5, FALSE}},
    };
    // The steps run in order on one field and build on each other. From 1.5 and 2.5, a release
    // without a press reports both as absolute. After the press, the drag reports a relative 0.25
    // and the release a relative 0, so the 0.25 is not delivered twice. Enter then gives 1.5 +
    // 0.25 = 1.75 beside the untouched 2.5.
    show(1.5, 2.5);
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        // Clears the reports but not the field's state, so each step must add exactly one report
        // of its own.
        calls().clear();
        s.act(w);
        std::vector<Call> got = calls_of(PROBE_M1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(I(got[0].p1), s.code);
        const NqFLOATGVAL *records = (const NqFLOATGVAL *)got[0].p3;
        ASSERT_NE(records, nullptr);
        // Exact comparison works because all values used here, 1.75 included, are exact in binary.
        EXPECT_EQ(records[0].f, s.first.f);
        EXPECT_EQ(records[0].relative, s.first.relative);
        EXPECT_EQ(records[1].f, s.second.f);
        EXPECT_EQ(records[1].relative, s.second.relative);
    }
}

} // namespace
