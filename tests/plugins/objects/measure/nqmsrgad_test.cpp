// The measure property gadgets, loaded with the plug-in into a host with the properties window
// and driven through it as a user would: fields dragged, clicked and typed over a selection of
// measures that hold different values, the window closed mid-drag, undo with the page open,
// and a volume measure rebuilt while its page shows.
#include <math.h>

#include <initializer_list>

#include "nqobj/nqcube.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqplugins.h"
#include "plugins/objects/measure/nqmsrbounds.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrgad.h"
#include "plugins/objects/measure/nqmsrpos.h"
#include "plugins/objects/measure/nqmsrvol.h"
#include "support/primgad_fixture.h"
#include "support/selgad_fixture.h"
#include "support/nqtestdirs.h"

using namespace ptest;

namespace {

class MeasureGadgetTest : public GadgetTest {
  protected:
    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqmeasure")));
    }
    void TearDown() override
    {
        close_window();
        NqHostRunReconstructs(); // nothing stays queued for the next test
        GadgetTest::TearDown();
    }

    // The next case starts from a selection of its own; the objects stay in the layer.
    void unselect(std::initializer_list<NqOBJ *> objects)
    {
        for (NqOBJ *o : objects) NqSendMsgA3(layer, NqOLAYM_UNSELECTOBJ, NULL, NULL, o);
    }

    // A selected distance measure from the origin along x, of length `length`.
    NqOBJ *add_measure(NqFLOAT length)
    {
        NqOBJ *m = add_selected(NqCLID_MEASURE);
        NqVECTOR pts[2] = {{0, 0, 0}, {length, 0, 0}};
        NqSetAttrs(m, NqPRIMA_Points, pts, NqTAG_END);
        return m;
    }
};

struct FieldCase {
    const char *label;
    NqINT attribute;
    NqFLOAT first, second; // the two measures' values before the drag
};

// The base gadget's "Text Size" and the distance gadget's "Length", on two measures that differ.
std::vector<FieldCase> float_fields()
{
    return {{"Text Size", NqMSRBASEA_TextSize, 1, 3}, {"Length", NqMEASUREA_Length, 1, 3}};
}

TEST_F(MeasureGadgetTest, TheDistancePageShowsTheBaseFieldsThenItsOwn)
{
    add_measure(2);
    ASSERT_NE(show(NqCLID_MEASUREGADGET), nullptr);
    const std::vector<std::string> expected = {"Ray Trace", "Scanline",   "Post Process", "Pseudo 3D", "Text Size",
                                               "Thickness", "Arrow Size", "Threshold",    "Length"};
    std::vector<std::string> shown = labels();
    std::vector<std::string> ours(shown.end() - std::min(shown.size(), expected.size()), shown.end());
    EXPECT_EQ(ours, expected);
    EXPECT_DOUBLE_EQ(getf(widget("Length"), NqFLGA_Float), 2);
}

TEST_F(MeasureGadgetTest, ADragIsOneUndoStepMovingEachMeasureFromItsOwnValue)
{
    for (const FieldCase &c : float_fields()) {
        SCOPED_TRACE(c.label);
        close_window();
        NqOBJ *a = add_measure(1), *b = add_measure(3);
        NqSetAttrs(a, c.attribute, &c.first, NqTAG_END);
        NqSetAttrs(b, c.attribute, &c.second, NqTAG_END);
        NqOBJ *field = (show(NqCLID_MEASUREGADGET), widget(c.label));
        ASSERT_NE(field, nullptr);
        const NqINT steps = undo_steps();

        // A click (press and release, no move) changes neither measure and opens no step of its own.
        NqHostGadPress(field);
        NqHostGadRelease(field);
        EXPECT_DOUBLE_EQ(getf(a, c.attribute), c.first);
        EXPECT_DOUBLE_EQ(getf(b, c.attribute), c.second);
        layer_log().clear();

        // A relative drag of +0.5 twice: each measure moves by 1 from its own value, in one step.
        const NqINT before_drag = undo_steps();
        NqHostGadPress(field);
        NqHostGadDragFloat(field, 0.5, TRUE);
        NqHostGadDragFloat(field, 0.5, TRUE);
        NqHostGadRelease(field);
        EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
        EXPECT_NEAR(getf(a, c.attribute), c.first + 1, 1e-9);
        EXPECT_NEAR(getf(b, c.attribute), c.second + 1, 1e-9);
        EXPECT_EQ(undo_steps(), before_drag + 1);
        EXPECT_GE(before_drag, steps);

        // Undo takes the whole drag back, and the open page shows the restored values.
        ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
        EXPECT_NEAR(getf(a, c.attribute), c.first, 1e-9);
        EXPECT_NEAR(getf(b, c.attribute), c.second, 1e-9);
        EXPECT_NEAR(getf(field, NqFLGA_Float), c.first, 1e-9);
        EXPECT_EQ(conflict(field), TRUE);
        unselect({a, b});
    }
}

TEST_F(MeasureGadgetTest, ClosingTheWindowMidDragClosesTheUndoStep)
{
    for (const FieldCase &c : float_fields()) {
        SCOPED_TRACE(c.label);
        NqOBJ *a = add_measure(1), *b = add_measure(3);
        NqSetAttrs(a, c.attribute, &c.first, NqTAG_END);
        NqSetAttrs(b, c.attribute, &c.second, NqTAG_END);
        NqOBJ *field = (show(NqCLID_MEASUREGADGET), widget(c.label));
        ASSERT_NE(field, nullptr);
        NqHostGadPress(field);
        NqHostGadDragFloat(field, 1, TRUE);
        close_window();
        EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
        EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
        ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
        EXPECT_NEAR(getf(b, c.attribute), c.second, 1e-9);
        unselect({a, b});
    }
}

TEST_F(MeasureGadgetTest, SwitchesAndTypedValuesWriteEveryMeasureWithoutABracket)
{
    NqOBJ *a = add_measure(1), *b = add_measure(3);
    show(NqCLID_MEASUREGADGET);
    NqHostGadChooseInt(widget("Pseudo 3D"), 1);
    NqHostGadDragFloat(widget("Length"), 2, FALSE);
    NqHostGadRelease(widget("Length")); // typed: a release without a press
    EXPECT_TRUE(bracket_messages().empty());
    for (NqOBJ *m : {a, b}) {
        EXPECT_EQ(geti(m, NqMSRBASEA_Pseudo3D), 1);
        EXPECT_NEAR(getf(m, NqMEASUREA_Length), 2, 1e-9);
    }
}

TEST_F(MeasureGadgetTest, ThePositionPageFollowsANewPosition)
{
    NqOBJ *m = add_selected(NqCLID_POSITIONMARK);
    NqOBJ *field = (show(NqCLID_POSITIONMARKGADGET), widget("Position"));
    ASSERT_NE(field, nullptr);
    NqVECTOR to = {1, 2, 3};
    NqSetAttrs(m, NqPOSMA_Position, &to, NqTAG_END);
    NqVECTOR shown = getv(field, NqVCGA_Vector);
    EXPECT_DOUBLE_EQ(shown.r, 1);
    EXPECT_DOUBLE_EQ(shown.s, 2);
    EXPECT_DOUBLE_EQ(shown.t, 3);
}

// The Position field opens no bracket of its own, yet one drag over two marks is one undo step
// of the layer, moving each mark from its own position; a click writes nothing, and one undo
// takes the whole drag back and leaves the edit before it.
TEST_F(MeasureGadgetTest, APositionDragIsOneUndoStepForEveryMark)
{
    NqOBJ *a = add_selected(NqCLID_POSITIONMARK), *b = add_selected(NqCLID_POSITIONMARK);
    const NqVECTOR at = {0.5, 0, 0};
    NqSetAttrs(b, NqPOSMA_Position, &at, NqTAG_END);
    NqOBJ *field = (show(NqCLID_POSITIONMARKGADGET), widget("Position"));
    ASSERT_NE(field, nullptr);
    NqHostGadChooseInt(widget("Style"), NqPOSMSTYLE_LINE); // the edit before
    const NqINT steps = undo_steps();
    NqHostGadPress(field);
    NqHostGadRelease(field);
    EXPECT_EQ(undo_steps(), steps) << "a click writes nothing";
    const NqVECTOR step = {1, 0, 0};
    NqHostGadPress(field);
    NqHostGadDragVector(field, &step, TRUE);
    NqHostGadDragVector(field, &step, TRUE);
    NqHostGadRelease(field);
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_NEAR(getv(a, NqPOSMA_Position).r, 2, 1e-9);
    EXPECT_NEAR(getv(b, NqPOSMA_Position).r, 2.5, 1e-9);
    ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_NEAR(getv(a, NqPOSMA_Position).r, 0, 1e-9);
    EXPECT_NEAR(getv(b, NqPOSMA_Position).r, 0.5, 1e-9);
    for (NqOBJ *m : {a, b}) EXPECT_EQ(geti(m, NqPOSMA_Style), NqPOSMSTYLE_LINE) << "the edit before stays";
}

TEST_F(MeasureGadgetTest, TheVolumePageFollowsARebuild)
{
    NqOBJ *m = add_selected(NqCLID_VOLUMEMEASURE);
    NqSetAttrs(m, NqVOLMEASA_MeasureVolume, NqIntToWord(1), NqVOLMEASA_Fused, NqIntToWord(0), NqTAG_END);
    NqHostRunReconstructs();
    NqOBJ *field = (show(NqCLID_VOLUMEMEASUREGADGET), widget("Volume"));
    ASSERT_NE(field, nullptr);
    EXPECT_DOUBLE_EQ(getf(field, NqFLGA_Float), 0);
    NqVECTOR at = {0, 0, 0}, p1 = {1, 0, 0}, p2 = {0, 1, 0}, p3 = {0, 0, 1};
    NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &at, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3,
                                          &p3, NqTAG_END);
    NqSendMsgA3(m, NqLEVM_ADDTAIL, nullptr, nullptr, cube);
    NqSendMsgA3(m, NqTTM_RECONSTRUCT, nullptr, nullptr, NqIntToWord(1));
    NqHostRunReconstructs();
    EXPECT_GT(getf(m, NqVOLMEASA_Volume), 0.5);
    EXPECT_NEAR(getf(field, NqFLGA_Float), getf(m, NqVOLMEASA_Volume), 1e-9);
}

// An accuracy typed on the page past its bound gives every selected measure the bound.
TEST_F(MeasureGadgetTest, TheVolumePageKeepsTheAccuracyInsideItsBound)
{
    NqOBJ *a = add_selected(NqCLID_VOLUMEMEASURE), *b = add_selected(NqCLID_VOLUMEMEASURE);
    show(NqCLID_VOLUMEMEASUREGADGET);
    NqOBJ *accuracy = widget("Accuracy");
    ASSERT_NE(accuracy, nullptr);
    for (NqINT typed : {100000, -3}) {
        NqHostGadChooseInt(accuracy, typed);
        const NqINT kept = typed > 0 ? NqVOLMEAS_MAX_RESOLUTION : NqVOLMEAS_MIN_RESOLUTION;
        for (NqOBJ *m : {a, b}) EXPECT_EQ(geti(m, NqVOLMEASA_Resolution), kept) << typed;
    }
}

// A measured value's field is greyed while every selected measure has that measurement off,
// enabled while every one has it on, and left as it was over a mixed selection.
TEST_F(MeasureGadgetTest, TheVolumePageGreysAValueTheSelectionDoesNotMeasure)
{
    NqOBJ *a = add_selected(NqCLID_VOLUMEMEASURE), *b = add_selected(NqCLID_VOLUMEMEASURE);
    struct Case {
        int a_on, b_on;
        NqINT disabled; // the Area field afterwards
    } cases[] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    show(NqCLID_VOLUMEMEASUREGADGET);
    NqOBJ *area = widget("Area");
    ASSERT_NE(area, nullptr);
    for (const Case &c : cases) {
        NqSetAttrs(a, NqVOLMEASA_MeasureArea, NqIntToWord(c.a_on), NqTAG_END);
        NqSetAttrs(b, NqVOLMEASA_MeasureArea, NqIntToWord(c.b_on), NqTAG_END);
        EXPECT_EQ(geti(area, NqGA_Disabled), c.disabled) << c.a_on << c.b_on;
    }
}

// The base page's switches are optional: when no check box can be made the page opens without
// them (nothing inserted or mapped in their place) and its fields still write. A field that
// cannot be made fails the page, which leaves nothing behind.
TEST_F(MeasureGadgetTest, APageMadeWithoutItsSwitchesWorksAndOneWithoutAFieldLeavesNothing)
{
    NqOBJ *m = add_measure(1);
    {
        stest::RefusedClass no_boxes(NqCLID_CHECKBOX);
        ASSERT_NE(show(NqCLID_MEASUREGADGET), nullptr);
    }
    for (NqOBJ *w : widgets()) EXPECT_FALSE(NqObjectIsOfKind(w, NqCLID_CHECKBOX));
    NqOBJ *length = widget("Length");
    ASSERT_NE(length, nullptr);
    ASSERT_TRUE(NqHostGadDragFloat(length, 2.5, FALSE));
    EXPECT_DOUBLE_EQ(getf(m, NqMEASUREA_Length), 2.5);
    close_window();

    const std::vector<int> before =
        stest::live_counts({NqCLID_MEASUREGADGET, NqCLID_FLOATGADGET, NqCLID_CHECKBOX, NqCLID_PACKER});
    {
        stest::RefusedClass no_fields(NqCLID_FLOATGADGET);
        show(NqCLID_MEASUREGADGET);
        EXPECT_EQ(gadget_of(NqCLID_MEASUREGADGET), nullptr);
        close_window();
    }
    EXPECT_EQ(stest::live_counts({NqCLID_MEASUREGADGET, NqCLID_FLOATGADGET, NqCLID_CHECKBOX, NqCLID_PACKER}), before);
}

} // namespace
