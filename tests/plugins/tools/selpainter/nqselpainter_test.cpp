// The selection painter plug-in loaded from the build's plug-in folder, driven as a user at a
// top view: strokes over weighted-handle triangle sets (hard and soft brush, the keys, the
// connected and front-side rules, the clip range, objects), their undo steps and brackets, the
// tool and the control gadget through the recorder, and the soften tool.
#include <math.h>

#include <string>
#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqprimhandles.h"
#include "nqobj/nqtriset.h"
#include "nqraytr/nq3dpaint.h"
#include "nqwin/nqwinstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "oops/nqgmanag.h"
#include "nqgad/nqcurvegad.h"
#include "oops/nqidle.h"
#include "plugins/tools/selpainter/nqselpainter.h"
#include "support/record_bytes.h"
#include "../ctool_checks.h"

namespace {

using ctooltest::Event;
using ctooltest::Pairs;

// The top view: 64 pixels a unit, the origin at pixel (320, 240), z growing downwards.
constexpr NqFLOAT kUnit = 64.0;
NqVECTOR at_pixel(NqFLOAT px, NqFLOAT py, NqFLOAT y = 0) { return {(px - 320) / kUnit, y, (py - 240) / kUnit}; }

class SelPainterTest : public ctooltest::CToolTest {
  protected:
    const char *plugin() const override { return "nqselpainter"; }
    NqCLID group() const override { return NqCLID_MEASURINGGROUP; }
    void before_load() override { ASSERT_TRUE(NqRegisterRaytrClasses(app)); } // the 3D painter, as nqhost has

    // A triangle set of `points` (faces as given), in the scene, selected and edited in `resolution`.
    NqOBJ *triset(const std::vector<NqVECTOR> &points, const std::vector<NqTRISETFACE> &faces = {}, bool edit = true,
                  NqINT resolution = NqTRISRES_POINT, bool select = true)
    {
        NqOBJ *t = (NqOBJ *)NqObjectCreate(
            NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord((intptr_t)points.size()), NqTRISA_Points, points.data(),
            NqTRISA_FaceCount, NqIntToWord((intptr_t)faces.size()), NqTRISA_Faces, faces.empty() ? NULL : faces.data(),
            NqTRISA_SelectResolution, NqIntToWord(resolution), NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, t);
        if (select) NqSendMsgA(prims, NqOLAYM_SELECTOBJ, t);
        if (edit) NqSendMsgA3(t, NqPRIMM_SETEDIT, NULL, NULL, NqIntToWord(1));
        return t;
    }
    static NqTRISETFACE face(int a, int b, int c) { return NqTRISETFACE{{a, b, c}, {}}; }

    static int weight(NqOBJ *t, int index, NqINT type = NqH_POINT)
    {
        return (int)NqWordToInt(NqSendMsgA3(t, NqPRIMM_HANDLESELECTED, NqIntToWord(index), NULL, NqIntToWord(type)));
    }
    static void set_weight(NqOBJ *t, int index, int w, NqINT type = NqH_POINT)
    {
        NqSendMsgA3(t, NqPRIMM_SELECTHANDLE, NqIntToWord(index), NqIntToWord(w), NqIntToWord(type));
    }

    NqOBJ *start()
    {
        NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IASELPAINTER, 0);
        EXPECT_NE(ia, nullptr);
        return ia;
    }
    void stroke(int x0, int y0, int x1, int y1)
    {
        NqIaDriverPress(driver, x0, y0);
        if (x1 != x0 || y1 != y0) NqIaDriverMove(driver, x1, y1);
        NqIaDriverRelease(driver, x1, y1);
    }
    NqINT depth(NqINT tag) { return get_int(prims, tag); }
};

// ---- the group and the tool ----

TEST_F(SelPainterTest, TheGroupHoldsBothToolsAndKeepsItsFirstLabel)
{
    EXPECT_STREQ(NqToolGroupName(NqCLID_MEASURINGGROUP), "Selection Painting");
    ASSERT_EQ(NqToolGroupToolCount(NqCLID_MEASURINGGROUP), 2);
    EXPECT_EQ(NqToolGroupTool(NqCLID_MEASURINGGROUP, 0), (NqCLID)NqCLID_SELPAINTERTOOL);
    EXPECT_EQ(NqToolGroupTool(NqCLID_MEASURINGGROUP, 1), (NqCLID)NqCLID_SOFTENSELECTIONTOOL);
    NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLGROUP, NqIntToWord(NqCLID_MEASURINGGROUP), NULL,
                     (void *)"Another");
    EXPECT_STREQ(NqToolGroupName(NqCLID_MEASURINGGROUP), "Selection Painting");
    EXPECT_EQ(NqToolGroupToolCount(NqCLID_MEASURINGGROUP), 2);
}

TEST_F(SelPainterTest, TheToolStartsThePainterOnTheReleaseAndNamesItsMacro)
{
    NqOBJ *t = tool(NqCLID_SELPAINTERTOOL);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(get_int(t, NqTOOLA_Interactor), (NqINT)NqCLID_IASELPAINTER);
    NqMacroRecorderClear(macros());
    NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETDOWN), NULL, NULL);
    EXPECT_TRUE(ctooltest::events(macros()).empty());
    EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_GETDEFAULTS, NULL, NULL, NULL), nullptr);
    NqOBJ *macro = (NqOBJ *)NqSendMsgA3(t, NqTOOLM_DRAG, NULL, NULL, NULL);
    ASSERT_NE(macro, nullptr);
    char *name = nullptr;
    NqGetAttrs(macro, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "Selection Paint");
    NqObjectDelete(macro);
    NqHostClickGadget(t, 0);
    const std::vector<Event> sent = ctooltest::events(macros());
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(sent.back().params, (std::vector<intptr_t>{1, (intptr_t)NqCLID_IASELPAINTER}));
    ASSERT_NE(running(), nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(running(), NqCLID_IASELPAINTER));
    EXPECT_NE(NqSendMsgA3(t, NqTOOLM_GETDEFAULTS, NULL, NULL, NULL), nullptr);
    macro = (NqOBJ *)NqSendMsgA3(t, NqTOOLM_DRAG, NULL, NULL, NULL);
    ASSERT_NE(macro, nullptr);
    NqGetAttrs(macro, NqRA_Name, &name, NqTAG_END);
    EXPECT_EQ(std::string(name).rfind("Selection Paint_", 0), 0u) << name;
    NqObjectDelete(macro);
}

// ---- hard brush, keys, soft brush ----

TEST_F(SelPainterTest, TheHardBrushSelectsInsideThePenRimOnBothSides)
{
    const int offsets[] = {0, 19, -19, 20, -20, 21, -21};
    std::vector<NqVECTOR> points;
    for (int dx : offsets) points.push_back(at_pixel(320 + dx, 240));
    NqOBJ *t = triset(points);
    start();
    stroke(320, 240, 320, 240);
    const int expected[] = {255, 255, 255, 0, 0, 0, 0};
    for (int i = 0; i < 7; i++) EXPECT_EQ(weight(t, i), expected[i]) << "offset " << offsets[i];
}

TEST_F(SelPainterTest, TheDeselectAndToggleKeysMakeTheStrokeDeselect)
{
    NqOBJ *t = triset({at_pixel(320, 240), at_pixel(400, 240)});
    NqOBJ *ia = start();
    NqSetAttrs(ia, NqIAA_MultiFlag, NqIntToWord(1), NqTAG_END); // keep the selection painted before
    for (const char *key : {"Alt", "Ctrl"}) {
        set_weight(t, 0, 255);
        set_weight(t, 1, 255);
        NqHostSetKeyDown(key, 1);
        stroke(320, 240, 320, 240);
        NqHostSetKeyDown(key, 0);
        EXPECT_EQ(weight(t, 0), 0) << key;
        EXPECT_EQ(weight(t, 1), 255) << key << ": outside the brush";
    }
    // A renamed key is the one that counts; a long name keeps 19 characters.
    NqSetClassAttrs(NqCLID_IASELPAINTER, NqIASELPAINTCA_DeselectKey, "Shift", NqTAG_END);
    set_weight(t, 0, 255);
    NqHostSetKeyDown("Alt", 1);
    stroke(320, 240, 320, 240);
    NqHostSetKeyDown("Alt", 0);
    EXPECT_EQ(weight(t, 0), 255);
    NqSetClassAttrs(NqCLID_IASELPAINTER, NqIASELPAINTCA_DeselectKey, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", NqTAG_END);
    const char *kept = nullptr;
    NqGetClassAttrs(NqCLID_IASELPAINTER, NqIASELPAINTCA_DeselectKey, &kept, NqTAG_END);
    EXPECT_STREQ(kept, "ABCDEFGHIJKLMNOPQRS");
    NqSetClassAttrs(NqCLID_IASELPAINTER, NqIASELPAINTCA_DeselectKey, "Alt", NqTAG_END);
}

// With an identity falloff a point at the centre gains 255 at once, one at half the radius
// trunc(0.5 x 255) = 127 each move, up to 255.
TEST_F(SelPainterTest, TheSoftBrushGainsByDistanceAndAccumulatesToTheCap)
{
    NqOBJ *t = triset({at_pixel(320, 240), at_pixel(330, 240), at_pixel(335, 240)});
    NqOBJ *ia = start();
    NqSetAttrs(ia, NqIASELPAINTA_Gradient, NqIntToWord(1), NqTAG_END);
    NqIaDriverPress(driver, 320, 240);
    EXPECT_EQ(weight(t, 0), 255);
    EXPECT_EQ(weight(t, 1), 127);
    EXPECT_EQ(weight(t, 2), 63); // a quarter of the radius left: trunc(0.25 x 255)
    NqIaDriverMove(driver, 320, 240);
    EXPECT_EQ(weight(t, 1), 254);
    NqIaDriverMove(driver, 320, 240);
    EXPECT_EQ(weight(t, 1), 255);
    NqIaDriverRelease(driver, 320, 240);
}

// ---- the connected rule, face selection, clip range, front side ----

TEST_F(SelPainterTest, ConnectedPaintingGrowsAndShrinksOnlyAtTheSelection)
{
    // A chain 0-1-2-3, 10 pixels apart (each edge a face on two points).
    std::vector<NqVECTOR> chain;
    for (int i = 0; i < 4; i++) chain.push_back(at_pixel(300 + 30 * i, 240));
    NqOBJ *t = triset(chain, {face(0, 1, 1), face(1, 2, 2), face(2, 3, 3)});
    NqOBJ *ia = start();
    NqSetAttrs(ia, NqIASELPAINTA_Connected, NqIntToWord(1), NqIASELPAINTA_PenSize, NqIntToWord(5), NqTAG_END);
    set_weight(t, 0, 255);
    stroke(390, 240, 390, 240); // over point 3 only: not next to the selection
    EXPECT_EQ(weight(t, 3), 0);
    stroke(330, 240, 330, 240); // point 1, next to point 0
    EXPECT_EQ(weight(t, 1), 255);
    EXPECT_EQ(weight(t, 0), 255) << "connected painting keeps the selection";
    // Deselecting: only next to an unselected handle.
    set_weight(t, 2, 255);
    set_weight(t, 3, 255);
    NqHostSetKeyDown("Alt", 1);
    stroke(330, 240, 330, 240); // point 1: its neighbours 0 and 2 are selected
    EXPECT_EQ(weight(t, 1), 255);
    NqSendMsgA3(t, NqPRIMM_UNSELECTHANDLE, NqIntToWord(0), NULL, NULL);
    stroke(330, 240, 330, 240); // now next to the unselected point 0
    NqHostSetKeyDown("Alt", 0);
    EXPECT_EQ(weight(t, 1), 0);
    // Connected on but nothing selected: the stroke paints without the rule.
    NqSendMsgA3(t, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
    stroke(390, 240, 390, 240);
    EXPECT_EQ(weight(t, 3), 255);
}

TEST_F(SelPainterTest, FaceSelectionPaintsFacesNotPointsAndTheInsideCounts)
{
    // One large face around the pen: no edge near the stroke, the pen point inside.
    NqOBJ *t =
        triset({at_pixel(220, 140), at_pixel(420, 140), at_pixel(320, 400)}, {face(0, 1, 2)}, true, NqTRISRES_FACE);
    start();
    stroke(320, 220, 320, 220);
    EXPECT_EQ(weight(t, 0, NqH_FACE), 255);
    for (int i = 0; i < 3; i++) EXPECT_EQ(weight(t, i), 0) << "points are not painted with face selection on";
}

TEST_F(SelPainterTest, HandlesOutsideTheClipRangeAreNotPainted)
{
    NqOBJ *t = triset({at_pixel(320, 240), at_pixel(325, 240, -2.0)}); // depths 0 and 2
    NqFLOAT near = 1.0, far = 3.0;
    NqSetAttrs(NqIaDriverCamera(driver), NqVCA_MinClipDist, &near, NqVCA_MaxClipDist, &far, NqTAG_END);
    start();
    stroke(320, 240, 320, 240);
    EXPECT_EQ(weight(t, 0), 0);
    EXPECT_EQ(weight(t, 1), 255);
    NqFLOAT bad = NAN;
    NqSetAttrs(NqIaDriverCamera(driver), NqVCA_MinClipDist, &bad, NqTAG_END);
    NqFLOAT kept = 0;
    NqGetAttrs(NqIaDriverCamera(driver), NqVCA_MinClipDist, &kept, NqTAG_END);
    EXPECT_EQ(kept, 1.0) << "a NaN clip distance is refused";
}

// A surface over part of a mesh hides its points from the front-side brush; without the option
// (or without a painter) they are painted.
TEST_F(SelPainterTest, TheFrontSideRuleSkipsHandlesBehindAnOccludingSurface)
{
    // The points lie on a floor (the surface they belong to); a square one unit above point 0
    // (pixels 250 to 310 across) hides it. Neither surface is selected.
    NqOBJ *mesh = triset({at_pixel(300, 240), at_pixel(340, 240), at_pixel(320, 260)});
    triset({at_pixel(200, 150), at_pixel(440, 150), at_pixel(440, 330), at_pixel(200, 330)},
           {face(0, 1, 2), face(0, 2, 3)}, false, NqTRISRES_POINT, false);
    triset({at_pixel(250, 180, 1.0), at_pixel(310, 180, 1.0), at_pixel(310, 300, 1.0), at_pixel(250, 300, 1.0)},
           {face(0, 1, 2), face(0, 2, 3)}, false, NqTRISRES_POINT, false);
    NqOBJ *painter = (NqOBJ *)NqObjectCreate(NqCLID_3DPAINTING, Nq3DPAINTA_Layer, prims, Nq3DPAINTA_Camera,
                                             NqIaDriverCamera(driver), NqTAG_END);
    ASSERT_NE(painter, nullptr);
    NqIaDriverSetPainter(driver, painter);
    NqOBJ *ia = start();
    NqSetAttrs(ia, NqIASELPAINTA_PenSize, NqIntToWord(60), NqTAG_END);
    stroke(320, 240, 320, 240);
    EXPECT_EQ(weight(mesh, 0), 0) << "behind the occluder";
    EXPECT_EQ(weight(mesh, 1), 255);
    EXPECT_EQ(weight(mesh, 2), 255);
    EXPECT_EQ(get_int(painter, Nq3DPAINTA_Prepared), 1);
    EXPECT_EQ(get_int(painter, Nq3DPAINTA_IgnoreLayerUpdates), 0) << "given back at the accept";
    NqSetAttrs(ia, NqIASELPAINTA_FrontSide, NqIntToWord(0), NqTAG_END);
    stroke(320, 240, 320, 240);
    EXPECT_EQ(weight(mesh, 0), 255);
    NqIaDriverSetPainter(driver, nullptr);
    NqObjectDelete(painter);
}

// ---- object mode ----

TEST_F(SelPainterTest, ObjectModeSelectsByHandlesNotPivotsAndClosedLevelsAsAWhole)
{
    NqOBJ *a = triset({at_pixel(320, 240)}, {}, false, NqTRISRES_POINT, false);
    // b's origin lies under the brush at (400, 240); its only point far away.
    NqOBJ *b = triset({at_pixel(600, 400)}, {}, false, NqTRISRES_POINT, false);
    NqVECTOR origin = at_pixel(400, 240);
    NqSetAttrs(b, NqPRIMA_Position, &origin, NqTAG_END);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA(prims, NqOLAYM_INSERT, level);
    NqOBJ *child = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord(1), NqTAG_END);
    NqVECTOR p = at_pixel(320, 100);
    NqSetAttrs(child, NqTRISA_Points, &p, NqTAG_END);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, child);
    NqOBJ *ia = start();
    NqSetAttrs(ia, NqIAA_MultiFlag, NqIntToWord(1), NqTAG_END); // strokes add to the selection
    stroke(320, 240, 320, 240);
    stroke(400, 240, 400, 240);
    EXPECT_TRUE(NqSendMsgA3(a, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_SELECTED)));
    EXPECT_FALSE(NqSendMsgA3(b, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_SELECTED))) << "a pivot";
    stroke(320, 100, 320, 100);
    EXPECT_TRUE(NqSendMsgA3(level, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_SELECTED)));
    EXPECT_FALSE(NqSendMsgA3(child, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_SELECTED)));
    EXPECT_EQ(depth(NqOLAYA_UndoDepth), 0) << "object mode opens no undo step";
}

// ---- undo, cancel, delete, the old selection ----

TEST_F(SelPainterTest, AStrokeIsOneUndoStepAndCancelTakesItBack)
{
    std::vector<NqVECTOR> points;
    for (int i = 0; i < 5; i++) points.push_back(at_pixel(300 + 8 * i, 240));
    NqOBJ *t = triset(points);
    set_weight(t, 4, 40);
    NqOBJ *ia = start();
    NqSetAttrs(ia, NqIAA_MultiFlag, NqIntToWord(1), NqTAG_END);
    const std::string before = rtest::record_of(t);
    const int steps_before = steps(prims);
    NqIaDriverPress(driver, 300, 240);
    NqIaDriverMove(driver, 310, 240);
    NqIaDriverMove(driver, 320, 240);
    NqIaDriverRelease(driver, 320, 240);
    EXPECT_EQ(steps(prims), steps_before + 1);
    EXPECT_EQ(depth(NqOLAYA_UndoDepth), 0);
    EXPECT_EQ(depth(NqOLAYA_SelectionDepth), 0);
    EXPECT_EQ(weight(t, 4), 255);
    NqSendMsgA(prims, NqOLAYM_UNDO, NULL);
    EXPECT_EQ(rtest::record_of(t), before) << "one undo restores every weight";

    // Cancel in the middle of a stroke: the stroke is taken back and every bracket closed.
    NqIaDriverPress(driver, 300, 240);
    EXPECT_EQ(depth(NqOLAYA_UndoDepth), 1);
    NqIaDriverSend(driver, NqIAM_CANCEL);
    EXPECT_EQ(rtest::record_of(t), before);
    EXPECT_EQ(depth(NqOLAYA_UndoDepth), 0);
    EXPECT_EQ(depth(NqOLAYA_SelectionDepth), 0);
}

TEST_F(SelPainterTest, DeletingThePainterMidStrokeLeavesNoOpenBracket)
{
    NqOBJ *t = triset({at_pixel(320, 240)});
    NqOBJ *painter = (NqOBJ *)NqObjectCreate(NqCLID_3DPAINTING, Nq3DPAINTA_Layer, prims, Nq3DPAINTA_Camera,
                                             NqIaDriverCamera(driver), NqTAG_END);
    NqIaDriverSetPainter(driver, painter);
    start();
    NqIaDriverPress(driver, 320, 240);
    EXPECT_EQ(depth(NqOLAYA_UndoDepth), 1);
    EXPECT_EQ(get_int(painter, Nq3DPAINTA_IgnoreLayerUpdates), 1);
    NqSendMsgA3(current, NqLAYM_NEWINTERACTOR, NqIntToWord(1), NULL, NqIntToWord(NqCLID_IANP)); // deletes it
    EXPECT_EQ(depth(NqOLAYA_UndoDepth), 0);
    EXPECT_EQ(depth(NqOLAYA_SelectionDepth), 0);
    EXPECT_EQ(get_int(painter, Nq3DPAINTA_IgnoreLayerUpdates), 0);
    EXPECT_EQ(weight(t, 0), 255) << "what was painted stays";
    NqSendMsgA(prims, NqOLAYM_UNDO, NULL);
    EXPECT_EQ(weight(t, 0), 0) << "as one undo step";
    NqIaDriverSetPainter(driver, nullptr);
    NqObjectDelete(painter);
}

TEST_F(SelPainterTest, APressWithoutFlagsClearsTheOldSelectionAndReleaseWithoutPressDoesNothing)
{
    NqOBJ *t = triset({at_pixel(320, 240), at_pixel(500, 240)});
    set_weight(t, 1, 200);
    start();
    const int steps_before = steps(prims);
    NqIaDriverRelease(driver, 320, 240); // no stroke to end
    EXPECT_EQ(steps(prims), steps_before);
    EXPECT_EQ(weight(t, 1), 200);
    stroke(320, 240, 320, 240);
    EXPECT_EQ(weight(t, 1), 0);
    EXPECT_EQ(weight(t, 0), 255);
    NqSetAttrs(running(), NqIASELPAINTA_PenSize, NqIntToWord(-4), NqTAG_END);
    EXPECT_EQ(get_int(running(), NqIASELPAINTA_PenSize), 1);
    NqSendMsgA3(running(), NqIAM_WHEEL, NULL, NULL, NqIntToWord(-3));
    EXPECT_EQ(get_int(running(), NqIASELPAINTA_PenSize), 1);
    NqSendMsgA3(running(), NqIAM_WHEEL, NULL, NULL, NqIntToWord(2));
    EXPECT_EQ(get_int(running(), NqIASELPAINTA_PenSize), 11);
}

// What a user could do to the painter before: a large pen, a stroke that clears the old
// weights, the layer deleted while the button is held. The pen paints, undo brings the cleared
// weights back with the stroke, and the stroke stops where its layer went.
TEST_F(SelPainterTest, LargePensClearedWeightsAndAVanishedLayerStaySound)
{
    // A pen of 50,000 pixels: its square does not fit 32 bits.
    NqOBJ *t = triset({at_pixel(320, 240), at_pixel(400, 300), at_pixel(10, 10)});
    NqOBJ *ia = start();
    NqSetAttrs(ia, NqIASELPAINTA_PenSize, NqIntToWord(50000), NqTAG_END);
    stroke(320, 240, 320, 240);
    for (int i = 0; i < 3; i++) EXPECT_EQ(weight(t, i), 255) << i;
    NqSendMsgA(prims, NqOLAYM_UNDO, NULL);

    // A stroke without modifiers clears the old weights inside its own undo step.
    NqSetAttrs(ia, NqIASELPAINTA_PenSize, NqIntToWord(5), NqTAG_END);
    set_weight(t, 2, 90);
    const std::string before = rtest::record_of(t);
    const int steps_before = steps(prims);
    stroke(320, 240, 320, 240);
    EXPECT_EQ(weight(t, 2), 0);
    EXPECT_EQ(weight(t, 0), 255);
    EXPECT_EQ(steps(prims), steps_before + 1);
    NqSendMsgA(prims, NqOLAYM_UNDO, NULL);
    EXPECT_EQ(weight(t, 2), 90) << "the cleared weight comes back";
    EXPECT_EQ(rtest::record_of(t), before);

    // The layer it paints in deleted while the button is held: the next moves paint nothing and
    // the release sends the layer nothing.
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *far_set = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord(1), NqTAG_END);
    NqSendMsgA(other, NqOLAYM_INSERT, far_set);
    NqSendMsgA(other, NqOLAYM_SELECTOBJ, far_set);
    NqSendMsgA3(far_set, NqPRIMM_SETEDIT, NULL, NULL, NqIntToWord(1));
    NqSetAttrs(ia, NqIAA_Layer, other, NqTAG_END);
    NqIaDriverPress(driver, 320, 240);
    NqObjectDelete(other);
    NqIaDriverMove(driver, 330, 240);
    NqIaDriverMove(driver, 340, 240);
    NqIaDriverRelease(driver, 340, 240);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Selection painter completed");
    EXPECT_EQ(weight(t, 0), 0) << "the scene's own layer is not painted";
}

// ---- the control gadget ----

// Collects the widgets a geometry manager holds (NqGMM_ENUMGADGETS sends p1 each widget).
constexpr NqCLID CLID_COLLECTOR = 990631;
constexpr int COLLECT = 990631000;
std::vector<NqOBJ *> collected;
void *collector_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == COLLECT) {
        collected.push_back((NqOBJ *)p1);
        return (void *)1;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class SelPainterGadgetTest : public SelPainterTest {
  protected:
    NqOBJ *gad = nullptr, *ia = nullptr;
    std::vector<NqOBJ *> widgets; // pen, front, connected, gradient, curve

    void SetUp() override
    {
        SelPainterTest::SetUp();
        ia = start();
        gad = (NqOBJ *)NqObjectCreate(NqCLID_IASELPAINTERGADGET, NqWGA_Parent, win, NqIAGADA_Interactor, ia,
                                      NqIAGADA_CurrentLayer, current, NqTAG_END);
        ASSERT_NE(gad, nullptr);
        if (!NqClassFind(CLID_COLLECTOR)) {
            ASSERT_TRUE(
                NqClassCreate(NqCLID_ROOT, CLID_COLLECTOR, collector_dispatch, 0, NqRCA_Name, "collector", NqTAG_END));
        }
        NqOBJ *collector = (NqOBJ *)NqObjectCreate(CLID_COLLECTOR, NqTAG_END);
        NqOBJ *manager = nullptr;
        NqGetAttrs(gad, NqIAGADA_Gmanager, &manager, NqTAG_END);
        ASSERT_NE(manager, nullptr);
        collected.clear();
        NqSendMsgA3(manager, NqGMM_ENUMGADGETS, collector, NqIntToWord(COLLECT), NULL);
        NqObjectDelete(collector);
        for (NqOBJ *w : collected)
            if (NqObjectIsOfKind(w, NqCLID_SLIDER) || NqObjectIsOfKind(w, NqCLID_CHECKBOX) ||
                NqObjectIsOfKind(w, NqCLID_CURVEGADGET))
                widgets.push_back(w);
        ASSERT_EQ(widgets.size(), 5u);
        NqSendMsgA3(gad, NqIAGADM_DOUPDATE, NULL, NULL, NULL);
    }
    void TearDown() override
    {
        NqObjectDelete(gad);
        SelPainterTest::TearDown();
    }
};

TEST_F(SelPainterGadgetTest, WidgetsRecordSetsOnTheInteractorAndFollowIt)
{
    EXPECT_EQ(get_int(widgets[0], NqGSLA_Level), 20);
    EXPECT_EQ(get_int(widgets[1], NqGCBA_Checked), 1);
    EXPECT_EQ(get_int(widgets[4], NqGA_Disabled), 1) << "no gradient: the curve editor is disabled";
    NqOBJ *model = nullptr, *curve = nullptr;
    NqGetAttrs(widgets[4], NqWGA_Model, &model, NqTAG_END);
    NqGetAttrs(ia, NqIASELPAINTA_Curve, &curve, NqTAG_END);
    EXPECT_EQ(model, curve);

    NqMacroRecorderClear(macros());
    NqHostGadPress(widgets[0]);
    EXPECT_TRUE(ctooltest::events(macros()).empty()) << "a press writes nothing";
    NqHostGadDragInt(widgets[0], 40);
    NqHostGadRelease(widgets[0]);
    EXPECT_EQ(get_int(ia, NqIASELPAINTA_PenSize), 40);
    NqHostGadChooseInt(widgets[3], 1);
    EXPECT_EQ(get_int(ia, NqIASELPAINTA_Gradient), 1);
    const std::vector<Event> sent = ctooltest::events(macros());
    ASSERT_EQ(sent.size(), 2u);
    for (const Event &e : sent) {
        EXPECT_EQ(e.objname, "NqCurrentInteractor");
        EXPECT_EQ(e.method, NqRM_SET);
    }
    EXPECT_TRUE(sent[0].pairs == (Pairs{{NqIASELPAINTA_PenSize, 40}}));
    EXPECT_TRUE(sent[1].pairs == (Pairs{{NqIASELPAINTA_Gradient, 1}}));
    NqSendMsgA3(gad, NqIAGADM_DOUPDATE, NULL, NULL, NqIntToWord(NqIASELPAINTA_Gradient));
    EXPECT_EQ(get_int(widgets[4], NqGA_Disabled), 0);

    // A value changed on the interactor reaches the gadget.
    NqSetAttrs(ia, NqIASELPAINTA_PenSize, NqIntToWord(33), NqTAG_END);
    EXPECT_NE(NqSendMsgA3(gad, NqIAGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqIASELPAINTA_PenSize)), nullptr);
    NqSendMsgA3(gad, NqIAGADM_DOUPDATE, NULL, NULL, NqIntToWord(NqIASELPAINTA_PenSize));
    EXPECT_EQ(get_int(widgets[0], NqGSLA_Level), 33);
}

// A SET of what the gadget (or its superclass) takes answers as taken; a copy is a gadget of its
// own that shows the same interactor.
TEST_F(SelPainterGadgetTest, ASetAnswersWhatWasTakenAndACopyHasWidgetsOfItsOwn)
{
    const NqTAG taken[] = {{NqIAGADA_Interactor, ia}, {NqWGA_Orientation, NqIntToWord(1)}};
    for (const NqTAG &t : taken) {
        SCOPED_TRACE(t.ident);
        NqTAG one[] = {t, {NqTAG_END, NULL}};
        EXPECT_NE(NqSendMsgA3(gad, NqRM_SET, NULL, NULL, one), nullptr);
    }
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(gad, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(((NqOBJECT *)copy)->clid, (NqCLID)NqCLID_IASELPAINTERGADGET);
    NqOBJ *shown = nullptr;
    NqGetAttrs(copy, NqIAGADA_Interactor, &shown, NqTAG_END);
    EXPECT_EQ(shown, ia);
    NqOBJ *manager = nullptr, *own = nullptr;
    NqGetAttrs(gad, NqIAGADA_Gmanager, &manager, NqTAG_END);
    NqGetAttrs(copy, NqIAGADA_Gmanager, &own, NqTAG_END);
    EXPECT_NE(own, manager);
    NqObjectDelete(copy);
    EXPECT_EQ(get_int(widgets[0], NqGSLA_Level), 20) << "the original's widgets stay";
}

// ---- the soften tool ----

class SoftenTest : public SelPainterTest {
  protected:
    void idle()
    {
        while (NqAppDoIdle(app)) {}
    }
    NqOBJ *soften_tool()
    {
        NqOBJ *t = tool(NqCLID_SOFTENSELECTIONTOOL);
        EXPECT_NE(t, nullptr);
        return t;
    }
    // A chain 0-1-2-3 (each edge a face on two points) with point weights and, in edge
    // resolution, the selected edge 1-2 (face 1, corner 0: edge 3).
    NqOBJ *chain(std::vector<unsigned char> weights, int edge_weight, bool edit = true)
    {
        std::vector<NqVECTOR> pts;
        for (int i = 0; i < 4; i++) pts.push_back({(NqFLOAT)i, 0, 0});
        NqOBJ *t = triset(pts, {face(0, 1, 1), face(1, 2, 2), face(2, 3, 3)}, edit, NqTRISRES_EDGE);
        NqSetAttrs(t, NqTRISA_SelectedVertices, weights.data(), NqTAG_END);
        std::vector<unsigned char> edges(9, 0);
        edges[3] = (unsigned char)edge_weight;
        NqSetAttrs(t, NqTRISA_SelectedEdges, edges.data(), NqTAG_END);
        return t;
    }
};

TEST_F(SoftenTest, OneClickSoftensEverySelectedEditedObjectOnceInOneUndoStep)
{
    NqOBJ *a = chain({0, 255, 255, 255}, 255);
    NqOBJ *b = chain({100, 100, 0, 30}, 80);
    NqOBJ *untouched = chain({0, 255, 255, 255}, 255, false);
    const std::string before_a = rtest::record_of(a), before_b = rtest::record_of(b),
                      before_u = rtest::record_of(untouched);
    NqOBJ *t = soften_tool();
    idle();
    EXPECT_EQ(get_int(t, NqGA_Disabled), 0);
    const int steps_before = steps(prims);
    NqMacroRecorderClear(macros());
    NqHostClickGadget(t, 0); // a press and a release: one run
    EXPECT_EQ(steps(prims), steps_before + 1);
    EXPECT_EQ(ctooltest::events(macros()).size(), 3u);
    // The chain of the worked example: B 170, C and D 255, A unselected, edge B-C 212.
    const int expect_a[] = {0, 170, 255, 255};
    for (int i = 0; i < 4; i++) EXPECT_EQ(weight(a, i), expect_a[i]) << i;
    EXPECT_EQ(weight(a, 3, NqH_EDGE), 212);
    // b: 0 = (100 + 100) / 2, 1 = (100 + 100 + 0) / 3, 3 = 30 / 2; its edge 1-2 from 66 and 0.
    const int expect_b[] = {100, 66, 0, 15};
    for (int i = 0; i < 4; i++) EXPECT_EQ(weight(b, i), expect_b[i]) << i;
    EXPECT_EQ(weight(b, 3, NqH_EDGE), 33);
    EXPECT_EQ(rtest::record_of(untouched), before_u) << "not in editing mode";
    NqSendMsgA(prims, NqOLAYM_UNDO, NULL);
    EXPECT_EQ(rtest::record_of(a), before_a);
    EXPECT_EQ(rtest::record_of(b), before_b);
}

// A child's points are numbered from 0 like its parent's: each object is softened with its own
// weights, the child's neighbours found in the child.
TEST_F(SoftenTest, AChildIsSoftenedApartFromItsParent)
{
    NqOBJ *parent = chain({0, 255, 255, 255}, 255);
    std::vector<NqVECTOR> pts;
    for (int i = 0; i < 3; i++) pts.push_back({(NqFLOAT)i, 1, 0});
    const std::vector<NqTRISETFACE> faces = {face(0, 1, 1), face(1, 2, 2)};
    NqOBJ *child = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord(3), NqTRISA_Points,
                                           pts.data(), NqTRISA_FaceCount, NqIntToWord(2), NqTRISA_Faces, faces.data(),
                                           NqTRISA_SelectResolution, NqIntToWord(NqTRISRES_EDGE), NqTAG_END);
    ASSERT_NE(child, nullptr);
    NqSendMsgA3(parent, NqLEVM_ADDTAIL, NULL, NULL, child);
    NqSendMsgA3(child, NqPRIMM_SETEDIT, NULL, NULL, NqIntToWord(1));
    const unsigned char child_weights[] = {0, 90, 30};
    NqSetAttrs(child, NqTRISA_SelectedVertices, child_weights, NqTAG_END);
    NqOBJ *t = soften_tool();
    idle();
    NqHostClickGadget(t, 0);
    const int expect_parent[] = {0, 170, 255, 255};
    for (int i = 0; i < 4; i++) EXPECT_EQ(weight(parent, i), expect_parent[i]) << "parent " << i;
    EXPECT_EQ(weight(parent, 3, NqH_EDGE), 212);
    // The child's 1 = (0 + 90 + 30) / 3, 2 = (90 + 30) / 2; its 0 stays unselected.
    const int expect_child[] = {0, 40, 60};
    for (int i = 0; i < 3; i++) EXPECT_EQ(weight(child, i), expect_child[i]) << "child " << i;
}

// An unselected point is written back as a point: the edge or face of the same number keeps the
// weight the edge or face pass gave it.
TEST_F(SoftenTest, UnselectedPointsLeaveTheEdgesAndFacesOfTheirNumber)
{
    struct Case {
        const char *name;
        NqINT resolution, type, tag;
        int expected; // edge 0 (0-1): (0 + 170) / 2; face 0 (0, 1, 1): (0 + 170 + 170) / 3
    } cases[] = {{"edges", NqTRISRES_EDGE, NqH_EDGE, NqTRISA_SelectedEdges, 85},
                 {"faces", NqTRISRES_FACE, NqH_FACE, NqTRISA_SelectedFaces, 113}};
    NqOBJ *t = soften_tool();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *obj = chain({0, 255, 255, 255}, 0);
        NqSetAttrs(obj, NqTRISA_SelectResolution, NqIntToWord(c.resolution), NqTAG_END);
        std::vector<unsigned char> sel(c.type == NqH_EDGE ? 9 : 3, 0);
        sel[0] = 200;
        NqSetAttrs(obj, c.tag, sel.data(), NqTAG_END);
        idle();
        NqHostClickGadget(t, 0);
        EXPECT_EQ(weight(obj, 0), 0);
        EXPECT_EQ(weight(obj, 1), 170);
        EXPECT_EQ(weight(obj, 0, c.type), c.expected);
        NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqSendMsgA3(prims, NqOLAYM_DELETEOBJECT, NULL, NULL, obj);
        NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
    }
}

TEST_F(SoftenTest, TheButtonIsDisabledOutsideEditingAndTheToolLeavesThePrimitiveLayer)
{
    NqOBJ *obj = chain({0, 255, 255, 255}, 0, false);
    NqOBJ *t = soften_tool();
    idle();
    EXPECT_EQ(get_int(t, NqGA_Disabled), 1);
    NqSendMsgA3(obj, NqPRIMM_SETEDIT, NULL, NULL, NqIntToWord(1));
    NqSendMsg(prims, NqMM_CHANGED, NqOLAYM_SELECTOBJ, NULL, NqTAG_END);
    idle();
    EXPECT_EQ(get_int(t, NqGA_Disabled), 0);
    // A new layer, then the tool's deletion: no dependent is left on the old primitive layer.
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
    NqSetAttrs(t, NqTOOLA_Layer, other, NqTAG_END);
    NqSendMsgA3(obj, NqPRIMM_SETEDIT, NULL, NULL, NULL);
    NqSendMsg(prims, NqMM_CHANGED, NqOLAYM_SELECTOBJ, NULL, NqTAG_END);
    idle();
    EXPECT_EQ(get_int(t, NqGA_Disabled), 1) << "no primitive layer: nothing to soften";
    NqSetAttrs(t, NqTOOLA_Layer, current, NqTAG_END);
    NqObjectDelete(t);
    tools.pop_back();
    NqSendMsg(prims, NqMM_CHANGED, NqOLAYM_SELECTOBJ, NULL, NqTAG_END);
    idle(); // would reach a deleted dependent
    NqObjectDelete(other);
}

TEST_F(SoftenTest, ADraggedMacroReplaysToTheSameWeightsInAFreshScene)
{
    NqOBJ *t = soften_tool();
    NqOBJ *macro = (NqOBJ *)NqSendMsgA3(t, NqTOOLM_DRAG, NULL, NULL, NULL);
    ASSERT_NE(macro, nullptr);
    char *name = nullptr;
    NqGetAttrs(macro, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "Soften ");
    NqOBJ *a = chain({0, 255, 255, 255}, 255);
    EXPECT_EQ(NqMacroPlay(macro), 3);
    EXPECT_EQ(weight(a, 1), 170);
    NqOBJ *layer2 = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
    NqOBJ *prims2 = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqSetAttrs(layer2, NqLAYA_Prims, prims2, NqTAG_END);
    NqOBJ *saved = prims;
    prims = prims2;
    NqOBJ *b = chain({0, 255, 255, 255}, 255);
    prims = saved;
    NqMacroRecorderSetScene(macros(), layer2, prims2);
    EXPECT_EQ(NqMacroPlay(macro), 3);
    EXPECT_EQ(weight(b, 1), 170);
    EXPECT_EQ(weight(b, 3, NqH_EDGE), 212);
    NqMacroRecorderSetScene(macros(), current, prims);
    NqObjectDelete(macro);
    NqObjectDelete(layer2);
    NqObjectDelete(prims2);
}

} // namespace
