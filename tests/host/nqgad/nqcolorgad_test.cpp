// The host's colour gadget: it keeps its settings, shows the selection's colour with its
// conflict, and a field mapped to the selection's colour writes only what the user dragged.
#include "nqcode/nqmacro.h"
#include "nqobj/nqcube.h"
#include "nqwin/nqosgadget.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

// Ties a colour gadget to the selected objects and checks both directions: their colour shown in
// the gadget, and the user's drags written back to them. Each gadget report reaches the probe,
// whose hook passes its value and event code to NqSetModelAttributeFromGadgetEvent. That call gets
// the same undo_active for every event, which lets the reports of one drag share an undo step.
// Tests drive the gadget with the NqHostGad functions and then read the objects' colours.
class ColorField : public LayerTest {
  protected:
    NqOBJ *win = nullptr, *receiver = nullptr, *gad = nullptr;
    NqINT undo_active = 0;
    void SetUp() override
    {
        LayerTest::SetUp();
        win = window();
        receiver = probe();
        gad = (NqOBJ *)NqObjectCreate(NqCLID_COLORGADGET, NqWGA_Parent, win, NqCOLGDA_AlphaEnabled, W(0), NqTAG_END);
        ASSERT_NE(gad, nullptr);
        NqSendMsg(gad, NqWGM_MAPCHANGES, NqWGA_MapToObj, receiver, NqWGA_MapToMethod, W(PROBE_M1), NqTAG_END);
        // What a property page does with the field's reports: the colour goes to the selection.
        probe_hook() = [this](const Call &c) {
            NqSetModelAttributeFromGadgetEvent(NULL, layer, NULL, NqPRIMA_Color, c.p3, NqMCTP_COLOR3, I(c.p1), 1,
                                               &undo_active);
        };
    }
    void TearDown() override
    {
        // The hook captures this fixture and uses its layer, so it is removed before anything is
        // deleted; a late report then finds no hook to run.
        probe_hook() = nullptr;
        NqObjectDelete(win);
        NqObjectDelete(receiver);
        LayerTest::TearDown();
    }
    static NqVECTOR color_of(NqOBJ *o) { return get_vector(o, NqPRIMA_Color); }
    // Only red varies between painted objects, so the tests tell them apart by that component.
    NqOBJ *painted(NqFLOAT red)
    {
        NqOBJ *o = add(NqCLID_CUBE);
        const NqVECTOR v = {red, 0.5, 0.25};
        NqSetAttrs(o, NqPRIMA_Color, &v, NqTAG_END);
        return o;
    }
    NqFLOATCOLOR3 shown() const
    {
        // No test sets -1, so a read that the gadget leaves unanswered shows up as a wrong colour.
        NqFLOATCOLOR3 c = {-1, -1, -1};
        NqGetAttrs(gad, NqCOLGADA_Color, &c, NqTAG_END);
        return c;
    }
};

} // namespace

TEST_F(ColorField, KeepsItsColourAndSettings)
{
    const NqFLOATCOLOR3 c = {0.1, 0.2, 0.3};
    NqOBJ *converter = probe();
    NqSetAttrs(gad, NqCOLGADA_Color, &c, NqCOLGDA_UnitConverter, converter, NqTAG_END);
    // The comparison is exact, so it also fails if the gadget rounds the colour while storing it.
    EXPECT_EQ(shown().green, 0.2);
    EXPECT_EQ(shown().blue, 0.3);
    NqOBJ *got = nullptr;
    NqINT alpha = -1;
    NqGetAttrs(gad, NqCOLGDA_UnitConverter, &got, NqCOLGDA_AlphaEnabled, &alpha, NqTAG_END);
    EXPECT_EQ(got, converter);
    EXPECT_EQ(alpha, 0);
    NqObjectDelete(converter);
}

TEST_F(ColorField, ShowsTheSelectionsColourAndMarksADisagreement)
{
    NqOBJ *a = painted(0.5), *b = painted(0.5);
    EXPECT_EQ(NqOWuSetColor3Gad(list(), gad, NqPRIMA_Color), 1);
    EXPECT_EQ(shown().red, 0.5);
    EXPECT_EQ(get_int(gad, NqGA_Conflict), 0);
    const NqVECTOR other = {0.75, 0, 0};
    NqSetAttrs(b, NqPRIMA_Color, &other, NqTAG_END);
    // Now a is (0.5, 0.5, 0.25) and b is (0.75, 0, 0): the gadget keeps showing the colour of a
    // and sets the conflict flag.
    EXPECT_EQ(NqOWuSetColor3Gad(list(), gad, NqPRIMA_Color), 1);
    EXPECT_EQ(shown().red, color_of(a).r);
    EXPECT_EQ(get_int(gad, NqGA_Conflict), 1);
}

TEST_F(ColorField, AClickChangesNoColourAndADragIsOneUndoStepForEveryObject)
{
    NqOBJ *a = painted(0.1), *b = painted(0.2);
    NqOWuSetColor3Gad(list(), gad, NqPRIMA_Color);

    // The gadget shows one colour for two different objects here. If the click wrote that colour,
    // both reds would become equal; they must stay 0.1 and 0.2.
    ASSERT_TRUE(NqHostGadPress(gad));
    ASSERT_TRUE(NqHostGadRelease(gad));
    ASSERT_TRUE(NqHostGadLeave(gad)); // the focus goes elsewhere after the click
    EXPECT_EQ(color_of(a).r, 0.1);
    EXPECT_EQ(color_of(b).r, 0.2);

    const NqINT steps = layer_int(NqOLAYA_UndoSteps);
    const NqFLOATCOLOR3 drags[] = {{0.6, 0.6, 0.6}, {0.9, 0.8, 0.7}};
    ASSERT_TRUE(NqHostGadPress(gad));
    // Both drags write to the objects, but only the last one, (0.9, 0.8, 0.7), may remain after
    // the release.
    for (const NqFLOATCOLOR3 &c : drags) ASSERT_TRUE(NqHostGadDragColor(gad, &c));
    ASSERT_TRUE(NqHostGadRelease(gad));
    for (NqOBJ *o : {a, b}) {
        EXPECT_EQ(color_of(o).r, 0.9);
        EXPECT_EQ(color_of(o).t, 0.7);
    }
    EXPECT_EQ(undo_active, 0);
    EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps + 1);
    // One undo must lead back to 0.1 and 0.2, the colours before the press, and not to the 0.6 of
    // the first drag.
    NqSendMsgA(layer, NqOLAYM_UNDO, NULL);
    EXPECT_EQ(color_of(a).r, 0.1);
    EXPECT_EQ(color_of(b).r, 0.2);

    // A colour chosen without a press (a picked colour) is written as chosen.
    const NqFLOATCOLOR3 picked = {0.3, 0.3, 0.3};
    NqSetAttrs(gad, NqCOLGADA_Color, &picked, NqTAG_END);
    // No press came before this release, so it carries the colour itself, unlike the release that
    // ended the click. Green goes from the painted 0.5 to 0.3 in both objects.
    ASSERT_TRUE(NqHostGadRelease(gad));
    EXPECT_EQ(color_of(a).s, 0.3);
    EXPECT_EQ(color_of(b).s, 0.3);
}
