// The morphing gadget driven through the properties window: its panel, the mode writes, the
// knot editor's writes under the layer lock, realizing, animator/unit-converter hand-down and
// NEEDSUPDATE.
#include "primgad/p3morph.h"

#include <algorithm>

#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

class MorphTest : public GadgetTest {
  protected:
    NqOBJ *morph = nullptr;
    NqOBJ *gadget = nullptr;

    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterMorphingGadgetClass(app));
        morph = add_selected(NqCLID_MORPHING);
        const NqFLOAT knots[4] = {0.0, 0.25, 0.5, 1.0};
        NqSetAttrs(morph, NqMORPHINGA_KnotCount, NqIntToWord(4), NqMORPHINGA_Knots, knots, NqTAG_END);
        gadget = show(NqCLID_MORPHGADGET);
        ASSERT_NE(gadget, nullptr);
    }

    // The first widget of class `clid` in the properties window.
    NqOBJ *find(NqCLID clid) const
    {
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        return window ? find_in(window, clid) : nullptr;
    }

    static NqOBJ *find_in(NqOBJ *w, NqCLID clid)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            NqOBJ *child = (NqOBJ *)n;
            if (NqCL_ID(child) == clid) return child;
            if (NqOBJ *found = find_in(child, clid)) return found;
        }
        return nullptr;
    }

    NqFLOAT knot(int i) const
    {
        const NqFLOAT *k = nullptr;
        NqGetAttrs(morph, NqMORPHINGA_Knots, &k, NqTAG_END);
        return k ? k[i] : -1;
    }

    // Knot i as the knot gadget shows it (-1 when it shows none).
    NqFLOAT shown_knot(int i)
    {
        const NqFLOAT *shown = nullptr;
        NqGetAttrs(find(NqCLID_KNOTGADGET), NqKGA_Knots, &shown, NqTAG_END);
        return shown ? shown[i] : -1;
    }

    std::vector<int> layer_methods() const
    {
        std::vector<int> out;
        for (const LayerEvent &e : layer_log()) out.push_back(e.method);
        return out;
    }
};

TEST_F(MorphTest, PanelShowsTheModesBelowTheConstructorSwitches)
{
    EXPECT_EQ(labels(), (std::vector<std::string>{"Boolean", "Simulation", "Construction Enabled", "Target",
                                                  "Interpolation", "Extrapolation", "Relative"}));
    EXPECT_EQ(text_of(find(NqCLID_FRAME)), "Morphing");
    EXPECT_NE(find(NqCLID_KNOTGADGET), nullptr);
    EXPECT_NE(find(NqCLID_AXIS), nullptr);
    EXPECT_NE(find(NqCLID_TIMEGADGET), nullptr);
    EXPECT_EQ(installs(NqCLID_MORPHGADGET, NqCLID_MORPHING), 1);
    // The knot editor shows the object's knots.
    EXPECT_EQ(geti(find(NqCLID_KNOTGADGET), NqKGA_KnotCnt), 4);
}

TEST_F(MorphTest, ModeWidgetsWriteTheirAttributesWithoutBracket)
{
    // Cycle positions are the attribute values; the interpolation cycle lists cubic first.
    struct Case {
        const char *label;
        NqINT position;
        const char *shown; // the label at that position
        NqINT attribute;
    } cases[] = {
        {"Interpolation", 1, "Linear", NqMORPHINGA_Interpolation},
        {"Interpolation", 0, "Cubic", NqMORPHINGA_Interpolation},
        {"Interpolation", 2, "Discrete", NqMORPHINGA_Interpolation},
        {"Extrapolation", 3, "Repeat", NqMORPHINGA_Extrapolation},
        {"Extrapolation", 1, "Close", NqMORPHINGA_Extrapolation},
        {"Relative", 1, nullptr, NqMORPHINGA_Relative},
    };
    for (const Case &c : cases) {
        NqOBJ *w = widget(c.label);
        ASSERT_NE(w, nullptr);
        if (c.shown) {
            char **labels = nullptr;
            NqGetAttrs(w, NqMXILTGA_Labels, &labels, NqTAG_END);
            ASSERT_NE(labels, nullptr);
            EXPECT_STREQ(labels[c.position], c.shown);
        }
        ASSERT_TRUE(NqHostGadChooseInt(w, c.position));
        EXPECT_EQ(geti(morph, c.attribute), c.position) << c.label << " " << c.position;
    }
    EXPECT_TRUE(bracket_messages().empty());
}

TEST_F(MorphTest, KnotEventsOtherThanReplacedKnotsWriteNothing)
{
    NqFLOAT moved[4] = {0.0, 0.1, 0.6, 0.9};
    NqSendMsgA3(gadget, NqMORPHGM_SETKNOTS, NqIntToWord(NqVALGAD_DRAG), NULL, moved);
    NqSendMsgA3(gadget, NqMORPHGM_SETKNOTS, NqIntToWord(NqOGM_GADGETUP), NULL, moved);
    EXPECT_TRUE(layer_log().empty());
    EXPECT_FLOAT_EQ(knot(1), 0.25);
}

// A knot dragged in the knot gadget moves on the selected morph, as one undo step that UNDO
// takes back (the knot gadget then shows the old knot again).
TEST_F(MorphTest, DraggingAKnotMovesItAndUndoPutsItBack)
{
    NqOBJ *knots = find(NqCLID_KNOTGADGET);
    NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadDragKnot(knots, 1, 0.4));
    EXPECT_FLOAT_EQ(knot(1), 0.4);
    ASSERT_FALSE(layer_log().empty());
    EXPECT_EQ(layer_log().back().tag, NqTTM_TRANSLATESELECTEDKNOTS);
    EXPECT_EQ(undo_steps(), steps + 1);
    ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_FLOAT_EQ(knot(1), 0.25);
    EXPECT_FLOAT_EQ(shown_knot(1), 0.25);
}

// Morphs of 2 and 5 knots selected together (in both orders): the knot gadget shows the first
// one's row, and a drag gives each morph as many of its knots as fit.
TEST_F(MorphTest, MorphsOfDifferentKnotCountsTakeWhatFits)
{
    const std::vector<NqFLOAT> two = {0.0, 1.0}, five = {0.0, 0.2, 0.4, 0.6, 0.8};
    for (bool short_first : {true, false}) {
        SCOPED_TRACE(short_first ? "2 then 5 knots" : "5 then 2 knots");
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqOBJ *a = add_selected(NqCLID_MORPHING), *b = add_selected(NqCLID_MORPHING);
        NqOBJ *shorter = short_first ? a : b, *longer = short_first ? b : a;
        NqSetAttrs(shorter, NqMORPHINGA_KnotCount, NqIntToWord(2), NqMORPHINGA_Knots, two.data(), NqTAG_END);
        NqSetAttrs(longer, NqMORPHINGA_KnotCount, NqIntToWord(5), NqMORPHINGA_Knots, five.data(), NqTAG_END);
        ASSERT_NE(show(NqCLID_MORPHGADGET), nullptr);
        NqOBJ *knots = find(NqCLID_KNOTGADGET);
        ASSERT_EQ(geti(knots, NqKGA_KnotCnt), short_first ? 2 : 5);
        ASSERT_TRUE(NqHostGadDragKnot(knots, 1, 0.5));
        auto row = [](NqOBJ *o) {
            const NqFLOAT *k = nullptr;
            NqGetAttrs(o, NqMORPHINGA_Knots, &k, NqTAG_END);
            return std::vector<NqFLOAT>(k, k + geti(o, NqMORPHINGA_KnotCount));
        };
        EXPECT_EQ(row(shorter), (std::vector<NqFLOAT>{0.0, 0.5}));
        std::vector<NqFLOAT> expect = {0.0, 0.5, 0.4, 0.6, 0.8};
        EXPECT_EQ(row(longer), expect);
    }
}

TEST_F(MorphTest, TheAxisFollowsTheCurrentTime)
{
    EXPECT_EQ(geti(find(NqCLID_AXIS), NqAXISA_MaxChangeTag), NqARA_Seconds);
}

TEST_F(MorphTest, ReplacedKnotsBecomeTheAbsoluteKnotsUnderTheLock)
{
    NqFLOAT moved[4] = {0.0, 0.1, 0.6, 0.9};
    NqSendMsgA3(gadget, NqMORPHGM_SETKNOTS, NqIntToWord(NqKGM_SETKNOTS), NULL, moved);
    for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(knot(i), moved[i]) << i;
    // Lock, write, release, and the announcement only after the release; no undo bracket.
    std::vector<int> m = layer_methods();
    ASSERT_GE(m.size(), 3u);
    EXPECT_EQ(m.front(), NqOLAYM_LOCKEXCLUSIVE);
    EXPECT_EQ(m[m.size() - 2], NqOLAYM_RELEASE);
    EXPECT_EQ(m.back(), NqMM_CHANGED);
    EXPECT_EQ(layer_log().back().tag, NqTTM_TRANSLATESELECTEDKNOTS);
    EXPECT_TRUE(std::find(m.begin(), m.end(), NqOLAYM_BEGINATOMARYUNDO) == m.end());
}

TEST_F(MorphTest, TimeFieldMovesOnlyTheMarkedKnot)
{
    NqOBJ *knots = find(NqCLID_KNOTGADGET);
    NqOBJ *time = find(NqCLID_TIMEGADGET);
    ASSERT_NE(knots, nullptr);
    ASSERT_NE(time, nullptr);

    // No knot marked: the lock is taken and released, nothing moves.
    ASSERT_TRUE(NqHostGadDragFloat(time, 0.75, FALSE));
    EXPECT_EQ(layer_methods(), (std::vector<int>{NqOLAYM_LOCKEXCLUSIVE, NqOLAYM_RELEASE}));
    EXPECT_FLOAT_EQ(knot(0), 0.0);
    EXPECT_FLOAT_EQ(knot(1), 0.25);
    EXPECT_FLOAT_EQ(knot(2), 0.5);
    EXPECT_FLOAT_EQ(knot(3), 1.0);

    // Knot 2 marked (held by the user): only knot 2 of the object moves.
    ASSERT_TRUE(NqHostGadDragKnot(knots, 2, 0.5));
    layer_log().clear();
    ASSERT_TRUE(NqHostGadDragFloat(time, 0.75, FALSE));
    EXPECT_FLOAT_EQ(knot(2), 0.75);
    EXPECT_FLOAT_EQ(knot(1), 0.25);
    EXPECT_FLOAT_EQ(knot(3), 1.0);
    std::vector<int> m = layer_methods();
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.front(), NqOLAYM_LOCKEXCLUSIVE);
    EXPECT_TRUE(std::find(m.begin(), m.end(), NqOLAYM_BEGINATOMARYUNDO) == m.end());

    // Knots 1 and 3 of 4 marked: one write per marked knot, the others stay.
    ASSERT_TRUE(NqHostGadRelease(knots));
    ASSERT_TRUE(NqHostGadMarkKnot(knots, 1, TRUE));
    ASSERT_TRUE(NqHostGadMarkKnot(knots, 3, TRUE));
    layer_log().clear();
    ASSERT_TRUE(NqHostGadDragFloat(time, 0.6, FALSE));
    int writes = 0;
    for (const LayerEvent &e : layer_log()) writes += e.method == NqOLAYM_PERFORMONSELECTED;
    EXPECT_EQ(writes, 2);
    EXPECT_FLOAT_EQ(knot(1), 0.6);
    EXPECT_FLOAT_EQ(knot(3), 0.6);
    EXPECT_FLOAT_EQ(knot(2), 0.75);
    EXPECT_FLOAT_EQ(knot(0), 0.0);
}

// A time typed for a marked knot is one undo step; UNDO puts the knot back and the knot
// gadget shows it.
TEST_F(MorphTest, UndoOfATimeFieldEditRestoresTheKnotAndTheKnotGadgetShowsIt)
{
    NqOBJ *knots = find(NqCLID_KNOTGADGET);
    ASSERT_TRUE(NqHostGadMarkKnot(knots, 2, TRUE));
    NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadDragFloat(find(NqCLID_TIMEGADGET), 0.75, FALSE));
    EXPECT_FLOAT_EQ(knot(2), 0.75);
    EXPECT_EQ(undo_steps(), steps + 1) << "the time field's edit was not journalled";
    ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_FLOAT_EQ(knot(2), 0.5);
    EXPECT_FLOAT_EQ(shown_knot(2), 0.5);
}

TEST_F(MorphTest, AnimatorAndUnitConverterReachAxisAndTimeField)
{
    NqOBJ *axis = find(NqCLID_AXIS);
    NqOBJ *time = find(NqCLID_TIMEGADGET);
    void *animator = NqIntToWord(0x1230), *converter = NqIntToWord(0x4560);
    NqSetAttrs(gadget, NqPRPGADA_Animator, animator, NqPRPGADA_UnitConverter, converter, NqTAG_END);
    void *v = nullptr;
    NqGetAttrs(axis, NqAXISA_Animator, &v, NqTAG_END);
    EXPECT_EQ(v, animator);
    NqGetAttrs(time, NqTIMEGA_Animator, &v, NqTAG_END);
    EXPECT_EQ(v, animator);
    NqGetAttrs(axis, NqAXISA_UnitConverter, &v, NqTAG_END);
    EXPECT_EQ(v, converter);
    NqGetAttrs(time, NqTIMEGA_UnitConverter, &v, NqTAG_END);
    EXPECT_EQ(v, converter);
    NqSetAttrs(gadget, NqPRPGADA_Animator, NULL, NqPRPGADA_UnitConverter, NULL, NqTAG_END);
}

TEST_F(MorphTest, NeedsUpdateForMorphingAndTimeLineChanges)
{
    for (NqINT tag : {0, (int)NqMORPHINGA_Extrapolation, (int)NqMORPHINGA_Interpolation, (int)NqMORPHINGA_KnotCount,
                      (int)NqMORPHINGA_Knots, (int)NqMORPHINGA_AbsKnots, (int)NqMORPHINGA_Relative, (int)NqARA_Seconds,
                      (int)NqTTM_SETTIMELINE, (int)NqTTM_TRANSFORMTIMELINES, (int)NqTTM_TRANSLATESELECTEDKNOTS,
                      (int)NqCONSTRUCTORA_Enabled})
        EXPECT_TRUE(NqSendMsgA3(gadget, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) << tag;
    EXPECT_FALSE(NqSendMsgA3(gadget, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqFLGA_Float)));
}

TEST_F(MorphTest, RealizeRealizesTheKnotEditor)
{
    // The headless properties window is not realized: creation left the knot editor alone.
    EXPECT_EQ(geti(find(NqCLID_KNOTGADGET), NqWGA_Realized), 0);
    NqSendMsgA3(gadget, NqWGM_REALIZE, NULL, NULL, NULL);
    EXPECT_NE(geti(find(NqCLID_KNOTGADGET), NqWGA_Realized), 0);
    EXPECT_NE(geti(find(NqCLID_AXIS), NqWGA_Realized), 0);
    EXPECT_NE(geti(find(NqCLID_FRAME), NqWGA_Realized), 0);
}

} // namespace
