// The bistatic interactor through the headless driver at a top view (pixel (320, 240) the
// origin, 64 pixels a unit, right +x, up -z), the tool's start and drag, the wire's drawing and
// colour, and the plug-in entry.
#include <string.h>

#include <string>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqwin/nqwindow.h"
#include "nqwire/nqwirestandin.h"
#include "nqobj/nqgeoprims.h"
#include "oops/nqgadget.h"
#include "plugins/objects/bistatic/nqgeomap.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "bistatic_fixture.h"

namespace {

// Drives the interactor with pixel events and reads what each one changes: the status text, the
// preview object, the scene's bistatic objects and the layer's undo count. start() has to come
// before the other driver events, and the preview is gone after the last click or a cancel, so a
// pointer to it holds only until then. The tool cases share one window and read the application's
// macro recorder, clearing it before a step whose records they count. The wire cases call the
// drawing methods directly on a draw context that keeps its calls, with no interactor involved.
class BistaticIa : public BistaticTest {
  protected:
    // Null when the driver gives no interactor. The status update is sent here because the first
    // prompt is compared before a pointer event has arrived.
    NqOBJ *start()
    {
        NqOBJ *ia = NqIaDriverStart(driver, NqCLID_BISTATICIA, 1);
        if (ia) NqIaDriverSend(driver, NqIAM_UPDATESTATUS);
        return ia;
    }
    // Reads the width from the bistatic object, not from the interactor, whose own width is a
    // separate attribute; comparing the two shows that the value was handed on.
    static NqFLOAT width_of(NqOBJ *o) { return get_float(o, NqBISTATICA_BistaticWidth); }
};

TEST_F(BistaticIa, ThreeClicksPlaceReceiverTransmitterAndTargetAsOneUndoStep)
{
    NqOBJ *ia = start();
    ASSERT_NE(ia, nullptr);
    // Set before the first point, so the value has to last through all three clicks to reach the
    // object made by the third.
    const NqFLOAT width = 2.5;
    NqSetAttrs(ia, NqBISTATICIAA_Width, &width, NqTAG_END);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Define the position for the first focus point");
    // Counted after the start, so that only what the clicks add is compared at the end.
    const int before = steps(prims);
    NqIaDriverMove(driver, 352, 240);
    // This pointer is used again after the first and second clicks: the interactor moves one
    // preview object along instead of making a new one for each point.
    NqOBJ *shown = preview(ia);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(NqObjectIsOfKind(shown, NqCLID_BISTATIC));
    for (NqINT tag : {NqBISTATICA_ReceiverPosition, NqBISTATICA_TransmitterPosition, NqBISTATICA_TargetPosition})
        EXPECT_VEC_EQ(vec(shown, tag), pixel(352, 240)); // all follow the pointer before the first click
    NqIaDriverClick(driver, 320, 240);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Define the position for the second focus point");
    // From here the receiver is fixed and the pointer moves the transmitter: pixel 400 is 80 right
    // of the centre, so x = 80 / 64 = 1.25.
    NqIaDriverMove(driver, 400, 240);
    EXPECT_VEC_EQ(vec(shown, NqBISTATICA_TransmitterPosition), pixel(400, 240));
    // The click lies 48 pixels right of the last move. The transmitter must end at x = 128 / 64 =
    // 2, the clicked place, not at 1.25 where the preview last stood.
    NqIaDriverClick(driver, 448, 240);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Define the position for the target");
    NqIaDriverMove(driver, 384, 200);
    EXPECT_VEC_EQ(vec(shown, NqBISTATICA_TargetPosition), pixel(384, 200));
    EXPECT_TRUE(top(NqCLID_BISTATIC).empty()) << "nothing in the scene before the third click";
    // 64 pixels right and 64 up from the centre, so the target is (1, 0, -1), level with the
    // middle of the two focus points.
    NqIaDriverClick(driver, 384, 176);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Bistatic ellipsoid created");
    // The preview ends with the third click; the object looked up next comes from the scene, and
    // the old preview pointer is not used again.
    EXPECT_EQ(preview(ia), nullptr);
    const std::vector<NqOBJ *> made = top(NqCLID_BISTATIC);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_VEC_EQ(vec(made[0], NqBISTATICA_ReceiverPosition), pixel(320, 240));
    EXPECT_VEC_EQ(vec(made[0], NqBISTATICA_TransmitterPosition), pixel(448, 240));
    EXPECT_VEC_EQ(vec(made[0], NqBISTATICA_TargetPosition), pixel(384, 176));
    EXPECT_NEAR(width_of(made[0]), width, 1e-9);
    // Three clicks and the insertion count as a single step, which is why the one undo below is
    // enough to empty the scene.
    EXPECT_EQ(steps(prims), before + 1);
    NqSendMsgA(prims, NqOLAYM_UNDO, NULL);
    EXPECT_TRUE(top(NqCLID_BISTATIC).empty()) << "one undo removes it";
}

TEST_F(BistaticIa, AnAcceptBeforeAnyPointUsesTheDefaultCoordinateSystem)
{
    struct Case {
        NqVECTOR origin, hor;
        // First case: the transmitter is (1, 0, 2) + (2, 0, 0) = (3, 0, 2), and half the axis
        // length of 2 along -z gives (3, 0, 1). Second case: (0, 2, 0) moved by 1 along +x gives
        // (1, 2, 0).
        NqVECTOR target; // the transmitter (origin + hor) and half the axis beside it
    } cases[] = {
        // The horizontal perpendicular of +x is -z.
        {{1, 0, 2}, {2, 0, 0}, {3, 0, 1}},
        // An axis with neither x nor z: the target is offset along +x.
        {{0, 0, 0}, {0, 2, 0}, {1, 2, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hor.s);
        // Removes the object of the case before, since the check below expects exactly one
        // bistatic in the scene.
        NqSendMsgA(prims, NqPLAYM_DELETEROOT, NULL);
        NqOBJ *ia = start();
        ASSERT_NE(ia, nullptr);
        NqCOORDSYS cs;
        memset(&cs, 0, sizeof cs);
        // The present system is read first and only its origin and horizontal axis are replaced,
        // so the other members go back as they were.
        NqGetAttrs(ia, NqIAA_CoordSys, &cs, NqTAG_END);
        cs.origin = c.origin;
        cs.hor = c.hor;
        NqSetAttrs(ia, NqIAA_CoordSys, &cs, NqTAG_END);
        NqCOORDSYS given;
        // Reads the default system, the one an accept without points falls back on, to show that
        // it took over the axis set through the other attribute.
        NqGetAttrs(ia, NqIAA_DefaultCoordSys, &given, NqTAG_END);
        EXPECT_VEC_EQ(given.hor, c.hor);
        // No coordinates are passed and no point was clicked, so this one accept has to supply all
        // three positions and finish the object.
        NqIaDriverAccept(driver, NULL);
        const std::vector<NqOBJ *> made = top(NqCLID_BISTATIC);
        ASSERT_EQ(made.size(), 1u);
        NqVECTOR transmitter;
        VAdd(&transmitter, &c.origin, &c.hor);
        EXPECT_VEC_EQ(vec(made[0], NqBISTATICA_ReceiverPosition), c.origin);
        EXPECT_VEC_EQ(vec(made[0], NqBISTATICA_TransmitterPosition), transmitter);
        EXPECT_VEC_EQ(vec(made[0], NqBISTATICA_TargetPosition), c.target);
        // The interactor's width of 1 m, kept at 1 % of the radius at least.
        EXPECT_NEAR(width_of(made[0]), 0.01 * get_float(made[0], NqBISTATICA_BistaticRadius), 1e-6);
    }
}

// The width is changed while two points are placed and the third still follows the pointer, so the
// preview has to take it without another pointer event.
TEST_F(BistaticIa, TheWidthReachesThePreviewAtOnceAndACancelLeavesTheScene)
{
    NqOBJ *ia = start();
    NqIaDriverClick(driver, 320, 240);
    NqIaDriverClick(driver, 448, 240);
    NqIaDriverMove(driver, 384, 176);
    NqOBJ *shown = preview(ia);
    ASSERT_NE(shown, nullptr);
    const NqFLOAT r = get_float(shown, NqBISTATICA_BistaticRadius);
    ASSERT_GT(r, 0);
    // Taken relative to the radius to stay well above the lower limit of 1 % of it; a value under
    // that limit would be raised and the comparison would fail.
    const NqFLOAT width = 0.2 * r;
    NqSetAttrs(ia, NqBISTATICIAA_Width, &width, NqTAG_END);
    EXPECT_NEAR(width_of(shown), width, 1e-6);
    NqFLOAT back = 0;
    NqGetAttrs(ia, NqBISTATICIAA_Width, &back, NqTAG_END);
    // A tolerance of 0 asks for the exact value: the interactor returns the number it was given.
    EXPECT_NEAR(back, width, 0);
    const int before = steps(prims);
    NqIaDriverSend(driver, NqIAM_CANCEL);
    EXPECT_EQ(preview(ia), nullptr);
    EXPECT_TRUE(top(NqCLID_BISTATIC).empty());
    // A cancel must not leave an empty undo step behind either.
    EXPECT_EQ(steps(prims), before);
}

TEST_F(BistaticIa, UndoTakesTheLastPointBackAndPromptsAgain)
{
    start();
    NqIaDriverClick(driver, 320, 240);
    NqIaDriverClick(driver, 448, 240);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Define the position for the target");
    // This undo goes to the running interactor, not to the layer: it gives up the second point and
    // keeps the first, so two more clicks complete the object.
    NqIaDriverSend(driver, NqIAM_UNDO);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Define the position for the second focus point");
    NqIaDriverClick(driver, 384, 240);
    NqIaDriverClick(driver, 384, 176);
    const std::vector<NqOBJ *> made = top(NqCLID_BISTATIC);
    ASSERT_EQ(made.size(), 1u);
    // The second point was first clicked at x = 2 and, after the undo, at x = 64 / 64 = 1; only
    // the later place may remain.
    EXPECT_VEC_EQ(vec(made[0], NqBISTATICA_TransmitterPosition), pixel(384, 240));
}

class BistaticTool : public BistaticTest {
  protected:
    NqOBJ *win = nullptr;
    // The window is deleted ahead of the base fixture's teardown, the reverse of the order in
    // which the two were set up.
    void TearDown() override
    {
        if (win) NqObjectDelete(win);
        BistaticTest::TearDown();
    }
    // Creates the window on first use and a new tool at each call. The window belongs to the
    // fixture, the tool to the caller, who deletes it.
    NqOBJ *tool()
    {
        if (!win) win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        return (NqOBJ *)NqObjectCreate(NqCLID_BISTATICTOOL, NqWGA_Parent, win, NqTOOLA_Layer, current, NqTAG_END);
    }
    NqOBJ *recorder() const { return NqAppMacros(app); }
};

TEST_F(BistaticTool, AReleaseStartsTheInteractorAndADragFindsItsMacroTheSecondTime)
{
    bool installed = false;
    for (int i = 0; i < NqToolGroupToolCount(NqCLID_BISTATICGROUP); i++)
        installed |= NqToolGroupTool(NqCLID_BISTATICGROUP, i) == NqCLID_BISTATICTOOL;
    EXPECT_TRUE(installed);
    EXPECT_STREQ(NqToolGroupName(NqCLID_BISTATICGROUP), "Bistatic");
    NqOBJ *t = tool();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(get_int(t, NqTOOLA_Interactor), (NqINT)NqCLID_BISTATICIA);
    NqMacroRecorderClear(recorder());
    // The release code travels as the first message argument; with it the tool performs its
    // action, which the recorder must show as exactly one record.
    NqSendMsgA3(t, NqTOOLM_ACTION, nqw(NqOGM_GADGETUP), NULL, NULL);
    ASSERT_EQ(NqMacroRecorderCount(recorder()), 1);
    NqOBJ *ia = NqHostLayerInteractor(current);
    ASSERT_NE(ia, nullptr);
    // Compares the class identifier itself, so an object of a derived class would not pass.
    EXPECT_EQ(((NqOBJECT *)ia)->clid, NqCLID_BISTATICIA);
    NqMacroRecorderClear(recorder());
    NqOBJ *m = (NqOBJ *)NqSendMsgA3(t, NqTOOLM_DRAG, NULL, NULL, NULL);
    ASSERT_NE(m, nullptr);
    char *name = nullptr;
    NqGetAttrs(m, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "Bistatic");
    // The dragged macro is the caller's to delete. The name was compared before this, while its
    // owner still existed.
    NqObjectDelete(m);
    // Taken before the lookup below, so that nothing the lookup may add to the recorder enters the
    // count.
    const int once = NqMacroRecorderCount(recorder());
    // The name is still found after the dragged object was deleted, so the recorder's macro does
    // not depend on that object.
    EXPECT_NE(NqSendMsgA3(recorder(), NqMCM_FINDNAMEDMACRO, NULL, NULL, (void *)"Bistatic"), nullptr);
    NqMacroRecorderClear(recorder());
    m = (NqOBJ *)NqSendMsgA3(t, NqTOOLM_DRAG, NULL, NULL, NULL);
    ASSERT_NE(m, nullptr);
    EXPECT_LT(NqMacroRecorderCount(recorder()), once) << "nothing recorded anew";
    NqObjectDelete(m);
    NqObjectDelete(t);
}

// The map tool's drag: the macro "Geomap" recorded once, three events on "NqCurrentPrims"
// (lock, the map's extension method, release) naming no object, which played makes one map
// with its picture under the scene, one undo step each time.
TEST_F(BistaticTool, TheMapToolsDraggedMacroMakesAMapPerPlay)
{
    if (!win) win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *t = (NqOBJ *)NqObjectCreate(NqCLID_GEOMAPTOOL, NqWGA_Parent, win, NqTOOLA_Layer, current, NqTAG_END);
    ASSERT_NE(t, nullptr);
    NqMacroRecorderClear(recorder());
    NqOBJ *m = (NqOBJ *)NqSendMsgA3(t, NqTOOLM_DRAG, NULL, NULL, NULL);
    ASSERT_NE(m, nullptr);
    char *name = nullptr, *label = nullptr, *description = nullptr;
    NqGetAttrs(m, NqRA_Name, &name, NqMACROA_Label, &label, NqMACROA_Description, &description, NqTAG_END);
    EXPECT_STREQ(name, "Geomap");
    EXPECT_STREQ(label, "Geomap");
    EXPECT_STREQ(description, "Geographic map ");
    EXPECT_TRUE(top(NqCLID_GEOMAP).empty()) << "a drag makes nothing";
    // The parts of one recorded event that matter here. A plain method fills the number and an
    // extension method the string; whichever tag is absent leaves its default of 0 or empty.
    struct Event {
        NqINT method;
        std::string ext, target;
        bool on;
    };
    std::vector<Event> events;
    for (int i = 0; i < NqMacroRecorderCount(recorder()); i++) {
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder(), i);
        // The recorder also holds the other messages of the drag, such as those that set up the
        // macro; only the added events are collected.
        if (r->method != NqMCM_ADDMACEVENT) continue;
        Event e{0, "", "", false};
        for (int k = 0; k < r->tagcount; k++) {
            if (r->tags[k].ident == NqMCT_ObjName) e.target = (const char *)r->tags[k].value;
            if (r->tags[k].ident == NqMCT_ExecMth) e.method = (NqINT)NqWordToInt(r->tags[k].value);
            if (r->tags[k].ident == NqMCT_ExecEMth) e.ext = (const char *)r->tags[k].value;
            if (r->tags[k].ident == NqMCT_ExecOn) e.on = true;
        }
        events.push_back(e);
    }
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].method, NqOLAYM_LOCKEXCLUSIVE);
    EXPECT_EQ(events[1].ext, NqGEOMAP_NEWGEOMAP);
    EXPECT_EQ(events[2].method, NqOLAYM_RELEASE);
    for (const Event &e : events) {
        EXPECT_EQ(e.target, "NqCurrentPrims");
        EXPECT_FALSE(e.on) << "a macro names the current objects, never these";
    }
    NqMacroRecorderClear(recorder());
    // Both macro objects are kept, so that the one found by name can be played beside the one from
    // the first drag.
    NqOBJ *again = (NqOBJ *)NqSendMsgA3(t, NqTOOLM_DRAG, NULL, NULL, NULL);
    ASSERT_NE(again, nullptr);
    for (int i = 0; i < NqMacroRecorderCount(recorder()); i++)
        EXPECT_NE(NqMacroRecorderAt(recorder(), i)->method, NqMCM_ADDMACEVENT) << "recorded once";

    NqINT before = -1, after = -1;
    NqGetAttrs(prims, NqOLAYA_UndoSteps, &before, NqTAG_END);
    // The result is the number of events played: lock, extension method and release.
    EXPECT_EQ(NqMacroPlay(m), 3);
    EXPECT_EQ(NqMacroPlay(again), 3);
    NqGetAttrs(prims, NqOLAYA_UndoSteps, &after, NqTAG_END);
    EXPECT_EQ(after, before + 2) << "one undo step per map";
    const std::vector<NqOBJ *> maps = top(NqCLID_GEOMAP);
    ASSERT_EQ(maps.size(), 2u);
    NqOBJ *rect = child(maps[0], 0);
    ASSERT_NE(rect, nullptr);
    NqVECTOR p1 = {0, 0, 0};
    NqGetAttrs(rect, NqRECTA_P1, &p1, NqTAG_END);
    // The map's first child is its picture's rectangle, with this corner at x = pi and z = -pi /
    // 2, and y a little under 0.
    EXPECT_VEC_EQ(p1, (NqVECTOR{3.141592653589793, -0.001, -1.5707963267948966}));
    // Takes back the second play only, leaving one map of the two.
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(top(NqCLID_GEOMAP).size(), 1u);
    NqObjectDelete(again);
    NqObjectDelete(m);
    NqObjectDelete(t);
}

class BistaticWire : public BistaticTest {};

TEST_F(BistaticWire, DrawsTheTriangleAndHandlesUnlessTheGeometryIsHidden)
{
    // The object is not inserted into the scene, so the test deletes it itself at the end, after
    // the wire made from it.
    NqOBJ *o = bistatic({0, 0, 0}, {2, 0, 0}, {1, 1, 0});
    NqOBJ *wire = (NqOBJ *)NqSendMsgA3(o, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL);
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(((NqOBJECT *)wire)->clid, NqCLID_BISTATICWIRE);
    NqOBJ *dc = (NqOBJ *)NqObjectCreate(NqCLID_WIREFRAMEDRAWCONTEXT, NqTAG_END);
    EXPECT_TRUE(NqSendMsgA3(wire, NqWIREM_RENDERCONTROLPOLY, NULL, dc, NULL));
    EXPECT_EQ(NqWireDCCount(dc), 0) << "nothing before the first update";
    NqSendMsgA(wire, NqWIREM_DOUPDATE, NULL);
    NqFLOATCOLOR red = {1, 0, 0, 1};
    NqTAG tags[] = {{NqWIREA_ColorForWire, &red}, {NqTAG_END, NULL}};
    EXPECT_TRUE(NqSendMsgA3(wire, NqWIREM_RENDERCONTROLPOLY, NULL, dc, tags));
    // The colour is set first and the polygon drawn after it, so the polygon's record carries the
    // red from the tags.
    ASSERT_EQ(NqWireDCCount(dc), 2);
    EXPECT_EQ(NqWireDCCall(dc, 0)->method, NqWFDCM_SETCOLOR);
    const NqWIREDRAWCALL *poly = NqWireDCCall(dc, 1);
    EXPECT_EQ(poly->method, NqWFDCM_DRAWPOLY);
    ASSERT_EQ(poly->count, 3);
    // The corners come in the order receiver, transmitter, target; the last is the target given
    // above.
    EXPECT_VEC_EQ(poly->points[2], (NqVECTOR{1, 1, 0}));
    EXPECT_EQ(poly->color.red, 1);
    NqWireDCClear(dc);
    NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, nqw(2), NULL, NULL);
    // The draw context is the last argument here, whereas the control polygon takes it second and
    // its tags last.
    EXPECT_TRUE(NqSendMsgA3(wire, NqWIREM_RENDEREDITHANDLES, NULL, NULL, dc));
    ASSERT_EQ(NqWireDCCount(dc), 1);
    EXPECT_EQ(NqWireDCCall(dc, 0)->method, NqWFDCM_DRAWPOINTS);
    EXPECT_EQ(NqWireDCCall(dc, 0)->count, 3);
    EXPECT_EQ(NqWireDCCall(dc, 0)->center, 1) << "one selected";
    NqWireDCClear(dc);
    NqSetAttrs(o, NqPRIMA_HideGeometry, nqw(1), NqTAG_END);
    // No further wire update was sent after hiding, so the drawing has to look at the object's
    // present state; it still answers true while drawing nothing.
    EXPECT_TRUE(NqSendMsgA3(wire, NqWIREM_RENDERCONTROLPOLY, NULL, dc, tags));
    EXPECT_EQ(NqWireDCCount(dc), 0);
    NqObjectDelete(dc);
    NqObjectDelete(wire);
    NqObjectDelete(o);
}

TEST_F(BistaticWire, TheClassColourAppliesOnceItIsDefined)
{
    NqFLOATCOLOR3 base = {-1, -1, -1}, own = {-1, -1, -1};
    NqGetClassAttrs(NqCLID_WIRE, NqWIRECA_Color, &base, NqTAG_END);
    // While the class has no colour of its own defined, it answers with the colour of the base
    // wire class.
    NqGetClassAttrs(NqCLID_BISTATICWIRE, NqWIRECA_Color, &own, NqTAG_END);
    EXPECT_EQ(own.red, base.red);
    EXPECT_EQ(own.green, base.green);
    EXPECT_EQ(own.blue, base.blue);
    NqSetClassAttrs(NqCLID_BISTATICWIRE, NqWIRECA_DefineColor, nqw(1), NqTAG_END);
    NqGetClassAttrs(NqCLID_BISTATICWIRE, NqWIRECA_Color, &own, NqTAG_END);
    EXPECT_EQ(own.red, 0.3);
    EXPECT_EQ(own.green, 1.0);
    EXPECT_EQ(own.blue, 0.7);
    // Class attributes belong to the class and not to an object, so the definition is taken back
    // here to keep it from other tests.
    NqSetClassAttrs(NqCLID_BISTATICWIRE, NqWIRECA_DefineColor, nqw(0), NqTAG_END);
}

} // namespace
