// The thirteen analytic primitive tool bars, shown by the host's selection gadget for two
// selected primitives of their class and driven through their widgets as a user would.
#include "selgad/s3analytic.h"

#include <string>
#include <vector>

#include "nqcode/nqunitconv.h"
#include "nqgad/nqeditmode.h"
#include "nqgad/nqgadstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqpyramid.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

// One value field of a bar: the label its widget must show, the primitive's attribute behind it,
// and the method the bar receives when the widget is used. Tests that drag the widget need just
// the first two. The method number is sent by hand in the test that has no primitive layer.
struct FieldCase {
    const char *label;
    NqINT attribute;
    int method;
};

// What one bar must look like and react to. The tests loop over these rows instead of naming
// classes, so a new bar is covered by adding a row. The flags have to match the widgets the bar
// really makes, because the position of a field is worked out from them.
struct BarCase {
    const char *name;
    // Has to return 1 on a repeated call too: SetUp calls it twice in a row.
    int (*registration)(NqAPP *);
    NqCLID bar, object;
    int emode_method; // 0: no edit-mode gadget
    // Whether the bar's base data must hold a reset-handles gadget. The test compares both ways,
    // so an unexpected one fails as well.
    bool reset;
    NqINT show_edit;
    NqINT pack_flags; // of the value fields (the cube's are inserted with no pack parameters)
    // In the order the bar packs them. The index into this list is also the index of the widget,
    // and the last entry is the one the absolute drag test uses.
    std::vector<FieldCase> fields;
    bool infinite; // the rectangle's check box
    NqINT watched; // an attribute of the primitive no field shows that still needs a refresh
    // The cube takes its own Infinite attribute, which its bar has no check box for. The other
    // rows take the number right after one of their attributes, so a range test in the bar that
    // reaches one too far is caught. That number must not be one the bar or its base reacts to.
    NqINT past;    // an attribute of the primitive that needs none
};

// The cube and the sphere do not use this: the cube's fields carry 0 and the sphere's fill in X
// alone.
constexpr NqINT FILL = NqPAPF_FILLX | NqPAPF_FILLY;

// Built on the first call and kept until the program ends, so references to rows stay valid across
// tests. Row order matters: [0] is the cube, [4] the rectangle and [10] the cut cone, and some
// tests pick them by these indices. Add new rows at the end or adjust those tests.
const std::vector<BarCase> &bars()
{
    static const std::vector<BarCase> cases = {
        {"cube",
         NqRegisterCubeToolGadgetClass,
         NqCLID_CUBETOOLGADGET,
         NqCLID_CUBE,
         NqCUBETGM_EDITMODE,
         true,
         0,
         0,
         {{"Width", NqCUBEA_Width, NqCUBETGM_WIDTH},
          {"Height", NqCUBEA_Height, NqCUBETGM_HEIGHT},
          {"Depth", NqCUBEA_Depth, NqCUBETGM_DEPTH},
          {"Rounding", NqCUBEA_Rounding, NqCUBETGM_ROUNDING}},
         false,
         NqCUBEA_P0,
         NqCUBEA_Infinite},
        {"sphere",
         NqRegisterSphereToolGadgetClass,
         NqCLID_SPHERETOOLGADGET,
         NqCLID_SPHERE,
         0,
         true,
         1,
         NqPAPF_FILLX,
         {{"R1", NqSPHA_LengthA, NqSPHERETGM_R1},
          {"R2", NqSPHA_LengthB, NqSPHERETGM_R2},
          {"R3", NqSPHA_LengthC, NqSPHERETGM_R3}},
         false,
         NqSPHA_Center,
         NqSPHA_LengthC + 1},
        {"ellipse",
         NqRegisterEllipseToolGadgetClass,
         NqCLID_ELLIPSETOOLGADGET,
         NqCLID_ELLIPSE,
         NqELLIPSETGM_EDITMODE,
         false,
         0,
         FILL,
         {{"R1", NqELLIPSEA_ALen, NqELLIPSETGM_R1}, {"R2", NqELLIPSEA_BLen, NqELLIPSETGM_R2}},
         false,
         NqELLIPSEA_B,
         NqELLIPSEA_BLen + 1},
        {"cylinder",
         NqRegisterCylinderToolGadgetClass,
         NqCLID_CYLINDERTOOLGADGET,
         NqCLID_CYLINDER,
         NqCYLTGM_EDITMODE,
         false,
         0,
         FILL,
         {{"R1", NqCYLA_ALen, NqCYLTGM_R1}, {"R2", NqCYLA_BLen, NqCYLTGM_R2}, {"Depth", NqCYLA_Len, NqCYLTGM_HEIGHT}},
         false,
         NqCYLA_M2,
         NqCYLA_BLen + 1},
        {"rectangle",
         NqRegisterRectangleToolGadgetClass,
         NqCLID_RECTANGLETOOLGADGET,
         NqCLID_RECT,
         NqRECTGM_EDITMODE,
         false,
         0,
         FILL,
         {{"Width", NqRECTA_Width, NqRECTGM_WIDTH}, {"Height", NqRECTA_Height, NqRECTGM_HEIGHT}},
         true,
         NqRECTA_P2,
         NqRECTA_Infinite + 1},
        {"pyramid",
         NqRegisterPyramidToolGadgetClass,
         NqCLID_PYRAMIDTOOLGADGET,
         NqCLID_PYRAMID,
         NqPYRTGM_EDITMODE,
         true,
         0,
         FILL,
         {{"Width", NqPYRAA_Width, NqPYRTGM_WIDTH},
          {"Height", NqPYRAA_Height, NqPYRTGM_HEIGHT},
          {"Depth", NqPYRAA_Depth, NqPYRTGM_DEPTH}},
         false,
         NqPYRAA_P3,
         NqPYRAA_Depth + 1},
        {"polyhedron",
         NqRegisterPolyhedronToolGadgetClass,
         NqCLID_POLYHEDRONTOOLGADGET,
         NqCLID_POLYHEDRON,
         0,
         false,
         0,
         FILL,
         {{"Depth", NqPOLYHEDRONA_ExtrusionDepth, NqPOLYHEDTGM_DEPTH}},
         false,
         NqPOLYHEDRONA_Extrusion,
         NqPOLYHEDRONA_ExtrusionDepth + 1},
        {"polymid",
         NqRegisterPolymidToolGadgetClass,
         NqCLID_POLYMIDTOOLGADGET,
         NqCLID_POLYMID,
         0,
         false,
         0,
         FILL,
         {{"Depth", NqPOLYMIDA_Depth, NqPOLYMIDTGM_DEPTH}},
         false,
         NqPOLYMIDA_Apex,
         NqPOLYMIDA_Depth + 1},
        {"cut pyramid",
         NqRegisterCutPyramidToolGadgetClass,
         NqCLID_CUTPYRAMIDTOOLGADGET,
         NqCLID_CUTPYRAMID,
         NqCUTPYRTGM_EDITMODE,
         false,
         0,
         FILL,
         {{"Width1", NqCUTPA_Width1, NqCUTPYRTGM_WIDTH1},
          {"Height1", NqCUTPA_Height1, NqCUTPYRTGM_HEIGHT1},
          {"Width2", NqCUTPA_Width2, NqCUTPYRTGM_WIDTH2},
          {"Height2", NqCUTPA_Height2, NqCUTPYRTGM_HEIGHT2},
          {"Depth", NqCUTPA_Depth, NqCUTPYRTGM_DEPTH}},
         false,
         NqCUTPA_P3,
         NqCUTPA_Depth + 1},
        {"cone",
         NqRegisterConeToolGadgetClass,
         NqCLID_CONETOOLGADGET,
         NqCLID_CONE,
         NqCONETGM_EDITMODE,
         false,
         0,
         FILL,
         {{"R1", NqCONEA_Radius, NqCONETGM_R1},
          {"R2", NqCONEA_Radius2, NqCONETGM_R2},
          {"Depth", NqCONEA_Len, NqCONETGM_HEIGHT}},
         false,
         NqCONEA_M,
         NqCONEA_Radius2 + 1},
        {"cut cone",
         NqRegisterCutConeToolGadgetClass,
         NqCLID_CUTCONETOOLGADGET,
         NqCLID_CUTCONE,
         NqCUCOTGM_EDITMODE,
         false,
         0,
         FILL,
         {{"R1", NqCUTCONEA_Radius, NqCUCOTGM_R1},
          {"R2", NqCUTCONEA_Radius2, NqCUCOTGM_R2},
          {"R3", NqCUTCONEA_Radius3, NqCUCOTGM_R3},
          {"R4", NqCUTCONEA_Radius4, NqCUCOTGM_R4},
          {"Depth", NqCUTCONEA_Len, NqCUCOTGM_HEIGHT}},
         false,
         NqCUTCONEA_M2,
         NqCUTCONEA_Radius4 + 1},
        {"hyperboloid",
         NqRegisterHyperbolToolGadgetClass,
         NqCLID_HYPERBOLTOOLGADGET,
         NqCLID_HYPERBOLOID,
         NqHYPTGM_EDITMODE,
         false,
         0,
         FILL,
         {{"R1", NqHYPA_Radius, NqHYPTGM_R1},
          {"R2", NqHYPA_Radius2, NqHYPTGM_R2},
          {"Angle1", NqHYPA_Angle1, NqHYPTGM_ANGLE1},
          {"Angle2", NqHYPA_Angle2, NqHYPTGM_ANGLE2},
          {"Length", NqHYPA_Len, NqHYPTGM_HEIGHT}},
         false,
         NqHYPA_M2,
         NqHYPA_Angle2 + 1},
        {"ellipsoid segment",
         NqRegisterEllSegToolGadgetClass,
         NqCLID_ELLSEGTOOLGADGET,
         NqCLID_ELLIPSOIDSEGMENT,
         NqELSETGM_EDITMODE,
         false,
         0,
         FILL,
         {{"LenA", NqELLSEGA_LengthA, NqELSETGM_R1},
          {"LenB", NqELLSEGA_LengthB, NqELSETGM_R2},
          {"LenC", NqELLSEGA_LengthC, NqELSETGM_R3},
          {"Depth", NqELLSEGA_Len, NqELSETGM_LEN}},
         false,
         NqELLSEGA_Len,
         NqELLSEGA_LengthC + 1},
    };
    return cases;
}

// Each test calls open() for a row, changes or reads the two primitives directly through `a` and
// `b`, and works the bar through its widgets. Comparing the two sides shows whether a value really
// travelled between widget and primitive.
class AnalyticBarTest : public SelGadTest {
  protected:
    // Replaced by each open(), so values read through them belong to the latest scene.
    NqOBJ *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        SelGadTest::SetUp();
        for (const BarCase &c : bars()) {
            // Registration must come before the next line, which names the bar's class to the
            // selection gadget.
            for (int i = 0; i < 2; i++) ASSERT_EQ(c.registration(app), 1) << c.name; // a second call makes nothing
            // Ties the primitive class to its bar class. open() depends on this link: it selects
            // primitives and expects the matching bar to appear.
            NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(c.object), W(c.bar), NqTAG_END);
        }
    }

    // Two selected primitives of the case's class and the bar the selection gadget shows for them.
    NqOBJ *open(const BarCase &c)
    {
        // A new scene for each call keeps the primitives and undo steps of the previous case out
        // of this one.
        new_scene();
        a = add_prim(c.object);
        b = add_prim(c.object);
        // Any failure on the way gives null, which is why callers assert on the bar before they
        // touch `a`, `b` or a widget.
        if (!a || !b || NqSelGadShow(selgad) != 1) return nullptr;
        NqOBJ *bar = NqSelGadBar(selgad, 0);
        // A bar of another class counts as a failure too, so a broken link between primitive and
        // bar shows up here and not as odd widget values later.
        return NqCL_ID(bar) == c.bar ? bar : nullptr;
    }

    static NqOBJ *packer_of(NqOBJ *bar) { return bar_data(bar)->packer; }

    // The slaves of the bar's packer, in order.
    static std::vector<NqOBJ *> slaves(NqOBJ *bar) { return packer_slaves(packer_of(bar)); }
    static NqPACKERSLAVE *slave_of(NqOBJ *bar, NqOBJ *widget) { return packer_slave(packer_of(bar), widget); }

    // Tells the bar's own widgets from the base's by class alone. If the base bar ever gained a
    // check box or float gadget, it would be counted here and shift the index that field()
    // computes.
    static bool own_widget(NqOBJ *o)
    {
        const NqCLID id = NqCL_ID(o);
        return id == NqCLID_EDITMODEGADGET || id == NqCLID_FLOATGADGET || id == NqCLID_CHECKBOX;
    }

    // Keeps the packing order and skips empty slaves. So front() is the edit-mode gadget where the
    // bar has one, and back() is the check box on the rectangle bar.
    static std::vector<NqOBJ *> own_widgets(NqOBJ *bar)
    {
        std::vector<NqOBJ *> out;
        for (NqOBJ *o : slaves(bar))
            if (o && own_widget(o)) out.push_back(o);
        return out;
    }

    // The edit-mode gadget, if there is one, takes place 0 and pushes the fields back by one. For
    // the rectangle, Width (i = 0) is at 1 and Height (i = 1) at 2; for the sphere, which has no
    // such gadget, R1 is at 0. An index past the end gives null.
    static NqOBJ *field(NqOBJ *bar, const BarCase &c, size_t i)
    {
        std::vector<NqOBJ *> w = own_widgets(bar);
        size_t at = i + (c.emode_method ? 1 : 0);
        return at < w.size() ? w[at] : nullptr;
    }

    // The count of steps on the layer. Tests compare it before and after an action, so its
    // starting value does not matter.
    NqINT undo_steps() const { return layer_int_of(prims, NqOLAYA_UndoSteps); }
    // Tells whether a step is still open: the tests expect 1 in the middle of a drag and 0 once it
    // has ended.
    NqINT undo_depth() const { return layer_int_of(prims, NqOLAYA_UndoDepth); }
    bool undo() { return NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL) != NULL; }
};

TEST_F(AnalyticBarTest, EachBarShowsItsWidgetsInOrderBehindTheBaseButtons)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NqClassFind(c.bar)->super, NqClassFind(NqCLID_PRIMTOOLGADGET));
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar_data(bar)->gad_resethandles != nullptr, c.reset);
        // Starts at a value no row expects, so a bar that does not answer the attribute fails
        // instead of passing as 0.
        NqINT show_edit = -1;
        NqGetAttrs(bar, NqPTGA_ShowEdit, &show_edit, NqTAG_END);
        EXPECT_EQ(show_edit, c.show_edit);

        // Behind the base's separator: the edit-mode gadget, the value fields, the check box.
        std::vector<std::string> want, got;
        // For the rectangle this builds "edit mode", "Width", "Height", "check box Infinite". The
        // loop below builds the same kind of list from the real slaves, so one comparison checks
        // presence, order and labels together.
        if (c.emode_method) want.push_back("edit mode");
        for (const FieldCase &f : c.fields) want.push_back(f.label);
        if (c.infinite) want.push_back("check box Infinite");
        const std::vector<NqOBJ *> all = slaves(bar);
        bool after_separator = false;
        for (size_t i = 0; i < all.size(); i++) {
            NqOBJ *o = all[i];
            // An empty slave or a base widget is fine until the first own widget has been seen.
            // After that it fails, which keeps the bar's own widgets in one unbroken run at the
            // end.
            if (!o || !own_widget(o)) {
                EXPECT_TRUE(got.empty()) << "a base widget behind the bar's own";
                continue;
            }
            // Decided once, at the first own widget, while `got` is still empty. The test on i
            // keeps the look at the previous slave inside the list when the own widget comes
            // first.
            if (got.empty()) after_separator = i > 0 && all[i - 1] && NqCL_ID(all[i - 1]) == NqCLID_SEPARATORGADGET;
            switch (NqCL_ID(o)) {
            case NqCLID_EDITMODEGADGET: got.push_back("edit mode"); break;
            case NqCLID_CHECKBOX: got.push_back("check box " + text_of(o)); break;
            default: got.push_back(text_of(o));
            }
        }
        EXPECT_EQ(got, want);
        EXPECT_TRUE(after_separator);

        for (size_t i = 0; i < c.fields.size(); i++) {
            NqOBJ *w = field(bar, c, i);
            ASSERT_NE(w, nullptr);
            NqPACKERSLAVE *s = slave_of(bar, w);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->attrs[NqPAOF_HORIZONTAL].flags, c.pack_flags) << c.fields[i].label;
            // The attribute number alone decides, and the hyperboloid is the one row that lists
            // these two. The check therefore relies on no field of another class sharing their
            // numbers.
            const bool angle = c.fields[i].attribute == NqHYPA_Angle1 || c.fields[i].attribute == NqHYPA_Angle2;
            EXPECT_EQ(layer_int_of(w, NqFLGA_UnitType), angle ? NqUNIU_ANGLE : NqUNIU_DISTANCE) << c.fields[i].label;
            EXPECT_EQ(text_of(w, NqGA_ToolTip), angle ? "Asymptotic limit angle" : "") << c.fields[i].label;
        }
    }
}

TEST_F(AnalyticBarTest, NeedsUpdateAnswersForTheBarsTagsAndLeavesTheRestToTheBase)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        // Any non-null answer counts as yes.
        auto needs = [bar](NqINT tag) { return NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(tag)) != NULL; };
        // Tag 0 stands for a refresh of everything, as in the calls of NqSelGadRefresh with 0
        // further down. The others are changes that can alter the shown values without naming a
        // field's attribute.
        for (NqINT tag : {(NqINT)0, (NqINT)NqRM_TRANSFORM, (NqINT)NqPRIMA_Matrix, (NqINT)NqPRIMA_Points, c.watched})
            EXPECT_TRUE(needs(tag)) << tag;
        for (const FieldCase &f : c.fields) EXPECT_TRUE(needs(f.attribute)) << f.label;
        // These concern the edit mode, so the answer has to follow the presence of that gadget.
        // The sphere, polyhedron and polymid bars have none and must say no, which also means the
        // base must not say yes for them.
        for (NqINT tag : {(NqINT)NqPRIMM_SETEDIT, (NqINT)NqPRIMA_FaceSelection, (NqINT)NqPRIMA_PointSelection})
            EXPECT_EQ(needs(tag), c.emode_method != 0) << tag;
        EXPECT_FALSE(needs(c.past));
        EXPECT_TRUE(needs(NqPRIMA_RtInvisible)) << "the base's tags stay";
    }
}

TEST_F(AnalyticBarTest, ARefreshShowsTheCommonValueOrMarksTheConflict)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        for (size_t i = 0; i < c.fields.size(); i++) {
            const FieldCase &f = c.fields[i];
            NqOBJ *w = field(bar, c, i);
            // Gives each field of a bar its own value: 0.5, 0.75, 1.0 and so on. A widget wired to
            // a neighbour's attribute would then show the wrong number. Quarters are exact in
            // binary, so no rounding enters the comparison.
            const double v = 0.5 + 0.25 * (double)i;
            putf(a, f.attribute, v);
            putf(b, f.attribute, v);
            EXPECT_EQ(NqSelGadRefresh(selgad, f.attribute), 1) << f.label;
            EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), v) << f.label;
            EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 0) << f.label;
            // One of the two primitives moves away by 1, so there is no common value left to show.
            putf(b, f.attribute, v + 1);
            NqSelGadRefresh(selgad, f.attribute);
            EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 1) << f.label;
        }
    }
}

// On two objects with different values: a click changes nothing, a relative drag moves each
// from its own value in one undo step, and undo restores each and the refreshed bar shows the
// conflict again.
TEST_F(AnalyticBarTest, AValueFieldMovesEachSelectedObjectFromItsOwnValueInOneUndoStep)
{
    for (const BarCase &c : bars()) {
        for (size_t i = 0; i < c.fields.size(); i++) {
            const FieldCase &f = c.fields[i];
            SCOPED_TRACE(std::string(c.name) + " " + f.label);
            // Opened again for each field, so every drag starts from fresh primitives and its undo
            // cannot reach the edits of the field before.
            NqOBJ *bar = open(c);
            ASSERT_NE(bar, nullptr);
            putf(a, f.attribute, 1);
            putf(b, f.attribute, 2);
            NqSelGadRefresh(selgad, f.attribute);
            NqOBJ *w = field(bar, c, i);
            ASSERT_NE(w, nullptr);
            // Read back instead of assuming 1 and 2, so the checks below measure the change from
            // what the primitive really holds.
            const double a0 = getf(a, f.attribute), b0 = getf(b, f.attribute);
            const NqINT steps = undo_steps();

            ASSERT_TRUE(NqHostGadPress(w));
            ASSERT_TRUE(NqHostGadRelease(w));
            EXPECT_DOUBLE_EQ(getf(a, f.attribute), a0) << "a click changed the value";
            EXPECT_DOUBLE_EQ(getf(b, f.attribute), b0);

            // Counted after the click, so the check for one step covers the drag alone.
            const NqINT before_drag = undo_steps();
            ASSERT_TRUE(NqHostGadPress(w));
            // Relative events add up: two of 0.25 move `a` from 1 to 1.5 and `b` from 2 to 2.5,
            // keeping the distance between them. Had the field written its shown value to both,
            // they would end up equal.
            ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
            ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
            ASSERT_TRUE(NqHostGadRelease(w));
            EXPECT_DOUBLE_EQ(getf(a, f.attribute), a0 + 0.5);
            EXPECT_DOUBLE_EQ(getf(b, f.attribute), b0 + 0.5);
            EXPECT_EQ(undo_depth(), 0);
            EXPECT_EQ(undo_steps(), before_drag + 1) << "one drag, one undo step";
            EXPECT_GE(undo_steps(), steps);

            // A single undo has to bring back both primitives, which shows that the two events and
            // the two objects share one step.
            ASSERT_TRUE(undo());
            EXPECT_DOUBLE_EQ(getf(a, f.attribute), a0);
            EXPECT_DOUBLE_EQ(getf(b, f.attribute), b0);
            NqSelGadRefresh(selgad, f.attribute);
            EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 1) << "the bar shows the restored values";
            // With a conflict the field still carries a number, that of the first selected
            // primitive.
            EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), a0);
        }
    }
}

TEST_F(AnalyticBarTest, AnAbsoluteDragWritesEveryObjectOnEveryEventAndIsUndoneAtOnce)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        const FieldCase &f = c.fields.back();
        NqOBJ *w = field(bar, c, c.fields.size() - 1);
        putf(a, f.attribute, 1);
        putf(b, f.attribute, 2);
        ASSERT_TRUE(NqHostGadPress(w));
        // Checking after each event, before the release, proves that values are written during the
        // drag and not just at its end. Unlike a relative drag, both primitives take the same
        // number.
        for (double v : {0.5, 1.25, 3.0}) {
            ASSERT_TRUE(NqHostGadDragFloat(w, v, FALSE));
            EXPECT_DOUBLE_EQ(getf(a, f.attribute), v);
            EXPECT_DOUBLE_EQ(getf(b, f.attribute), v);
        }
        ASSERT_TRUE(NqHostGadRelease(w));
        // From 3.0 one undo must lead back to 1 and 2. If each event had its own step, it would
        // stop at 1.25.
        ASSERT_TRUE(undo());
        EXPECT_DOUBLE_EQ(getf(a, f.attribute), 1) << "the drag was more than one step";
        EXPECT_DOUBLE_EQ(getf(b, f.attribute), 2);
    }
}

TEST_F(AnalyticBarTest, ClosingTheWindowMidDragClosesTheUndoStep)
{
    // Two bars stand for the rest here: the cube and the cut cone.
    for (const BarCase &c : {bars()[0], bars()[10]}) {
        SCOPED_TRACE(c.name);
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        const FieldCase &f = c.fields[0];
        putf(a, f.attribute, 1);
        putf(b, f.attribute, 2);
        NqOBJ *w = field(bar, c, 0);
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.75, FALSE));
        // The drag has opened a step and no release follows, so from here on only the deletion of
        // the gadget can close it.
        EXPECT_EQ(undo_depth(), 1);
        // The host closes the selection window: its gadget and bars go, then the window.
        NqObjectDelete(selgad);
        // Cleared at once, so that nothing reaches the deleted gadget through the fixture.
        selgad = nullptr;
        NqObjectDelete(win);
        // The next round opens its scene in the fixture's window, so a new one has to take the
        // place of the deleted one.
        win = window(240, 40);
        EXPECT_EQ(undo_depth(), 0);
        // The interrupted drag must be a complete step: undo takes both primitives from 0.75 back
        // to 1 and 2.
        ASSERT_TRUE(undo());
        EXPECT_DOUBLE_EQ(getf(a, f.attribute), 1);
        EXPECT_DOUBLE_EQ(getf(b, f.attribute), 2);
    }
}

TEST_F(AnalyticBarTest, InfiniteWritesEverySelectedRectangle)
{
    const BarCase &c = bars()[4];
    NqOBJ *bar = open(c);
    ASSERT_NE(bar, nullptr);
    NqOBJ *inf = own_widgets(bar).back();
    // Writing 1 and then 0 forces at least one real change on each rectangle, whatever state they
    // started in.
    for (NqINT state : {1, 0}) {
        ASSERT_TRUE(NqHostGadChooseInt(inf, state));
        EXPECT_EQ(layer_int_of(a, NqRECTA_Infinite), state);
        EXPECT_EQ(layer_int_of(b, NqRECTA_Infinite), state);
    }
    // Set on one primitive behind the bar's back: `a` is now 1 while `b` is still 0 from the loop.
    NqSetAttrs(a, NqRECTA_Infinite, W(1), NqTAG_END);
    NqSelGadRefresh(selgad, NqRECTA_Infinite);
    EXPECT_EQ(layer_int_of(inf, NqGA_Conflict), 1) << "the refresh marks the disagreement";
}

// The rectangle bar over two rectangles that differ in their edit mode and their Infinite
// state: a press or a loss of focus of the edit-mode gadget or the Infinite box chooses nothing,
// writes nothing and makes no undo step.
TEST_F(AnalyticBarTest, APressOrAFocusLossOfTheRectanglesChoicesWritesNothing)
{
    const BarCase &c = bars()[4];
    NqOBJ *bar = open(c);
    ASSERT_NE(bar, nullptr);
    // The two differ in both attributes on purpose. Whichever single value a widget might write to
    // the selection, it would change at least one of the primitives and be noticed.
    NqSetAttrs(a, NqRECTA_Infinite, W(1), NqPRIMA_EditResolution, W(NqEDITMODE_POINTS), NqTAG_END);
    NqSetAttrs(b, NqRECTA_Infinite, W(0), NqPRIMA_EditResolution, W(NqEDITMODE_OBJECT), NqTAG_END);
    NqSelGadRefresh(selgad, 0);
    NqOBJ *emode = own_widgets(bar).front(), *inf = own_widgets(bar).back();
    ASSERT_EQ(NqCL_ID(emode), NqCLID_EDITMODEGADGET);
    for (NqOBJ *w : {emode, inf})
        for (int run = 0; run < 3; run++) {
            SCOPED_TRACE(testing::Message() << (w == emode ? "edit mode " : "Infinite ") << run);
            const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);
            // Run 0 is a press alone, run 1 a loss of focus alone, run 2 a press followed by a
            // loss of focus. The two conditions below select these parts.
            if (run != 1) {
                ASSERT_TRUE(NqHostGadPress(w));
            }
            if (run != 0) {
                ASSERT_TRUE(NqHostGadLeave(w));
            }
            EXPECT_EQ(layer_int_of(a, NqRECTA_Infinite), 1);
            EXPECT_EQ(layer_int_of(b, NqRECTA_Infinite), 0);
            EXPECT_EQ(layer_int_of(a, NqPRIMA_EditResolution), NqEDITMODE_POINTS);
            EXPECT_EQ(layer_int_of(b, NqPRIMA_EditResolution), NqEDITMODE_OBJECT);
            // Checked apart from the values, since a step can be recorded even when nothing in it
            // differs.
            EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps);
        }
}

// The edit-mode gadget of each bar that has one sets the mode on every selected object, and a
// refresh shows the mode they share.
TEST_F(AnalyticBarTest, TheEditModeReachesEverySelectedObject)
{
    for (const BarCase &c : bars()) {
        if (!c.emode_method) continue;
        SCOPED_TRACE(c.name);
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        NqOBJ *gadget = own_widgets(bar).front();
        ASSERT_EQ(NqCL_ID(gadget), NqCLID_EDITMODEGADGET);
        for (NqINT mode : {NqEDITMODE_POINTS, NqEDITMODE_OBJECT}) {
            ASSERT_TRUE(NqHostGadChooseInt(gadget, mode));
            EXPECT_EQ(layer_int_of(a, NqPRIMA_EditResolution), mode);
            EXPECT_EQ(layer_int_of(b, NqPRIMA_EditResolution), mode);
        }
        // A third mode that the gadget was not asked for above. If the refresh did nothing, the
        // gadget would still show the object mode chosen last, and the check would fail.
        NqSetAttrs(a, NqPRIMA_EditResolution, W(NqEDITMODE_FACES), NqTAG_END);
        NqSetAttrs(b, NqPRIMA_EditResolution, W(NqEDITMODE_FACES), NqTAG_END);
        NqSelGadRefresh(selgad, 0); // a whole refresh
        EXPECT_EQ(layer_int_of(gadget, NqEMGA_Mode), NqEDITMODE_FACES);
    }
}

// A bar made without a primitive layer: its widgets' methods write nothing and do not crash.
TEST_F(AnalyticBarTest, WithoutAPrimitiveLayerTheHandlersDoNothing)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        // Made directly and not through the selection gadget, so it gets a window but no layer.
        // The test therefore has to delete it itself at the end of the round.
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(c.bar, NqWGA_Parent, win, NqTAG_END);
        ASSERT_NE(bar, nullptr);
        NqFLOATGVAL v = {1.5, FALSE};
        // Sends the start, middle and end of a drag to each field's method. The handler must still
        // answer with the bar itself, even though there is nothing to write to.
        for (const FieldCase &f : c.fields)
            for (int code : {NqOGM_GADGETDOWN, 0, NqOGM_GADGETUP})
                EXPECT_EQ(NqSendMsgA3(bar, f.method, W(code), NULL, &v), bar) << f.label;
        if (c.emode_method) {
            // The edit-mode method differs from the field methods here: without a layer it answers
            // null.
            EXPECT_EQ(NqSendMsgA3(bar, c.emode_method, W(NqOGM_GADGETUP), NULL, W(NqEDITMODE_POINTS)), nullptr);
        }
        if (c.infinite) {
            EXPECT_EQ(NqSendMsgA3(bar, NqRECTGM_INFINITE, W(NqOGM_GADGETUP), NULL, W(1)), bar);
        }
        EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
        EXPECT_EQ(bar_data(bar)->prims, nullptr);
        NqObjectDelete(bar);
    }
}

TEST_F(AnalyticBarTest, ANewWindowAndLayerReachTheBarsWidgets)
{
    const BarCase &c = bars()[4]; // the rectangle: edit mode, fields and check box
    NqOBJ *bar = open(c);
    ASSERT_NE(bar, nullptr);
    NqOBJ *other = window(240, 40);
    NqSetAttrs(bar, NqWGA_Parent, other, NqTAG_END);
    // Covers all three kinds of widget, because the rectangle bar has each of them. A widget that
    // missed the change would still name the old window.
    for (NqOBJ *w : own_widgets(bar)) {
        NqOBJ *parent = nullptr;
        NqGetAttrs(w, NqWGA_Parent, &parent, NqTAG_END);
        EXPECT_EQ(parent, other);
    }
    // Back to the first window before `other` is deleted below, so the widgets are not left with a
    // parent that is gone.
    NqSetAttrs(bar, NqWGA_Parent, win, NqTAG_END);

    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_UNITCONVERSION, NqTAG_END);
    ASSERT_NE(converter, nullptr);
    NqSetAttrs(curlayer, NqLAYA_UnitConverter, converter, NqTAG_END);
    // The converter travels in two steps: it is set on the layer first, and the bar hands it to
    // its fields when it is given that layer.
    NqSetAttrs(bar, NqPTGA_Layer, curlayer, NqTAG_END);
    NqSetAttrs(bar, NqPTGA_Layer, NULL, NqTAG_END); // the fields keep the converter they have
    for (size_t i = 0; i < c.fields.size(); i++) {
        // Starts at a value that is neither null nor a real object, so a field that fails to
        // answer cannot pass for one that holds the converter.
        NqOBJ *had = (NqOBJ *)W(-1);
        NqGetAttrs(field(bar, c, i), NqFLGA_UnitConverter, &had, NqTAG_END);
        EXPECT_EQ(had, converter);
    }
    NqObjectDelete(other);
    NqObjectDelete(selgad); // the bar takes the converter back from its fields
    selgad = nullptr;
    NqObjectDelete(converter);
}

TEST_F(AnalyticBarTest, TheBarKeepsItsLayerAndLabelsAndIgnoresAFreeClassForAnObject)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        NqOBJ *layer = nullptr;
        NqGetAttrs(bar, NqPTGA_PrimLayer, &layer, NqTAG_END);
        EXPECT_EQ(layer, prims);
        // The new text is for the bar alone. The field labels are separate and must come through
        // unchanged.
        NqSetAttrs(bar, NqGA_Text, (char *)"renamed", NqTAG_END);
        EXPECT_EQ(text_of(field(bar, c, 0)), c.fields[0].label);
        EXPECT_EQ(NqSendMsgA3(bar, NqRCM_FREECLASS, NULL, NULL, NULL), nullptr);
        // The class keeps its catalogue: a new bar is labelled from it.
        bar = open(c);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(text_of(field(bar, c, 0)), c.fields[0].label);
    }
}

// A copy answers the original's layers but holds none of its widgets: a new parent of the copy
// leaves the original's widgets where they are, and the original refreshes after the copy is gone.
TEST_F(AnalyticBarTest, ACopyHoldsNoneOfTheOriginalsWidgets)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        NqOBJ *bar = open(c);
        ASSERT_NE(bar, nullptr);
        const std::vector<NqOBJ *> widgets = own_widgets(bar);
        ASSERT_FALSE(widgets.empty());
        NqOBJ *copy = (NqOBJ *)NqSendMsgA(bar, NqRM_COPY, NULL);
        ASSERT_NE(copy, nullptr);
        NqOBJ *shown = nullptr;
        NqGetAttrs(copy, NqPTGA_PrimLayer, &shown, NqTAG_END);
        EXPECT_EQ(shown, prims);
        // The bars share one layout for their own data, so the same cast works for each row; the
        // class in the lookup selects where that data lies in the object.
        const NqANALYTICTOOLDATA *d = (const NqANALYTICTOOLDATA *)NqCL_IADDR(NqClassFind(c.bar), copy);
        EXPECT_EQ(d->gad_emode, nullptr);
        EXPECT_EQ(d->gad_infinite, nullptr);
        // A copied pointer here would let two bars act on one widget, and deleting the copy could
        // take it from the original.
        for (NqOBJ *f : d->gad_fields) EXPECT_EQ(f, nullptr);
        EXPECT_EQ(d->packer, nullptr);

        NqOBJ *other = window(240, 40);
        // Passing a new parent on to widgets is what a bar normally does, as the window test
        // shows. It makes a pointer left in the copy visible: the original's widgets would move to
        // `other`.
        NqSetAttrs(copy, NqWGA_Parent, other, NqTAG_END);
        for (NqOBJ *w : widgets) {
            NqOBJ *parent = nullptr;
            NqGetAttrs(w, NqWGA_Parent, &parent, NqTAG_END);
            EXPECT_EQ(parent, win);
        }
        NqObjectDelete(copy);
        // Refreshed after the copy is gone, since this walks the original's widgets and would run
        // into any that had been deleted with the copy.
        EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
        NqObjectDelete(other);
    }
}

TEST_F(AnalyticBarTest, ACreationThatFailsDeletesWhatItMade)
{
    for (const BarCase &c : bars()) {
        SCOPED_TRACE(c.name);
        // The float gadget is on the list for every bar because each has at least one value field.
        // The other two are added where the bar makes them, since refusing a class it does not use
        // would not make its creation fail.
        std::vector<NqCLID> refused = {NqCLID_FLOATGADGET};
        if (c.emode_method) refused.push_back(NqCLID_EDITMODEGADGET);
        if (c.infinite) refused.push_back(NqCLID_CHECKBOX);
        // One class is refused at a time, so creation stops at different points: with the
        // edit-mode gadget before any field exists, with the check box after the fields have been
        // made.
        for (NqCLID r : refused) {
            SCOPED_TRACE(r);
            expect_refused_creation_leaves_nothing(c.bar, r,
                                                   {NqCLID_FLOATGADGET, NqCLID_EDITMODEGADGET, NqCLID_CHECKBOX});
        }
    }
}

} // namespace
