// The bistatic object's gadgets: the panel answers each field apart; the selection tool bar and
// the property page write a drag as one undo step, closed by a loss of focus or by the gadget
// going; the interactor gadget records a typed confidence on the running interactor.
#include <string>
#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "plugins/objects/bistatic/nqbistaticg.h"
#include "plugins/objects/bistatic/nqbistaticia.h"
#include "selgad/s3cgad.h"
#include "selgad/s3primgd.h"
#include "radar_ui_fixture.h"

namespace {

enum class GadgetHost { BAR, PAGE };

// Runs the same checks on the panel in its two hosts. A test selects objects first, then opens a
// host over them and works on the widgets of the panel it gets back; close() ends the host early,
// and TearDown takes what a failed assertion left open.
class BistaticGadgets : public RadarUiTest {
  protected:
    NqOBJ *win = nullptr, *propwin = nullptr;

    void TearDown() override
    {
        // The windows go before the fixture's own clean-up, while the layer and the selection that
        // their gadgets were opened on are still there.
        if (propwin) NqObjectDelete(propwin);
        if (win) NqObjectDelete(win);
        RadarUiTest::TearDown();
    }
    // The host over the selection and its panel.
    NqOBJ *open(GadgetHost h, NqOBJ **panel)
    {
        // The window is made once and kept for the whole test, so the loops over the hosts can
        // open a bar in it again and again.
        if (!win) win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        NqOBJ *g = nullptr;
        if (h == GadgetHost::PAGE) {
            // The property window builds its pages from the selection, so the page is looked up by
            // its class instead of being created here. The objects have to be selected before this
            // call.
            propwin = NqHostPropWinOpen(prims, nullptr, nullptr);
            for (int i = 0; propwin && i < NqHostPropWinGadgetCount(propwin); i++)
                if (NqObjectIsOfKind(NqHostPropWinGadget(propwin, i), NqCLID_BISTATICPROPGADGET))
                    g = NqHostPropWinGadget(propwin, i);
            *panel = s3cgad::panel_of_page(g);
        } else {
            // The bar works on the primitive layer and the current layer given here, and is sent
            // one update before its panel is handed out.
            g = (NqOBJ *)NqObjectCreate(NqCLID_BISTATICCONTROLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                        NqPTGA_Layer, current, NqTAG_END);
            if (g) NqSendMsgA(g, NqRM_UPDATE, NULL);
            *panel = s3cgad::panel_of(g);
        }
        return g;
    }
    void close(GadgetHost h, NqOBJ *g)
    {
        // A bar is deleted by itself, but a page belongs to the property window and goes with it.
        // Clearing `propwin` keeps TearDown from deleting that window a second time.
        if (h == GadgetHost::BAR) NqObjectDelete(g);
        if (h == GadgetHost::PAGE && propwin) NqObjectDelete(propwin);
        propwin = nullptr;
    }
    NqINT layer_int(NqINT tag) const
    {
        // Preset to -1, so that an attribute the layer does not answer cannot pass for an undo
        // depth of 0.
        NqINT v = -1;
        NqGetAttrs(prims, tag, &v, NqTAG_END);
        return v;
    }
    // Two selected bistatic objects of different targets (and so of different widths).
    NqOBJ *two_selected()
    {
        // The radii are 2 and 3 units: for the first target √(8 - 4) = 2. Widths of 150 and 300
        // lie below a hundredth of the radius, the lower bound seen in the object's own tests, so
        // they would come out as 20000 and 30000. That is why the targets have to differ for the
        // widths to differ.
        const NqVECTOR r = {0, 0, 0}, x = {4, 0, 0}, t1 = {2, 0, 2}, t2 = {2, 0, 3};
        NqOBJ *a = selected(bistatic(r, x, t1));
        second = selected(bistatic(r, x, t2));
        NqFLOAT w1 = 150, w2 = 300;
        NqSetAttrs(a, NqBISTATICA_BistaticWidth, &w1, NqTAG_END);
        NqSetAttrs(second, NqBISTATICA_BistaticWidth, &w2, NqTAG_END);
        return a;
    }
    // The second object of two_selected(), which returns the first. Both belong to the layer, so
    // the tests do not delete them.
    NqOBJ *second = nullptr;
};

const GadgetHost gadget_hosts[] = {GadgetHost::BAR, GadgetHost::PAGE};
const char *host_name(GadgetHost h) { return h == GadgetHost::BAR ? "bar" : "page"; }

TEST_F(BistaticGadgets, ThePanelAnswersEachFieldApart)
{
    if (!win) win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    // The panel stands alone here, without a bar, a page or a selection, so what it answers can
    // come from its own fields only.
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_BISTATICGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(g, nullptr);
    NqFLOAT radius = 3.5, probability = 0.25;
    NqVECTOR focus = {1, 2, 3}, focus2 = {4, 5, 6};
    // All four are set in one call with different values, so a field that answers for another
    // shows up. Both numbers are exact in binary, which allows the strict comparison.
    NqSetAttrs(g, NqBISTATICGA_Radius, &radius, NqBISTATICGA_Propability, &probability, NqBISTATICGA_Focus, &focus,
               NqBISTATICGA_Focus2, &focus2, NqTAG_END);
    NqFLOAT got = 0;
    NqGetAttrs(g, NqBISTATICGA_Radius, &got, NqTAG_END);
    EXPECT_DOUBLE_EQ(got, 3.5);
    NqGetAttrs(g, NqBISTATICGA_Propability, &got, NqTAG_END);
    EXPECT_DOUBLE_EQ(got, 0.25);
    NqVECTOR v = {};
    NqGetAttrs(g, NqBISTATICGA_Focus2, &v, NqTAG_END);
    EXPECT_VEC_EQ(v, focus2);
    NqGetAttrs(g, NqBISTATICGA_Focus, &v, NqTAG_END);
    EXPECT_VEC_EQ(v, focus);
    NqObjectDelete(g);
}

// Each of the nine conflict flags marks its own component of its own field, and reads back.
TEST_F(BistaticGadgets, EachConflictFlagMarksItsFieldsComponent)
{
    if (!win) win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_BISTATICGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(g, nullptr);
    const NqINT fields[] = {NqBISTATICGA_Focus, NqBISTATICGA_Focus2, NqBISTATICGA_Target};
    const NqINT components[] = {NqVCGA_ConflictX, NqVCGA_ConflictY, NqVCGA_ConflictZ};
    const NqINT flags[3][3] = {
        {NqBISTATICGA_FocusConflictX, NqBISTATICGA_FocusConflictY, NqBISTATICGA_FocusConflictZ},
        {NqBISTATICGA_Focus2ConflictX, NqBISTATICGA_Focus2ConflictY, NqBISTATICGA_Focus2ConflictZ},
        {NqBISTATICGA_TargetConflictX, NqBISTATICGA_TargetConflictY, NqBISTATICGA_TargetConflictZ}};
    for (int f = 0; f < 3; f++)
        for (int c = 0; c < 3; c++) {
            SCOPED_TRACE(flags[f][c]);
            // One flag is set at a time and all nine are read back, on the vector widget's
            // component and on the panel itself. A flag wired to a wrong field or axis fails
            // twice: where it is missing and where it turns up.
            NqSetAttrs(g, flags[f][c], nqw(1), NqTAG_END);
            for (int ff = 0; ff < 3; ff++)
                for (int cc = 0; cc < 3; cc++) {
                    const NqINT want = ff == f && cc == c;
                    EXPECT_EQ(get_int(s3cgad::widget_for(g, fields[ff]), components[cc]), want) << ff << " " << cc;
                    EXPECT_EQ(get_int(g, flags[ff][cc]), want) << ff << " " << cc;
                }
            // Cleared again, since the next round expects its own flag to be the only one set.
            NqSetAttrs(g, flags[f][c], nqw(0), NqTAG_END);
        }
    NqObjectDelete(g);
}

// Two selected objects whose transmitters differ only in Z: the bar marks that component alone.
TEST_F(BistaticGadgets, TheBarMarksTheComponentsThatDifferInTheSelection)
{
    // The transmitters (4,0,0) and (4,0,1) share X and Y, and receiver and target are equal
    // throughout. Just the Z flag of the second focus may be set, so the second focus is the
    // transmitter.
    const NqVECTOR r = {0, 0, 0}, x1 = {4, 0, 0}, x2 = {4, 0, 1}, t = {2, 0, 2};
    selected(bistatic(r, x1, t));
    selected(bistatic(r, x2, t));
    NqOBJ *panel = nullptr;
    NqOBJ *g = open(GadgetHost::BAR, &panel);
    ASSERT_TRUE(g && panel);
    const NqINT flags[] = {NqBISTATICGA_FocusConflictX,  NqBISTATICGA_FocusConflictY,  NqBISTATICGA_FocusConflictZ,
                           NqBISTATICGA_Focus2ConflictX, NqBISTATICGA_Focus2ConflictY, NqBISTATICGA_Focus2ConflictZ,
                           NqBISTATICGA_TargetConflictX, NqBISTATICGA_TargetConflictY, NqBISTATICGA_TargetConflictZ};
    for (NqINT flag : flags) EXPECT_EQ(get_int(panel, flag), flag == NqBISTATICGA_Focus2ConflictZ) << flag;
    close(GadgetHost::BAR, g);
}

TEST_F(BistaticGadgets, ADragOfTheConfidenceIsOneUndoStepMovingEachFromItsOwnValue)
{
    for (GadgetHost h : gadget_hosts) {
        SCOPED_TRACE(host_name(h));
        // Empties the layer of the objects from the previous host, so the selection holds exactly
        // the two made next.
        NqSendMsgA(prims, NqPLAYM_DELETEROOT, NULL);
        NqOBJ *a = two_selected(), *b = second, *panel = nullptr;
        NqOBJ *g = open(h, &panel);
        ASSERT_TRUE(g && panel);
        // The field dragged here is the width, and the checks read the objects' width.
        NqOBJ *w = s3cgad::widget_for(panel, NqBISTATICGA_Width);
        ASSERT_NE(w, nullptr);
        const double wa = get_float(a, NqBISTATICA_BistaticWidth), wb = get_float(b, NqBISTATICA_BistaticWidth);
        // With equal widths, a panel that wrote one common value to both objects would look the
        // same as one that moves each by the same amount.
        ASSERT_NE(wa, wb);
        const NqINT steps = layer_int(NqOLAYA_UndoSteps);
        NqHostGadPress(w);
        EXPECT_DOUBLE_EQ(get_float(a, NqBISTATICA_BistaticWidth), wa) << "a press writes nothing";
        // Two moves within one press: they add up to 2.0 and still have to land in a single undo
        // step.
        NqHostGadDragFloat(w, 1, TRUE);
        NqHostGadDragFloat(w, 1, TRUE);
        NqHostGadRelease(w);
        const double moved = get_float(a, NqBISTATICA_BistaticWidth) - wa;
        EXPECT_DOUBLE_EQ(moved, 2.0) << "two steps of one";
        EXPECT_NEAR(get_float(b, NqBISTATICA_BistaticWidth) - wb, moved, 1e-9) << "each from its own value";
        EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps + 1);
        // A depth of 0 says that the release closed the step. One left open would take in whatever
        // is changed next.
        EXPECT_EQ(layer_int(NqOLAYA_UndoDepth), 0);
        // A single undo has to bring back both objects, not only the first one.
        ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
        EXPECT_DOUBLE_EQ(get_float(a, NqBISTATICA_BistaticWidth), wa);
        EXPECT_DOUBLE_EQ(get_float(b, NqBISTATICA_BistaticWidth), wb);
        close(h, g);
    }
}

// A loss of focus in the middle of a drag ends the step, a second one does nothing; a gadget
// that goes in the middle of a drag ends it too, so the layer never stays inside a step.
TEST_F(BistaticGadgets, AFocusLossOrTheGadgetGoingMidDragClosesTheStep)
{
    for (GadgetHost h : gadget_hosts)
        for (bool by_deletion : {false, true}) {
            SCOPED_TRACE(std::string(host_name(h)) + (by_deletion ? " deleted" : " focus lost"));
            NqSendMsgA(prims, NqPLAYM_DELETEROOT, NULL);
            NqOBJ *a = two_selected(), *panel = nullptr;
            NqOBJ *g = open(h, &panel);
            ASSERT_TRUE(g && panel);
            NqOBJ *w = s3cgad::widget_for(panel, NqBISTATICGA_Width);
            ASSERT_NE(w, nullptr);
            const double wa = get_float(a, NqBISTATICA_BistaticWidth);
            NqHostGadPress(w);
            NqHostGadDragFloat(w, 1, TRUE);
            // The press and the first move have opened a step, and it stays open until something
            // ends the drag. This makes sure that the checks below really start from inside one.
            EXPECT_EQ(layer_int(NqOLAYA_UndoDepth), 1) << "inside the drag's step";
            if (by_deletion) {
                // After this the panel and its widget are gone and must not be used. The object
                // `a` lives in the layer, so it can still be read.
                close(h, g);
            } else {
                NqHostGadLeave(w);
                EXPECT_EQ(layer_int(NqOLAYA_UndoDepth), 0);
                const NqINT steps = layer_int(NqOLAYA_UndoSteps);
                // No step is open any more, so a second close would have to show as a changed step
                // count or a depth other than 0.
                NqHostGadLeave(w);
                EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps) << "a second loss of focus does nothing";
            }
            EXPECT_EQ(layer_int(NqOLAYA_UndoDepth), 0);
            // Ending the drag early keeps what was dragged so far; it is the undo below that takes
            // it back.
            EXPECT_GT(get_float(a, NqBISTATICA_BistaticWidth), wa);
            ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
            EXPECT_DOUBLE_EQ(get_float(a, NqBISTATICA_BistaticWidth), wa) << "the drag was one step";
            // In the deletion case the host went in the middle of the drag, and closing it again
            // would delete it twice.
            if (!by_deletion) close(h, g);
        }
}

// A confidence typed into the interactor gadget is one recorded NqRM_SET of the interactor's
// confidence on "NqCurrentInteractor", its value a float; the other fields set nothing.
TEST_F(BistaticGadgets, AConfidenceTypedInTheInteractorGadgetIsRecordedAsAFloat)
{
    if (!win) win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *ia = (NqOBJ *)NqObjectCreate(NqCLID_BISTATICIA, NqTAG_END);
    ASSERT_NE(ia, nullptr);
    // No selection is involved: this gadget writes to the interactor it is given.
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_BISTATICIAGADGET, NqWGA_Parent, win, NqIAGADA_Interactor, ia,
                                       NqIAGADA_Prims, prims, NqTAG_END);
    ASSERT_NE(g, nullptr);
    NqOBJ *panel = s3cgad::panel_of(g);
    ASSERT_NE(panel, nullptr);
    // Whatever was recorded while the interactor and the gadget were set up is dropped, so the
    // count below is that of the typed value alone.
    NqMacroRecorderClear(NqAppMacros(app));
    NqOBJ *w = s3cgad::widget_for(panel, NqBISTATICGA_Width);
    ASSERT_NE(w, nullptr);
    NqHostGadType(w, "0.5");
    NqHostGadLeave(w);
    std::vector<RecordedEvent> got;
    for (int i = 0; i < NqMacroRecorderCount(NqAppMacros(app)); i++)
        got.push_back(recorded_event(NqMacroRecorderAt(NqAppMacros(app), i)));
    // Stops the test on any other count, since the lines below index the first event.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "NqCurrentInteractor");
    EXPECT_TRUE(got[0].on);
    EXPECT_EQ(got[0].method, NqRM_SET);
    EXPECT_EQ(got[0].tag, NqBISTATICIAA_Width);
    // Has to hold before values[0] is read: it proves that there is exactly one value and that it
    // is a float.
    ASSERT_EQ(got[0].types, (std::vector<NqINT>{NqMCTP_FLOAT}));
    EXPECT_DOUBLE_EQ(got[0].values[0], 0.5);
    // Recording is not enough: the interactor itself has to have the new value too.
    EXPECT_DOUBLE_EQ(get_float(ia, NqBISTATICIAA_Width), 0.5);
    // The target field is shown only.
    NqMacroRecorderClear(NqAppMacros(app));
    NqOBJ *target = s3cgad::widget_for(panel, NqBISTATICGA_Target);
    ASSERT_NE(target, nullptr);
    NqHostGadType(target, "1 2 3");
    NqHostGadLeave(target);
    EXPECT_EQ(NqMacroRecorderCount(NqAppMacros(app)), 0);
    // The gadget goes first, as it was created with a pointer to the interactor.
    NqObjectDelete(g);
    NqObjectDelete(ia);
}

} // namespace
