// The edit-mode gadget and the functions that write and show the selected objects' edit mode.
#include "support/layer_fixture.h"
#include "nqgad/nqeditmode.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqpolygon.h"

using namespace ltest;

namespace {

// Checks the edit-mode gadget on its own and together with the layer functions that carry a mode
// between it and the selected polygons. SetUp makes the gadget, maps its changes to the probe and
// clears the recorded calls, so a test counts only its own reports. The helper polygon_in() adds a
// polygon in a given mode. NqOWuSetEditModeGad brings the modes into the gadget, and
// NqOWuSetEditResolution writes a mode to the objects.
class EditModeTest : public LayerTest {
  protected:
    NqOBJ *win = nullptr, *receiver = nullptr, *gad = nullptr;
    void SetUp() override
    {
        LayerTest::SetUp();
        // Must come before polygon_in(), which creates objects of this class.
        ASSERT_TRUE(NqRegisterPolygonObjectClass(app));
        win = window();
        receiver = probe();
        gad = (NqOBJ *)NqObjectCreate(NqCLID_EDITMODEGADGET, NqWGA_Parent, win, NqTAG_END);
        ASSERT_NE(gad, nullptr);
        NqSendMsg(gad, NqWGM_MAPCHANGES, NqWGA_MapToObj, receiver, NqWGA_MapToMethod, W(PROBE_M1), NqTAG_END);
        calls().clear();
    }
    void TearDown() override
    {
        NqObjectDelete(win);
        NqObjectDelete(receiver);
        LayerTest::TearDown();
    }
    NqOBJ *polygon_in(NqINT mode)
    {
        NqOBJ *o = add(NqCLID_POLYGON);
        NqSetAttrs(o, NqPRIMA_EditResolution, W(mode), NqTAG_END);
        return o;
    }
};

// A tool bar's registration registers the class again after the host did: it keeps the class
// and its gadgets.
TEST_F(EditModeTest, ASecondRegistrationKeepsTheClass)
{
    NqCLASS *cl = NqClassFind(NqCLID_EDITMODEGADGET);
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(NqRegisterEditModeGadgetClass(app), 1);
    EXPECT_EQ(NqClassFind(NqCLID_EDITMODEGADGET), cl);
    // The gadget was made before the second registration, so its report shows that existing
    // gadgets still work.
    NqHostGadChooseInt(gad, NqEDITMODE_EDGES);
    EXPECT_EQ(calls_of(PROBE_M1).size(), 1u);
}

TEST_F(EditModeTest, APickReportsTheModeOnceAndASetReportsNothing)
{
    NqSetAttrs(gad, NqEMGA_Mode, W(NqEDITMODE_FACES), NqTAG_END);
    EXPECT_TRUE(calls_of(PROBE_M1).empty());
    EXPECT_EQ(geti(gad, NqEMGA_Mode), NqEDITMODE_FACES);
    NqHostGadChooseInt(gad, NqEDITMODE_POINTS);
    ASSERT_EQ(calls_of(PROBE_M1).size(), 1u);
    EXPECT_EQ(I(calls_of(PROBE_M1)[0].p1), NqOGM_GADGETUP);
    // The mode travels in p3 as the word itself, not as an address.
    EXPECT_EQ(I(calls_of(PROBE_M1)[0].p3), NqEDITMODE_POINTS);
}

TEST_F(EditModeTest, TheGadgetShowsTheCommonModeOrAConflict)
{
    struct Case {
        std::vector<NqINT> modes;
        NqINT shown, conflict;
    } cases[] = {
        {{NqEDITMODE_POINTS, NqEDITMODE_POINTS}, NqEDITMODE_POINTS, 0},
        {{NqEDITMODE_OBJECT, NqEDITMODE_POINTS}, NqEDITMODE_OBJECT, 1},
        {{NqEDITMODE_EDGES}, NqEDITMODE_EDGES, 0},
    };
    for (const Case &c : cases) {
        // Polygons of earlier rounds stay in the layer; without this they would count as selected
        // and disturb the next case. The last case also shows that a conflict set by the one
        // before it is taken back.
        NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
        for (NqINT mode : c.modes) polygon_in(mode);
        EXPECT_EQ(NqOWuSetEditModeGad(list(), gad), 1);
        EXPECT_EQ(geti(gad, NqEMGA_Mode), c.shown);
        EXPECT_EQ(geti(gad, NqGA_Conflict), c.conflict);
    }
    EXPECT_TRUE(calls_of(PROBE_M1).empty()); // a refresh is no change of the gadget
    NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
    // With nothing selected there is no mode to show, and the function returns 0.
    EXPECT_EQ(NqOWuSetEditModeGad(list(), gad), 0);
}

TEST_F(EditModeTest, AWriteOfTheModeReachesEverySelectedObjectInOneUndoStep)
{
    NqOBJ *a = polygon_in(NqEDITMODE_OBJECT), *b = polygon_in(NqEDITMODE_FACES);
    NqOBJ *left_out = add(NqCLID_POLYGON, false);
    // Read after the polygons are made and given their modes, so the difference measures the write
    // alone.
    NqINT steps = layer_int(NqOLAYA_UndoSteps);
    // The result counts the objects written: a and b, but not the unselected polygon, which stays
    // in object mode.
    EXPECT_EQ(NqOWuSetEditResolution(layer, NqEDITMODE_POINTS), 2);
    EXPECT_EQ(get_int(a, NqPRIMA_EditResolution), NqEDITMODE_POINTS);
    EXPECT_EQ(get_int(b, NqPRIMA_EditResolution), NqEDITMODE_POINTS);
    EXPECT_EQ(get_int(left_out, NqPRIMA_EditResolution), NqEDITMODE_OBJECT);
    // The message answers non-null while a is in points mode, and null again once the undo has put
    // it back to object mode.
    EXPECT_NE(NqSendMsgA(a, NqPRIMM_EDITING, NULL), nullptr);
    EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps + 1);
    ASSERT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
    // Each object gets its own former mode back: a had objects, b had faces.
    EXPECT_EQ(get_int(a, NqPRIMA_EditResolution), NqEDITMODE_OBJECT);
    EXPECT_EQ(get_int(b, NqPRIMA_EditResolution), NqEDITMODE_FACES);
    EXPECT_EQ(NqSendMsgA(a, NqPRIMM_EDITING, NULL), nullptr);
}

} // namespace
