// The rotator gadget driven through the properties window: its panel, one undo step per
// float drag in either direction, count and copy-method writes, unit converters, refresh and
// NEEDSUPDATE.
#include "nqobj/nqrotator.h"
#include "primgad/p3rotatr.h"

#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

// SetUp leaves one selected rotator and the gadget shown for it, so a test works the widgets and
// reads the result back from `rotator`, or the other way round.
class RotatorTest : public GadgetTest {
  protected:
    NqOBJ *rotator = nullptr;
    NqOBJ *gadget = nullptr;

    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterRotatorClass(app));
        ASSERT_TRUE(NqRegisterRotatorGadgetClass(app));
        rotator = add_selected(NqCLID_ROTATOR);
        gadget = show(NqCLID_ROTATORGADGET);
        ASSERT_NE(gadget, nullptr);
    }

    // The n-th widget labelled `label` (0 in the U frame, 1 in the V frame).
    NqOBJ *nth(const std::string &label, int n) const
    {
        // The `&&` lets `n--` run only on a matching label: with n = 1 the first match lowers n to
        // 0 and the second is returned. This counts on widgets() listing the U frame before the V
        // frame.
        for (NqOBJ *w : widgets())
            if (text_of(w) == label && n-- == 0) return w;
        // The failure is recorded but the test goes on, so a caller can get null here.
        ADD_FAILURE() << "no widget " << label;
        return nullptr;
    }
};

// One direction frame's labels in panel order. The panel shows them twice, so a label alone does
// not tell U from V and the tests go through nth().
const std::vector<std::string> FRAME = {"Angle", "Total Angle", "Translation", "Total Translation", "Count"};

TEST_F(RotatorTest, PanelShowsCopyMethodAndBothDirectionFrames)
{
    std::vector<std::string> expected = {"Boolean", "Simulation", "Construction Enabled", "Target", "Copy Method"};
    expected.insert(expected.end(), FRAME.begin(), FRAME.end());
    expected.insert(expected.end(), FRAME.begin(), FRAME.end());
    EXPECT_EQ(labels(), expected);
    EXPECT_EQ(installs(NqCLID_ROTATORGADGET, NqCLID_ROTATOR), 1);
    EXPECT_EQ(geti(nth("Angle", 0), NqFLGA_UnitType), NqUNIU_ANGLE);
    EXPECT_EQ(geti(nth("Total Translation", 1), NqFLGA_UnitType), NqUNIU_DISTANCE);
}

TEST_F(RotatorTest, EachFloatDragWritesItsAttributeAsOneUndoStep)
{
    struct Case {
        const char *label;
        int frame;
        NqINT attribute;
    } cases[] = {
        {"Angle", 0, NqRTRA_AngleU},
        {"Total Angle", 0, NqRTRA_TotalAngleU},
        {"Translation", 0, NqRTRA_TranslationU},
        {"Total Translation", 0, NqRTRA_TotalTranslationU},
        {"Angle", 1, NqRTRA_AngleV},
        {"Total Angle", 1, NqRTRA_TotalAngleV},
        {"Translation", 1, NqRTRA_TranslationV},
        {"Total Translation", 1, NqRTRA_TotalTranslationV},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.frame));
        NqOBJ *w = nth(c.label, c.frame);
        ASSERT_NE(w, nullptr);
        // Without the clear, the bracket check below would also see the messages of the cases
        // before this one.
        layer_log().clear();
        NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        // FALSE makes the value absolute: 2.0 and then 3.5 leave 3.5, not 5.5. The attribute is
        // read before the release too, so the drag has to write as it goes.
        ASSERT_TRUE(NqHostGadDragFloat(w, 2.0, FALSE));
        EXPECT_FLOAT_EQ(getf(rotator, c.attribute), 2.0);
        ASSERT_TRUE(NqHostGadDragFloat(w, 3.5, FALSE));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_FLOAT_EQ(getf(rotator, c.attribute), 3.5);
        // Two drag writes between one press and one release share a single open and close, hence
        // one undo step and not two.
        EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
        EXPECT_EQ(undo_steps(), steps + 1);
    }
}

TEST_F(RotatorTest, CountsAndCopyMethodWriteWithoutBracket)
{
    // Different numbers for U and V, so that a swap of the two attributes would show.
    ASSERT_TRUE(NqHostGadChooseInt(nth("Count", 0), 5));
    ASSERT_TRUE(NqHostGadChooseInt(nth("Count", 1), 7));
    ASSERT_TRUE(NqHostGadChooseInt(widget("Copy Method"), 1)); // "Duplicate"
    EXPECT_EQ(geti(rotator, NqRTRA_CountU), 5);
    EXPECT_EQ(geti(rotator, NqRTRA_CountV), 7);
    EXPECT_EQ(geti(rotator, NqRTRA_CopyMethod), 1);
    EXPECT_TRUE(bracket_messages().empty());
    char **labels = nullptr;
    NqGetAttrs(widget("Copy Method"), NqMXILTGA_Labels, &labels, NqTAG_END);
    ASSERT_NE(labels, nullptr);
    EXPECT_STREQ(labels[0], "Instance");
    EXPECT_STREQ(labels[1], "Duplicate");
    EXPECT_EQ(labels[2], nullptr);
}

TEST_F(RotatorTest, UnitConverterReachesTheEightFloatGadgetsOnly)
{
    // A marker that is only compared as a pointer. It is taken away again at the end of the test.
    void *converter = NqIntToWord(0x7770);
    NqSetAttrs(gadget, NqPRPGADA_UnitConverter, converter, NqTAG_END);
    int floats = 0;
    for (NqOBJ *w : widgets()) {
        void *v = nullptr;
        if (NqCL_ID(w) == NqCLID_FLOATGADGET) {
            NqGetAttrs(w, NqFLGA_UnitConverter, &v, NqTAG_END);
            EXPECT_EQ(v, converter) << text_of(w);
            floats++;
        }
    }
    // Four float fields in each of two frames. The count also keeps the loop from passing when it
    // finds no float gadget.
    EXPECT_EQ(floats, 8);
    NqSetAttrs(gadget, NqPRPGADA_UnitConverter, NULL, NqTAG_END);
}

TEST_F(RotatorTest, RefreshShowsTheObjectsValues)
{
    // The float is passed by address, while the integers travel inside the tag value itself.
    NqFLOAT angle = 45.0;
    NqSetAttrs(rotator, NqRTRA_TotalAngleV, &angle, NqRTRA_CountU, NqIntToWord(9), NqRTRA_CopyMethod, NqIntToWord(1),
               NqTAG_END);
    NqSendMsgA3(win, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL);
    // Fetched again after the selection is shown anew, as the earlier pointer need not be the
    // gadget now on the panel.
    gadget = gadget_of(NqCLID_ROTATORGADGET);
    ASSERT_NE(gadget, nullptr);
    EXPECT_FLOAT_EQ(getf(nth("Total Angle", 1), NqFLGA_Float), 45.0);
    // The U angle was not set, so 0 here shows that the V value went to its own frame only.
    EXPECT_FLOAT_EQ(getf(nth("Total Angle", 0), NqFLGA_Float), 0.0);
    EXPECT_EQ(geti(nth("Count", 0), NqGIA_Number), 9);
    EXPECT_EQ(geti(widget("Copy Method"), NqMXGA_Active), 1);
}

TEST_F(RotatorTest, NeedsUpdateForRotatorAttributesAndTransforms)
{
    // Tag 0 names no attribute and must be answered TRUE as well.
    for (NqINT tag : {0, (int)NqPRIMM_TRANSFORM, (int)NqRTRA_AngleU, (int)NqRTRA_CountV, (int)NqRTRA_CopyMethod,
                      (int)NqRTRA_TotalTranslationV, (int)NqCONSTRUCTORA_Target})
        EXPECT_TRUE(NqSendMsgA3(gadget, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) << tag;
    EXPECT_FALSE(NqSendMsgA3(gadget, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqFLGA_Float)));
}

} // namespace
